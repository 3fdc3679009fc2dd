// A character with the demonstration game's movement values, the game mode that gives every player
// one, and a static block to stand on, run into or climb.
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Character.h"
#include "GameFramework/GameModeBase.h"
#include "Components/BoxComponent.h"
#include "CharacterTestTypes.generated.h"


UCLASS()
class ACharacterTestCharacter : public ACharacter
{
	GENERATED_BODY()

public:
	ACharacterTestCharacter();
};

UCLASS()
class ACharacterTestGameMode : public AGameModeBase
{
	GENERATED_BODY()

public:
	ACharacterTestGameMode();
};

/** A box that blocks everything, centred on the actor. */
UCLASS()
class ACharacterTestBlock : public AActor
{
	GENERATED_BODY()

public:
	ACharacterTestBlock();

	UBoxComponent* GetBox() const { return Box; }

private:
	UPROPERTY()
	UBoxComponent* Box = nullptr;
};
