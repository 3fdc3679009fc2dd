// The lifetime properties of the framework classes, and how a class declares its own.
#include "Net/UnrealNetwork.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/Controller.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "Components/ActorComponent.h"
#include "UObject/Class.h"
#include "Serialization/Archive.h"

// A name that matches no property fails the checkf, so a misspelt name shows up at registration.
FProperty* GetReplicatedProperty(const UClass* ClassToSearch, FName PropName)
{
	FProperty* Property = FindFProperty<FProperty>(ClassToSearch, PropName);
	checkf(Property, TEXT("%s has no replicated property %s"), *ClassToSearch->GetName(), *PropName.ToString());
	return Property;
}

// A property registered a second time keeps its place and index and takes the new conditions. A
// class that calls Super first can therefore change the condition of an inherited property by
// registering it again.
void RegisterReplicatedLifetimeProperty(FProperty* Property, TArray<FLifetimeProperty>& OutLifetimeProps, ELifetimeCondition Condition, ELifetimeRepNotifyCondition RepNotifyCondition)
{
	for (FLifetimeProperty& Existing : OutLifetimeProps)
	{
		if (Existing.Property == Property)
		{
			Existing.Condition = Condition;
			Existing.RepNotifyCondition = RepNotifyCondition;
			return;
		}
	}
	// The index is the list's length before the add: with two properties registered, the third
	// gets 2.
	OutLifetimeProps.Add(FLifetimeProperty(OutLifetimeProps.Num(), Condition, RepNotifyCondition, Property));
}

void AActor::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
	// Owner, role and transform travel with the actor's opening; owner and role again whenever they change.
	DOREPLIFETIME_CONDITION(AActor, ReplicatedMovement, COND_SimulatedOrPhysics);
}

// Null when the actor has no world or its world has no net driver.
UNetConnection* AActor::GetNetConnection() const
{
	const UWorld* World = GetWorld();
	const UNetDriver* Driver = World ? World->GetNetDriver() : nullptr;
	return Driver ? Driver->GetOwningConnection(this) : nullptr;
}

void UActorComponent::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& /*OutLifetimeProps*/) const
{
}

// Super goes first, so the inherited entries come before the two added here, and a registration
// here could still replace an inherited condition.
void APawn::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
	Super::GetLifetimeReplicatedProps(OutLifetimeProps);
	DOREPLIFETIME(APawn, Controller);
	DOREPLIFETIME(APawn, PlayerState);
}

void AController::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
	Super::GetLifetimeReplicatedProps(OutLifetimeProps);
	DOREPLIFETIME(AController, Pawn);
	DOREPLIFETIME(AController, PlayerState);
}

void APlayerState::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
	Super::GetLifetimeReplicatedProps(OutLifetimeProps);
	DOREPLIFETIME(APlayerState, PlayerId);
	DOREPLIFETIME(APlayerState, PlayerNamePrivate);
	DOREPLIFETIME(APlayerState, UniqueId);
}

// The same line loads or saves, depending on the archive's direction. Failure is reported through
// bOutSuccess alone; the return value is true even when the archive is in error.
bool FUniqueNetIdRepl::NetSerialize(FArchive& Ar, UPackageMap* /*Map*/, bool& bOutSuccess)
{
	Ar << Id;
	bOutSuccess = !Ar.IsError();
	return true;
}
