/*
 * Takes an actor from the end of its spawn to its destruction, and keeps its components,
 * placement, attachment, owner and net roles. Finishing a spawn runs construction, component
 * initialization and the start of play in that order, and flags record how far the actor got,
 * which later calls check before they act. The actor stores no placement of its own: transforms
 * are read from and written to the root component, with neutral values when there is no root. The
 * world, and through it the timers and the net driver, is found from the level among the actor's
 * outers, so an actor outside a level has no world.
 */
#include "GameFramework/Actor.h"
#include "Engine/NetDriver.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/Controller.h"
#include "GameFramework/DamageType.h"
#include "Engine/World.h"
#include "Engine/Level.h"
#include "Components/SceneComponent.h"
#include "Components/PrimitiveComponent.h"
#include "TimerManager.h"

AActor::AActor()
{
	PrimaryActorTick.Target = this;
	// Ticking is opt-in: a subclass such as ACharacter sets bCanEverTick in its constructor, and
	// BeginPlay registers the tick function only if it is set.
	PrimaryActorTick.bCanEverTick = false;
	PrimaryActorTick.bStartWithTickEnabled = true;
}

// ---- the spawn and play sequence

void AActor::FinishSpawning(const FTransform& Transform, bool bIsDefaultTransform)
{
	if (bHasFinishedSpawning)
	{
		return;
	}
	// Set before OnConstruction runs, so that a nested call from there returns at once instead of
	// constructing twice.
	bHasFinishedSpawning = true;
	// A deferred spawn finished at another transform goes there, keeping what the set-up added to the first one.
	if (RootComponent && !bIsDefaultTransform && !SpawnTransform.Equals(Transform))
	{
		// The root's offset from the first transform is reapplied to the new one. Without rotation
		// or scale: spawned at X 100, moved to X 130 by the set-up and finished at X 500, the root
		// ends at X 530.
		RootComponent->SetWorldTransform(RootComponent->GetComponentTransform().GetRelativeTransform(SpawnTransform) * Transform);
	}
	// The caller of a deferred spawn may have moved the actor: construction sees where it is now.
	OnConstruction(RootComponent ? RootComponent->GetComponentTransform() : Transform);

	UWorld* World = GetWorld();
	// A world that has not initialized its actors yet gets a constructed actor and nothing more
	// from here. The pending-kill test is needed because OnConstruction may have destroyed the
	// actor.
	if (World && World->AreActorsInitialized() && !IsPendingKill())
	{
		PreInitializeComponents();
		InitializeComponents();
		PostInitializeComponents();
		// Tested again because the initialization just above can destroy the actor too.
		if (World->HasBegunPlay() && !IsPendingKill())
		{
			DispatchBeginPlay();
		}
	}
}

void AActor::InitializeComponents()
{
	// Walks a copy: activating or initializing a component may add or remove owned components,
	// which would change the array under the loop.
	TArray<UActorComponent*> Components = OwnedComponentOrder;
	for (UActorComponent* Component : Components)
	{
		// A component that asks for initialization is activated first and initialized second. One
		// that doesn't ask is just activated, in the branch below.
		if (Component->IsRegistered() && Component->bWantsInitializeComponent && !Component->HasBeenInitialized())
		{
			if (Component->bAutoActivate && !Component->IsActive())
			{
				Component->Activate(true);
			}
			Component->InitializeComponent();
		}
		else if (Component->IsRegistered() && Component->bAutoActivate && !Component->IsActive())
		{
			Component->Activate(true);
		}
	}
}

void AActor::PostInitializeComponents()
{
	// RouteEndPlay does nothing while this flag is unset, so an override that leaves out the base
	// call loses both EndPlay and the uninitializing of components.
	bActorInitialized = true;
}

void AActor::DispatchBeginPlay()
{
	UWorld* World = GetWorld();
	if (bActorHasBegunPlay || bActorBeginningPlay || bActorIsBeingDestroyed || !World)
	{
		return;
	}
	// Blocks a nested dispatch, and lets SetLifeSpan start its timer from inside BeginPlay, while
	// bActorHasBegunPlay is still false.
	bActorBeginningPlay = true;
	BeginPlay();
	bActorBeginningPlay = false;
	// An actor that was destroyed during its own BeginPlay doesn't count as playing.
	bActorHasBegunPlay = !bActorIsBeingDestroyed;
}

void AActor::BeginPlay()
{
	UWorld* World = GetWorld();
	if (PrimaryActorTick.bCanEverTick)
	{
		// The enabled state is settled before registration, so the tick function enters the world
		// already on or off as intended.
		PrimaryActorTick.SetTickFunctionEnable(PrimaryActorTick.GetEnabledStateForRegistration());
		PrimaryActorTick.RegisterTickFunction(World);
	}
	TArray<UActorComponent*> Components = OwnedComponentOrder;
	for (UActorComponent* Component : Components)
	{
		// The copied array can still name components that an earlier component's BeginPlay
		// destroyed, and some may have begun play already. Both are passed over.
		if (Component->IsRegistered() && !Component->HasBegunPlay() && !Component->IsPendingKill())
		{
			Component->RegisterComponentTickFunctions(true);
			Component->BeginPlay();
		}
	}
	if (InitialLifeSpan > 0.f)
	{
		// DispatchBeginPlay has set bActorBeginningPlay by now, which SetLifeSpan needs to start
		// the timer. Zero or less means no limit.
		SetLifeSpan(InitialLifeSpan);
	}
}

// Undoes what was reached: EndPlay runs only if play had begun, then the components that were
// initialized are uninitialized. An actor that never got through PostInitializeComponents is left
// alone.
void AActor::RouteEndPlay(const EEndPlayReason::Type EndPlayReason)
{
	if (bActorInitialized)
	{
		if (bActorHasBegunPlay)
		{
			EndPlay(EndPlayReason);
		}
		for (UActorComponent* Component : OwnedComponentOrder)
		{
			if (Component->HasBeenInitialized())
			{
				Component->UninitializeComponent();
			}
		}
	}
}

void AActor::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	// Cleared first, so a SetLifeSpan call made by a component while it ends play stores the value
	// but starts no new timer.
	bActorHasBegunPlay = false;
	PrimaryActorTick.UnRegisterTickFunction();
	if (UWorld* World = GetWorld())
	{
		// Takes the life span timer with it, as that one is bound to this object too.
		World->GetTimerManager().ClearAllTimersForObject(this);
	}
	TArray<UActorComponent*> Components = OwnedComponentOrder;
	for (UActorComponent* Component : Components)
	{
		if (Component->HasBegunPlay())
		{
			Component->EndPlay(EndPlayReason);
		}
	}
}

// The result is the actor's state afterwards, not whether this call did the work: an actor already
// pending kill gives true, and one that the world declined to destroy gives false. Without a world
// the actor is just marked.
bool AActor::Destroy(bool bNetForce, bool bShouldModifyLevel)
{
	if (!IsPendingKill())
	{
		if (UWorld* World = GetWorld())
		{
			World->DestroyActor(this, bNetForce, bShouldModifyLevel);
		}
		else
		{
			MarkPendingKill();
		}
	}
	return IsPendingKill();
}

void AActor::SetLifeSpan(float InLifespan)
{
	// Stored even when no timer can start yet: before play begins, BeginPlay reads it back and
	// starts the timer then.
	InitialLifeSpan = InLifespan;
	UWorld* World = GetWorld();
	if (!World || (!bActorHasBegunPlay && !bActorBeginningPlay))
	{
		return;
	}
	if (InLifespan > 0.f)
	{
		World->GetTimerManager().SetTimer(TimerHandle_LifeSpanExpired, this, &AActor::LifeSpanExpired, InLifespan);
	}
	else
	{
		World->GetTimerManager().ClearTimer(TimerHandle_LifeSpanExpired);
	}
}

float AActor::GetLifeSpan() const
{
	UWorld* World = GetWorld();
	// The timer manager reports a missing timer as a negative time, and the same value stands in
	// for a missing world. Both come out as 0, so 0 means no limit is running.
	const float Remaining = World ? World->GetTimerManager().GetTimerRemaining(TimerHandle_LifeSpanExpired) : -1.f;
	return Remaining < 0.f ? 0.f : Remaining;
}

// ---- world

UWorld* AActor::GetWorld() const
{
	const ULevel* Level = GetLevel();
	return Level ? Level->OwningWorld : nullptr;
}

ULevel* AActor::GetLevel() const
{
	return GetTypedOuter<ULevel>();
}

FTimerManager& AActor::GetWorldTimerManager() const
{
	UWorld* World = GetWorld();
	// Unlike the other world queries here, this one returns a reference and has no way to say
	// there is none. Callers must know that the actor is in a world.
	check(World);
	return World->GetTimerManager();
}

float AActor::GetGameTimeSinceCreation() const
{
	const UWorld* World = GetWorld();
	return World ? World->GetTimeSeconds() - CreationTime : 0.f;
}

ENetMode AActor::GetNetMode() const
{
	const UWorld* World = GetWorld();
	// Without a world the actor counts as standalone.
	return World ? World->GetNetMode() : NM_Standalone;
}

void AActor::TickActor(float DeltaTime, ELevelTick /*TickType*/, FActorTickFunction& /*ThisTickFunction*/)
{
	Tick(DeltaTime);
}

void AActor::SetActorTickEnabled(bool bEnabled)
{
	// Enabling has no effect on an actor whose bCanEverTick is false, since its tick function was
	// not registered, nor on a template.
	if (PrimaryActorTick.bCanEverTick && !IsTemplate())
	{
		PrimaryActorTick.SetTickFunctionEnable(bEnabled);
	}
}

// ---- components

bool AActor::SetRootComponent(USceneComponent* NewRootComponent)
{
	// Refuses a component that another actor owns. Null is accepted and leaves the actor without a
	// placement. Nothing is attached, detached or registered here.
	if (NewRootComponent == nullptr || NewRootComponent->GetOwner() == this)
	{
		RootComponent = NewRootComponent;
		return true;
	}
	return false;
}

void AActor::AddOwnedComponent(UActorComponent* Component)
{
	// Two containers hold the same components: one answers membership, the other keeps the order
	// of adding, which the walks in this class follow. They must be changed together.
	if (!OwnedComponents.Contains(Component))
	{
		OwnedComponents.Add(Component);
		OwnedComponentOrder.Add(Component);
	}
}

void AActor::RemoveOwnedComponent(UActorComponent* Component)
{
	OwnedComponents.Remove(Component);
	OwnedComponentOrder.Remove(Component);
	// Otherwise the root would go on pointing at a component the actor no longer owns.
	if (RootComponent == Component)
	{
		RootComponent = nullptr;
	}
}

UActorComponent* AActor::FindComponentByClass(const TSubclassOf<UActorComponent> ComponentClass) const
{
	UClass* Class = ComponentClass.Get();
	for (UActorComponent* Component : OwnedComponentOrder)
	{
		// Subclasses match too, and the component added first wins. A null class matches nothing.
		if (Class && Component->IsA(Class))
		{
			return Component;
		}
	}
	return nullptr;
}

void AActor::RegisterAllComponents()
{
	UWorld* World = GetWorld();
	if (!World)
	{
		return;
	}
	// The root first, so that every child reads a current parent transform when it attaches.
	if (RootComponent && !RootComponent->IsRegistered())
	{
		RootComponent->RegisterComponentWithWorld(World);
	}
	// Registering can create further components, so the loop runs over a copy. Components added
	// meanwhile are not visited by it.
	TArray<UActorComponent*> Components = OwnedComponentOrder;
	for (UActorComponent* Component : Components)
	{
		if (!Component->IsRegistered() && !Component->IsPendingKill())
		{
			Component->RegisterComponentWithWorld(World);
		}
	}
}

void AActor::UnregisterAllComponents()
{
	TArray<UActorComponent*> Components = OwnedComponentOrder;
	for (UActorComponent* Component : Components)
	{
		if (Component->IsRegistered())
		{
			Component->UnregisterComponent();
		}
	}
}

// ---- transform

FVector AActor::GetActorLocation() const
{
	return RootComponent ? RootComponent->GetComponentLocation() : FVector::ZeroVector;
}

FRotator AActor::GetActorRotation() const
{
	return RootComponent ? RootComponent->GetComponentRotation() : FRotator::ZeroRotator;
}

FQuat AActor::GetActorQuat() const
{
	return RootComponent ? RootComponent->GetComponentQuat() : FQuat::Identity;
}

FVector AActor::GetActorScale3D() const
{
	return RootComponent ? RootComponent->GetComponentScale() : FVector::OneVector;
}

const FTransform& AActor::GetActorTransform() const
{
	return RootComponent ? RootComponent->GetComponentTransform() : FTransform::Identity;
}

FVector AActor::GetActorForwardVector() const
{
	// Without a root the rotation is identity, so this gives the world's X axis.
	return GetActorQuat().GetForwardVector();
}

FVector AActor::GetActorRightVector() const
{
	return GetActorQuat().GetRightVector();
}

FVector AActor::GetActorUpVector() const
{
	return GetActorQuat().GetUpVector();
}

// The sweep and teleport arguments are ignored: the root is placed at the location without a
// collision test here. True means that there was a root to move, not that the way was free.
bool AActor::SetActorLocation(const FVector& NewLocation, bool /*bSweep*/, FHitResult* /*OutSweepHitResult*/, int32 /*Teleport*/)
{
	if (!RootComponent)
	{
		return false;
	}
	RootComponent->SetWorldLocation(NewLocation);
	return true;
}

bool AActor::SetActorRotation(FRotator NewRotation, int32 /*Teleport*/)
{
	if (!RootComponent)
	{
		return false;
	}
	RootComponent->SetWorldRotation(NewRotation);
	return true;
}

bool AActor::SetActorRotation(const FQuat& NewRotation, int32 /*Teleport*/)
{
	if (!RootComponent)
	{
		return false;
	}
	RootComponent->SetWorldRotation(NewRotation);
	return true;
}

bool AActor::SetActorLocationAndRotation(FVector NewLocation, FRotator NewRotation, bool /*bSweep*/, FHitResult* /*OutSweepHitResult*/, int32 /*Teleport*/)
{
	if (!RootComponent)
	{
		return false;
	}
	RootComponent->SetWorldLocationAndRotation(NewLocation, NewRotation);
	return true;
}

bool AActor::SetActorTransform(const FTransform& NewTransform, bool /*bSweep*/, FHitResult* /*OutSweepHitResult*/, int32 /*Teleport*/)
{
	if (!RootComponent)
	{
		return false;
	}
	RootComponent->SetWorldTransform(NewTransform);
	return true;
}

void AActor::SetActorScale3D(FVector NewScale3D)
{
	if (RootComponent)
	{
		RootComponent->SetWorldScale3D(NewScale3D);
	}
}

void AActor::SetActorRelativeLocation(FVector NewRelativeLocation)
{
	if (RootComponent)
	{
		RootComponent->SetRelativeLocation(NewRelativeLocation);
	}
}

void AActor::SetActorRelativeTransform(const FTransform& NewRelativeTransform, bool bSweep, FHitResult* OutSweepHitResult, int32 Teleport)
{
	if (RootComponent)
	{
		// Unlike the world-space setters above, this passes the sweep arguments on to the
		// component.
		RootComponent->SetRelativeTransform(NewRelativeTransform, bSweep, OutSweepHitResult, Teleport);
	}
}

// ---- attachment

void AActor::AttachToActor(AActor* ParentActor, const FAttachmentTransformRules& AttachmentRules, FName SocketName)
{
	// Attaches root to the parent's default attach component. If either is missing, or the actor
	// is named as its own parent, the call does nothing and reports nothing.
	if (RootComponent && ParentActor && ParentActor != this && ParentActor->GetDefaultAttachComponent())
	{
		RootComponent->AttachToComponent(ParentActor->GetDefaultAttachComponent(), AttachmentRules, SocketName);
	}
}

void AActor::AttachToComponent(USceneComponent* Parent, const FAttachmentTransformRules& AttachmentRules, FName SocketName)
{
	if (RootComponent && Parent)
	{
		RootComponent->AttachToComponent(Parent, AttachmentRules, SocketName);
	}
}

void AActor::DetachFromActor(const FDetachmentTransformRules& DetachmentRules)
{
	if (RootComponent)
	{
		RootComponent->DetachFromComponent(DetachmentRules);
	}
}

AActor* AActor::GetAttachParentActor() const
{
	if (RootComponent && RootComponent->GetAttachParent())
	{
		return RootComponent->GetAttachParent()->GetOwner();
	}
	return nullptr;
}

// Looks at what hangs on each of this actor's scene components, not just the root, and collects
// the owners that are other actors. Passing false for bResetArray adds to what the array already
// holds.
void AActor::GetAttachedActors(TArray<AActor*>& OutActors, bool bResetArray, bool bRecursivelyIncludeAttachedActors) const
{
	if (bResetArray)
	{
		OutActors.Reset();
	}
	for (UActorComponent* Component : OwnedComponentOrder)
	{
		const USceneComponent* Scene = Cast<USceneComponent>(Component);
		if (!Scene)
		{
			continue;
		}
		for (USceneComponent* Child : Scene->GetAttachChildren())
		{
			AActor* ChildOwner = Child->GetOwner();
			// Besides keeping out duplicates, the Contains test ends the recursion: an actor is
			// descended into only when it is first added.
			if (ChildOwner && ChildOwner != this && !OutActors.Contains(ChildOwner))
			{
				OutActors.Add(ChildOwner);
				if (bRecursivelyIncludeAttachedActors)
				{
					// Must not reset the array, or the actors found so far would be lost.
					ChildOwner->GetAttachedActors(OutActors, false, true);
				}
			}
		}
	}
}

// ---- ownership and roles

void AActor::SetOwner(AActor* NewOwner)
{
	if (Owner == NewOwner)
	{
		return;
	}
	// A loop would leave every walk up the chain (the owning connection, relevancy) running forever.
	if (NewOwner && NewOwner->IsOwnedBy(this))
	{
		return;
	}
	if (Owner)
	{
		// Children mirrors Owner: the old owner's entry has to go while Owner still points at it.
		Owner->Children.Remove(this);
	}
	Owner = NewOwner;
	if (Owner)
	{
		Owner->Children.Add(this);
	}
}

// The walk starts at the actor itself, so an actor counts as owned by itself. SetOwner relies on
// this to refuse an actor as its own owner. A null TestOwner gives false, since the loop ends
// before null is compared.
bool AActor::IsOwnedBy(const AActor* TestOwner) const
{
	for (const AActor* Link = this; Link; Link = Link->Owner)
	{
		if (Link == TestOwner)
		{
			return true;
		}
	}
	return false;
}

AController* AActor::GetInstigatorController() const
{
	return Instigator ? Instigator->GetController() : nullptr;
}

void AActor::SetReplicates(bool bInReplicates)
{
	bReplicates = bInReplicates;
	// A remote role that is already set is kept, so turning replication on again doesn't demote an
	// autonomous proxy. Roles change only on the machine with authority.
	if (bReplicates && RemoteRole == ROLE_None && Role == ROLE_Authority)
	{
		RemoteRole = ROLE_SimulatedProxy;
	}
	else if (!bReplicates && Role == ROLE_Authority)
	{
		RemoteRole = ROLE_None;
	}
}

void AActor::SetAutonomousProxy(const bool bInAutonomousProxy, const bool bAllowForcePropertyCompare)
{
	if (!bReplicates)
	{
		return;
	}
	const ENetRole OldRemoteRole = RemoteRole;
	RemoteRole = bInAutonomousProxy ? ROLE_AutonomousProxy : ROLE_SimulatedProxy;
	// An update is forced only for a real change of role, and only if the caller asked for it.
	if (bAllowForcePropertyCompare && RemoteRole != OldRemoteRole)
	{
		ForceNetUpdate();
	}
}

int32 AActor::GetFunctionCallspace(UFunction* Function, FFrame* /*Stack*/)
{
	const UWorld* World = GetWorld();
	if (UNetDriver* Driver = World ? World->GetNetDriver() : nullptr)
	{
		return Driver->GetActorFunctionCallspace(this, Function);
	}
	return GetFunctionCallspaceForRole(Function, HasAuthority());
}

bool AActor::CallRemoteFunction(UFunction* Function, void* Parms, FOutParmRec* OutParms, FFrame* Stack)
{
	const UWorld* World = GetWorld();
	if (UNetDriver* Driver = World ? World->GetNetDriver() : nullptr)
	{
		Driver->ProcessRemoteFunction(this, Function, Parms, OutParms, Stack);
		// True says that the call was handed to the driver, not that it was sent or arrived.
		return true;
	}
	return false;
}

// ---- visibility, collision, tags

void AActor::SetActorHiddenInGame(bool bNewHidden)
{
	bHidden = bNewHidden;
}

void AActor::SetActorEnableCollision(bool bNewActorEnableCollision)
{
	if (bActorEnableCollision == bNewActorEnableCollision)
	{
		return;
	}
	// Written before the loop, so whatever reads the flag while a primitive rebuilds its physics
	// state sees the new value.
	bActorEnableCollision = bNewActorEnableCollision;
	for (UActorComponent* Component : OwnedComponentOrder)
	{
		if (UPrimitiveComponent* Primitive = Cast<UPrimitiveComponent>(Component))
		{
			Primitive->RecreatePhysicsState();
		}
	}
}

bool AActor::ActorHasTag(FName Tag) const
{
	// The none name matches nothing, even if the array contains it.
	return !Tag.IsNone() && Tags.Contains(Tag);
}
