/*
 * Checks which player controllers own a game viewport and how input modes configure it. Worlds
 * come either from a standalone helper or from a network host that runs a server and its clients
 * together. The tests read viewports through the world and through the controller and expect both
 * routes to give the same object. Controllers that a server holds for remote clients are expected
 * to have none, so input modes set on them must change nothing.
 */
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Input/InputTestAccess.h"
#include "Kismet/GameplayStatics.h"
#include "Net/NetworkHost.h"
#include "InputTestTypes.h"
#include <gtest/gtest.h>

namespace
{
	// The option names the game mode by script path, where the class appears without its C++
	// prefix: AInputTestGameMode is written InputTestGameMode.
	const TCHAR* GameOptions = TEXT("?game=/Script/TavrinInputTestTypes.InputTestGameMode");

	// The game mode has to be set before the actors are initialized, and that before play begins.
	// The caller owns the world and must destroy it.
	UWorld* MakeStandaloneWorld()
	{
		UWorld* World = UWorld::CreateWorld(EWorldType::Game, true, FName(TEXT("InputWorld")));
		World->SetGameMode(FURL(GameOptions));
		World->InitializeActorsForPlay(FURL());
		World->BeginPlay();
		return World;
	}
}

// Goes through standalone, dedicated server and listen server in turn. The viewport is expected to
// appear with a local player, not with the world, which is why it is null before CreatePlayer.
TEST(Viewport, OneViewportWhereverAPlayerIsLocal)
{
	UWorld* Standalone = MakeStandaloneWorld();
	EXPECT_EQ(Standalone->GetGameViewport(), nullptr) << "no player yet";
	APlayerController* Player = UGameplayStatics::CreatePlayer(Standalone);
	ASSERT_NE(Player, nullptr);
	UGameViewportClient* Viewport = Standalone->GetGameViewport();
	ASSERT_NE(Viewport, nullptr);
	EXPECT_EQ(Viewport->GetWorld(), Standalone);
	EXPECT_EQ(Standalone->GetGameViewport(), Viewport) << "made once";
	EXPECT_EQ(FInputTestAccess::GetViewport(Player), Viewport);
	FVector2D Size;
	Viewport->GetViewportSize(Size);
	EXPECT_EQ(Size, FVector2D(1920.f, 1080.f));
	Standalone->DestroyWorld(true);

	// Two clients are needed to show that each gets a viewport of its own and not a shared one.
	FNetworkHost Dedicated(NM_DedicatedServer, GameOptions);
	Dedicated.AddClient();
	Dedicated.AddClient();
	Dedicated.Step();
	EXPECT_EQ(Dedicated.GetServerWorld()->GetGameViewport(), nullptr) << "a dedicated server has no player of its own";
	EXPECT_EQ(FInputTestAccess::GetViewport(Dedicated.GetServerControllerOf(0)), nullptr);
	UGameViewportClient* ViewportA = Dedicated.GetClientWorld(0)->GetGameViewport();
	UGameViewportClient* ViewportB = Dedicated.GetClientWorld(1)->GetGameViewport();
	ASSERT_NE(ViewportA, nullptr);
	ASSERT_NE(ViewportB, nullptr);
	EXPECT_NE(ViewportA, ViewportB);
	EXPECT_EQ(FInputTestAccess::GetViewport(Dedicated.GetClientController(0)), ViewportA);
	EXPECT_EQ(FInputTestAccess::GetViewport(Dedicated.GetClientController(1)), ViewportB);

	FNetworkHost Listen(NM_ListenServer, GameOptions);
	Listen.AddClient();
	Listen.Step();
	ASSERT_NE(Listen.GetServerWorld()->GetGameViewport(), nullptr);
	// The host of a listen server plays locally, so its controller must lead to the server world's
	// viewport.
	EXPECT_EQ(FInputTestAccess::GetViewport(Listen.GetHostController()), Listen.GetServerWorld()->GetGameViewport());
	EXPECT_EQ(FInputTestAccess::GetViewport(Listen.GetServerControllerOf(0)), nullptr) << "the client's controller on the host is not the host's player";
	EXPECT_NE(Listen.GetClientWorld(0)->GetGameViewport(), nullptr);
}

// Applies the cases one after another to the same player without a reset, so each mode must
// overwrite what the one before it set. The second case leaves the cursor visible during capture,
// for example, and the third expects it hidden again.
TEST(Viewport, InputModesSetTheViewportUp)
{
	struct FCase
	{
		const TCHAR* Label;
		TFunction<void(APlayerController*)> Apply;
		// The name the viewport should report: options change capture, lock and cursor, but not
		// this name.
		const TCHAR* Name;
		EMouseCaptureMode Capture;
		EMouseLockMode Lock;
		bool bHideCursor;
	};
	const TArray<FCase> Cases = {
		{TEXT("game only"), [](APlayerController* PC) { PC->SetInputMode(FInputModeGameOnly()); },
			TEXT("GameOnly"), EMouseCaptureMode::CapturePermanently, EMouseLockMode::LockOnCapture, true},
		{TEXT("game and UI, unlocked, cursor kept"), [](APlayerController* PC) { PC->SetInputMode(FInputModeGameAndUI().SetLockMouseToViewportBehavior(EMouseLockMode::DoNotLock).SetHideCursorDuringCapture(false)); },
			TEXT("GameAndUI"), EMouseCaptureMode::CaptureDuringMouseDown, EMouseLockMode::DoNotLock, false},
		{TEXT("game only, capturing click reaches the game"), [](APlayerController* PC) { PC->SetInputMode(FInputModeGameOnly().SetConsumeCaptureMouseDown(false)); },
			TEXT("GameOnly"), EMouseCaptureMode::CapturePermanently_IncludingInitialMouseDown, EMouseLockMode::LockOnCapture, true},
		{TEXT("game and UI by default"), [](APlayerController* PC) { PC->SetInputMode(FInputModeGameAndUI()); },
			TEXT("GameAndUI"), EMouseCaptureMode::CaptureDuringMouseDown, EMouseLockMode::DoNotLock, true},
		{TEXT("game and UI, always locked"), [](APlayerController* PC) { PC->SetInputMode(FInputModeGameAndUI().SetLockMouseToViewportBehavior(EMouseLockMode::LockAlways)); },
			TEXT("GameAndUI"), EMouseCaptureMode::CaptureDuringMouseDown, EMouseLockMode::LockAlways, true},
	};

	FNetworkHost Host(NM_DedicatedServer, GameOptions);
	Host.AddClient();
	Host.AddClient();
	Host.Step();
	APlayerController* Player = Host.GetClientController(0);
	ASSERT_NE(Player, nullptr);
	UGameViewportClient* Viewport = FInputTestAccess::GetViewport(Player);
	// The second client's viewport is never given a mode and serves as the control for changes
	// that reach the wrong player.
	UGameViewportClient* Other = FInputTestAccess::GetViewport(Host.GetClientController(1));
	ASSERT_NE(Viewport, nullptr);
	EXPECT_EQ(FInputTestAccess::GetInputModeName(Viewport), TEXT(""));
	EXPECT_EQ(FInputTestAccess::GetInputModeCallCount(Viewport), 0);
	EXPECT_FALSE(Player->bShowMouseCursor);

	// Grows with each case, so the check catches a mode that is applied twice as well as one that
	// is not applied.
	int32 Calls = 0;
	for (const FCase& Case : Cases)
	{
		Case.Apply(Player);
		++Calls;
		EXPECT_EQ(FInputTestAccess::GetInputModeName(Viewport), Case.Name) << Case.Label;
		EXPECT_EQ(FInputTestAccess::GetInputModeCallCount(Viewport), Calls) << Case.Label;
		EXPECT_EQ(Viewport->GetMouseCaptureMode(), Case.Capture) << Case.Label;
		EXPECT_EQ(Viewport->GetMouseLockMode(), Case.Lock) << Case.Label;
		EXPECT_EQ(Viewport->HideCursorDuringCapture(), Case.bHideCursor) << Case.Label;
		EXPECT_FALSE(Viewport->IgnoreInput()) << Case.Label;
	}
	EXPECT_EQ(FInputTestAccess::GetInputModeCallCount(Other), 0) << "one player's input mode is not another machine's";

	// The server's copy of a client's controller is no local player: nothing is applied anywhere.
	Host.GetServerControllerOf(1)->SetInputMode(FInputModeGameAndUI());
	// The server world must not have gained a viewport from the call, and the count of the client
	// that this controller stands for must still be 0.
	EXPECT_EQ(Host.GetServerWorld()->GetGameViewport(), nullptr);
	EXPECT_EQ(FInputTestAccess::GetInputModeCallCount(Other), 0);
}
