/*
 * Creates the subsystems that belong to one outer object, hands them out by class and shuts them
 * down together. Initialize walks the classes derived from a base type, and a subsystem may pull
 * in another through InitializeDependency while that walk runs; both ways lead to
 * AddAndInitializeSubsystem. World subsystems add the rule of which worlds they are created for.
 */
#include "Subsystems/SubsystemCollection.h"
#include "Subsystems/WorldSubsystem.h"
#include "UObject/Class.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UObjectHash.h"

void FSubsystemCollectionBase::Initialize(UObject* NewOuter, UClass* InBaseType)
{
	// A collection in use has to go through Deinitialize before it can be filled again.
	check(Subsystems.Num() == 0);
	Outer = NewOuter;
	BaseType = InBaseType;
	bPopulating = true;
	TArray<UClass*> Classes;
	GetDerivedClasses(BaseType, Classes, true);
	for (UClass* Class : Classes)
	{
		AddAndInitializeSubsystem(Class);
	}
	bPopulating = false;
}

USubsystem* FSubsystemCollectionBase::AddAndInitializeSubsystem(UClass* SubsystemClass)
{
	if (!SubsystemClass || SubsystemClass->HasAnyClassFlags(CLASS_Abstract))
	{
		return nullptr;
	}
	if (USubsystem* Existing = GetSubsystemInternal(SubsystemClass))
	{
		// The lookup also accepts derived classes, so the exact class is compared before an
		// instance is reused.
		if (Existing->GetClass() == SubsystemClass)
		{
			return Existing;
		}
	}
	// The class's default object is asked, so a refused subsystem is never instantiated.
	const USubsystem* Default = SubsystemClass->GetDefaultObject<USubsystem>();
	if (!Default->ShouldCreateSubsystem(Outer))
	{
		return nullptr;
	}
	USubsystem* Subsystem = NewObject<USubsystem>(Outer, SubsystemClass);
	// Added before its Initialize runs, so lookups made during that call can already find it.
	Subsystems.Add(Subsystem);
	Subsystem->Initialize(*this);
	return Subsystem;
}

USubsystem* FSubsystemCollectionBase::InitializeDependency(TSubclassOf<USubsystem> SubsystemClass)
{
	checkf(bPopulating, TEXT("InitializeDependency is only allowed while subsystems initialise"));
	return AddAndInitializeSubsystem(SubsystemClass.Get());
}

void FSubsystemCollectionBase::Deinitialize()
{
	for (int32 Index = Subsystems.Num() - 1; Index >= 0; --Index)
	{
		Subsystems[Index]->Deinitialize();
		Subsystems[Index]->MarkPendingKill();
	}
	// Emptied after the loop, so subsystems can still be looked up while others deinitialise.
	Subsystems.Reset();
	Outer = nullptr;
}

USubsystem* FSubsystemCollectionBase::GetSubsystemInternal(UClass* SubsystemClass) const
{
	for (USubsystem* Subsystem : Subsystems)
	{
		// A base class may be asked for; the match that was added first is returned.
		if (Subsystem->GetClass()->IsChildOf(SubsystemClass))
		{
			return Subsystem;
		}
	}
	return nullptr;
}

UWorld* UWorldSubsystem::GetWorld() const
{
	return Cast<UWorld>(GetOuter());
}

bool UWorldSubsystem::ShouldCreateSubsystem(UObject* Outer) const
{
	const UWorld* World = Cast<UWorld>(Outer);
	// An outer that is not a world fails the cast, and the subsystem is not created.
	return World && DoesSupportWorldType(World->WorldType);
}

bool UWorldSubsystem::DoesSupportWorldType(EWorldType::Type WorldType) const
{
	return WorldType == EWorldType::Game || WorldType == EWorldType::Editor || WorldType == EWorldType::PIE;
}
