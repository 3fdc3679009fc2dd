// A reusable piece of an actor's behaviour: registration with the world, initialisation, play, ticking.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "Engine/EngineBaseTypes.h"
#include "ActorComponent.generated.h"

class AActor;
class UWorld;
struct FLifetimeProperty;

UCLASS(Abstract, Blueprintable)
class ENGINE_API UActorComponent : public UObject
{
	GENERATED_BODY()

public:
	UActorComponent();

	FActorComponentTickFunction PrimaryComponentTick;

	/** The actor in the outer chain, found when the component is made. */
	AActor* GetOwner() const { return OwnerPrivate; }
	template <class T>
	T* GetOwner() const
	{
		return Cast<T>(OwnerPrivate);
	}
	virtual UWorld* GetWorld() const override;
	/** The owner's local role; ROLE_None without an owner. */
	ENetRole GetOwnerRole() const;

	/**
	 * Registers with the owner's world. On an actor that has already initialised or begun play the
	 * component catches up at once: InitializeComponent (when it wants it) and BeginPlay.
	 */
	void RegisterComponent();
	void RegisterComponentWithWorld(UWorld* InWorld);
	void UnregisterComponent();
	/** Ends play, unregisters, leaves the owner and is marked pending kill. */
	virtual void DestroyComponent(bool bPromoteChildren = false);
	bool IsRegistered() const { return bRegistered; }
	bool HasBeenInitialized() const { return bHasBeenInitialized; }
	bool HasBegunPlay() const { return bHasBegunPlay; }
	bool IsBeingDestroyed() const { return bIsBeingDestroyed; }

	virtual void InitializeComponent();
	virtual void UninitializeComponent();
	virtual void BeginPlay();
	virtual void EndPlay(const EEndPlayReason::Type EndPlayReason);
	virtual void TickComponent(float /*DeltaTime*/, ELevelTick /*TickType*/, FActorComponentTickFunction* /*ThisTickFunction*/) {}

	void SetComponentTickEnabled(bool bEnabled);
	bool IsComponentTickEnabled() const { return PrimaryComponentTick.IsTickFunctionEnabled(); }
	void SetComponentTickInterval(float TickInterval) { PrimaryComponentTick.TickInterval = TickInterval; }
	/** Registers the tick with the world when the component can tick and its owner plays. */
	virtual void RegisterComponentTickFunctions(bool bRegister);

	void SetIsReplicated(bool bShouldReplicate) { bReplicates = bShouldReplicate; }
	void SetIsReplicatedByDefault(bool bNewReplicates) { bReplicates = bNewReplicates; }
	bool GetIsReplicated() const { return bReplicates; }
	/** Lets a component made at run time be referenced over the network by its name under its actor; every machine must give it that name. */
	void SetNetAddressable() { bNetAddressable = true; }
	/** Default subobjects, loaded components and net-addressable ones keep one name on every machine. */
	virtual bool IsNameStableForNetworking() const override { return bNetAddressable || Super::IsNameStableForNetworking(); }
	virtual bool IsSupportedForNetworking() const override { return IsNameStableForNetworking() || GetIsReplicated(); }
	/** The properties that replicate with the owner (Net/UnrealNetwork.h); overrides call Super first. */
	virtual void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const;
	/**
	 * Answers as the owner does, so an authority-only script call on a component is skipped where the
	 * owner has no authority, and a remote call goes where the owner's would; local without an owner
	 * or a world.
	 */
	virtual int32 GetFunctionCallspace(UFunction* Function, FFrame* Stack) override;
	/** Sends the call through the owner's network layer, addressed to this component; only a replicated component's calls travel. */
	virtual bool CallRemoteFunction(UFunction* Function, void* Parameters, FOutParmRec* OutParms, FFrame* Stack) override;

	virtual void Activate(bool bReset = false);
	virtual void Deactivate();
	bool IsActive() const { return bIsActive; }
	void SetActive(bool bNewActive, bool bReset = false);

	bool ComponentHasTag(FName Tag) const { return ComponentTags.Contains(Tag); }

	/** Runs InitializeComponent only when the component asks for it. */
	UPROPERTY()
	bool bWantsInitializeComponent = false;

	UPROPERTY(EditAnywhere, Category=Activation)
	bool bAutoActivate = true;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category=Tags)
	TArray<FName> ComponentTags;

protected:
	virtual void OnRegister();
	virtual void OnUnregister();
	/** For the world's teardown and the owner's destruction. */
	virtual void OnComponentDestroyed(bool /*bDestroyingHierarchy*/) {}

private:
	friend class AActor;

	AActor* OwnerPrivate = nullptr;
	UWorld* WorldPrivate = nullptr;
	bool bRegistered = false;
	bool bHasBeenInitialized = false;
	bool bHasBegunPlay = false;
	bool bIsBeingDestroyed = false;
	bool bIsActive = false;
	bool bReplicates = false;
	bool bNetAddressable = false;
};
