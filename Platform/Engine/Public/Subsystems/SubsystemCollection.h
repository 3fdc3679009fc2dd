// The subsystems of one owner: made when the owner starts, torn down in reverse order when it ends.
#pragma once

#include "CoreMinimal.h"
#include "Templates/SubclassOf.h"

class USubsystem;

class ENGINE_API FSubsystemCollectionBase
{
public:
	FSubsystemCollectionBase() = default;
	FSubsystemCollectionBase(const FSubsystemCollectionBase&) = delete;
	FSubsystemCollectionBase& operator=(const FSubsystemCollectionBase&) = delete;

	/** Makes one subsystem of every concrete class below BaseType that agrees to exist for Outer. */
	void Initialize(UObject* NewOuter, UClass* BaseType);
	void Deinitialize();

	/** Makes and initialises another subsystem first, from inside an Initialize. */
	USubsystem* InitializeDependency(TSubclassOf<USubsystem> SubsystemClass);

	USubsystem* GetSubsystemInternal(UClass* SubsystemClass) const;
	const TArray<USubsystem*>& GetSubsystems() const { return Subsystems; }

private:
	USubsystem* AddAndInitializeSubsystem(UClass* SubsystemClass);

	UObject* Outer = nullptr;
	UClass* BaseType = nullptr;
	TArray<USubsystem*> Subsystems;
	bool bPopulating = false;
};
