/*
 * Supplies a listener for builder events, a builder whose predictions can be filled in directly,
 * and a pawn and game mode to host a builder in a world.
 */
#include "BuilderTestTypes.h"

#include "UObject/UnrealType.h"

void UBuilderEventListener::Listen(UTavrinBuilderComponent* Builder)
{
	Builder->OnSelectionChanged.AddDynamic(this, &UBuilderEventListener::HandleSelectionChanged);
	Builder->OnBuildModeChanged.AddDynamic(this, &UBuilderEventListener::HandleBuildModeChanged);
}

void UBuilderTestComponent::AddPrediction(int32 RequestId, UStaticMeshComponent* Preview)
{
	FTavrinLocalPrediction& Entry = PredictedPieces.AddDefaulted_GetRef();
	Entry.RequestId = RequestId;
	Entry.Preview = Preview;
	// Without a preview the prediction is still recorded, but the component list stays as it was.
	if (Preview)
	{
		PredictedComponentsByName().Add(Preview);
	}
}

TArray<UStaticMeshComponent*>& UBuilderTestComponent::PredictedComponentsByName()
{
	const FArrayProperty* Property = FindFProperty<FArrayProperty>(UTavrinBuilderComponent::StaticClass(), TEXT("PredictedComponents"));
	check(Property);
	// Returns the builder's own array and not a copy, so adding to the result changes the
	// component's state.
	return *Property->ContainerPtrToValuePtr<TArray<UStaticMeshComponent*>>(this);
}

ABuilderTestPawn::ABuilderTestPawn()
{
	Builder = CreateDefaultSubobject<UTavrinBuilderComponent>(TEXT("Builder"));
}

ABuilderTestGameMode::ABuilderTestGameMode()
{
	DefaultPawnClass = ABuilderTestPawn::StaticClass();
}
