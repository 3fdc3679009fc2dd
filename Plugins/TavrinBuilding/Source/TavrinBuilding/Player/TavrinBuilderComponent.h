// The player's building tools on a pawn. What is here so far is the identity every access test
// needs: who an actor acts as.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Components/ActorComponent.h"
#include "Data/TavrinAccessRecords.h"
#include "TavrinBuilderComponent.generated.h"

class AActor;

UCLASS(ClassGroup = (Tavrin), meta = (BlueprintSpawnableComponent))
class TAVRINBUILDING_API UTavrinBuilderComponent : public UActorComponent
{
	GENERATED_BODY()

public:
	// The builder id of any actor: a pawn or controller acts as its player state's player, with no
	// team and no admin right; no actor gives an empty id.
	static FTavrinBuilderId GetBuilderIdForActor(const AActor* Actor);
};
