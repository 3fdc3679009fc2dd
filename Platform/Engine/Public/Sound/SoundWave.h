// A sound asset made of one recorded wave.
#pragma once

#include "CoreMinimal.h"
#include "Sound/SoundBase.h"
#include "SoundWave.generated.h"

UCLASS(BlueprintType)
class ENGINE_API USoundWave : public USoundBase
{
	GENERATED_BODY()
};
