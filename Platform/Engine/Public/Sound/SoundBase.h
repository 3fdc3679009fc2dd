// The base of every playable sound asset.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "SoundBase.generated.h"

UCLASS(Abstract, BlueprintType)
class ENGINE_API USoundBase : public UObject
{
	GENERATED_BODY()

public:
	/** Seconds one play lasts. */
	UPROPERTY(EditAnywhere, Category=Sound)
	float Duration = 0.f;

	virtual float GetDuration() const { return Duration; }
};
