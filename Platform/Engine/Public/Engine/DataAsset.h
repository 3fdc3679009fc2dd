// Assets that hold only data: a designer edits their properties, code reads them.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/PrimaryAssetId.h"
#include "DataAsset.generated.h"

UCLASS(Abstract)
class ENGINE_API UDataAsset : public UObject
{
	GENERATED_BODY()
};

/** A data asset a game finds by kind and name. */
UCLASS(Abstract)
class ENGINE_API UPrimaryDataAsset : public UDataAsset
{
	GENERATED_BODY()

public:
	/** Type: the nearest native class (the object's own in this build); name: the object's. */
	virtual FPrimaryAssetId GetPrimaryAssetId() const;
};
