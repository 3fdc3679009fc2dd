// An object that names the tool it stands for, such as a weapon actor passed as a damage causer;
// the tag selects the tool's damage rule.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "UObject/Interface.h"
#include "TavrinToolInterface.generated.h"

UINTERFACE(BlueprintType)
class TAVRINBUILDING_API UTavrinToolInterface : public UInterface
{
	GENERATED_BODY()
};

class TAVRINBUILDING_API ITavrinToolInterface
{
	GENERATED_BODY()

public:
	// The tool's tag, such as "Axe"; None for no tool.
	UFUNCTION(BlueprintNativeEvent, BlueprintCallable, BlueprintPure, Category = "Tool")
	FName TavrinGetToolTag() const;
};
