/*
 * Writes repairs down as text, and provides a cost adapter that can destroy a piece while its
 * caller is still paying.
 */
#include "ToolActionTestTypes.h"

void UToolActionListener::HandleRepaired(ATavrinBuilding* /*Building*/, int32 PieceId, AController* Instigator)
{
	Repaired.Add(FString::Printf(TEXT("%d by %s"), PieceId, Instigator ? *Instigator->GetName() : TEXT("none")));
}

bool UPieceTakingAdapter::RemoveItems_Implementation(AActor* Builder, const TArray<FTavrinItemCost>& Items)
{
	const bool bTaken = Super::RemoveItems_Implementation(Builder, Items);
	if (Building && PieceToRemove != 0)
	{
		// Runs after the items were handled, whether or not that succeeded.
		Building->RemovePiece(PieceToRemove, ETavrinPieceEventType::Destroyed);
	}
	return bTaken;
}
