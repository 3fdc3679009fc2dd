// Players' placements through their builders as they run over the network, on a dedicated server
// with two clients and on a listen host with one client: a client's request goes as a server call
// and its answer comes back to that client alone, predicted meanwhile; the answer and the piece may
// arrive in either order, or late over a slow link that loses every unreliable call; and nothing of a
// builder's per-frame work runs on a machine where that builder is not the local player's.
#include "CoreMinimal.h"
#include "Components/StaticMeshComponent.h"
#include "Physics/PhysicsTestAccess.h"
#include "UObject/WeakObjectPtr.h"
#include "TavrinBuilderMultiplayerTestUtils.h"

#include <limits>
#include <ostream>

#include <gtest/gtest.h>

using namespace TavrinBuilderMultiplayerTest;

namespace
{
	struct FSessionKind
	{
		const char* Name;
		ENetMode Mode;
		int32 Clients;
		// The first player that plays on a client (client 0).
		int32 ClientPlayer;
	};

	void PrintTo(const FSessionKind& Kind, std::ostream* Out) { *Out << Kind.Name; }

	const FSessionKind SessionKinds[] = {
		{ "DedicatedServerTwoClients", NM_DedicatedServer, 2, 0 },
		{ "ListenHostOneClient", NM_ListenServer, 1, 1 },
	};

	constexpr int32 Client = 0;
	constexpr int32 ClientMachine = 1;

	// Where a player's foundation's top is when it stands at Standing.
	FVector FoundationTopFor(const FVector& Standing) { return Standing + FVector(400.0f, 0.0f, 20.0f); }

	bool IsGone(const TWeakObjectPtr<UStaticMeshComponent>& Preview) { return !Preview.IsValid() || Preview->IsBeingDestroyed(); }

	class TavrinBuilderMultiplayer : public ::testing::TestWithParam<FSessionKind>
	{
	protected:
		FBuilderSession Session{ GetParam().Mode, GetParam().Clients };

		void SetUp() override
		{
			ASSERT_NE(Session.Wall, nullptr);
			for (int32 Player = 0; Player < Session.Players.Num(); ++Player)
			{
				ASSERT_NE(Session.OwnBuilder(Player), nullptr);
			}
		}

		// Gives the player a foundation of its own beside where it stands, seen on every machine.
		ATavrinBuilding* GiveFoundation(int32 Player, const FVector& Standing)
		{
			Session.MovePawn(Player, Standing);
			ATavrinBuilding* Building = Session.SpawnFoundation(Player, FoundationTopFor(Standing));
			Session.Host.Step(3);
			return Building;
		}

		// A wall on the edge of the player's foundation nearest to it, as its own machine finds it.
		FTavrinPlaceRequest EdgeWall(int32 Player, const FVector& Standing) const
		{
			const FTavrinPlacement Placement = Session.Search(Player, Session.Wall, FoundationTopFor(Standing) + FVector(-150.0f, 0.0f, 0.0f));
			EXPECT_EQ(Placement.Result, ETavrinResult::Ok);
			EXPECT_EQ(Placement.Kind, ETavrinPlacementKind::Socket);
			return Pack(Placement, 0.0f, 0);
		}

		// Steps until Done holds, at most Limit steps; the steps taken, or -1.
		template <class TDone>
		int32 StepUntil(TDone Done, int32 Limit = 30)
		{
			for (int32 Steps = 1; Steps <= Limit; ++Steps)
			{
				Session.Host.Step();
				if (Done())
				{
					return Steps;
				}
			}
			return -1;
		}

		// No copy of the player's builder but its own holds an answer, a result or a prediction.
		void ExpectOnlyTheOwnCopyHeard(int32 Player) const
		{
			for (int32 Machine = 0; Machine < Session.Machines(); ++Machine)
			{
				if (Machine == Session.PlayedOn[Player])
				{
					continue;
				}
				SCOPED_TRACE(testing::Message() << "machine " << Machine);
				const UPredictionTestBuilder* Copy = Session.Builder(Machine, Player);
				ASSERT_NE(Copy, nullptr);
				EXPECT_EQ(Copy->ClientAnswers.Num(), 0);
				EXPECT_EQ(Copy->Results.Num(), 0);
				EXPECT_EQ(Copy->ReadPredictions().Num(), 0);
				EXPECT_EQ(Copy->ReadPreviewList().Num(), 0);
			}
		}
	};
}

TEST_P(TavrinBuilderMultiplayer, AnswerFirstKeepsTheConfirmedPreviewUntilThePieceIsSeen)
{
	const int32 Player = GetParam().ClientPlayer;
	const FVector Standing(0.0f, 0.0f, 0.0f);
	GiveFoundation(Player, Standing);
	UPredictionTestBuilder* Own = Session.OwnBuilder(Player);
	FNetTestAccess::HoldPropertyUpdates(Session.ServerToClient(Client), true);

	Own->PlaceRequest(EdgeWall(Player, Standing));
	ASSERT_EQ(Own->ReadPredictions().Num(), 1);
	const TWeakObjectPtr<UStaticMeshComponent> Preview = Own->ReadPredictions()[0].Preview;
	ASSERT_TRUE(Preview.IsValid());
	ASSERT_GT(StepUntil([Own] { return Own->ClientAnswers.Num() > 0; }), 0);
	ASSERT_EQ(Own->ClientAnswers.Num(), 1);
	EXPECT_EQ(Own->ClientAnswers[0].RequestId, 1);
	EXPECT_EQ(Own->ClientAnswers[0].Result, ETavrinResult::Ok);
	EXPECT_EQ(Session.CountPieces(0, Session.Wall), 1);

	// Confirmed, it stands in for the piece that has not come yet.
	for (int32 Steps = 0; Steps < 15; ++Steps)
	{
		Session.Host.Step();
		ASSERT_EQ(Own->ReadPredictions().Num(), 1);
		EXPECT_TRUE(Own->ReadPredictions()[0].bConfirmed);
		EXPECT_FALSE(IsGone(Preview));
		EXPECT_EQ(Session.CountPieces(ClientMachine, Session.Wall), 0);
	}

	FNetTestAccess::HoldPropertyUpdates(Session.ServerToClient(Client), false);
	Session.Host.Step();
	EXPECT_EQ(Session.CountPieces(ClientMachine, Session.Wall), 1);
	EXPECT_EQ(Own->ReadPredictions().Num(), 0);
	EXPECT_EQ(Own->ReadPreviewList().Num(), 0);
	EXPECT_TRUE(IsGone(Preview));
	ExpectOnlyTheOwnCopyHeard(Player);
}

TEST_P(TavrinBuilderMultiplayer, PieceFirstWaitsUnmatchedForTheAnswerWhichSettlesItInItsFrame)
{
	const int32 Player = GetParam().ClientPlayer;
	const FVector Standing(0.0f, 0.0f, 0.0f);
	GiveFoundation(Player, Standing);
	UPredictionTestBuilder* Own = Session.OwnBuilder(Player);
	FNetTestAccess::HoldRemoteCalls(Session.ServerToClient(Client), true);

	Own->PlaceRequest(EdgeWall(Player, Standing));
	ASSERT_EQ(Own->ReadPredictions().Num(), 1);
	const TWeakObjectPtr<UStaticMeshComponent> Preview = Own->ReadPredictions()[0].Preview;
	ASSERT_TRUE(Preview.IsValid());
	ASSERT_GT(StepUntil([this] { return Session.CountPieces(ClientMachine, Session.Wall) > 0; }), 0);

	// Its piece stands right there, but only a yes makes it this prediction's.
	for (int32 Steps = 0; Steps < 15; ++Steps)
	{
		Session.Host.Step();
		ASSERT_EQ(Own->ReadPredictions().Num(), 1);
		EXPECT_FALSE(Own->ReadPredictions()[0].bConfirmed);
		EXPECT_FALSE(IsGone(Preview));
		EXPECT_EQ(Own->ClientAnswers.Num(), 0);
	}

	FNetTestAccess::HoldRemoteCalls(Session.ServerToClient(Client), false);
	ASSERT_GT(StepUntil([Own] { return Own->ClientAnswers.Num() > 0; }), 0);
	EXPECT_EQ(Own->ClientAnswers[0].Result, ETavrinResult::Ok);
	EXPECT_EQ(Own->ReadPredictions().Num(), 0);
	EXPECT_EQ(Own->ReadPreviewList().Num(), 0);
	EXPECT_TRUE(IsGone(Preview));
	ExpectOnlyTheOwnCopyHeard(Player);
}

TEST_P(TavrinBuilderMultiplayer, OverASlowLinkThatLosesEveryUnreliableCallThePlacementStillSettles)
{
	const int32 Player = GetParam().ClientPlayer;
	const FVector Standing(0.0f, 0.0f, 0.0f);
	GiveFoundation(Player, Standing);
	UPredictionTestBuilder* Own = Session.OwnBuilder(Player);
	UWorld* ClientWorld = Session.World(ClientMachine);
	for (UNetConnection* Connection : { Session.ServerToClient(Client), Session.ClientToServer(Client) })
	{
		FNetTestAccess::SetLatencyFrames(Connection, 3);
		FNetTestAccess::SetUnreliableDropRate(Connection, 1.0f, 7u);
	}
	FWorldSoundLog::Get(ClientWorld).Reset();

	const FTavrinPlaceRequest Request = EdgeWall(Player, Standing);
	const FVector Spot(Request.Location);
	Own->PlaceRequest(Request);
	ASSERT_EQ(Own->ReadPredictions().Num(), 1);
	const TWeakObjectPtr<UStaticMeshComponent> Preview = Own->ReadPredictions()[0].Preview;
	ASSERT_TRUE(Preview.IsValid());
	const int32 Seen = StepUntil([this] { return Session.CountPieces(ClientMachine, Session.Wall) > 0; });
	ASSERT_GT(Seen, 0);
	// Without latency a request made between steps is seen 2 steps later; each way adds its 3.
	EXPECT_EQ(Seen, 8);
	ASSERT_GT(StepUntil([Own] { return Own->ClientAnswers.Num() > 0 && Own->ReadPredictions().Num() == 0; }), -1);
	EXPECT_EQ(Own->ClientAnswers[0].Result, ETavrinResult::Ok);
	EXPECT_TRUE(IsGone(Preview));
	EXPECT_EQ(Own->ReadPreviewList().Num(), 0);

	// The server's Placed event never arrived: the player heard its own prediction alone, and the
	// record meant to silence the echo is still there.
	Session.Host.Step(30);
	EXPECT_GT(FNetTestAccess::GetDroppedUnreliableCount(Session.ServerToClient(Client)), 0);
	EXPECT_EQ(SoundsAt(ClientWorld, Spot), 1);
	const TArray<FTavrinRecentLocalEvent>& Echoes = Session.Subsystem(ClientMachine)->GetRecentLocalEvents();
	ASSERT_EQ(Echoes.Num(), 1);
	EXPECT_EQ(Echoes[0].Location, Spot);

	// After 3 s it silences nothing: a later placement event at the spot is heard.
	Session.Host.Step(90);
	FTavrinPieceEvent Later;
	Later.Type = ETavrinPieceEventType::Placed;
	Later.Piece = Session.Wall;
	Later.Location = Spot;
	Session.Subsystem(ClientMachine)->PlayPieceEvent(Later);
	EXPECT_EQ(SoundsAt(ClientWorld, Spot), 2);
	EXPECT_EQ(Session.Subsystem(ClientMachine)->GetRecentLocalEvents().Num(), 0);
}

TEST_P(TavrinBuilderMultiplayer, NoBuilderWorksPerFrameWhereItsPlayerDoesNotPlay)
{
	const FVector Standing(0.0f, 0.0f, 0.0f);
	GiveFoundation(GetParam().ClientPlayer, Standing);
	// Every copy is told to build; only the players' own copies may act on it.
	for (int32 Machine = 0; Machine < Session.Machines(); ++Machine)
	{
		for (int32 Player = 0; Player < Session.Players.Num(); ++Player)
		{
			UPredictionTestBuilder* Copy = Session.Builder(Machine, Player);
			ASSERT_NE(Copy, nullptr);
			Copy->SelectPiece(Session.Wall);
			Copy->SetBuildMode(true);
		}
	}
	const int64 ServerTraces = FPhysicsTestAccess::GetLineTraceCount(Session.World(0));
	const int64 ClientTraces = FPhysicsTestAccess::GetLineTraceCount(Session.World(ClientMachine));
	Session.Host.Step(5);

	for (int32 Machine = 0; Machine < Session.Machines(); ++Machine)
	{
		for (int32 Player = 0; Player < Session.Players.Num(); ++Player)
		{
			SCOPED_TRACE(testing::Message() << "machine " << Machine << ", player " << Player);
			UPredictionTestBuilder* Copy = Session.Builder(Machine, Player);
			const bool bOwn = Session.PlayedOn[Player] == Machine;
			EXPECT_EQ(Copy->IsLocalBuilder(), bOwn);
			FTransform Ghost;
			EXPECT_EQ(Copy->GetGhostTransform(Ghost), bOwn);
			EXPECT_EQ(Copy->ReadPlacement().Piece == Session.Wall, bOwn);
			TArray<UStaticMeshComponent*> Meshes;
			Session.Pawn(Machine, Player)->GetComponents(Meshes);
			if (!bOwn)
			{
				EXPECT_EQ(Meshes.Num(), 0);
				EXPECT_EQ(Copy->ReadPlacement().Result, ETavrinResult::NoPiece);
			}
			EXPECT_EQ(Copy->ReadPredictions().Num(), 0);
		}
	}
	// The aim traces from the player's view: on the client that plays, never on a dedicated server.
	EXPECT_GT(FPhysicsTestAccess::GetLineTraceCount(Session.World(ClientMachine)), ClientTraces);
	if (GetParam().Mode == NM_DedicatedServer)
	{
		EXPECT_EQ(FPhysicsTestAccess::GetLineTraceCount(Session.World(0)), ServerTraces);
	}
}

INSTANTIATE_TEST_SUITE_P(Sessions, TavrinBuilderMultiplayer, ::testing::ValuesIn(SessionKinds), [](const ::testing::TestParamInfo<FSessionKind>& Info) { return std::string(Info.param.Name); });

namespace
{
	class TavrinBuilderListenHost : public ::testing::Test
	{
	protected:
		FBuilderSession Session{ NM_ListenServer, 1 };
	};
}

TEST_F(TavrinBuilderListenHost, HostAndClientBuildThroughTheSameRequestsAndEachHearsItsOwnPlacementOnce)
{
	constexpr int32 HostPlayer = 0;
	constexpr int32 ClientPlayer = 1;
	const FVector HostStanding(0.0f, 0.0f, 0.0f);
	const FVector ClientStanding(0.0f, 3000.0f, 0.0f);
	for (const TPair<int32, FVector>& Stand : { TPair<int32, FVector>(HostPlayer, HostStanding), TPair<int32, FVector>(ClientPlayer, ClientStanding) })
	{
		Session.MovePawn(Stand.Key, Stand.Value);
		ASSERT_NE(Session.SpawnFoundation(Stand.Key, FoundationTopFor(Stand.Value)), nullptr);
	}
	Session.Host.Step(3);
	const auto EdgeWallOf = [this](int32 Player, const FVector& Standing)
	{
		const FTavrinPlacement Placement = Session.Search(Player, Session.Wall, FoundationTopFor(Standing) + FVector(-150.0f, 0.0f, 0.0f));
		EXPECT_EQ(Placement.Result, ETavrinResult::Ok);
		return Pack(Placement, 0.0f, 0);
	};
	FTavrinPlaceRequest HostRequest = EdgeWallOf(HostPlayer, HostStanding);
	// Off the wire's tenths, which only a client's request goes through.
	HostRequest.Location.X += 0.0371f;
	const FTavrinPlaceRequest ClientRequest = EdgeWallOf(ClientPlayer, ClientStanding);
	for (int32 Machine = 0; Machine < Session.Machines(); ++Machine)
	{
		FWorldSoundLog::Get(Session.World(Machine)).Reset();
	}

	// The host's runs at once, unpredicted, and is answered directly.
	UPredictionTestBuilder* Host = Session.OwnBuilder(HostPlayer);
	Host->PlaceRequest(HostRequest);
	ASSERT_EQ(Host->PlacesRun.Num(), 1);
	EXPECT_EQ(FVector(Host->PlacesRun[0].Location), FVector(HostRequest.Location));
	ASSERT_EQ(Host->Results.Num(), 1);
	EXPECT_EQ(Host->Results[0].Result, ETavrinResult::Ok);
	EXPECT_EQ(Host->ClientAnswers.Num(), 0);
	EXPECT_EQ(Host->ReadPredictions().Num(), 0);
	EXPECT_EQ(Host->ReadPreviewList().Num(), 0);
	EXPECT_EQ(Session.CountPieces(0, Session.Wall), 1);

	// The client's goes as a server call and comes back as a client call to it alone.
	UPredictionTestBuilder* Remote = Session.OwnBuilder(ClientPlayer);
	Remote->PlaceRequest(ClientRequest);
	EXPECT_EQ(Remote->ReadPredictions().Num(), 1);
	for (int32 Steps = 0; Steps < 30 && Remote->ClientAnswers.Num() == 0; ++Steps)
	{
		Session.Host.Step();
	}
	UPredictionTestBuilder* RemoteOnHost = Session.Builder(0, ClientPlayer);
	ASSERT_EQ(RemoteOnHost->PlacesRun.Num(), 1);
	EXPECT_EQ(RemoteOnHost->PlacesRun[0].RequestId, 1);
	EXPECT_EQ(RemoteOnHost->Results.Num(), 0);
	EXPECT_EQ(RemoteOnHost->ClientAnswers.Num(), 0);
	ASSERT_EQ(Remote->ClientAnswers.Num(), 1);
	EXPECT_EQ(Remote->ClientAnswers[0].Result, ETavrinResult::Ok);
	ASSERT_EQ(Remote->Results.Num(), 1);
	EXPECT_EQ(Session.Builder(ClientMachine, HostPlayer)->Results.Num(), 0);
	EXPECT_EQ(Session.CountPieces(0, Session.Wall), 2);

	// Once every event has been played: each heard its own placement once (the client by its
	// prediction, its echo skipped; the host by the event), and the other's once.
	Session.Host.Step(30);
	EXPECT_EQ(Session.CountPieces(ClientMachine, Session.Wall), 2);
	for (int32 Machine = 0; Machine < Session.Machines(); ++Machine)
	{
		SCOPED_TRACE(testing::Message() << "machine " << Machine);
		EXPECT_EQ(SoundsAt(Session.World(Machine), HostRequest.Location), 1);
		EXPECT_EQ(SoundsAt(Session.World(Machine), ClientRequest.Location), 1);
	}
	EXPECT_EQ(Remote->ReadPredictions().Num(), 0);
}

TEST_F(TavrinBuilderListenHost, TheHostsOwnRequestWithValuesThatAreNotFiniteIsAnsweredInvalidByItsBody)
{
	constexpr int32 HostPlayer = 0;
	const FVector Standing(0.0f, 0.0f, 0.0f);
	ASSERT_NE(Session.SpawnFoundation(HostPlayer, FoundationTopFor(Standing)), nullptr);
	Session.Host.Step(3);
	const FTavrinPlacement Placement = Session.Search(HostPlayer, Session.Wall, FoundationTopFor(Standing) + FVector(-150.0f, 0.0f, 0.0f));
	ASSERT_EQ(Placement.Result, ETavrinResult::Ok);
	void (*const Spoils[])(FTavrinPlaceRequest&) = {
		[](FTavrinPlaceRequest& R) { R.Location.Z = std::numeric_limits<float>::quiet_NaN(); },
		[](FTavrinPlaceRequest& R) { R.Rotation.Roll = std::numeric_limits<float>::infinity(); },
		[](FTavrinPlaceRequest& R) { R.HeightOffset = std::numeric_limits<float>::quiet_NaN(); },
	};
	UPredictionTestBuilder* Host = Session.OwnBuilder(HostPlayer);
	const int32 WoodBefore = Session.Players[HostPlayer]->Resources->GetResource(FName(TEXT("Wood")));
	for (int32 Index = 0; Index < int32(UE_ARRAY_COUNT(Spoils)); ++Index)
	{
		SCOPED_TRACE(testing::Message() << "spoil " << Index);
		FTavrinPlaceRequest Request = Pack(Placement, 0.0f, 0);
		Spoils[Index](Request);
		Host->PlaceRequest(Request);
		// Run and answered here and now, as every request of the host's own player is.
		ASSERT_EQ(Host->PlacesRun.Num(), Index + 1);
		EXPECT_EQ(Host->PlacesRun.Last().RequestId, Index + 1);
		ASSERT_EQ(Host->Results.Num(), Index + 1);
		EXPECT_EQ(Host->Results.Last().Action, ETavrinAction::Place);
		EXPECT_EQ(Host->Results.Last().Result, ETavrinResult::InvalidRequest);
		EXPECT_EQ(Host->ReadPredictions().Num(), 0);
		EXPECT_EQ(Session.Subsystem(0)->GetRecentLocalEvents().Num(), 0);
	}
	Session.Host.Step(3);
	EXPECT_EQ(Host->ClientAnswers.Num(), 0);
	for (int32 Machine = 0; Machine < Session.Machines(); ++Machine)
	{
		EXPECT_EQ(Session.CountPieces(Machine, Session.Wall), 0) << "machine " << Machine;
	}
	EXPECT_EQ(Session.Players[HostPlayer]->Resources->GetResource(FName(TEXT("Wood"))), WoodBefore);
}

namespace
{
	struct FSharedBuilding
	{
		const char* Name;
		// Else the building lets everyone build.
		bool bSameTeam;
	};

	void PrintTo(const FSharedBuilding& Case, std::ostream* Out) { *Out << Case.Name; }

	class TavrinBuilderSharedBuilding : public ::testing::TestWithParam<FSharedBuilding>
	{
	protected:
		FBuilderSession Session{ NM_DedicatedServer, 2 };
	};
}

TEST_P(TavrinBuilderSharedBuilding, TheSecondOfTwoPredictionsOfOneSpotIsRefusedAndLeavesNothingAnywhere)
{
	const FVector Top = FoundationTopFor(FVector(0.0f, 0.0f, 0.0f));
	if (GetParam().bSameTeam)
	{
		Session.Players[0]->Builder->TeamId = 3;
		Session.Players[1]->Builder->TeamId = 3;
	}
	ATavrinBuilding* Building = Session.SpawnFoundation(0, Top);
	ASSERT_NE(Building, nullptr);
	if (!GetParam().bSameTeam)
	{
		FTavrinPermissions Open = Building->GetPermissions();
		Open.Build = ETavrinAccess::Everyone;
		Building->SetPermissions(Open);
	}
	Session.Host.Step(3);
	const auto Wood = [this](int32 Machine, int32 Player) { return Session.Pawn(Machine, Player)->Resources->GetResource(FName(TEXT("Wood"))); };
	const int32 WoodBefore = Wood(0, 1);

	TArray<FTavrinPlaceRequest> Requests;
	for (int32 Player = 0; Player < 2; ++Player)
	{
		const FTavrinPlacement Placement = Session.Search(Player, Session.Wall, Top + FVector(-150.0f, 0.0f, 0.0f));
		ASSERT_EQ(Placement.Result, ETavrinResult::Ok) << "player " << Player;
		Requests.Add(Pack(Placement, 0.0f, 0));
	}
	ASSERT_TRUE(FVector(Requests[0].Location).Equals(FVector(Requests[1].Location), 0.01f));
	// One step: the server takes the first client's first.
	Session.OwnBuilder(0)->PlaceRequest(Requests[0]);
	Session.OwnBuilder(1)->PlaceRequest(Requests[1]);
	UPredictionTestBuilder* Second = Session.OwnBuilder(1);
	ASSERT_EQ(Second->ReadPredictions().Num(), 1);
	const TWeakObjectPtr<UStaticMeshComponent> Preview = Second->ReadPredictions()[0].Preview;
	ASSERT_TRUE(Preview.IsValid());

	for (int32 Steps = 0; Steps < 30 && Second->ClientAnswers.Num() == 0; ++Steps)
	{
		Session.Host.Step();
		EXPECT_EQ(IsGone(Preview), Second->ClientAnswers.Num() > 0);
	}
	ASSERT_EQ(Second->ClientAnswers.Num(), 1);
	EXPECT_EQ(Second->ClientAnswers[0].Result, ETavrinResult::Blocked);
	// In the frame of the answer: the preview is gone and both lists are empty.
	EXPECT_TRUE(IsGone(Preview));
	EXPECT_EQ(Second->ReadPredictions().Num(), 0);
	EXPECT_EQ(Second->ReadPreviewList().Num(), 0);

	Session.Host.Step(30);
	ASSERT_EQ(Session.OwnBuilder(0)->ClientAnswers.Num(), 1);
	EXPECT_EQ(Session.OwnBuilder(0)->ClientAnswers[0].Result, ETavrinResult::Ok);
	EXPECT_EQ(Session.OwnBuilder(0)->ReadPredictions().Num(), 0);
	for (int32 Machine = 0; Machine < Session.Machines(); ++Machine)
	{
		SCOPED_TRACE(testing::Message() << "machine " << Machine);
		EXPECT_EQ(Session.CountPieces(Machine, Session.Wall), 1);
	}
	// Resources are seen by the server and their own player alone.
	for (const int32 Machine : { 0, Session.PlayedOn[1] })
	{
		EXPECT_EQ(Wood(Machine, 1), WoodBefore) << "machine " << Machine;
	}
	for (const int32 Machine : { 0, Session.PlayedOn[0] })
	{
		EXPECT_LT(Wood(Machine, 0), WoodBefore) << "machine " << Machine;
	}
}

INSTANTIATE_TEST_SUITE_P(Rights, TavrinBuilderSharedBuilding, ::testing::Values(FSharedBuilding{ "SameTeam", true }, FSharedBuilding{ "BuildEveryone", false }),
	[](const ::testing::TestParamInfo<FSharedBuilding>& Info) { return std::string(Info.param.Name); });
