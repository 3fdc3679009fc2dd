// The scripted session under other topologies and networks: a dedicated server whose players are
// its clients, latency and unreliable loss on every connection; and the crowded session, sixteen
// clients of a dedicated server each playing its fixed script through its own device over a lossy
// network while the server's operator saves, clears and loads the world.
#include <gtest/gtest.h>

#include "CoreMinimal.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Net/NetTestAccess.h"
#include "Net/NetworkHost.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinPieceSet.h"
#include "Data/TavrinSettings.h"
#include "Player/TavrinBuilderComponent.h"
#include "Player/TavrinExampleCharacter.h"
#include "Player/TavrinResourceComponent.h"
#include "World/TavrinBuildingSubsystem.h"
#include "TavrinDemoMap.h"
#include "TavrinDemoSession.h"
#include "TavrinDemoSessionScale.h"
#include "TavrinDemoSessionStages.h"

#include <chrono>
#include <cstdio>

namespace
{
	// Both ends of every connection: the server's to each client, then that client's to the server.
	TArray<UNetConnection*> Connections(FTavrinDemoSession& Session)
	{
		TArray<UNetConnection*> Found;
		for (int32 Client = 0; Client < Session.GetHost().GetNumClients(); ++Client)
		{
			Found.Add(Session.GetHost().GetServerControllerOf(Client)->GetNetConnection());
			Found.Add(Session.GetWorld(Client + 1)->GetNetDriver()->GetServerConnection());
		}
		return Found;
	}

	int32 LostCalls(FTavrinDemoSession& Session)
	{
		int32 Lost = 0;
		for (const UNetConnection* Connection : Connections(Session))
		{
			Lost += FNetTestAccess::GetDroppedUnreliableCount(Connection);
		}
		return Lost;
	}
}

TEST(TavrinDemoSessionOptions, ArriveAndGatherOnEveryTopologyAndNetwork)
{
	struct FCase
	{
		const TCHAR* Name;
		bool bDedicated;
		int32 Latency;
		float Loss;
		// Who the players are, in order, and the pile each gathers from.
		TArray<FString> Players;
	};
	const FCase Cases[] = {
		{ TEXT("a dedicated server with two clients"), true, 0, 0.0f, { TEXT("client 1"), TEXT("client 2") } },
		{ TEXT("a dedicated server behind 3 steps and 20 % loss"), true, 3, 0.2f, { TEXT("client 1"), TEXT("client 2") } },
		{ TEXT("a listen host behind 3 steps and 20 % loss"), false, 3, 0.2f, { TEXT("host"), TEXT("client 1"), TEXT("client 2") } },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FTavrinDemoSessionOptions Options;
		Options.bDedicatedServer = Case.bDedicated;
		Options.NumClients = 2;
		Options.LatencySteps = Case.Latency;
		Options.UnreliableLoss = Case.Loss;
		Options.Seed = 3;
		FTavrinDemoSession Session(Options);
		ASSERT_EQ(Session.GetNumPlayers(), Case.Players.Num());
		ASSERT_EQ(Session.GetNumMachines(), 3);
		EXPECT_EQ(Session.GetWorld(0)->GetNetMode(), Case.bDedicated ? NM_DedicatedServer : NM_ListenServer);
		EXPECT_EQ(Session.GetHost().GetHostController() == nullptr, Case.bDedicated);
		EXPECT_EQ(Session.MachineName(0), Case.bDedicated ? TEXT("server") : TEXT("host"));
		for (const UNetConnection* Connection : Connections(Session))
		{
			ASSERT_NE(Connection, nullptr);
			EXPECT_EQ(FNetTestAccess::GetLatencyFrames(Connection), Case.Latency);
		}

		ASSERT_TRUE(TavrinDemoStages::Arrive(Session)) << *Session.GetFailure();
		TArray<int32> Before;
		for (int32 Player = 0; Player < Session.GetNumPlayers(); ++Player)
		{
			SCOPED_TRACE(*Case.Players[Player]);
			EXPECT_EQ(Session.PlayerName(Player), Case.Players[Player]);
			// The player's pawn is driven from its own machine, and every machine has it.
			ATavrinExampleCharacter* Character = Session.GetCharacter(Player);
			ASSERT_NE(Character, nullptr);
			for (int32 Machine = 0; Machine < Session.GetNumMachines(); ++Machine)
			{
				const ATavrinExampleCharacter* Copy = Cast<ATavrinExampleCharacter>(Session.FindCopy(Machine, Character));
				ASSERT_NE(Copy, nullptr) << Machine;
				EXPECT_EQ(Copy->InputComponent != nullptr, Machine == Session.MachineOf(Player)) << Machine;
			}
			const FTavrinDemoPileSpot& Spot = TavrinDemoMap::PileSpots()[Player];
			Before.Add(Character->Resources->GetResource(FName(Spot.ItemId)));
		}

		ASSERT_TRUE(TavrinDemoStages::Gather(Session)) << *Session.GetFailure() << "\n" << *Session.GetLog();
		for (int32 Player = 0; Player < Session.GetNumPlayers(); ++Player)
		{
			SCOPED_TRACE(*Case.Players[Player]);
			const FTavrinDemoPileSpot& Spot = TavrinDemoMap::PileSpots()[Player];
			const FName Item(Spot.ItemId);
			// Paid once, by the server, and seen so on the player's own machine.
			EXPECT_EQ(Session.GetCharacter(Player)->Resources->GetResource(Item), Before[Player] + Spot.Amount);
			EXPECT_EQ(Session.GetOwnCharacter(Player)->Resources->GetResource(Item), Before[Player] + Spot.Amount);
			EXPECT_TRUE(Session.GetLog().Contains(FString::Printf(TEXT("%s: walked to the %s pile, faced it and pressed E: %s %d -> %d, paid"),
				*Case.Players[Player], Spot.ItemId, Spot.ItemId, Before[Player], Before[Player] + Spot.Amount))) << *Session.GetLog();
		}
		FString Line;
		EXPECT_TRUE(Session.CompareChecksums(Line)) << *Line;
		EXPECT_TRUE(Line.StartsWith(TEXT("checksums agree on 3 machines: pieces="))) << *Line;
		// The loss was real: the characters' moves went unreliably and some never arrived.
		EXPECT_EQ(LostCalls(Session) > 0, Case.Loss > 0.0f) << LostCalls(Session);
	}
}

TEST(TavrinDemoSessionScale, ThePlotsLieOnTheFlatAreaClearOfEachOtherAndOfTheMap)
{
	ASSERT_GE(TavrinDemoScale::MaxPlots(), 16);
	// What a plot keeps clear of, and by how much at least: the fort with room for its hitters, the
	// piles, the chest, the sites kept for the host's base and cupboard and for the hut.
	struct FKeepClear
	{
		const TCHAR* What;
		FVector Where;
		float Distance;
	};
	TArray<FKeepClear> Clear = {
		{ TEXT("the fort"), TavrinDemoMap::FortSite().GetLocation(), 850.0f },
		{ TEXT("the chest"), TavrinDemoMap::ChestLocation(), 250.0f },
		{ TEXT("the host's base"), TavrinDemoMap::HostBaseSite(), 800.0f },
		{ TEXT("the host's cupboard"), TavrinDemoMap::HostCupboardSpot(), 500.0f },
		{ TEXT("the hut"), TavrinDemoMap::HutSite(), 700.0f },
	};
	for (const FTavrinDemoPileSpot& Pile : TavrinDemoMap::PileSpots())
	{
		Clear.Add({ Pile.ItemId, Pile.Location, 300.0f });
	}
	// Where the players start and where they stand to gather, west of the piles.
	const FBox Starts(FVector(-2500.0f - 150.0f, -600.0f - 150.0f, 0.0f), FVector(-1000.0f + 150.0f, 600.0f + 150.0f, 0.0f));
	const FBox Gatherers(FVector(-700.0f, -1000.0f, 0.0f), FVector(-300.0f, 1000.0f, 0.0f));
	for (int32 Start = 0; Start < 16; ++Start)
	{
		ASSERT_TRUE(Starts.ExpandBy(FVector(-100.0f, -100.0f, 0.0f)).IsInsideOrOn(TavrinDemoMap::PlayerStart(Start) * FVector(1.0f, 1.0f, 0.0f))) << Start;
	}
	const auto Overlap = [](const FBox& A, const FBox& B, float Margin)
	{
		return A.Min.X < B.Max.X + Margin && B.Min.X < A.Max.X + Margin && A.Min.Y < B.Max.Y + Margin && B.Min.Y < A.Max.Y + Margin;
	};
	const float Edge = TavrinDemoMap::FlatHalfSize() - 100.0f;
	for (int32 Index = 0; Index < 16; ++Index)
	{
		SCOPED_TRACE(Index);
		const FBox Area = TavrinDemoScale::PlotArea(Index);
		EXPECT_TRUE(Area.IsInsideOrOn(TavrinDemoScale::PlotSite(Index)));
		EXPECT_TRUE(FBox(FVector(-Edge, -Edge, 0.0f), FVector(Edge, Edge, 0.0f)).IsInsideOrOn(Area)) << *Area.Min.ToString() << " " << *Area.Max.ToString();
		EXPECT_EQ(TavrinDemoMap::GroundHeightAt(Area.Min.X, Area.Min.Y), 0.0f);
		EXPECT_EQ(TavrinDemoMap::GroundHeightAt(Area.Max.X, Area.Max.Y), 0.0f);
		for (const FKeepClear& Thing : Clear)
		{
			EXPECT_GE(FMath::Sqrt(Area.ComputeSquaredDistanceToPoint(Thing.Where * FVector(1.0f, 1.0f, 0.0f))), Thing.Distance) << Thing.What;
		}
		EXPECT_FALSE(Overlap(Area, Starts, 0.0f));
		EXPECT_FALSE(Overlap(Area, Gatherers, 0.0f));
		for (int32 Other = 0; Other < 16; ++Other)
		{
			EXPECT_TRUE(Other == Index || !Overlap(Area, TavrinDemoScale::PlotArea(Other), 200.0f)) << Other;
		}
	}
}
TEST(TavrinDemoSessionScale, SixteenClientsPlayTheirScriptsOverALossyNetworkAcrossASaveClearAndLoad)
{
	FTavrinDemoSessionOptions Options;
	Options.bDedicatedServer = true;
	Options.NumClients = 16;
	Options.UnreliableLoss = 0.2f;
	Options.Seed = 16;
	const auto WallStart = std::chrono::steady_clock::now();
	FTavrinDemoSession Session(Options);
	const FTavrinDemoScaleOptions Script;
	FTavrinDemoScaleResult Result;
	const bool bPlayed = TavrinDemoScale::Play(Session, Script, Result);
	const double WallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - WallStart).count();
	std::printf("crowded session: %d clients, %.1f s of game time in %.1f s of wall time; %d movement corrections, %d unreliable calls lost\n",
		Options.NumClients, Session.GetHostSteps() / 30.0, WallSeconds, Result.MovementCorrections, Result.LostUnreliableCalls);
	RecordProperty("WallSeconds", static_cast<int>(WallSeconds + 0.5));
	RecordProperty("MovementCorrections", Result.MovementCorrections);
	ASSERT_TRUE(bPlayed) << *Session.GetFailure() << "\n" << *Session.GetLog();

	// Two minutes of game time, the operator's save, clear and load at the first.
	EXPECT_GE(Session.GetHostSteps(), 3600);
	ASSERT_EQ(Result.Checkpoints.Num(), 4) << *FString::Join(Result.Checkpoints, TEXT("\n"));
	const TCHAR* const When[] = { TEXT("before the save: "), TEXT("after clearing: "), TEXT("after the load: "), TEXT("after round 1: ") };
	for (int32 Index = 0; Index < 4; ++Index)
	{
		EXPECT_TRUE(Result.Checkpoints[Index].StartsWith(FString(When[Index]) + TEXT("checksums agree on 17 machines: pieces="))) << *Result.Checkpoints[Index];
	}
	EXPECT_TRUE(Result.Checkpoints[1].Contains(TEXT("pieces=0 "))) << *Result.Checkpoints[1];
	const auto Checksum = [](const FString& Line) { return Line.Mid(Line.Find(TEXT("pieces="))); };
	EXPECT_EQ(Checksum(Result.Checkpoints[0]), Checksum(Result.Checkpoints[2])) << "the load gives back what was saved";

	// Each player: its gathers paid, three foundations laid and the third torn down, six hits answered.
	const UTavrinPieceDefinition* Foundation = Session.GetCharacter(0)->Builder->GetPieceSet()->FindPiece(FName(TEXT("Foundation")));
	ASSERT_NE(Foundation, nullptr);
	const TArray<FTavrinItemCost>& Cost = Foundation->GetTier(0).Cost;
	ASSERT_EQ(Cost.Num(), 1);
	ASSERT_EQ(Result.Players.Num(), 16);
	for (int32 Player = 0; Player < 16; ++Player)
	{
		SCOPED_TRACE(*Session.PlayerName(Player));
		const FTavrinDemoScalePlayer& Tally = Result.Players[Player];
		EXPECT_EQ(Tally.GathersPaid, Script.Gathers);
		int32 Gathered = 0;
		for (const TPair<FName, int32>& Line : Tally.Gathered)
		{
			Gathered += Line.Value;
		}
		EXPECT_EQ(Gathered, Script.Gathers * TavrinDemoMap::PileSpots()[0].Amount);
		EXPECT_EQ(Tally.PiecesPlaced, 3);
		EXPECT_EQ(Tally.Paid.FindRef(Cost[0].ItemId), 3 * Cost[0].Count);
		// Torn down whole: half its cost comes back.
		EXPECT_EQ(Tally.Refunded.FindRef(Cost[0].ItemId), FMath::FloorToInt(Cost[0].Count * UTavrinSettings::Get()->DemolishRefund + 0.001f));
		EXPECT_EQ(Tally.FortHits, Script.HitsOnFort);
		EXPECT_EQ(Tally.NeighbourHits, Script.HitsOnNeighbour);
		EXPECT_GT(Tally.DamageDealt, 0.0f);

		// What the server holds is exactly what the script accounts for.
		const ATavrinExampleCharacter* Character = Session.GetCharacter(Player);
		TSet<FName> Items;
		for (const FTavrinItemCost& Line : Character->Resources->GetResources())
		{
			Items.Add(Line.ItemId);
		}
		for (const TPair<FName, int32>& Line : Tally.Start)
		{
			Items.Add(Line.Key);
		}
		for (const FName& Item : Items)
		{
			const int32 Expected = Tally.Start.FindRef(Item) + Tally.Gathered.FindRef(Item) - Tally.Paid.FindRef(Item) + Tally.Refunded.FindRef(Item);
			EXPECT_EQ(Character->Resources->GetResource(Item), Expected) << *Item.ToString();
			EXPECT_EQ(Session.GetOwnCharacter(Player)->Resources->GetResource(Item), Expected) << *Item.ToString() << " as its owner sees it";
		}
	}

	// Honest clients: nothing refused, however lossy the network; the loss was real.
	EXPECT_EQ(Result.RejectedCalls, 0);
	EXPECT_EQ(Result.RejectedHits, 0);
	EXPECT_EQ(Result.RefusedMoves, 0);
	EXPECT_GT(Result.LostUnreliableCalls, 0);

	// Every plot holds its two foundations on every machine, beside the fort.
	int32 FortPieces = 0;
	for (const ATavrinBuilding* Building : UTavrinBuildingSubsystem::Get(Session.GetWorld(0))->GetAllBuildings())
	{
		FortPieces += Building->GetOwnerId() == TavrinDemoMap::FortOwnerId() ? Building->GetPieceCount() : 0;
	}
	EXPECT_GT(FortPieces, 0);
	EXPECT_EQ(Result.Pieces, FortPieces + 16 * 2);
}
