// expect: 12: UPROPERTY must be followed by a member variable declaration
#pragma once
#include "UObject/Object.h"
#include "PropertyOnFunction.generated.h"

UCLASS()
class UPropertyOnFunction : public UObject
{
	GENERATED_BODY()

public:
	UPROPERTY(EditAnywhere)
	int32 GetValue() const { return 1; }
};
