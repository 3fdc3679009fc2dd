// The driver's receiving half: packets validated whole, then applied, and references kept until they resolve.
#include "Engine/NetDriver.h"
#include "Engine/NetConnection.h"
#include "Engine/World.h"
#include "Engine/Level.h"
#include "GameFramework/Actor.h"
#include "GameFramework/PlayerController.h"
#include "Components/ActorComponent.h"
#include "Serialization/MemoryReader.h"
#include "Serialization/MemoryWriter.h"
#include "UObject/Class.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UnrealType.h"
#include "RepLayout.h"

#include "NetDefaultComponents.h"
#include "NetRemoteFunctions.h"
#include "NetWireFormat.h"

using namespace TavrinNetWire;

// ---- receiving

void UNetDriver::TickDispatch()
{
	TArray<UNetConnection*> Connections = ClientConnections;
	if (ServerConnection)
	{
		Connections.Add(ServerConnection);
	}
	for (UNetConnection* Connection : Connections)
	{
		TArray<TArray<uint8>> Packets = MoveTemp(Connection->IncomingPackets);
		Connection->IncomingPackets.Reset();
		for (const TArray<uint8>& Packet : Packets)
		{
			ReceivePacket(Connection, Packet);
		}
	}
	if (!bIsServer && PendingReferences.Num() > 0)
	{
		ResolvePendingReferences();
	}
}

void UNetDriver::ReceivePacket(UNetConnection* From, const TArray<uint8>& Packet)
{
	// A packet is applied whole or not at all: what a damaged tail would leave half-applied is worse than losing it.
	ReceivingFrom = From;
	bValidating = true;
	const bool bValid = ValidatePacket(Packet);
	bValidating = false;
	ValidatingAssetPaths.Reset();
	ValidatingParsedPaths.Reset();
	ValidatingComponentNames.Reset();
	UnresolvedReads.Reset();
	FNetByteLedger& Ledger = From->ReceivedBytes;
	Ledger.Packets.Add(Packet.Num());
	if (!bValid)
	{
		Ledger.Rejected.Add(Packet.Num());
		ReceivingFrom = nullptr;
		++RejectedPackets;
		return;
	}
	FMemoryReader Reader(Packet);
	while (!Reader.AtEnd() && !Reader.IsError())
	{
		const int64 MessageStart = Reader.Tell();
		uint8 Type = 0;
		Reader << Type;
		UnresolvedReads.Reset();
		FReceivedMessage Message;
		switch ((ENetMessage)Type)
		{
		case ENetMessage::Exports:
			ReceiveExports(Reader);
			Ledger.Exports.Add(Reader.Tell() - MessageStart);
			break;
		case ENetMessage::Open:
		{
			const int32 Count = (int32)TavrinNet::ReadVarUInt(Reader);
			Ledger.Framing.Add(Reader.Tell() - MessageStart);
			ReceiveOpenings(From, Reader, Count);
			break;
		}
		case ENetMessage::Call:
			ReceiveCall(From, Reader, Message);
			Ledger.Calls.FindOrAdd(Message.Function).Add(Reader.Tell() - MessageStart);
			break;
		case ENetMessage::Update:
			ReceiveUpdate(Reader, Message);
			Ledger.AddActorMessage(Message.Class, Reader.Tell() - MessageStart, Message.MovementBytes);
			break;
		case ENetMessage::Close:
			ReceiveClose(Reader, Message);
			Ledger.AddActorMessage(Message.Class, Reader.Tell() - MessageStart, 0);
			break;
		case ENetMessage::Owner:
			ReceiveOwnerChange(Reader, Message);
			Ledger.AddActorMessage(Message.Class, Reader.Tell() - MessageStart, 0);
			break;
		default:
			Reader.SetError();
			break;
		}
	}
	UnresolvedReads.Reset();
	ReceivingFrom = nullptr;
}

namespace
{
	bool ReceiveActorState(FArchive& Ar, AActor* Actor, UNetDriver& Driver, TArray<FPendingRepNotify>& Notifies, int64& OutMovementBytes)
	{
		if (!FRepLayout::Get(Actor->GetClass()).ReceiveBlock(Ar, Actor, Driver, Notifies, &OutMovementBytes))
		{
			return false;
		}
		const uint32 NumComponents = TavrinNet::ReadVarUInt(Ar);
		for (uint32 Index = 0; Index < NumComponents && !Ar.IsError(); ++Index)
		{
			FString Name;
			Ar << Name;
			UActorComponent* Component = Cast<UActorComponent>(StaticFindObjectFast(nullptr, Actor, FName(*Name)));
			if (!Component)
			{
				// Without the component the rest of the block cannot be read.
				Ar.SetError();
				return false;
			}
			FRepLayout::Get(Component->GetClass()).ReceiveBlock(Ar, Component, Driver, Notifies);
		}
		return !Ar.IsError();
	}

	/** Reads an actor's block as ReceiveActorState would, applying nothing. Object is the actor, or its class default for one not spawned yet. */
	bool ValidateActorState(FArchive& Ar, AActor* Actor, UNetDriver& Driver)
	{
		if (!FRepLayout::Get(Actor->GetClass()).ValidateBlock(Ar, Actor, Driver))
		{
			return false;
		}
		const uint32 NumComponents = TavrinNet::ReadVarUInt(Ar);
		for (uint32 Index = 0; Index < NumComponents && !Ar.IsError(); ++Index)
		{
			FString Name;
			Ar << Name;
			UActorComponent* Component = Ar.IsError() ? nullptr : Cast<UActorComponent>(StaticFindObjectFast(nullptr, Actor, FName(*Name)));
			if (!Component)
			{
				Ar.SetError();
				return false;
			}
			if (!FRepLayout::Get(Component->GetClass()).ValidateBlock(Ar, Component, Driver))
			{
				return false;
			}
		}
		return !Ar.IsError() && Ar.AtEnd();
	}
}

bool UNetDriver::ValidatePacket(const TArray<uint8>& Packet)
{
	FMemoryReader Reader(Packet);
	while (!Reader.AtEnd())
	{
		uint8 Type = 0;
		Reader << Type;
		const ENetMessage Message = (ENetMessage)Type;
		// A client sends the server remote calls only, with the paths of the assets they name.
		if (Reader.IsError() || (bIsServer && Message != ENetMessage::Call && Message != ENetMessage::Exports))
		{
			return false;
		}
		switch (Message)
		{
		case ENetMessage::Exports:
			if (!ValidateExports(Reader))
			{
				return false;
			}
			break;
		case ENetMessage::Open:
			if (!ValidateOpenings(Reader))
			{
				return false;
			}
			break;
		case ENetMessage::Call:
			if (!ValidateCall(Reader))
			{
				return false;
			}
			break;
		case ENetMessage::Update:
		{
			const uint32 NetId = TavrinNet::ReadVarUInt(Reader);
			TArray<uint8> Block;
			if (!ReadBytes(Reader, Block))
			{
				return false;
			}
			AActor* Actor = FindActorByNetId(NetId);
			FMemoryReader BlockReader(Block);
			if (!IsGone(Actor) && !ValidateActorState(BlockReader, Actor, *this))
			{
				return false;
			}
			break;
		}
		case ENetMessage::Close:
			TavrinNet::ReadVarUInt(Reader);
			break;
		case ENetMessage::Owner:
		{
			TavrinNet::ReadVarUInt(Reader);
			TavrinNet::ReadVarUInt(Reader);
			uint8 Role = 0;
			Reader << Role;
			if (!IsReceivableRole(Role))
			{
				return false;
			}
			break;
		}
		default:
			return false;
		}
		if (Reader.IsError())
		{
			return false;
		}
	}
	return true;
}

bool UNetDriver::ValidateOpenings(FArchive& Ar)
{
	const uint32 Count = TavrinNet::ReadVarUInt(Ar);
	for (uint32 Index = 0; Index < Count && !Ar.IsError(); ++Index)
	{
		const uint32 NetId = TavrinNet::ReadVarUInt(Ar);
		FString ClassPath;
		Ar << ClassPath;
		FTransform Transform;
		SerializeTransform(Ar, Transform);
		TavrinNet::ReadVarUInt(Ar);
		uint8 Role = 0;
		Ar << Role;
		TArray<uint8> Block;
		if (!ReadBytes(Ar, Block) || NetId == 0 || !IsReceivableRole(Role))
		{
			return false;
		}
		UClass* Class = FindObject<UClass>(nullptr, *ClassPath);
		if (!Class || !Class->IsChildOf(AActor::StaticClass()))
		{
			return false;
		}
		// Components made at spawn are not on the class default; only the actor's own block can be read ahead.
		FMemoryReader BlockReader(Block);
		if (!FRepLayout::Get(Class).ValidateBlock(BlockReader, Class->GetDefaultObject(), *this))
		{
			return false;
		}
		TavrinNet::ReadVarUInt(BlockReader);
		if (BlockReader.IsError())
		{
			return false;
		}
	}
	return !Ar.IsError();
}

bool UNetDriver::ValidateCall(FArchive& Ar)
{
	const uint32 NetId = TavrinNet::ReadVarUInt(Ar);
	const uint32 FunctionIndex = TavrinNet::ReadVarUInt(Ar);
	FCallTargetRef TargetRef;
	if (!ReadCallTarget(Ar, TargetRef))
	{
		return false;
	}
	TArray<uint8> Parameters;
	if (!ReadBytes(Ar, Parameters))
	{
		return false;
	}
	if (TargetRef.Kind == ECallTarget::NamedComponentFirst)
	{
		ValidatingComponentNames.Add(TargetRef.Id, TargetRef.Name);
	}
	bool bUnknownName = false;
	UObject* Target = ResolveCallTarget(FindActorByNetId(NetId), TargetRef, bUnknownName);
	if (bUnknownName)
	{
		return false;
	}
	UFunction* Function = Target ? FNetRemoteFunctions::Get(Target->GetClass()).Find(FunctionIndex) : nullptr;
	if (!Function)
	{
		// A call to an actor or component that is gone, or to a function its class does not have, is
		// dropped alone when applied: the rest of the packet reads as it should.
		return true;
	}
	FNetParmsBuffer Parms(Function);
	FMemoryReader ParmsReader(Parameters);
	TavrinNet::SerializeParms(ParmsReader, Function, Parms.Get(), *this);
	return !ParmsReader.IsError() && ParmsReader.AtEnd();
}

void UNetDriver::ReceiveOpenings(UNetConnection* From, FArchive& Ar, int32 Count)
{
	struct FOpening
	{
		AActor* Actor = nullptr;
		uint32 OwnerNetId = 0;
		FTransform Transform;
		TArray<uint8> Block;
		int64 Bytes = 0;
	};
	FNetByteLedger& Ledger = From->ReceivedBytes;
	// Every actor of the batch exists before any of their state is applied, so that they may refer to each other.
	TArray<FOpening> Openings;
	for (int32 Index = 0; Index < Count && !Ar.IsError(); ++Index)
	{
		FOpening Opening;
		const int64 OpeningStart = Ar.Tell();
		const uint32 NetId = TavrinNet::ReadVarUInt(Ar);
		FString ClassPath;
		Ar << ClassPath;
		SerializeTransform(Ar, Opening.Transform);
		Opening.OwnerNetId = TavrinNet::ReadVarUInt(Ar);
		uint8 Role = 0;
		Ar << Role;
		const bool bRead = ReadBytes(Ar, Opening.Block);
		Opening.Bytes = Ar.Tell() - OpeningStart;
		UClass* Class = bRead ? FindObject<UClass>(nullptr, *ClassPath) : nullptr;
		if (!bRead || NetId == 0 || FindActorByNetId(NetId) || !Class || !Class->IsChildOf(AActor::StaticClass()) || !IsReceivableRole(Role))
		{
			Ledger.AddActorMessage(Class, Opening.Bytes, 0);
			continue;
		}
		Opening.Actor = World->SpawnActorDeferred<AActor>(Class, Opening.Transform);
		if (!Opening.Actor)
		{
			Ledger.AddActorMessage(Class, Opening.Bytes, 0);
			continue;
		}
		Opening.Actor->SetRole((ENetRole)Role);
		Opening.Actor->SetRemoteRoleForBackwardsCompat(ROLE_Authority);
		Opening.Actor->SetReplicates(true);
		RegisterNetId(Opening.Actor, NetId);
		if (APlayerController* Controller = Cast<APlayerController>(Opening.Actor))
		{
			if (Role == ROLE_AutonomousProxy && ServerConnection)
			{
				ServerConnection->PlayerController = Controller;
				Controller->SetIsLocalPlayerController(true);
			}
			else
			{
				Controller->SetIsLocalPlayerController(false);
			}
		}
		Openings.Add(MoveTemp(Opening));
	}
	for (FOpening& Opening : Openings)
	{
		Opening.Actor->SetOwner(FindActorByNetId(Opening.OwnerNetId));
		FMemoryReader BlockReader(Opening.Block);
		TArray<FPendingRepNotify> Notifies;
		int64 MovementBytes = 0;
		ReceiveActorState(BlockReader, Opening.Actor, *this, Notifies, MovementBytes);
		Ledger.AddActorMessage(Opening.Actor->GetClass(), Opening.Bytes, MovementBytes);
		// As in the engine, the first state's notifications run before the actor begins play.
		TavrinNet::RunRepNotifies(Notifies);
		Opening.Actor->FinishSpawning(Opening.Transform);
	}
}

void UNetDriver::ReceiveCall(UNetConnection* From, FArchive& Ar, FReceivedMessage& Out)
{
	const uint32 NetId = TavrinNet::ReadVarUInt(Ar);
	const uint32 FunctionIndex = TavrinNet::ReadVarUInt(Ar);
	FCallTargetRef TargetRef;
	TArray<uint8> Parameters;
	if (!ReadCallTarget(Ar, TargetRef) || !ReadBytes(Ar, Parameters))
	{
		return;
	}
	if (TargetRef.Kind == ECallTarget::NamedComponentFirst)
	{
		// Told whether or not this call can run: the sender uses the id from now on.
		From->ReceivedComponentNames.Add(TargetRef.Id, TargetRef.Name);
	}
	AActor* Actor = FindActorByNetId(NetId);
	bool bUnknownName = false;
	UObject* Target = ResolveCallTarget(Actor, TargetRef, bUnknownName);
	if (!Target)
	{
		// A client asking for a component the server's actor does not have (or no longer has, or does
		// not replicate) is refused and counted; a call to an actor that is gone is not a fault.
		if (bIsServer && !IsGone(Actor) && TargetRef.Kind != ECallTarget::Actor)
		{
			++RejectedCalls;
		}
		return;
	}
	UFunction* Function = FNetRemoteFunctions::Get(Target->GetClass()).Find(FunctionIndex);
	if (!Function)
	{
		// Both ends list the same functions: an index past the list was made up or damaged on the way.
		++RejectedCalls;
		return;
	}
	Out.Function = Function->GetFName();
	if (bIsServer)
	{
		// A request counts only from the connection that owns the actor.
		if (!Function->HasAnyFunctionFlags(FUNC_NetServer) || GetOwningConnection(Actor) != From)
		{
			++RejectedCalls;
			return;
		}
	}
	else if (!Function->HasAnyFunctionFlags(FUNC_NetClient | FUNC_NetMulticast))
	{
		return;
	}
	FNetParmsBuffer Parms(Function);
	FMemoryReader ParmsReader(Parameters);
	TavrinNet::SerializeParms(ParmsReader, Function, Parms.Get(), *this);
	if (ParmsReader.IsError())
	{
		return;
	}
	Target->ProcessEvent(Function, Parms.Get());
}

void UNetDriver::ReceiveUpdate(FArchive& Ar, FReceivedMessage& Out)
{
	const uint32 NetId = TavrinNet::ReadVarUInt(Ar);
	TArray<uint8> Block;
	if (!ReadBytes(Ar, Block))
	{
		return;
	}
	AActor* Actor = FindActorByNetId(NetId);
	if (IsGone(Actor))
	{
		return;
	}
	Out.Class = Actor->GetClass();
	FMemoryReader BlockReader(Block);
	TArray<FPendingRepNotify> Notifies;
	ReceiveActorState(BlockReader, Actor, *this, Notifies, Out.MovementBytes);
	TavrinNet::RunRepNotifies(Notifies);
}

UObject* UNetDriver::ResolveReference(const FUnresolvedReference& Reference) const
{
	if (!Reference.AssetPath.IsEmpty())
	{
		if (IsAssetPathUnavailable(Reference.AssetPath))
		{
			return nullptr;
		}
		UObject* Asset = StaticFindObject(UObject::StaticClass(), nullptr, *Reference.AssetPath);
		return Asset ? Asset : StaticLoadObject(UObject::StaticClass(), nullptr, *Reference.AssetPath);
	}
	AActor* Actor = FindActorByNetId(Reference.NetId);
	if (!Actor || Reference.SubobjectName.IsEmpty())
	{
		return Actor;
	}
	return FindAddressableSubobject(Actor, Reference.SubobjectName);
}

bool UNetDriver::KeepPending(int32 From, int32 To, UObject* Object, const void* Key, int32 SubKey, TFunction<void()> Reapply)
{
	ClearPending(Object, Key, SubKey);
	From = FMath::Clamp(From, 0, UnresolvedReads.Num());
	To = FMath::Clamp(To, From, UnresolvedReads.Num());
	if (bIsServer || !Object || From == To)
	{
		return false;
	}
	FPendingReference& Pending = PendingReferences.AddDefaulted_GetRef();
	Pending.Object = Object;
	Pending.Key = Key;
	Pending.SubKey = SubKey;
	Pending.References.Append(UnresolvedReads.GetData() + From, To - From);
	Pending.Reapply = MoveTemp(Reapply);
	return true;
}

void UNetDriver::ClearPending(const UObject* Object, const void* Key, int32 SubKey)
{
	PendingReferences.RemoveAll([Object, Key, SubKey](const FPendingReference& Pending)
	{
		return Pending.Key == Key && Pending.SubKey == SubKey && Pending.Object.Get() == Object;
	});
}

void UNetDriver::ResolvePendingReferences()
{
	// A value is read again as soon as any of its references resolves; what still does not stays pending.
	TArray<TFunction<void()>> Ready;
	for (int32 Index = 0; Index < PendingReferences.Num(); ++Index)
	{
		FPendingReference& Pending = PendingReferences[Index];
		if (!Pending.Object.Get())
		{
			PendingReferences.RemoveAt(Index--);
			continue;
		}
		const bool bAnyResolved = Pending.References.ContainsByPredicate([this](const FUnresolvedReference& Reference)
		{
			return ResolveReference(Reference) != nullptr;
		});
		if (bAnyResolved)
		{
			Ready.Add(MoveTemp(Pending.Reapply));
			PendingReferences.RemoveAt(Index--);
		}
	}
	ReceivingFrom = ServerConnection;
	for (TFunction<void()>& Reapply : Ready)
	{
		UnresolvedReads.Reset();
		Reapply();
	}
	UnresolvedReads.Reset();
	ReceivingFrom = nullptr;
}

void UNetDriver::ReceiveOwnerChange(FArchive& Ar, FReceivedMessage& Out)
{
	const uint32 NetId = TavrinNet::ReadVarUInt(Ar);
	const uint32 OwnerNetId = TavrinNet::ReadVarUInt(Ar);
	uint8 Role = 0;
	Ar << Role;
	AActor* Actor = FindActorByNetId(NetId);
	if (Ar.IsError() || IsGone(Actor))
	{
		return;
	}
	Out.Class = Actor->GetClass();
	// An owner this client does not have (another player's controller) is none here, as at the opening.
	Actor->SetOwner(FindActorByNetId(OwnerNetId));
	Actor->SetRole((ENetRole)Role);
}

void UNetDriver::ReceiveClose(FArchive& Ar, FReceivedMessage& Out)
{
	const uint32 NetId = TavrinNet::ReadVarUInt(Ar);
	AActor* Actor = FindActorByNetId(NetId);
	ActorsByNetId.Remove(NetId);
	if (Actor)
	{
		Out.Class = Actor->GetClass();
		NetIdsByActor.Remove(Actor);
		World->DestroyActor(Actor);
	}
}
