// The build HUD's binding, screens and input mode: one screen at a time on the root canvas, the
// pointer shown while a screen is open or the pointer key is held (the controller told only when
// that changes, the builder's flag rewritten on every call), closing through a screen's own
// event, and one binding per event however often the same builder is bound.
#include "TavrinBuildHUDTestUtils.h"

#include "Components/CanvasPanel.h"
#include "Engine/GameViewportClient.h"
#include "GameFramework/Actor.h"
#include "Input/InputTestAccess.h"
#include "Player/TavrinBuilderComponent.h"
#include "UI/TavrinCupboardWidget.h"
#include "UI/TavrinKeypadWidget.h"
#include "World/TavrinCodeLockComponent.h"
#include "World/TavrinWard.h"

using namespace TavrinHudTest;

namespace
{
	class TavrinBuildHUDScreens : public FHudTest
	{
	protected:
		ATavrinWard* Ward = nullptr;
		UTavrinCodeLockComponent* Lock = nullptr;

		void SetUp() override
		{
			FHudTest::SetUp();
			UWorld* World = Scene->World.Get();
			Ward = World->SpawnActor<ATavrinWard>(FVector(200.0f, 0.0f, 0.0f), FRotator(0.0f, 0.0f, 0.0f));
			ASSERT_NE(Ward, nullptr);
			AActor* Door = World->SpawnActor<AActor>();
			ASSERT_NE(Door, nullptr);
			Lock = NewObject<UTavrinCodeLockComponent>(Door, FName(TEXT("Lock")));
			Lock->RegisterComponent();
		}

		UCanvasPanel* Root() const { return Scene->Part<UCanvasPanel>(TEXT("Root")); }

		// "cupboard", "keypad" or "none", and whether the open one stands on the root canvas.
		FString OpenScreen() const
		{
			UTavrinCupboardWidget* Cupboard = Scene->HUD->GetCupboard();
			UTavrinKeypadWidget* Keypad = Scene->HUD->GetKeypad();
			if (Cupboard && Keypad)
			{
				return TEXT("both");
			}
			UUserWidget* Open = Cupboard ? (UUserWidget*)Cupboard : (UUserWidget*)Keypad;
			if (!Open)
			{
				return TEXT("none");
			}
			const bool bOnRoot = Open->GetParent() == Root();
			return FString(Cupboard ? TEXT("cupboard") : TEXT("keypad")) + (bOnRoot ? TEXT("") : TEXT(" (not on the canvas)"));
		}
	};
}

TEST_F(TavrinBuildHUDScreens, OneScreenAtATimeAndClosedByItsOwnEvent)
{
	UTavrinBuildHUDWidget* HUD = Scene->HUD;
	HUD->OpenCupboard(Ward);
	EXPECT_EQ(OpenScreen(), TEXT("cupboard"));
	UTavrinCupboardWidget* First = HUD->GetCupboard();

	HUD->OpenKeypad(Lock);
	EXPECT_EQ(OpenScreen(), TEXT("keypad"));
	EXPECT_EQ(First->GetParent(), nullptr) << "the cupboard screen left the canvas";
	EXPECT_TRUE(IsValid(First)) << "removing a screen does not destroy it";

	// The builder's screen requests reach the same code.
	Scene->Builder->OnCupboardRequested.Broadcast(Ward);
	EXPECT_EQ(OpenScreen(), TEXT("cupboard"));
	Scene->Builder->OnKeypadRequested.Broadcast(Lock);
	EXPECT_EQ(OpenScreen(), TEXT("keypad"));

	// A screen asks to be closed through its event; the HUD then removes it.
	UTavrinKeypadWidget* Keypad = HUD->GetKeypad();
	Keypad->OnClosed.Broadcast();
	EXPECT_EQ(OpenScreen(), TEXT("none"));
	EXPECT_EQ(Keypad->GetParent(), nullptr);

	// Nothing to open, or nobody to open it for: any open screen closes and none opens.
	HUD->OpenCupboard(Ward);
	HUD->OpenKeypad(nullptr);
	EXPECT_EQ(OpenScreen(), TEXT("none"));
	HUD->OpenCupboard(Ward);
	HUD->OpenCupboard(nullptr);
	EXPECT_EQ(OpenScreen(), TEXT("none"));
	HUD->SetBuilder(nullptr);
	HUD->OpenKeypad(Lock);
	HUD->OpenCupboard(Ward);
	EXPECT_EQ(OpenScreen(), TEXT("none"));
}

// Rows run in order on one HUD: pointer key and screens in, the controller's cursor, the number of
// input-mode changes it was given, how the viewport then holds the mouse, and the builder's flag
// out. With the pointer the mouse is neither locked to the viewport nor hidden while a button holds
// it; without it the game-only mode holds it again from the next click, which the game never sees.
TEST_F(TavrinBuildHUDScreens, PointerFollowsTheKeyAndTheScreens)
{
	UHudTestWidget* HUD = Scene->HUD;
	APlayerController* Controller = Scene->Controller;
	UHudTestBuilder* Builder = Scene->Builder;
	const UGameViewportClient* Viewport = FInputTestAccess::GetViewport(Controller);
	ASSERT_NE(Viewport, nullptr);
	const int32 ChangesBefore = FInputTestAccess::GetInputModeCallCount(Viewport);
	struct FHold
	{
		EMouseLockMode Lock;
		bool bHideCursor;
		EMouseCaptureMode Capture;
	};
	const FHold Untouched{ Viewport->GetMouseLockMode(), Viewport->HideCursorDuringCapture(), Viewport->GetMouseCaptureMode() };
	const FHold Pointer{ EMouseLockMode::DoNotLock, false, EMouseCaptureMode::CaptureDuringMouseDown };
	const FHold Game{ EMouseLockMode::LockOnCapture, true, EMouseCaptureMode::CapturePermanently };
	struct FStep
	{
		const char* Name;
		TFunction<void()> Run;
		bool bCursor;
		const TCHAR* Mode;
		int32 ModeChanges;
		bool bUIOpen;
		FHold Hold;
	};
	const FStep Steps[] = {
		{ "nothing open", [&]() { HUD->RunUpdateInputMode(); }, false, TEXT(""), 0, false, Untouched },
		{ "pointer key held", [&]() { HUD->SetPointerMode(true); }, true, TEXT("GameAndUI"), 1, true, Pointer },
		{ "a screen opened while holding it", [&]() { HUD->OpenCupboard(Ward); }, true, TEXT("GameAndUI"), 1, true, Pointer },
		{ "the key let go with the screen open", [&]() { HUD->SetPointerMode(false); }, true, TEXT("GameAndUI"), 1, true, Pointer },
		// Opening one screen closes the other first and brings the mode up to date in between.
		{ "the other screen instead", [&]() { HUD->OpenKeypad(Lock); }, true, TEXT("GameAndUI"), 3, true, Pointer },
		{ "the screen closed", [&]() { HUD->CloseScreens(); }, false, TEXT("GameOnly"), 4, false, Game },
		{ "the flag set elsewhere, the rule run again", [&]() { Builder->SetUIOpen(true); HUD->RunUpdateInputMode(); }, false, TEXT("GameOnly"), 4, false, Game },
		{ "a screen without the key", [&]() { HUD->OpenCupboard(Ward); }, true, TEXT("GameAndUI"), 5, true, Pointer },
		{ "its close event", [&]() { HUD->GetCupboard()->OnClosed.Broadcast(); }, false, TEXT("GameOnly"), 6, false, Game },
		{ "a screen that cannot open", [&]() { HUD->OpenKeypad(nullptr); }, false, TEXT("GameOnly"), 6, false, Game },
	};
	for (const FStep& Step : Steps)
	{
		SCOPED_TRACE(Step.Name);
		Step.Run();
		EXPECT_EQ((bool)Controller->bShowMouseCursor, Step.bCursor);
		EXPECT_EQ(Builder->IsUIOpen(), Step.bUIOpen);
		EXPECT_EQ(FInputTestAccess::GetInputModeName(Viewport), Step.Mode);
		EXPECT_EQ(FInputTestAccess::GetInputModeCallCount(Viewport) - ChangesBefore, Step.ModeChanges);
		EXPECT_EQ(Viewport->GetMouseLockMode(), Step.Hold.Lock);
		EXPECT_EQ(Viewport->HideCursorDuringCapture(), Step.Hold.bHideCursor);
		EXPECT_EQ(Viewport->GetMouseCaptureMode(), Step.Hold.Capture);
	}
}

TEST_F(TavrinBuildHUDScreens, BindingTheSameBuilderTwiceLeavesOneBindingPerEvent)
{
	UHudTestWidget* HUD = Scene->HUD;
	HUD->SetBuilder(Scene->Builder);
	HUD->SetBuilder(Scene->Builder);
	HUD->UseDefaultTutorial();

	Scene->Builder->OnBuildModeChanged.Broadcast(true);
	FTavrinMeleeHit Hit;
	Hit.Result = ETavrinResult::Ok;
	Hit.Damage = 10.0f;
	Scene->Melee->Record(Hit);
	const int32 Raid = 13;
	ASSERT_EQ(HUD->TutorialSteps[Raid].Check, FName(TEXT("Raid")));
	EXPECT_EQ(HUD->TutorialSteps[0].Progress, 1) << "one build-mode cue";
	EXPECT_EQ(HUD->TutorialSteps[Raid].Progress, 1) << "one hit cue";

	Scene->Builder->OnCupboardRequested.Broadcast(Ward);
	EXPECT_EQ(OpenScreen(), TEXT("cupboard"));

	// Unbound, the builder's and the melee component's events reach the HUD no more.
	HUD->SetBuilder(nullptr);
	Scene->Melee->Record(Hit);
	Scene->Builder->OnKeypadRequested.Broadcast(Lock);
	EXPECT_EQ(HUD->TutorialSteps[Raid].Progress, 1);
	EXPECT_EQ(OpenScreen(), TEXT("cupboard"));
}

// A HUD that never got its tree (made without the engine's widget creation) has nowhere to show a
// screen: none opens, the builder's flag still follows, and its frame does nothing.
TEST_F(TavrinBuildHUDScreens, WithoutItsTreeNoScreenOpensAndTheFlagStillFollows)
{
	UHudTestWidget* Bare = NewObject<UHudTestWidget>(Scene->Controller);
	Bare->SetBuilder(Scene->Builder);
	Scene->Builder->SetUIOpen(true);
	Bare->OpenCupboard(Ward);
	EXPECT_EQ(Bare->GetCupboard(), nullptr);
	EXPECT_FALSE(Scene->Builder->IsUIOpen());
	Bare->OpenKeypad(Lock);
	EXPECT_EQ(Bare->GetKeypad(), nullptr);
	Bare->SetPointerMode(true);
	EXPECT_TRUE(Scene->Builder->IsUIOpen());
	Bare->RunTick();
	Bare->RunRefresh();
	EXPECT_EQ(Bare->WidgetTree, nullptr);
}
