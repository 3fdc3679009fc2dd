// Frame, tick, role and attachment types shared by worlds, actors and components.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "UObject/WeakObjectPtrTemplates.h"
#include "EngineBaseTypes.generated.h"

class UWorld;
class AActor;
class UActorComponent;

/** What a world's tick advances. */
enum ELevelTick
{
	LEVELTICK_TimeOnly = 0,
	LEVELTICK_ViewportsOnly = 1,
	LEVELTICK_All = 2,
	LEVELTICK_PauseTick = 3,
};

/** The phases of a frame; every tick function runs in one of them. */
UENUM(BlueprintType)
enum ETickingGroup
{
	TG_PrePhysics UMETA(DisplayName="Pre Physics"),
	TG_StartPhysics UMETA(Hidden),
	TG_DuringPhysics UMETA(DisplayName="During Physics"),
	TG_EndPhysics UMETA(Hidden),
	TG_PostPhysics UMETA(DisplayName="Post Physics"),
	TG_PostUpdateWork UMETA(DisplayName="Post Update Work"),
	TG_LastDemotable UMETA(Hidden),
	TG_NewlySpawned UMETA(Hidden),
	TG_MAX,
};

/** How the world is run; only standalone exists until networking arrives. */
enum ENetMode
{
	NM_Standalone,
	NM_DedicatedServer,
	NM_ListenServer,
	NM_Client,
	NM_MAX,
};

/** Who owns the truth about an actor on this machine. */
UENUM()
enum ENetRole
{
	ROLE_None,
	ROLE_SimulatedProxy,
	ROLE_AutonomousProxy,
	ROLE_Authority,
	ROLE_MAX,
};

/** Why an actor or component leaves play. */
UENUM(BlueprintType)
namespace EEndPlayReason
{
	enum Type
	{
		Destroyed,
		LevelTransition,
		EndPlayInEditor,
		RemovedFromWorld,
		Quit,
	};
}

/** What a spawn does when the new actor would overlap something. Stored; nothing adjusts yet. */
UENUM()
enum class ESpawnActorCollisionHandlingMethod : uint8
{
	Undefined,
	AlwaysSpawn,
	AdjustIfPossibleButAlwaysSpawn,
	AdjustIfPossibleButDontSpawnIfColliding,
	DontSpawnIfColliding,
};

/** What happened to a key or axis, as input bindings ask for it. */
UENUM(BlueprintType)
enum EInputEvent
{
	IE_Pressed = 0,
	IE_Released = 1,
	IE_Repeat = 2,
	IE_DoubleClick = 3,
	IE_Axis = 4,
	IE_MAX = 5,
};

/** How a game viewport takes the mouse when it is clicked. */
UENUM()
enum class EMouseCaptureMode : uint8
{
	/** The viewport never holds the mouse. */
	NoCapture,
	/** Held from the first click on; that mouse down does not reach the game. */
	CapturePermanently,
	/** Held from the first click on; that mouse down reaches the game too. */
	CapturePermanently_IncludingInitialMouseDown,
	/** Held while a button is down, released on its release. */
	CaptureDuringMouseDown,
	/** Held only while the right button is down. */
	CaptureDuringRightMouseDown,
};

/** Whether the cursor is kept inside the game viewport. */
UENUM()
enum class EMouseLockMode : uint8
{
	DoNotLock,
	/** Only while the viewport holds the mouse. */
	LockOnCapture,
	LockAlways,
	LockInFullscreen,
};

/** How each part of a transform is treated when attaching. */
enum class EAttachmentRule : uint8
{
	KeepRelative,
	KeepWorld,
	SnapToTarget,
};

struct ENGINE_API FAttachmentTransformRules
{
	static FAttachmentTransformRules KeepRelativeTransform;
	static FAttachmentTransformRules KeepWorldTransform;
	static FAttachmentTransformRules SnapToTargetNotIncludingScale;
	static FAttachmentTransformRules SnapToTargetIncludingScale;

	FAttachmentTransformRules(EAttachmentRule InRule, bool bInWeldSimulatedBodies)
		: LocationRule(InRule), RotationRule(InRule), ScaleRule(InRule), bWeldSimulatedBodies(bInWeldSimulatedBodies)
	{
	}
	FAttachmentTransformRules(EAttachmentRule InLocationRule, EAttachmentRule InRotationRule, EAttachmentRule InScaleRule, bool bInWeldSimulatedBodies)
		: LocationRule(InLocationRule), RotationRule(InRotationRule), ScaleRule(InScaleRule), bWeldSimulatedBodies(bInWeldSimulatedBodies)
	{
	}

	EAttachmentRule LocationRule;
	EAttachmentRule RotationRule;
	EAttachmentRule ScaleRule;
	bool bWeldSimulatedBodies;
};

enum class EDetachmentRule : uint8
{
	KeepRelative,
	KeepWorld,
};

struct ENGINE_API FDetachmentTransformRules
{
	static FDetachmentTransformRules KeepRelativeTransform;
	static FDetachmentTransformRules KeepWorldTransform;

	FDetachmentTransformRules(EDetachmentRule InRule, bool bInCallModify)
		: LocationRule(InRule), RotationRule(InRule), ScaleRule(InRule), bCallModify(bInCallModify)
	{
	}
	FDetachmentTransformRules(EDetachmentRule InLocationRule, EDetachmentRule InRotationRule, EDetachmentRule InScaleRule, bool bInCallModify)
		: LocationRule(InLocationRule), RotationRule(InRotationRule), ScaleRule(InScaleRule), bCallModify(bInCallModify)
	{
	}

	EDetachmentRule LocationRule;
	EDetachmentRule RotationRule;
	EDetachmentRule ScaleRule;
	bool bCallModify;
};

/**
 * One registered piece of per-frame work. The world keeps the registered functions; a frame runs
 * those that were enabled when the frame started and are still enabled when their turn comes.
 */
struct ENGINE_API FTickFunction
{
	FTickFunction() = default;
	virtual ~FTickFunction();
	FTickFunction(const FTickFunction&) = delete;
	FTickFunction& operator=(const FTickFunction&) = delete;

	TEnumAsByte<ETickingGroup> TickGroup = TG_PrePhysics;
	bool bTickEvenWhenPaused = false;
	bool bCanEverTick = false;
	bool bStartWithTickEnabled = true;
	bool bAllowTickOnDedicatedServer = true;
	/** Seconds between runs; zero runs every frame. */
	float TickInterval = 0.f;

	void RegisterTickFunction(UWorld* World);
	void UnRegisterTickFunction();
	bool IsTickFunctionRegistered() const { return RegisteredWorld != nullptr; }
	void SetTickFunctionEnable(bool bInEnabled);
	bool IsTickFunctionEnabled() const { return bTickEnabled; }
	void SetTickInterval(float NewInterval) { TickInterval = NewInterval; }
	/** The enabled state at registration: as set before it, else bStartWithTickEnabled. */
	bool GetEnabledStateForRegistration() const { return bEnableStateSet ? bTickEnabled : bStartWithTickEnabled; }

	/**
	 * This function runs after TargetTickFunction in every frame both run (in the later of their
	 * groups), for as long as TargetObject lives.
	 */
	void AddPrerequisite(UObject* TargetObject, FTickFunction& TargetTickFunction);
	void RemovePrerequisite(UObject* TargetObject, FTickFunction& TargetTickFunction);

	/** Runs the work; DeltaTime is the time since this function last ran. */
	virtual void ExecuteTick(float DeltaTime, ELevelTick TickType) = 0;
	/** The actor whose spawn position orders this function within its group. */
	virtual const AActor* GetOrderingActor() const = 0;

private:
	friend class FTickTaskManager;
	struct FPrerequisite
	{
		TWeakObjectPtr<UObject> Object;
		FTickFunction* Function = nullptr;
	};
	TArray<FPrerequisite> Prerequisites;
	UWorld* RegisteredWorld = nullptr;
	bool bTickEnabled = true;
	bool bEnableStateSet = false;
	/** Time gathered since the last run, for functions with an interval. */
	float AccumulatedTime = 0.f;
	int64 RegistrationSerial = 0;
	/** Counts switches from off to on, so a frame can tell a function switched off and on again since it began. */
	uint32 EnableSerial = 0;
};

struct ENGINE_API FActorTickFunction : public FTickFunction
{
	FActorTickFunction() = default;
	AActor* Target = nullptr;
	virtual void ExecuteTick(float DeltaTime, ELevelTick TickType) override;
	virtual const AActor* GetOrderingActor() const override { return Target; }
};

struct ENGINE_API FActorComponentTickFunction : public FTickFunction
{
	FActorComponentTickFunction() = default;
	UActorComponent* Target = nullptr;
	virtual void ExecuteTick(float DeltaTime, ELevelTick TickType) override;
	virtual const AActor* GetOrderingActor() const override;
};

/** A minimal map address: the map name and its "?Key=Value" options. */
struct ENGINE_API FURL
{
	FURL() = default;
	explicit FURL(const TCHAR* InMapAndOptions);

	FString Map;
	TArray<FString> Op;

	void AddOption(const TCHAR* Option) { Op.Add(Option); }
	bool HasOption(const TCHAR* Test) const;
	/** The text after "Key=" of the first matching option, or Default. */
	const TCHAR* GetOption(const TCHAR* Match, const TCHAR* Default) const;
};
