/*
 * Draws rectangles, textures, nine-part boxes and text into a cairo picture in memory, from which
 * a pixel can be read back or a PNG written. Each shape comes with a placement, a size under a
 * matrix and a translation; IsDrawable turns away what cairo cannot handle, and FPaintFrame sets
 * up the space that boxes and images are drawn in. Textures go through GetTinted, which colours
 * and caches their pixels, then DrawPart, which stretches one region. Cairo stores premultiplied
 * colour, so Premultiply converts texture pixels on the way in and GetPixel converts back.
 */
#include "Paint/PaintCanvas.h"
#include "PaintFonts.h"
#include "Layout/TextMeasure.h"
#include "Engine/Texture2D.h"
#include "Engine/TextureTestAccess.h"
#include "HAL/FileManager.h"
#include "Misc/Paths.h"

#include <cairo.h>

#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

namespace
{
	/** Edges land on whole pixels, as the engine snaps its quads. */
	double Snap(double Value)
	{
		// Halves always go up, also below zero: 2.5 gives 3 and -2.5 gives -2. Two rectangles that
		// share an edge therefore round it to the same pixel, with no gap or overlap.
		return std::floor(Value + 0.5);
	}

	/** The premultiplied cairo pixel of an sRGB colour. */
	uint32 Premultiply(const FColor& Colour)
	{
		// Adding 127 rounds to the nearest value: channel 200 at alpha 128 gives 25727 / 255 =
		// 100. A channel of 255 gives exactly the alpha, so no channel exceeds it, as cairo's
		// format requires.
		auto Scale = [&Colour](uint8 Channel) { return static_cast<uint32>((Channel * Colour.A + 127) / 255); };
		return (static_cast<uint32>(Colour.A) << 24) | (Scale(Colour.R) << 16) | (Scale(Colour.G) << 8) | Scale(Colour.B);
	}

	void SetSource(cairo_t* Context, const FLinearColor& Colour)
	{
		// Cairo gets sRGB values and blends them as they are. They are passed without
		// premultiplying, because cairo_set_source_rgba does that itself.
		const FColor Bytes = Colour.ToFColor(true);
		cairo_set_source_rgba(Context, Bytes.R / 255.0, Bytes.G / 255.0, Bytes.B / 255.0, Bytes.A / 255.0);
	}

	/** A rectangle on the picture, its edges on whole pixels. */
	struct FPixelRect
	{
		double X0 = 0.0;
		double Y0 = 0.0;
		double X1 = 0.0;
		double Y1 = 0.0;

		// A mirrored rectangle, with its far edge before its near one, counts as empty too.
		bool IsEmpty() const { return X1 <= X0 || Y1 <= Y0; }
	};

	/** Whether cairo can draw through the placement's matrix: finite and invertible. */
	bool IsDrawable(const FPaintPlacement& Placement)
	{
		// A scale of 0 on one axis makes this 0. Cairo would put the whole context into an error
		// state on such a matrix, and every later drawing call would then do nothing.
		const double Determinant = static_cast<double>(Placement.M00) * Placement.M11 - static_cast<double>(Placement.M01) * Placement.M10;
		return Placement.IsFinite() && Determinant != 0.0 && std::isfinite(Determinant);
	}

	/**
	 * The space a placement is drawn in, for as long as it lives: a placement that only scales and
	 * moves is drawn in pixels, its rectangle's edges snapped; any other under its own matrix, in
	 * local units.
	 */
	class FPaintFrame
	{
	public:
		FPaintFrame(cairo_t* InContext, const FPaintPlacement& Placement)
			: Context(InContext)
		{
			// Paired with the restore in the destructor, so a frame must be a named local that
			// outlives the drawing done in it. Whatever is set on the context meanwhile, such as
			// the source colour, is undone with it.
			cairo_save(Context);
			bSnapped = Placement.IsAxisAligned();
			if (bSnapped)
			{
				// Both corners are rounded, not the width. With scale 1.5, translation 10.2 and
				// size 33, the edges 10.2 and 59.7 become 10 and 60, so the rectangle is 50 pixels
				// wide although 49.5 was asked for.
				const FVector2D Near = Placement.TransformPoint(FVector2D::ZeroVector);
				const FVector2D Far = Placement.TransformPoint(Placement.Size);
				Rect = FPixelRect{Snap(Near.X), Snap(Near.Y), Snap(Far.X), Snap(Far.Y)};
				UnitX = Placement.M00;
				UnitY = Placement.M11;
			}
			else
			{
				cairo_matrix_t Matrix;
				// Cairo takes the matrix column by column, so M10 comes before M01.
				cairo_matrix_init(&Matrix, Placement.M00, Placement.M10, Placement.M01, Placement.M11, Placement.Translation.X, Placement.Translation.Y);
				cairo_transform(Context, &Matrix);
				Rect = FPixelRect{0.0, 0.0, Placement.Size.X, Placement.Size.Y};
			}
		}
		~FPaintFrame() { cairo_restore(Context); }

		/** A length along the placement's local axes in this frame's units (whole pixels when snapped). */
		double LengthX(double Local) const { return bSnapped ? Snap(Local * UnitX) : Local; }
		double LengthY(double Local) const { return bSnapped ? Snap(Local * UnitY) : Local; }

		FPixelRect Rect;

	private:
		cairo_t* Context;
		bool bSnapped = false;
		// Pixels per local unit on each axis; they count only when the frame is snapped.
		double UnitX = 1.0;
		double UnitY = 1.0;
	};
}

FPaintPlacement FPaintPlacement::Child(const FVector2D& Position, const FVector2D& ChildSize, const FVector2D& RenderScale, const FVector2D& Pivot) const
{
	// The pivot stays where the layout put it while the child scales around it. Position 10, size
	// 100, pivot 0.5 and scale 2 give a pivot point of 60 and an origin of 60 - 100 = -40, so the
	// child covers -40 to 160. Size itself stays unscaled, since the scale goes into the matrix.
	const FVector2D PivotPoint = Position + Pivot * ChildSize;
	const FVector2D LocalOrigin = PivotPoint - Pivot * ChildSize * RenderScale;
	FPaintPlacement Result;
	Result.Size = ChildSize;
	Result.M00 = M00 * RenderScale.X;
	Result.M01 = M01 * RenderScale.Y;
	Result.M10 = M10 * RenderScale.X;
	Result.M11 = M11 * RenderScale.Y;
	Result.Translation = TransformPoint(LocalOrigin);
	return Result;
}

bool FPaintPlacement::IsFinite() const
{
	return std::isfinite(Size.X) && std::isfinite(Size.Y) && std::isfinite(M00) && std::isfinite(M01) && std::isfinite(M10)
		&& std::isfinite(M11) && std::isfinite(Translation.X) && std::isfinite(Translation.Y);
}

struct FPaintCanvas::FImpl
{
	cairo_surface_t* Surface = nullptr;
	cairo_t* Context = nullptr;
	int32 Width = 0;
	int32 Height = 0;
	/** A texture's pixels times a colour, premultiplied for cairo: made once per picture and colour. */
	std::map<std::tuple<const UTexture2D*, uint32, uint32, uint32, uint32>, cairo_surface_t*> Tinted;

	~FImpl()
	{
		// The map owns its pictures; GetTinted hands them out without a reference, so callers must
		// not destroy them.
		for (const auto& Entry : Tinted)
		{
			cairo_surface_destroy(Entry.second);
		}
		cairo_destroy(Context);
		cairo_surface_destroy(Surface);
	}

	/** The texture's pixels times Colour (in linear space, as the engine's shaders multiply), or null without pixels. */
	cairo_surface_t* GetTinted(const UTexture2D& Texture, const FLinearColor& Colour)
	{
		const TArray<FColor>& Pixels = FTextureTestAccess::GetPixels(Texture);
		const int32 TextureWidth = Texture.GetSizeX();
		const int32 TextureHeight = Texture.GetSizeY();
		// The product is taken in 64 bits so that it cannot overflow. Once it equals the pixel
		// count, every index in the loop below lies inside the array.
		if (Pixels.Num() == 0 || static_cast<int64>(TextureWidth) * TextureHeight != Pixels.Num())
		{
			return nullptr;
		}
		uint32 Bits[4];
		// The colour is keyed by the bits of its four floats. Comparing the floats themselves
		// would break the map's ordering on NaN, which is neither less than nor greater than
		// anything.
		std::memcpy(Bits, &Colour, sizeof(Bits));
		const auto Key = std::make_tuple(&Texture, Bits[0], Bits[1], Bits[2], Bits[3]);
		const auto Found = Tinted.find(Key);
		if (Found != Tinted.end())
		{
			return Found->second;
		}
		cairo_surface_t* Image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, TextureWidth, TextureHeight);
		// Cairo wants a flush before its pixels are touched directly and a mark_dirty afterwards,
		// or it may go on using what it held before.
		cairo_surface_flush(Image);
		unsigned char* Data = cairo_image_surface_get_data(Image);
		const int32 Stride = cairo_image_surface_get_stride(Image);
		for (int32 Y = 0; Y < TextureHeight; ++Y)
		{
			// The stride counts bytes and may be larger than the width times 4, so each row is
			// found from it.
			uint32* Row = reinterpret_cast<uint32*>(Data + static_cast<size_t>(Y) * Stride);
			for (int32 X = 0; X < TextureWidth; ++X)
			{
				// The texel is decoded from sRGB to linear, multiplied, and encoded again. White
				// times 0.5 therefore ends near 188, not 128; alpha is multiplied without that
				// curve.
				const FLinearColor Texel(Pixels[Y * TextureWidth + X]);
				Row[X] = Premultiply((Texel * Colour).ToFColor(true));
			}
		}
		cairo_surface_mark_dirty(Image);
		Tinted.emplace(Key, Image);
		return Image;
	}

	/** Draws the part Source of the tinted picture stretched over Target. */
	void DrawPart(cairo_surface_t* Image, const FPixelRect& Source, const FPixelRect& Target)
	{
		// Margins of zero lead here with empty parts. The test also keeps the divisions by the
		// target's width and height below from dividing by zero.
		if (Source.IsEmpty() || Target.IsEmpty())
		{
			return;
		}
		// A part of its own, padded at its edges, so that filtering never bleeds a neighbouring part in.
		cairo_surface_t* Part = cairo_surface_create_for_rectangle(Image, Source.X0, Source.Y0, Source.X1 - Source.X0, Source.Y1 - Source.Y0);
		cairo_pattern_t* Pattern = cairo_pattern_create_for_surface(Part);
		cairo_pattern_set_extend(Pattern, CAIRO_EXTEND_PAD);
		cairo_pattern_set_filter(Pattern, CAIRO_FILTER_BILINEAR);
		cairo_matrix_t Matrix;
		// A pattern matrix maps from the drawing space back to the picture, so the scale is source
		// over target, and the translation is applied first. For a part 8 wide drawn 40 wide from
		// x = 100, the point 120 maps to (120 - 100) * 0.2 = 4, the middle. Source.X0 is absent
		// because Part begins at its own origin.
		cairo_matrix_init_scale(&Matrix, (Source.X1 - Source.X0) / (Target.X1 - Target.X0), (Source.Y1 - Source.Y0) / (Target.Y1 - Target.Y0));
		cairo_matrix_translate(&Matrix, -Target.X0, -Target.Y0);
		cairo_pattern_set_matrix(Pattern, &Matrix);
		cairo_set_source(Context, Pattern);
		cairo_rectangle(Context, Target.X0, Target.Y0, Target.X1 - Target.X0, Target.Y1 - Target.Y0);
		cairo_fill(Context);
		// The context keeps its own reference to the pattern, and the pattern one to the part, so
		// both can be let go here.
		cairo_pattern_destroy(Pattern);
		cairo_surface_destroy(Part);
	}
};

FPaintCanvas::FPaintCanvas(int32 Width, int32 Height, const FColor& Background)
	: Impl(new FImpl())
{
	// A side of zero or less becomes 1, so there is always a picture to draw on.
	Impl->Width = FMath::Max(Width, 1);
	Impl->Height = FMath::Max(Height, 1);
	Impl->Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Impl->Width, Impl->Height);
	Impl->Context = cairo_create(Impl->Surface);
	// SOURCE writes the background as it is, alpha included. OVER is set again afterwards so that
	// later shapes blend onto what is there.
	cairo_set_operator(Impl->Context, CAIRO_OPERATOR_SOURCE);
	cairo_set_source_rgba(Impl->Context, Background.R / 255.0, Background.G / 255.0, Background.B / 255.0, Background.A / 255.0);
	cairo_paint(Impl->Context);
	cairo_set_operator(Impl->Context, CAIRO_OPERATOR_OVER);

	// Hinting is off because glyphs are placed at the pen positions FTextMeasure worked out;
	// hinted shapes or advances would no longer fit them. Gray antialiasing keeps colour fringes
	// out of the text.
	cairo_font_options_t* Options = cairo_font_options_create();
	cairo_font_options_set_antialias(Options, CAIRO_ANTIALIAS_GRAY);
	cairo_font_options_set_hint_style(Options, CAIRO_HINT_STYLE_NONE);
	cairo_font_options_set_hint_metrics(Options, CAIRO_HINT_METRICS_OFF);
	cairo_set_font_options(Impl->Context, Options);
	cairo_font_options_destroy(Options);
}

FPaintCanvas::~FPaintCanvas() = default;

int32 FPaintCanvas::GetWidth() const
{
	return Impl->Width;
}

int32 FPaintCanvas::GetHeight() const
{
	return Impl->Height;
}

void FPaintCanvas::FillRect(const FPaintPlacement& Placement, const FLinearColor& Colour)
{
	if (!IsDrawable(Placement))
	{
		return;
	}
	const FPaintFrame Frame(Impl->Context, Placement);
	if (Frame.Rect.IsEmpty())
	{
		return;
	}
	SetSource(Impl->Context, Colour);
	cairo_rectangle(Impl->Context, Frame.Rect.X0, Frame.Rect.Y0, Frame.Rect.X1 - Frame.Rect.X0, Frame.Rect.Y1 - Frame.Rect.Y0);
	cairo_fill(Impl->Context);
}

void FPaintCanvas::DrawImage(const FPaintPlacement& Placement, const UTexture2D* Texture, const FLinearColor& Colour)
{
	// Without usable pixels the placement is filled with the plain colour. One that cannot be
	// drawn also goes that way, and FillRect turns it down.
	cairo_surface_t* Image = (Texture && IsDrawable(Placement)) ? Impl->GetTinted(*Texture, Colour) : nullptr;
	if (!Image)
	{
		FillRect(Placement, Colour);
		return;
	}
	const FPaintFrame Frame(Impl->Context, Placement);
	Impl->DrawPart(Image, FPixelRect{0.0, 0.0, static_cast<double>(Texture->GetSizeX()), static_cast<double>(Texture->GetSizeY())}, Frame.Rect);
}

void FPaintCanvas::DrawBox(const FPaintPlacement& Placement, const UTexture2D* Texture, const FPaintMargin& Margin, const FVector2D& ImageSize, const FLinearColor& Colour, bool bCentre)
{
	cairo_surface_t* Image = (Texture && IsDrawable(Placement)) ? Impl->GetTinted(*Texture, Colour) : nullptr;
	if (!Image)
	{
		FillRect(Placement, Colour);
		return;
	}
	if (!std::isfinite(ImageSize.X) || !std::isfinite(ImageSize.Y))
	{
		return;
	}
	const FPaintFrame Frame(Impl->Context, Placement);
	const FPixelRect& Outer = Frame.Rect;
	if (Outer.IsEmpty())
	{
		return;
	}
	// Margins are shares of the image, kept within 0 to 1; one that is not finite counts as 0.
	auto Fraction = [](float Value) { return std::isfinite(Value) ? FMath::Clamp(static_cast<double>(Value), 0.0, 1.0) : 0.0; };
	const double Left = Fraction(Margin.Left);
	const double Right = Fraction(Margin.Right);
	const double Top = Fraction(Margin.Top);
	const double Bottom = Fraction(Margin.Bottom);

	// The corners keep the margins of the brush's image size, scaled as the widget is; both corners
	// of an axis shrink alike when they would overlap.
	auto Corners = [](double First, double Second, double Span, double& OutFirst, double& OutSecond)
	{
		// Corners of 30 and 10 on a span of 20 shrink by 20 / 40 to 15 and 5, keeping their ratio.
		// The Min below stops rounding from pushing the second corner past the first.
		const double Sum = First + Second;
		const double Shrink = Sum > Span && Sum > 0.0 ? Span / Sum : 1.0;
		OutFirst = First * Shrink;
		OutSecond = FMath::Min(Second * Shrink, Span - OutFirst);
	};
	double DestLeft;
	double DestRight;
	double DestTop;
	double DestBottom;
	// These lengths come from ImageSize, not from the texture: an image size of 32 with a margin
	// of 0.25 at scale 1.5 gives a corner of 12 pixels.
	Corners(Frame.LengthX(Left * FMath::Abs(ImageSize.X)), Frame.LengthX(Right * FMath::Abs(ImageSize.X)), Outer.X1 - Outer.X0, DestLeft, DestRight);
	Corners(Frame.LengthY(Top * FMath::Abs(ImageSize.Y)), Frame.LengthY(Bottom * FMath::Abs(ImageSize.Y)), Outer.Y1 - Outer.Y0, DestTop, DestBottom);

	const double Width = Texture->GetSizeX();
	const double Height = Texture->GetSizeY();
	// Four cuts per axis bound three parts, here in texels: a texture 64 wide with side margins of
	// 0.25 is cut at 0, 16, 48 and 64. Margins adding up to more than 1 make the inner cuts cross,
	// and DrawPart then skips the middle as empty.
	const double SourceX[4] = {0.0, Left * Width, Width - Right * Width, Width};
	const double SourceY[4] = {0.0, Top * Height, Height - Bottom * Height, Height};
	const double TargetX[4] = {Outer.X0, Outer.X0 + DestLeft, Outer.X1 - DestRight, Outer.X1};
	const double TargetY[4] = {Outer.Y0, Outer.Y0 + DestTop, Outer.Y1 - DestBottom, Outer.Y1};
	for (int32 Row = 0; Row < 3; ++Row)
	{
		for (int32 Column = 0; Column < 3; ++Column)
		{
			if (Row == 1 && Column == 1 && !bCentre)
			{
				continue;
			}
			const FPixelRect Source{SourceX[Column], SourceY[Row], SourceX[Column + 1], SourceY[Row + 1]};
			const FPixelRect Target{TargetX[Column], TargetY[Row], TargetX[Column + 1], TargetY[Row + 1]};
			Impl->DrawPart(Image, Source, Target);
		}
	}
}

void FPaintCanvas::DrawText(const FPaintPlacement& Placement, const FString& Text, const FPaintTextStyle& Style)
{
	const float PixelSize = FTextMeasure::GetPixelSize(Style.Size);
	cairo_font_face_t* Face = PixelSize > 0.f ? FPaintFonts::GetCairoFace(Style.Typeface) : nullptr;
	if (!IsDrawable(Placement) || Text.IsEmpty() || !Face)
	{
		return;
	}
	// An offset of zero, a fully transparent colour or an offset that is not finite means no
	// shadow, and then no room is kept for one either.
	const FColor ShadowBytes = Style.ShadowColour.ToFColor(true);
	const bool bShadow = !Style.ShadowOffset.IsZero() && ShadowBytes.A > 0 && std::isfinite(Style.ShadowOffset.X) && std::isfinite(Style.ShadowOffset.Y);
	const FVector2D ShadowOffset = bShadow ? Style.ShadowOffset : FVector2D::ZeroVector;
	// The layout gives the text its size plus the shadow's offset; a shadow up or to the left moves
	// the text the other way, so that both stay inside.
	const FVector2D TextOrigin(FMath::Max(-ShadowOffset.X, 0.f), FMath::Max(-ShadowOffset.Y, 0.f));
	// With a size of 104 and a shadow offset of -4, the text starts at 4 and has 100 to itself.
	const float TextWidth = Placement.Size.X - FMath::Abs(ShadowOffset.X);
	const float Align = Style.Justify == FPaintTextStyle::EJustify::Left ? 0.f : Style.Justify == FPaintTextStyle::EJustify::Center ? 0.5f : 1.f;
	const float Ascender = FTextMeasure::GetAscender(Style.Typeface, Style.Size);
	const float LineHeight = FTextMeasure::GetLineHeight(Style.Typeface, Style.Size);

	cairo_t* Context = Impl->Context;
	cairo_save(Context);
	cairo_matrix_t Matrix;
	cairo_matrix_init(&Matrix, Placement.M00, Placement.M10, Placement.M01, Placement.M11, Placement.Translation.X, Placement.Translation.Y);
	// Text is always drawn under the full matrix in local units and is not snapped to pixels as
	// boxes are, so its spacing stays as measured at any scale.
	cairo_transform(Context, &Matrix);
	cairo_set_font_face(Context, Face);
	cairo_set_font_size(Context, PixelSize);

	const TArray<FTextLineLayout> Lines = FTextMeasure::LayOutLines(Text, Style.Typeface, Style.Size);
	TArray<cairo_glyph_t> Glyphs;
	for (int32 LineIndex = 0; LineIndex < Lines.Num(); ++LineIndex)
	{
		const FTextLineLayout& Line = Lines[LineIndex];
		const double X = TextOrigin.X + Align * (TextWidth - Line.Width);
		// Cairo places glyphs by their baseline, hence the ascender. With a line height of 20 and
		// an ascender of 15, the second line sits at 35.
		const double Baseline = TextOrigin.Y + LineIndex * LineHeight + Ascender;
		Glyphs.Reset();
		for (const FTextGlyphPlacement& Glyph : Line.Glyphs)
		{
			Glyphs.Add(cairo_glyph_t{Glyph.GlyphIndex, X + Glyph.PenX, Baseline});
		}
		// A line without glyphs draws nothing but still takes its height, since the baseline
		// follows from LineIndex.
		if (Glyphs.Num() == 0)
		{
			continue;
		}
		if (bShadow)
		{
			cairo_save(Context);
			// The shift happens inside the placement's matrix, so the shadow turns and scales with
			// the text. The inner save and restore keep it from moving the text drawn next.
			cairo_translate(Context, ShadowOffset.X, ShadowOffset.Y);
			SetSource(Context, Style.ShadowColour);
			cairo_show_glyphs(Context, Glyphs.GetData(), Glyphs.Num());
			cairo_restore(Context);
		}
		SetSource(Context, Style.Colour);
		cairo_show_glyphs(Context, Glyphs.GetData(), Glyphs.Num());
	}
	cairo_restore(Context);
}

FColor FPaintCanvas::GetPixel(int32 X, int32 Y) const
{
	if (X < 0 || Y < 0 || X >= Impl->Width || Y >= Impl->Height)
	{
		return FColor(0, 0, 0, 0);
	}
	// Finishes any pending drawing, so that the bytes read below are current.
	cairo_surface_flush(Impl->Surface);
	const unsigned char* Data = cairo_image_surface_get_data(Impl->Surface);
	uint32 Pixel;
	std::memcpy(&Pixel, Data + static_cast<size_t>(Y) * cairo_image_surface_get_stride(Impl->Surface) + static_cast<size_t>(X) * 4, sizeof(Pixel));
	const uint32 Alpha = Pixel >> 24;
	// Undoes Premultiply with rounding. Opaque pixels come back exactly, translucent ones only
	// nearly: 200 at alpha 128 is stored as 100 and read as 25564 / 128 = 199. Alpha 0 has no
	// colour to recover and gives 0.
	auto Unpremultiply = [Alpha](uint32 Channel) { return static_cast<uint8>(Alpha == 0 ? 0 : FMath::Min<uint32>((Channel * 255 + Alpha / 2) / Alpha, 255)); };
	return FColor(Unpremultiply((Pixel >> 16) & 0xFF), Unpremultiply((Pixel >> 8) & 0xFF), Unpremultiply(Pixel & 0xFF), static_cast<uint8>(Alpha));
}

bool FPaintCanvas::SavePng(const FString& File) const
{
	// The result is not looked at: if the folder cannot be made, writing the file fails and this
	// returns false.
	IFileManager::Get().MakeDirectory(*FPaths::GetPath(File), true);
	cairo_surface_flush(Impl->Surface);
	return cairo_surface_write_to_png(Impl->Surface, *File) == CAIRO_STATUS_SUCCESS;
}
