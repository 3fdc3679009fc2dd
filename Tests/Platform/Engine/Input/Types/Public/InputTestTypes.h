// A game mode whose players get a pawn, for the input tests.
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/Pawn.h"
#include "InputTestTypes.generated.h"

UCLASS()
class AInputTestPawn : public APawn
{
	GENERATED_BODY()
};

UCLASS()
class AInputTestGameMode : public AGameModeBase
{
	GENERATED_BODY()

public:
	AInputTestGameMode();
};
