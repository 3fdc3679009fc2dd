// The rules of the game on the authority: which classes players get, and how they join.
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Info.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "GameFramework/GameStateBase.h"
#include "GameModeBase.generated.h"

class APawn;
class AController;
class APlayerController;
class APlayerState;
class AGameStateBase;
class UPlayer;
struct FUniqueNetIdRepl;

UCLASS()
class ENGINE_API AGameModeBase : public AInfo
{
	GENERATED_BODY()

public:
	AGameModeBase();

	/** Spawns the game state; the world calls it right after spawning the game mode. */
	virtual void InitGameState();
	virtual void StartPlay();
	AGameStateBase* GetGameState() const { return GameState; }
	template <class T>
	T* GetGameState() const
	{
		return Cast<T>(GameState);
	}

	/**
	 * A player joins: a controller of PlayerControllerClass with a player state of PlayerStateClass
	 * carrying UniqueId and the next player id. PostLogin then gives it a pawn.
	 */
	virtual APlayerController* Login(UPlayer* NewPlayer, ENetRole InRemoteRole, const FString& Portal, const FString& Options, const FUniqueNetIdRepl& UniqueId, FString& ErrorMessage);
	virtual void PostLogin(APlayerController* NewPlayer);
	virtual void Logout(AController* Exiting);
	virtual APlayerController* SpawnPlayerController(ENetRole InRemoteRole, const FString& Options);
	virtual void HandleStartingNewPlayer(APlayerController* NewPlayer);
	/** Spawns a pawn at FindPlayerStart's transform and has the controller possess it. */
	virtual void RestartPlayer(AController* NewPlayer);
	virtual APawn* SpawnDefaultPawnFor(AController* NewPlayer, const FTransform& SpawnTransform);
	virtual FTransform FindPlayerStartTransform(AController* /*Player*/) const { return FTransform(PlayerStartLocation); }
	virtual UClass* GetDefaultPawnClassForController(AController* /*InController*/) const { return DefaultPawnClass.Get(); }
	int32 GetNumPlayers() const { return NumPlayers; }

	UPROPERTY(EditAnywhere, Category=Classes)
	TSubclassOf<APawn> DefaultPawnClass;

	UPROPERTY(EditAnywhere, Category=Classes)
	TSubclassOf<APlayerController> PlayerControllerClass;

	UPROPERTY(EditAnywhere, Category=Classes)
	TSubclassOf<APlayerState> PlayerStateClass;

	UPROPERTY(EditAnywhere, Category=Classes)
	TSubclassOf<AGameStateBase> GameStateClass;

	/** Where joining players' pawns appear. */
	UPROPERTY(EditAnywhere, Category=Classes)
	FVector PlayerStartLocation = FVector::ZeroVector;

protected:
	UPROPERTY(Transient)
	AGameStateBase* GameState = nullptr;

	int32 NumPlayers = 0;
	int32 NextPlayerId = 256;
};
