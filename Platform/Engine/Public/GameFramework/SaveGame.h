// The base of every save game: a subclass's reflected properties are what a slot holds.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "SaveGame.generated.h"

/**
 * Subclass it and give it reflected properties; UGameplayStatics writes every non-transient one to
 * a slot and reads them back into a new object of the same class.
 */
UCLASS(abstract, Blueprintable, BlueprintType)
class ENGINE_API USaveGame : public UObject
{
	GENERATED_BODY()
};
