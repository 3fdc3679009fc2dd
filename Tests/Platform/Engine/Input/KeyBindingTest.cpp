/*
 * Follows key events from a player controller to the handlers a pawn has bound. The first test
 * plays one local player in a single world: events are handed to the controller, wait for its
 * tick, and the pawn's log then shows which handlers ran and in what order. The second runs a
 * listen server with two clients and compares the copies of one pawn, of which only the one on its
 * owner's machine may bind or run anything.
 */
#include "Components/InputComponent.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Kismet/GameplayStatics.h"
#include "Net/NetworkHost.h"
#include "InputTestTypes.h"
#include <gtest/gtest.h>

namespace
{
	const TCHAR* GameOptions = TEXT("?game=/Script/TavrinInputTestTypes.InputTestGameMode");

	// Puts the handlers' log into one string, so a single comparison checks which handlers ran,
	// how often and in what order.
	FString Joined(const TArray<FString>& Entries)
	{
		return FString::Join(Entries, TEXT("|"));
	}
}

TEST(KeyBinding, EventsRunThePawnsBindingsAtTheControllersNextTick)
{
	UWorld* World = UWorld::CreateWorld(EWorldType::Game, true, FName(TEXT("BindingWorld")));
	// The game mode is set before the player is created, because the pawn it gives the player must
	// be an AInputTestPawn for the cast below.
	World->SetGameMode(FURL(GameOptions));
	World->InitializeActorsForPlay(FURL());
	World->BeginPlay();
	APlayerController* Player = UGameplayStatics::CreatePlayer(World);
	AInputTestPawn* Pawn = Player->GetPawn<AInputTestPawn>();
	ASSERT_NE(Pawn, nullptr);
	ASSERT_NE(Pawn->InputComponent, nullptr) << "a local player's pawn gets its input component on possession";
	EXPECT_EQ(Pawn->InputComponent->GetName(), TEXT("PawnInputComponent0"));
	EXPECT_EQ(Pawn->InputComponent->GetOwner(), Pawn);
	EXPECT_TRUE(Pawn->InputComponent->IsRegistered());
	EXPECT_EQ(Pawn->SetupCount, 1);
	EXPECT_EQ(Pawn->InputComponent->KeyBindings.Num(), 8);

	// Events are fed in order before a single tick; Expected is the log after it, entries joined
	// by '|'.
	struct FCase
	{
		TArray<TPair<FKey, EInputEvent>> Events;
		bool bPaused;
		const TCHAR* Expected;
	};
	const TArray<FCase> Cases = {
		// Every binding of a key and event runs, in binding order; a handler may be told the key.
		{{{EKeys::E, IE_Pressed}}, false, TEXT("E pressed|E pressed again")},
		{{{EKeys::E, IE_Repeat}, {EKeys::E, IE_Released}}, false, TEXT("E repeat|E released")},
		{{{EKeys::SpaceBar, IE_Pressed}, {EKeys::SpaceBar, IE_Released}, {EKeys::LeftMouseButton, IE_Released}}, false, TEXT("SpaceBar key|LeftMouseButton key")},
		// Unbound and unknown keys, and events nothing binds, run nothing.
		{{{EKeys::Q, IE_Pressed}, {FKey(TEXT("NoSuchKey")), IE_Pressed}, {EKeys::E, IE_DoubleClick}}, false, TEXT("")},
		// While paused only the bindings that ask for it run; the others' events are dropped.
		{{{EKeys::E, IE_Pressed}, {EKeys::P, IE_Pressed}}, true, TEXT("P paused")},
	};
	for (const FCase& Case : Cases)
	{
		Pawn->Log.Reset();
		World->SetGamePaused(Case.bPaused);
		for (const TPair<FKey, EInputEvent>& Event : Case.Events)
		{
			Player->InputKey(Event.Key, Event.Value, 1.f, false);
		}
		// InputKey only stores the event; the handlers wait for the tick.
		EXPECT_EQ(Joined(Pawn->Log), TEXT("")) << "nothing runs before the controller's tick: " << Case.Expected;
		World->Tick(LEVELTICK_All, 0.1f);
		EXPECT_EQ(Joined(Pawn->Log), Case.Expected);
		// The second tick runs unpaused and the log is not reset in between. In the paused case it
		// must still read "P paused": the E press was dropped, not put off until the pause ended.
		// In the other cases it shows that no event is handled twice.
		World->SetGamePaused(false);
		World->Tick(LEVELTICK_All, 0.1f);
		EXPECT_EQ(Joined(Pawn->Log), Case.Expected) << "each event runs once";
	}

	// Letting the pawn go takes its bindings; taking it again sets them up anew.
	Player->UnPossess();
	// The component itself goes with the possession, not just its bindings.
	EXPECT_EQ(Pawn->InputComponent, nullptr);
	Pawn->Log.Reset();
	// With no pawn held, the event finds no binding and must not be kept for the next possession
	// either.
	Player->InputKey(EKeys::E, IE_Pressed, 1.f, false);
	World->Tick(LEVELTICK_All, 0.1f);
	EXPECT_EQ(Joined(Pawn->Log), TEXT(""));
	Player->Possess(Pawn);
	ASSERT_NE(Pawn->InputComponent, nullptr);
	// The count goes from 1 to 2 because the pawn binds its keys again, but there are still 8
	// bindings, not 16, since they go into a new component.
	EXPECT_EQ(Pawn->SetupCount, 2);
	EXPECT_EQ(Pawn->InputComponent->KeyBindings.Num(), 8);
	World->DestroyWorld(true);
}

// Looks at pawn A in three places: on client 0, which owns it, on the server, and on client 1,
// which only watches it. The host's own pawn is the counterpart that the server does bind.
TEST(KeyBinding, OnlyTheLocalPlayersMachineBindsAndRunsKeys)
{
	FNetworkHost Host(NM_ListenServer, GameOptions);
	Host.AddClient();
	Host.AddClient();
	// Gives the connections time to bring the controllers and pawns to the clients before they are
	// looked up.
	Host.Step(2);
	AInputTestPawn* HostPawn = Host.GetHostController()->GetPawn<AInputTestPawn>();
	AInputTestPawn* ServerPawnA = Host.GetServerControllerOf(0)->GetPawn<AInputTestPawn>();
	ASSERT_NE(HostPawn, nullptr);
	ASSERT_NE(ServerPawnA, nullptr);
	APlayerController* ClientA = Host.GetClientController(0);
	ASSERT_NE(ClientA, nullptr);
	AInputTestPawn* PawnA = ClientA->GetPawn<AInputTestPawn>();
	ASSERT_NE(PawnA, nullptr) << "the client's controller knows its pawn";
	AInputTestPawn* PawnAOnB = Host.FindReplica(1, ServerPawnA);
	ASSERT_NE(PawnAOnB, nullptr);

	EXPECT_NE(HostPawn->InputComponent, nullptr) << "the host's own player";
	EXPECT_NE(PawnA->InputComponent, nullptr) << "set up on the owning client once both references arrived";
	EXPECT_EQ(PawnA->SetupCount, 1);
	EXPECT_EQ(ServerPawnA->InputComponent, nullptr) << "the server does not bind a remote player's keys";
	EXPECT_EQ(PawnAOnB->InputComponent, nullptr) << "nor does another client";
	// The same rule the other way round: on client 0, the host's pawn is a mere replica.
	EXPECT_EQ(Host.FindReplica(0, HostPawn)->InputComponent, nullptr);

	// The return value tells whether the controller took the event. The server's controller for a
	// remote player refuses it, while the client's own accepts the same call.
	EXPECT_FALSE(Host.GetServerControllerOf(0)->InputKey(EKeys::E, IE_Pressed, 1.f, false)) << "no local player";
	EXPECT_TRUE(ClientA->InputKey(EKeys::E, IE_Pressed, 1.f, false));
	Host.Step();
	EXPECT_EQ(Joined(PawnA->Log), TEXT("E pressed|E pressed again"));
	// The handlers ran on the client alone; the key event does not travel to the server, the
	// host's pawn or the other client.
	EXPECT_EQ(Joined(ServerPawnA->Log), TEXT(""));
	EXPECT_EQ(Joined(HostPawn->Log), TEXT(""));
	EXPECT_EQ(Joined(PawnAOnB->Log), TEXT(""));
}
