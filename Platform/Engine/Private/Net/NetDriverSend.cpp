// The driver's sending half: what each connection is owed at the end of a frame, written as packets.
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

#include "NetWireFormat.h"

using namespace TavrinNetWire;

// ---- sending

bool UNetDriver::IsRelevantFor(const AActor* Actor, const UNetConnection* Connection) const
{
	if (IsGone(Actor) || !Actor->GetIsReplicated())
	{
		return false;
	}
	// An owner-only actor is relevant to the one connection that owns it. When the answer turns
	// false for an actor already open, the flush closes its channel.
	return !Actor->bOnlyRelevantToOwner || GetOwningConnection(Actor) == Connection;
}

namespace
{
	/** The actor's block: its own changed properties, then those of each replicated component that changed. */
	int32 WriteActorState(FArchive& Ar, AActor* Actor, FActorChannelState& Channel, UNetDriver& Driver, const FReplicationFlags& Flags, int32& OutItems, int64& OutMovementBytes)
	{
		int32 Written = FRepLayout::Get(Actor->GetClass()).WriteChanged(Ar, Actor, Driver, Channel.Shadow, Flags, &OutItems, &OutMovementBytes);
		// Blocks are gathered first because the count of changed components goes ahead of them and
		// is known only after the loop.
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
				// A component first seen on this channel is compared with its class default. The
				// pointer leads into the map and must not outlive this pass of the loop: a later
				// Add may move the entries.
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
		// Written even when zero, because the receiver reads a count in any case. A block is
		// therefore never empty, and callers judge by the returned number whether anything
		// changed.
		TavrinNet::WriteVarUInt(Ar, (uint32)Components.Num());
		for (TPair<FName, TArray<uint8>>& Entry : Components)
		{
			FString Name = Entry.Key.ToString();
			// No length goes with a component's bytes: the receiver finds the component by this
			// name and relies on its layout to know where they end.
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
		if (ServerConnection && ServerConnection->PendingCalls.Num() > 0 && !ServerConnection->AreRemoteCallsHeld())
		{
			TArray<uint8> Packet;
			FMemoryWriter Writer(Packet);
			TArray<uint32> AssetIds;
			WritePendingCalls(Writer, ServerConnection, AssetIds);
			DeliverWithExports(ServerConnection, Packet, AssetIds);
		}
		return;
	}
	TArray<AActor*> Candidates;
	for (AActor* Actor : World->PersistentLevel->Actors)
	{
		if (!IsGone(Actor) && Actor->GetIsReplicated())
		{
			// Ids are given before any connection is written, so a block can refer to an actor
			// that comes later in the level's list.
			GetOrAssignNetId(Actor);
			if (Actor->IsReplicatingMovement())
			{
				Actor->GatherCurrentMovement();
			}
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
	// Packets under way age before new ones are queued, so the flush that sends a packet takes
	// nothing off its delay. With a latency of 2 it is queued at 2, falls to 1 in the next flush
	// and arrives in the one after.
	AdvanceInFlight(Connection);
	// The messages are built first; the paths of the assets they name for the first time go ahead of them.
	TArray<uint8> Packet;
	FMemoryWriter Writer(Packet);
	TArray<uint32> AssetIds;
	// Asset ids named while the messages are written collect in AssetIds. The outer sink is put
	// back near the end, so a return added in between would leave a pointer to a dead local.
	TArray<uint32>* OuterSink = SetAssetIdSink(&AssetIds);

	TArray<uint32> AlreadyOpen;
	// Taken before the openings add their channels: an actor opened in this flush has just sent
	// its state and needs no update as well.
	Connection->OpenChannels.GenerateKeyArray(AlreadyOpen);

	TArray<AActor*> Openings;
	for (AActor* Actor : Candidates)
	{
		// A held actor gets no channel and is looked at again in each flush, so it opens once it
		// is released.
		if (!Connection->OpenChannels.Contains(GetNetIdForActor(Actor)) && IsRelevantFor(Actor, Connection) && !Connection->IsActorHeld(Actor))
		{
			Openings.Add(Actor);
		}
	}
	if (Openings.Num() > 0)
	{
		const int32 BatchStart = Packet.Num();
		uint8 Type = (uint8)ENetMessage::Open;
		Writer << Type;
		TavrinNet::WriteVarUInt(Writer, (uint32)Openings.Num());
		Connection->SentBytes.Framing.Add(Packet.Num() - BatchStart);
		for (AActor* Actor : Openings)
		{
			// The batch header is shared; each opening is counted from its own net id on.
			const int32 MessageStart = Packet.Num();
			const uint32 NetId = GetNetIdForActor(Actor);
			FActorChannelState& Channel = Connection->OpenChannels.Add(NetId);
			Channel.NetId = NetId;
			Channel.Actor = Actor;
			Channel.Class = Actor->GetClass();
			// The receiver spawns the actor from the same class, so the first block is written
			// against the class default and carries the differences.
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
			int64 MovementBytes = 0;
			// The count is not tested here, as it is for updates: the opening must go out even if
			// nothing differs from the defaults, since it makes the client spawn the actor.
			Message.Properties = WriteActorState(BlockWriter, Actor, Channel, *this, FReplicationFlags{bOwner, true, Role == ROLE_SimulatedProxy}, Message.FastArrayItems, MovementBytes);
			WriteBytes(Writer, Block);
			Message.Bytes = Packet.Num() - MessageStart;
			CountMessage(Connection, Actor, Message);
			Connection->SentBytes.AddActorMessage(Channel.Class, Message.Bytes, MovementBytes);
		}
	}

	// The receiver applies messages in order. Placed here, a call can reach an actor opened in
	// this same packet, and still reaches one that the closings below are about to remove.
	WritePendingCalls(Writer, Connection, AssetIds);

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
		int64 MovementBytes = 0;
		Message.Properties = WriteActorState(BlockWriter, Actor, Channel, *this, FReplicationFlags{GetOwningConnection(Actor) == Connection, false, Channel.SentRole == ROLE_SimulatedProxy}, Message.FastArrayItems, MovementBytes);
		// If nothing changed, the separate block is dropped with the component count it holds. An
		// owner change may still have gone into the packet.
		if (Message.Properties > 0)
		{
			const int32 MessageStart = Packet.Num();
			uint8 Type = (uint8)ENetMessage::Update;
			Writer << Type;
			TavrinNet::WriteVarUInt(Writer, NetId);
			WriteBytes(Writer, Block);
			Message.Bytes = Packet.Num() - MessageStart;
			CountMessage(Connection, Actor, Message);
			Connection->SentBytes.AddActorMessage(Channel.Class, Message.Bytes, MovementBytes);
		}
	}

	for (uint32 NetId : Closings)
	{
		const AActor* Actor = Connection->OpenChannels[NetId].Actor.Get();
		const UClass* Class = Connection->OpenChannels[NetId].Class;
		// Actor and class are read before this because it destroys the entry. The class comes from
		// the channel since the actor may no longer exist. With the channel gone, an actor that
		// becomes relevant again is opened anew.
		Connection->OpenChannels.Remove(NetId);
		const int32 MessageStart = Packet.Num();
		uint8 Type = (uint8)ENetMessage::Close;
		Writer << Type;
		TavrinNet::WriteVarUInt(Writer, NetId);
		FNetTrafficStats Message;
		Message.Bytes = Packet.Num() - MessageStart;
		CountMessage(Connection, Actor, Message);
		Connection->SentBytes.AddActorMessage(Class, Message.Bytes, 0);
	}

	SetAssetIdSink(OuterSink);
	if (Packet.Num() > 0)
	{
		DeliverWithExports(Connection, Packet, AssetIds);
	}
}

// A dry run of the flush: channels stay as they are, though actors without a net id are given one.
// Holds on actors and updates are not consulted, so what they keep back is counted too.
void UNetDriver::CountPendingReplication(UNetConnection* Connection, int32& OutOpenings, int32& OutUpdates, int32& OutClosings)
{
	OutOpenings = 0;
	OutUpdates = 0;
	OutClosings = 0;
	if (!bIsServer || !Connection || !World || !World->PersistentLevel)
	{
		return;
	}
	// References are written by net id: ids are given here in the level's order, as the exchange gives them.
	for (AActor* Actor : World->PersistentLevel->Actors)
	{
		if (!IsGone(Actor) && Actor->GetIsReplicated())
		{
			GetOrAssignNetId(Actor);
			if (!Connection->OpenChannels.Contains(GetNetIdForActor(Actor)) && IsRelevantFor(Actor, Connection))
			{
				++OutOpenings;
			}
		}
	}
	for (const TPair<uint32, FActorChannelState>& Entry : Connection->OpenChannels)
	{
		AActor* Actor = Entry.Value.Actor.Get();
		if (!Actor || !IsRelevantFor(Actor, Connection))
		{
			++OutClosings;
			continue;
		}
		const uint8 Role = GetRoleFor(Actor, Connection);
		// An owner or role change makes the actor count as one update without writing its block.
		// The flush may send both an owner message and an update for it, so this counts actors,
		// not messages.
		if (GetOrAssignNetId(Actor->GetOwner()) != Entry.Value.SentOwnerNetId || Role != Entry.Value.SentRole)
		{
			++OutUpdates;
			continue;
		}
		// The block the exchange would write, written to scratch against copies of the shadows.
		FActorChannelState Scratch = Entry.Value;
		TArray<uint8> Block;
		FMemoryWriter BlockWriter(Block);
		TArray<uint32> AssetIds;
		// A throwaway sink keeps the ids named by this trial write out of any list that is being
		// collected for a real packet.
		TArray<uint32>* OuterSink = SetAssetIdSink(&AssetIds);
		int32 Items = 0;
		int64 MovementBytes = 0;
		const int32 Properties = WriteActorState(BlockWriter, Actor, Scratch, *this, FReplicationFlags{GetOwningConnection(Actor) == Connection, false, Role == ROLE_SimulatedProxy}, Items, MovementBytes);
		SetAssetIdSink(OuterSink);
		OutUpdates += Properties > 0 ? 1 : 0;
	}
}

void UNetDriver::WritePendingCalls(FArchive& Ar, UNetConnection* Connection, TArray<uint32>& OutAssetIds)
{
	if (Connection->AreRemoteCallsHeld())
	{
		// They stay queued as they were made; the asset ids they name go with them on release.
		return;
	}
	for (FPendingRemoteCall& Call : Connection->PendingCalls)
	{
		uint8 Type = (uint8)ENetMessage::Call;
		Ar << Type;
		Ar.Serialize(Call.Message.GetData(), Call.Message.Num());
		FNetTrafficStats Message;
		// The queued message lacks its type byte, so that is added: a message of 12 bytes counts
		// as 13.
		Message.Bytes = 1 + Call.Message.Num();
		Message.ParameterBytes = Call.ParameterBytes;
		CountMessage(Connection, nullptr, Message);
		Connection->SentBytes.Calls.FindOrAdd(Call.Function).Add(Message.Bytes);
		// Calls were serialized when they were queued, so their asset ids are stored with them and
		// have to be added by hand.
		OutAssetIds.Append(Call.AssetIds);
	}
	Connection->PendingCalls.Reset();
}

void UNetDriver::DeliverWithExports(UNetConnection* Connection, TArray<uint8>& Packet, const TArray<uint32>& AssetIds)
{
	TArray<uint8> Exports;
	FMemoryWriter ExportsWriter(Exports);
	WriteExports(ExportsWriter, Connection, AssetIds);
	if (Exports.Num() > 0)
	{
		FNetTrafficStats Message;
		Message.Bytes = Exports.Num();
		CountMessage(Connection, nullptr, Message);
		Connection->SentBytes.Exports.Add(Message.Bytes);
		// The paths go in front, in the same packet, because the receiver must know them before it
		// reads messages that use their ids. With 20 bytes of exports and 100 of messages, one
		// packet of 120 is sent.
		Exports.Append(Packet);
		Packet = MoveTemp(Exports);
	}
	Deliver(Connection, Packet);
}

uint8 UNetDriver::GetRoleFor(const AActor* Actor, const UNetConnection* Connection) const
{
	const bool bOwner = GetOwningConnection(Actor) == Connection;
	// Only the owning connection can be given the autonomous role; whatever else the remote role
	// is, the client is told simulated.
	return (uint8)((Actor->GetRemoteRole() == ROLE_AutonomousProxy && bOwner) ? ROLE_AutonomousProxy : ROLE_SimulatedProxy);
}

void UNetDriver::WriteOwnerChange(FArchive& Ar, UNetConnection* Connection, FActorChannelState& Channel)
{
	// The caller must have checked that the channel's actor still exists, as it is used here
	// without a test.
	AActor* Actor = Channel.Actor.Get();
	const uint32 OwnerNetId = GetOrAssignNetId(Actor->GetOwner());
	uint8 Role = GetRoleFor(Actor, Connection);
	if (OwnerNetId == Channel.SentOwnerNetId && Role == Channel.SentRole)
	{
		return;
	}
	Channel.SentOwnerNetId = OwnerNetId;
	// Stored before the update is written, which takes its simulated flag from SentRole.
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
	Connection->SentBytes.AddActorMessage(Channel.Class, Message.Bytes, 0);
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
	Connection->SentBytes.Packets.Add(Packet.Num());
	if (Connection->bRecordSentPackets)
	{
		Connection->SentPacketLog.Add(Packet);
	}
	// A packet also queues at zero latency while others wait. If the latency drops from 3 to 0
	// with a packet still at 2, the new one stays behind it and both arrive two flushes later.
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
		// The count may fall below zero for a packet stuck behind a slower one: 2 and 0 become 1
		// and -1, then 0 and -2, when both are released.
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
		// Without a peer the packet is dropped, but it still leaves the queue.
		if (Connection->Peer)
		{
			Connection->Peer->IncomingPackets.Add(MoveTemp(Connection->InFlight[Arrived].Value));
		}
		++Arrived;
	}
	Connection->InFlight.RemoveAt(0, Arrived);
}
