// Carried by every piece actor so that another product's interaction system, which looks its
// functions up by name, can prompt for and use the piece.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Components/ActorComponent.h"
#include "GameFramework/Pawn.h"
#include "TavrinUsableComponent.generated.h"

UCLASS(ClassGroup = (Tavrin), meta = (BlueprintSpawnableComponent))
class TAVRINBUILDING_API UTavrinUsableComponent : public UActorComponent
{
	GENERATED_BODY()

public:
	// The owning piece actor's use prompt and whether it may be used; false on any other owner,
	// which leaves Prompt as it was.
	UFUNCTION(BlueprintCallable, Category = "Tavrin")
	bool SorvaneGetInteraction(APawn* Interactor, FText& Prompt);

	// Uses the owning piece actor when it allows it; only the server changes anything, so on a
	// client this does nothing and reports nothing.
	UFUNCTION(BlueprintCallable, Category = "Tavrin")
	void SorvaneInteract(APawn* Interactor);
};
