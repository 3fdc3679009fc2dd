// The builder's tool requests as the host's own player makes them: refused on the spot when the
// aim's check already failed, otherwise run at once by the shared body, which charges and applies
// an upgrade itself and answers the player directly.
#include "CoreMinimal.h"
#include "ToolActionTestTypes.h"
#include "TavrinBuilderRequestTestUtils.h"

#include <gtest/gtest.h>

using namespace TavrinRequestTest;

namespace
{
	// Results and upgrade events land in one log here, because Answers is bound to Subsystem as
	// well. Tests can therefore check the order of the two, and not only that both came.
	class TavrinBuilderRequestTool : public FRequestTest
	{
	protected:
		void SetUp() override
		{
			FRequestTest::SetUp();
			Answers->ListenForUpgrades(Subsystem);
		}

		void Stock100()
		{
			Inventory->Counts.Reset();
			Inventory->Counts.Add(FName(TEXT("Wood")), 100);
			Inventory->Counts.Add(FName(TEXT("Stone")), 100);
			Inventory->Counts.Add(FName(TEXT("Metal")), 100);
		}

		// Builds the line the listener is expected to log. The last word is the name of the piece
		// definition, not an id, and it is "none" when the request did not lead to a piece, as in
		// "result Upgrade NoPiece none".
		FString Answer(const TCHAR* Action, const TCHAR* Result, bool bNamesBlock = true) const
		{
			return FString::Printf(TEXT("result %s %s %s"), Action, Result, bNamesBlock ? *Block->GetName() : TEXT("none"));
		}

		FString UpgradedBy(int32 PieceId) const
		{
			return FString::Printf(TEXT("upgraded %d by %s"), PieceId, *Controller->GetName());
		}
	};
}

// The tier reached is the target held between the piece's tier plus one and the last tier, 2. Only
// that tier's price is paid: 3 stone for tier 1 or 5 metal for tier 2. Going from 0 straight to 2
// therefore costs 5 metal and no stone.
TEST_F(TavrinBuilderRequestTool, UpgradeGoesAtLeastOneTierUpAndPaysTheTierItReaches)
{
	struct FCase
	{
		const TCHAR* Name;
		int32 StartTier;
		// Through the aimed request (the selected tier) or straight into the body (the target).
		bool bAimed;
		int32 Tier;
		ETavrinResult Result;
		int32 EndTier;
		const TCHAR* StockAfter;
	};
	// In the first row the target 0 is raised to 0 + 1 = 1 and stone falls from 100 to 97. Target
	// 7 is lowered to 2 and metal falls to 95. A piece already at 2 has no tier above it, so the
	// last row expects a refusal and a full stock.
	const FCase Cases[] = {
		{ TEXT("aimed, tier 0 selected, piece at tier 0"), 0, true, 0, ETavrinResult::Ok, 1, TEXT("Metal=100 Stone=97 Wood=100") },
		{ TEXT("aimed, tier 2 selected, piece at tier 0"), 0, true, 2, ETavrinResult::Ok, 2, TEXT("Metal=95 Stone=100 Wood=100") },
		{ TEXT("target 0 on a tier-1 piece asks for tier 2"), 1, false, 0, ETavrinResult::Ok, 2, TEXT("Metal=95 Stone=100 Wood=100") },
		{ TEXT("target beyond the last tier upgrades to the last at its cost"), 0, false, 7, ETavrinResult::Ok, 2, TEXT("Metal=95 Stone=100 Wood=100") },
		{ TEXT("target INT32_MIN is one tier up"), 0, false, MIN_int32, ETavrinResult::Ok, 1, TEXT("Metal=100 Stone=97 Wood=100") },
		{ TEXT("target INT32_MAX is the last tier"), 0, false, MAX_int32, ETavrinResult::Ok, 2, TEXT("Metal=95 Stone=100 Wood=100") },
		{ TEXT("a piece at the last tier"), 2, false, MAX_int32, ETavrinResult::AtMaxTier, 2, TEXT("Metal=100 Stone=100 Wood=100") },
	};
	int32 Row = 0;
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		Stock100();
		const int32 Id = AddBlock(FVector(100.0f, 30.0f * Row++, 0.0f), Case.StartTier);
		const int32 EventsBefore = Home->GetPendingEventCount();
		TakeAnswers();
		if (Case.bAimed)
		{
			Builder->SetToolMode(ETavrinToolMode::Upgrade);
			Builder->SetTier(Case.Tier);
			Builder->SetAim(Home, Id, ETavrinResult::Ok);
			Builder->ApplyToolToAimed(ETavrinToolMode::Upgrade);
		}
		else
		{
			// SetTier holds the selected tier within 0 to 7, so the integer limits are passed to
			// the body in a direct call.
			Builder->CallTool(ETavrinToolMode::Upgrade, Home, Id, Case.Tier);
		}
		const bool bOk = Case.Result == ETavrinResult::Ok;
		EXPECT_EQ(TierOf(Id), Case.EndTier);
		EXPECT_EQ(Stock(), Case.StockAfter);
		// The upgrade event has to be heard before the answer to the request, and the joined lines
		// keep that order.
		TArray<FString> Expected;
		if (bOk)
		{
			Expected.Add(UpgradedBy(Id));
		}
		Expected.Add(Answer(TEXT("Upgrade"), bOk ? TEXT("Ok") : TEXT("AtMaxTier")));
		EXPECT_EQ(TakeAnswers(), Join(Expected));
		EXPECT_EQ(Home->GetPendingEventCount(), EventsBefore + (bOk ? 1 : 0));
		EXPECT_EQ(Message(), bOk ? FString(TEXT("Upgraded Block")) : FString(TEXT("Already at max tier")));
	}
}

// Payment can fail at two points: the rule check finds less than the 3 stone needed, or the check
// passes and the inventory then refuses to give. Both have to end in the same answer, with tier,
// stock and pending events as before.
TEST_F(TavrinBuilderRequestTool, AnUpgradeThatCannotBePaidChangesNothing)
{
	const FString Hint = UTavrinBuilderComponent::StaticClass()->GetDefaultObject<UTavrinBuilderComponent>()->TestResourcesHint.ToString();
	ASSERT_EQ(Hint, TEXT("Not enough resources - press [F3] for more, or [F2] for free building"));
	struct FCase
	{
		const TCHAR* Name;
		// Short of stone, so the rule check refuses; or stocked, but the inventory refuses to give.
		bool bInventoryRefuses;
		bool bTestResources;
		bool bEmptyHint;
		FString Message;
	};
	// The hint replaces the plain message only when test resources are allowed and the hint is not
	// empty. The last row has the permission but no text, so the player still gets the plain
	// message.
	const FCase Cases[] = {
		{ TEXT("short of stone"), false, false, false, TEXT("Not enough resources") },
		{ TEXT("the inventory refuses the payment"), true, false, false, TEXT("Not enough resources") },
		{ TEXT("short of stone, test resources allowed"), false, true, false, Hint },
		{ TEXT("payment refused, test resources allowed"), true, true, false, Hint },
		{ TEXT("test resources allowed, no hint"), false, true, true, TEXT("Not enough resources") },
	};
	int32 Row = 0;
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		// With 2 stone the check for 3 fails. With 50 it passes, so in those rows the refusal can
		// come only from the payment itself.
		UFakeInventoryAdapter* Held = Case.bInventoryRefuses ? NewObject<URefusingInventoryAdapter>(Builder) : NewObject<UFakeInventoryAdapter>(Builder);
		Held->Counts.Add(FName(TEXT("Stone")), Case.bInventoryRefuses ? 50 : 2);
		Builder->CostAdapter = Held;
		Builder->bAllowTestResources = Case.bTestResources;
		Builder->TestResourcesHint = Case.bEmptyHint ? FText::GetEmpty() : FText::FromString(Hint);
		const int32 Id = AddBlock(FVector(100.0f, 30.0f * Row++, 0.0f));
		const int32 EventsBefore = Home->GetPendingEventCount();
		FWorldSoundLog::Get(World.Get()).Reset();
		TakeAnswers();

		Builder->CallTool(ETavrinToolMode::Upgrade, Home, Id, 1);

		EXPECT_EQ(TierOf(Id), 0);
		EXPECT_EQ(Held->CountOf(FName(TEXT("Stone"))), Case.bInventoryRefuses ? 50 : 2);
		EXPECT_EQ(Held->AddRequests.Num(), 0);
		EXPECT_EQ(TakeAnswers(), Join({ Answer(TEXT("Upgrade"), TEXT("CannotAfford")) }));
		EXPECT_EQ(Home->GetPendingEventCount(), EventsBefore);
		EXPECT_EQ(Message(), Case.Message);
		EXPECT_EQ(Sounds(InvalidSound), 1);
	}
}

// The adapter removes the piece while it handles the payment, so what was looked up before paying
// no longer holds afterwards. The upgrade has to notice that the tier cannot be set and give the
// payment back: 10 - 3 + 3 = 10 stone.
TEST_F(TavrinBuilderRequestTool, AnUpgradeWhosePieceGoesWhileItIsPaidForIsRefunded)
{
	// The payment's own side effects take the piece: the tier can no longer be set.
	UPieceTakingAdapter* Taking = NewObject<UPieceTakingAdapter>(Builder);
	Taking->Counts.Add(FName(TEXT("Stone")), 10);
	Builder->CostAdapter = Taking;
	const int32 Id = AddBlock();
	Taking->Building = Home;
	Taking->PieceToRemove = Id;

	// The answer to this call still names Block, unlike the answer for an unknown id, because the
	// piece was there when the request began.
	Builder->CallTool(ETavrinToolMode::Upgrade, Home, Id, 1);

	EXPECT_EQ(Home->FindPiece(Id), nullptr);
	EXPECT_EQ(Lines(Taking->RemoveRequests), TEXT("Stone=3"));
	EXPECT_EQ(Lines(Taking->AddRequests), TEXT("Stone=3"));
	EXPECT_EQ(Taking->CountOf(FName(TEXT("Stone"))), 10);
	// No upgrade event: nothing was upgraded.
	EXPECT_EQ(TakeAnswers(), Join({ Answer(TEXT("Upgrade"), TEXT("NoPiece")) }));
	EXPECT_EQ(Message(), TEXT("Nothing selected"));
}

// The body must give exactly one answer per request and leave both buildings, the tier and the
// stock alone. The rows can share their pieces because none of them may change anything.
TEST_F(TavrinBuilderRequestTool, TheBodyAnswersEveryRequestItCannotCarryOut)
{
	Stock100();
	ATavrinBuilding* Strangers = World.SpawnBuilding(FVector(0.0f, 300.0f, 0.0f));
	Strangers->SetOwnerInfo(TEXT("Bob"), 7);
	// This piece is near enough to be reached, so the refusal in its row comes from the ownership
	// and not from the distance.
	const int32 Foreign = TavrinBuildingTest::Add(Strangers, Block, FVector(0.0f, 300.0f, 0.0f), 0.0f, 0, 0, -1.0f, true);
	const int32 Id = AddBlock();
	const int32 Far = AddBlock(FVector(2000.0f, 0.0f, 0.0f));
	const int32 Removed = AddBlock(FVector(0.0f, -200.0f, 0.0f));
	ASSERT_TRUE(Home->RemovePiece(Removed, ETavrinPieceEventType::Demolished));

	struct FCase
	{
		const TCHAR* Name;
		ETavrinToolMode Mode;
		ATavrinBuilding* Building;
		int32 PieceId;
		FString Answer;
	};
	// A mode that is not a tool is answered as Demolish with InvalidRequest, but nothing is
	// demolished. The name is "none" where no piece was found; TooFar and NoPermission concern a
	// piece that was found, so they name it.
	const FCase Cases[] = {
		{ TEXT("Place on a real piece"), ETavrinToolMode::Place, Home, Id, Answer(TEXT("Demolish"), TEXT("InvalidRequest")) },
		{ TEXT("a mode no tool has"), (ETavrinToolMode)200, Home, Id, Answer(TEXT("Demolish"), TEXT("InvalidRequest")) },
		{ TEXT("no building"), ETavrinToolMode::Upgrade, nullptr, Id, Answer(TEXT("Upgrade"), TEXT("NoPiece"), false) },
		{ TEXT("id 0"), ETavrinToolMode::Repair, Home, 0, Answer(TEXT("Repair"), TEXT("NoPiece"), false) },
		{ TEXT("a negative id"), ETavrinToolMode::Demolish, Home, -1, Answer(TEXT("Demolish"), TEXT("NoPiece"), false) },
		{ TEXT("an unknown id"), ETavrinToolMode::Upgrade, Home, 999, Answer(TEXT("Upgrade"), TEXT("NoPiece"), false) },
		{ TEXT("a removed piece"), ETavrinToolMode::Demolish, Home, Removed, Answer(TEXT("Demolish"), TEXT("NoPiece"), false) },
		{ TEXT("beyond reach and the piece's radius"), ETavrinToolMode::Upgrade, Home, Far, Answer(TEXT("Upgrade"), TEXT("TooFar")) },
		{ TEXT("a stranger's building"), ETavrinToolMode::Demolish, Strangers, Foreign, Answer(TEXT("Demolish"), TEXT("NoPermission")) },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		TakeAnswers();
		Builder->CallTool(Case.Mode, Case.Building, Case.PieceId, 1);
		EXPECT_EQ(TakeAnswers(), Join({ Case.Answer }));
		// Three blocks were added to Home and one was removed again, which leaves Id and Far.
		EXPECT_EQ(Home->GetPieceCount(), 2);
		EXPECT_EQ(Strangers->GetPieceCount(), 1);
		EXPECT_EQ(TierOf(Id), 0);
		EXPECT_EQ(Stock(), TEXT("Metal=100 Stone=100 Wood=100"));
	}
}

// The second request comes when the piece is already gone, so it must end in NoPiece without a
// refund. Otherwise the player would get 10 wood back in place of 5.
TEST_F(TavrinBuilderRequestTool, ADemolishSentTwiceIsRefundedOnce)
{
	const int32 Id = AddBlock();

	Builder->CallTool(ETavrinToolMode::Demolish, Home, Id, 0);
	Builder->CallTool(ETavrinToolMode::Demolish, Home, Id, 0);

	EXPECT_EQ(Home->FindPiece(Id), nullptr);
	// Half of the tier's 10 wood at full health.
	EXPECT_EQ(Lines(Inventory->AddRequests), TEXT("Wood=5"));
	EXPECT_EQ(TakeAnswers(), Join({ Answer(TEXT("Demolish"), TEXT("Ok")), Answer(TEXT("Demolish"), TEXT("NoPiece"), false) }));
}

// A local refusal answers, shows its message and plays the invalid sound without using up a
// request id. The unchanged next id is the evidence that no request was started.
TEST_F(TavrinBuilderRequestTool, LocalRefusalsAnswerAtOnceAndTheBodyNeverRuns)
{
	Stock100();
	UTavrinPieceDefinition* Other = TavrinToolTest::ThreeTiers(TEXT("PD_RequestOther"));
	const int32 Id = AddBlock();
	Builder->SelectPiece(Block);

	FTavrinPlacement Red;
	Red.Piece = Block;
	Red.Kind = ETavrinPlacementKind::Ground;
	Red.Result = ETavrinResult::Blocked;
	// This copy gets an Ok result, so in build mode the only reason left to refuse it is that its
	// piece is not the selected one.
	FTavrinPlacement OfAnother = Red;
	OfAnother.Piece = Other;
	OfAnother.Result = ETavrinResult::Ok;

	struct FCase
	{
		const TCHAR* Name;
		TFunction<void()> Press;
		TArray<FString> Answers;
		const TCHAR* Message;
	};
	// Out of build mode a place press is ignored in silence. The third row says NoPiece although
	// the placement itself is Ok, so a ghost left over from an earlier selection cannot be placed.
	const FCase Cases[] = {
		{ TEXT("place out of build mode"), [&]() { Builder->SetPlacement(OfAnother); EXPECT_FALSE(Builder->PlaceSelected()); }, {}, TEXT("") },
		{ TEXT("place on a red ghost"), [&]() { Builder->SetBuildMode(true); Builder->SetPlacement(Red); EXPECT_FALSE(Builder->PlaceSelected()); }, { FString::Printf(TEXT("result Place Blocked %s"), *Block->GetName()) }, TEXT("Blocked") },
		{ TEXT("place with a placement of the piece selected before"), [&]() { Builder->SetBuildMode(true); Builder->SetPlacement(OfAnother); EXPECT_FALSE(Builder->PlaceSelected()); }, { FString::Printf(TEXT("result Place NoPiece %s"), *Block->GetName()) }, TEXT("Nothing selected") },
		{ TEXT("a tool aimed at nothing"), [&]() { Builder->SetAim(nullptr, 0, ETavrinResult::NoPiece); Builder->ApplyToolToAimed(ETavrinToolMode::Repair); }, { TEXT("result Repair NoPiece none") }, TEXT("Nothing selected") },
		{ TEXT("the current tool after its check failed"), [&]() { Builder->SetToolMode(ETavrinToolMode::Upgrade); Builder->SetAim(Home, Id, ETavrinResult::CannotAfford); Builder->ApplyToolToAimed(ETavrinToolMode::Upgrade); }, { Answer(TEXT("Upgrade"), TEXT("CannotAfford")) }, TEXT("Not enough resources") },
		{ TEXT("the primary action with the tool after its check failed"), [&]() { Builder->SetBuildMode(true); Builder->SetToolMode(ETavrinToolMode::Repair); Builder->SetAim(Home, Id, ETavrinResult::NotDamaged); Builder->PrimaryAction(); }, { Answer(TEXT("Repair"), TEXT("NotDamaged")) }, TEXT("Not damaged") },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		// Build mode may still be on from the row before; rows that need it turn it on in Press.
		Builder->SetBuildMode(false);
		const int32 NextId = Builder->ReadNextRequestId();
		FWorldSoundLog::Get(World.Get()).Reset();
		TakeAnswers();
		Case.Press();
		EXPECT_EQ(TakeAnswers(), Join(Case.Answers));
		if (Case.Answers.Num() > 0)
		{
			EXPECT_EQ(Message(), Case.Message);
			EXPECT_EQ(MessageAge(), 0.0f);
		}
		EXPECT_EQ(Sounds(InvalidSound), Case.Answers.Num());
		EXPECT_EQ(Builder->ReadNextRequestId(), NextId);
		EXPECT_EQ(Home->GetPieceCount(), 1);
		EXPECT_EQ(TierOf(Id), 0);
		EXPECT_EQ(Stock(), TEXT("Metal=100 Stone=100 Wood=100"));
	}

	// The aim checked the current tool only: another tool goes to the body whatever that check said.
	Builder->SetToolMode(ETavrinToolMode::Repair);
	Builder->SetAim(Home, Id, ETavrinResult::NotDamaged);
	TakeAnswers();
	// The stored result belongs to Repair, so it does not hold back an Upgrade. The body makes its
	// own checks and takes the piece from tier 0 to 1.
	Builder->ApplyToolToAimed(ETavrinToolMode::Upgrade);
	EXPECT_EQ(TakeAnswers(), Join({ UpgradedBy(Id), Answer(TEXT("Upgrade"), TEXT("Ok")) }));
	EXPECT_EQ(TierOf(Id), 1);
}

// The tier change makes this actor add 64 pieces to Home in the middle of the upgrade. That can
// move the piece records in memory, so a pointer or reference to a record taken before the change
// must not be used after it, or the event would be built from stale memory.
TEST_F(TavrinBuilderRequestTool, AnUpgradeWhoseTierChangeMovesTheBuildingsRecordsStillQueuesItsEvent)
{
	Stock100();
	UTavrinPieceDefinition* Growing = TavrinToolTest::ThreeTiers(TEXT("PD_RequestGrowing"));
	Growing->ActorClass = AGrowingPieceActor::StaticClass();
	AGrowingPieceActor::Filler = TavrinBuildingTest::SimpleDefinition(TEXT("PD_RequestFiller"));
	AGrowingPieceActor::FillerCount = 64;
	const int32 Id = TavrinBuildingTest::Add(Home, Growing, FVector(100.0f, 0.0f, 0.0f), 0.0f, 0, 0, -1.0f, true);
	ASSERT_NE(Cast<AGrowingPieceActor>(Home->GetPieceActor(Id)), nullptr);
	const int32 EventsBefore = Home->GetPendingEventCount();

	Builder->CallTool(ETavrinToolMode::Upgrade, Home, Id, 1);
	// Filler is static and would otherwise keep pointing at this test's definition after the test
	// has ended.
	AGrowingPieceActor::Filler = nullptr;

	EXPECT_EQ(Home->GetPieceCount(), 65);
	EXPECT_EQ(TierOf(Id), 1);
	EXPECT_EQ(Home->GetPendingEventCount(), EventsBefore + 1);
	EXPECT_EQ(TakeAnswers(), Join({ UpgradedBy(Id), FString::Printf(TEXT("result Upgrade Ok %s"), *Growing->GetName()) }));
}
