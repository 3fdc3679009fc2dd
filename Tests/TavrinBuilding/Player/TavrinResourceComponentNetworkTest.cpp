// A player's resource counts over the network: a dedicated server with two clients and a listen
// host with one. Each pawn's counts start once, on the server; only the owning client's connection
// carries them and follows every change; a client changes nothing anywhere.
#include "CoreMinimal.h"
#include "Net/NetTestAccess.h"
#include "Net/NetworkHost.h"
#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "UObject/StructOnScope.h"
#include "UObject/UnrealType.h"
#include "Player/TavrinInventoryInterface.h"
#include "Player/TavrinResourceComponent.h"
#include "InventoryTestTypes.h"
#include "Player/TavrinInventoryTestUtils.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace TavrinInventoryTest;

namespace
{
	// The class path in the options makes the server start with the test game mode, and the tests
	// then expect each player's pawn to be an AInventoryTestPawn.
	const TCHAR* const GameOptions = TEXT("?game=/Script/TavrinBuildingTestTypes.InventoryTestGameMode");
	// This is the text Held gives for a pawn that has just begun play. It is compared whole, so
	// the order of the entries matters as much as their counts.
	const TCHAR* const Starting = TEXT("Wood=600,Stone=300,IronIngot=80");

	// Gives the server's end of a client's connection, so the packet log and the statistics read
	// from it are those of what the server sent. Client must be a valid index, as the array is not
	// checked here.
	UNetConnection* ToClient(const FNetworkHost& Host, int32 Client)
	{
		return Host.GetServerWorld()->GetNetDriver()->GetClientConnections()[Client];
	}

	// The result is null when the controller has no pawn yet or a pawn of another class, which is
	// why callers step the host first and then assert on it.
	AInventoryTestPawn* ServerPawnOf(const FNetworkHost& Host, int32 Client)
	{
		return Cast<AInventoryTestPawn>(Host.GetServerControllerOf(Client)->GetPawn());
	}

	// Whether any packet this end sent holds the text's bytes (names travel as their text).
	bool PacketsMention(const UNetConnection* Connection, const char* Text)
	{
		const std::size_t Length = std::strlen(Text);
		for (const TArray<uint8>& Packet : FNetTestAccess::GetSentPacketLog(Connection))
		{
			// The bound also skips packets shorter than the text: for the 12 bytes of
			// "AmberOfFirst" and a 10-byte packet, 0 + 12 <= 10 fails at once and nothing is read
			// past the end.
			for (int32 Offset = 0; Offset + (int32)Length <= Packet.Num(); ++Offset)
			{
				if (std::memcmp(Packet.GetData() + Offset, Text, Length) == 0)
				{
					return true;
				}
			}
		}
		return false;
	}

	// A script call by name, as a script on that machine would make it.
	void ScriptAdd(UTavrinResourceComponent* Component, FName ItemId, int32 Count)
	{
		// ProcessEvent checks whether a function may run on this machine, which a direct C++ call
		// would bypass. The authority check can therefore be tested only by calling through
		// reflection.
		UFunction* Function = Component->FindFunction(TEXT("AddResource"));
		ASSERT_NE(Function, nullptr);
		// The scope object allocates and initialises the parameter block and destroys it on
		// return. A failed assertion above leaves this helper alone, not the test that called it.
		FStructOnScope Parms(Function);
		FindFProperty<FNameProperty>(Function, TEXT("ItemId"))->SetPropertyValue_InContainer(Parms.GetStructMemory(), ItemId);
		FindFProperty<FIntProperty>(Function, TEXT("Count"))->SetPropertyValue_InContainer(Parms.GetStructMemory(), Count);
		Component->ProcessEvent(Function, Parms.GetStructMemory());
	}

	// One server-side change of a pawn's counts; Item is an id only that pawn ever holds.
	struct FChange
	{
		const char* Name;
		void (*Apply)(UTavrinResourceComponent* Component, FName Item);
	};

	// The entries run in this order on one pawn, since the cost spends 5 of the 25 items the first
	// entry added. From the starting counts, Wood goes 600 - 100 = 500, Stone 300 - 50 = 250,
	// IronIngot 80 + 1 = 81 and the pawn's own item 25 - 5 = 20.
	const FChange Changes[] = {
		{ "add a new item", [](UTavrinResourceComponent* Component, FName Item) { Component->AddResource(Item, 25); } },
		{ "remove part of one", [](UTavrinResourceComponent* Component, FName) { EXPECT_TRUE(Component->RemoveResource(FName(TEXT("Wood")), 100)); } },
		{ "pay a cost", [](UTavrinResourceComponent* Component, FName Item)
			{
				EXPECT_TRUE(ITavrinInventoryInterface::Execute_TavrinRemoveItems(Component, { Line(TEXT("Stone"), 50), Line(Item, 5) }));
			} },
		{ "take a refund", [](UTavrinResourceComponent* Component, FName) { ITavrinInventoryInterface::Execute_TavrinAddItems(Component, { Line(TEXT("IronIngot"), 1) }); } },
	};
}

TEST(TavrinResourceNetwork, OnADedicatedServerEachPawnsCountsReachItsOwnerAlone)
{
	FNetworkHost Host(NM_DedicatedServer, GameOptions);
	Host.AddClient();
	Host.AddClient();
	for (int32 Client = 0; Client < 2; ++Client)
	{
		// Recording is switched on before the steps below, so the packets they send are covered by
		// the searches at the end of the test.
		FNetTestAccess::SetRecordSentPackets(ToClient(Host, Client), true);
	}
	Host.Step(3);
	AInventoryTestPawn* Pawns[2] = { ServerPawnOf(Host, 0), ServerPawnOf(Host, 1) };
	// A different id for each pawn lets a name found in a packet be traced to the pawn whose
	// counts carried it.
	const FName Items[2] = { FName(TEXT("AmberOfFirst")), FName(TEXT("AmberOfSecond")) };
	ASSERT_NE(Pawns[0], nullptr);
	ASSERT_NE(Pawns[1], nullptr);
	ASSERT_NE(Pawns[0], Pawns[1]);

	// Checks all four pairs of owner and viewer against the server's present counts, so a step
	// must come between a change and this call. A client's copy of the other pawn exists but must
	// hold no entries.
	auto ExpectEveryCopy = [&](const char* When)
	{
		for (int32 Owner = 0; Owner < 2; ++Owner)
		{
			for (int32 Viewer = 0; Viewer < 2; ++Viewer)
			{
				AInventoryTestPawn* Replica = Host.FindReplica(Viewer, Pawns[Owner]);
				ASSERT_NE(Replica, nullptr) << When;
				const FString Expected = Viewer == Owner ? Held(Pawns[Owner]->Resources) : FString();
				EXPECT_EQ(Held(Replica->Resources), Expected) << When << ": pawn of client " << Owner << " on client " << Viewer;
			}
		}
	};

	// Given once, by the server: the clients' own copies begin play without adding anything.
	EXPECT_EQ(Held(Pawns[0]->Resources), FString(Starting));
	EXPECT_EQ(Held(Pawns[1]->Resources), FString(Starting));
	ExpectEveryCopy("after joining");

	for (const FChange& Change : Changes)
	{
		for (int32 Owner = 0; Owner < 2; ++Owner)
		{
			const int32 Other = 1 - Owner;
			// Both counters are read before the change, so the comparisons after the step see just
			// what this one change sent. The equality for the other client also needs every other
			// replicated property to stay still meanwhile.
			const int32 OwnerProperties = FNetTestAccess::GetStats(ToClient(Host, Owner)).Properties;
			const int32 OtherProperties = FNetTestAccess::GetStats(ToClient(Host, Other)).Properties;
			Change.Apply(Pawns[Owner]->Resources, Items[Owner]);
			Host.Step();
			EXPECT_GT(FNetTestAccess::GetStats(ToClient(Host, Owner)).Properties, OwnerProperties) << Change.Name;
			EXPECT_EQ(FNetTestAccess::GetStats(ToClient(Host, Other)).Properties, OtherProperties) << Change.Name << ": nothing of another's counts travels";
			ExpectEveryCopy(Change.Name);
		}
	}
	EXPECT_EQ(Held(Pawns[0]->Resources), FString(TEXT("Wood=500,Stone=250,IronIngot=81,AmberOfFirst=20")));

	// The positive searches show that a name can be found in the log at all; without them the
	// negative ones would prove little.
	EXPECT_TRUE(PacketsMention(ToClient(Host, 0), "AmberOfFirst"));
	EXPECT_FALSE(PacketsMention(ToClient(Host, 0), "AmberOfSecond"));
	EXPECT_TRUE(PacketsMention(ToClient(Host, 1), "AmberOfSecond"));
	EXPECT_FALSE(PacketsMention(ToClient(Host, 1), "AmberOfFirst"));
}

TEST(TavrinResourceNetwork, AClientChangesNothingAnywhere)
{
	FNetworkHost Host(NM_DedicatedServer, GameOptions);
	Host.AddClient();
	Host.AddClient();
	Host.Step(3);
	AInventoryTestPawn* Pawn = ServerPawnOf(Host, 0);
	ASSERT_NE(Pawn, nullptr);
	AInventoryTestPawn* Own = Host.FindReplica(0, Pawn);
	AInventoryTestPawn* Seen = Host.FindReplica(1, Pawn);
	ASSERT_NE(Own, nullptr);
	ASSERT_NE(Seen, nullptr);
	// The client controls this pawn but has no authority over it, which is the very case where a
	// skipped script call must be told from an allowed one.
	ASSERT_EQ(Own->GetLocalRole(), ROLE_AutonomousProxy);

	// An authority-only script call on the client is skipped there.
	ScriptAdd(Own->Resources, FName(TEXT("Wood")), 1000);
	EXPECT_EQ(Held(Own->Resources), FString(Starting));
	// The same call on the server runs.
	ScriptAdd(Pawn->Resources, FName(TEXT("Stone")), 1);
	EXPECT_EQ(Held(Pawn->Resources), FString(TEXT("Wood=600,Stone=301,IronIngot=80")));
	Host.Step();
	EXPECT_EQ(Held(Own->Resources), Held(Pawn->Resources));

	// A client that edits its own copy natively changes that copy and nothing else.
	Own->Resources->AddResource(FName(TEXT("Wood")), 1000);
	// Native calls are not stopped by the authority flag, so the removal succeeds on the client's
	// copy and leaves an entry of 0.
	EXPECT_TRUE(Own->Resources->RemoveResource(FName(TEXT("IronIngot")), 80));
	Host.Step(3);
	EXPECT_EQ(Held(Pawn->Resources), FString(TEXT("Wood=600,Stone=301,IronIngot=80")));
	EXPECT_EQ(Held(Seen->Resources), FString());
	// The local edits survive three steps, 600 + 1000 = 1600 for Wood, because the server's counts
	// did not change and it had nothing new to send.
	EXPECT_EQ(Held(Own->Resources), FString(TEXT("Wood=1600,Stone=301,IronIngot=0")));

	// The server's next change puts the owner's copy right again.
	Pawn->Resources->AddResource(FName(TEXT("Wood")), 1);
	Host.Step();
	// The server added 1 Wood, yet IronIngot must also return from 0 to 80: the whole list is
	// restored, not just the entry that changed.
	EXPECT_EQ(Held(Own->Resources), FString(TEXT("Wood=601,Stone=301,IronIngot=80")));
}

TEST(TavrinResourceNetwork, AListenHostsCountsNeverReachItsClient)
{
	FNetworkHost Host(NM_ListenServer, GameOptions);
	Host.AddClient();
	FNetTestAccess::SetRecordSentPackets(ToClient(Host, 0), true);
	Host.Step(3);
	ASSERT_NE(Host.GetHostController(), nullptr);
	// The host plays on the server itself, so its pawn comes from the host controller and not from
	// a client connection.
	AInventoryTestPawn* HostPawn = Cast<AInventoryTestPawn>(Host.GetHostController()->GetPawn());
	AInventoryTestPawn* GuestPawn = ServerPawnOf(Host, 0);
	ASSERT_NE(HostPawn, nullptr);
	ASSERT_NE(GuestPawn, nullptr);
	EXPECT_EQ(Held(HostPawn->Resources), FString(Starting));
	EXPECT_EQ(Held(GuestPawn->Resources), FString(Starting));

	AInventoryTestPawn* HostSeen = Host.FindReplica(0, HostPawn);
	AInventoryTestPawn* GuestOwn = Host.FindReplica(0, GuestPawn);
	ASSERT_NE(HostSeen, nullptr);
	ASSERT_NE(GuestOwn, nullptr);
	EXPECT_EQ(Held(HostSeen->Resources), FString());
	EXPECT_EQ(Held(GuestOwn->Resources), FString(Starting));

	for (const FChange& Change : Changes)
	{
		// The host's change gets a step of its own before the guest's change, so the guest's
		// legitimate traffic cannot hide a leak of the host's counts in this counter.
		const int32 Properties = FNetTestAccess::GetStats(ToClient(Host, 0)).Properties;
		Change.Apply(HostPawn->Resources, FName(TEXT("AmberOfHost")));
		Host.Step();
		EXPECT_EQ(FNetTestAccess::GetStats(ToClient(Host, 0)).Properties, Properties) << Change.Name;
		EXPECT_EQ(Held(HostSeen->Resources), FString()) << Change.Name;

		Change.Apply(GuestPawn->Resources, FName(TEXT("AmberOfGuest")));
		Host.Step();
		EXPECT_EQ(Held(GuestOwn->Resources), Held(GuestPawn->Resources)) << Change.Name;
	}
	EXPECT_FALSE(PacketsMention(ToClient(Host, 0), "AmberOfHost"));
	EXPECT_TRUE(PacketsMention(ToClient(Host, 0), "AmberOfGuest"));
}
