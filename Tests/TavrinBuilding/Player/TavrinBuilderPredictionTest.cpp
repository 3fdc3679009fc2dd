// A client's placement requests on a dedicated server: what one request leaves on the client (an
// entry, its preview, the local placement sound and the record that keeps the server's echo quiet)
// and what goes to the server, with prediction on and off, for a script's request with or without an
// id, and for requests refused on the spot; then how answers settle the entries of two requests made
// in one frame, each its own.
#include "CoreMinimal.h"
#include "Components/StaticMeshComponent.h"
#include "Data/TavrinSettings.h"
#include "GameFramework/PlayerTestAccess.h"
#include "UObject/WeakObjectPtr.h"
#include "TavrinBuilderMultiplayerTestUtils.h"
#include "TavrinBuilderTestUtils.h"

#include <limits>
#include <ostream>

#include <gtest/gtest.h>

using namespace TavrinBuilderMultiplayerTest;

namespace
{
	const float NaN = std::numeric_limits<float>::quiet_NaN();
	const float Inf = std::numeric_limits<float>::infinity();

	constexpr int32 Player = 0;
	constexpr int32 Client = 0;
	constexpr int32 ClientMachine = 1;

	// The player's foundation, its top here; the player stands at the origin.
	const FVector FoundationTop(400.0f, 0.0f, 20.0f);

	class FPredictionSwitch : public TavrinBuilderTest::TSettingScope<bool>
	{
	public:
		explicit FPredictionSwitch(bool bOn)
			: TSettingScope(&UTavrinSettings::bClientPrediction, bOn)
		{
		}
	};

	struct FRequestCase
	{
		const char* Name;
		bool bPrediction;
		int32 RequestId;
		void (*Spoil)(FTavrinPlaceRequest&);
		// The id the request goes under; 0 when nothing happens at all.
		int32 ExpectedId;
		bool bPredicted;
		bool bSent;
		bool bRefusedHere;
	};

	void PrintTo(const FRequestCase& Case, std::ostream* Out) { *Out << Case.Name; }

	const FRequestCase RequestCases[] = {
		{ "a script's request without an id takes the next one", true, 0, nullptr, 1, true, true, false },
		{ "a request with an id keeps it", true, 42, nullptr, 42, true, true, false },
		{ "prediction off: sent, nothing shown", false, 0, nullptr, 1, false, true, false },
		{ "NaN location", true, 0, [](FTavrinPlaceRequest& R) { R.Location.Y = NaN; }, 1, false, false, true },
		{ "infinite yaw", true, 5, [](FTavrinPlaceRequest& R) { R.Rotation.Yaw = Inf; }, 5, false, false, true },
		{ "NaN pitch, prediction off", false, 0, [](FTavrinPlaceRequest& R) { R.Rotation.Pitch = NaN; }, 1, false, false, true },
		{ "infinite height offset", true, 0, [](FTavrinPlaceRequest& R) { R.HeightOffset = -Inf; }, 1, false, false, true },
		{ "no piece: nothing at all", true, 0, [](FTavrinPlaceRequest& R) { R.Piece = nullptr; }, 0, false, false, false },
	};

	class TavrinBuilderPrediction : public ::testing::Test
	{
	protected:
		FBuilderSession Session{ NM_DedicatedServer, 1 };
		ATavrinBuilding* Building = nullptr;

		void SetUp() override
		{
			ASSERT_NE(Session.Wall, nullptr);
			ASSERT_NE(Session.OwnBuilder(Player), nullptr);
			Building = Session.SpawnFoundation(Player, FoundationTop);
			ASSERT_NE(Building, nullptr);
			Session.Host.Step(3);
			ASSERT_NE(Session.Copy(ClientMachine, Building), nullptr);
		}

		UPredictionTestBuilder* Own() const { return Session.OwnBuilder(Player); }
		UPredictionTestBuilder* OnServer() const { return Session.Builder(0, Player); }
		UWorld* ClientWorld() const { return Session.World(ClientMachine); }

		// A wall on the foundation's edge nearest to the player, as its own machine finds it.
		FTavrinPlaceRequest EdgeWall(int32 RequestId) const
		{
			const FTavrinPlacement Placement = Session.Search(Player, Session.Wall, FoundationTop + FVector(-150.0f, 0.0f, 0.0f));
			EXPECT_EQ(Placement.Result, ETavrinResult::Ok);
			EXPECT_EQ(Placement.Kind, ETavrinPlacementKind::Socket);
			return Pack(Placement, 0.0f, RequestId);
		}

		void ExpectPreviewsMatchEntries() const
		{
			TArray<UStaticMeshComponent*> Expected;
			for (const FTavrinLocalPrediction& Entry : Own()->ReadPredictions())
			{
				if (Entry.Preview)
				{
					Expected.Add(Entry.Preview);
				}
			}
			EXPECT_EQ(Own()->ReadPreviewList(), Expected);
		}
	};

	class TavrinBuilderPredictionRequest : public TavrinBuilderPrediction, public ::testing::WithParamInterface<FRequestCase>
	{
	};
}

TEST_P(TavrinBuilderPredictionRequest, LeavesOnTheClientAndSendsWhatItShould)
{
	const FRequestCase& Case = GetParam();
	const FPredictionSwitch Prediction(Case.bPrediction);
	FTavrinPlaceRequest Request;
	Request.Piece = Session.Foundation;
	Request.Tier = 1;
	Request.Kind = ETavrinPlacementKind::Ground;
	Request.Location = FVector(-400.0f, 0.0f, 20.0f);
	Request.Rotation = FRotator(0.0f, 30.0f, 0.0f);
	Request.RequestId = Case.RequestId;
	if (Case.Spoil)
	{
		Case.Spoil(Request);
	}
	UTavrinBuildingSubsystem* ClientSubsystem = Session.Subsystem(ClientMachine);
	const int32 EchoRecordsBefore = ClientSubsystem->GetRecentLocalEvents().Num();
	FWorldSoundLog::Get(ClientWorld()).Reset();

	Own()->PlaceRequest(Request);

	const TArray<FTavrinLocalPrediction>& Entries = Own()->ReadPredictions();
	const int32 IdUsed = Case.RequestId > 0 ? 0 : (Case.ExpectedId > 0 ? 1 : 0);
	EXPECT_EQ(Own()->ReadNextRequestId(), 1 + IdUsed);
	ASSERT_EQ(Entries.Num(), Case.bPredicted ? 1 : 0);
	if (Case.bPredicted)
	{
		const FTavrinLocalPrediction& Entry = Entries[0];
		const FTransform Expected(FRotator(0.0f, 30.0f, 0.0f), FVector(-400.0f, 0.0f, 20.0f));
		EXPECT_EQ(Entry.RequestId, Case.ExpectedId);
		EXPECT_EQ(Entry.Piece, Session.Foundation);
		EXPECT_EQ(Entry.Tier, 1);
		EXPECT_TRUE(Entry.Transform.Equals(Expected, 1e-3f)) << *Entry.Transform.ToString();
		EXPECT_EQ(Entry.Time, ClientWorld()->GetTimeSeconds());
		EXPECT_FALSE(Entry.bConfirmed);
		// The preview shows the requested tier where the piece will stand, and is kept referenced.
		ASSERT_NE(Entry.Preview, nullptr);
		EXPECT_TRUE(Entry.Preview->IsRegistered());
		EXPECT_EQ(Entry.Preview->GetOwner(), Session.Pawn(ClientMachine, Player));
		EXPECT_EQ(Entry.Preview->GetStaticMesh(), Session.Foundation->GetTier(1).Mesh);
		EXPECT_TRUE(Entry.Preview->GetComponentTransform().Equals(Expected, 1e-3f)) << *Entry.Preview->GetComponentTransform().ToString();
	}
	ExpectPreviewsMatchEntries();
	// Heard once, here, and remembered so that the server's own event for it stays quiet.
	EXPECT_EQ(SoundsAt(ClientWorld(), FVector(-400.0f, 0.0f, 20.0f)), Case.bPredicted ? 1 : 0);
	const TArray<FTavrinRecentLocalEvent>& Echoes = ClientSubsystem->GetRecentLocalEvents();
	ASSERT_EQ(Echoes.Num(), EchoRecordsBefore + (Case.bPredicted ? 1 : 0));
	if (Case.bPredicted)
	{
		EXPECT_EQ(Echoes.Last().Location, FVector(-400.0f, 0.0f, 20.0f));
		EXPECT_EQ(Echoes.Last().RealTime, ClientWorld()->GetRealTimeSeconds());
	}
	// A refusal on the spot is this machine's answer, under the request's id, with nothing to settle.
	ASSERT_EQ(Own()->Results.Num(), Case.bRefusedHere ? 1 : 0);
	if (Case.bRefusedHere)
	{
		EXPECT_EQ(Own()->Results[0].Action, ETavrinAction::Place);
		EXPECT_EQ(Own()->Results[0].Result, ETavrinResult::InvalidRequest);
		EXPECT_EQ(Own()->Results[0].Piece, Session.Foundation);
	}

	Session.Host.Step(3);
	ASSERT_EQ(OnServer()->PlacesRun.Num(), Case.bSent ? 1 : 0);
	EXPECT_EQ(Own()->ClientAnswers.Num(), Case.bSent ? 1 : 0);
	if (Case.bSent)
	{
		EXPECT_EQ(OnServer()->PlacesRun[0].RequestId, Case.ExpectedId);
		ASSERT_EQ(Own()->ClientAnswers.Num(), 1);
		EXPECT_EQ(Own()->ClientAnswers[0].RequestId, Case.ExpectedId);
	}
	if (!Case.bSent)
	{
		EXPECT_EQ(Session.CountPieces(0, Session.Foundation), 1);
	}
}

INSTANTIATE_TEST_SUITE_P(Cases, TavrinBuilderPredictionRequest, ::testing::ValuesIn(RequestCases));

TEST_F(TavrinBuilderPrediction, TwoRequestsInOneFrameTakeConsecutiveIdsAndEachAnswerSettlesItsOwn)
{
	// The same wall twice at one socket: the server takes the first and finds the second blocked.
	const FTavrinPlaceRequest Wall = EdgeWall(0);
	Own()->PlaceRequest(Wall);
	Own()->PlaceRequest(Wall);
	const TArray<FTavrinLocalPrediction>& Entries = Own()->ReadPredictions();
	ASSERT_EQ(Entries.Num(), 2);
	EXPECT_EQ(Entries[0].RequestId, 1);
	EXPECT_EQ(Entries[1].RequestId, 2);
	ASSERT_NE(Entries[0].Preview, nullptr);
	ASSERT_NE(Entries[1].Preview, nullptr);
	EXPECT_NE(Entries[0].Preview, Entries[1].Preview);
	ExpectPreviewsMatchEntries();
	const TWeakObjectPtr<UStaticMeshComponent> First = Entries[0].Preview;
	const TWeakObjectPtr<UStaticMeshComponent> Second = Entries[1].Preview;

	// The piece stays away until released, so the answers come first.
	FNetTestAccess::HoldPropertyUpdates(Session.ServerToClient(Client), true);
	float ConfirmedAt = -1.0f;
	for (int32 Steps = 0; Steps < 10 && Own()->ClientAnswers.Num() < 2; ++Steps)
	{
		// A step's answers are read before the client's world ticks.
		const float ReadAt = ClientWorld()->GetTimeSeconds();
		Session.Host.Step();
		if (ConfirmedAt < 0.0f && Own()->ClientAnswers.Num() > 0)
		{
			ConfirmedAt = ReadAt;
		}
		if (Own()->ClientAnswers.Num() == 1)
		{
			// The answers of one connection come in request order; the first settles only its own.
			EXPECT_EQ(Own()->ClientAnswers[0].RequestId, 1);
			EXPECT_EQ(Own()->ClientAnswers[0].Result, ETavrinResult::Ok);
			ASSERT_EQ(Entries.Num(), 2);
			EXPECT_TRUE(Entries[0].bConfirmed);
			EXPECT_FALSE(Entries[1].bConfirmed);
		}
	}
	ASSERT_EQ(Own()->ClientAnswers.Num(), 2);
	EXPECT_EQ(Own()->ClientAnswers[1].RequestId, 2);
	EXPECT_EQ(Own()->ClientAnswers[1].Result, ETavrinResult::Blocked);
	// Refused: gone in the frame its answer was handled, preview and all.
	ASSERT_EQ(Entries.Num(), 1);
	EXPECT_EQ(Entries[0].RequestId, 1);
	EXPECT_TRUE(Entries[0].bConfirmed);
	// Its time is that of its confirmation now.
	EXPECT_EQ(Entries[0].Time, ConfirmedAt);
	EXPECT_GT(ConfirmedAt, 0.0f);
	EXPECT_TRUE(First.IsValid());
	EXPECT_FALSE(Second.IsValid() && !Second->IsBeingDestroyed());
	ExpectPreviewsMatchEntries();
	EXPECT_EQ(Session.CountPieces(0, Session.Wall), 1);
	EXPECT_EQ(Session.CountPieces(ClientMachine, Session.Wall), 0);

	// The confirmed entry goes in the frame its piece is seen.
	FNetTestAccess::HoldPropertyUpdates(Session.ServerToClient(Client), false);
	Session.Host.Step();
	EXPECT_EQ(Session.CountPieces(ClientMachine, Session.Wall), 1);
	EXPECT_EQ(Entries.Num(), 0);
	EXPECT_FALSE(First.IsValid() && !First->IsBeingDestroyed());
	EXPECT_EQ(Own()->ReadPreviewList().Num(), 0);
}

TEST_F(TavrinBuilderPrediction, WhileItsPredictionStandsTheSameWallThereIsRefusedHereAndNeverSent)
{
	// The player looks at the foundation's near edge; the piece itself stays away meanwhile, so
	// only the prediction can stand in its way.
	const FVector Eye(0.0f, 0.0f, EyeHeight);
	const FVector Target = FoundationTop + FVector(-150.0f, 0.0f, 0.0f);
	FPlayerTestAccess::SetViewPointOverride(Session.Host.GetClientController(Client), Eye, (Target - Eye).Rotation());
	FNetTestAccess::HoldPropertyUpdates(Session.ServerToClient(Client), true);
	Own()->SelectPiece(Session.Wall);
	Own()->SetBuildMode(true);
	Session.Host.Step();
	ASSERT_EQ(Own()->ReadPlacement().Piece, Session.Wall);
	ASSERT_EQ(Own()->ReadPlacement().Result, ETavrinResult::Ok);
	ASSERT_TRUE(Own()->PlaceSelected());
	ASSERT_EQ(Own()->ReadPredictions().Num(), 1);

	Session.Host.Step(3);
	ASSERT_EQ(OnServer()->PlacesRun.Num(), 1);
	EXPECT_EQ(Session.CountPieces(ClientMachine, Session.Wall), 0);
	EXPECT_EQ(Own()->ReadPlacement().Result, ETavrinResult::Blocked);
	EXPECT_FALSE(Own()->PlaceSelected());
	ASSERT_GT(Own()->Results.Num(), 0);
	EXPECT_EQ(Own()->Results.Last().Action, ETavrinAction::Place);
	EXPECT_EQ(Own()->Results.Last().Result, ETavrinResult::Blocked);
	EXPECT_EQ(Own()->ReadPredictions().Num(), 1);
	ExpectPreviewsMatchEntries();

	Session.Host.Step(3);
	EXPECT_EQ(OnServer()->PlacesRun.Num(), 1);
	EXPECT_EQ(Session.CountPieces(0, Session.Wall), 1);
}
