// A piece this client has placed and not yet seen replicated. The placement search and the overlap
// test treat it as present, so the next piece can snap to it and the same piece is not placed twice.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "TavrinPredictedPiece.generated.h"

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
