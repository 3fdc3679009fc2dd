// The plug-in's own widgets as the painter draws them on a 1920 x 1080 picture after a frame, probed
// pixel by pixel: a themed panel with the UI picture (nine-sliced, translucent over the
// background), a themed text over its shadow, the hovered wheel slot's growth, and a screen that
// is collapsed or hidden drawing nothing.
#include "TavrinScreensViewportScene.h"

#include "Blueprint/WidgetTree.h"
#include "Components/Border.h"
#include "Components/CanvasPanel.h"
#include "Components/CanvasPanelSlot.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Data/TavrinAssetKinds.h"
#include "Data/TavrinSettings.h"
#include "Layout/Margin.h"
#include "Paint/PaintCanvas.h"
#include "Paint/ViewportPainter.h"
#include "UI/TavrinCupboardWidget.h"
#include "UI/TavrinTheme.h"
#include "UI/TavrinWidgetBlocks.h"
#include "Player/TavrinBuilderTestUtils.h"

#include <memory>
#include <string>

using namespace TavrinScreensTest;

namespace
{
	const FColor Background(24, 28, 32, 255);

	std::unique_ptr<FPaintCanvas> PaintScreen(const APlayerController* Player)
	{
		std::unique_ptr<FPaintCanvas> Canvas(new FPaintCanvas(1920, 1080, Background));
		FViewportPainter::PaintViewport(*Canvas, Player);
		return Canvas;
	}

	uint8 OverByte(uint8 Source, uint8 Alpha, uint8 Destination)
	{
		return uint8(FMath::RoundToInt((Source * Alpha + Destination * (255 - Alpha)) / 255.0f));
	}

	// A colour blended source-over on sRGB bytes, as the viewport blends its widgets.
	FColor Over(const FLinearColor& Colour, const FColor& Below)
	{
		const FColor Source = Colour.ToFColor(true);
		return FColor(OverByte(Source.R, Source.A, Below.R), OverByte(Source.G, Source.A, Below.G), OverByte(Source.B, Source.A, Below.B), 255);
	}

	testing::AssertionResult PixelNear(const FPaintCanvas& Canvas, int32 X, int32 Y, const FColor& Expected, int32 Tolerance = 1)
	{
		const FColor Actual = Canvas.GetPixel(X, Y);
		if (FMath::Abs(Actual.R - Expected.R) <= Tolerance && FMath::Abs(Actual.G - Expected.G) <= Tolerance && FMath::Abs(Actual.B - Expected.B) <= Tolerance)
		{
			return testing::AssertionSuccess();
		}
		return testing::AssertionFailure() << "pixel (" << X << ", " << Y << ") is " << std::string(*Actual.ToString()) << ", expected " << std::string(*Expected.ToString());
	}

	// The first and last pixel of the longest run of Colour along row Y between two columns.
	struct FRun
	{
		int32 First = -1;
		int32 Last = -1;
		int32 Length() const { return First < 0 ? 0 : Last - First + 1; }
	};

	FRun FindRowRun(const FPaintCanvas& Canvas, int32 Y, int32 From, int32 To, const FColor& Colour)
	{
		FRun Best;
		FRun Current;
		for (int32 X = From; X <= To; ++X)
		{
			if (X < To && Canvas.GetPixel(X, Y) == Colour)
			{
				Current.First = Current.First < 0 ? X : Current.First;
				Current.Last = X;
				continue;
			}
			if (Current.Length() > Best.Length())
			{
				Best = Current;
			}
			Current = FRun();
		}
		return Best;
	}

	// The plug-in's blocks added to the HUD's own canvas, above its elements. Out of build mode
	// and without costs the HUD draws only its crosshair and its help, away from the probes.
	class TavrinScreensPaint : public ::testing::Test
	{
	protected:
		TUniquePtr<FViewportScene> Scene;
		UUserWidget* Screen = nullptr;
		UCanvasPanel* Canvas = nullptr;

		void SetUp() override
		{
			Scene = MakeUnique<FViewportScene>(3);
			ASSERT_TRUE(Scene->IsReady());
			Screen = Scene->HUD;
			Canvas = Scene->Part<UCanvasPanel>(TEXT("Root"));
			ASSERT_NE(Canvas, nullptr);
			ASSERT_FALSE(Scene->Builder->IsInBuildMode());
		}

		void TearDown() override { Scene.Reset(); }

		void Place(UWidget* Widget, const FVector2D& Position, const FVector2D* Size)
		{
			UCanvasPanelSlot* Slot = Canvas->AddChildToCanvas(Widget);
			Slot->SetPosition(Position);
			Slot->SetAutoSize(Size == nullptr);
			if (Size)
			{
				Slot->SetSize(*Size);
			}
		}
	};
}

// The panel picture's rounded corners stay 16 pixels however large the panel is, and the theme's
// panel colour lets the background show through.
TEST_F(TavrinScreensPaint, ThemedPanelIsNineSlicedAndTranslucent)
{
	const FLinearColor Tint = UTavrinSettings::Get()->Theme.Panel;
	ASSERT_LT(Tint.A, 1.0f);
	UTexture2D* Picture = UTavrinPieceSet::GetTexture(nullptr, ETavrinTextureKind::Panel);
	ASSERT_NE(Picture, nullptr);
	const FVector2D Size(400.0f, 200.0f);
	Place(MakePanel(Screen->WidgetTree, Picture, Tint, FMargin(14.0f, 8.0f, 14.0f, 8.0f)), FVector2D(100.0f, 100.0f), &Size);
	Scene->Frame();
	const std::unique_ptr<FPaintCanvas> Drawn = PaintScreen(Scene->Player);

	const FColor Panel = Over(Tint, Background);
	EXPECT_NE(Panel, Tint.ToFColor(true)) << "translucent: not the tint's own bytes";
	const struct
	{
		const char* Where;
		int32 X;
		int32 Y;
		FColor Expected;
	} Probes[] = {
		{ "outside the rounded top left corner", 100, 100, Background },
		// A stretched picture would still be in its transparent corner texel here.
		{ "inside the 16-pixel corner", 112, 112, Panel },
		{ "the top edge", 300, 100, Panel },
		{ "the centre", 300, 200, Panel },
		{ "inside the bottom right corner", 487, 287, Panel },
		{ "outside the rounded bottom right corner", 499, 299, Background },
		{ "left of the panel", 99, 200, Background },
		{ "below the panel", 300, 300, Background },
	};
	for (const auto& Probe : Probes)
	{
		EXPECT_TRUE(PixelNear(*Drawn, Probe.X, Probe.Y, Probe.Expected)) << Probe.Where;
	}
}

// A themed text draws over a shadow one pixel down and right in 60 % black: drawn in a transparent
// colour, a full block leaves its shadow alone, one pixel off the opaque block's place.
TEST_F(TavrinScreensPaint, ThemedTextDrawsOverItsShadow)
{
	const FLinearColor Colour = UTavrinSettings::Get()->Theme.Text;
	const FString Block(TEXT("\u2588"));
	UTextBlock* Opaque = MakeText(Screen->WidgetTree, 24, Colour, true);
	Opaque->SetText(FText::FromString(Block));
	Place(Opaque, FVector2D(100.0f, 400.0f), nullptr);
	UTextBlock* Clear = MakeText(Screen->WidgetTree, 24, FLinearColor(1.0f, 1.0f, 1.0f, 0.0f), true);
	Clear->SetText(FText::FromString(Block));
	Place(Clear, FVector2D(300.0f, 400.0f), nullptr);
	Scene->Frame();
	const std::unique_ptr<FPaintCanvas> Drawn = PaintScreen(Scene->Player);

	const int32 Middle = FMath::RoundToInt(Opaque->GetCachedGeometry().GetAbsolutePosition().Y + Opaque->GetCachedGeometry().GetLocalSize().Y / 2.0f);
	const FRun Glyph = FindRowRun(*Drawn, Middle, 90, 290, Colour.ToFColor(true));
	ASSERT_GT(Glyph.Length(), 10) << "the block's inside is the text colour, the shadow under it hidden";
	EXPECT_TRUE(PixelNear(*Drawn, Glyph.First - 2, Middle, Background, 0)) << "nothing left of the block";

	const FColor Shadow = Over(FLinearColor(0.0f, 0.0f, 0.0f, 0.6f), Background);
	const FRun Shade = FindRowRun(*Drawn, Middle + 1, 290, 490, Shadow);
	EXPECT_EQ(Shade.First, Glyph.First + 200 + 1) << "one pixel right of the block's place";
	EXPECT_EQ(Shade.Last, Glyph.Last + 200 + 1);
	EXPECT_TRUE(PixelNear(*Drawn, Shade.First - 2, Middle + 1, Background, 0));
}

// The hovered slot grows about its centre when drawn, from the layout's 104 x 104: its face reaches
// past the unscaled edge; the slot it stopped hovering shrinks back.
TEST(TavrinScreensPaintWheel, HoveredSlotDrawsAtItsRenderScale)
{
	FViewportScene Scene(11);
	ASSERT_TRUE(Scene.IsReady());
	Scene.OpenWheelAtSlotZero();
	UTavrinPieceWheelWidget* Wheel = Scene.Wheel();
	ASSERT_NE(Wheel, nullptr);
	const UCanvasPanel* Root = Cast<UCanvasPanel>(Wheel->WidgetTree->RootWidget);
	ASSERT_NE(Root, nullptr);
	const FColor Accent = UTavrinSettings::Get()->Theme.Accent.ToFColor(true);
	// Slot 0 straight above the centre, slot 6 straight below.
	const struct
	{
		int32 Slot;
		FVector2D Cursor;
		int32 CentreY;
	} Cases[] = {
		{ 0, FVector2D(0.0f, 1.0f), 305 },
		{ 6, FVector2D(0.0f, -1.0f), 775 },
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Slot);
		Scene.Builder->AddWheelInput(Case.Cursor, true);
		ASSERT_EQ(Scene.Builder->GetWheelIndex(), Case.Slot);
		Scene.Frame();
		const std::unique_ptr<FPaintCanvas> Drawn = PaintScreen(Scene.Player);
		const USizeBox* SlotBox = Cast<USizeBox>(Root->GetChildAt(6 + Case.Slot));
		ASSERT_NE(SlotBox, nullptr);
		const float Scale = SlotBox->RenderTransform.Scale.X;
		EXPECT_GE(Scale, 1.16f);
		EXPECT_LE(Scale, 1.26f);
		// The face is the round picture (its disc one pixel inside the picture's edge) over the slot.
		const float Radius = 52.0f * Scale * 127.0f / 128.0f;
		for (const int32 Side : { -1, 1 })
		{
			EXPECT_TRUE(PixelNear(*Drawn, 960 + Side * FMath::FloorToInt(Radius - 3.0f), Case.CentreY, Accent)) << "inside the grown face, past the unscaled edge at 52";
			EXPECT_NE(Drawn->GetPixel(960 + Side * FMath::CeilToInt(Radius + 3.0f), Case.CentreY), Accent) << "outside the grown face";
		}
	}
	// Slot 0, no longer hovered, is back at its laid-out size.
	const std::unique_ptr<FPaintCanvas> Drawn = PaintScreen(Scene.Player);
	EXPECT_NE(Drawn->GetPixel(905, 305), Accent);
	EXPECT_FLOAT_EQ(Cast<USizeBox>(Root->GetChildAt(6))->RenderTransform.Scale.X, 1.0f);
}

// A screen that is collapsed or hidden leaves the picture as it is without the screen.
TEST(TavrinScreensPaintScreens, CollapsedOrHiddenScreenPaintsNothing)
{
	// The test panel follows an open cupboard screen; with it off, only the screen differs.
	TavrinBuilderTest::TSettingScope<bool> Testing(&UTavrinSettings::bAllowTestResources, false);
	FViewportScene Scene(3);
	ASSERT_TRUE(Scene.IsReady());
	Scene.Frame();
	const std::unique_ptr<FPaintCanvas> Without = PaintScreen(Scene.Player);

	Scene.HUD->OpenCupboard(Scene.Ward);
	UTavrinCupboardWidget* Cupboard = Scene.HUD->GetCupboard();
	ASSERT_NE(Cupboard, nullptr);
	Scene.Frame();
	const std::unique_ptr<FPaintCanvas> Shown = PaintScreen(Scene.Player);
	EXPECT_NE(Shown->GetPixel(960, 540), Without->GetPixel(960, 540)) << "the open screen draws";

	for (const ESlateVisibility Visibility : { ESlateVisibility::Collapsed, ESlateVisibility::Hidden })
	{
		SCOPED_TRACE(static_cast<int32>(Visibility));
		Cupboard->SetVisibility(Visibility);
		Scene.Frame();
		const std::unique_ptr<FPaintCanvas> Drawn = PaintScreen(Scene.Player);
		int32 Differing = 0;
		for (int32 Y = 0; Y < 1080; ++Y)
		{
			for (int32 X = 0; X < 1920; ++X)
			{
				Differing += Drawn->GetPixel(X, Y) == Without->GetPixel(X, Y) ? 0 : 1;
			}
		}
		EXPECT_EQ(Differing, 0);
	}
}
