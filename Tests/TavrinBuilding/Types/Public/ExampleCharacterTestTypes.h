// Stand-ins for the example character's tests: a game mode that gives every player the example
// character, as the demonstration game does.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "GameFramework/GameModeBase.h"
#include "ExampleCharacterTestTypes.generated.h"

UCLASS()
class AExampleCharacterTestGameMode : public AGameModeBase
{
	GENERATED_BODY()

public:
	AExampleCharacterTestGameMode();
};
