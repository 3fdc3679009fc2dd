// Something the example character gathers from: the use trace on the visibility channel hits its
// mesh, and the server then gives the gatherer Amount of ItemId. The pile keeps no count and is
// never used up; it only says what one gather gives.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "GameFramework/Actor.h"
#include "Components/StaticMeshComponent.h"
#include "TavrinExampleResourcePile.generated.h"

UCLASS()
class TAVRINBUILDING_API ATavrinExampleResourcePile : public AActor
{
	GENERATED_BODY()

public:
	ATavrinExampleResourcePile();

	// The root; blocks everything, so that aiming at the pile finds it. Its mesh is the map's to
	// choose.
	UPROPERTY(VisibleAnywhere, BlueprintReadOnly, Category = "Pile")
	UStaticMeshComponent* Mesh = nullptr;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Pile")
	FName ItemId;

	// A negative amount takes from the gatherer (never below 0); 0 gives nothing.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Pile")
	int32 Amount = 50;

	// For scripts and widgets to show; the framework itself does not read it.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Pile")
	FText Prompt;
};
