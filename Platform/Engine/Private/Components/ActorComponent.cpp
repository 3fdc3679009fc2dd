/*
 * Runs the life of a component inside its owning actor: joining the owner, registering with a
 * world, initializing, playing, ticking and being torn down. RegisterComponent finds the world
 * through the owner and hands over to RegisterComponentWithWorld, which brings a late component up
 * to the state its actor has reached. DestroyComponent takes those steps back in reverse.
 * bRegistered, bHasBeenInitialized and bHasBegunPlay record how far a component has come; the last
 * two are set in InitializeComponent and BeginPlay themselves, so an override has to call Super.
 */
#include "Components/ActorComponent.h"
#include "GameFramework/Actor.h"
#include "Engine/World.h"
#include "Engine/NetDriver.h"
#include "UObject/Class.h"

UActorComponent::UActorComponent()
{
	PrimaryComponentTick.Target = this;
	PrimaryComponentTick.bCanEverTick = false;
	PrimaryComponentTick.bStartWithTickEnabled = true;
	OwnerPrivate = GetTypedOuter<AActor>();
	// A template keeps its owner pointer but stays out of the actor's component list.
	if (OwnerPrivate && !IsTemplate())
	{
		OwnerPrivate->AddOwnedComponent(this);
	}
}

ENetRole UActorComponent::GetOwnerRole() const
{
	return OwnerPrivate ? OwnerPrivate->GetLocalRole() : ROLE_None;
}

int32 UActorComponent::GetFunctionCallspace(UFunction* Function, FFrame* Stack)
{
	// A static function belongs to no actor; a component without an owner has no role to ask.
	if ((Function && Function->HasAnyFunctionFlags(FUNC_Static)) || !OwnerPrivate)
	{
		return Super::GetFunctionCallspace(Function, Stack);
	}
	return OwnerPrivate->GetFunctionCallspace(Function, Stack);
}

bool UActorComponent::CallRemoteFunction(UFunction* Function, void* Parameters, FOutParmRec* OutParms, FFrame* Stack)
{
	// The driver is reached through the owner's world, so a component without an owner, a world or
	// a driver sends nothing and reports false.
	const UWorld* World = OwnerPrivate ? OwnerPrivate->GetWorld() : nullptr;
	UNetDriver* Driver = World ? World->GetNetDriver() : nullptr;
	if (!Driver)
	{
		return false;
	}
	Driver->ProcessRemoteFunction(OwnerPrivate, Function, Parameters, OutParms, Stack, this);
	return true;
}

UWorld* UActorComponent::GetWorld() const
{
	// Before registration WorldPrivate is empty and the owner's world answers instead.
	if (WorldPrivate)
	{
		return WorldPrivate;
	}
	return OwnerPrivate ? OwnerPrivate->GetWorld() : nullptr;
}

void UActorComponent::RegisterComponent()
{
	if (OwnerPrivate)
	{
		RegisterComponentWithWorld(OwnerPrivate->GetWorld());
	}
}

void UActorComponent::RegisterComponentWithWorld(UWorld* InWorld)
{
	// A second registration does nothing, so OnRegister is not run twice.
	if (bRegistered || !InWorld || IsPendingKill())
	{
		return;
	}
	if (OwnerPrivate)
	{
		OwnerPrivate->AddOwnedComponent(this);
	}
	// Both are set before OnRegister, because code run from that hook tests for registration: a
	// primitive builds its bodies there only if IsRegistered holds.
	WorldPrivate = InWorld;
	bRegistered = true;
	OnRegister();

	// A component added to an actor already in play catches up with it.
	if (OwnerPrivate && OwnerPrivate->IsActorInitialized() && !bHasBeenInitialized)
	{
		if (bAutoActivate && !bIsActive)
		{
			Activate(true);
		}
		if (bWantsInitializeComponent)
		{
			InitializeComponent();
		}
	}
	// Registered again while in play, it ticks again without beginning again.
	if (OwnerPrivate && (OwnerPrivate->HasActorBegunPlay() || OwnerPrivate->IsActorBeginningPlay()))
	{
		RegisterComponentTickFunctions(true);
		if (!bHasBegunPlay)
		{
			BeginPlay();
		}
	}
}

void UActorComponent::UnregisterComponent()
{
	if (!bRegistered)
	{
		return;
	}
	// Ticking stops and OnUnregister runs while the world is still set. The initialized and
	// begun-play flags stay, so registering again repeats neither step.
	RegisterComponentTickFunctions(false);
	OnUnregister();
	bRegistered = false;
	WorldPrivate = nullptr;
}

void UActorComponent::DestroyComponent(bool /*bPromoteChildren*/)
{
	if (bIsBeingDestroyed || IsPendingKill())
	{
		return;
	}
	// Set before the hooks below, so a nested DestroyComponent call from one of them returns at
	// once.
	bIsBeingDestroyed = true;
	if (bHasBegunPlay)
	{
		EndPlay(EEndPlayReason::Destroyed);
	}
	if (bHasBeenInitialized)
	{
		UninitializeComponent();
	}
	UnregisterComponent();
	OnComponentDestroyed(false);
	if (OwnerPrivate)
	{
		OwnerPrivate->RemoveOwnedComponent(this);
	}
	MarkPendingKill();
}

void UActorComponent::OnRegister()
{
}

void UActorComponent::OnUnregister()
{
}

void UActorComponent::InitializeComponent()
{
	bHasBeenInitialized = true;
}

void UActorComponent::UninitializeComponent()
{
	bHasBeenInitialized = false;
}

void UActorComponent::BeginPlay()
{
	bHasBegunPlay = true;
}

void UActorComponent::EndPlay(const EEndPlayReason::Type /*EndPlayReason*/)
{
	RegisterComponentTickFunctions(false);
	bHasBegunPlay = false;
}

void UActorComponent::RegisterComponentTickFunctions(bool bRegister)
{
	if (bRegister)
	{
		// The registered test makes repeated calls harmless: RegisterComponentWithWorld may ask
		// for a tick that is already running.
		if (PrimaryComponentTick.bCanEverTick && !PrimaryComponentTick.IsTickFunctionRegistered())
		{
			PrimaryComponentTick.SetTickFunctionEnable(PrimaryComponentTick.GetEnabledStateForRegistration());
			PrimaryComponentTick.RegisterTickFunction(GetWorld());
		}
	}
	else
	{
		PrimaryComponentTick.UnRegisterTickFunction();
	}
}

void UActorComponent::SetComponentTickEnabled(bool bEnabled)
{
	if (PrimaryComponentTick.bCanEverTick && !IsTemplate())
	{
		PrimaryComponentTick.SetTickFunctionEnable(bEnabled);
	}
}

void UActorComponent::Activate(bool /*bReset*/)
{
	bIsActive = true;
}

void UActorComponent::Deactivate()
{
	bIsActive = false;
}

void UActorComponent::SetActive(bool bNewActive, bool bReset)
{
	if (bNewActive)
	{
		Activate(bReset);
	}
	else
	{
		Deactivate();
	}
}
