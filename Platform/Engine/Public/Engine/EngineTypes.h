// Engine-wide types: collision channels and responses, what a trace found, what a hit carries to
// TakeDamage, and the handle of a timer.
#pragma once

#include "CoreMinimal.h"
#include "Containers/EnumAsByte.h"
#include "UObject/ObjectMacros.h"
#include "UObject/Class.h"
#include "Templates/SubclassOf.h"
#include "UObject/WeakObjectPtrTemplates.h"
#include "EngineTypes.generated.h"

class AActor;
class UDamageType;
class UPrimitiveComponent;

/** The trace and object channels; projects rename the game channels in their engine ini. */
UENUM(BlueprintType)
enum ECollisionChannel
{
	ECC_WorldStatic UMETA(DisplayName="WorldStatic"),
	ECC_WorldDynamic UMETA(DisplayName="WorldDynamic"),
	ECC_Pawn UMETA(DisplayName="Pawn"),
	ECC_Visibility UMETA(DisplayName="Visibility"),
	ECC_Camera UMETA(DisplayName="Camera"),
	ECC_PhysicsBody UMETA(DisplayName="PhysicsBody"),
	ECC_Vehicle UMETA(DisplayName="Vehicle"),
	ECC_Destructible UMETA(DisplayName="Destructible"),

	ECC_EngineTraceChannel1 UMETA(Hidden),
	ECC_EngineTraceChannel2 UMETA(Hidden),
	ECC_EngineTraceChannel3 UMETA(Hidden),
	ECC_EngineTraceChannel4 UMETA(Hidden),
	ECC_EngineTraceChannel5 UMETA(Hidden),
	ECC_EngineTraceChannel6 UMETA(Hidden),

	ECC_GameTraceChannel1 UMETA(Hidden),
	ECC_GameTraceChannel2 UMETA(Hidden),
	ECC_GameTraceChannel3 UMETA(Hidden),
	ECC_GameTraceChannel4 UMETA(Hidden),
	ECC_GameTraceChannel5 UMETA(Hidden),
	ECC_GameTraceChannel6 UMETA(Hidden),
	ECC_GameTraceChannel7 UMETA(Hidden),
	ECC_GameTraceChannel8 UMETA(Hidden),
	ECC_GameTraceChannel9 UMETA(Hidden),
	ECC_GameTraceChannel10 UMETA(Hidden),
	ECC_GameTraceChannel11 UMETA(Hidden),
	ECC_GameTraceChannel12 UMETA(Hidden),
	ECC_GameTraceChannel13 UMETA(Hidden),
	ECC_GameTraceChannel14 UMETA(Hidden),
	ECC_GameTraceChannel15 UMETA(Hidden),
	ECC_GameTraceChannel16 UMETA(Hidden),
	ECC_GameTraceChannel17 UMETA(Hidden),
	ECC_GameTraceChannel18 UMETA(Hidden),

	ECC_OverlapAll_Deprecated UMETA(Hidden),
	ECC_MAX,
};

/** How a component answers a channel. */
UENUM(BlueprintType)
enum ECollisionResponse
{
	ECR_Ignore UMETA(DisplayName="Ignore"),
	ECR_Overlap UMETA(DisplayName="Overlap"),
	ECR_Block UMETA(DisplayName="Block"),
	ECR_MAX,
};

/** Which kinds of collision a component takes part in. */
UENUM(BlueprintType)
namespace ECollisionEnabled
{
	enum Type
	{
		NoCollision UMETA(DisplayName="No Collision"),
		QueryOnly UMETA(DisplayName="Query Only (No Physics Collision)"),
		PhysicsOnly UMETA(DisplayName="Physics Only (No Query Collision)"),
		QueryAndPhysics UMETA(DisplayName="Collision Enabled (Query and Physics)")
	};
}

/** Whether a component may move, or light and shadows may be precomputed for it. */
UENUM(BlueprintType)
namespace EComponentMobility
{
	enum Type
	{
		Static,
		Stationary,
		Movable
	};
}

/** The space a socket's or component's transform is given in. */
UENUM()
enum ERelativeTransformSpace
{
	RTS_World,
	RTS_Actor,
	RTS_Component,
	RTS_ParentBoneSpace,
};

/** One response per channel; queries combine it with the component's own. */
struct ENGINE_API FCollisionResponseContainer
{
	/** Every channel starts at Block, as a trace's own responses do by default. */
	FCollisionResponseContainer() { SetAllChannels(ECR_Block); }
	explicit FCollisionResponseContainer(ECollisionResponse DefaultResponse) { SetAllChannels(DefaultResponse); }

	bool SetResponse(ECollisionChannel Channel, ECollisionResponse NewResponse)
	{
		const bool bChanged = EnumArray[Channel] != NewResponse;
		EnumArray[Channel] = static_cast<uint8>(NewResponse);
		return bChanged;
	}

	bool SetAllChannels(ECollisionResponse NewResponse)
	{
		bool bChanged = false;
		for (int32 Index = 0; Index < ECC_MAX; ++Index)
		{
			bChanged |= EnumArray[Index] != NewResponse;
			EnumArray[Index] = static_cast<uint8>(NewResponse);
		}
		return bChanged;
	}

	/** Changes only the channels that answer OldResponse. */
	bool ReplaceChannels(ECollisionResponse OldResponse, ECollisionResponse NewResponse)
	{
		bool bChanged = false;
		for (int32 Index = 0; Index < ECC_MAX; ++Index)
		{
			if (EnumArray[Index] == OldResponse && OldResponse != NewResponse)
			{
				EnumArray[Index] = static_cast<uint8>(NewResponse);
				bChanged = true;
			}
		}
		return bChanged;
	}

	ECollisionResponse GetResponse(ECollisionChannel Channel) const { return static_cast<ECollisionResponse>(EnumArray[Channel]); }

	bool operator==(const FCollisionResponseContainer& Other) const
	{
		for (int32 Index = 0; Index < ECC_MAX; ++Index)
		{
			if (EnumArray[Index] != Other.EnumArray[Index])
			{
				return false;
			}
		}
		return true;
	}
	bool operator!=(const FCollisionResponseContainer& Other) const { return !(*this == Other); }

	/** The weaker of the two responses, channel by channel. */
	static FCollisionResponseContainer CreateMinContainer(const FCollisionResponseContainer& A, const FCollisionResponseContainer& B)
	{
		FCollisionResponseContainer Result;
		for (int32 Index = 0; Index < ECC_MAX; ++Index)
		{
			Result.EnumArray[Index] = FMath::Min(A.EnumArray[Index], B.EnumArray[Index]);
		}
		return Result;
	}

	uint8 EnumArray[ECC_MAX];
};

// ---- traces

/**
 * One hit of a line trace. A trace that starts inside a shape reports that shape at once:
 * bStartPenetrating is true, Time and Distance are 0, Location and ImpactPoint are the trace start,
 * and Normal and ImpactNormal point against the trace direction (for a trace of no length, up).
 */
USTRUCT(BlueprintType)
struct ENGINE_API FHitResult
{
	GENERATED_BODY()

	FHitResult() { Init(); }
	explicit FHitResult(float InTime)
	{
		Init();
		Time = InTime;
	}
	FHitResult(const FVector& Start, const FVector& End) { Init(Start, End); }

	void Init() { *this = FHitResult(EForceInit::ForceInit); }
	void Init(const FVector& Start, const FVector& End)
	{
		Init();
		TraceStart = Start;
		TraceEnd = End;
	}
	void Reset(float InTime = 1.f, bool bPreserveTraceData = true)
	{
		const FVector SavedStart = TraceStart;
		const FVector SavedEnd = TraceEnd;
		Init();
		Time = InTime;
		if (bPreserveTraceData)
		{
			TraceStart = SavedStart;
			TraceEnd = SavedEnd;
		}
	}

	AActor* GetActor() const { return Actor.Get(); }
	UPrimitiveComponent* GetComponent() const { return Component.Get(); }
	bool IsValidBlockingHit() const { return bBlockingHit && !bStartPenetrating; }

	UPROPERTY()
	int32 FaceIndex = INDEX_NONE;
	/** Fraction of the way from TraceStart to TraceEnd, 0 to 1. */
	UPROPERTY()
	float Time = 1.f;
	UPROPERTY()
	float Distance = 0.f;
	UPROPERTY()
	FVector Location = FVector::ZeroVector;
	UPROPERTY()
	FVector ImpactPoint = FVector::ZeroVector;
	UPROPERTY()
	FVector Normal = FVector::ZeroVector;
	UPROPERTY()
	FVector ImpactNormal = FVector::ZeroVector;
	UPROPERTY()
	FVector TraceStart = FVector::ZeroVector;
	UPROPERTY()
	FVector TraceEnd = FVector::ZeroVector;
	UPROPERTY()
	float PenetrationDepth = 0.f;
	/** The instance index for instanced meshes, else INDEX_NONE. */
	UPROPERTY()
	int32 Item = INDEX_NONE;
	UPROPERTY()
	uint8 ElementIndex = 0;
	UPROPERTY()
	bool bBlockingHit = false;
	UPROPERTY()
	bool bStartPenetrating = false;
	UPROPERTY()
	TWeakObjectPtr<AActor> Actor;
	UPROPERTY()
	TWeakObjectPtr<UPrimitiveComponent> Component;
	UPROPERTY()
	FName BoneName = NAME_None;
	UPROPERTY()
	FName MyBoneName = NAME_None;

private:
	explicit FHitResult(EForceInit) {}
};

// ---- damage: a plain event, a point hit or a radial blast

struct ENGINE_API FDamageEvent
{
	FDamageEvent() = default;
	explicit FDamageEvent(TSubclassOf<UDamageType> InDamageTypeClass)
		: DamageTypeClass(InDamageTypeClass)
	{
	}
	virtual ~FDamageEvent() = default;
	FDamageEvent(const FDamageEvent&) = default;
	FDamageEvent& operator=(const FDamageEvent&) = default;

	TSubclassOf<UDamageType> DamageTypeClass;

	static const int32 ClassID = 0;
	virtual int32 GetTypeID() const { return FDamageEvent::ClassID; }
	/** True for this event's own type and every type it derives from. */
	virtual bool IsOfType(int32 InID) const { return FDamageEvent::ClassID == InID; }

	/** The hit on HitActor that best stands for this event, and the direction of the impulse. */
	virtual void GetBestHitInfo(const AActor* HitActor, const AActor* HitInstigator, FHitResult& OutHitInfo, FVector& OutImpulseDir) const;
};

struct ENGINE_API FPointDamageEvent : public FDamageEvent
{
	FPointDamageEvent() = default;
	FPointDamageEvent(float InDamage, const FHitResult& InHitInfo, const FVector& InShotDirection, TSubclassOf<UDamageType> InDamageTypeClass)
		: FDamageEvent(InDamageTypeClass), Damage(InDamage), ShotDirection(InShotDirection), HitInfo(InHitInfo)
	{
	}

	float Damage = 0.f;
	FVector ShotDirection = FVector::ZeroVector;
	FHitResult HitInfo;

	static const int32 ClassID = 1;
	virtual int32 GetTypeID() const override { return FPointDamageEvent::ClassID; }
	virtual bool IsOfType(int32 InID) const override { return FPointDamageEvent::ClassID == InID || FDamageEvent::IsOfType(InID); }
	virtual void GetBestHitInfo(const AActor* HitActor, const AActor* HitInstigator, FHitResult& OutHitInfo, FVector& OutImpulseDir) const override;
};

/** A blast's strength over distance: full inside InnerRadius, falling to MinimumDamage at OuterRadius. */
struct ENGINE_API FRadialDamageParams
{
	FRadialDamageParams() = default;
	FRadialDamageParams(float InBaseDamage, float InMinimumDamage, float InInnerRadius, float InOuterRadius, float InDamageFalloff)
		: BaseDamage(InBaseDamage), MinimumDamage(InMinimumDamage), InnerRadius(InInnerRadius), OuterRadius(InOuterRadius), DamageFalloff(InDamageFalloff)
	{
	}
	FRadialDamageParams(float InBaseDamage, float InInnerRadius, float InOuterRadius, float InDamageFalloff)
		: BaseDamage(InBaseDamage), InnerRadius(InInnerRadius), OuterRadius(InOuterRadius), DamageFalloff(InDamageFalloff)
	{
	}

	float BaseDamage = 0.f;
	float MinimumDamage = 0.f;
	float InnerRadius = 0.f;
	float OuterRadius = 0.f;
	float DamageFalloff = 1.f;

	float GetMaxRadius() const { return FMath::Max(FMath::Max(InnerRadius, OuterRadius), 0.f); }
	/**
	 * 1 inside the inner radius or without falloff, 0 at and beyond the outer radius, and between
	 * them (1 - (d - Inner) / (Outer - Inner)) raised to DamageFalloff.
	 */
	float GetDamageScale(float DistanceFromEpicenter) const;
};

struct ENGINE_API FRadialDamageEvent : public FDamageEvent
{
	FRadialDamageParams Params;
	FVector Origin = FVector::ZeroVector;
	/** The components of the damaged actor that the blast reached. */
	TArray<FHitResult> ComponentHits;

	static const int32 ClassID = 2;
	virtual int32 GetTypeID() const override { return FRadialDamageEvent::ClassID; }
	virtual bool IsOfType(int32 InID) const override { return FRadialDamageEvent::ClassID == InID || FDamageEvent::IsOfType(InID); }
	virtual void GetBestHitInfo(const AActor* HitActor, const AActor* HitInstigator, FHitResult& OutHitInfo, FVector& OutImpulseDir) const override;
};

// ---- movement

/** How a character moves: the physics its movement component runs. */
UENUM(BlueprintType)
enum EMovementMode
{
	MOVE_None UMETA(DisplayName="None"),
	MOVE_Walking UMETA(DisplayName="Walking"),
	MOVE_NavWalking UMETA(DisplayName="Navmesh Walking"),
	MOVE_Falling UMETA(DisplayName="Falling"),
	MOVE_Swimming UMETA(DisplayName="Swimming"),
	MOVE_Flying UMETA(DisplayName="Flying"),
	MOVE_Custom UMETA(DisplayName="Custom"),
	MOVE_MAX UMETA(Hidden),
};

/**
 * The root component's movement as the server sends it to the machines that simulate the actor:
 * location and velocity rounded to whole units, the rotation's axes to a byte each, as the engine's
 * default quantization levels do.
 */
USTRUCT()
struct ENGINE_API FRepMovement
{
	GENERATED_BODY()

	UPROPERTY(Transient)
	FVector LinearVelocity = FVector::ZeroVector;

	UPROPERTY(Transient)
	FVector AngularVelocity = FVector::ZeroVector;

	UPROPERTY(Transient)
	FVector Location = FVector::ZeroVector;

	UPROPERTY(Transient)
	FRotator Rotation = FRotator::ZeroRotator;

	bool NetSerialize(FArchive& Ar, class UPackageMap* Map, bool& bOutSuccess);

	bool operator==(const FRepMovement& Other) const
	{
		return LinearVelocity == Other.LinearVelocity && AngularVelocity == Other.AngularVelocity && Location == Other.Location && Rotation == Other.Rotation;
	}
	bool operator!=(const FRepMovement& Other) const { return !(*this == Other); }
};

template <>
struct TStructOpsTypeTraits<FRepMovement> : public TStructOpsTypeTraitsBase2<FRepMovement>
{
	enum
	{
		WithNetSerializer = true,
		WithIdenticalViaEquality = true,
	};
};

// ---- timers

/** The caller's reference to one timer of a timer manager. */
struct ENGINE_API FTimerHandle
{
	FTimerHandle() = default;

	bool IsValid() const { return Handle != 0; }
	void Invalidate() { Handle = 0; }

	bool operator==(const FTimerHandle& Other) const { return Handle == Other.Handle; }
	bool operator!=(const FTimerHandle& Other) const { return Handle != Other.Handle; }

	FString ToString() const;

private:
	friend class FTimerManager;
	uint64 Handle = 0;
};
