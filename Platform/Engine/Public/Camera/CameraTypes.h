// What a camera sees from: the point of view that view targets and camera components report.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "CameraTypes.generated.h"

USTRUCT(BlueprintType)
struct ENGINE_API FMinimalViewInfo
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category=Camera)
	FVector Location = FVector::ZeroVector;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category=Camera)
	FRotator Rotation = FRotator::ZeroRotator;

	/** The horizontal field of view, in degrees. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category=Camera)
	float FOV = 90.f;
};
