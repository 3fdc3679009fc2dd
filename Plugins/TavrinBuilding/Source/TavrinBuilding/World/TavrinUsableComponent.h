// Carried by every piece actor so that another product's interaction system, which looks its
// functions up by name, can prompt for and use the piece.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Components/ActorComponent.h"
#include "TavrinUsableComponent.generated.h"

UCLASS(ClassGroup = (Tavrin), meta = (BlueprintSpawnableComponent))
class TAVRINBUILDING_API UTavrinUsableComponent : public UActorComponent
{
	GENERATED_BODY()
};
