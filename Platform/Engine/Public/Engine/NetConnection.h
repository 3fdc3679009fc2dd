// One end of the link between the server and one client, with the state replication keeps for it.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/WeakObjectPtrTemplates.h"
#include "NetConnection.generated.h"

class AActor;
class APlayerController;
class UNetDriver;

/** What the server last sent one connection about one actor: a shadow per replicated property. */
struct FActorChannelState
{
	uint32 NetId = 0;
	TWeakObjectPtr<AActor> Actor;
	/** The serialised value last sent, per lifetime property of the actor. */
	TArray<TArray<uint8>> Shadow;
	/** The same for each replicated component, by component name. */
	TMap<FName, TArray<TArray<uint8>>> ComponentShadows;
	/** The owner (as a net id) and the role this connection was last told, so that a change is sent once. */
	uint32 SentOwnerNetId = 0;
	uint8 SentRole = 0;
	/** The actor's class, kept for its closing, which is sent once the actor may be gone. */
	const UClass* Class = nullptr;
};

/** Traffic sent, over one connection or for the actors of one class: the project's bandwidth figures. */
struct FNetTrafficStats
{
	int64 Bytes = 0;
	/** Actor openings, remote calls, owner changes, property updates and closings, each one message. */
	int32 Messages = 0;
	/** Property values sent; a fast array sent counts as one, its items below. */
	int32 Properties = 0;
	/** Fast-array items sent as added, changed or removed. */
	int32 FastArrayItems = 0;
	/** Of Bytes, what remote calls' parameter blocks took; the rest of a call is its framing. */
	int64 ParameterBytes = 0;

	void Add(const FNetTrafficStats& Other)
	{
		Bytes += Other.Bytes;
		Messages += Other.Messages;
		Properties += Other.Properties;
		FastArrayItems += Other.FastArrayItems;
		ParameterBytes += Other.ParameterBytes;
	}
};

/** Bytes of one kind of traffic and the messages that carried them. */
struct FNetByteCount
{
	int64 Bytes = 0;
	int32 Messages = 0;

	void Add(int64 InBytes)
	{
		Bytes += InBytes;
		++Messages;
	}
};

/**
 * What one direction of a connection carried, by what carries it. Kept always: a few additions and
 * one map look-up per message, next to the message's own serialisation, so every connection can be
 * read at any time without having been switched on before its first packet. The parts add up to
 * TotalBytes: Calls + ActorState + ReplicatedMovement + Exports + Framing + Rejected.
 */
struct FNetByteLedger
{
	/** Every packet, as delivered (sent) or as read (received, damaged ones included). */
	FNetByteCount Packets;
	/** Remote calls by function name, each its whole message; a received call whose function is unknown here under None. */
	TMap<FName, FNetByteCount> Calls;
	/**
	 * Actor openings, property updates, owner changes and closings by the actor's exact class (none:
	 * an actor the receiving end does not have), less the ReplicatedMovement values inside them.
	 */
	TMap<const UClass*, FNetByteCount> ActorState;
	/** ReplicatedMovement values (their entry index and value) inside actor messages. */
	FNetByteCount ReplicatedMovement;
	/** Asset paths told ahead of the messages that name them. */
	FNetByteCount Exports;
	/** What no one message owns: the header of a batch of openings. */
	FNetByteCount Framing;
	/** Received packets dropped whole as damaged or truncated. */
	FNetByteCount Rejected;

	/** Adds another ledger's counts to this one's (a server's connections summed). */
	void Add(const FNetByteLedger& Other)
	{
		const auto AddCount = [](FNetByteCount& Into, const FNetByteCount& From)
		{
			Into.Bytes += From.Bytes;
			Into.Messages += From.Messages;
		};
		AddCount(Packets, Other.Packets);
		for (const TPair<FName, FNetByteCount>& Entry : Other.Calls)
		{
			AddCount(Calls.FindOrAdd(Entry.Key), Entry.Value);
		}
		for (const TPair<const UClass*, FNetByteCount>& Entry : Other.ActorState)
		{
			AddCount(ActorState.FindOrAdd(Entry.Key), Entry.Value);
		}
		AddCount(ReplicatedMovement, Other.ReplicatedMovement);
		AddCount(Exports, Other.Exports);
		AddCount(Framing, Other.Framing);
		AddCount(Rejected, Other.Rejected);
	}

	/** One actor message of Bytes, MovementBytes of them its ReplicatedMovement value. */
	void AddActorMessage(const UClass* Class, int64 Bytes, int64 MovementBytes)
	{
		ActorState.FindOrAdd(Class).Add(Bytes - MovementBytes);
		if (MovementBytes > 0)
		{
			ReplicatedMovement.Add(MovementBytes);
		}
	}
};

/** A remote call made and not sent yet: its message after the kind byte, and what it costs and names. */
struct FPendingRemoteCall
{
	TArray<uint8> Message;
	/** The asset ids its parameters name, whose paths go ahead of it the first time. */
	TArray<uint32> AssetIds;
	int32 ParameterBytes = 0;
	FName Function;
};

UCLASS(Transient)
class ENGINE_API UNetConnection : public UObject
{
	GENERATED_BODY()

public:
	UNetDriver* Driver = nullptr;
	/** The player this link belongs to: on the server the client's controller, on a client its own. */
	TWeakObjectPtr<APlayerController> PlayerController;

private:
	// The in-memory link, run by the driver and joined by the network host; tests reach the fault
	// switches, counters and packet log below through FNetTestAccess (Net/NetTestAccess.h).
	friend class UNetDriver;
	friend class FNetworkHost;
	friend struct FNetTestAccess;

	/** The connection at the other end, whose incoming queue this one's traffic goes to. */
	UNetConnection* Peer = nullptr;

	/** Packets delivered and not read yet, oldest first. */
	TArray<TArray<uint8>> IncomingPackets;
	/** Remote calls made since the last exchange (or held since), each already serialised, in call order. */
	TArray<FPendingRemoteCall> PendingCalls;
	/** Sending: the ids of the component names this end's calls told the other (components made at run time). */
	TMap<FName, uint32> SentComponentNameIds;
	/** Receiving: what the other end's component name ids stand for. */
	TMap<uint32, FString> ReceivedComponentNames;
	/** Sending: the asset ids whose path this end has told the other. */
	TSet<uint32> ExportedAssetIds;
	/** Receiving: what the other end's asset ids stand for, as it told this end. */
	TMap<uint32, FString> ReceivedAssetPaths;
	/** Receiving: the same paths read once, for the look-up of every reference that names them. */
	TMap<uint32, UE::CoreUObject::Private::FParsedObjectPath> ParsedAssetPaths;
	/** Server side: the actors open on this connection, by net id. */
	TMap<uint32, FActorChannelState> OpenChannels;

	/** When set, a copy of every packet this end sends is kept in SentPacketLog, for tests to replay or damage. */
	bool bRecordSentPackets = false;
	TArray<TArray<uint8>> SentPacketLog;

	// ---- faults: each affects only what this end sends

	/** Every packet this end sends is read N host steps later than it would be; order is kept. */
	void SetLatencyFrames(int32 Frames) { LatencyFrames = Frames > 0 ? Frames : 0; }
	int32 GetLatencyFrames() const { return LatencyFrames; }
	/**
	 * Unreliable remote calls are lost at Rate (0..1), the same ones for the same Seed and traffic.
	 * Reliable calls are never lost and keep their order.
	 */
	void SetUnreliableDropRate(float Rate, uint32 Seed);
	/** Unreliable calls lost so far. */
	int32 GetDroppedUnreliableCount() const { return DroppedUnreliable; }
	/** While held, no property update is sent; on release the latest values go in the next exchange. */
	void HoldPropertyUpdates(bool bHold) { bPropertyUpdatesHeld = bHold; }
	bool ArePropertyUpdatesHeld() const { return bPropertyUpdatesHeld; }
	/**
	 * While held, no remote call is sent: each is kept, in call order, and none is lost (an unreliable
	 * one may still be lost when made); on release they go in the next exchange ahead of any later one.
	 */
	void HoldRemoteCalls(bool bHold) { bRemoteCallsHeld = bHold; }
	bool AreRemoteCallsHeld() const { return bRemoteCallsHeld; }
	/** The actor does not open on this connection (nor its updates and calls go) until released. */
	void HoldActor(const AActor* Actor) { HeldActors.Add(Actor); }
	void ReleaseActor(const AActor* Actor) { HeldActors.Remove(Actor); }
	bool IsActorHeld(const AActor* Actor) const { return HeldActors.Contains(Actor); }

	/** Whether the next unreliable call is lost; advances the drop sequence. */
	bool ShouldDropUnreliable();
	/** Packets sent and not yet arrived, each with the host steps it still waits. */
	TArray<TPair<int32, TArray<uint8>>> InFlight;

	/** What this end has sent so far. */
	FNetTrafficStats Stats;
	/** The bytes this end has sent and received so far, by what carried them. */
	FNetByteLedger SentBytes;
	FNetByteLedger ReceivedBytes;
	/** Bytes and packets this end has sent so far. */
	int64 BytesSent = 0;
	int32 PacketsSent = 0;

	int32 LatencyFrames = 0;
	float DropRate = 0.f;
	uint32 DropState = 0;
	int32 DroppedUnreliable = 0;
	bool bPropertyUpdatesHeld = false;
	bool bRemoteCallsHeld = false;
	TSet<const AActor*> HeldActors;
};
