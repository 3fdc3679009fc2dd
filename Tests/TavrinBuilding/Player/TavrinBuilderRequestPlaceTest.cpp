// The placement request's server body as the host's own player runs it: the server decides
// against the pieces it holds (never against predictions), answers under the request's id so that
// exactly the predictions of that request settle, and charges an accepted placement once.
#include "CoreMinimal.h"
#include "ServerPlacementTestTypes.h"
#include "TavrinBuilderRequestTestUtils.h"
#include "World/TavrinGroundTestUtils.h"

#include <gtest/gtest.h>
#include <limits>

using namespace TavrinRequestTest;

namespace
{
	// Adds a ground, a piece that may stand on it and a full stock to the shared set-up. Tests
	// call the server body directly through CallPlace, so the answer, the predictions and the
	// stock can be read right after the call.
	class TavrinBuilderRequestPlace : public FRequestTest
	{
	protected:
		UTavrinPieceDefinition* Prop = nullptr;
		UPiecePlacedRecorder* Placed = nullptr;

		void SetUp() override
		{
			FRequestTest::SetUp();
			TavrinGroundTest::SpawnGround(World.Get(), FVector(0.0f, 0.0f, 0.0f));

			// One set-up serves all three tiers, so they differ in cost alone.
			TavrinBuildingTest::FTierSetup Tier;
			Tier.Mesh = TavrinBuildingTest::Mesh(TEXT("SM_RequestProp"));
			Prop = TavrinBuildingTest::Definition(TEXT("PD_RequestProp"), { Tier, Tier, Tier }, FVector(10.0f, 10.0f, 10.0f));
			Prop->bCanPlaceOnGround = true;
			Prop->bCanPlaceOnPieces = true;
			// With stability off, a placement cannot be refused for want of support, which leaves
			// the request's own values to decide.
			Prop->bUsesStability = false;
			// Each tier is paid in a different material, so the stock shows which tier was
			// charged: Wood for 0, Stone for 1, Metal for 2.
			Prop->Tiers[0].Cost = { Line(TEXT("Wood"), 10) };
			Prop->Tiers[1].Cost = { Line(TEXT("Stone"), 3) };
			Prop->Tiers[2].Cost = { Line(TEXT("Metal"), 5) };
			Inventory->Counts.Add(FName(TEXT("Wood")), 100);
			Inventory->Counts.Add(FName(TEXT("Stone")), 100);
			Inventory->Counts.Add(FName(TEXT("Metal")), 100);
			// The journal is reached through a global Get(), so entries of an earlier test would
			// otherwise be counted in this one.
			FServerPlacementJournal::Get().Reset();
			Placed = NewObject<UPiecePlacedRecorder>();
			Placed->Listen(Subsystem);
		}

		// Builds a request that would be accepted as it stands; a test then changes the one value
		// it is about. A spot at height 0 gives a location at height 11.
		FTavrinPlaceRequest OnGround(const FVector& Spot, int32 RequestId) const
		{
			FTavrinPlaceRequest Request;
			Request.Piece = Prop;
			Request.Kind = ETavrinPlacementKind::Ground;
			Request.Location = FVector_NetQuantize10(Spot + FVector(0.0f, 0.0f, 11.0f));
			Request.RequestId = RequestId;
			return Request;
		}

		// Counts over all buildings, because an accepted ground placement may end up in a building
		// other than Home.
		int32 Pieces() const
		{
			int32 Count = 0;
			for (const ATavrinBuilding* Building : Subsystem->GetAllBuildings())
			{
				Count += Building->GetPieceCount();
			}
			return Count;
		}

		// Each prediction's request id, "+" once confirmed.
		FString Predictions() const
		{
			// Lists the ids in the order the builder holds them: "4+ 7" means that request 4 is
			// confirmed and 7 still waits.
			TArray<FString> Parts;
			for (const FTavrinLocalPrediction& Entry : Builder->ReadPredictedPieces())
			{
				Parts.Add(FString::Printf(TEXT("%d%s"), Entry.RequestId, Entry.bConfirmed ? TEXT("+") : TEXT("")));
			}
			return FString::Join(Parts, TEXT(" "));
		}
	};
}

TEST_F(TavrinBuilderRequestPlace, EveryRefusedRequestIsAnsweredUnderItsIdAndChangesNothing)
{
	const FVector Open(200.0f, 0.0f, 0.0f);
	// Spoil breaks one thing in a good request. bNamesPiece is false just for the case that
	// removes the piece, where the answer has no name to give and says "none".
	struct FCase
	{
		const TCHAR* Name;
		TFunction<void(FTavrinPlaceRequest&)> Spoil;
		const TCHAR* Result;
		bool bNamesPiece;
	};
	// The values are chosen to miss for one reason each: 200 is no declared kind, Home has no
	// piece 99, and 2000 units lies well beyond the reach of 650.
	const FCase Cases[] = {
		{ TEXT("no piece"), [](FTavrinPlaceRequest& R) { R.Piece = nullptr; }, TEXT("InvalidRequest"), false },
		{ TEXT("kind None"), [](FTavrinPlaceRequest& R) { R.Kind = ETavrinPlacementKind::None; }, TEXT("InvalidRequest"), true },
		{ TEXT("a kind out of range"), [](FTavrinPlaceRequest& R) { R.Kind = (ETavrinPlacementKind)200; }, TEXT("InvalidRequest"), true },
		{ TEXT("a socket without its building"), [](FTavrinPlaceRequest& R) { R.Kind = ETavrinPlacementKind::Socket; R.AttachedTo = 1; }, TEXT("InvalidRequest"), true },
		{ TEXT("a surface without its piece"), [this](FTavrinPlaceRequest& R) { R.Kind = ETavrinPlacementKind::Surface; R.Building = Home; R.AttachedTo = 99; }, TEXT("InvalidRequest"), true },
		{ TEXT("a height offset that is not a number"), [](FTavrinPlaceRequest& R) { R.HeightOffset = std::numeric_limits<float>::quiet_NaN(); }, TEXT("InvalidRequest"), true },
		{ TEXT("out of reach"), [](FTavrinPlaceRequest& R) { R.Location = FVector_NetQuantize10(FVector(2000.0f, 0.0f, 11.0f)); }, TEXT("TooFar"), true },
	};
	int32 RequestId = 10;
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		++RequestId;
		// Two predictions wait, for example 11 and 1011. The refusal of request 11 must remove the
		// first and leave the second.
		Builder->AddPrediction(RequestId, nullptr);
		Builder->AddPrediction(RequestId + 1000, nullptr);
		FTavrinPlaceRequest Request = OnGround(Open, RequestId);
		Case.Spoil(Request);
		// Drops the answer that the clean-up at the end of the previous case produced, so the next
		// check sees this request's answer alone.
		TakeAnswers();
		Builder->CallPlace(Request);
		EXPECT_EQ(TakeAnswers(), FString::Printf(TEXT("result Place %s %s"), Case.Result, Case.bNamesPiece ? *Prop->GetName() : TEXT("none")));
		// Only this request's prediction went.
		EXPECT_EQ(Predictions(), FString::Printf(TEXT("%d"), RequestId + 1000));
		EXPECT_EQ(Pieces(), 0);
		EXPECT_EQ(Stock(), TEXT("Metal=100 Stone=100 Wood=100"));
		EXPECT_EQ(FServerPlacementJournal::Get().Placed.Num(), 0);
		// Refuses the prediction left over, so the next case starts with none. The loop runs over
		// a copy because HandleResult removes entries from the builder's own array.
		for (const FTavrinLocalPrediction& Entry : TArray<FTavrinLocalPrediction>(Builder->ReadPredictedPieces()))
		{
			Builder->HandleResult(Entry.RequestId, ETavrinAction::Place, ETavrinResult::Blocked, nullptr);
		}
	}

	// An answer under no request settles nothing.
	Builder->AddPrediction(1, nullptr);
	// The request has id 0 and no piece, so it is refused, and the waiting prediction 1 must
	// survive that refusal.
	FTavrinPlaceRequest Unnumbered = OnGround(Open, 0);
	Unnumbered.Piece = nullptr;
	Builder->CallPlace(Unnumbered);
	EXPECT_EQ(Predictions(), TEXT("1"));
}

TEST_F(TavrinBuilderRequestPlace, AnAcceptedRequestIsChargedOnceAtTheTierItCanHave)
{
	// The player's own prediction of this very piece stands where it goes: the server ignores it.
	FTavrinPlaceRequest Request = OnGround(FVector(200.0f, 0.0f, 0.0f), 4);
	// Far above the highest tier, 2. The request is still accepted and the piece is made at tier
	// 2.
	Request.Tier = 255;
	Builder->AddPredictedPiece(4, Prop, FTransform(FVector(Request.Location)));

	Builder->CallPlace(Request);

	EXPECT_EQ(TakeAnswers(), FString::Printf(TEXT("result Place Ok %s"), *Prop->GetName()));
	// The prediction is kept and marked as confirmed; a refusal would have removed it.
	EXPECT_EQ(Predictions(), TEXT("4+"));
	// Tier 2 costs 5 Metal, so 100 becomes 95. Wood and Stone stay at 100, so the lower tiers are
	// not charged on the way.
	EXPECT_EQ(Stock(), TEXT("Metal=95 Stone=100 Wood=100"));
	// An ASSERT, because the next line reads entry 0 and must not run on an empty journal.
	ASSERT_EQ(FServerPlacementJournal::Get().Placed.Num(), 1);
	const FServerPlacementJournal::FPlaced& Made = FServerPlacementJournal::Get().Placed[0];
	EXPECT_EQ(Made.Instigator, Controller);
	ASSERT_NE(Made.Building->FindPiece(Made.PieceId), nullptr);
	EXPECT_EQ(Made.Building->FindPiece(Made.PieceId)->Tier, 2);
	EXPECT_EQ(Made.Building->GetOwnerId(), TEXT("Alice"));

	// The same request again finds its own piece in the way.
	Builder->CallPlace(Request);
	// The prediction at this spot did not block the first call, but the real piece blocks the
	// second, which costs nothing and adds no journal entry.
	EXPECT_EQ(TakeAnswers(), FString::Printf(TEXT("result Place Blocked %s"), *Prop->GetName()));
	EXPECT_EQ(Stock(), TEXT("Metal=95 Stone=100 Wood=100"));
	EXPECT_EQ(FServerPlacementJournal::Get().Placed.Num(), 1);
}
