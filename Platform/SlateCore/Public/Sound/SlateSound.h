// A sound a widget plays (a button's press or hover), as a reference to a sound asset.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "SlateSound.generated.h"

USTRUCT(BlueprintType)
struct SLATECORE_API FSlateSound
{
	GENERATED_BODY()

	UObject* GetResourceObject() const { return ResourceObject; }
	void SetResourceObject(UObject* InResourceObject) { ResourceObject = InResourceObject; }

private:
	UPROPERTY(EditAnywhere, Category = "Sound")
	UObject* ResourceObject = nullptr;
};
