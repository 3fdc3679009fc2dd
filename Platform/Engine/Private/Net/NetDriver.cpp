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
#include "UObject/ObjectReferenceProperties.h"
#include "RepLayout.h"

namespace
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

	void SerializeTransform(FArchive& Ar, FTransform& Transform)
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

	void WriteBytes(FArchive& Ar, TArray<uint8>& Bytes)
	{
		TavrinNet::WriteVarUInt(Ar, (uint32)Bytes.Num());
		Ar.Serialize(Bytes.GetData(), Bytes.Num());
	}

	bool ReadBytes(FArchive& Ar, TArray<uint8>& OutBytes)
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

	bool IsGone(const AActor* Actor)
	{
		return !IsValid(Actor) || Actor->IsActorBeingDestroyed();
	}

	/** Whether every machine gives Object the same name under its actor, so that the name can stand for it. */
	bool IsNetAddressable(const UObject* Object)
	{
		return Object && (Object->IsNameStableForNetworking() || Object->IsSupportedForNetworking());
	}

	/** The object of that name under Actor, if it is one a name may stand for. */
	UObject* FindAddressableSubobject(AActor* Actor, const FString& Name)
	{
		UObject* Found = Actor ? StaticFindObjectFast(nullptr, Actor, FName(*Name)) : nullptr;
		return IsNetAddressable(Found) ? Found : nullptr;
	}
}

void UNetConnection::SetUnreliableDropRate(float Rate, uint32 Seed)
{
	DropRate = FMath::Clamp(Rate, 0.f, 1.f);
	// A zero state would stay zero under xorshift.
	DropState = Seed ? Seed : 0x9e3779b9u;
}

bool UNetConnection::ShouldDropUnreliable()
{
	if (DropRate <= 0.f)
	{
		return false;
	}
	DropState ^= DropState << 13;
	DropState ^= DropState >> 17;
	DropState ^= DropState << 5;
	const bool bDrop = (double)DropState / 4294967296.0 < (double)DropRate;
	DroppedUnreliable += bDrop ? 1 : 0;
	return bDrop;
}

void UNetDriver::InitForWorld(UWorld* InWorld, bool bInIsServer)
{
	World = InWorld;
	bIsServer = bInIsServer;
	World->NetDriver = this;
}

UNetConnection* UNetDriver::AddConnection()
{
	UNetConnection* Connection = NewObject<UNetConnection>(this);
	Connection->Driver = this;
	if (bIsServer)
	{
		ClientConnections.Add(Connection);
	}
	else
	{
		ServerConnection = Connection;
	}
	return Connection;
}

UNetConnection* UNetDriver::FindConnectionForController(const APlayerController* Controller) const
{
	if (!Controller)
	{
		return nullptr;
	}
	if (ServerConnection)
	{
		return ServerConnection->PlayerController.Get() == Controller ? ServerConnection : nullptr;
	}
	for (UNetConnection* Connection : ClientConnections)
	{
		if (Connection->PlayerController.Get() == Controller)
		{
			return Connection;
		}
	}
	return nullptr;
}

UNetConnection* UNetDriver::GetOwningConnection(const AActor* Actor) const
{
	for (const AActor* Link = Actor; Link; Link = Link->GetOwner())
	{
		if (const APlayerController* Controller = Cast<APlayerController>(Link))
		{
			return FindConnectionForController(Controller);
		}
	}
	return nullptr;
}

uint32 UNetDriver::GetNetIdForActor(const AActor* Actor) const
{
	const uint32* Found = NetIdsByActor.Find(Actor);
	return Found ? *Found : 0;
}

AActor* UNetDriver::FindActorByNetId(uint32 NetId) const
{
	const TWeakObjectPtr<AActor>* Found = ActorsByNetId.Find(NetId);
	return Found ? Found->Get() : nullptr;
}

uint32 UNetDriver::GetOrAssignNetId(AActor* Actor)
{
	uint32 NetId = GetNetIdForActor(Actor);
	if (NetId == 0 && bIsServer && Actor && Actor->GetIsReplicated() && !IsGone(Actor))
	{
		NetId = NextNetId++;
		RegisterNetId(Actor, NetId);
	}
	return NetId;
}

void UNetDriver::RegisterNetId(AActor* Actor, uint32 NetId)
{
	ActorsByNetId.Add(NetId, Actor);
	NetIdsByActor.Add(Actor, NetId);
}

void UNetDriver::SerializeObjectReference(FArchive& Ar, UObject*& Object, const UClass* RequiredClass)
{
	if (Ar.IsSaving())
	{
		EObjectRef Kind = EObjectRef::None;
		uint32 NetId = 0;
		FString Text;
		if (AActor* Actor = Cast<AActor>(Object))
		{
			NetId = GetOrAssignNetId(Actor);
			Kind = NetId ? EObjectRef::Actor : EObjectRef::None;
		}
		else if (AActor* OuterActor = Object ? Cast<AActor>(Object->GetOuter()) : nullptr)
		{
			// Only a name every machine gives the same object can find it there; any other goes as none.
			NetId = IsNetAddressable(Object) ? GetOrAssignNetId(OuterActor) : 0;
			Text = Object->GetName();
			Kind = NetId ? EObjectRef::Subobject : EObjectRef::None;
		}
		else if (Object && !Object->GetWorld())
		{
			Text = Object->GetPathName();
			Kind = EObjectRef::Asset;
			if (AssetIdSink)
			{
				NetId = GetOrAssignAssetId(Text);
				AssetIdSink->Add(NetId);
				Kind = EObjectRef::AssetId;
			}
		}
		uint8 KindByte = (uint8)Kind;
		Ar << KindByte;
		if (Kind == EObjectRef::Actor || Kind == EObjectRef::Subobject || Kind == EObjectRef::AssetId)
		{
			TavrinNet::WriteVarUInt(Ar, NetId);
		}
		if (Kind == EObjectRef::Subobject || Kind == EObjectRef::Asset)
		{
			Ar << Text;
		}
		return;
	}

	uint8 KindByte = 0;
	Ar << KindByte;
	Object = nullptr;
	LastUnresolved = FUnresolvedReference();
	const EObjectRef Kind = (EObjectRef)KindByte;
	if (Kind == EObjectRef::Actor || Kind == EObjectRef::Subobject)
	{
		const uint32 NetId = TavrinNet::ReadVarUInt(Ar);
		AActor* Actor = FindActorByNetId(NetId);
		FString Name;
		if (Kind == EObjectRef::Subobject)
		{
			Ar << Name;
			Object = FindAddressableSubobject(Actor, Name);
		}
		else
		{
			Object = Actor;
		}
		if (!Actor && NetId != 0 && !bIsServer && !Ar.IsError())
		{
			// The actor has not opened here yet: the caller may keep the reference and try it again later.
			LastUnresolved.NetId = NetId;
			LastUnresolved.SubobjectName = Name;
		}
	}
	else if (Kind == EObjectRef::Asset || Kind == EObjectRef::AssetId)
	{
		FString Path;
		if (Kind == EObjectRef::Asset)
		{
			Ar << Path;
		}
		else if (!FindReceivedAssetPath(TavrinNet::ReadVarUInt(Ar), Path))
		{
			// An id nobody told this end about can only come from damaged data.
			Ar.SetError();
		}
		if (!Ar.IsError() && UnavailableAssetPaths.Contains(Path))
		{
			LastUnresolved.AssetPath = Path;
		}
		else if (!Ar.IsError())
		{
			Object = StaticFindObject(UObject::StaticClass(), nullptr, *Path);
			// The server never loads an asset because a client named it.
			if (!Object && !bIsServer)
			{
				Object = StaticLoadObject(UObject::StaticClass(), nullptr, *Path);
			}
		}
	}
	else if (Kind != EObjectRef::None)
	{
		Ar.SetError();
	}
	if (Object && RequiredClass && !Object->IsA(RequiredClass))
	{
		Object = nullptr;
	}
	if (LastUnresolved.IsSet() && !Ar.IsError())
	{
		UnresolvedReads.Add(LastUnresolved);
	}
}

void UNetDriver::WriteExports(FArchive& Ar, UNetConnection* Connection, const TArray<uint32>& Ids)
{
	TArray<uint32> New;
	for (uint32 Id : Ids)
	{
		if (!Connection->ExportedAssetIds.Contains(Id))
		{
			Connection->ExportedAssetIds.Add(Id);
			New.Add(Id);
		}
	}
	if (New.Num() == 0)
	{
		return;
	}
	uint8 Type = (uint8)ENetMessage::Exports;
	Ar << Type;
	TavrinNet::WriteVarUInt(Ar, (uint32)New.Num());
	for (uint32 Id : New)
	{
		TavrinNet::WriteVarUInt(Ar, Id);
		FString Path = GetAssetPathForId(Id);
		Ar << Path;
	}
}

// ---- remote calls

int32 UNetDriver::GetFunctionCallspace(AActor* Actor, UFunction* Function) const
{
	if (!Function || !Function->HasAnyFunctionFlags(FUNC_Net))
	{
		return UObject::GetFunctionCallspaceForRole(Function, Actor->HasAuthority());
	}
	const bool bServerCall = Function->HasAnyFunctionFlags(FUNC_NetServer);
	const bool bClientCall = Function->HasAnyFunctionFlags(FUNC_NetClient);
	if (!bIsServer)
	{
		// A client asks the server only about what it owns; everything else a client runs itself.
		if (bServerCall && !Actor->HasAuthority())
		{
			return GetOwningConnection(Actor) ? FunctionCallspace::Remote : FunctionCallspace::Absorbed;
		}
		return FunctionCallspace::Local;
	}
	if (bServerCall)
	{
		return FunctionCallspace::Local;
	}
	if (bClientCall)
	{
		return GetOwningConnection(Actor) ? FunctionCallspace::Remote : FunctionCallspace::Local;
	}
	return FunctionCallspace::Local | FunctionCallspace::Remote;
}

void UNetDriver::ProcessRemoteFunction(AActor* Actor, UFunction* Function, void* Parms)
{
	const uint32 NetId = bIsServer ? GetOrAssignNetId(Actor) : GetNetIdForActor(Actor);
	if (NetId == 0 || !Function)
	{
		return;
	}
	TArray<uint8> Parameters;
	TArray<uint32> AssetIds;
	if (Parms)
	{
		FMemoryWriter ParmsWriter(Parameters);
		TArray<uint32>* OuterSink = SetAssetIdSink(&AssetIds);
		TavrinNet::SerializeParms(ParmsWriter, Function, Parms, *this);
		SetAssetIdSink(OuterSink);
	}
	TArray<uint8> Message;
	FMemoryWriter Writer(Message);
	TavrinNet::WriteVarUInt(Writer, NetId);
	FString FunctionName = Function->GetName();
	Writer << FunctionName;
	WriteBytes(Writer, Parameters);
	// A call is counted for its class once per connection it goes to, when it is made.
	FNetTrafficStats CallStats;
	CallStats.Bytes = 1 + Message.Num();
	const bool bReliable = Function->HasAnyFunctionFlags(FUNC_NetReliable);
	auto Queue = [&](UNetConnection* Connection)
	{
		if (!bReliable && Connection->ShouldDropUnreliable())
		{
			return;
		}
		Connection->PendingCalls.Add(Message);
		Connection->PendingCallAssetIds.Add(AssetIds);
		CountMessage(nullptr, Actor, CallStats);
	};

	if (!bIsServer)
	{
		if (ServerConnection)
		{
			Queue(ServerConnection);
		}
		return;
	}
	if (Function->HasAnyFunctionFlags(FUNC_NetClient))
	{
		if (UNetConnection* Owner = GetOwningConnection(Actor))
		{
			if (!Owner->IsActorHeld(Actor))
			{
				Queue(Owner);
			}
		}
		return;
	}
	for (UNetConnection* Connection : ClientConnections)
	{
		if (IsRelevantFor(Actor, Connection) && !Connection->IsActorHeld(Actor))
		{
			Queue(Connection);
		}
	}
}

// ---- sending

bool UNetDriver::IsRelevantFor(const AActor* Actor, const UNetConnection* Connection) const
{
	if (IsGone(Actor) || !Actor->GetIsReplicated())
	{
		return false;
	}
	return !Actor->bOnlyRelevantToOwner || GetOwningConnection(Actor) == Connection;
}

namespace
{
	/** The actor's block: its own changed properties, then those of each replicated component that changed. */
	int32 WriteActorState(FArchive& Ar, AActor* Actor, FActorChannelState& Channel, UNetDriver& Driver, const FReplicationFlags& Flags, int32& OutItems)
	{
		int32 Written = FRepLayout::Get(Actor->GetClass()).WriteChanged(Ar, Actor, Driver, Channel.Shadow, Flags, &OutItems);
		TArray<TPair<FName, TArray<uint8>>> Components;
		for (UActorComponent* Component : Actor->GetOwnedComponentsInOrder())
		{
			if (!IsValid(Component) || !Component->GetIsReplicated())
			{
				continue;
			}
			const FRepLayout& Layout = FRepLayout::Get(Component->GetClass());
			TArray<TArray<uint8>>* Shadow = Channel.ComponentShadows.Find(Component->GetFName());
			if (!Shadow)
			{
				Shadow = &Channel.ComponentShadows.Add(Component->GetFName());
				Layout.CaptureState(Component->GetClass()->GetDefaultObject(), Driver, *Shadow);
			}
			TArray<uint8> Block;
			FMemoryWriter BlockWriter(Block);
			const int32 ComponentWritten = Layout.WriteChanged(BlockWriter, Component, Driver, *Shadow, Flags, &OutItems);
			if (ComponentWritten > 0)
			{
				Written += ComponentWritten;
				Components.Add(TPair<FName, TArray<uint8>>(Component->GetFName(), MoveTemp(Block)));
			}
		}
		TavrinNet::WriteVarUInt(Ar, (uint32)Components.Num());
		for (TPair<FName, TArray<uint8>>& Entry : Components)
		{
			FString Name = Entry.Key.ToString();
			Ar << Name;
			Ar.Serialize(Entry.Value.GetData(), Entry.Value.Num());
		}
		return Written;
	}
}

void UNetDriver::TickFlush()
{
	if (!bIsServer)
	{
		if (ServerConnection)
		{
			AdvanceInFlight(ServerConnection);
		}
		if (ServerConnection && ServerConnection->PendingCalls.Num() > 0)
		{
			TArray<uint8> Packet;
			FMemoryWriter Writer(Packet);
			TArray<uint32> AssetIds;
			for (const TArray<uint32>& CallIds : ServerConnection->PendingCallAssetIds)
			{
				AssetIds.Append(CallIds);
			}
			WriteExports(Writer, ServerConnection, AssetIds);
			if (Packet.Num() > 0)
			{
				FNetTrafficStats Exports;
				Exports.Bytes = Packet.Num();
				CountMessage(ServerConnection, nullptr, Exports);
			}
			for (TArray<uint8>& Call : ServerConnection->PendingCalls)
			{
				uint8 Type = (uint8)ENetMessage::Call;
				Writer << Type;
				Writer.Serialize(Call.GetData(), Call.Num());
				FNetTrafficStats Message;
				Message.Bytes = 1 + Call.Num();
				CountMessage(ServerConnection, nullptr, Message);
			}
			ServerConnection->PendingCalls.Reset();
			ServerConnection->PendingCallAssetIds.Reset();
			Deliver(ServerConnection, Packet);
		}
		return;
	}
	TArray<AActor*> Candidates;
	for (AActor* Actor : World->PersistentLevel->Actors)
	{
		if (!IsGone(Actor) && Actor->GetIsReplicated())
		{
			GetOrAssignNetId(Actor);
			Candidates.Add(Actor);
		}
	}
	for (UNetConnection* Connection : ClientConnections)
	{
		FlushServerConnection(Connection, Candidates);
	}
}

void UNetDriver::FlushServerConnection(UNetConnection* Connection, const TArray<AActor*>& Candidates)
{
	AdvanceInFlight(Connection);
	// The messages are built first; the paths of the assets they name for the first time go ahead of them.
	TArray<uint8> Packet;
	FMemoryWriter Writer(Packet);
	TArray<uint32> AssetIds;
	TArray<uint32>* OuterSink = SetAssetIdSink(&AssetIds);

	TArray<uint32> AlreadyOpen;
	Connection->OpenChannels.GenerateKeyArray(AlreadyOpen);

	TArray<AActor*> Openings;
	for (AActor* Actor : Candidates)
	{
		if (!Connection->OpenChannels.Contains(GetNetIdForActor(Actor)) && IsRelevantFor(Actor, Connection) && !Connection->IsActorHeld(Actor))
		{
			Openings.Add(Actor);
		}
	}
	if (Openings.Num() > 0)
	{
		uint8 Type = (uint8)ENetMessage::Open;
		Writer << Type;
		TavrinNet::WriteVarUInt(Writer, (uint32)Openings.Num());
		for (AActor* Actor : Openings)
		{
			// The batch header is shared; each opening is counted from its own net id on.
			const int32 MessageStart = Packet.Num();
			const uint32 NetId = GetNetIdForActor(Actor);
			FActorChannelState& Channel = Connection->OpenChannels.Add(NetId);
			Channel.NetId = NetId;
			Channel.Actor = Actor;
			FRepLayout::Get(Actor->GetClass()).CaptureState(Actor->GetClass()->GetDefaultObject(), *this, Channel.Shadow);

			const bool bOwner = GetOwningConnection(Actor) == Connection;
			TavrinNet::WriteVarUInt(Writer, NetId);
			FString ClassPath = Actor->GetClass()->GetPathName();
			Writer << ClassPath;
			FTransform Transform = Actor->GetActorTransform();
			SerializeTransform(Writer, Transform);
			Channel.SentOwnerNetId = GetOrAssignNetId(Actor->GetOwner());
			TavrinNet::WriteVarUInt(Writer, Channel.SentOwnerNetId);
			uint8 Role = GetRoleFor(Actor, Connection);
			Channel.SentRole = Role;
			Writer << Role;
			TArray<uint8> Block;
			FMemoryWriter BlockWriter(Block);
			FNetTrafficStats Message;
			Message.Properties = WriteActorState(BlockWriter, Actor, Channel, *this, FReplicationFlags{bOwner, true}, Message.FastArrayItems);
			WriteBytes(Writer, Block);
			Message.Bytes = Packet.Num() - MessageStart;
			CountMessage(Connection, Actor, Message);
		}
	}

	for (TArray<uint8>& Call : Connection->PendingCalls)
	{
		uint8 Type = (uint8)ENetMessage::Call;
		Writer << Type;
		Writer.Serialize(Call.GetData(), Call.Num());
		FNetTrafficStats Message;
		Message.Bytes = 1 + Call.Num();
		CountMessage(Connection, nullptr, Message);
	}
	for (const TArray<uint32>& CallIds : Connection->PendingCallAssetIds)
	{
		AssetIds.Append(CallIds);
	}
	Connection->PendingCalls.Reset();
	Connection->PendingCallAssetIds.Reset();

	TArray<uint32> Closings;
	for (uint32 NetId : AlreadyOpen)
	{
		FActorChannelState& Channel = Connection->OpenChannels[NetId];
		AActor* Actor = Channel.Actor.Get();
		if (!Actor || !IsRelevantFor(Actor, Connection))
		{
			Closings.Add(NetId);
			continue;
		}
		if (Connection->ArePropertyUpdatesHeld() || Connection->IsActorHeld(Actor))
		{
			// The shadow stays where it was, so the release sends the latest values.
			continue;
		}
		// The owner travels with the actor's state, just before it: what is owner-only in the block below follows it.
		WriteOwnerChange(Writer, Connection, Channel);
		TArray<uint8> Block;
		FMemoryWriter BlockWriter(Block);
		FNetTrafficStats Message;
		Message.Properties = WriteActorState(BlockWriter, Actor, Channel, *this, FReplicationFlags{GetOwningConnection(Actor) == Connection, false}, Message.FastArrayItems);
		if (Message.Properties > 0)
		{
			const int32 MessageStart = Packet.Num();
			uint8 Type = (uint8)ENetMessage::Update;
			Writer << Type;
			TavrinNet::WriteVarUInt(Writer, NetId);
			WriteBytes(Writer, Block);
			Message.Bytes = Packet.Num() - MessageStart;
			CountMessage(Connection, Actor, Message);
		}
	}

	for (uint32 NetId : Closings)
	{
		const AActor* Actor = Connection->OpenChannels[NetId].Actor.Get();
		Connection->OpenChannels.Remove(NetId);
		const int32 MessageStart = Packet.Num();
		uint8 Type = (uint8)ENetMessage::Close;
		Writer << Type;
		TavrinNet::WriteVarUInt(Writer, NetId);
		FNetTrafficStats Message;
		Message.Bytes = Packet.Num() - MessageStart;
		CountMessage(Connection, Actor, Message);
	}

	SetAssetIdSink(OuterSink);
	if (Packet.Num() > 0)
	{
		TArray<uint8> Exports;
		FMemoryWriter ExportsWriter(Exports);
		WriteExports(ExportsWriter, Connection, AssetIds);
		if (Exports.Num() > 0)
		{
			FNetTrafficStats Message;
			Message.Bytes = Exports.Num();
			CountMessage(Connection, nullptr, Message);
			Exports.Append(Packet);
			Packet = MoveTemp(Exports);
		}
		Deliver(Connection, Packet);
	}
}

uint8 UNetDriver::GetRoleFor(const AActor* Actor, const UNetConnection* Connection) const
{
	const bool bOwner = GetOwningConnection(Actor) == Connection;
	return (uint8)((Actor->GetRemoteRole() == ROLE_AutonomousProxy && bOwner) ? ROLE_AutonomousProxy : ROLE_SimulatedProxy);
}

void UNetDriver::WriteOwnerChange(FArchive& Ar, UNetConnection* Connection, FActorChannelState& Channel)
{
	AActor* Actor = Channel.Actor.Get();
	const uint32 OwnerNetId = GetOrAssignNetId(Actor->GetOwner());
	uint8 Role = GetRoleFor(Actor, Connection);
	if (OwnerNetId == Channel.SentOwnerNetId && Role == Channel.SentRole)
	{
		return;
	}
	Channel.SentOwnerNetId = OwnerNetId;
	Channel.SentRole = Role;
	const int64 MessageStart = Ar.Tell();
	uint8 Type = (uint8)ENetMessage::Owner;
	Ar << Type;
	TavrinNet::WriteVarUInt(Ar, Channel.NetId);
	TavrinNet::WriteVarUInt(Ar, OwnerNetId);
	Ar << Role;
	FNetTrafficStats Message;
	Message.Bytes = Ar.Tell() - MessageStart;
	CountMessage(Connection, Actor, Message);
}

void UNetDriver::CountMessage(UNetConnection* Connection, const AActor* Actor, const FNetTrafficStats& Message)
{
	FNetTrafficStats Counted = Message;
	Counted.Messages = 1;
	if (Connection)
	{
		Connection->Stats.Add(Counted);
	}
	if (Actor)
	{
		ClassStats.FindOrAdd(Actor->GetClass()).Add(Counted);
	}
}

FNetTrafficStats UNetDriver::GetClassStats(const UClass* Class) const
{
	const FNetTrafficStats* Found = ClassStats.Find(Class);
	return Found ? *Found : FNetTrafficStats();
}

void UNetDriver::Deliver(UNetConnection* Connection, TArray<uint8>& Packet)
{
	Connection->BytesSent += Packet.Num();
	++Connection->PacketsSent;
	if (Connection->bRecordSentPackets)
	{
		Connection->SentPacketLog.Add(Packet);
	}
	if (Connection->GetLatencyFrames() > 0 || Connection->InFlight.Num() > 0)
	{
		Connection->InFlight.Add(TPair<int32, TArray<uint8>>(Connection->GetLatencyFrames(), MoveTemp(Packet)));
		ReleaseArrived(Connection);
	}
	else if (Connection->Peer)
	{
		Connection->Peer->IncomingPackets.Add(MoveTemp(Packet));
	}
}

void UNetDriver::AdvanceInFlight(UNetConnection* Connection)
{
	for (TPair<int32, TArray<uint8>>& Entry : Connection->InFlight)
	{
		--Entry.Key;
	}
	ReleaseArrived(Connection);
}

void UNetDriver::ReleaseArrived(UNetConnection* Connection)
{
	// Only from the front: a packet never overtakes one sent before it.
	int32 Arrived = 0;
	while (Arrived < Connection->InFlight.Num() && Connection->InFlight[Arrived].Key <= 0)
	{
		if (Connection->Peer)
		{
			Connection->Peer->IncomingPackets.Add(MoveTemp(Connection->InFlight[Arrived].Value));
		}
		++Arrived;
	}
	Connection->InFlight.RemoveAt(0, Arrived);
}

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
	UnresolvedReads.Reset();
	if (!bValid)
	{
		ReceivingFrom = nullptr;
		++RejectedPackets;
		return;
	}
	FMemoryReader Reader(Packet);
	while (!Reader.AtEnd() && !Reader.IsError())
	{
		uint8 Type = 0;
		Reader << Type;
		UnresolvedReads.Reset();
		switch ((ENetMessage)Type)
		{
		case ENetMessage::Exports:
			ReceiveExports(Reader);
			break;
		case ENetMessage::Open:
			ReceiveOpenings(Reader, (int32)TavrinNet::ReadVarUInt(Reader));
			break;
		case ENetMessage::Call:
			ReceiveCall(From, Reader);
			break;
		case ENetMessage::Update:
			ReceiveUpdate(Reader);
			break;
		case ENetMessage::Close:
			ReceiveClose(Reader);
			break;
		case ENetMessage::Owner:
			ReceiveOwnerChange(Reader);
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
	bool ReceiveActorState(FArchive& Ar, AActor* Actor, UNetDriver& Driver, TArray<FPendingRepNotify>& Notifies)
	{
		if (!FRepLayout::Get(Actor->GetClass()).ReceiveBlock(Ar, Actor, Driver, Notifies))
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
}

namespace
{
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
			if (Role != ROLE_SimulatedProxy && Role != ROLE_AutonomousProxy)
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
		if (!ReadBytes(Ar, Block) || NetId == 0 || (Role != ROLE_SimulatedProxy && Role != ROLE_AutonomousProxy))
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
	FString FunctionName;
	Ar << FunctionName;
	TArray<uint8> Parameters;
	if (!ReadBytes(Ar, Parameters))
	{
		return false;
	}
	AActor* Actor = FindActorByNetId(NetId);
	UFunction* Function = Actor ? Actor->FindFunction(FName(*FunctionName)) : nullptr;
	if (!Function || !Function->HasAnyFunctionFlags(FUNC_Net) || IsGone(Actor))
	{
		// A call to an actor that is gone is dropped when applied, not a fault of the packet.
		return true;
	}
	FNetParmsBuffer Parms(Function);
	FMemoryReader ParmsReader(Parameters);
	TavrinNet::SerializeParms(ParmsReader, Function, Parms.Get(), *this);
	return !ParmsReader.IsError() && ParmsReader.AtEnd();
}

void UNetDriver::ReceiveOpenings(FArchive& Ar, int32 Count)
{
	struct FOpening
	{
		AActor* Actor = nullptr;
		uint32 OwnerNetId = 0;
		FTransform Transform;
		TArray<uint8> Block;
	};
	// Every actor of the batch exists before any of their state is applied, so that they may refer to each other.
	TArray<FOpening> Openings;
	for (int32 Index = 0; Index < Count && !Ar.IsError(); ++Index)
	{
		FOpening Opening;
		const uint32 NetId = TavrinNet::ReadVarUInt(Ar);
		FString ClassPath;
		Ar << ClassPath;
		SerializeTransform(Ar, Opening.Transform);
		Opening.OwnerNetId = TavrinNet::ReadVarUInt(Ar);
		uint8 Role = 0;
		Ar << Role;
		if (!ReadBytes(Ar, Opening.Block) || NetId == 0 || FindActorByNetId(NetId))
		{
			continue;
		}
		UClass* Class = FindObject<UClass>(nullptr, *ClassPath);
		if (!Class || !Class->IsChildOf(AActor::StaticClass()) || (Role != ROLE_SimulatedProxy && Role != ROLE_AutonomousProxy))
		{
			continue;
		}
		Opening.Actor = World->SpawnActorDeferred<AActor>(Class, Opening.Transform);
		if (!Opening.Actor)
		{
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
		ReceiveActorState(BlockReader, Opening.Actor, *this, Notifies);
		// As in the engine, the first state's notifications run before the actor begins play.
		TavrinNet::RunRepNotifies(Notifies);
		Opening.Actor->FinishSpawning(Opening.Transform);
	}
}

void UNetDriver::ReceiveCall(UNetConnection* From, FArchive& Ar)
{
	const uint32 NetId = TavrinNet::ReadVarUInt(Ar);
	FString FunctionName;
	Ar << FunctionName;
	TArray<uint8> Parameters;
	if (!ReadBytes(Ar, Parameters))
	{
		return;
	}
	AActor* Actor = FindActorByNetId(NetId);
	UFunction* Function = Actor ? Actor->FindFunction(FName(*FunctionName)) : nullptr;
	if (!Function || !Function->HasAnyFunctionFlags(FUNC_Net) || IsGone(Actor))
	{
		return;
	}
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
	Actor->ProcessEvent(Function, Parms.Get());
}

void UNetDriver::ReceiveUpdate(FArchive& Ar)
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
	FMemoryReader BlockReader(Block);
	TArray<FPendingRepNotify> Notifies;
	ReceiveActorState(BlockReader, Actor, *this, Notifies);
	TavrinNet::RunRepNotifies(Notifies);
}

UObject* UNetDriver::ResolveReference(const FUnresolvedReference& Reference) const
{
	if (!Reference.AssetPath.IsEmpty())
	{
		if (UnavailableAssetPaths.Contains(Reference.AssetPath))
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

void UNetDriver::ReceiveOwnerChange(FArchive& Ar)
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
	// An owner this client does not have (another player's controller) is none here, as at the opening.
	Actor->SetOwner(FindActorByNetId(OwnerNetId));
	Actor->SetRole((ENetRole)Role);
}

void UNetDriver::ReceiveClose(FArchive& Ar)
{
	const uint32 NetId = TavrinNet::ReadVarUInt(Ar);
	AActor* Actor = FindActorByNetId(NetId);
	ActorsByNetId.Remove(NetId);
	if (Actor)
	{
		NetIdsByActor.Remove(Actor);
		World->DestroyActor(Actor);
	}
}
