// What tests read and switch on the network layer that the engine's own classes do not offer: a
// connection's faults, traffic counters, packet queues and log, a driver's counters and asset
// switches, and an actor's count of ForceNetUpdate requests. The members stay private to the engine
// classes, so that only code linking the headless platform (tests, benchmarks, the demonstration)
// can reach them; plug-in code cannot name them.
#pragma once

#include "CoreMinimal.h"
#include "Engine/NetConnection.h"

class AActor;
class UClass;
class UNetDriver;

/** What one link still owes the other end: state the server has not sent, and packets not read yet. */
struct FNetPendingReplication
{
	/** Relevant actors not open on the connection yet, held ones included. */
	int32 Openings = 0;
	/** Open actors with a property value or an owner the connection has not been sent, held updates included. */
	int32 PropertyUpdates = 0;
	/** Open actors that are gone or no longer relevant, not closed on the connection yet. */
	int32 Closings = 0;
	/** Packets the connection has sent that the other end has not read: delayed by latency, or queued there. */
	int32 PacketsInFlight = 0;

	/** Whether the other end holds everything this end has to give it. */
	bool IsSettled() const { return Openings == 0 && PropertyUpdates == 0 && Closings == 0 && PacketsInFlight == 0; }
	/** "2 openings, 1 property update" (what is pending), or "nothing" when settled. */
	FString Describe() const;
};

struct HEADLESS_API FNetTestAccess
{
	// ---- a connection's faults: each affects only what that end sends

	/** Every packet the connection sends is read Frames host steps later; order is kept. */
	static void SetLatencyFrames(UNetConnection* Connection, int32 Frames);
	static int32 GetLatencyFrames(const UNetConnection* Connection);
	/** Unreliable remote calls are lost at Rate (0..1), the same ones for the same Seed and traffic. */
	static void SetUnreliableDropRate(UNetConnection* Connection, float Rate, uint32 Seed);
	static int32 GetDroppedUnreliableCount(const UNetConnection* Connection);
	/** While held, no property update is sent; on release the latest values go in the next exchange. */
	static void HoldPropertyUpdates(UNetConnection* Connection, bool bHold);
	static bool ArePropertyUpdatesHeld(const UNetConnection* Connection);
	/**
	 * While held, the remote calls the connection would send wait, in call order, none lost, while
	 * property updates flow; on release they go in the next exchange. Either end: a client's
	 * connection holds its server calls, a server's connection to a client that client's calls.
	 */
	static void HoldRemoteCalls(UNetConnection* Connection, bool bHold);
	static bool AreRemoteCallsHeld(const UNetConnection* Connection);
	/** The actor neither opens nor gets calls and updates on the connection until released. */
	static void HoldActor(UNetConnection* Connection, const AActor* Actor);
	static void ReleaseActor(UNetConnection* Connection, const AActor* Actor);
	static bool IsActorHeld(const UNetConnection* Connection, const AActor* Actor);

	// ---- a connection's traffic

	/**
	 * What the connection has sent so far: bytes, messages, properties, fast-array items, and the part
	 * of the bytes that remote calls' parameters took. A call message counts its kind byte; the asset
	 * paths told ahead of it are a message of their own.
	 */
	static const FNetTrafficStats& GetStats(const UNetConnection* Connection);
	static int64 GetBytesSent(const UNetConnection* Connection);
	static int32 GetPacketsSent(const UNetConnection* Connection);
	/** While on, a copy of every packet the connection sends is kept in its sent-packet log. */
	static void SetRecordSentPackets(UNetConnection* Connection, bool bRecord);
	static bool IsRecordingSentPackets(const UNetConnection* Connection);
	static const TArray<TArray<uint8>>& GetSentPacketLog(const UNetConnection* Connection);
	/** Packets delivered to the connection and not read yet, oldest first: a test may add its own. */
	static TArray<TArray<uint8>>& GetIncomingPackets(UNetConnection* Connection);
	/** Packets the connection sent that are still delayed by its latency, each with the steps it waits. */
	static TArray<TPair<int32, TArray<uint8>>>& GetInFlight(UNetConnection* Connection);
	/** Receiving: what the other end's asset ids stand for, as it told this end. */
	static const TMap<uint32, FString>& GetReceivedAssetPaths(const UNetConnection* Connection);

	/**
	 * What the connection still owes its other end. On the server's connection to a client: the
	 * openings, property updates and closings the next exchange would send it (computed from the
	 * driver's real shadows, nothing sent or changed), and the packets on the way. On a client's own
	 * connection only its packets on the way count: a client sends calls, no state.
	 */
	static FNetPendingReplication GetPendingReplication(UNetConnection* Connection);

	// ---- a connection's bytes, by what carried them (kept always: FNetByteLedger)

	/** What the connection has sent so far: packets as delivered, split by message. */
	static const FNetByteLedger& GetSentBytes(const UNetConnection* Connection);
	/** What the connection has read so far: packets as read (damaged ones too), split by message. */
	static const FNetByteLedger& GetReceivedBytes(const UNetConnection* Connection);
	/** The character's movement calls: the owning client's moves and the server's corrections to them. */
	static bool IsMovementCall(FName Function);
	/** Movement: the movement calls and the ReplicatedMovement values. */
	static int64 GetMovementBytes(const FNetByteLedger& Ledger);
	/** The remote calls other than the movement calls. */
	static int64 GetOtherCallBytes(const FNetByteLedger& Ledger);
	/** The messages about actors of Base or a class derived from it, their ReplicatedMovement left out. */
	static int64 GetActorStateBytes(const FNetByteLedger& Ledger, const UClass* Base);

	// ---- a driver's counters and asset switches

	/**
	 * What the driver has sent about actors of exactly Class, over all its connections. A remote call
	 * (an actor's or one of its components') is counted when made, once per connection it goes to, as
	 * the connection counts it, without asset paths: the difference across one call is that call's cost.
	 */
	static FNetTrafficStats GetClassStats(const UNetDriver* Driver, const UClass* Class);
	/** Packets received damaged or truncated and dropped whole. */
	static int32 GetRejectedPacketCount(const UNetDriver* Driver);
	/** Remote calls refused: on the server from a client that did not own the actor or naming a component the actor does not have; on either end, those naming a function the target's class does not have. */
	static int32 GetRejectedCallCount(const UNetDriver* Driver);
	/** References a client keeps pending until one of them resolves. */
	static int32 GetPendingReferenceCount(const UNetDriver* Driver);
	/**
	 * References to the asset at Path arrive as none until it is released: on a client they stay
	 * pending meanwhile (an asset not loaded there yet); on the server, which never loads what a
	 * client names, they stay none (an asset the server does not hold).
	 */
	static void MakeAssetPathUnavailable(UNetDriver* Driver, const FString& Path);
	static void ReleaseAssetPath(UNetDriver* Driver, const FString& Path);

	// ---- an actor's

	/** How many times ForceNetUpdate was called on the actor. */
	static int32 GetForceNetUpdateCount(const AActor* Actor);
};
