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

/** A remote call made and not sent yet: its message after the kind byte, and what it costs and names. */
struct FPendingRemoteCall
{
	TArray<uint8> Message;
	/** The asset ids its parameters name, whose paths go ahead of it the first time. */
	TArray<uint32> AssetIds;
	int32 ParameterBytes = 0;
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
