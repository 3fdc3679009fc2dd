// Placement and tool requests sent by a modified client on its own builder, with parameters its own
// code would never send: each is judged on the server, answered to the sender alone with the
// request's id, and a refusal leaves the world, every inventory, cupboard, lock and the upkeep clock
// as they were; what is accepted is charged once, at the server's own reading of the request.
#include "CoreMinimal.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPiece.h"
#include "Data/TavrinPieceDefinition.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinPlacementRecords.h"
#include "Data/TavrinBuildingTestUtils.h"
#include "TavrinBuilderHostileTestUtils.h"

#include <gtest/gtest.h>

#include <limits>

using namespace TavrinBuilderHostileTest;

namespace
{
	// Every ordered comparison with NaN is false, so a check written as "refuse if below the
	// minimum or above the maximum" would let it pass. The height offset cases send both this and
	// the infinities for that reason.
	const float NaN = std::numeric_limits<float>::quiet_NaN();
	const float Inf = std::numeric_limits<float>::infinity();

	// Adds request builders and answer checks to the session with two foundations. Requests start
	// on the sending player's machine, while stock and piece counts are read on the server, so a
	// test compares what was asked with what the server really did.
	class TavrinBuilderHostile : public FHostileBuildingsTest
	{
	protected:
		// A wall on the server's own socket candidate of the building's piece nearest the attacker.
		FTavrinPlaceRequest SocketWall(int32 RequestId, ATavrinBuilding* Building, int32 PieceId) const
		{
			TArray<FTransform> Candidates;
			// Machine 0 is the server, so the position is one the server itself offers. A refusal
			// of a request built on it then has to come from the field a test altered, not from a
			// badly fitted wall.
			Subsystem(0)->GetSocketCandidates(Wall, Building, PieceId, Candidates);
			EXPECT_FALSE(Candidates.IsEmpty());
			const FVector Eyes = Players[Attacker]->GetActorLocation();
			// The nearest candidate comes first, which keeps the wall as close to the pawn as the
			// piece allows. Squared distances sort the same way as real ones and need no square
			// root.
			Candidates.Sort([&Eyes](const FTransform& A, const FTransform& B) { return FVector::DistSquared(A.GetTranslation(), Eyes) < FVector::DistSquared(B.GetTranslation(), Eyes); });
			FTavrinPlaceRequest Request;
			Request.Piece = Wall;
			Request.Kind = ETavrinPlacementKind::Socket;
			// The request leaves from the client's machine, so it has to name that machine's copy
			// of the building. The server's own pointer belongs to another world.
			Request.Building = OnAttacker(Building);
			Request.AttachedTo = PieceId;
			Request.RequestId = RequestId;
			// The expectation above records a failure but does not stop the function, so an empty
			// list must be kept from being indexed here.
			if (!Candidates.IsEmpty())
			{
				Request.Location = Candidates[0].GetTranslation();
				Request.Rotation = Candidates[0].Rotator();
			}
			return Request;
		}

		// Calls ServerPlace directly instead of going through PlaceRequest, so the request id
		// arrives exactly as given and no local prediction is added. It returns before the server
		// has seen anything; the caller must run Settle before reading answers.
		void Place(const FTavrinPlaceRequest& Request) const
		{
			FCall Call(OwnBuilder(Attacker), TEXT("ServerPlace"));
			Call.Set(TEXT("Request"), Request);
			SendOwn(Call);
		}

		// ServerTool is filled without a request id, and the tests expect its answers to carry id
		// 0. A null building is passed on as null.
		void Tool(ETavrinToolMode Mode, const ATavrinBuilding* Building, int32 PieceId, int32 TargetTier) const
		{
			FCall Call(OwnBuilder(Attacker), TEXT("ServerTool"));
			// Set compares the size of each value with the size of its parameter, so the mode goes
			// in as the enum itself and both numbers as int32.
			Call.Set(TEXT("Mode"), Mode).Set(TEXT("Building"), OnAttacker(Building)).Set(TEXT("PieceId"), PieceId).Set(TEXT("TargetTier"), TargetTier);
			SendOwn(Call);
		}

		int32 Held(const TCHAR* Item) const { return Players[Attacker]->Resources->GetResource(FName(Item)); }

		// Sums over all buildings on the server, so a new foundation counts whether it joins a
		// standing building or starts one of its own.
		int32 PieceCount() const
		{
			int32 Count = 0;
			for (ATavrinBuilding* Building : Subsystem(0)->GetAllBuildings())
			{
				Count += Building->Pieces.Items.Num();
			}
			return Count;
		}

		// The one answer the last call got, on the attacker's own machine, and none anywhere else.
		void ExpectAnswered(int32 RequestId, ETavrinAction Action, ETavrinResult Result, int32 AnswersBefore) const
		{
			const TArray<UHostileTestBuilder::FResult>& Results = OwnBuilder(Attacker)->Results;
			// AnswersBefore must be read before the call is sent. Exactly one more catches a lost
			// answer as well as a doubled one, and stopping here keeps Last() off an empty array.
			// The assertion leaves only this helper; the calling test goes on.
			ASSERT_EQ(Results.Num(), AnswersBefore + 1);
			EXPECT_EQ(Results.Last().RequestId, RequestId);
			EXPECT_EQ(Results.Last().Action, Action);
			EXPECT_EQ(Results.Last().Result, Result) << "got " << (int32)Results.Last().Result;
			// The builder's results and the listener's answers are separate journals. Comparing
			// both with the same count requires them to have grown together since the start of the
			// test.
			ASSERT_EQ(Answers->ActionAnswers.Num(), AnswersBefore + 1);
			EXPECT_EQ(Answers->ActionAnswers.Last().Action, Action);
			EXPECT_EQ(Answers->ActionAnswers.Last().Result, Result);
			// This is a total since SetUp and not a difference, so one stray answer fails every
			// later check in the same test too.
			EXPECT_EQ(BystanderAnswers(), 0);
		}
	};

	void SetPieceRaw(FTavrinPlaceRequest& Request, UObject* Object)
	{
		// The property is looked up by name and written through reflection, because the C++ type
		// of the field would not accept an arbitrary object.
		const FObjectPropertyBase* Property = FindFProperty<FObjectPropertyBase>(FTavrinPlaceRequest::StaticStruct(), TEXT("Piece"));
		ASSERT_NE(Property, nullptr);
		Property->SetObjectPropertyValue_InContainer(&Request, Object);
	}
}

TEST_P(TavrinBuilderHostile, APlaceRequestTheServerCannotReadAgainIsRefusedWithItsIdAndChangesNothing)
{
	UTavrinPieceDefinition* Unloaded = TavrinBuildingTest::SimpleDefinition(TEXT("PD_HostileNeverOnTheServer"));
	// All machines run in one process, where the definition does exist. Its path is therefore made
	// unavailable on the server's driver alone.
	FNetTestAccess::MakeAssetPathUnavailable(Driver(0), Unloaded->GetPathName());
	UTavrinPieceDefinition* Box = TavrinPlacementNetworkTest::LoadPiece(TEXT("PD_StorageBox"));
	ASSERT_NE(Box, nullptr);
	// SetUp has checked that this pawn exists on every machine, so the case names a real actor of
	// the wrong class and not one the server has no counterpart for.
	AActor* NotABuilding = Pawn(AttackerMachine(), Other);

	struct FCase
	{
		const char* Name;
		// Receives a valid ground foundation and spoils it. Cases that swap in a socket wall
		// replace the whole request, so they hand R.RequestId on; otherwise the answer could not
		// be matched to the id expected below.
		TFunction<void(FTavrinPlaceRequest&)> Lie;
		ETavrinResult Expected;
	};
	const FCase Cases[] = {
		{ "no piece", [](FTavrinPlaceRequest& R) { R.Piece = nullptr; }, ETavrinResult::InvalidRequest },
		{ "a mesh as the piece", [this](FTavrinPlaceRequest& R) { SetPieceRaw(R, Foundation->GetTier(0).Mesh); }, ETavrinResult::InvalidRequest },
		{ "a piece the server never loaded", [Unloaded](FTavrinPlaceRequest& R) { R.Piece = Unloaded; }, ETavrinResult::InvalidRequest },
		{ "kind None", [](FTavrinPlaceRequest& R) { R.Kind = ETavrinPlacementKind::None; }, ETavrinResult::InvalidRequest },
		{ "kind byte 200", [](FTavrinPlaceRequest& R) { R.Kind = (ETavrinPlacementKind)200; }, ETavrinResult::InvalidRequest },
		{ "socket without its building", [this](FTavrinPlaceRequest& R) { R = SocketWall(R.RequestId, Own, OwnId); R.Building = nullptr; }, ETavrinResult::InvalidRequest },
		{ "socket on a pawn", [this, NotABuilding](FTavrinPlaceRequest& R)
			{
				R = SocketWall(R.RequestId, Own, OwnId);
				const FObjectPropertyBase* Property = FindFProperty<FObjectPropertyBase>(FTavrinPlaceRequest::StaticStruct(), TEXT("Building"));
				// The wall is complete before this write, so the building reference is the only
				// thing wrong with it.
				Property->SetObjectPropertyValue_InContainer(&R, NotABuilding);
			},
			ETavrinResult::InvalidRequest },
		{ "socket of a piece its building lacks", [this](FTavrinPlaceRequest& R) { R = SocketWall(R.RequestId, Own, OwnId); R.AttachedTo = OwnId + 1000; }, ETavrinResult::InvalidRequest },
		{ "socket of piece 0", [this](FTavrinPlaceRequest& R) { R = SocketWall(R.RequestId, Own, OwnId); R.AttachedTo = 0; }, ETavrinResult::InvalidRequest },
		{ "surface without its building", [this, Box](FTavrinPlaceRequest& R)
			{
				R.Piece = Box;
				R.Kind = ETavrinPlacementKind::Surface;
				R.Location = OwnTop;
				// Building stays unset. The other fields match the box that is accepted at the end
				// of the test.
				R.AttachedTo = OwnId;
			},
			ETavrinResult::InvalidRequest },
		{ "surface of a piece its building lacks", [this, Box](FTavrinPlaceRequest& R)
			{
				R.Piece = Box;
				R.Kind = ETavrinPlacementKind::Surface;
				R.Location = OwnTop;
				R.Building = OnAttacker(Own);
				// SetUp asserts that OwnId is above 0, so this is a truly negative id: piece 1
				// would be named as -1.
				R.AttachedTo = -OwnId;
			},
			ETavrinResult::InvalidRequest },
		{ "height offset NaN", [](FTavrinPlaceRequest& R) { R.HeightOffset = NaN; }, ETavrinResult::InvalidRequest },
		{ "height offset +Inf", [](FTavrinPlaceRequest& R) { R.HeightOffset = Inf; }, ETavrinResult::InvalidRequest },
		{ "height offset -Inf", [](FTavrinPlaceRequest& R) { R.HeightOffset = -Inf; }, ETavrinResult::InvalidRequest },
		{ "out of reach", [](FTavrinPlaceRequest& R) { R.Location = FVector(3000.0f, 0.0f, 20.0f); }, ETavrinResult::TooFar },
		// Past what the wire can carry: it arrives at the edge, nowhere near the piece it names.
		{ "a surface beyond any world", [this, Box](FTavrinPlaceRequest& R)
			{
				R.Piece = Box;
				R.Kind = ETavrinPlacementKind::Surface;
				// These numbers are huge but finite, since the largest float is about 3.4e38. The
				// case is therefore different from the infinities tried on the height offset.
				R.Location = FVector(1e30f, -3e38f, 3e38f);
				R.Building = OnAttacker(Own);
				R.AttachedTo = OwnId;
			},
			ETavrinResult::InvalidRequest },
		{ "a rotation of huge angles", [](FTavrinPlaceRequest& R)
			{
				// The location is out of reach as well, so TooFar is the expected answer and shows
				// that the angles did not stop the request from being judged on distance.
				R.Location = FVector(3000.0f, 0.0f, 20.0f);
				R.Rotation = FRotator(1e30f, -3e38f, 7e37f);
			},
			ETavrinResult::TooFar },
		{ "on a foreign building", [this](FTavrinPlaceRequest& R) { R = SocketWall(R.RequestId, Foreign, ForeignId); }, ETavrinResult::NoPermission },
	};

	// One snapshot serves all cases because none may change anything. A change left by one case
	// also fails those after it.
	const FString Before = Snapshot();
	int32 RequestId = 40;
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FTavrinPlaceRequest Request = GroundFoundation(++RequestId);
		Case.Lie(Request);
		const int32 AnswersBefore = OwnBuilder(Attacker)->Results.Num();
		// Counted on the server's copy of the builder. Without it, a request dropped on the way
		// could not be told from one that was judged and left unanswered.
		const int32 ArrivedBefore = ServerBuilder(Attacker)->Arrived.Num();
		Place(Request);
		Settle();

		EXPECT_EQ(ServerBuilder(Attacker)->Arrived.Num(), ArrivedBefore + 1) << "judged on the server, not lost";
		ExpectAnswered(RequestId, ETavrinAction::Place, Case.Expected, AnswersBefore);
		EXPECT_EQ(Snapshot(), Before);
	}

	// The same requests without their lies are placed: each refusal above was for its lie.
	const int32 AnswersBefore = OwnBuilder(Attacker)->Results.Num();
	// AnswersBefore is read once for the three accepted requests, so the expected count climbs by
	// one with each. Each needs its own Settle, because ExpectAnswered allows just one new answer
	// at a time.
	Place(SocketWall(++RequestId, Own, OwnId));
	Settle();
	ExpectAnswered(RequestId, ETavrinAction::Place, ETavrinResult::Ok, AnswersBefore);
	Place(GroundFoundation(++RequestId));
	Settle();
	ExpectAnswered(RequestId, ETavrinAction::Place, ETavrinResult::Ok, AnswersBefore + 1);
	FTavrinPlaceRequest OnTop;
	OnTop.Piece = Box;
	OnTop.Kind = ETavrinPlacementKind::Surface;
	OnTop.Location = OwnTop;
	OnTop.Building = OnAttacker(Own);
	OnTop.AttachedTo = OwnId;
	OnTop.RequestId = ++RequestId;
	Place(OnTop);
	Settle();
	ExpectAnswered(RequestId, ETavrinAction::Place, ETavrinResult::Ok, AnswersBefore + 2);
}

TEST_P(TavrinBuilderHostile, ATierBeyondTheLastPlacesTheLastTierAtItsCost)
{
	const int32 Wood = Held(TEXT("Wood"));
	const int32 Stone = Held(TEXT("Stone"));
	const int32 Iron = Held(TEXT("IronIngot"));
	const int32 Pieces = PieceCount();
	FTavrinPlaceRequest Request = GroundFoundation(9);
	Request.Tier = 255;
	Place(Request);
	Settle();

	// The count before is 0 because SetUp sends no request of its own.
	ExpectAnswered(9, ETavrinAction::Place, ETavrinResult::Ok, 0);
	ASSERT_EQ(PieceCount(), Pieces + 1);
	// Tiers are indexed from 0: with three of them the last is 2, and the requested 255 has to end
	// up as 2.
	const int32 LastTier = Foundation->Tiers.Num() - 1;
	int32 Placed = 0;
	for (ATavrinBuilding* Building : Subsystem(0)->GetAllBuildings())
	{
		for (const FTavrinPiece& Piece : Building->Pieces.Items)
		{
			// The new piece is found by position, as the journaled answer is not used to identify
			// it. Dist2D ignores height, and the foundations from SetUp stand hundreds of units
			// away.
			if (FVector::Dist2D(Building->GetPieceWorldTransform(Piece).GetTranslation(), OpenGround) < 1.0f)
			{
				++Placed;
				EXPECT_EQ(Piece.Tier, LastTier);
			}
		}
	}
	// Also fails when nothing matched, in which case the tier check inside the loop would never
	// have run.
	EXPECT_EQ(Placed, 1);
	const FTavrinItemCost& Cost = Foundation->GetTier(LastTier).Cost[0];
	// The checks below rest on the last tier costing iron. Unchanged wood and stone then show that
	// no lower tier was charged along with it.
	ASSERT_EQ(Cost.ItemId, FName(TEXT("IronIngot")));
	EXPECT_EQ(Held(TEXT("IronIngot")), Iron - Cost.Count);
	EXPECT_EQ(Held(TEXT("Wood")), Wood);
	EXPECT_EQ(Held(TEXT("Stone")), Stone);
}

TEST_P(TavrinBuilderHostile, AnAcceptedPlaceRequestSentAgainIsBlockedAndChargedOnce)
{
	const int32 Wood = Held(TEXT("Wood"));
	const int32 Pieces = PieceCount();
	// Twice in one step, then once more later with the same id: the server judges each alone.
	Place(GroundFoundation(5));
	// Sent before the host steps, so both are under way together. The first takes the ground and
	// the second finds it occupied; the shared id does not merge them.
	Place(GroundFoundation(5));
	Settle();
	Place(GroundFoundation(5));
	Settle();

	const TArray<UHostileTestBuilder::FResult>& Results = OwnBuilder(Attacker)->Results;
	ASSERT_EQ(Results.Num(), 3);
	EXPECT_EQ(Results[0].Result, ETavrinResult::Ok);
	for (const UHostileTestBuilder::FResult& Result : Results)
	{
		EXPECT_EQ(Result.RequestId, 5);
	}
	EXPECT_EQ(Results[1].Result, ETavrinResult::Blocked);
	EXPECT_EQ(Results[2].Result, ETavrinResult::Blocked);
	EXPECT_EQ(PieceCount(), Pieces + 1);
	// The request leaves Tier at its default, and the charge expected is that of tier 0, taken
	// once for three requests.
	EXPECT_EQ(Held(TEXT("Wood")), Wood - Foundation->GetTier(0).Cost[0].Count);
}

TEST_P(TavrinBuilderHostile, AnAnswerWithoutARequestIdSettlesNoPrediction)
{
	// The attacker's own prediction of a wall on its standing building, confirmed and kept while
	// the building's update that would show the piece is held back.
	FNetTestAccess::HoldPropertyUpdates(AttackerConnection(), true);
	FTavrinPlaceRequest Predicted = SocketWall(0, Own, OwnId);
	// This goes through the builder's own PlaceRequest, unlike Place, because that is what creates
	// the prediction under test.
	OwnBuilder(Attacker)->PlaceRequest(Predicted);
	Settle();
	const TArray<FTavrinLocalPrediction>& Entries = OwnBuilder(Attacker)->ReadPredictedPieces();
	ASSERT_EQ(Entries.Num(), 1);
	ASSERT_TRUE(Entries[0].bConfirmed);
	const int32 Id = Entries[0].RequestId;
	// A positive id is needed for the loop below to mean anything: with 0, the values 0 and -Id
	// would both be the real id.
	ASSERT_GT(Id, 0);
	UStaticMeshComponent* Preview = Entries[0].Preview;
	ASSERT_NE(Preview, nullptr);

	// The same wall again under ids no request of its own has: refused, and nothing settled.
	for (const int32 Lie : { 0, -Id, -1, TNumericLimits<int32>::Lowest() })
	{
		SCOPED_TRACE(Lie);
		const int32 AnswersBefore = OwnBuilder(Attacker)->Results.Num();
		// The negated id would expose matching by absolute value, and the lowest int32 has no
		// positive counterpart at all. If Id is 1, two of the values coincide, which merely
		// repeats a refusal.
		Predicted.RequestId = Lie;
		Place(Predicted);
		Settle();
		// The wall already stands on the server, so the repeat is Blocked even though the client
		// has not been shown the piece yet. Answers still arrive while property updates are held.
		ExpectAnswered(Lie, ETavrinAction::Place, ETavrinResult::Blocked, AnswersBefore);
		ASSERT_EQ(Entries.Num(), 1);
		EXPECT_EQ(Entries[0].RequestId, Id);
		EXPECT_TRUE(Entries[0].bConfirmed);
		EXPECT_EQ(Entries[0].Preview, Preview);
		EXPECT_TRUE(IsValid(Preview));
	}
	// Released only after the last check, since the building's update could settle the prediction
	// for a proper reason and hide what the answers did.
	FNetTestAccess::HoldPropertyUpdates(AttackerConnection(), false);
}

TEST_P(TavrinBuilderHostile, AFloodOfRequestsInOneStepIsAnsweredWholeAndInOrder)
{
	// Out of reach, each a little farther: every one judged, none placed.
	const FString Before = Snapshot();
	constexpr int32 Flood = 200;
	for (int32 Index = 0; Index < Flood; ++Index)
	{
		// Ids run from 1000 to 1199 and distances from 3000 to 4990, so each request can be told
		// apart and all lie out of reach.
		Place(GroundFoundation(1000 + Index, FVector(3000.0f + 10.0f * Index, 0.0f, 20.0f)));
	}
	Settle();

	const TArray<UHostileTestBuilder::FResult>& Results = OwnBuilder(Attacker)->Results;
	ASSERT_EQ(Results.Num(), Flood);
	for (int32 Index = 0; Index < Flood; ++Index)
	{
		// Comparing the id by position proves the order as well as the completeness: answer 7 must
		// carry id 1007.
		EXPECT_EQ(Results[Index].RequestId, 1000 + Index);
		EXPECT_EQ(Results[Index].Result, ETavrinResult::TooFar);
	}
	EXPECT_EQ(ServerBuilder(Attacker)->Arrived.Num(), Flood);
	EXPECT_EQ(BystanderAnswers(), 0);
	EXPECT_EQ(Snapshot(), Before);
}

TEST_P(TavrinBuilderHostile, AToolRequestOnAPieceThatIsNotThereOrNotReachableIsRefusedAndChangesNothing)
{
	// A far piece of the attacker's own, and one that was removed.
	int32 FarId = 0;
	// Spawned directly in the server's world and not requested, so the reach limit does not stop
	// it from standing here.
	ATavrinBuilding* Far = SpawnBuilding(Attacker, Foundation, FVector(3000.0f, 0.0f, 20.0f), FarId);
	const int32 GoneId = TavrinBuildingTest::Add(Own, Wall, OwnTop + FVector(0.0f, 0.0f, 150.0f));
	ASSERT_GT(GoneId, 0);
	// The wall is given time to reach the clients before it is removed, so its id names a piece
	// that really existed and not one they never saw.
	Settle();
	ASSERT_TRUE(Own->RemovePiece(GoneId, ETavrinPieceEventType::Demolished));
	Settle();
	// Without a copy on the client, the far cases would send a null building and be answered
	// NoPiece instead of TooFar.
	ASSERT_NE(OnAttacker(Far), nullptr);

	struct FCase
	{
		const char* Name;
		ETavrinToolMode Mode;
		const ATavrinBuilding* Building;
		int32 PieceId;
		// The action the answer has to carry. It is listed apart from the mode because modes that
		// name no tool are expected back as Demolish.
		ETavrinAction Action;
		ETavrinResult Expected;
	};
	// Each refusal is isolated: the far building belongs to the sending player, so permission is
	// not the cause, and the foreign one is within reach, so distance is not.
	const FCase Cases[] = {
		{ "mode Place on a real piece", ETavrinToolMode::Place, Own, OwnId, ETavrinAction::Demolish, ETavrinResult::InvalidRequest },
		{ "mode byte 4 on a real piece", (ETavrinToolMode)4, Own, OwnId, ETavrinAction::Demolish, ETavrinResult::InvalidRequest },
		{ "mode byte 255 on a real piece", (ETavrinToolMode)255, Own, OwnId, ETavrinAction::Demolish, ETavrinResult::InvalidRequest },
		{ "no building", ETavrinToolMode::Upgrade, nullptr, OwnId, ETavrinAction::Upgrade, ETavrinResult::NoPiece },
		{ "piece 0", ETavrinToolMode::Repair, Own, 0, ETavrinAction::Repair, ETavrinResult::NoPiece },
		{ "a negative piece", ETavrinToolMode::Demolish, Own, -OwnId, ETavrinAction::Demolish, ETavrinResult::NoPiece },
		{ "an unknown piece", ETavrinToolMode::Upgrade, Own, OwnId + 1000, ETavrinAction::Upgrade, ETavrinResult::NoPiece },
		{ "a removed piece", ETavrinToolMode::Demolish, Own, GoneId, ETavrinAction::Demolish, ETavrinResult::NoPiece },
		{ "beyond reach and bounding radius", ETavrinToolMode::Upgrade, Far, FarId, ETavrinAction::Upgrade, ETavrinResult::TooFar },
		{ "demolish beyond reach", ETavrinToolMode::Demolish, Far, FarId, ETavrinAction::Demolish, ETavrinResult::TooFar },
		{ "upgrade on a foreign building", ETavrinToolMode::Upgrade, Foreign, ForeignId, ETavrinAction::Upgrade, ETavrinResult::NoPermission },
		{ "demolish on a foreign building", ETavrinToolMode::Demolish, Foreign, ForeignId, ETavrinAction::Demolish, ETavrinResult::NoPermission },
	};

	// Taken after the wall was added and removed, so that preparation does not count as a change.
	const FString Before = Snapshot();
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		const int32 AnswersBefore = OwnBuilder(Attacker)->Results.Num();
		Tool(Case.Mode, Case.Building, Case.PieceId, 1);
		Settle();
		ExpectAnswered(0, Case.Action, Case.Expected, AnswersBefore);
		EXPECT_EQ(Snapshot(), Before);
	}
}

TEST_P(TavrinBuilderHostile, AnExtremeTargetTierUpgradesOneTierOrToTheLastAtThatTiersCost)
{
	const int32 LastTier = Foundation->Tiers.Num() - 1;
	// With fewer than three tiers, one step up and the last tier would both be tier 1, and the two
	// cases could not be told apart.
	ASSERT_GE(LastTier, 2);
	struct FCase
	{
		const char* Name;
		int32 TargetTier;
		// The tier reached from a fresh foundation: a target below the current tier still moves up
		// by one, and one beyond the end stops at the last.
		int32 Expected;
		// Each case upgrades a foundation of its own.
		FVector Location;
	};
	const FCase Cases[] = {
		{ "INT32_MIN", TNumericLimits<int32>::Lowest(), 1, OpenGround + FVector(0.0f, -400.0f, 0.0f) },
		{ "INT32_MAX", TNumericLimits<int32>::Max(), LastTier, OpenGround + FVector(0.0f, 400.0f, 0.0f) },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		int32 PieceId = 0;
		ATavrinBuilding* Building = SpawnBuilding(Attacker, Foundation, Case.Location, PieceId);
		Settle();
		// Read anew for each case, because the upgrade before it has already spent resources.
		TMap<FName, int32> Before;
		for (const TCHAR* Item : { TEXT("Wood"), TEXT("Stone"), TEXT("IronIngot") })
		{
			Before.Add(FName(Item), Held(Item));
		}
		const int32 AnswersBefore = OwnBuilder(Attacker)->Results.Num();
		Tool(ETavrinToolMode::Upgrade, Building, PieceId, Case.TargetTier);
		Settle();

		ExpectAnswered(0, ETavrinAction::Upgrade, ETavrinResult::Ok, AnswersBefore);
		ASSERT_NE(Building->FindPiece(PieceId), nullptr);
		EXPECT_EQ(Building->FindPiece(PieceId)->Tier, Case.Expected);
		// Only the tier reached is paid for. A jump straight to the last tier must not add the
		// cost of the tiers it passes.
		const FTavrinItemCost& Cost = Foundation->GetTier(Case.Expected).Cost[0];
		for (const TPair<FName, int32>& Item : Before)
		{
			EXPECT_EQ(Players[Attacker]->Resources->GetResource(Item.Key), Item.Value - (Item.Key == Cost.ItemId ? Cost.Count : 0)) << *Item.Key.ToString();
		}
	}
}

TEST_P(TavrinBuilderHostile, ADemolishSentTwiceIsRefusedTheSecondTimeAndRefundedOnce)
{
	const int32 Wood = Held(TEXT("Wood"));
	const int32 Pieces = PieceCount();
	Tool(ETavrinToolMode::Demolish, Own, OwnId, 0);
	// Both calls are sent before the host steps, so the second is made while the client still has
	// the piece. By the time the server judges it, the first has removed the piece, hence NoPiece.
	Tool(ETavrinToolMode::Demolish, Own, OwnId, 0);
	Settle();

	const TArray<UHostileTestBuilder::FResult>& Results = OwnBuilder(Attacker)->Results;
	ASSERT_EQ(Results.Num(), 2);
	EXPECT_EQ(Results[0].Action, ETavrinAction::Demolish);
	EXPECT_EQ(Results[0].Result, ETavrinResult::Ok);
	EXPECT_EQ(Results[1].Action, ETavrinAction::Demolish);
	EXPECT_EQ(Results[1].Result, ETavrinResult::NoPiece);
	EXPECT_EQ(PieceCount(), Pieces - 1);
	// Half of a full-health wood foundation's cost comes back, once.
	EXPECT_EQ(Held(TEXT("Wood")), Wood + Foundation->GetTier(0).Cost[0].Count / 2);
}

// Runs every test above once on a dedicated server with two clients and once on a listen host with
// one. The topology's name becomes part of the test name, so it must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Topologies, TavrinBuilderHostile, ::testing::ValuesIn(Topologies), TopologyName);
