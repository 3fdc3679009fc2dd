// A singleton that lives as long as the object that owns its collection.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "Subsystem.generated.h"

class FSubsystemCollectionBase;

UCLASS(Abstract)
class ENGINE_API USubsystem : public UObject
{
	GENERATED_BODY()

public:
	/** Asked on the class default object before an instance is made for Outer. */
	virtual bool ShouldCreateSubsystem(UObject* /*Outer*/) const { return true; }
	virtual void Initialize(FSubsystemCollectionBase& /*Collection*/) {}
	virtual void Deinitialize() {}
};
