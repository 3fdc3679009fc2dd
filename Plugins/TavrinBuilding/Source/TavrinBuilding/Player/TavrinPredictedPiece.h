// A piece this client has placed and not yet seen replicated. The placement search and the overlap
// test treat it as present, so the next piece can snap to it and the same piece is not placed twice.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "TavrinPredictedPiece.generated.h"

class UStaticMeshComponent;
class UTavrinPieceDefinition;

USTRUCT(BlueprintType)
struct TAVRINBUILDING_API FTavrinPredictedPiece
{
	GENERATED_BODY()

	UPROPERTY(BlueprintReadOnly, Category = "Prediction")
	UTavrinPieceDefinition* Piece = nullptr;

	// World transform with unit scale.
	UPROPERTY(BlueprintReadOnly, Category = "Prediction")
	FTransform Transform = FTransform::Identity;
};

// The builder's own record of a placement it predicted: the request it belongs to, what it shows
// meanwhile, and how long it may stay. The builder keeps the preview referenced on its own, so
// this record only points at it.
struct TAVRINBUILDING_API FTavrinLocalPrediction
{
	// The place request that made it; the answer settles it by this id.
	int32 RequestId = 0;

	UTavrinPieceDefinition* Piece = nullptr;

	int32 Tier = 0;

	// World transform built from the request, unit scale.
	FTransform Transform = FTransform::Identity;

	// The preview mesh, or none when the tier has no mesh.
	UStaticMeshComponent* Preview = nullptr;

	// World seconds of its creation, then of its confirmation.
	float Time = 0.0f;

	// The server answered Ok.
	bool bConfirmed = false;
};
