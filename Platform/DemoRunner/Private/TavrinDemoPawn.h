// The demonstration's players: a pawn that stands somewhere (its root is where reach is measured
// from and where its eyes are placed) and builds through its builder, given to every player by the
// listen session's game mode. The builder is a default subobject, so that its name routes the
// player's requests and their answers between the machines.
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/Pawn.h"
#include "Player/TavrinBuilderComponent.h"
#include "TavrinDemoPawn.generated.h"

UCLASS()
class DEMORUNNER_API ATavrinDemoPawn : public APawn
{
	GENERATED_BODY()

public:
	ATavrinDemoPawn();

	UPROPERTY()
	UTavrinBuilderComponent* Builder = nullptr;
};

UCLASS()
class DEMORUNNER_API ATavrinDemoGameMode : public AGameModeBase
{
	GENERATED_BODY()

public:
	ATavrinDemoGameMode();
};
