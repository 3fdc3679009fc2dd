/*
 * Gives tests a way into the network state of connections, drivers and actors. Most functions pass
 * straight through to the object they are given, which must not be null. The rest derive figures
 * from that state: byte sums that split a ledger into movement, other calls and actor state, and a
 * count of the replication still on its way, which can be described in words.
 */
#include "Net/NetTestAccess.h"
#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "GameFramework/Actor.h"

void FNetTestAccess::SetLatencyFrames(UNetConnection* Connection, int32 Frames)
{
	Connection->SetLatencyFrames(Frames);
}

int32 FNetTestAccess::GetLatencyFrames(const UNetConnection* Connection)
{
	return Connection->GetLatencyFrames();
}

void FNetTestAccess::SetUnreliableDropRate(UNetConnection* Connection, float Rate, uint32 Seed)
{
	Connection->SetUnreliableDropRate(Rate, Seed);
}

int32 FNetTestAccess::GetDroppedUnreliableCount(const UNetConnection* Connection)
{
	return Connection->GetDroppedUnreliableCount();
}

void FNetTestAccess::HoldPropertyUpdates(UNetConnection* Connection, bool bHold)
{
	Connection->HoldPropertyUpdates(bHold);
}

bool FNetTestAccess::ArePropertyUpdatesHeld(const UNetConnection* Connection)
{
	return Connection->ArePropertyUpdatesHeld();
}

void FNetTestAccess::HoldRemoteCalls(UNetConnection* Connection, bool bHold)
{
	Connection->HoldRemoteCalls(bHold);
}

bool FNetTestAccess::AreRemoteCallsHeld(const UNetConnection* Connection)
{
	return Connection->AreRemoteCallsHeld();
}

void FNetTestAccess::HoldActor(UNetConnection* Connection, const AActor* Actor)
{
	Connection->HoldActor(Actor);
}

void FNetTestAccess::ReleaseActor(UNetConnection* Connection, const AActor* Actor)
{
	Connection->ReleaseActor(Actor);
}

bool FNetTestAccess::IsActorHeld(const UNetConnection* Connection, const AActor* Actor)
{
	return Connection->IsActorHeld(Actor);
}

// A reference to the connection's own figures, not a copy: it must not outlive the connection, and
// a test comparing before with after has to copy the first value.
const FNetTrafficStats& FNetTestAccess::GetStats(const UNetConnection* Connection)
{
	return Connection->Stats;
}

const FNetByteLedger& FNetTestAccess::GetSentBytes(const UNetConnection* Connection)
{
	return Connection->SentBytes;
}

const FNetByteLedger& FNetTestAccess::GetReceivedBytes(const UNetConnection* Connection)
{
	return Connection->ReceivedBytes;
}

// The byte sums below both split calls with this test, so a call name added here moves from the
// one sum to the other.
bool FNetTestAccess::IsMovementCall(FName Function)
{
	static const FName ServerMove(TEXT("ServerMove"));
	static const FName ClientAdjustPosition(TEXT("ClientAdjustPosition"));
	return Function == ServerMove || Function == ClientAdjustPosition;
}

// Movement is the replicated movement plus the movement calls. With 100 bytes replicated, 40 in
// ServerMove and 25 in another call, this gives 140 and GetOtherCallBytes gives 25.
int64 FNetTestAccess::GetMovementBytes(const FNetByteLedger& Ledger)
{
	int64 Bytes = Ledger.ReplicatedMovement.Bytes;
	for (const TPair<FName, FNetByteCount>& Call : Ledger.Calls)
	{
		Bytes += IsMovementCall(Call.Key) ? Call.Value.Bytes : 0;
	}
	return Bytes;
}

int64 FNetTestAccess::GetOtherCallBytes(const FNetByteLedger& Ledger)
{
	int64 Bytes = 0;
	for (const TPair<FName, FNetByteCount>& Call : Ledger.Calls)
	{
		Bytes += IsMovementCall(Call.Key) ? 0 : Call.Value.Bytes;
	}
	return Bytes;
}

int64 FNetTestAccess::GetActorStateBytes(const FNetByteLedger& Ledger, const UClass* Base)
{
	int64 Bytes = 0;
	for (const TPair<const UClass*, FNetByteCount>& Entry : Ledger.ActorState)
	{
		// Base itself counts as well as the classes derived from it, so sums for a class and for
		// its parent overlap and must not be added together. A null Base gives zero.
		Bytes += (Entry.Key && Base && Entry.Key->IsChildOf(Base)) ? Entry.Value.Bytes : 0;
	}
	return Bytes;
}

int64 FNetTestAccess::GetBytesSent(const UNetConnection* Connection)
{
	return Connection->BytesSent;
}

int32 FNetTestAccess::GetPacketsSent(const UNetConnection* Connection)
{
	return Connection->PacketsSent;
}

void FNetTestAccess::SetRecordSentPackets(UNetConnection* Connection, bool bRecord)
{
	Connection->bRecordSentPackets = bRecord;
}

bool FNetTestAccess::IsRecordingSentPackets(const UNetConnection* Connection)
{
	return Connection->bRecordSentPackets;
}

const TArray<TArray<uint8>>& FNetTestAccess::GetSentPacketLog(const UNetConnection* Connection)
{
	return Connection->SentPacketLog;
}

// Returned for writing, as is the in-flight list below, so a test can change, drop or add packets
// in the connection's own queue.
TArray<TArray<uint8>>& FNetTestAccess::GetIncomingPackets(UNetConnection* Connection)
{
	return Connection->IncomingPackets;
}

TArray<TPair<int32, TArray<uint8>>>& FNetTestAccess::GetInFlight(UNetConnection* Connection)
{
	return Connection->InFlight;
}

const TMap<uint32, FString>& FNetTestAccess::GetReceivedAssetPaths(const UNetConnection* Connection)
{
	return Connection->ReceivedAssetPaths;
}

// Leaves out counts of zero: one opening and three packets in flight read "1 opening, 3 packets in
// flight", and with nothing pending the text is "nothing".
FString FNetPendingReplication::Describe() const
{
	TArray<FString> Parts;
	const auto Add = [&Parts](int32 Count, const TCHAR* One, const TCHAR* Many)
	{
		if (Count > 0)
		{
			Parts.Add(FString::Printf(TEXT("%d %s"), Count, Count == 1 ? One : Many));
		}
	};
	Add(Openings, TEXT("opening"), TEXT("openings"));
	Add(PropertyUpdates, TEXT("property update"), TEXT("property updates"));
	Add(Closings, TEXT("closing"), TEXT("closings"));
	Add(PacketsInFlight, TEXT("packet in flight"), TEXT("packets in flight"));
	return Parts.Num() > 0 ? FString::Join(Parts, TEXT(", ")) : FString(TEXT("nothing"));
}

// Unlike the plain forwarders, this accepts a null connection and returns the default counts.
FNetPendingReplication FNetTestAccess::GetPendingReplication(UNetConnection* Connection)
{
	FNetPendingReplication Pending;
	if (!Connection)
	{
		return Pending;
	}
	if (Connection->Driver)
	{
		// The driver fills the three counts through its reference parameters; without a driver
		// they keep their defaults.
		Connection->Driver->CountPendingReplication(Connection, Pending.Openings, Pending.PropertyUpdates, Pending.Closings);
	}
	// Packets are counted in two places: those in this connection's in-flight list and those that
	// already wait in the peer's incoming queue. With 2 in the first and 1 in the second the count
	// is 3, and without a peer only the first is counted.
	Pending.PacketsInFlight = Connection->InFlight.Num() + (Connection->Peer ? Connection->Peer->IncomingPackets.Num() : 0);
	return Pending;
}

// Returned by value, so unlike the result of GetStats it does not change as traffic goes on.
FNetTrafficStats FNetTestAccess::GetClassStats(const UNetDriver* Driver, const UClass* Class)
{
	return Driver->GetClassStats(Class);
}

int32 FNetTestAccess::GetRejectedPacketCount(const UNetDriver* Driver)
{
	return Driver->GetRejectedPacketCount();
}

int32 FNetTestAccess::GetRejectedCallCount(const UNetDriver* Driver)
{
	return Driver->GetRejectedCallCount();
}

int32 FNetTestAccess::GetPendingReferenceCount(const UNetDriver* Driver)
{
	return Driver->GetPendingReferenceCount();
}

void FNetTestAccess::MakeAssetPathUnavailable(UNetDriver* Driver, const FString& Path)
{
	Driver->MakeAssetPathUnavailable(Path);
}

void FNetTestAccess::ReleaseAssetPath(UNetDriver* Driver, const FString& Path)
{
	Driver->ReleaseAssetPath(Path);
}

int32 FNetTestAccess::GetForceNetUpdateCount(const AActor* Actor)
{
	return Actor->ForceNetUpdateCount;
}
