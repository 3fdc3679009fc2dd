/*
 * Checks the player setup of a game world, and the actor roles, sound log and actor queries that
 * surround it. Player tests start a world whose URL options name a test game mode, then let
 * CreatePlayer build the controller, player state and pawn, and follow the links between them
 * through possession and destruction. The role tests set an actor's role by hand and read a Ran
 * list to see which calls were carried out. The sound and query tests use a plain world and look
 * at what the gameplay statics recorded or found.
 */
#include "TestWorld.h"
#include "Engine/WorldSoundLog.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerTestAccess.h"
#include "GameFramework/PlayerState.h"
#include "GameFramework/GameStateBase.h"
#include "Net/NetTestAccess.h"
#include "Kismet/GameplayStatics.h"
#include "Sound/SoundBase.h"
#include "UObject/Class.h"
#include <gtest/gtest.h>

TEST(Players, AJoiningPlayerGetsAControllerStateAndPossessedPawn)
{
	// The game option gives the class path without the A prefix, as Unreal's reflection names
	// classes, so ATestGameMode is written TestGameMode.
	FTestWorld World(EWorldType::Game, true, TEXT("?game=/Script/TavrinWorldTestTypes.TestGameMode"));
	ASSERT_NE(World->GetAuthGameMode<ATestGameMode>(), nullptr);
	APlayerController* First = UGameplayStatics::CreatePlayer(World.Get());
	APlayerController* Second = UGameplayStatics::CreatePlayer(World.Get());
	ASSERT_NE(First, nullptr);
	ASSERT_NE(Second, nullptr);

	EXPECT_EQ(UGameplayStatics::GetPlayerController(World.Get(), 0), First);
	EXPECT_EQ(UGameplayStatics::GetPlayerController(World.Get(), 1), Second);
	// An index past the last player gives null, not the last controller.
	EXPECT_EQ(UGameplayStatics::GetPlayerController(World.Get(), 2), nullptr);
	APawn* Pawn = UGameplayStatics::GetPlayerPawn(World.Get(), 0);
	ASSERT_NE(Pawn, nullptr);
	EXPECT_TRUE(Pawn->IsA<ATestPawn>());
	EXPECT_EQ(Pawn->GetController(), First);
	EXPECT_EQ(First->GetPawn(), Pawn);
	EXPECT_TRUE(Pawn->IsLocallyControlled());
	EXPECT_TRUE(First->IsLocalController());
	// The pawn stands at Z 50; the view point test below adds the eye height to this same
	// location.
	EXPECT_TRUE(Pawn->GetActorLocation().Equals(FVector(100.f, 200.f, 50.f)));

	APlayerState* FirstState = First->GetPlayerState<APlayerState>();
	APlayerState* SecondState = Second->GetPlayerState<APlayerState>();
	ASSERT_NE(FirstState, nullptr);
	ASSERT_NE(SecondState, nullptr);
	EXPECT_EQ(Pawn->GetPlayerState(), FirstState);
	EXPECT_NE(FirstState->GetPlayerId(), SecondState->GetPlayerId());
	EXPECT_TRUE(FirstState->GetUniqueId().IsValid());
	EXPECT_NE(FirstState->GetUniqueId().ToString(), SecondState->GetUniqueId().ToString());
	// PlayerArray keeps the order in which the players joined.
	EXPECT_EQ(World->GetGameState()->PlayerArray, (TArray<APlayerState*>{FirstState, SecondState}));
	EXPECT_EQ(World->GetAuthGameMode()->GetNumPlayers(), 2);
}

TEST(Players, PossessionViewPointsAndEyes)
{
	FTestWorld World(EWorldType::Game, true, TEXT("?game=/Script/TavrinWorldTestTypes.TestGameMode"));
	APlayerController* Controller = UGameplayStatics::CreatePlayer(World.Get());
	APawn* Pawn = Controller->GetPawn();
	ASSERT_NE(Pawn, nullptr);
	EXPECT_FLOAT_EQ(Pawn->BaseEyeHeight, 64.f);
	Controller->SetControlRotation(FRotator(-10.f, 45.f, 0.f));
	FVector Location;
	FRotator Rotation;
	Controller->GetPlayerViewPoint(Location, Rotation);
	// Without an override the view comes from the pawn's location raised by BaseEyeHeight, Z 50 +
	// 64 = 114, and from the control rotation.
	EXPECT_TRUE(Location.Equals(FVector(100.f, 200.f, 114.f)));
	EXPECT_TRUE(Rotation.Equals(FRotator(-10.f, 45.f, 0.f)));
	// The override replaces both location and rotation, although the pawn has not moved and the
	// control rotation is still the one set above.
	FPlayerTestAccess::SetViewPointOverride(Controller, FVector(1.f, 2.f, 3.f), FRotator(0.f, 10.f, 0.f));
	Controller->GetPlayerViewPoint(Location, Rotation);
	EXPECT_TRUE(Location.Equals(FVector(1.f, 2.f, 3.f)));
	EXPECT_TRUE(Rotation.Equals(FRotator(0.f, 10.f, 0.f)));

	ATestPawn* Other = World->SpawnActor<ATestPawn>();
	// Possessing a second pawn also releases the first, with no UnPossess call in between.
	Controller->Possess(Other);
	EXPECT_EQ(Controller->GetPawn(), Other);
	EXPECT_EQ(Pawn->GetController(), nullptr);
	EXPECT_FALSE(Pawn->IsLocallyControlled());
	EXPECT_TRUE(Other->IsLocallyControlled());
	Controller->UnPossess();
	EXPECT_EQ(Other->GetController(), nullptr);
	EXPECT_EQ(Controller->GetPawn(), nullptr);
}

TEST(Players, ADestroyedPawnLeavesItsController)
{
	FTestWorld World(EWorldType::Game, true, TEXT("?game=/Script/TavrinWorldTestTypes.TestGameMode"));
	APlayerController* Controller = UGameplayStatics::CreatePlayer(World.Get());
	APawn* Pawn = Controller->GetPawn();
	ASSERT_NE(Pawn, nullptr);
	APlayerState* State = Controller->GetPlayerState<APlayerState>();
	ASSERT_NE(State, nullptr);
	// Destroying the pawn has to clear the links held by both the controller and the player state;
	// otherwise either would still point at a destroyed actor.
	Pawn->Destroy();
	EXPECT_EQ(Controller->GetPawn(), nullptr);
	EXPECT_EQ(UGameplayStatics::GetPlayerPawn(World.Get(), 0), nullptr);
	EXPECT_EQ(State->GetPawn(), nullptr);
	// The controller stays and can take another body.
	ATestPawn* Next = World->SpawnActor<ATestPawn>();
	Controller->Possess(Next);
	EXPECT_EQ(Controller->GetPawn(), Next);
}

TEST(Players, StandaloneActorsHaveAuthority)
{
	FTestWorld World;
	AJournalActor* Actor = World->SpawnActor<AJournalActor>();
	EXPECT_EQ(World->GetNetMode(), NM_Standalone);
	EXPECT_TRUE(Actor->HasAuthority());
	EXPECT_EQ(Actor->GetLocalRole(), ROLE_Authority);
	EXPECT_FALSE(Actor->GetIsReplicated());
	Actor->SetReplicates(true);
	EXPECT_TRUE(Actor->GetIsReplicated());
	// Both calls are counted, even with no tick between them.
	Actor->ForceNetUpdate();
	Actor->ForceNetUpdate();
	EXPECT_EQ(FNetTestAccess::GetForceNetUpdateCount(Actor), 2);
	Actor->Tags.Add(FName(TEXT("Door")));
	// FName comparison ignores case, so "door" finds the tag added as "Door".
	EXPECT_TRUE(Actor->ActorHasTag(FName(TEXT("door"))));
	EXPECT_FALSE(Actor->ActorHasTag(FName(TEXT("Wall"))));
	TArray<AActor*> Tagged;
	UGameplayStatics::GetAllActorsWithTag(World.Get(), FName(TEXT("Door")), Tagged);
	EXPECT_EQ(Tagged, (TArray<AActor*>{Actor}));
	// Two frames of 0.5 seconds make the expected age of 1 second.
	World.Tick(0.5f, 2);
	EXPECT_FLOAT_EQ(Actor->GetGameTimeSinceCreation(), 1.f);
}

TEST(Sounds, PlayedSoundsAreLoggedPerWorld)
{
	FTestWorld World;
	// A second world alive at the same time, in which nothing is played, so that the last check
	// can tell a log per world from a shared one.
	FTestWorld Other;
	USoundBase* Sound = NewObject<UTestSound>((UObject*)GetTransientPackage());
	AJournalActor* Actor = World->SpawnActor<AJournalActor>();
	// Moves the clock to 0.5 first, so the logged time can be told from a zero default.
	World.Tick(0.5f);
	// The actor serves as the world context: the entry is expected under the world it was spawned
	// in.
	UGameplayStatics::PlaySound2D(Actor, Sound, 0.5f, 1.5f);
	UGameplayStatics::PlaySoundAtLocation(World.Get(), Sound, FVector(1.f, 2.f, 3.f), FRotator::ZeroRotator, 2.f);
	// A null sound adds no entry, which is why three calls leave only two.
	UGameplayStatics::PlaySoundAtLocation(World.Get(), nullptr, FVector::ZeroVector);
	const TArray<FWorldSoundLogEntry>& Entries = FWorldSoundLog::Get(World.Get()).GetEntries();
	ASSERT_EQ(Entries.Num(), 2);
	EXPECT_TRUE(Entries[0].bIs2D);
	EXPECT_FLOAT_EQ(Entries[0].Volume, 0.5f);
	EXPECT_FLOAT_EQ(Entries[0].Pitch, 1.5f);
	EXPECT_FLOAT_EQ(Entries[0].Time, 0.5f);
	EXPECT_EQ(Entries[0].World, World.Get());
	EXPECT_FALSE(Entries[1].bIs2D);
	EXPECT_TRUE(Entries[1].Location.Equals(FVector(1.f, 2.f, 3.f)));
	EXPECT_FLOAT_EQ(Entries[1].Volume, 2.f);
	EXPECT_EQ(Entries[1].Sound, Sound);
	EXPECT_EQ(FWorldSoundLog::Get(Other.Get()).Num(), 0);
}

TEST(Statics, ActorsOfAClassInSpawnOrder)
{
	FTestWorld World;
	AJournalActor* A = World->SpawnActor<AJournalActor>();
	ADamageTestActor* B = World->SpawnActor<ADamageTestActor>();
	AJournalActor* C = World->SpawnActor<AJournalActor>();
	TArray<AActor*> Found;
	// ADamageTestActor is not a kind of AJournalActor, so B is left out although it was spawned
	// between the two matches.
	UGameplayStatics::GetAllActorsOfClass(World.Get(), AJournalActor::StaticClass(), Found);
	EXPECT_EQ(Found, (TArray<AActor*>{A, C}));
	EXPECT_EQ(UGameplayStatics::GetActorOfClass(World.Get(), ADamageTestActor::StaticClass()), B);
	C->Destroy();
	// Found still holds A and C here. The result is A alone, so the call replaces the array's
	// contents instead of appending to them.
	UGameplayStatics::GetAllActorsOfClass(World.Get(), AJournalActor::StaticClass(), Found);
	EXPECT_EQ(Found, (TArray<AActor*>{A}));
}

TEST(Players, RemoteCallsFollowTheRoleRule)
{
	struct FCase
	{
		ENetRole Role;
		TArray<FString> Expected;
	};
	// The server call runs only where the actor has authority, so on the simulated proxy Server1
	// is dropped. The client and multicast calls run under both roles.
	const FCase Cases[] = {
		{ROLE_Authority, {TEXT("Server1"), TEXT("Client2"), TEXT("Multicast3")}},
		{ROLE_SimulatedProxy, {TEXT("Client2"), TEXT("Multicast3")}},
	};
	for (const FCase& Case : Cases)
	{
		FTestWorld World;
		ARemoteCallTestActor* Actor = World->SpawnActor<ARemoteCallTestActor>();
		Actor->SetRole(Case.Role);
		Actor->ServerDo(1);
		Actor->ClientDo(2);
		Actor->MulticastDo(3);
		EXPECT_EQ(Actor->Ran, Case.Expected) << (int32)Case.Role;
	}
}

// A component answers as its owner: a script call that needs authority is skipped on a copy
// without it, as it is on the owner itself.
TEST(Players, ComponentScriptCallsFollowTheirOwnersRole)
{
	struct FCase
	{
		const TCHAR* Label;
		ENetRole Role;
		bool bOwned;
		TArray<FString> Expected;
		ENetRole ExpectedOwnerRole;
	};
	// Only the authority function depends on the role: both proxy cases lose Authority1 and keep
	// Any2. In the last case the component has no owner, so the role given to the actor has no
	// bearing on it; its owner role is ROLE_None and both functions run.
	const FCase Cases[] = {
		{TEXT("authority"), ROLE_Authority, true, {TEXT("Authority1"), TEXT("Any2")}, ROLE_Authority},
		{TEXT("simulated proxy"), ROLE_SimulatedProxy, true, {TEXT("Any2")}, ROLE_SimulatedProxy},
		{TEXT("autonomous proxy"), ROLE_AutonomousProxy, true, {TEXT("Any2")}, ROLE_AutonomousProxy},
		{TEXT("no owner"), ROLE_SimulatedProxy, false, {TEXT("Authority1"), TEXT("Any2")}, ROLE_None},
	};
	for (const FCase& Case : Cases)
	{
		FTestWorld World;
		AJournalActor* Actor = World->SpawnActor<AJournalActor>();
		Actor->SetRole(Case.Role);
		// The outer decides the owner: made inside the actor, the component belongs to it; made
		// without an outer, it has none and is not registered below.
		UCallspaceTestComponent* Component = Case.bOwned ? NewObject<UCallspaceTestComponent>(Actor) : NewObject<UCallspaceTestComponent>();
		if (Case.bOwned)
		{
			Component->RegisterComponent();
		}
		// ProcessEvent reads the arguments from raw memory, so this struct must match the
		// parameter list of the called functions: one int32.
		struct FParms
		{
			int32 Value;
		};
		FParms First{1};
		// Calling by name through ProcessEvent is what brings in the role test; a direct C++ call
		// would bypass it.
		Component->ProcessEvent(Component->FindFunctionChecked(TEXT("AuthorityChange")), &First);
		FParms Second{2};
		Component->ProcessEvent(Component->FindFunctionChecked(TEXT("AnyChange")), &Second);
		EXPECT_EQ(Component->Ran, Case.Expected) << Case.Label;
		EXPECT_EQ(Component->GetOwnerRole(), Case.ExpectedOwnerRole) << Case.Label;

		// A native call makes no test of its own.
		Component->AuthorityChange(3);
		// Ran still holds the entries from the script calls, so only the last one is compared.
		EXPECT_EQ(Component->Ran.Last(), FString(TEXT("Authority3"))) << Case.Label;
	}
}
