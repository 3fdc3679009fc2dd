// An interface with a native event and an implementable event, and a class that implements it.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Interface.h"
#include "UObject/Object.h"
#include "HtTestInterface.generated.h"

UINTERFACE(MinimalAPI, Blueprintable)
class UHtDescribable : public UInterface
{
	GENERATED_BODY()
};

class IHtDescribable
{
	GENERATED_BODY()

public:
	UFUNCTION(BlueprintNativeEvent, BlueprintCallable, Category = "Describe")
	FString Describe(const FString& Prefix) const;

	UFUNCTION(BlueprintImplementableEvent)
	int32 Rank(int32 Base);
};

UCLASS()
class UHtDescribed : public UObject, public IHtDescribable
{
	GENERATED_BODY()

public:
	virtual FString Describe_Implementation(const FString& Prefix) const override;

	int32 Padding = 7;
};
