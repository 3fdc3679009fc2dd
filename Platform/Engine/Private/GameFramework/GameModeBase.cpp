/*
 * Takes a player from login to a possessed pawn. Login spawns the controller and then a player
 * state owned by it; PostLogin counts the player and goes through HandleStartingNewPlayer to
 * RestartPlayer, which spawns a pawn and has the controller possess it. InitGameState must have
 * run before StartPlay, which does nothing while GameState is null. The classes to spawn come from
 * properties the constructor fills with engine base classes.
 */
#include "GameFramework/GameModeBase.h"
#include "GameFramework/GameStateBase.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "Engine/World.h"

AGameModeBase::AGameModeBase()
{
	DefaultPawnClass = APawn::StaticClass();
	PlayerControllerClass = APlayerController::StaticClass();
	PlayerStateClass = APlayerState::StaticClass();
	GameStateClass = AGameStateBase::StaticClass();
}

void AGameModeBase::InitGameState()
{
	UWorld* World = GetWorld();
	// A second call keeps the game state that the first one spawned.
	if (!World || GameState)
	{
		return;
	}
	FActorSpawnParameters Params;
	Params.Owner = this;
	Params.ObjectFlags = RF_Transient;
	GameState = World->SpawnActor<AGameStateBase>(GameStateClass.Get() ? GameStateClass.Get() : AGameStateBase::StaticClass(), Params);
	if (GameState)
	{
		GameState->AuthorityGameMode = this;
		World->SetGameState(GameState);
	}
}

void AGameModeBase::StartPlay()
{
	if (GameState)
	{
		GameState->HandleBeginPlay();
	}
}

APlayerController* AGameModeBase::SpawnPlayerController(ENetRole InRemoteRole, const FString& /*Options*/)
{
	UWorld* World = GetWorld();
	FActorSpawnParameters Params;
	Params.Instigator = GetInstigator();
	Params.ObjectFlags = RF_Transient;
	UClass* Class = PlayerControllerClass.Get() ? PlayerControllerClass.Get() : APlayerController::StaticClass();
	APlayerController* PlayerController = World ? World->SpawnActor<APlayerController>(Class, Params) : nullptr;
	if (PlayerController)
	{
		PlayerController->SetRemoteRoleForBackwardsCompat(InRemoteRole);
	}
	return PlayerController;
}

APlayerController* AGameModeBase::Login(UPlayer* /*NewPlayer*/, ENetRole InRemoteRole, const FString& /*Portal*/, const FString& Options, const FUniqueNetIdRepl& UniqueId, FString& ErrorMessage)
{
	APlayerController* PlayerController = SpawnPlayerController(InRemoteRole, Options);
	if (!PlayerController)
	{
		ErrorMessage = TEXT("Failed to spawn a player controller");
		return nullptr;
	}
	UWorld* World = GetWorld();
	FActorSpawnParameters Params;
	Params.Owner = PlayerController;
	Params.ObjectFlags = RF_Transient;
	UClass* StateClass = PlayerStateClass.Get() ? PlayerStateClass.Get() : APlayerState::StaticClass();
	// World needs no check here: without one SpawnPlayerController returns null, and Login has
	// already left.
	APlayerState* PlayerState = World->SpawnActor<APlayerState>(StateClass, Params);
	if (PlayerState)
	{
		// An id is used up only once a player state exists, and the default name is built from the
		// same id: id 7 gives "Player7".
		const int32 PlayerId = NextPlayerId++;
		PlayerState->SetPlayerId(PlayerId);
		PlayerState->SetUniqueId(UniqueId);
		PlayerState->SetPlayerName(FString::Printf(TEXT("Player%d"), PlayerId));
		PlayerController->PlayerState = PlayerState;
	}
	return PlayerController;
}

void AGameModeBase::PostLogin(APlayerController* NewPlayer)
{
	++NumPlayers;
	HandleStartingNewPlayer(NewPlayer);
}

void AGameModeBase::Logout(AController* Exiting)
{
	// PostLogin counts player controllers only, so another kind of controller that leaves must not
	// lower the count.
	if (Cast<APlayerController>(Exiting))
	{
		--NumPlayers;
	}
}

void AGameModeBase::HandleStartingNewPlayer(APlayerController* NewPlayer)
{
	RestartPlayer(NewPlayer);
}

void AGameModeBase::RestartPlayer(AController* NewPlayer)
{
	if (!NewPlayer || NewPlayer->IsPendingKill())
	{
		return;
	}
	// A controller that still has a pawn keeps it, so calling this again spawns no second one.
	if (!NewPlayer->GetPawn() && GetDefaultPawnClassForController(NewPlayer))
	{
		if (APawn* Pawn = SpawnDefaultPawnFor(NewPlayer, FindPlayerStartTransform(NewPlayer)))
		{
			NewPlayer->Possess(Pawn);
		}
	}
}

APawn* AGameModeBase::SpawnDefaultPawnFor(AController* NewPlayer, const FTransform& SpawnTransform)
{
	UWorld* World = GetWorld();
	FActorSpawnParameters Params;
	Params.Instigator = GetInstigator();
	Params.ObjectFlags = RF_Transient;
	// A blocked start shifts the pawn if there is room nearby and never makes the spawn fail.
	Params.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AdjustIfPossibleButAlwaysSpawn;
	return World ? World->SpawnActor<APawn>(GetDefaultPawnClassForController(NewPlayer), SpawnTransform, Params) : nullptr;
}
