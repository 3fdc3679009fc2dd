// Engine-wide enumerations shared by components and traces.
#pragma once

#include "CoreMinimal.h"
#include "Containers/EnumAsByte.h"
#include "UObject/ObjectMacros.h"
#include "Engine/HitResult.h"
#include "EngineTypes.generated.h"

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

