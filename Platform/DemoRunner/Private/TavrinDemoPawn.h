// The demonstration's players: a pawn that stands somewhere (its root is where reach is measured
// from and where its eyes are placed), given to every player by the listen session's game mode.
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/Pawn.h"
#include "TavrinDemoPawn.generated.h"

UCLASS()
class DEMORUNNER_API ATavrinDemoPawn : public APawn
{
	GENERATED_BODY()

public:
	ATavrinDemoPawn();
};

UCLASS()
class DEMORUNNER_API ATavrinDemoGameMode : public AGameModeBase
{
	GENERATED_BODY()

public:
	ATavrinDemoGameMode();
};
