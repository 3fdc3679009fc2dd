// One slot of the piece wheel, as the builder lists them for the wheel to draw. The builder makes
// the list; the wheel never changes it.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Engine/Texture2D.h"
#include "Data/TavrinTypes.h"
#include "TavrinWheelItem.generated.h"

class UTavrinPieceDefinition;

USTRUCT(BlueprintType)
struct TAVRINBUILDING_API FTavrinWheelItem
{
	GENERATED_BODY()

	UPROPERTY(BlueprintReadOnly, Category = "Wheel")
	ETavrinWheelItemKind Kind = ETavrinWheelItemKind::Category;

	// The category id of a Category item.
	UPROPERTY(BlueprintReadOnly, Category = "Wheel")
	FName Id;

	UPROPERTY(BlueprintReadOnly, Category = "Wheel")
	UTavrinPieceDefinition* Piece = nullptr;

	UPROPERTY(BlueprintReadOnly, Category = "Wheel")
	ETavrinToolMode Tool = ETavrinToolMode::Place;

	// The slot's caption and the centre title.
	UPROPERTY(BlueprintReadOnly, Category = "Wheel")
	FText Label;

	UPROPERTY(BlueprintReadOnly, Category = "Wheel")
	UTexture2D* Icon = nullptr;
};
