// Where the plug-in's own screens land on a 1920 x 1080 viewport, laid out by the local frame: the
// HUD's crosshair, the cupboard screen the HUD centres on its canvas, and the wheel's first slot of
// twelve, each as its widget's cached geometry after the frame.
#include "TavrinScreensViewportScene.h"

#include "Components/CanvasPanel.h"
#include "Components/Image.h"
#include "Components/SizeBox.h"
#include "Layout/Geometry.h"
#include "Blueprint/WidgetTree.h"
#include "UI/TavrinCupboardWidget.h"

using namespace TavrinScreensTest;

namespace
{
	void ExpectPlaced(const UWidget* Widget, const FVector2D& Position, const FVector2D& Size, const TCHAR* What)
	{
		ASSERT_NE(Widget, nullptr) << What;
		const FGeometry& Geometry = Widget->GetCachedGeometry();
		EXPECT_NEAR(Geometry.GetAbsolutePosition().X, Position.X, 0.01f) << What;
		EXPECT_NEAR(Geometry.GetAbsolutePosition().Y, Position.Y, 0.01f) << What;
		EXPECT_NEAR(Geometry.GetLocalSize().X, Size.X, 0.01f) << What;
		EXPECT_NEAR(Geometry.GetLocalSize().Y, Size.Y, 0.01f) << What;
	}

	// The wheel's slot boxes follow its ring, disc and four texts on its root canvas.
	USizeBox* WheelSlotBox(const UTavrinPieceWheelWidget* Wheel, int32 Slot)
	{
		const UCanvasPanel* Root = Wheel && Wheel->WidgetTree ? Cast<UCanvasPanel>(Wheel->WidgetTree->RootWidget) : nullptr;
		return Root ? Cast<USizeBox>(Root->GetChildAt(6 + Slot)) : nullptr;
	}
}

TEST(TavrinScreensLayout, CrosshairAndCupboardScreenAtFullHd)
{
	FViewportScene Scene(3);
	ASSERT_TRUE(Scene.IsReady());
	Scene.Frame();
	// 7 x 7, held at the screen's centre by its own middle.
	ExpectPlaced(Scene.Part<UImage>(TEXT("Crosshair")), FVector2D(956.5f, 536.5f), FVector2D(7.0f, 7.0f), TEXT("crosshair"));

	Scene.HUD->OpenCupboard(Scene.Ward);
	UTavrinCupboardWidget* Cupboard = Scene.HUD->GetCupboard();
	ASSERT_NE(Cupboard, nullptr);
	Scene.Frame();
	// The 520-wide column inside 24 units of padding each side, auto-sized and centred.
	const FGeometry& Geometry = Cupboard->GetCachedGeometry();
	EXPECT_NEAR(Geometry.GetLocalSize().X, 568.0f, 0.01f);
	EXPECT_NEAR(Geometry.GetAbsolutePosition().X, 676.0f, 0.01f);
	EXPECT_GT(Geometry.GetLocalSize().Y, 200.0f) << "the title, lines, rows and buttons stack up";
	EXPECT_NEAR(Geometry.GetAbsolutePosition().Y + Geometry.GetLocalSize().Y / 2.0f, 540.0f, 0.01f) << "centred vertically";
	// The screen's root panel fills the screen widget.
	ExpectPlaced(Cupboard->WidgetTree->RootWidget, Geometry.GetAbsolutePosition(), Geometry.GetLocalSize(), TEXT("cupboard panel"));
}

TEST(TavrinScreensLayout, WheelSlotZeroOfTwelveAtFullHd)
{
	// Eleven categories and the Tools entry.
	FViewportScene Scene(11);
	ASSERT_TRUE(Scene.IsReady());
	Scene.OpenWheelAtSlotZero();
	ASSERT_EQ(Scene.Builder->GetWheelItems().Num(), 12);
	ASSERT_EQ(Scene.Builder->GetWheelIndex(), 0);
	Scene.Frame();

	const UTavrinPieceWheelWidget* Wheel = Scene.Wheel();
	ASSERT_NE(Wheel, nullptr);
	ExpectPlaced(Wheel, FVector2D(0.0f, 0.0f), FVector2D(1920.0f, 1080.0f), TEXT("the wheel over the whole screen"));
	// Slot 0 straight above the centre at the radius, 235: 104 x 104 (the raw 113.2 capped at the
	// button size). The hovered slot's growth is drawn, not laid out.
	const USizeBox* First = WheelSlotBox(Wheel, 0);
	ASSERT_NE(First, nullptr);
	EXPECT_GT(First->RenderTransform.Scale.X, 1.0f) << "slot 0 is the hovered one";
	ExpectPlaced(First, FVector2D(908.0f, 253.0f), FVector2D(104.0f, 104.0f), TEXT("slot 0"));
	// A quarter of the way round, to the right of the centre.
	ExpectPlaced(WheelSlotBox(Wheel, 3), FVector2D(1143.0f, 488.0f), FVector2D(104.0f, 104.0f), TEXT("slot 3"));
}
