// What a client's listeners find while a receive is still announcing its pieces: every record the
// array holds can be looked up, also one whose own announcement is still to come.
#include "CoreMinimal.h"
#include "Net/NetworkHost.h"
#include "Engine/World.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "TavrinBuildingTestListener.h"
#include "TavrinBuildingTestUtils.h"

#include <gtest/gtest.h>

using namespace TavrinBuildingTest;

TEST(TavrinBuildingClientLookup, PiecesOfOneReceiveAreFoundBeforeTheirOwnAnnouncement)
{
	UTavrinPieceDefinition* Block = SimpleDefinition(TEXT("PD_LookupBlock"));
	FNetworkHost Host(NM_DedicatedServer);
	Host.AddClient();
	Host.Step();
	ATavrinBuilding* Server = Host.GetServerWorld()->SpawnActor<ATavrinBuilding>(FVector(0, 0, 0), FRotator(0, 0, 0));
	ASSERT_NE(Server, nullptr);
	const int32 First = Add(Server, Block, FVector(0, 0, 0), 0, 0, 0, -1.0f, true);
	Host.Step(3);
	ATavrinBuilding* Replica = Host.FindReplica(0, Server);
	ASSERT_NE(Replica, nullptr);
	ASSERT_TRUE(Replica->HasPiece(First));
	UTavrinBuildingTestListener* Listener = NewObject<UTavrinBuildingTestListener>();
	Listener->ListenForAdds(Replica);

	// Two pieces in one frame reach the client in one receive.
	const int32 Second = Add(Server, Block, FVector(400, 0, 0), 0, 0, 0, -1.0f, true);
	const int32 Third = Add(Server, Block, FVector(800, 0, 0), 0, 0, 0, -1.0f, true);
	Host.Step(2);
	const FString Ids = FString::Printf(TEXT("%d,%d,%d,"), Third, Second, First);
	EXPECT_EQ(Listener->Journal, (TArray<FString>{
		FString::Printf(TEXT("added %d: ids="), Second) + Ids,
		FString::Printf(TEXT("added %d: ids="), Third) + Ids,
	}));
}

TEST(TavrinBuildingClientLookup, AddsAfterARemovalInOneReceiveAreFoundAfterTheSwap)
{
	UTavrinPieceDefinition* Block = SimpleDefinition(TEXT("PD_LookupSwap"));
	FNetworkHost Host(NM_DedicatedServer);
	Host.AddClient();
	Host.Step();
	ATavrinBuilding* Server = Host.GetServerWorld()->SpawnActor<ATavrinBuilding>(FVector(0, 0, 0), FRotator(0, 0, 0));
	ASSERT_NE(Server, nullptr);
	TArray<int32> Ids;
	for (int32 Index = 0; Index < 4; ++Index)
	{
		Ids.Add(Add(Server, Block, FVector(Index * 400.0f, 0, 0), 0, 0, 0, -1.0f, true));
	}
	Host.Step(3);
	ATavrinBuilding* Replica = Host.FindReplica(0, Server);
	ASSERT_NE(Replica, nullptr);
	UTavrinBuildingTestListener* Listener = NewObject<UTavrinBuildingTestListener>();
	// The removal's listener looks every piece up while the removed record is still there.
	Listener->Listen(Replica);
	Listener->ListenForAdds(Replica);

	// One receive: the first piece leaves (the last moves into its slot) and two arrive, far
	// from the rest.
	ASSERT_TRUE(Server->RemovePiece(Ids[0], ETavrinPieceEventType::Demolished));
	const int32 Fifth = Add(Server, Block, FVector(5000, 0, 0), 0, 0, 0, -1.0f, true);
	const int32 Sixth = Add(Server, Block, FVector(5400, 0, 0), 0, 0, 0, -1.0f, true);
	Host.Step(2);
	TArray<FString> Added;
	for (const FString& Line : Listener->Journal)
	{
		if (Line.StartsWith(TEXT("added")))
		{
			Added.Add(Line);
		}
	}
	const FString After = FString::Printf(TEXT("%d,%d,%d,%d,%d,"), Sixth, Fifth, Ids[2], Ids[1], Ids[3]);
	EXPECT_EQ(Added, (TArray<FString>{
		FString::Printf(TEXT("added %d: ids="), Fifth) + After,
		FString::Printf(TEXT("added %d: ids="), Sixth) + After,
	}));
	EXPECT_EQ(Replica->GetPieceIds(), (TArray<int32>{ Ids[3], Ids[1], Ids[2], Fifth, Sixth }));
}

// Several pieces leaving in one receive: each is announced while every record of the receive is
// still there, and afterwards the client holds exactly the others, each found where it now lies.
TEST(TavrinBuildingClientLookup, SeveralRemovalsInOneReceiveLeaveTheOthersFound)
{
	UTavrinPieceDefinition* Block = SimpleDefinition(TEXT("PD_LookupMany"));
	const struct
	{
		const char* Name;
		TArray<int32> Removed;
		// The client's records afterwards: each removal fills its slot with the array's last.
		TArray<int32> Left;
	} Cases[] = {
		{ "the first and the last", { 0, 4 }, { 3, 1, 2 } },
		{ "the last two", { 3, 4 }, { 0, 1, 2 } },
		{ "the first three", { 0, 1, 2 }, { 4, 3 } },
		{ "every other one", { 1, 3 }, { 0, 4, 2 } },
		{ "all of them", { 4, 0, 2, 1, 3 }, {} },
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FNetworkHost Host(NM_DedicatedServer);
		Host.AddClient();
		Host.Step();
		ATavrinBuilding* Server = Host.GetServerWorld()->SpawnActor<ATavrinBuilding>(FVector(0, 0, 0), FRotator(0, 0, 0));
		ASSERT_NE(Server, nullptr);
		// A row of touching blocks, so that every removal also unlinks neighbours.
		TArray<int32> Ids;
		for (int32 Index = 0; Index < 5; ++Index)
		{
			Ids.Add(Add(Server, Block, FVector(Index * 300.0f, 0, 0), 0, 0, 0, -1.0f, true));
		}
		Host.Step(3);
		ATavrinBuilding* Replica = Host.FindReplica(0, Server);
		ASSERT_NE(Replica, nullptr);
		ASSERT_EQ(Replica->GetPieceIds(), Ids);
		UTavrinBuildingTestListener* Listener = NewObject<UTavrinBuildingTestListener>();
		Listener->Listen(Replica);

		TArray<FString> Announced;
		FString All;
		for (const int32 Id : Ids)
		{
			All += FString::Printf(TEXT("%d,"), Id);
		}
		for (const int32 Index : Case.Removed)
		{
			ASSERT_TRUE(Server->RemovePiece(Ids[Index], ETavrinPieceEventType::Demolished));
			Announced.Add(FString::Printf(TEXT("removed %d: has=1 count=5 ids="), Ids[Index]) + All);
		}
		Host.Step(2);
		// The order of the announcements within one receive is the engine's; what each one sees is not.
		TArray<FString> Journal = Listener->Journal;
		Journal.Sort();
		Announced.Sort();
		EXPECT_EQ(Journal, Announced);

		TArray<int32> Left;
		for (const int32 Index : Case.Left)
		{
			Left.Add(Ids[Index]);
		}
		EXPECT_EQ(Replica->GetPieceIds(), Left);
		for (const int32 Index : Case.Removed)
		{
			EXPECT_FALSE(Replica->HasPiece(Ids[Index])) << Ids[Index];
			EXPECT_EQ(Replica->GetNeighbors().Find(Ids[Index]), nullptr) << Ids[Index];
		}
		for (const int32 Id : Left)
		{
			const FTavrinPiece* Piece = Replica->FindPiece(Id);
			ASSERT_NE(Piece, nullptr) << Id;
			EXPECT_EQ(Piece->Id, Id);
			EXPECT_TRUE(Replica->GetPieceTransform(Id).Equals(Server->GetPieceTransform(Id), 1e-3f)) << Id;
			const TArray<int32>* Linked = Replica->GetNeighbors().Find(Id);
			ASSERT_NE(Linked, nullptr) << Id;
			TArray<int32> Mine = *Linked;
			TArray<int32> Servers = Server->GetNeighbors()[Id];
			Mine.Sort();
			Servers.Sort();
			EXPECT_EQ(Mine, Servers) << Id;
		}
		EXPECT_EQ(Replica->GetRenderStats(), Server->GetRenderStats());
	}
}
