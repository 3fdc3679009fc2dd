// What the server's traffic counters report, per connection and per actor class.
#include "NetTestHost.h"
#include "NetReferenceTestTypes.h"
#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "Net/NetTestAccess.h"
#include <gtest/gtest.h>
#include <functional>

namespace
{
	FNetTrafficStats Minus(const FNetTrafficStats& After, const FNetTrafficStats& Before)
	{
		FNetTrafficStats Delta;
		Delta.Bytes = After.Bytes - Before.Bytes;
		Delta.Messages = After.Messages - Before.Messages;
		Delta.Properties = After.Properties - Before.Properties;
		Delta.FastArrayItems = After.FastArrayItems - Before.FastArrayItems;
		Delta.ParameterBytes = After.ParameterBytes - Before.ParameterBytes;
		return Delta;
	}

	void ExpectStats(const FNetTrafficStats& Actual, int64 Bytes, int32 Messages, int32 Properties, int32 Items)
	{
		EXPECT_EQ(Actual.Bytes, Bytes);
		EXPECT_EQ(Actual.Messages, Messages);
		EXPECT_EQ(Actual.Properties, Properties);
		EXPECT_EQ(Actual.FastArrayItems, Items);
	}
}

TEST(NetTrafficStats, UnchangedActorsCostNothingAndEachChangeCostsItsMessage)
{
	FNetTestHost Host(NM_DedicatedServer, 2);
	UNetDriver* Server = Host.GetServerWorld()->GetNetDriver();
	ANetTestActor* Actor = Host.SpawnOnServer();
	Actor->Label = FString::ChrN(200, 'x');
	ANetTestInventory* Inventory = Host.GetServerWorld()->SpawnActor<ANetTestInventory>(FVector::ZeroVector, FRotator::ZeroRotator);
	Inventory->AddStack(TEXT("wood"), 3);
	Inventory->AddStack(TEXT("stone"), 9);
	Host.Step();

	const FNetTrafficStats Opened = FNetTestAccess::GetClassStats(Server, ANetTestInventory::StaticClass());
	// One opening per client, each carrying the array with both items.
	EXPECT_EQ(Opened.Messages, 2);
	EXPECT_EQ(Opened.FastArrayItems, 4);

	struct FCase
	{
		const char* Name;
		std::function<void()> Change;
		UClass* Class;
		/** Per client connection. */
		int64 Bytes;
		int32 Messages;
		int32 Properties;
		int32 Items;
	};
	const FCase Cases[] = {
		{"nothing changed", [] {}, ANetTestActor::StaticClass(), 0, 0, 0, 0},
		// Message kind, net id, block length; in the block: count, property index, the int, no components.
		{"one int changed", [&] { Actor->Health = 7; }, ANetTestActor::StaticClass(), 1 + 1 + 1 + (1 + 1 + 4 + 1), 1, 1, 0},
		{"int set to its current value", [&] { Actor->Health = 7; }, ANetTestActor::StaticClass(), 0, 0, 0, 0},
		{"one stack changed", [&]
			{
				Inventory->Stacks.Items[1].Amount = 10;
				Inventory->Stacks.MarkItemDirty(Inventory->Stacks.Items[1]);
			},
			ANetTestInventory::StaticClass(), -1, 1, 1, 1},
		{"one stack removed, one added", [&]
			{
				Inventory->Stacks.Items.RemoveAt(0);
				Inventory->Stacks.MarkArrayDirty();
				Inventory->AddStack(TEXT("clay"), 1);
			},
			ANetTestInventory::StaticClass(), -1, 1, 1, 2},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		UClass* OtherClass = Case.Class == ANetTestActor::StaticClass() ? ANetTestInventory::StaticClass() : ANetTestActor::StaticClass();
		const FNetTrafficStats ClassBefore = FNetTestAccess::GetClassStats(Server, Case.Class);
		const FNetTrafficStats OtherBefore = FNetTestAccess::GetClassStats(Server, OtherClass);
		TArray<FNetTrafficStats> ConnectionsBefore;
		for (UNetConnection* Connection : Server->GetClientConnections())
		{
			ConnectionsBefore.Add(FNetTestAccess::GetStats(Connection));
		}

		Case.Change();
		Host.Step(2);

		int64 FirstBytes = -1;
		for (int32 Index = 0; Index < ConnectionsBefore.Num(); ++Index)
		{
			SCOPED_TRACE(Index);
			const FNetTrafficStats Delta = Minus(FNetTestAccess::GetStats(Server->GetClientConnections()[Index]), ConnectionsBefore[Index]);
			// A fast array's size depends on its items' bytes; it must still be within a few bytes per item.
			const int64 Bytes = Case.Bytes >= 0 ? Case.Bytes : Delta.Bytes;
			EXPECT_LT(Bytes, 40);
			ExpectStats(Delta, Bytes, Case.Messages, Case.Properties, Case.Items);
			FirstBytes = Delta.Bytes;
		}
		// The class is charged for every connection it was sent to; other classes for nothing.
		ExpectStats(Minus(FNetTestAccess::GetClassStats(Server, Case.Class), ClassBefore), FirstBytes * 2, Case.Messages * 2, Case.Properties * 2, Case.Items * 2);
		ExpectStats(Minus(FNetTestAccess::GetClassStats(Server, OtherClass), OtherBefore), 0, 0, 0, 0);
	}
	EXPECT_EQ(Host.FindReplica(1, Inventory)->Stacks.Items.Num(), 2);
}

TEST(NetTrafficStats, CallsCountOnTheSendingConnectionAndTheirActorsClass)
{
	FNetTestHost Host(NM_DedicatedServer, 1);
	ANetTestActor* Actor = Host.SpawnOnServer(Host.GetServerControllerOf(0)->GetPawn());
	Host.Step();
	UNetDriver* Client = Host.GetClientWorld(0)->GetNetDriver();
	const FNetTrafficStats Before = FNetTestAccess::GetStats(Client->GetServerConnection());
	EXPECT_EQ(FNetTestAccess::GetClassStats(Client, ANetTestActor::StaticClass()).Messages, 0);

	Host.FindReplica(0, Actor)->ServerAdd(3);
	Host.FindReplica(0, Actor)->ServerAdd(4);
	Host.Step(2);

	const FNetTrafficStats Delta = Minus(FNetTestAccess::GetStats(Client->GetServerConnection()), Before);
	EXPECT_EQ(Delta.Messages, 2);
	EXPECT_EQ(Delta.Properties, 0);
	// Packets carry nothing but their messages.
	EXPECT_EQ(FNetTestAccess::GetStats(Client->GetServerConnection()).Bytes, FNetTestAccess::GetBytesSent(Client->GetServerConnection()));
	// Kind, net id, function index, target (the actor itself), parameter block (length and int).
	EXPECT_EQ(Delta.Bytes, 2 * (1 + 1 + 1 + 1 + (1 + 4)));
	EXPECT_EQ(Delta.ParameterBytes, 2 * 4);
	ExpectStats(FNetTestAccess::GetClassStats(Client, ANetTestActor::StaticClass()), Delta.Bytes, 2, 0, 0);
	EXPECT_EQ(FNetTestAccess::GetClassStats(Client, ANetTestActor::StaticClass()).ParameterBytes, Delta.ParameterBytes);
	EXPECT_EQ(Actor->Health, 107);
}

// A call costs the same whether or not the asset it names is new to the connection: the asset's path
// goes ahead of it as a message of its own, counted for the connection only.
TEST(NetTrafficStats, ACallsBytesLeaveOutTheAssetPathsToldAheadOfIt)
{
	FNetTestHost Host(NM_DedicatedServer, 1);
	ANetTestLinker* Linker = Host.SpawnOnServer<ANetTestLinker>(Host.GetServerControllerOf(0));
	Host.Step();
	ANetTestLinker* Replica = Host.FindReplica(0, Linker);
	ASSERT_NE(Replica, nullptr);
	UNetDriver* Client = Host.GetClientWorld(0)->GetNetDriver();
	UNetConnection* ToServer = Client->GetServerConnection();

	FNetTrafficStats CallCost[2];
	FNetTrafficStats Sent[2];
	for (int32 Round = 0; Round < 2; ++Round)
	{
		const FNetTrafficStats ClassBefore = FNetTestAccess::GetClassStats(Client, ANetTestLinker::StaticClass());
		const FNetTrafficStats SentBefore = FNetTestAccess::GetStats(ToServer);
		Replica->ServerRefer(UNetTestPart::StaticClass());
		// Counted for the class when made, before anything is sent.
		CallCost[Round] = Minus(FNetTestAccess::GetClassStats(Client, ANetTestLinker::StaticClass()), ClassBefore);
		Host.Step(2);
		Sent[Round] = Minus(FNetTestAccess::GetStats(ToServer), SentBefore);
	}
	// Kind, net id, function index, target, parameter block: its length, then the reference (kind, short id).
	EXPECT_EQ(CallCost[0].Bytes, 1 + 1 + 1 + 1 + 1 + 2);
	EXPECT_EQ(CallCost[0].ParameterBytes, 2);
	EXPECT_EQ(CallCost[0].Messages, 1);
	EXPECT_EQ(CallCost[1].Bytes, CallCost[0].Bytes);
	EXPECT_EQ(CallCost[1].ParameterBytes, CallCost[0].ParameterBytes);
	// The first time, the connection also sent the path, as a message of its own.
	const int64 PathMessage = 1 + 1 + 1 + (4 + UNetTestPart::StaticClass()->GetPathName().Len() + 1);
	EXPECT_EQ(Sent[0].Messages, 2);
	EXPECT_EQ(Sent[0].Bytes, CallCost[0].Bytes + PathMessage);
	EXPECT_EQ(Sent[1].Messages, 1);
	EXPECT_EQ(Sent[1].Bytes, CallCost[1].Bytes);
	EXPECT_EQ(Sent[0].ParameterBytes, CallCost[0].ParameterBytes);
	EXPECT_EQ(FNetTestJournal::Of(TEXT("ServerWorld")).FilterByPredicate([](const FString& Entry) { return Entry.StartsWith(TEXT("ServerRefer")); }),
		(TArray<FString>{TEXT("ServerRefer NetTestPart"), TEXT("ServerRefer NetTestPart")}));
}
