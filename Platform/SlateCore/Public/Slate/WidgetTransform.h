// A widget's render transform: translation, scale, shear and angle, applied about its pivot when
// drawn; layout never sees it.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "WidgetTransform.generated.h"

USTRUCT(BlueprintType)
struct SLATECORE_API FWidgetTransform
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Transform")
	FVector2D Translation = FVector2D(0.0f, 0.0f);

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Transform")
	FVector2D Scale = FVector2D(1.0f, 1.0f);

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Transform")
	FVector2D Shear = FVector2D(0.0f, 0.0f);

	/** Rotation in degrees, clockwise on the screen. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Transform")
	float Angle = 0.0f;

	FWidgetTransform() {}
	FWidgetTransform(const FVector2D& InTranslation, const FVector2D& InScale, const FVector2D& InShear, float InAngle)
		: Translation(InTranslation), Scale(InScale), Shear(InShear), Angle(InAngle)
	{
	}

	bool IsIdentity() const
	{
		return Translation == FVector2D(0.0f, 0.0f) && Scale == FVector2D(1.0f, 1.0f) && Shear == FVector2D(0.0f, 0.0f) && Angle == 0.0f;
	}

	bool operator==(const FWidgetTransform& Other) const
	{
		return Translation == Other.Translation && Scale == Other.Scale && Shear == Other.Shear && Angle == Other.Angle;
	}
	bool operator!=(const FWidgetTransform& Other) const { return !(*this == Other); }
};
