/*
 * Checks what one local frame does to widgets: the order in which they tick, which ones are
 * skipped, and the layout that follows. The first test changes visibility, tree and viewport size
 * between frames on the fixture's single world. The second runs two clients and a dedicated server
 * through a network host and checks that ticks, clicks and focus stay with the player they belong
 * to.
 */
#include "InputDriverFixture.h"
#include "Net/NetworkHost.h"
#include "Components/CanvasPanelSlot.h"
#include "Input/InputTestAccess.h"

using FLocalFrameTest = FInputDriverFixture;

namespace
{
	// Keeps just the tick entries, the ones the fixture's Log() leaves out.
	FString Ticks()
	{
		return FString::Join(FInputDriverTestLog::Get().FilterByPredicate([](const FString& Entry) { return Entry.EndsWith(TEXT(":tick")); }), TEXT("|"));
	}
}

TEST_F(FLocalFrameTest, WidgetsTickParentFirstOnlyWhereDrawnThenTheViewportIsLaidOut)
{
	UInputDriverTestWidget* Deep = CreateWidget<UInputDriverTestWidget>(Inner, UInputDriverTestWidget::StaticClass(), TEXT("Deep"));
	Inner->SetInner(Deep);
	UInputDriverTestWidget* Second = CreateWidget<UInputDriverTestWidget>(Player, UInputDriverTestWidget::StaticClass(), TEXT("Second"));
	// The order of -1 puts this widget ahead of Outer, although it was added later.
	Second->AddToViewport(-1);

	struct FCase
	{
		const TCHAR* Label;
		TFunction<void()> Change;
		const TCHAR* Expected;
	};
	// The changes build on each other, since nothing is restored between cases. A case that needs
	// a widget back sets it visible itself, so reordering them changes the expected ticks.
	const TArray<FCase> Cases = {
		{TEXT("all drawn: by viewport order, each tree depth first"), [] {}, TEXT("Second:tick|Outer:tick|Inner:tick|Deep:tick")},
		{TEXT("hidden below"), [&] { Inner->SetVisibility(ESlateVisibility::Hidden); }, TEXT("Second:tick|Outer:tick")},
		{TEXT("collapsed at the top"), [&] { Inner->SetVisibility(ESlateVisibility::Visible); Outer->SetVisibility(ESlateVisibility::Collapsed); }, TEXT("Second:tick")},
		{TEXT("drawn but not hit-testable"), [&] { Outer->SetVisibility(ESlateVisibility::HitTestInvisible); }, TEXT("Second:tick|Outer:tick|Inner:tick|Deep:tick")},
		// Visibility is read when the pass reaches a widget: a parent that hides its child in its own
		// tick keeps the child from ticking in this same frame.
		{TEXT("hidden by the parent's tick"), [&] { Outer->SetVisibility(ESlateVisibility::Visible); Outer->bHideInnerOnTick = true; }, TEXT("Second:tick|Outer:tick")},
		{TEXT("off the viewport"), [&] { Inner->SetVisibility(ESlateVisibility::Visible); Outer->RemoveFromParent(); }, TEXT("Second:tick")},
	};
	for (const FCase& Case : Cases)
	{
		Case.Change();
		ResetLogs();
		Frame();
		EXPECT_EQ(Ticks(), Case.Expected) << Case.Label;
	}

	// The layout follows the widgets' tick in the same frame, at the viewport's size.
	Outer->AddToViewport();
	Frame();
	EXPECT_EQ(Inner->Button->GetCachedGeometry().GetAbsolutePosition(), FVector2D(500.f, 200.f));
	// The slot and the viewport both change between two frames, and a single frame must bring both
	// into the cached geometry. The button moves to (10, 20) but keeps its 200 by 50 size, while
	// the outer widget grows or shrinks with the viewport.
	Cast<UCanvasPanelSlot>(Outer->Button->Slot)->SetPosition(FVector2D(10.f, 20.f));
	FInputTestAccess::SetViewportSize(FInputTestAccess::GetViewport(Player), FVector2D(800.f, 600.f));
	Frame();
	EXPECT_EQ(Outer->Button->GetCachedGeometry().GetAbsolutePosition(), FVector2D(10.f, 20.f));
	EXPECT_EQ(Outer->Button->GetCachedGeometry().GetLocalSize(), FVector2D(200.f, 50.f));
	EXPECT_EQ(Outer->GetCachedGeometry().GetLocalSize(), FVector2D(800.f, 600.f));
}

TEST(LocalFrame, TheNetworkHostRunsEachLocalPlayersWidgetsOnItsOwnMachine)
{
	FInputDriverTestLog::Get().Reset();
	FNetworkHost Host(NM_DedicatedServer, TEXT("?game=/Script/TavrinInputTestTypes.InputTestGameMode"));
	Host.AddClient();
	Host.AddClient();
	Host.Step();
	APlayerController* PlayerA = Host.GetClientController(0);
	APlayerController* PlayerB = Host.GetClientController(1);
	UInputDriverTestWidget* ScreenA = CreateWidget<UInputDriverTestWidget>(PlayerA, UInputDriverTestWidget::StaticClass(), TEXT("ScreenA"));
	UInputDriverTestWidget* ScreenB = CreateWidget<UInputDriverTestWidget>(PlayerB, UInputDriverTestWidget::StaticClass(), TEXT("ScreenB"));
	EXPECT_EQ(CreateWidget<UInputDriverTestWidget>(Host.GetServerControllerOf(0)), nullptr) << "no widget for a controller that is not local";
	ScreenA->AddToViewport();
	ScreenB->AddToViewport();
	FInputDriverTestLog::Get().Reset();
	Host.Step(2);
	// Two steps give two rounds, and within each step client A's widgets tick before client B's.
	EXPECT_EQ(Ticks(), TEXT("ScreenA:tick|ScreenB:tick|ScreenA:tick|ScreenB:tick"));

	// A click on A's viewport reaches A's widgets only.
	PlayerA->SetInputMode(FInputModeGameAndUI());
	// B gets the same mode as A, so its silence below comes from the click not reaching it and not
	// from a mode that ignores clicks.
	PlayerB->SetInputMode(FInputModeGameAndUI());
	FViewportInputDriver DriverA(PlayerA);
	FInputDriverTestLog::Get().Reset();
	DriverA.Click(OuterButtonPoint);
	EXPECT_EQ(FInputDriverTestLog::Joined(), TEXT("ScreenA:clicked"));
	EXPECT_EQ(FWidgetTestAccess::GetFocusedWidget(PlayerA), ScreenA->Button);
	EXPECT_EQ(FWidgetTestAccess::GetFocusedWidget(PlayerB), nullptr);
	// The server's copy of A's controller has no viewport to drive.
	FViewportInputDriver ServerDriver(Host.GetServerControllerOf(0));
	FInputDriverTestLog::Get().Reset();
	ServerDriver.Click(OuterButtonPoint);
	// A's button still holds the focus from the click above, so a key that reached A's widgets
	// would show up in the log.
	ServerDriver.PressKey(EKeys::E);
	EXPECT_EQ(FInputDriverTestLog::Joined(), TEXT(""));
}
