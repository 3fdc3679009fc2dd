// Assets on the wire: by path the first time a connection hears of one, by a short id after that.
#include "NetTestHost.h"
#include "NetReferenceTestTypes.h"
#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "GameFramework/PlayerController.h"
#include "Net/NetTestAccess.h"
#include "Serialization/MemoryWriter.h"
#include <gtest/gtest.h>

namespace
{
	UNetConnection* ServerSideOf(FNetTestHost& Host, int32 ClientIndex)
	{
		return Host.GetServerWorld()->GetNetDriver()->GetClientConnections()[ClientIndex];
	}

	/** A linker owned by the first client's controller, so that its server calls are allowed; replicated. */
	ANetTestLinker* SpawnClientOwnedLinker(FNetTestHost& Host)
	{
		ANetTestLinker* Linker = Host.SpawnOnServer<ANetTestLinker>(Host.GetServerControllerOf(0));
		Host.Step();
		return Linker;
	}

	/** Bytes Connection sends in the next step. */
	int64 BytesOfNextStep(FNetTestHost& Host, UNetConnection* Connection)
	{
		const int64 Before = FNetTestAccess::GetStats(Connection).Bytes;
		Host.Step();
		return FNetTestAccess::GetStats(Connection).Bytes - Before;
	}

	/** Feeds Packet to Receiver as if From's peer had sent it; true if it was rejected. */
	bool Feed(UNetDriver* Receiver, UNetConnection* From, TArray<uint8> Packet)
	{
		const int32 RejectedBefore = FNetTestAccess::GetRejectedPacketCount(Receiver);
		FNetTestAccess::GetIncomingPackets(From).Add(MoveTemp(Packet));
		Receiver->TickDispatch();
		return FNetTestAccess::GetRejectedPacketCount(Receiver) > RejectedBefore;
	}

	/** The packet the server sent Connection last, taken off the wire before it arrives (the connection has latency). */
	TArray<uint8> TakeInFlight(UNetConnection* Connection)
	{
		EXPECT_EQ(FNetTestAccess::GetInFlight(Connection).Num(), 1);
		TArray<uint8> Packet = FNetTestAccess::GetInFlight(Connection).Num() > 0 ? MoveTemp(FNetTestAccess::GetInFlight(Connection).Last().Value) : TArray<uint8>();
		FNetTestAccess::GetInFlight(Connection).Reset();
		return Packet;
	}
}

TEST(NetAssetReference, TheSecondReferenceToAnAssetCostsLessAndStillResolvesForEveryJoiner)
{
	FNetTestHost Host(NM_DedicatedServer, 1);
	UObject* Asset = UNetTestGauge::StaticClass();
	ANetTestActor* Actor = Host.SpawnOnServer();
	Host.Step();
	UNetConnection* Early = ServerSideOf(Host, 0);

	Actor->Definition = Asset;
	const int64 FirstCost = BytesOfNextStep(Host, Early);
	EXPECT_EQ(Host.FindReplica(0, Actor)->Definition, Asset);
	Actor->Definition = nullptr;
	Host.Step();
	EXPECT_EQ(Host.FindReplica(0, Actor)->Definition, nullptr);
	Actor->Definition = Asset;
	const int64 SecondCost = BytesOfNextStep(Host, Early);
	EXPECT_EQ(Host.FindReplica(0, Actor)->Definition, Asset);
	// The path went once; what is saved after that is at least its length.
	EXPECT_LT(SecondCost, FirstCost);
	EXPECT_GE(FirstCost - SecondCost, (int64)Asset->GetPathName().Len());

	// A client joining later is told the path itself, with the actor's opening.
	const int32 LateIndex = Host.AddClient();
	Host.Step();
	ASSERT_NE(Host.FindReplica(LateIndex, Actor), nullptr);
	EXPECT_EQ(Host.FindReplica(LateIndex, Actor)->Definition, Asset);

	// From then on both connections name it alike, by id.
	UNetConnection* Late = ServerSideOf(Host, LateIndex);
	Actor->Definition = nullptr;
	Host.Step();
	Actor->Definition = Asset;
	const int64 EarlyBefore = FNetTestAccess::GetStats(Early).Bytes;
	const int64 LateCost = BytesOfNextStep(Host, Late);
	EXPECT_EQ(FNetTestAccess::GetStats(Early).Bytes - EarlyBefore, SecondCost);
	EXPECT_EQ(LateCost, SecondCost);
	EXPECT_EQ(Host.FindReplica(0, Actor)->Definition, Asset);
	EXPECT_EQ(Host.FindReplica(LateIndex, Actor)->Definition, Asset);
}

TEST(NetAssetReference, AClientsRequestsNameAssetsByPathOnceThenById)
{
	FNetTestHost Host(NM_DedicatedServer, 1);
	ANetTestLinker* Replica = Host.FindReplica(0, SpawnClientOwnedLinker(Host));
	ASSERT_NE(Replica, nullptr);
	UNetConnection* ToServer = Host.GetClientWorld(0)->GetNetDriver()->GetServerConnection();

	int64 Costs[2] = {0, 0};
	for (int64& Cost : Costs)
	{
		Replica->ServerRefer(UNetTestPart::StaticClass());
		Cost = BytesOfNextStep(Host, ToServer);
		Host.Step();
	}
	EXPECT_LT(Costs[1], Costs[0]);
	TArray<FString> Received;
	for (const FString& Entry : FNetTestJournal::Of(Host.GetServerWorld()->GetName()))
	{
		if (Entry.StartsWith(TEXT("ServerRefer")))
		{
			Received.Add(Entry);
		}
	}
	EXPECT_EQ(Received, (TArray<FString>{TEXT("ServerRefer NetTestPart"), TEXT("ServerRefer NetTestPart")}));
}

TEST(NetAssetReference, AnAssetTheServerDoesNotHoldReachesItAsNoneAndIsNeverKeptPending)
{
	FNetTestHost Host(NM_DedicatedServer, 1);
	ANetTestLinker* Replica = Host.FindReplica(0, SpawnClientOwnedLinker(Host));
	ASSERT_NE(Replica, nullptr);
	UNetDriver* Server = Host.GetServerWorld()->GetNetDriver();
	const FString Path = UNetTestPart::StaticClass()->GetPathName();

	FNetTestAccess::MakeAssetPathUnavailable(Server, Path);
	Replica->ServerRefer(UNetTestPart::StaticClass());
	Host.Step(2);
	EXPECT_EQ(FNetTestAccess::GetPendingReferenceCount(Server), 0);
	FNetTestAccess::ReleaseAssetPath(Server, Path);
	Host.Step(2);
	Replica->ServerRefer(UNetTestPart::StaticClass());
	Host.Step(2);

	TArray<FString> Received;
	for (const FString& Entry : FNetTestJournal::Of(Host.GetServerWorld()->GetName()))
	{
		if (Entry.StartsWith(TEXT("ServerRefer")))
		{
			Received.Add(Entry);
		}
	}
	EXPECT_EQ(Received, (TArray<FString>{TEXT("ServerRefer none"), TEXT("ServerRefer NetTestPart")})) << "a call runs at once and is not run again";
}

TEST(NetAssetReference, ARejectedPacketTeachesTheReceiverNoAssetId)
{
	FNetTestHost Host(NM_DedicatedServer, 1);
	UObject* Asset = UNetTestGauge::StaticClass();
	ANetTestLinker* Linker = Host.GetServerWorld()->SpawnActor<ANetTestLinker>(FVector::ZeroVector, FRotator::ZeroRotator);
	Host.Step();
	ANetTestLinker* Replica = Host.FindReplica(0, Linker);
	ASSERT_NE(Replica, nullptr);
	UNetConnection* ServerSide = ServerSideOf(Host, 0);
	UNetDriver* Client = Host.GetClientWorld(0)->GetNetDriver();
	UNetConnection* FromServer = Client->GetServerConnection();

	// Two updates taken off the wire: the first tells the asset's path, the second names it by id only.
	FNetTestAccess::SetLatencyFrames(ServerSide, 1);
	Linker->Link.Asset = Asset;
	Host.Step();
	const TArray<uint8> Telling = TakeInFlight(ServerSide);
	Linker->Links = {FNetTestLink{nullptr, Asset, 1}};
	Host.Step();
	const TArray<uint8> Naming = TakeInFlight(ServerSide);
	ASSERT_LT(Naming.Num(), Telling.Num());

	TArray<uint8> Damaged = Telling;
	Damaged.Add(0x7f);
	EXPECT_TRUE(Feed(Client, FromServer, Damaged));
	EXPECT_EQ(Replica->Link.Asset, nullptr);
	// Had the damaged packet's path been kept, this one would now read; it names an id this end never learnt.
	EXPECT_TRUE(Feed(Client, FromServer, Naming));
	EXPECT_EQ(Replica->Links.Num(), 0);

	EXPECT_FALSE(Feed(Client, FromServer, Telling));
	EXPECT_EQ(Replica->Link.Asset, Asset);
	EXPECT_FALSE(Feed(Client, FromServer, Naming));
	ASSERT_EQ(Replica->Links.Num(), 1);
	EXPECT_EQ(Replica->Links[0].Asset, Asset);
}

TEST(NetAssetReference, AnIdToldAgainMustKeepItsPath)
{
	FNetTestHost Host(NM_DedicatedServer, 1);
	ANetTestActor* Actor = Host.SpawnOnServer();
	Actor->Definition = UNetTestGauge::StaticClass();
	Host.Step();
	UNetDriver* Client = Host.GetClientWorld(0)->GetNetDriver();
	UNetConnection* FromServer = Client->GetServerConnection();
	ASSERT_EQ(FNetTestAccess::GetReceivedAssetPaths(FromServer).Num(), 1);
	const TPair<uint32, FString> Known = *FNetTestAccess::GetReceivedAssetPaths(FromServer).CreateConstIterator();

	struct FCase
	{
		const char* Name;
		FString Path;
		bool bRejected;
	};
	const FCase Cases[] = {
		{"the same path again", Known.Value, false},
		{"another path", UNetTestPart::StaticClass()->GetPathName(), true},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		// One message telling asset paths: its type, one entry, the id and the path.
		TArray<uint8> Packet;
		FMemoryWriter Writer(Packet);
		uint8 Type = 5;
		uint8 Count = 1;
		uint8 Id = (uint8)Known.Key;
		FString Path = Case.Path;
		Writer << Type << Count << Id << Path;
		EXPECT_EQ(Feed(Client, FromServer, Packet), Case.bRejected);
		EXPECT_EQ(FNetTestAccess::GetReceivedAssetPaths(FromServer).FindRef(Known.Key), Known.Value);
	}
}
