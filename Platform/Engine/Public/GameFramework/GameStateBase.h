// The state of the game that every player may know: the players in it.
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Info.h"
#include "GameStateBase.generated.h"

class APlayerState;
class AGameModeBase;

UCLASS()
class ENGINE_API AGameStateBase : public AInfo
{
	GENERATED_BODY()

public:
	AGameStateBase();

	virtual void AddPlayerState(APlayerState* PlayerState);
	virtual void RemovePlayerState(APlayerState* PlayerState);
	float GetServerWorldTimeSeconds() const;
	bool HasMatchStarted() const { return bMatchStarted; }
	// Setting the flag again changes nothing, so a repeated call does no harm.
	void HandleBeginPlay() { bMatchStarted = true; }

	// UPROPERTY lets the garbage collector see these pointers, and Transient keeps the list out of
	// saved data.
	UPROPERTY(Transient, BlueprintReadOnly, Category=GameState)
	TArray<APlayerState*> PlayerArray;

	// Has no Replicated specifier, so property replication does not fill it on clients.
	UPROPERTY(Transient)
	AGameModeBase* AuthorityGameMode = nullptr;

private:
	bool bMatchStarted = false;
};
