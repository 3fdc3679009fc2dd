// Fast arrays: items travel one by one, each connection is sent what it has not received yet.
#include "NetTestHost.h"
#include "Serialization/MemoryReader.h"
#include "Serialization/MemoryWriter.h"
#include <functional>
#include <gtest/gtest.h>

namespace
{
	// Leaves the stepping to the caller, so stacks added before the first Host.Step arrive
	// together, with one OnRep_Stacks after all the adds.
	ANetTestInventory* SpawnInventory(FNetTestHost& Host)
	{
		return Host.GetServerWorld()->SpawnActor<ANetTestInventory>(FVector::ZeroVector, FRotator::ZeroRotator);
	}

	/** "label=amount" of every item, sorted: the machines agree on contents, not on order. */
	TArray<FString> Contents(const FNetTestStackArray& Array)
	{
		TArray<FString> Result;
		for (const FNetTestStack& Stack : Array.Items)
		{
			Result.Add(FString::Printf(TEXT("%s=%d"), *Stack.Label, Stack.Amount));
		}
		// After a removal by swap the server may hold clay, stone while a client holds stone,
		// clay; sorting makes the two compare equal.
		Result.Sort();
		return Result;
	}

	// Labels are the keys, so they must be unique within an array: a repeated label would keep
	// only the last id.
	TMap<FString, int32> IdsByLabel(const FNetTestStackArray& Array)
	{
		TMap<FString, int32> Result;
		for (const FNetTestStack& Stack : Array.Items)
		{
			Result.Add(Stack.Label, Stack.ReplicationID);
		}
		return Result;
	}

	TArray<FString> ServerJournal(const FNetTestHost& Host)
	{
		return FNetTestJournal::Of(Host.GetServerWorld()->GetName());
	}
}

TEST(NetFastArray, AddChangeAndRemoveRunTheItemCallbacksInOrderOnEveryClient)
{
	FNetTestHost Host(NM_DedicatedServer, 2);
	ANetTestInventory* Inventory = SpawnInventory(Host);
	Inventory->AddStack(TEXT("wood"), 5);
	Inventory->AddStack(TEXT("stone"), 3);
	Host.Step();
	for (int32 Client = 0; Client < 2; ++Client)
	{
		SCOPED_TRACE(Client);
		ANetTestInventory* Replica = Host.FindReplica(Client, Inventory);
		ASSERT_NE(Replica, nullptr);
		// Both adds report "of 2", so all the new items are in the array before the first callback
		// runs.
		EXPECT_EQ(Joined(FNetTestJournal::Of(FNetTestHost::ClientName(Client))),
			"PostReplicatedAdd wood=5 of 2|PostReplicatedAdd stone=3 of 2|OnRep_Stacks 2");
		EXPECT_EQ(Contents(Replica->Stacks), Contents(Inventory->Stacks));
		// The clients get different notes, 10 and 11, so a value that leaked from the server or
		// from the other client would show.
		Replica->FindStack(TEXT("stone"))->LocalNote = 10 + Client;
	}

	FNetTestJournal::Reset();
	// One exchange with all three kinds: a removal, a change and an add.
	Inventory->Stacks.Items.RemoveAt(0);
	// A removed item is no longer there to be marked, so the array itself is marked instead.
	Inventory->Stacks.MarkArrayDirty();
	// Looked up after the removal, which shifts the items, and not used after AddStack below,
	// which may grow the array and move them.
	FNetTestStack* Stone = Inventory->FindStack(TEXT("stone"));
	Stone->Amount = 7;
	Stone->LocalNote = 99;
	Inventory->Stacks.MarkItemDirty(*Stone);
	// Added after stone was changed, yet clients report the add before the change: callbacks are
	// grouped by kind, not by the order of the server's edits.
	Inventory->AddStack(TEXT("iron"), 1);
	Host.Step();
	for (int32 Client = 0; Client < 2; ++Client)
	{
		SCOPED_TRACE(Client);
		ANetTestInventory* Replica = Host.FindReplica(Client, Inventory);
		// The removed item is still in the array when told; the add is appended after the removal.
		EXPECT_EQ(Joined(FNetTestJournal::Of(FNetTestHost::ClientName(Client))),
			"PreReplicatedRemove wood=5 of 2|PostReplicatedAdd iron=1 of 2|PostReplicatedChange stone=7 of 2|OnRep_Stacks 2");
		EXPECT_EQ(Contents(Replica->Stacks), Contents(Inventory->Stacks));
		EXPECT_EQ(Replica->FindStack(TEXT("stone"))->LocalNote, 10 + Client) << "NotReplicated members stay each machine's own";
	}
	EXPECT_EQ(ServerJournal(Host).Num(), 0) << "the server's own array gets no callbacks";

	FNetTestJournal::Reset();
	Host.Step(2);
	EXPECT_EQ(FNetTestJournal::Get().Num(), 0) << "an unchanged array sends nothing";
}

TEST(NetFastArray, ItemsMovedInsideTheServerArrayKeepTheirIdsAndCauseNoChanges)
{
	struct FCase
	{
		const char* Name;
		// Runs on the server's array of wood, stone and clay, in that order, after the client has
		// received all three.
		std::function<void(ANetTestInventory&)> Mutate;
		const char* ClientJournal;
		// Labels whose ids must be the same before and after Mutate, wherever the items have moved
		// to.
		TArray<FString> Survivors;
	};
	const FCase Cases[] = {
		{"a stack inserted in front shifts the others",
			[](ANetTestInventory& Inventory)
			{
				FNetTestStack Iron;
				Iron.Label = TEXT("iron");
				Iron.Amount = 1;
				Inventory.Stacks.Items.Insert(Iron, 0);
				// Insert stored a copy, so the element in the array is marked and not the local
				// Iron, which would leave the stored item without an id.
				Inventory.Stacks.MarkItemDirty(Inventory.Stacks.Items[0]);
			},
			"PostReplicatedAdd iron=1 of 4|OnRep_Stacks 4", {TEXT("wood"), TEXT("stone"), TEXT("clay")}},
		{"removing the first shifts the others down",
			[](ANetTestInventory& Inventory)
			{
				// Stone moves from index 1 to 0 and clay from 2 to 1. Matching by position would
				// report both as changed; matching by id reports only the removal.
				Inventory.Stacks.Items.RemoveAt(0);
				Inventory.Stacks.MarkArrayDirty();
			},
			"PreReplicatedRemove wood=5 of 3|OnRep_Stacks 2", {TEXT("stone"), TEXT("clay")}},
		{"removing by swap moves the last into the hole",
			[](ANetTestInventory& Inventory)
			{
				// Clay moves from index 2 to 0 and stone stays at 1, so the server's order becomes
				// clay, stone.
				Inventory.Stacks.Items.RemoveAtSwap(0);
				Inventory.Stacks.MarkArrayDirty();
			},
			"PreReplicatedRemove wood=5 of 3|OnRep_Stacks 2", {TEXT("stone"), TEXT("clay")}},
		{"removing the first and the last in one exchange",
			[](ANetTestInventory& Inventory)
			{
				// The higher index goes first so that it still means clay; after RemoveAt(0) clay
				// would be at 1. Both callbacks say "of 3", as neither item has left the client's
				// array when they run.
				Inventory.Stacks.Items.RemoveAt(2);
				Inventory.Stacks.Items.RemoveAt(0);
				Inventory.Stacks.MarkArrayDirty();
			},
			"PreReplicatedRemove wood=5 of 3|PreReplicatedRemove clay=2 of 3|OnRep_Stacks 1", {TEXT("stone")}},
		{"removing the last two by swap in one exchange",
			[](ANetTestInventory& Inventory)
			{
				// The first call moves clay into stone's place, giving wood, clay; the second
				// removes clay from the same index.
				Inventory.Stacks.Items.RemoveAtSwap(1);
				Inventory.Stacks.Items.RemoveAtSwap(1);
				Inventory.Stacks.MarkArrayDirty();
			},
			"PreReplicatedRemove stone=3 of 3|PreReplicatedRemove clay=2 of 3|OnRep_Stacks 1", {TEXT("wood")}},
		{"removing every stack in one exchange",
			[](ANetTestInventory& Inventory)
			{
				// Emptying the array still counts as a change: the client gets three removals and
				// then OnRep_Stacks with 0.
				Inventory.Stacks.Items.Reset();
				Inventory.Stacks.MarkArrayDirty();
			},
			"PreReplicatedRemove wood=5 of 3|PreReplicatedRemove stone=3 of 3|PreReplicatedRemove clay=2 of 3|OnRep_Stacks 0", {}},
		{"an array marked dirty with nothing changed",
			[](ANetTestInventory& Inventory) { Inventory.Stacks.MarkArrayDirty(); },
			"", {TEXT("wood"), TEXT("stone"), TEXT("clay")}},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		// A new host for each case, so every mutation starts from the same three stacks and an
		// empty history.
		FNetTestHost Host(NM_DedicatedServer, 1);
		ANetTestInventory* Inventory = SpawnInventory(Host);
		Inventory->AddStack(TEXT("wood"), 5);
		Inventory->AddStack(TEXT("stone"), 3);
		Inventory->AddStack(TEXT("clay"), 2);
		Host.Step();
		const TMap<FString, int32> IdsBefore = IdsByLabel(Inventory->Stacks);
		FNetTestJournal::Reset();

		Case.Mutate(*Inventory);
		Host.Step();
		// The whole journal is compared, so an extra PostReplicatedChange for an item that only
		// moved fails the case. An empty string means that not even OnRep_Stacks ran.
		EXPECT_EQ(Joined(FNetTestJournal::Of(FNetTestHost::ClientName(0))), Case.ClientJournal);
		const TMap<FString, int32> IdsAfter = IdsByLabel(Inventory->Stacks);
		for (const FString& Label : Case.Survivors)
		{
			// Asserted before the lookup below, since operator[] on a TMap needs the key to be
			// present.
			ASSERT_TRUE(IdsAfter.Contains(Label)) << *Label;
			EXPECT_EQ(IdsAfter[Label], IdsBefore[Label]) << *Label;
		}
		EXPECT_EQ(Contents(Host.FindReplica(0, Inventory)->Stacks), Contents(Inventory->Stacks));
	}
}

TEST(NetFastArray, LateJoinerReceivesEveryCurrentItemAsAnAdd)
{
	FNetTestHost Host(NM_DedicatedServer, 1);
	ANetTestInventory* Inventory = SpawnInventory(Host);
	Inventory->AddStack(TEXT("wood"), 5);
	Inventory->AddStack(TEXT("stone"), 3);
	Inventory->AddStack(TEXT("clay"), 2);
	Host.Step();
	// Builds up history before the second client joins: wood goes from 5 to 8 and stone is
	// removed. The joiner must see only the result, wood=8 and clay=2 as adds, with no change or
	// removal.
	FNetTestStack* Wood = Inventory->FindStack(TEXT("wood"));
	Wood->Amount = 8;
	Inventory->Stacks.MarkItemDirty(*Wood);
	Host.Step();
	Inventory->Stacks.Items.RemoveAt(1);
	Inventory->Stacks.MarkArrayDirty();
	Host.Step();
	FNetTestJournal::Reset();

	const int32 Late = Host.AddClient();
	Host.Step();
	ANetTestInventory* Replica = Host.FindReplica(Late, Inventory);
	ASSERT_NE(Replica, nullptr);
	EXPECT_EQ(Joined(FNetTestJournal::Of(FNetTestHost::ClientName(Late))),
		"PostReplicatedAdd wood=8 of 2|PostReplicatedAdd clay=2 of 2|OnRep_Stacks 2");
	EXPECT_EQ(Contents(Replica->Stacks), Contents(Inventory->Stacks));
	EXPECT_EQ(FNetTestJournal::Of(FNetTestHost::ClientName(0)).Num(), 0) << "the first client already had everything";
}

TEST(NetFastArray, CopiedItemResetsItsHeaderAndArrayMovesKeepIt)
{
	FNetTestStackArray Array;
	for (const TCHAR* Label : {TEXT("wood"), TEXT("stone")})
	{
		FNetTestStack& Stack = Array.Items.AddDefaulted_GetRef();
		Stack.Label = Label;
		// Marking gives the item its id, which is what the rest of the test follows. The reference
		// is used only until the next add, which may move the items.
		Array.MarkItemDirty(Stack);
	}
	const FNetTestStack& Original = Array.Items[1];
	ASSERT_NE(Original.ReplicationID, INDEX_NONE);
	ASSERT_NE(Original.ReplicationID, Array.Items[0].ReplicationID);

	const FNetTestStack Constructed(Original);
	FNetTestStack Assigned;
	// Values other than INDEX_NONE are set first, so the test can tell an assignment that resets
	// the header from one that leaves the target's header alone.
	Assigned.ReplicationID = 42;
	Assigned.ReplicationKey = 42;
	Assigned.MostRecentArrayReplicationKey = 42;
	Assigned = Original;
	// The cast gives both pointers the same type; without it the braced list has no single element
	// type and the loop does not compile.
	for (const FNetTestStack* Copy : {&Constructed, (const FNetTestStack*)&Assigned})
	{
		EXPECT_EQ(Copy->Label, FString(TEXT("stone"))) << "the values are copied";
		EXPECT_EQ(Copy->ReplicationID, INDEX_NONE);
		EXPECT_EQ(Copy->ReplicationKey, INDEX_NONE);
		EXPECT_EQ(Copy->MostRecentArrayReplicationKey, INDEX_NONE);
	}

	// Taken as plain values because Reserve may move the items to new memory, after which Original
	// no longer refers to a live item.
	const int32 StoneId = Array.Items[1].ReplicationID;
	const int32 StoneKey = Array.Items[1].ReplicationKey;
	// Growing and inserting relocate the items; they are the same items afterwards.
	Array.Items.Reserve(64);
	// Wood moves from index 0 to 1 and stone from 1 to 2, so stone is looked up at 2 from here on.
	Array.Items.Insert(FNetTestStack(), 0);
	EXPECT_EQ(Array.Items[2].ReplicationID, StoneId);
	EXPECT_EQ(Array.Items[2].ReplicationKey, StoneKey);
	EXPECT_EQ(Array.Items[0].ReplicationID, INDEX_NONE);
	// The inserted item has had no id until now; marking it assigns one.
	Array.MarkItemDirty(Array.Items[0]);
	EXPECT_NE(Array.Items[0].ReplicationID, StoneId) << "a new item never reuses an id";
	EXPECT_NE(Array.Items[0].ReplicationID, Array.Items[1].ReplicationID);
}

TEST(NetFastArray, DamagedBlocksAreRejectedWithoutTouchingTheArray)
{
	FNetTestHost Host(NM_DedicatedServer, 1);
	UNetDriver* ClientDriver = Host.GetClientWorld(0)->GetNetDriver();
	ASSERT_NE(ClientDriver, nullptr);

	// A block that removes one item the client holds, changes one and adds one.
	FNetTestStackArray Server;
	for (const TCHAR* Label : {TEXT("wood"), TEXT("stone"), TEXT("clay")})
	{
		FNetTestStack& Stack = Server.Items.AddDefaulted_GetRef();
		Stack.Label = Label;
		Stack.Amount = 1;
		Server.MarkItemDirty(Stack);
	}
	// Records what the client is taken to hold already, so that the second write contains only the
	// differences. The bytes of this first write are thrown away.
	TArray<uint8> State;
	{
		TArray<uint8> Unused;
		FMemoryWriter Writer(Unused);
		FNetDeltaSerializeInfo Parms;
		Parms.Writer = &Writer;
		Parms.NewState = &State;
		Parms.Driver = Host.GetServerWorld()->GetNetDriver();
		ASSERT_TRUE(Server.NetDeltaSerialize(Parms));
	}
	FNetTestStackArray ClientBefore;
	for (const FNetTestStack& Stack : Server.Items)
	{
		FNetTestStack& Copy = ClientBefore.Items.Add_GetRef(Stack);
		// Copying an item resets its header, so the id is put back by hand. Without it the
		// client's items could not be matched with the ones the block removes and changes.
		Copy.ReplicationID = Stack.ReplicationID;
	}
	Server.Items.RemoveAt(0);
	// After RemoveAt(0) index 0 is stone, which goes from 1 to 40.
	Server.Items[0].Amount = 40;
	Server.MarkItemDirty(Server.Items[0]);
	FNetTestStack& Iron = Server.Items.AddDefaulted_GetRef();
	Iron.Label = TEXT("iron, with a label long enough to span several bytes");
	Server.MarkItemDirty(Iron);
	TArray<uint8> Block;
	{
		FMemoryWriter Writer(Block);
		TArray<uint8> NewState;
		FNetDeltaSerializeInfo Parms;
		Parms.Writer = &Writer;
		// With the earlier state given, the block holds one removal, one change and one add, not
		// the full array.
		Parms.OldState = &State;
		Parms.NewState = &NewState;
		Parms.Driver = Host.GetServerWorld()->GetNetDriver();
		ASSERT_TRUE(Server.NetDeltaSerialize(Parms));
	}

	// Success needs both a true result and a reader without error, so running out of bytes counts
	// as a rejection.
	auto Apply = [&](const TArray<uint8>& Bytes, FNetTestStackArray& Client)
	{
		FMemoryReader Reader(Bytes);
		FNetDeltaSerializeInfo Parms;
		Parms.Reader = &Reader;
		Parms.Driver = ClientDriver;
		return Client.NetDeltaSerialize(Parms) && !Reader.IsError();
	};
	// Each attempt gets its own client array, with the ids restored as above, so that one damaged
	// block cannot affect the next attempt.
	auto Fresh = [&]()
	{
		FNetTestStackArray Client = ClientBefore;
		for (int32 Index = 0; Index < Client.Items.Num(); ++Index)
		{
			Client.Items[Index].ReplicationID = ClientBefore.Items[Index].ReplicationID;
		}
		return Client;
	};

	{
		FNetTestStackArray Client = Fresh();
		// The undamaged block has to apply first; otherwise the rejections below would prove
		// nothing about the damage.
		ASSERT_TRUE(Apply(Block, Client));
		EXPECT_EQ(Contents(Client), Contents(Server));
	}
	// Tries every proper prefix, from no bytes at all up to one byte short. The full length is
	// left out because it is valid.
	for (int32 Length = 0; Length < Block.Num(); ++Length)
	{
		SCOPED_TRACE(Length);
		TArray<uint8> Truncated(Block.GetData(), Length);
		FNetTestStackArray Client = Fresh();
		EXPECT_FALSE(Apply(Truncated, Client));
		EXPECT_EQ(Contents(Client), Contents(ClientBefore)) << "a truncated block changes nothing";
	}
	// A fixed seed gives the same damage on each run, so the round number in a failure message is
	// enough to repeat it.
	uint32 Seed = 12345;
	for (int32 Round = 0; Round < 500; ++Round)
	{
		TArray<uint8> Mutated = Block;
		for (int32 Flip = 0; Flip < 3; ++Flip)
		{
			Seed = Seed * 1664525u + 1013904223u;
			// Bits 8 and up choose the position and the top byte is the new value. The same
			// position may be hit twice, or a byte may get the value it had, so a mutated block
			// can still be valid.
			Mutated[(int32)((Seed >> 8) % (uint32)Mutated.Num())] = (uint8)(Seed >> 24);
		}
		FNetTestStackArray Client = Fresh();
		// Either outcome is allowed. A refused block must leave the array untouched; an accepted
		// one may hold other labels or amounts, so only the uniqueness of ids is checked.
		if (!Apply(Mutated, Client))
		{
			EXPECT_EQ(Contents(Client), Contents(ClientBefore)) << "round " << Round;
			continue;
		}
		TSet<int32> Ids;
		for (const FNetTestStack& Stack : Client.Items)
		{
			EXPECT_FALSE(Ids.Contains(Stack.ReplicationID)) << "round " << Round << ": an id held twice";
			Ids.Add(Stack.ReplicationID);
		}
	}
}
