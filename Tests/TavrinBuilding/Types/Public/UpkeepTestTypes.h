// A listener for the upkeep pass's events: it records each decay and removal and can destroy a
// building from inside the first decay, the way a script listener may.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "UObject/Object.h"
#include "GameFramework/Controller.h"
#include "Data/TavrinTypes.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "UpkeepTestTypes.generated.h"

UCLASS()
class UUpkeepEventListener : public UObject
{
	GENERATED_BODY()

public:
	UFUNCTION()
	void HandleDecayed(ATavrinBuilding* Building, int32 PieceId, float Damage, AController* Instigator)
	{
		DecayedIds.Add(PieceId);
		Losses.Add(Damage);
		bSawInstigator = bSawInstigator || Instigator != nullptr;
		HealthWhenRaised.Add(Building && Building->FindPiece(PieceId) ? Building->FindPiece(PieceId)->Health : -1.0f);
		if (ATavrinBuilding* Doomed = DestroyOnFirstDecay.Get())
		{
			DestroyOnFirstDecay.Reset();
			Doomed->Destroy();
		}
	}

	UFUNCTION()
	void HandleRemoved(ATavrinBuilding* Building, int32 PieceId, UTavrinPieceDefinition* Piece, ETavrinPieceEventType Reason)
	{
		RemovedIds.Add(PieceId);
		Reasons.Add(Reason);
		(void)Building;
		(void)Piece;
	}

	TArray<int32> DecayedIds;
	TArray<float> Losses;
	TArray<float> HealthWhenRaised;
	bool bSawInstigator = false;
	TArray<int32> RemovedIds;
	TArray<ETavrinPieceEventType> Reasons;
	TWeakObjectPtr<ATavrinBuilding> DestroyOnFirstDecay;
};
