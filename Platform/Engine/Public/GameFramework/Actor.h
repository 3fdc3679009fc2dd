// An object placed in a world: components, transform, attachment, ownership, role, ticking, damage.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/ScriptDelegates.h"
#include "Templates/SubclassOf.h"
#include "Templates/Casts.h"
#include "Engine/EngineBaseTypes.h"
#include "Engine/EngineTypes.h"
#include "Actor.generated.h"

class UActorComponent;
class UInputComponent;
class USceneComponent;
class UPrimitiveComponent;
class UDamageType;
class AController;
class APawn;
class ULevel;
class UWorld;
class FTimerManager;
struct FDamageEvent;
struct FPointDamageEvent;
struct FRadialDamageEvent;
struct FLifetimeProperty;
class UNetConnection;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_FiveParams(FTakeAnyDamageSignature, AActor*, DamagedActor, float, Damage, const UDamageType*, DamageType, AController*, InstigatedBy, AActor*, DamageCauser);

UCLASS(Blueprintable)
class ENGINE_API AActor : public UObject
{
	GENERATED_BODY()

public:
	AActor();

	// ---- ticking

	FActorTickFunction PrimaryActorTick;

	virtual void Tick(float /*DeltaSeconds*/) {}
	/** What the actor's tick function runs: Tick, after whatever the class does first. */
	virtual void TickActor(float DeltaTime, ELevelTick TickType, FActorTickFunction& ThisTickFunction);

	/** The actor's key bindings; a pawn gets one while a local player's controller has it. */
	UInputComponent* InputComponent = nullptr;
	void SetActorTickEnabled(bool bEnabled);
	bool IsActorTickEnabled() const { return PrimaryActorTick.IsTickFunctionEnabled(); }
	void SetActorTickInterval(float TickInterval) { PrimaryActorTick.TickInterval = TickInterval; }
	float GetActorTickInterval() const { return PrimaryActorTick.TickInterval; }

	// ---- the spawn and play sequence (called by the world)

	/** Runs OnConstruction and, once the world's actors are initialised, component initialisation and BeginPlay. */
	void FinishSpawning(const FTransform& Transform, bool bIsDefaultTransform = false);
	bool IsActorInitialized() const { return bActorInitialized; }
	bool HasActorBegunPlay() const { return bActorHasBegunPlay; }
	bool IsActorBeingDestroyed() const { return bActorIsBeingDestroyed; }
	bool IsActorBeginningPlay() const { return bActorBeginningPlay; }

	virtual void OnConstruction(const FTransform& /*Transform*/) {}
	virtual void PreInitializeComponents() {}
	virtual void PostInitializeComponents();
	void InitializeComponents();
	void DispatchBeginPlay();
	/** Ends play for the actor and its components; timers bound to the actor are cleared. */
	virtual void EndPlay(const EEndPlayReason::Type EndPlayReason);
	void RouteEndPlay(const EEndPlayReason::Type EndPlayReason);
	virtual void Destroyed() {}

	bool Destroy(bool bNetForce = false, bool bShouldModifyLevel = true);
	virtual void LifeSpanExpired() { Destroy(); }
	void SetLifeSpan(float InLifespan);
	float GetLifeSpan() const;

	// ---- world

	virtual UWorld* GetWorld() const override;
	ULevel* GetLevel() const;
	FTimerManager& GetWorldTimerManager() const;
	float GetGameTimeSinceCreation() const;
	ENetMode GetNetMode() const;

	// ---- components and transform

	USceneComponent* GetRootComponent() const { return RootComponent; }
	bool SetRootComponent(USceneComponent* NewRootComponent);
	const TSet<UActorComponent*>& GetComponents() const { return OwnedComponents; }
	void AddOwnedComponent(UActorComponent* Component);
	void RemoveOwnedComponent(UActorComponent* Component);
	/** Components in the order they were added to the actor. */
	const TArray<UActorComponent*>& GetOwnedComponentsInOrder() const { return OwnedComponentOrder; }

	template <class T, class AllocatorType>
	void GetComponents(TArray<T*, AllocatorType>& OutComponents, bool /*bIncludeFromChildActors*/ = false) const
	{
		OutComponents.Reset();
		for (UActorComponent* Component : OwnedComponentOrder)
		{
			if (T* Typed = Cast<T>(Component))
			{
				OutComponents.Add(Typed);
			}
		}
	}
	UActorComponent* FindComponentByClass(const TSubclassOf<UActorComponent> ComponentClass) const;
	template <class T>
	T* FindComponentByClass() const
	{
		return static_cast<T*>(FindComponentByClass(T::StaticClass()));
	}
	void RegisterAllComponents();
	void UnregisterAllComponents();

	FVector GetActorLocation() const;
	FRotator GetActorRotation() const;
	FQuat GetActorQuat() const;
	FVector GetActorScale3D() const;
	const FTransform& GetActorTransform() const;
	FVector GetActorForwardVector() const;
	FVector GetActorRightVector() const;
	FVector GetActorUpVector() const;
	bool SetActorLocation(const FVector& NewLocation, bool bSweep = false, struct FHitResult* OutSweepHitResult = nullptr, int32 Teleport = 0);
	bool SetActorRotation(FRotator NewRotation, int32 Teleport = 0);
	bool SetActorRotation(const FQuat& NewRotation, int32 Teleport = 0);
	bool SetActorLocationAndRotation(FVector NewLocation, FRotator NewRotation, bool bSweep = false, struct FHitResult* OutSweepHitResult = nullptr, int32 Teleport = 0);
	bool SetActorTransform(const FTransform& NewTransform, bool bSweep = false, struct FHitResult* OutSweepHitResult = nullptr, int32 Teleport = 0);
	void SetActorScale3D(FVector NewScale3D);
	void SetActorRelativeLocation(FVector NewRelativeLocation);
	/** Relative to the root's attach parent (to the world without one); nothing without a root. */
	void SetActorRelativeTransform(const FTransform& NewRelativeTransform, bool bSweep = false, struct FHitResult* OutSweepHitResult = nullptr, int32 Teleport = 0);

	// ---- attachment

	void AttachToActor(AActor* ParentActor, const FAttachmentTransformRules& AttachmentRules, FName SocketName = NAME_None);
	void AttachToComponent(USceneComponent* Parent, const FAttachmentTransformRules& AttachmentRules, FName SocketName = NAME_None);
	void DetachFromActor(const FDetachmentTransformRules& DetachmentRules);
	AActor* GetAttachParentActor() const;
	USceneComponent* GetDefaultAttachComponent() const { return RootComponent; }
	/** Actors whose roots are attached to any component of this actor. */
	void GetAttachedActors(TArray<AActor*>& OutActors, bool bResetArray = true, bool bRecursivelyIncludeAttachedActors = false) const;

	// ---- ownership and roles

	/** Refused when NewOwner is this actor or is owned by it: an owner chain never loops. */
	void SetOwner(AActor* NewOwner);
	AActor* GetOwner() const { return Owner; }
	/** Whether TestOwner is this actor or anywhere up its owner chain. */
	bool IsOwnedBy(const AActor* TestOwner) const;
	template <class T>
	T* GetOwner() const
	{
		return Cast<T>(Owner);
	}
	APawn* GetInstigator() const { return Instigator; }
	template <class T>
	T* GetInstigator() const
	{
		return Cast<T>(Instigator);
	}
	AController* GetInstigatorController() const;
	void SetInstigator(APawn* InInstigator) { Instigator = InInstigator; }

	bool HasAuthority() const { return GetLocalRole() == ROLE_Authority; }
	ENetRole GetLocalRole() const { return Role; }
	ENetRole GetRemoteRole() const { return RemoteRole; }
	void SetRole(ENetRole InRole) { Role = InRole; }
	void SetRemoteRoleForBackwardsCompat(ENetRole InRemoteRole) { RemoteRole = InRemoteRole; }
	/** Whether the owning client gets this replicated actor as its autonomous proxy (other clients always simulate it). */
	void SetAutonomousProxy(const bool bInAutonomousProxy, const bool bAllowForcePropertyCompare = true);
	void SetReplicates(bool bInReplicates);
	bool GetIsReplicated() const { return bReplicates; }
	void SetReplicateMovement(bool bInReplicateMovement) { bReplicateMovement = bInReplicateMovement; }
	/** The form for constructors: sets the flag and nothing else (the flag itself is private). */
	void SetReplicatingMovement(bool bInReplicateMovement) { bReplicateMovement = bInReplicateMovement; }
	bool IsReplicatingMovement() const { return bReplicateMovement; }
	/** What the server last sent of the root's movement (for actors that replicate movement). */
	const FRepMovement& GetReplicatedMovement() const { return ReplicatedMovement; }
	/** On the server, before each send: the root's location, rotation and velocity into ReplicatedMovement. */
	virtual void GatherCurrentMovement();
	/** On a machine that simulates the actor: ReplicatedMovement arrived. */
	UFUNCTION()
	virtual void OnRep_ReplicatedMovement();
	/** Moves the root to the received location and rotation. */
	virtual void PostNetReceiveLocationAndRotation();
	virtual void PostNetReceiveVelocity(const FVector& /*NewVelocity*/) {}
	/** The root's velocity; a pawn's is its movement component's. */
	virtual FVector GetVelocity() const { return FVector::ZeroVector; }
	void SetNetDormancy(int32 NewDormancy) { NetDormancy = NewDormancy; }
	/** Counts the requests (FNetTestAccess reads the count); every changed actor is sent at each exchange anyway. */
	void ForceNetUpdate() { ++ForceNetUpdateCount; }

	virtual int32 GetFunctionCallspace(UFunction* Function, FFrame* Stack) override;
	virtual bool CallRemoteFunction(UFunction* Function, void* Parms, FOutParmRec* OutParms, FFrame* Stack) override;
	/** The properties that replicate and their conditions (Net/UnrealNetwork.h); overrides call Super first. */
	virtual void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const;
	/** The connection of the player controller at the end of the owner chain, or none. */
	virtual UNetConnection* GetNetConnection() const;

	// ---- visibility, collision, tags

	void SetActorHiddenInGame(bool bNewHidden);
	bool IsHidden() const { return bHidden; }
	void SetActorEnableCollision(bool bNewActorEnableCollision);
	bool GetActorEnableCollision() const { return bActorEnableCollision; }
	bool ActorHasTag(FName Tag) const;
	void SetCanBeDamaged(bool bInCanBeDamaged) { bCanBeDamaged = bInCanBeDamaged; }
	bool CanBeDamaged() const { return bCanBeDamaged; }

	// ---- camera

	/**
	 * Where a player viewing through this actor sees from: its first active camera component when
	 * bFindCameraComponentWhenViewTarget is set and it has one, else its eyes.
	 */
	virtual void CalcCamera(float DeltaTime, struct FMinimalViewInfo& OutResult);
	/** The actor's location and rotation. */
	virtual void GetActorEyesViewPoint(FVector& OutLocation, FRotator& OutRotation) const;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category=Actor)
	bool bFindCameraComponentWhenViewTarget = true;

	// ---- damage

	/**
	 * The base: a point event goes through InternalTakePointDamage, a radial one through
	 * InternalTakeRadialDamage (the falloff of the nearest hit); any non-zero result is broadcast
	 * through OnTakeAnyDamage. Returns the damage taken.
	 */
	virtual float TakeDamage(float DamageAmount, const FDamageEvent& DamageEvent, AController* EventInstigator, AActor* DamageCauser);
	virtual float InternalTakePointDamage(float Damage, const FPointDamageEvent& /*PointDamageEvent*/, AController* /*EventInstigator*/, AActor* /*DamageCauser*/) { return Damage; }
	virtual float InternalTakeRadialDamage(float Damage, const FRadialDamageEvent& RadialDamageEvent, AController* EventInstigator, AActor* DamageCauser);
	/** Hooks after a point or radial event has been turned into damage; the engine's Blueprint events. */
	virtual void ReceivePointDamage(float /*Damage*/, const UDamageType* /*DamageType*/, const FPointDamageEvent& /*PointDamageEvent*/, AController* /*InstigatedBy*/, AActor* /*DamageCauser*/) {}
	virtual void ReceiveRadialDamage(float /*DamageReceived*/, const UDamageType* /*DamageType*/, const FRadialDamageEvent& /*RadialDamageEvent*/, AController* /*InstigatedBy*/, AActor* /*DamageCauser*/) {}
	virtual void ReceiveAnyDamage(float /*Damage*/, const UDamageType* /*DamageType*/, AController* /*InstigatedBy*/, AActor* /*DamageCauser*/) {}

	UPROPERTY(BlueprintAssignable, Category="Game|Damage")
	FTakeAnyDamageSignature OnTakeAnyDamage;

	// ---- public state, as the engine exposes it

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category=Actor)
	TArray<FName> Tags;

	UPROPERTY(EditDefaultsOnly, Category=Replication)
	float NetCullDistanceSquared = 225000000.f;

	UPROPERTY(EditDefaultsOnly, Category=Replication)
	float NetUpdateFrequency = 100.f;

	UPROPERTY(EditDefaultsOnly, Category=Replication)
	float MinNetUpdateFrequency = 2.f;

	UPROPERTY(EditDefaultsOnly, Category=Replication)
	bool bAlwaysRelevant = false;

	UPROPERTY(EditDefaultsOnly, Category=Replication)
	bool bOnlyRelevantToOwner = false;

	UPROPERTY(EditDefaultsOnly, Category=Replication)
	bool bNetLoadOnClient = true;

	/** The spawn's collision handling, stored for the world's spawn rules. */
	ESpawnActorCollisionHandlingMethod SpawnCollisionHandlingMethod = ESpawnActorCollisionHandlingMethod::Undefined;

protected:
	virtual void BeginPlay();

	UPROPERTY()
	USceneComponent* RootComponent = nullptr;

	UPROPERTY(EditDefaultsOnly, Category=Replication)
	bool bReplicates = false;

	UPROPERTY()
	bool bHidden = false;

	UPROPERTY()
	bool bActorEnableCollision = true;

	UPROPERTY()
	bool bCanBeDamaged = true;

	int32 NetDormancy = 1;

private:
	friend class UWorld;
	friend struct FNetTestAccess;

	UPROPERTY(EditDefaultsOnly, Category=Replication)
	bool bReplicateMovement = false;

	/** Sent to the machines that simulate the actor, when it replicates movement. */
	UPROPERTY(ReplicatedUsing=OnRep_ReplicatedMovement)
	FRepMovement ReplicatedMovement;

	AActor* Owner = nullptr;
	APawn* Instigator = nullptr;
	TArray<AActor*> Children;
	TSet<UActorComponent*> OwnedComponents;
	TArray<UActorComponent*> OwnedComponentOrder;
	TEnumAsByte<ENetRole> Role = ROLE_Authority;
	TEnumAsByte<ENetRole> RemoteRole = ROLE_None;
	int32 ForceNetUpdateCount = 0;
	float CreationTime = 0.f;
	/** Where the spawn placed the root, so that FinishSpawning can tell a different transform from the same one. */
	FTransform SpawnTransform;
	float InitialLifeSpan = 0.f;
	FTimerHandle TimerHandle_LifeSpanExpired;
	bool bActorInitialized = false;
	bool bActorHasBegunPlay = false;
	bool bActorIsBeingDestroyed = false;
	bool bHasFinishedSpawning = false;
	bool bActorBeginningPlay = false;
};
