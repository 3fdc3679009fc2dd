// The network layer's wire vocabulary, shared by the driver's sending and receiving halves: the
// message and reference kinds a packet is made of, and the small readers and writers they use.
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "Components/ActorComponent.h"
#include "Serialization/Archive.h"
#include "UObject/UObjectGlobals.h"
#include "RepLayout.h"

namespace TavrinNetWire
{
	enum class ENetMessage : uint8
	{
		Open = 1,
		Call = 2,
		Update = 3,
		Close = 4,
		/** The paths of asset ids this packet names for the first time on its connection; first in the packet. */
		Exports = 5,
		Owner = 6,
	};

	enum class EObjectRef : uint8
	{
		None = 0,
		Actor = 1,
		Subobject = 2,
		Asset = 3,
		/** An asset by the sender's short id, its path told once per connection. */
		AssetId = 4,
	};

	inline void SerializeTransform(FArchive& Ar, FTransform& Transform)
	{
		FVector Location = Transform.GetLocation();
		FQuat Rotation = Transform.GetRotation();
		FVector Scale = Transform.GetScale3D();
		Ar << Location.X << Location.Y << Location.Z;
		Ar << Rotation.X << Rotation.Y << Rotation.Z << Rotation.W;
		Ar << Scale.X << Scale.Y << Scale.Z;
		if (Ar.IsLoading())
		{
			Transform = FTransform(Rotation, Location, Scale);
		}
	}

	inline void WriteBytes(FArchive& Ar, TArray<uint8>& Bytes)
	{
		TavrinNet::WriteVarUInt(Ar, (uint32)Bytes.Num());
		Ar.Serialize(Bytes.GetData(), Bytes.Num());
	}

	inline bool ReadBytes(FArchive& Ar, TArray<uint8>& OutBytes)
	{
		const uint32 Length = TavrinNet::ReadVarUInt(Ar);
		if (Ar.IsError() || (int64)Length > Ar.TotalSize() - Ar.Tell())
		{
			Ar.SetError();
			return false;
		}
		OutBytes.SetNumUninitialized((int32)Length);
		Ar.Serialize(OutBytes.GetData(), Length);
		return !Ar.IsError();
	}

	/** A client is only ever told that it simulates an actor or is its autonomous proxy; any other role byte is damage. */
	inline bool IsReceivableRole(uint8 Role)
	{
		return Role == ROLE_SimulatedProxy || Role == ROLE_AutonomousProxy;
	}

	inline bool IsGone(const AActor* Actor)
	{
		return !IsValid(Actor) || Actor->IsActorBeingDestroyed();
	}

	/** Whether every machine gives Object the same name under its actor, so that the name can stand for it. */
	inline bool IsNetAddressable(const UObject* Object)
	{
		return Object && (Object->IsNameStableForNetworking() || Object->IsSupportedForNetworking());
	}

	/** The object of that name under Actor, if it is one a name may stand for. */
	inline UObject* FindAddressableSubobject(AActor* Actor, const FString& Name)
	{
		UObject* Found = Actor ? StaticFindObjectFast(nullptr, Actor, FName(*Name)) : nullptr;
		return IsNetAddressable(Found) ? Found : nullptr;
	}

	/** How a call names its target, after its function's index. */
	enum class ECallTarget : uint8
	{
		Actor = 0,
		/** One of the components the actor's class makes, by its index among them (FNetDefaultComponents). */
		DefaultComponent = 1,
		/** Any other component by its name, with the id that stands for the name on this connection from now on. */
		NamedComponentFirst = 2,
		/** A component whose name this connection was told before, by that id. */
		NamedComponent = 3,
	};

	struct FCallTargetRef
	{
		ECallTarget Kind = ECallTarget::Actor;
		/** The default component's index, or the name's id. */
		uint32 Id = 0;
		FString Name;
	};

	inline void WriteCallTarget(FArchive& Ar, FCallTargetRef& Target)
	{
		uint8 Kind = (uint8)Target.Kind;
		Ar << Kind;
		if (Target.Kind != ECallTarget::Actor)
		{
			TavrinNet::WriteVarUInt(Ar, Target.Id);
		}
		if (Target.Kind == ECallTarget::NamedComponentFirst)
		{
			Ar << Target.Name;
		}
	}

	/** Reads what WriteCallTarget wrote; an unknown kind, a name id 0 or an empty name is damage. */
	inline bool ReadCallTarget(FArchive& Ar, FCallTargetRef& Out)
	{
		uint8 Kind = 0;
		Ar << Kind;
		Out = FCallTargetRef();
		if (Ar.IsError() || Kind > (uint8)ECallTarget::NamedComponent)
		{
			Ar.SetError();
			return false;
		}
		Out.Kind = (ECallTarget)Kind;
		if (Out.Kind != ECallTarget::Actor)
		{
			Out.Id = TavrinNet::ReadVarUInt(Ar);
		}
		if (Out.Kind == ECallTarget::NamedComponentFirst)
		{
			Ar << Out.Name;
		}
		const bool bNamed = Out.Kind == ECallTarget::NamedComponentFirst || Out.Kind == ECallTarget::NamedComponent;
		if (bNamed && (Out.Id == 0 || (Out.Kind == ECallTarget::NamedComponentFirst && Out.Name.IsEmpty())))
		{
			Ar.SetError();
		}
		return !Ar.IsError();
	}

	/** What a call names: the actor itself (no name), or one of its replicated components. */
	inline UObject* FindCallTarget(AActor* Actor, const FString& SubObjectName)
	{
		if (SubObjectName.IsEmpty())
		{
			return Actor;
		}
		UActorComponent* Component = Cast<UActorComponent>(FindAddressableSubobject(Actor, SubObjectName));
		return (Component && Component->GetOwner() == Actor && Component->GetIsReplicated() && !Component->IsPendingKill()) ? Component : nullptr;
	}
}
