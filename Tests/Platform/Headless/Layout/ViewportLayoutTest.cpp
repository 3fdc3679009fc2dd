// The pass over a local player's viewport: every user widget on it fills the viewport's size, and
// a user widget inside another one's tree desires what its own tree desires.
#include "LayoutTestTrees.h"
#include "LayoutTestWidgets.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Input/InputTestAccess.h"
#include "Kismet/GameplayStatics.h"
#include "Layout/WidgetLayout.h"

namespace
{
	class FViewportLayoutTest : public FLayoutTreeTest
	{
	protected:
		FViewportLayoutTest()
		{
			World = UWorld::CreateWorld(EWorldType::Game, true, FName(TEXT("LayoutTestWorld")));
			World->SetGameMode(FURL(TEXT("")));
			World->InitializeActorsForPlay(FURL());
			World->BeginPlay();
			Player = UGameplayStatics::CreatePlayer(World);
		}
		~FViewportLayoutTest() override
		{
			World->DestroyWorld(true);
		}

		/** A screen of Player's whose tree is a canvas with an image of Size centred on it. */
		ULayoutTestScreen* MakeScreen(UImage*& OutImage, const FVector2D& Size)
		{
			ULayoutTestScreen* Screen = CreateWidget<ULayoutTestScreen>(Player);
			UCanvasPanel* Canvas = Screen->WidgetTree->ConstructWidget<UCanvasPanel>();
			Screen->WidgetTree->RootWidget = Canvas;
			OutImage = Screen->WidgetTree->ConstructWidget<UImage>();
			OutImage->SetBrushSize(Size);
			Place(Canvas, OutImage, FAnchors(0.5f), FVector2D(0.5f, 0.5f), FMargin(0.f), true);
			return Screen;
		}

		UWorld* World = nullptr;
		APlayerController* Player = nullptr;
	};
}

TEST_F(FViewportLayoutTest, EveryScreenOnTheViewportFillsItsSize)
{
	UImage* Crosshair = nullptr;
	UImage* Marker = nullptr;
	ULayoutTestScreen* Hud = MakeScreen(Crosshair, FVector2D(7.f, 7.f));
	ULayoutTestScreen* Other = MakeScreen(Marker, FVector2D(100.f, 50.f));
	ULayoutTestScreen* Offscreen = MakeScreen(Marker, FVector2D(1.f, 1.f));
	UImage* OtherMarker = Cast<UImage>(Cast<UCanvasPanel>(Other->WidgetTree->RootWidget)->GetChildAt(0));
	Hud->AddToViewport();
	Other->AddToViewport(5);

	FWidgetLayout::LayOutViewport(Player);
	EXPECT_TRUE(GeometryIs(Hud, FVector2D::ZeroVector, FVector2D(1920.f, 1080.f)));
	EXPECT_TRUE(GeometryIs(Hud->WidgetTree->RootWidget, FVector2D::ZeroVector, FVector2D(1920.f, 1080.f)));
	EXPECT_TRUE(GeometryIs(Crosshair, FVector2D(956.5f, 536.5f), FVector2D(7.f, 7.f)));
	EXPECT_TRUE(GeometryIs(OtherMarker, FVector2D(910.f, 515.f), FVector2D(100.f, 50.f)));
	// A screen that is not on the viewport is not laid out.
	EXPECT_TRUE(GeometryIs(Offscreen, FVector2D::ZeroVector, FVector2D::ZeroVector));
	EXPECT_TRUE(DesiredIs(Marker, FVector2D::ZeroVector));

	// The viewport's own size, when it changes.
	FInputTestAccess::SetViewportSize(World->GetGameViewport(), FVector2D(1280.f, 720.f));
	FWidgetLayout::LayOutViewport(Player);
	EXPECT_TRUE(GeometryIs(Crosshair, FVector2D(636.5f, 356.5f), FVector2D(7.f, 7.f)));
	Other->SetVisibility(ESlateVisibility::Hidden);
	FWidgetLayout::LayOutViewport(World->GetGameViewport());
	EXPECT_TRUE(GeometryIs(OtherMarker, FVector2D(590.f, 335.f), FVector2D(100.f, 50.f)));
	FWidgetLayout::LayOutViewport(Player, FVector2D(100.f, 100.f));
	EXPECT_TRUE(GeometryIs(OtherMarker, FVector2D(0.f, 25.f), FVector2D(100.f, 50.f)));
	EXPECT_TRUE(GeometryIs(Crosshair, FVector2D(46.5f, 46.5f), FVector2D(7.f, 7.f)));

	// A collapsed screen keeps its last layout; a removed one is no longer laid out.
	Other->SetVisibility(ESlateVisibility::Collapsed);
	Hud->RemoveFromParent();
	FWidgetLayout::LayOutViewport(Player);
	EXPECT_TRUE(GeometryIs(OtherMarker, FVector2D(0.f, 25.f), FVector2D(100.f, 50.f)));
	EXPECT_TRUE(GeometryIs(Crosshair, FVector2D(46.5f, 46.5f), FVector2D(7.f, 7.f)));
	FWidgetLayout::LayOutViewport(static_cast<const APlayerController*>(nullptr));
	FWidgetLayout::LayOutViewport(static_cast<const UGameViewportClient*>(nullptr));
}

TEST_F(FViewportLayoutTest, AScreenInsideAnotherDesiresWhatItsTreeDesires)
{
	UImage* Marker = nullptr;
	UImage* Inner = nullptr;
	ULayoutTestScreen* Hud = MakeScreen(Marker, FVector2D(10.f, 10.f));
	ULayoutTestScreen* Panel = MakeScreen(Inner, FVector2D(40.f, 30.f));
	UBorder* Frame = Panel->WidgetTree->ConstructWidget<UBorder>();
	Frame->SetPadding(FMargin(24.f, 20.f, 24.f, 20.f));
	Frame->SetContent(Panel->WidgetTree->RootWidget);
	Panel->WidgetTree->RootWidget = Frame;
	UCanvasPanel* HudRoot = Cast<UCanvasPanel>(Hud->WidgetTree->RootWidget);
	Place(HudRoot, Panel, FAnchors(0.5f), FVector2D(0.5f, 0.5f), FMargin(0.f), true);
	Hud->AddToViewport();

	FWidgetLayout::LayOutViewport(Player);
	// The inner canvas desires its centred image's size; the frame adds its padding.
	EXPECT_TRUE(DesiredIs(Panel, FVector2D(88.f, 70.f)));
	EXPECT_TRUE(GeometryIs(Panel, FVector2D(916.f, 505.f), FVector2D(88.f, 70.f)));
	EXPECT_TRUE(GeometryIs(Inner, FVector2D(940.f, 525.f), FVector2D(40.f, 30.f)));
}
