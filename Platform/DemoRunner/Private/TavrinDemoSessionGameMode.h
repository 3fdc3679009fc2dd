// The scripted session's game mode: every player gets the example character, each at a start of
// its own on the demonstration map, in the order they join.
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/GameModeBase.h"
#include "TavrinDemoSessionGameMode.generated.h"

UCLASS()
class DEMORUNNER_API ATavrinDemoSessionGameMode : public AGameModeBase
{
	GENERATED_BODY()

public:
	ATavrinDemoSessionGameMode();

	virtual FTransform FindPlayerStartTransform(AController* Player) const override;
	virtual void RestartPlayer(AController* NewPlayer) override;

private:
	// How many players have been given a pawn: the next one's start.
	int32 StartsGiven = 0;
};
