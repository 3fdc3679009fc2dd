// A builder whose per-frame steps a benchmark may time one by one, and whose predictions it may
// seed as a client's placement requests leave them.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Player/TavrinBuilderComponent.h"
#include "BuilderBenchmarkTypes.generated.h"

UCLASS()
class UBenchBuilderComponent : public UTavrinBuilderComponent
{
	GENERATED_BODY()

public:
	void RunAim() { UpdateAim(); }
	void RunWheel(float DeltaTime) { UpdateWheel(DeltaTime); }
	void RunPlacement() { UpdatePlacement(); }
	void RunGhost() { UpdateGhost(); }
	void RunWardAreas() { UpdateWardAreas(bShowWardAreas); }
	void RunReconcile() { ReconcilePredictedPieces(); }

	// An entry as an answered request leaves it: confirmed now, its piece not seen yet.
	void AddConfirmedPrediction(int32 RequestId, UTavrinPieceDefinition* Piece, const FTransform& Transform);

	int32 CountPredictions() const { return PredictedPieces.Num(); }
};
