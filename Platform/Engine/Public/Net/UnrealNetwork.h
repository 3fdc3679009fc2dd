// Declaring which properties of a class replicate, and under which condition.
#pragma once

#include "CoreMinimal.h"
#include "UObject/UnrealType.h"

/** Which connections receive a replicated property. */
enum ELifetimeCondition : uint8
{
	COND_None = 0,
	COND_InitialOnly = 1,
	COND_OwnerOnly = 2,
	COND_SkipOwner = 3,
	COND_SimulatedOnly = 4,
	COND_AutonomousOnly = 5,
	/** The machines that simulate the actor (this platform has no simulated physics). */
	COND_SimulatedOrPhysics = 6,
	COND_Max,
};

/** When a client runs a property's ReplicatedUsing function. */
enum ELifetimeRepNotifyCondition : uint8
{
	REPNOTIFY_OnChanged = 0,
	REPNOTIFY_Always = 1,
};

struct FLifetimeProperty
{
	FLifetimeProperty() = default;
	FLifetimeProperty(int32 InRepIndex, ELifetimeCondition InCondition, ELifetimeRepNotifyCondition InRepNotifyCondition, FProperty* InProperty)
		: RepIndex((uint16)InRepIndex)
		, Condition(InCondition)
		, RepNotifyCondition(InRepNotifyCondition)
		, Property(InProperty)
	{
	}

	uint16 RepIndex = 0;
	ELifetimeCondition Condition = COND_None;
	ELifetimeRepNotifyCondition RepNotifyCondition = REPNOTIFY_OnChanged;
	/** The property itself, so the replication layer needs no index table of its own. */
	FProperty* Property = nullptr;
};

/** The property named PropName of ClassToSearch; a missing name is a programming error. */
ENGINE_API FProperty* GetReplicatedProperty(const UClass* ClassToSearch, FName PropName);
/** Adds a lifetime entry, replacing one the class's super declared for the same property. */
ENGINE_API void RegisterReplicatedLifetimeProperty(FProperty* Property, TArray<FLifetimeProperty>& OutLifetimeProps, ELifetimeCondition Condition, ELifetimeRepNotifyCondition RepNotifyCondition = REPNOTIFY_OnChanged);

#ifndef GET_MEMBER_NAME_CHECKED
#define GET_MEMBER_NAME_CHECKED(ClassName, MemberName) ((void)sizeof(((ClassName*)nullptr)->MemberName), FName(TEXT(#MemberName)))
#endif

#define DOREPLIFETIME_WITH_PARAMS_INTERNAL(c, v, Cond, Notify) \
	RegisterReplicatedLifetimeProperty(GetReplicatedProperty(c::StaticClass(), GET_MEMBER_NAME_CHECKED(c, v)), OutLifetimeProps, Cond, Notify)

#define DOREPLIFETIME(c, v) DOREPLIFETIME_WITH_PARAMS_INTERNAL(c, v, COND_None, REPNOTIFY_OnChanged)
#define DOREPLIFETIME_CONDITION(c, v, cond) DOREPLIFETIME_WITH_PARAMS_INTERNAL(c, v, cond, REPNOTIFY_OnChanged)
#define DOREPLIFETIME_CONDITION_NOTIFY(c, v, cond, rncond) DOREPLIFETIME_WITH_PARAMS_INTERNAL(c, v, cond, rncond)
