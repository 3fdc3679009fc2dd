// Laid-out widget trees drawn into small pictures, probed pixel by pixel. Each test places its
// widgets itself (their cached geometry), so that what is probed is the painter alone.
#include "PaintTestSupport.h"
#include "PaintTestWidget.h"
#include "Blueprint/WidgetTestAccess.h"
#include "Blueprint/WidgetTree.h"
#include "Components/Border.h"
#include "Components/Button.h"
#include "Components/CanvasPanelSlot.h"
#include "Components/Image.h"
#include "Components/TextBlock.h"
#include "Engine/Texture2D.h"
#include "Engine/TextureTestAccess.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Kismet/GameplayStatics.h"
#include "Layout/WidgetLayout.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Paint/ViewportPainter.h"
#include "UObject/Package.h"

#include <unistd.h>

using namespace PaintTests;

namespace
{
	// The colour a canvas starts with; a probe that finds it exactly shows that nothing was drawn
	// there.
	const FColor Grey(40, 40, 40, 255);

	// Builds a world with one player and one 64 x 64 screen afresh for each test. A test adds
	// widgets with Add or AddInside, which also set their geometry, then calls Paint and probes
	// the canvas it returns.
	class FViewportPaintTest : public testing::Test
	{
	protected:
		void SetUp() override
		{
			// The order matters: the player is created in a world that has begun play, and the
			// screen needs that player as its owner.
			World = UWorld::CreateWorld(EWorldType::Game, true, FName(TEXT("ViewportPaintTest")));
			World->SetGameMode(FURL(TEXT("")));
			World->InitializeActorsForPlay(FURL());
			World->BeginPlay();
			Player = UGameplayStatics::CreatePlayer(World);
			Screen = MakeScreen(0);
		}

		void TearDown() override { World->DestroyWorld(true); }

		// Root can be used straight after CreateWidget, because the widget makes it while being
		// initialised. Screen and root both get the full 64 x 64 of the canvas.
		UPaintTestWidget* MakeScreen(int32 ZOrder)
		{
			UPaintTestWidget* Made = CreateWidget<UPaintTestWidget>(Player, UPaintTestWidget::StaticClass());
			Made->AddToViewport(ZOrder);
			Place(Made, FVector2D::ZeroVector, FVector2D(64.f, 64.f));
			Place(Made->Root, FVector2D::ZeroVector, FVector2D(64.f, 64.f));
			return Made;
		}

		/** Where the layout would have put the widget: at Position (screen units) with Size, scale 1. */
		static void Place(UWidget* Widget, const FVector2D& Position, const FVector2D& Size)
		{
			// The parent's position is given as zero, so Position is measured from the screen's
			// corner even for a widget nested in another.
			FWidgetTestAccess::SetCachedGeometry(Widget, FGeometry(Position, FVector2D::ZeroVector, Size, 1.f));
		}

		// Adds to the given screen, or to the fixture's own when On is null. The canvas slot keeps
		// its default layout, which has no effect here because Paint runs no layout pass and the
		// geometry set last is what counts.
		template <typename T>
		T* Add(const FVector2D& Position, const FVector2D& Size, UPaintTestWidget* On = nullptr)
		{
			UPaintTestWidget* Owner = On ? On : Screen;
			T* Widget = Owner->WidgetTree->template ConstructWidget<T>();
			Owner->Root->AddChildToCanvas(Widget);
			Place(Widget, Position, Size);
			return Widget;
		}

		// Makes the widget in Screen's tree, so Parent should belong to Screen as well. Position
		// is in screen units, not relative to Parent.
		template <typename T>
		T* AddInside(UContentWidget* Parent, const FVector2D& Position, const FVector2D& Size)
		{
			T* Widget = Screen->WidgetTree->template ConstructWidget<T>();
			Parent->SetContent(Widget);
			Place(Widget, Position, Size);
			return Widget;
		}

		// Draws what is on the player's viewport on a fresh canvas, so nothing remains from an
		// earlier call. The reference holds only until the next call, which frees the canvas
		// behind it; take what you need from one picture before painting the next.
		FPaintCanvas& Paint()
		{
			Canvas.reset(new FPaintCanvas(64, 64, Grey));
			FViewportPainter::PaintViewport(*Canvas, Player);
			return *Canvas;
		}

		UWorld* World = nullptr;
		APlayerController* Player = nullptr;
		UPaintTestWidget* Screen = nullptr;
		std::unique_ptr<FPaintCanvas> Canvas;
	};

	/** 8 x 8: two-pixel corners red, edges green, the centre blue. */
	UTexture2D* MakeSlicedTexture()
	{
		TArray<FColor> Pixels;
		for (int32 Y = 0; Y < 8; ++Y)
		{
			for (int32 X = 0; X < 8; ++X)
			{
				// Columns 0, 1, 6 and 7 are edges, and rows likewise: (1, 1) is red, (4, 1) green
				// and (4, 4) blue. Two texels of eight are the 0.25 margin the brushes use, so the
				// slices meet exactly where the colours change.
				const bool bEdgeX = X < 2 || X >= 6;
				const bool bEdgeY = Y < 2 || Y >= 6;
				Pixels.Add(bEdgeX && bEdgeY ? FColor(255, 0, 0, 255) : (bEdgeX || bEdgeY) ? FColor(0, 255, 0, 255) : FColor(0, 0, 255, 255));
			}
		}
		UTexture2D* Texture = NewObject<UTexture2D>(GetTransientPackage());
		FTextureTestAccess::SetPixels(*Texture, 8, 8, MoveTemp(Pixels));
		return Texture;
	}
}

// Checks two separate chains of colour. The border's own rectangle takes tint times brush colour,
// its content takes the content colour, and the render opacities from above reach both.
TEST_F(FViewportPaintTest, ABorderDrawsItsTintTimesBrushColourTimesWhatItInherits)
{
	UBorder* Border = Add<UBorder>(FVector2D(10.f, 10.f), FVector2D(40.f, 30.f));
	FSlateBrush Brush;
	Brush.TintColor = FSlateColor(FLinearColor(1.f, 0.5f, 0.5f, 1.f));
	Border->SetBrush(Brush);
	Border->SetBrushColor(FLinearColor(0.5f, 1.f, 0.2f, 0.8f));
	UImage* Inside = AddInside<UImage>(Border, FVector2D(20.f, 20.f), FVector2D(10.f, 10.f));
	Inside->SetColorAndOpacity(FLinearColor(0.f, 0.f, 1.f, 1.f));

	struct FCase
	{
		const char* Name;
		float ScreenOpacity;
		float BorderOpacity;
		FLinearColor Content;
	};
	const FCase Cases[] = {
		{"opaque", 1.f, 1.f, FLinearColor::White},
		{"a translucent screen", 0.5f, 1.f, FLinearColor::White},
		{"a translucent border", 1.f, 0.25f, FLinearColor::White},
		{"a content colour", 1.f, 1.f, FLinearColor(1.f, 1.f, 0.5f, 0.5f)},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		// Each case sets the three inputs again, so nothing carries over from the case before.
		Screen->SetRenderOpacity(Case.ScreenOpacity);
		Border->SetRenderOpacity(Case.BorderOpacity);
		Border->SetContentColorAndOpacity(Case.Content);
		const float Opacity = Case.ScreenOpacity * Case.BorderOpacity;
		// Tint (1, 0.5, 0.5, 1) times brush colour (0.5, 1, 0.2, 0.8) is (0.5, 0.5, 0.1, 0.8);
		// only the alpha then takes the opacities, so the translucent border ends at 0.8 x 0.25 =
		// 0.2.
		const FLinearColor Panel = FLinearColor(0.5f, 0.5f, 0.1f, 0.8f * Opacity);
		// The image is multiplied by the content colour but not by the brush colour. In the last
		// case its blue is 0.5 and its alpha 0.5.
		const FLinearColor Image = FLinearColor(0.f, 0.f, Case.Content.B, Case.Content.A * Opacity);
		FPaintCanvas& Drawn = Paint();
		EXPECT_TRUE(PixelNear(Drawn, 10, 10, Over(Panel, Grey))) << "inside, top left";
		// The border starts at (10, 10) and is 40 x 30, so its last pixel is (49, 39); the row
		// below must be untouched.
		EXPECT_TRUE(PixelNear(Drawn, 49, 39, Over(Panel, Grey))) << "inside, bottom right";
		EXPECT_TRUE(PixelNear(Drawn, 9, 10, Grey, 0)) << "outside, left";
		EXPECT_TRUE(PixelNear(Drawn, 49, 40, Grey, 0)) << "outside, below";
		// The image covers 20 to 29 both ways. Two blends round twice, hence the tolerance of 2.
		EXPECT_TRUE(PixelNear(Drawn, 25, 25, Over(Image, Over(Panel, Grey)), 2)) << "the content over the panel";
	}
}

// Draws one texture with the same size and margin under each draw type, so a difference between
// the cases comes from the type or from the lack of a texture.
TEST_F(FViewportPaintTest, BrushesDrawAsTheirKindSays)
{
	UTexture2D* Sliced = MakeSlicedTexture();
	const FColor Red(255, 0, 0, 255);
	const FColor Green(0, 255, 0, 255);
	const FColor Blue(0, 0, 255, 255);
	struct FCase
	{
		const char* Name;
		ESlateBrushDrawType::Type DrawAs;
		UTexture2D* Texture;
		FColor Corner;
		/** Just inside the box's corner: the centre of a box, still the corner texel of a stretched image. */
		FColor PastCorner;
		FColor Edge;
		FColor Centre;
	};
	const FCase Cases[] = {
		// The corners keep 0.25 of the 16 x 16 image size: four pixels; the rest stretches.
		{"a box, nine-sliced", ESlateBrushDrawType::Box, Sliced, Red, Blue, Green, Blue},
		{"a border: no centre", ESlateBrushDrawType::Border, Sliced, Red, Grey, Green, Grey},
		{"an image, stretched: six pixels a texel", ESlateBrushDrawType::Image, Sliced, Red, Red, Green, Blue},
		{"a box without a resource: a plain rectangle", ESlateBrushDrawType::Box, nullptr, FColor::White, FColor::White, FColor::White, FColor::White},
		{"nothing", ESlateBrushDrawType::NoDrawType, Sliced, Grey, Grey, Grey, Grey},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		// Takes away the image of the case before; left in place it would show through where this
		// case draws nothing.
		Screen->Root->ClearChildren();
		UImage* Image = Add<UImage>(FVector2D(8.f, 8.f), FVector2D(48.f, 48.f));
		FSlateBrush Brush;
		Brush.SetResourceObject(Case.Texture);
		Brush.ImageSize = FVector2D(16.f, 16.f);
		Brush.Margin = FMargin(0.25f);
		Brush.DrawAs = Case.DrawAs;
		Image->SetBrush(Brush);
		FPaintCanvas& Drawn = Paint();
		// The image covers 8 to 55. As a box its corners are four pixels, 8 to 11, so (11, 11) is
		// the last corner pixel and (13, 13) is past it. Stretched, 48 pixels over 8 texels make
		// six a texel: the red corner reaches to 19, and (13, 13) still falls in texel 0.
		EXPECT_TRUE(PixelNear(Drawn, 9, 9, Case.Corner, 0)) << "corner";
		EXPECT_TRUE(PixelNear(Drawn, 11, 11, Case.Corner, 0)) << "corner's inner pixel";
		EXPECT_TRUE(PixelNear(Drawn, 13, 13, Case.PastCorner, 0)) << "past the corner";
		EXPECT_TRUE(PixelNear(Drawn, 32, 10, Case.Edge, 0)) << "top edge";
		EXPECT_TRUE(PixelNear(Drawn, 10, 32, Case.Edge, 0)) << "left edge";
		EXPECT_TRUE(PixelNear(Drawn, 32, 32, Case.Centre, 0)) << "centre";
		EXPECT_TRUE(PixelNear(Drawn, 7, 7, Grey, 0)) << "outside";
	}
}

// Gives each state a colour of its own, then sets the state directly, with no pointer input, and
// reads which colour appears.
TEST_F(FViewportPaintTest, ButtonsDrawTheBrushOfTheirState)
{
	UButton* Button = Add<UButton>(FVector2D(8.f, 8.f), FVector2D(20.f, 20.f));
	// A brush without a resource draws as a plain rectangle in its tint, so the colour alone tells
	// which brush was chosen.
	auto Plain = [](const FLinearColor& Colour) {
		FSlateBrush Brush;
		Brush.TintColor = FSlateColor(Colour);
		return Brush;
	};
	FButtonStyle Style;
	Style.SetNormal(Plain(FLinearColor(1.f, 0.f, 0.f, 1.f)));
	Style.SetHovered(Plain(FLinearColor(0.f, 1.f, 0.f, 1.f)));
	Style.SetPressed(Plain(FLinearColor(0.f, 0.f, 1.f, 1.f)));
	Style.SetDisabled(Plain(FLinearColor(1.f, 1.f, 0.f, 1.f)));
	Button->SetStyle(Style);
	// The background colour multiplies the brush of whichever state is drawn; its alpha of 0.5 is
	// why each expected colour has 0.5.
	Button->SetBackgroundColor(FLinearColor(1.f, 1.f, 1.f, 0.5f));

	struct FCase
	{
		const char* Name;
		bool bHovered;
		bool bPressed;
		bool bEnabled;
		FLinearColor Expected;
	};
	const FCase Cases[] = {
		{"normal", false, false, true, FLinearColor(1.f, 0.f, 0.f, 0.5f)},
		{"hovered", true, false, true, FLinearColor(0.f, 1.f, 0.f, 0.5f)},
		{"pressed, hovered or not", true, true, true, FLinearColor(0.f, 0.f, 1.f, 0.5f)},
		{"disabled, whatever else", true, true, false, FLinearColor(1.f, 1.f, 0.f, 0.5f)},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		// The later cases leave the weaker flags set on purpose: pressed has to win over hovered,
		// and disabled over both.
		FWidgetTestAccess::SetHovered(Button, Case.bHovered);
		FWidgetTestAccess::SetPressed(Button, Case.bPressed);
		Button->SetIsEnabled(Case.bEnabled);
		EXPECT_TRUE(PixelNear(Paint(), 18, 18, Over(Case.Expected, Grey)));
	}
}

// Finds the text by scanning one row for white, so the test needs no knowledge of the glyph's
// exact width, and places the shadow probes relative to what it found.
TEST_F(FViewportPaintTest, TextBlocksDrawTheirLinesOverTheirShadowJustifiedInTheirGeometry)
{
	UTextBlock* Text = Add<UTextBlock>(FVector2D(2.f, 8.f), FVector2D(60.f, 40.f));
	// U+2588 is the full block, a solid glyph, so the row scanned below crosses one unbroken run
	// of white.
	Text->SetText(FText::FromString(TEXT("\u2588")));
	Text->SetFont(FSlateFontInfo(nullptr, 18, FName(TEXT("Regular"))));
	Text->SetColorAndOpacity(FSlateColor(FLinearColor::White));
	Text->SetShadowOffset(FVector2D(2.f, 2.f));
	Text->SetShadowColorAndOpacity(FLinearColor::Black);
	Text->SetJustification(ETextJustify::Center);
	FPaintCanvas& Drawn = Paint();

	// The block is 18 points: 24 pixels to the em; centred with its shadow in 60 units.
	int32 First = -1;
	// First and Last become the ends of the white run in row 24; -1 in First means that no white
	// was found.
	int32 Last = -1;
	for (int32 X = 0; X < 64; ++X)
	{
		if (Drawn.GetPixel(X, 24) == FColor::White)
		{
			First = First < 0 ? X : First;
			Last = X;
		}
	}
	ASSERT_GE(First, 0);
	// The text covers First up to Last + 1 and the shadow adds two pixels on the right, so the
	// middle of both is half of First + Last + 3. It should be the middle of the block, 2 + 60 / 2
	// = 32: a run from 25 to 36 gives exactly that.
	EXPECT_NEAR((First + Last + 1 + 2) / 2.f, 32.f, 1.f) << "text and shadow centred in the block";
	// The shadow is the text moved by two pixels, so Last + 2 is its last column, and nothing may
	// show to the left of First.
	EXPECT_TRUE(PixelNear(Drawn, Last + 2, 24, FColor::Black, 2)) << "the shadow to the right";
	EXPECT_TRUE(PixelNear(Drawn, First - 2, 24, Grey, 0)) << "no shadow to the left";
	EXPECT_TRUE(PixelNear(Drawn, First + 1, 6, Grey, 0)) << "above the block";

	// The text's colour and its shadow's both take the opacity from above.
	Screen->SetRenderOpacity(0.5f);
	// This call frees the canvas Drawn refers to. First and Last still hold, since opacity moves
	// nothing.
	FPaintCanvas& Faint = Paint();
	// In the middle the shadow lies under the text, so the grey is blended with half black first
	// and half white after that.
	EXPECT_TRUE(PixelNear(Faint, (First + Last) / 2, 24, Over(FLinearColor(1.f, 1.f, 1.f, 0.5f), Over(FLinearColor(0.f, 0.f, 0.f, 0.5f), Grey)), 2));
	EXPECT_TRUE(PixelNear(Faint, Last + 2, 24, Over(FLinearColor(0.f, 0.f, 0.f, 0.5f), Grey), 2));
}

// Scales a small image by itself or through its parent and probes where its edges land.
TEST_F(FViewportPaintTest, RenderTransformsScaleAboutThePivotDownTheTree)
{
	UBorder* Outer = Add<UBorder>(FVector2D(16.f, 16.f), FVector2D(32.f, 32.f));
	// A transparent parent draws nothing itself, which leaves the white image as the only thing to
	// find.
	Outer->SetBrushColor(FLinearColor::Transparent);
	UImage* Inner = AddInside<UImage>(Outer, FVector2D(28.f, 28.f), FVector2D(8.f, 8.f));
	struct FCase
	{
		const char* Name;
		FVector2D OuterScale;
		FVector2D InnerScale;
		FVector2D InnerPivot;
		int32 First;
		int32 Last;
	};
	// First and Last are the image's end pixels on both axes. Unscaled it spans 28 to 36, centre
	// 32. Doubled about the centre it spans 24 to 40, so the last pixel is 39; doubled about its
	// top left it spans 28 to 44. Halving the parent about (32, 32) moves 28 to 30 and 36 to 34,
	// so the pixels are 30 to 33.
	const FCase Cases[] = {
		{"none", FVector2D(1.f, 1.f), FVector2D(1.f, 1.f), FVector2D(0.5f, 0.5f), 28, 35},
		{"its own, twice about its centre", FVector2D(1.f, 1.f), FVector2D(2.f, 2.f), FVector2D(0.5f, 0.5f), 24, 39},
		{"its own, twice about its top left", FVector2D(1.f, 1.f), FVector2D(2.f, 2.f), FVector2D(0.f, 0.f), 28, 43},
		{"its parent's, half about the parent's centre (32, 32)", FVector2D(0.5f, 0.5f), FVector2D(1.f, 1.f), FVector2D(0.5f, 0.5f), 30, 33},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		Outer->SetRenderScale(Case.OuterScale);
		Inner->SetRenderScale(Case.InnerScale);
		Inner->SetRenderTransformPivot(Case.InnerPivot);
		FPaintCanvas& Drawn = Paint();
		// Probing on the diagonal tests a horizontal and a vertical edge at once; the pixel just
		// beyond each end must still be grey, which fixes the size exactly.
		for (const int32 At : {Case.First, Case.Last})
		{
			EXPECT_TRUE(PixelNear(Drawn, At, At, FColor::White, 0)) << At;
		}
		for (const int32 At : {Case.First - 1, Case.Last + 1})
		{
			EXPECT_TRUE(PixelNear(Drawn, At, At, Grey, 0)) << At;
		}
	}
}

// Runs each visibility twice, through the whole viewport and through the inner widget alone, as
// the two start at different places in the tree.
TEST_F(FViewportPaintTest, HiddenAndCollapsedWidgetsDrawNothingNorDoesAnythingBelowThem)
{
	UBorder* Panel = Add<UBorder>(FVector2D(8.f, 8.f), FVector2D(48.f, 48.f));
	Panel->SetBrushColor(FLinearColor(1.f, 0.f, 0.f, 1.f));
	UImage* Inside = AddInside<UImage>(Panel, FVector2D(24.f, 24.f), FVector2D(16.f, 16.f));
	Inside->SetColorAndOpacity(FLinearColor(0.f, 0.f, 1.f, 1.f));
	const FColor Red(255, 0, 0, 255);
	const FColor Blue(0, 0, 255, 255);
	struct FCase
	{
		ESlateVisibility Visibility;
		bool bDrawn;
	};
	// The first three differ only in how they take the pointer, so they have to look the same.
	const FCase Cases[] = {
		{ESlateVisibility::Visible, true},
		{ESlateVisibility::HitTestInvisible, true},
		{ESlateVisibility::SelfHitTestInvisible, true},
		{ESlateVisibility::Hidden, false},
		{ESlateVisibility::Collapsed, false},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(static_cast<int32>(Case.Visibility));
		Panel->SetVisibility(Case.Visibility);
		FPaintCanvas& Drawn = Paint();
		EXPECT_TRUE(PixelNear(Drawn, 10, 10, Case.bDrawn ? Red : Grey, 0)) << "the panel";
		EXPECT_TRUE(PixelNear(Drawn, 30, 30, Case.bDrawn ? Blue : Grey, 0)) << "inside it";

		// Drawing the inner widget alone asks the widgets above it.
		FPaintCanvas Alone(64, 64, Grey);
		// PaintWidget leaves out the parent's own drawing, so (10, 10) stays grey, but a hidden
		// parent still keeps the inner widget from being drawn.
		FViewportPainter::PaintWidget(Alone, Inside);
		EXPECT_TRUE(PixelNear(Alone, 30, 30, Case.bDrawn ? Blue : Grey, 0)) << "inside it, drawn alone";
		EXPECT_TRUE(PixelNear(Alone, 10, 10, Grey, 0)) << "drawn alone, without the panel";
	}
	// The same for the screen itself.
	Panel->SetVisibility(ESlateVisibility::Visible);
	// The panel was made visible again just before, so grey here can come only from the collapsed
	// screen.
	Screen->SetVisibility(ESlateVisibility::Collapsed);
	EXPECT_TRUE(PixelNear(Paint(), 10, 10, Grey, 0));
}

// The two images overlap from 24 to 39, so the pixel at (30, 30) shows which one was drawn last.
TEST_F(FViewportPaintTest, LaterWidgetsDrawOverEarlierOnesByZOrder)
{
	UImage* First = Add<UImage>(FVector2D(8.f, 8.f), FVector2D(32.f, 32.f));
	First->SetColorAndOpacity(FLinearColor(1.f, 0.f, 0.f, 1.f));
	UImage* Second = Add<UImage>(FVector2D(24.f, 24.f), FVector2D(32.f, 32.f));
	Second->SetColorAndOpacity(FLinearColor(0.f, 1.f, 0.f, 1.f));
	const FColor Red(255, 0, 0, 255);
	const FColor Green(0, 255, 0, 255);
	EXPECT_TRUE(PixelNear(Paint(), 30, 30, Green, 0)) << "slot order";
	// The slot was made by AddChildToCanvas, so it is a canvas panel slot and the cast holds.
	// First was added earlier and drew underneath; the higher order now puts it on top.
	Cast<UCanvasPanelSlot>(First->Slot)->SetZOrder(1);
	EXPECT_TRUE(PixelNear(Paint(), 30, 30, Red, 0)) << "a higher ZOrder draws later";

	// Screens: the viewport's order, a higher ZOrder above.
	UPaintTestWidget* Above = MakeScreen(5);
	// Half transparent, so the blend shows two things at once: the cover is above, and the first
	// screen is still drawn beneath it. Were the cover below, the pixel would be plain red.
	UImage* Cover = Add<UImage>(FVector2D(0.f, 0.f), FVector2D(64.f, 64.f), Above);
	Cover->SetColorAndOpacity(FLinearColor(0.f, 0.f, 1.f, 0.5f));
	EXPECT_TRUE(PixelNear(Paint(), 30, 30, Over(FLinearColor(0.f, 0.f, 1.f, 0.5f), Red)));
	Above->RemoveFromParent();
	EXPECT_TRUE(PixelNear(Paint(), 30, 30, Red, 0)) << "off the viewport, not drawn";
}

// Reads the size back from the file's own header, not from the painter. It differs from the
// fixture's 64 x 64, so it has to come from the argument.
TEST_F(FViewportPaintTest, AViewportIsWrittenAsAPngOfItsSize)
{
	UImage* Image = Add<UImage>(FVector2D(0.f, 0.f), FVector2D(8.f, 8.f));
	Image->SetColorAndOpacity(FLinearColor::White);
	// The test does not create the Pictures folder, so saving has to.
	const FString File = FPaths::Combine(FPaths::ConvertRelativePathToFull(FString(testing::TempDir().c_str())),
		*FString::Printf(TEXT("TavrinViewportPaint-%d/Pictures/Viewport.png"), static_cast<int32>(getpid())));
	ASSERT_TRUE(FViewportPainter::SaveViewportPng(Player, File, FVector2D(320.f, 200.f)));
	TArray<uint8> Bytes;
	ASSERT_TRUE(FFileHelper::LoadFileToArray(Bytes, *File));
	// Width and height are bytes 16 to 23, after the 8-byte signature and the length and kind of
	// the first chunk; this keeps the reads below within the array.
	ASSERT_GT(Bytes.Num(), 24);
	// The highest byte comes first: 320 is stored as 00 00 01 40, which is 1 x 256 + 64.
	auto BigEndian = [&Bytes](int32 At) { return (Bytes[At] << 24) | (Bytes[At + 1] << 16) | (Bytes[At + 2] << 8) | Bytes[At + 3]; };
	EXPECT_EQ(std::string(reinterpret_cast<const char*>(Bytes.GetData()) + 1, 3), "PNG");
	EXPECT_EQ(BigEndian(16), 320);
	EXPECT_EQ(BigEndian(20), 200);
}

// Unlike the other tests, this one lets the layout pass set the geometry, and then checks that the
// painter draws where that pass put things.
TEST_F(FViewportPaintTest, WhatTheLayoutPassArrangedIsWhatIsDrawn)
{
	// A panel sized by its text: 12 + 2 x 4 padding wide, where its canvas slot puts it.
	UBorder* Panel = Screen->WidgetTree->ConstructWidget<UBorder>();
	Panel->SetBrushColor(FLinearColor(1.f, 0.f, 0.f, 1.f));
	Panel->SetPadding(FMargin(4.f));
	UCanvasPanelSlot* PanelSlot = Screen->Root->AddChildToCanvas(Panel);
	PanelSlot->SetPosition(FVector2D(20.f, 10.f));
	// The slot takes its size from the content, so the panel's width comes from the text and its
	// padding and has to be read back after the layout.
	PanelSlot->SetAutoSize(true);
	UTextBlock* Text = Screen->WidgetTree->ConstructWidget<UTextBlock>();
	Text->SetText(FText::FromString(TEXT("\u2588")));
	Text->SetFont(FSlateFontInfo(nullptr, 12, FName(TEXT("Regular"))));
	Text->SetColorAndOpacity(FSlateColor(FLinearColor::White));
	Text->SetShadowOffset(FVector2D::ZeroVector);
	Panel->SetContent(Text);
	// Has to come after the tree is complete and before the geometry is read or painted, because
	// these widgets were never given one by hand.
	FWidgetLayout::LayOutViewport(Player, FVector2D(64.f, 64.f));

	const FGeometry& Arranged = Panel->GetCachedGeometry();
	// An ASSERT, as the probes below are counted from this corner.
	ASSERT_EQ(Arranged.GetAbsolutePosition(), FVector2D(20.f, 10.f));
	const FVector2D Size = Arranged.GetLocalSize();
	FPaintCanvas& Drawn = Paint();
	const FColor Red(255, 0, 0, 255);
	EXPECT_TRUE(PixelNear(Drawn, 20, 10, Red, 0)) << "the panel's corner";
	EXPECT_TRUE(PixelNear(Drawn, 19, 10, Grey, 0));
	// The width may not be whole, so the inside probe rounds down and the outside one up. At 20.5
	// wide they read columns 39 and 41 and leave out column 40, which is only partly covered.
	EXPECT_TRUE(PixelNear(Drawn, 20 + FMath::FloorToInt(Size.X) - 1, 12, Red, 0)) << "its right edge, as wide as the layout made it";
	EXPECT_TRUE(PixelNear(Drawn, 20 + FMath::CeilToInt(Size.X), 12, Grey, 0));
	// The padding is four units, columns 20 to 23, so the panel's own red shows here.
	EXPECT_TRUE(PixelNear(Drawn, 22, 12, Red, 0)) << "the padding";
	EXPECT_TRUE(PixelNear(Drawn, 20 + FMath::RoundToInt(Size.X / 2.f), 10 + FMath::RoundToInt(Size.Y / 2.f), FColor::White, 0)) << "the text inside";
}
