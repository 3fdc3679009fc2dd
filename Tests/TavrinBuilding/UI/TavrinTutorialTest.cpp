// The build HUD's checklist tutorial: which events count for which step, the built-in list and its
// panel text, the direction hint to another player's base, and Advance at the edges of int32.
#include "TavrinBuildHUDTestUtils.h"

#include "Components/SceneComponent.h"
#include "Player/TavrinMeleeComponent.h"

using namespace TavrinHudTest;

namespace
{
	// Plays events into the HUD's test widget and checks what the tutorial makes of them. The
	// state under test is the step list in HUD->TutorialSteps: an event or a direct Advance raises
	// the Progress of the steps whose Check it matches, and a refresh turns the list into the
	// panel's text. UseDefaultTutorial fills that list and sets its progress back to zero, so it
	// comes before the cues. The direction hint is tested apart from the list, with buildings
	// spawned around the pawn.
	class TavrinTutorial : public FHudTest
	{
	protected:
		// Every cue of the built-in list, and the progress of each step, "Check=Progress" in order.
		FString Progress() const
		{
			TArray<FString> Parts;
			for (const FTavrinTutorialStep& Step : Scene->HUD->TutorialSteps)
			{
				// A tip has a count of 0 or less and never moves, so it is left out; the built-in
				// list of 15 steps gives 14 entries.
				if (Step.Count >= 1)
				{
					Parts.Add(FString::Printf(TEXT("%s=%d"), *Step.Check.ToString(), Step.Progress));
				}
			}
			return FString::Join(Parts, TEXT(" "));
		}

		// Fills in only the fields the cases differ by. The category defaults to "Walls", so the
		// foundation rows also show that a foundation filed there moves Foundation and leaves
		// Walls alone.
		static UTavrinPieceDefinition* Piece(const TCHAR* Id, ETavrinShape Shape, bool bFoundation = false, const TCHAR* Category = TEXT("Walls"))
		{
			UTavrinPieceDefinition* Made = NewObject<UTavrinPieceDefinition>();
			Made->PieceId = FName(Id);
			Made->Shape = Shape;
			Made->bIsFoundation = bFoundation;
			Made->Category = FName(Category);
			return Made;
		}
	};
}

// Each event in, the steps it moved out; counts already reached stay put.
TEST_F(TavrinTutorial, EventsCountForTheirSteps)
{
	UHudTestWidget* HUD = Scene->HUD;
	HUD->UseDefaultTutorial();
	const FString Start = Progress();
	EXPECT_EQ(Start, TEXT("BuildMode=0 Wheel=0 Foundation=0 Walls=0 Door=0 Floor=0 Roof=0 Upgrade=0 Demolish=0 CodeLock=0 Ward=0 Deposit=0 Denied=0 Raid=0"));

	FTavrinMeleeHit Accepted;
	Accepted.Result = ETavrinResult::Ok;
	Accepted.Damage = 5.0f;
	// The next two hits each differ from the accepted one in a single field, so when a row moves
	// nothing there is just one possible reason.
	FTavrinMeleeHit NoDamage = Accepted;
	NoDamage.Damage = 0.0f;
	FTavrinMeleeHit Refused = Accepted;
	Refused.Result = ETavrinResult::NoPermission;

	// The rows share one HUD and run in order, so each builds on the progress left by those above
	// it and cannot be moved freely. The third foundation moves nothing because that step's count
	// of 2 is already reached. The refused rows come while their step is still open: the failed
	// wall finds Walls at 2 of 4, so its result is what stops it, not the cap.
	const struct
	{
		const char* Name;
		TFunction<void()> Raise;
		// The "Check=Progress" entries that differ after the event, joined by spaces; empty when
		// the event must count for nothing.
		const TCHAR* Moved;
	} Cases[] = {
		{ "build mode on", [&]() { HUD->CallBuildMode(true); }, TEXT("BuildMode=1") },
		{ "build mode off", [&]() { HUD->CallBuildMode(false); }, TEXT("") },
		{ "a foundation", [&]() { HUD->CallResult(ETavrinAction::Place, ETavrinResult::Ok, Piece(TEXT("PD_F"), ETavrinShape::SquareFoundation, true)); }, TEXT("Foundation=1") },
		{ "a second foundation", [&]() { HUD->CallResult(ETavrinAction::Place, ETavrinResult::Ok, Piece(TEXT("PD_F"), ETavrinShape::SquareFoundation, true)); }, TEXT("Foundation=2") },
		{ "a third foundation", [&]() { HUD->CallResult(ETavrinAction::Place, ETavrinResult::Ok, Piece(TEXT("PD_F"), ETavrinShape::SquareFoundation, true)); }, TEXT("") },
		{ "a doorway", [&]() { HUD->CallResult(ETavrinAction::Place, ETavrinResult::Ok, Piece(TEXT("PD_D"), ETavrinShape::Doorway)); }, TEXT("Walls=1") },
		{ "a half wall", [&]() { HUD->CallResult(ETavrinAction::Place, ETavrinResult::Ok, Piece(TEXT("PD_H"), ETavrinShape::HalfWall)); }, TEXT("Walls=2") },
		{ "a door", [&]() { HUD->CallResult(ETavrinAction::Place, ETavrinResult::Ok, Piece(TEXT("PD_Door"), ETavrinShape::Door)); }, TEXT("Door=1") },
		{ "a triangle floor", [&]() { HUD->CallResult(ETavrinAction::Place, ETavrinResult::Ok, Piece(TEXT("PD_T"), ETavrinShape::TriangleFloor)); }, TEXT("Floor=1") },
		{ "a roof", [&]() { HUD->CallResult(ETavrinAction::Place, ETavrinResult::Ok, Piece(TEXT("PD_R"), ETavrinShape::Roof)); }, TEXT("Roof=1") },
		{ "a utility piece", [&]() { HUD->CallResult(ETavrinAction::Place, ETavrinResult::Ok, Piece(TEXT("PD_Box"), ETavrinShape::Prop, false, TEXT("Utility"))); }, TEXT("Ward=1") },
		{ "a failed wall", [&]() { HUD->CallResult(ETavrinAction::Place, ETavrinResult::Blocked, Piece(TEXT("PD_W"), ETavrinShape::Wall)); }, TEXT("") },
		{ "a place answer without a piece", [&]() { HUD->CallResult(ETavrinAction::Place, ETavrinResult::Ok, nullptr); }, TEXT("") },
		{ "a use", [&]() { HUD->CallResult(ETavrinAction::Use, ETavrinResult::Ok, Piece(TEXT("PD_W"), ETavrinShape::Wall)); }, TEXT("") },
		{ "an upgrade", [&]() { HUD->CallResult(ETavrinAction::Upgrade, ETavrinResult::Ok, nullptr); }, TEXT("Upgrade=1") },
		{ "a refused demolish", [&]() { HUD->CallResult(ETavrinAction::Demolish, ETavrinResult::NoPermission, nullptr); }, TEXT("") },
		{ "a demolish", [&]() { HUD->CallResult(ETavrinAction::Demolish, ETavrinResult::Ok, nullptr); }, TEXT("Demolish=1") },
		{ "a wrong code while setting one", [&]() { HUD->CallLockResult(ETavrinLockAction::SetCode, ETavrinLockResult::WrongCode); }, TEXT("") },
		{ "a code set", [&]() { HUD->CallLockResult(ETavrinLockAction::SetCode, ETavrinLockResult::Ok); }, TEXT("CodeLock=1") },
		{ "a wrong code at a lock", [&]() { HUD->CallLockResult(ETavrinLockAction::EnterCode, ETavrinLockResult::WrongCode); }, TEXT("Denied=1") },
		{ "a withdrawal", [&]() { HUD->CallWardResult(ETavrinWardAction::Withdraw, ETavrinResult::Ok); }, TEXT("") },
		{ "a refused deposit", [&]() { HUD->CallWardResult(ETavrinWardAction::Deposit, ETavrinResult::NoPermission); }, TEXT("") },
		{ "a test fill", [&]() { HUD->CallWardResult(ETavrinWardAction::TestFill, ETavrinResult::Ok); }, TEXT("Deposit=1") },
		{ "a refused hit", [&]() { HUD->CallMeleeHit(Refused); }, TEXT("") },
		{ "a hit without damage", [&]() { HUD->CallMeleeHit(NoDamage); }, TEXT("") },
		{ "an accepted hit", [&]() { HUD->CallMeleeHit(Accepted); }, TEXT("Raid=1") },
		{ "a pick on the wheel, seen by the tick", [&]() { Scene->Builder->SetWheelFlags(true, true); HUD->RunTick(); }, TEXT("Wheel=1") },
	};
	FString Before = Start;
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		Case.Raise();
		const FString After = Progress();
		TArray<FString> Old;
		TArray<FString> New;
		// Splitting at spaces works because no check name holds one. Both arrays follow the step
		// order, so equal indices are the same step.
		Before.ParseIntoArray(Old, TEXT(" "));
		After.ParseIntoArray(New, TEXT(" "));
		TArray<FString> Moved;
		for (int32 Index = 0; Index < New.Num(); ++Index)
		{
			if (!Old.IsValidIndex(Index) || Old[Index] != New[Index])
			{
				// For the first foundation only index 2 differs, "Foundation=0" against
				// "Foundation=1", so Moved becomes "Foundation=1". An event that moved a second
				// step as well would add its entry and fail the row.
				Moved.Add(New[Index]);
			}
		}
		EXPECT_EQ(FString::Join(Moved, TEXT(" ")), Case.Moved);
		// The next row is compared with this state and not with Start, or earlier moves would be
		// reported again.
		Before = After;
	}

	// A piece of another category whose id holds the letters in any case.
	HUD->UseDefaultTutorial();
	// Neither the shape nor the category points to the Ward step here, so the match has to come
	// from "wARD" inside the id.
	HUD->CallResult(ETavrinAction::Place, ETavrinResult::Ok, Piece(TEXT("PD_SmallwARDbox"), ETavrinShape::Prop, false, TEXT("Props")));
	// Index 10 is the Ward step, counting from BuildMode at 0.
	EXPECT_EQ(HUD->TutorialSteps[10].Progress, 1);
	EXPECT_EQ(HUD->GetCompletedTutorialSteps(), 1);
}

// Three cues complete two steps: BuildMode and Roof need one each, while Foundation stands at 1 of
// 2, hence "2 / 14". The ">" marks the first open step even though a later one is done, and only
// steps that need more than one show their numbers. The closing tip has no mark and is not in the
// total.
TEST_F(TavrinTutorial, BuiltInPanelTextAfterAFewCues)
{
	UHudTestWidget* HUD = Scene->HUD;
	HUD->bShowTutorial = true;
	HUD->UseDefaultTutorial();
	// Fourteen counted steps and one tip.
	ASSERT_EQ(HUD->TutorialSteps.Num(), 15) << "no testing tip without test resources";
	HUD->Advance(FName(TEXT("BuildMode")), 1);
	HUD->Advance(FName(TEXT("Foundation")), 1);
	HUD->Advance(FName(TEXT("Roof")), 1);
	HUD->RunRefresh();
	EXPECT_EQ(Scene->Vis(TEXT("TutorialPanel")), TEXT("shown"));
	EXPECT_EQ(Scene->Text(TEXT("TutorialText")),
		TEXT("BUILD A BASE  2 / 14\n")
		TEXT("\n[x] Press B to enter build mode")
		TEXT("\n> Hold Q: click a category, then click a piece")
		TEXT("\n[ ] Foundations > Foundation: place 2 (they snap together)  (1/2)")
		TEXT("\n[ ] Walls > Wall: put up 4 on the edges  (0/4)")
		TEXT("\n[ ] Walls > Doorway, then Doors > Door in it")
		TEXT("\n[ ] Floors > Floor / Ceiling: place one on the wall tops")
		TEXT("\n[x] Roofs > Roof: place one on a wall top")
		TEXT("\n[ ] Tools > Upgrade: click a wall to make it stone")
		TEXT("\n[ ] Tools > Demolish: click a piece to remove it")
		TEXT("\n[ ] Doors > Code Lock: fit it to your door, set a code")
		TEXT("\n[ ] Utility > Tool Cupboard: place one in your base")
		TEXT("\n[ ] Press E at the Tool Cupboard: store resources for upkeep")
		TEXT("\n[ ] Find the enemy fort: press F at its door, try a code")
		TEXT("\n[ ] Enemy fort: leave build mode, swing the axe [LMB] at a wood wall  (0/3)")
		TEXT("\nMore storeys: Floor / Ceiling on wall tops, Wall on its edges, Stairs under a Floor Frame"));

	// With test resources the last tip follows; the header still counts fourteen.
	Scene->Builder->bAllowTestResources = true;
	// The flag is set before the list is built again, which is when the extra tip gets in. The
	// rebuild also drops the three cues from above, so the header is back at 0 and the marker at
	// the first step.
	HUD->UseDefaultTutorial();
	ASSERT_EQ(HUD->TutorialSteps.Num(), 16);
	EXPECT_EQ(HUD->TutorialSteps.Last().Text.ToString(), TEXT("Out of resources? F3 gives more, F2 is free building"));
	HUD->RunRefresh();
	EXPECT_TRUE(Scene->Text(TEXT("TutorialText")).StartsWith(TEXT("BUILD A BASE  0 / 14\n\n> Press B"))) << Scene->Text(TEXT("TutorialText"));

	// Switched off, the panel collapses.
	HUD->bShowTutorial = false;
	HUD->RunRefresh();
	EXPECT_EQ(Scene->Vis(TEXT("TutorialPanel")), TEXT("collapsed"));
}

// The pawn faces +X from the origin; the rival's nearer base has one piece, standing in each place
// in turn, while an empty building of the rival's stands nearer still and a far base 50 m ahead.
TEST_F(TavrinTutorial, HintsPointToTheNearestRivalBase)
{
	UHudTestWidget* HUD = Scene->HUD;
	// With the view and the pawn both at zero, +X is ahead and +Y is to the right, which the
	// expected directions below rely on.
	Scene->Controller->SetControlRotation(FRotator(0.0f, 0.0f, 0.0f));
	Scene->Pawn->SetActorLocation(FVector(0.0f, 0.0f, 0.0f));
	EXPECT_EQ(HUD->RunTargetHint(TEXT("Rival")), TEXT("")) << "no rival building";

	// At 3 m this building would win over the others if it counted. It stays in the world for the
	// whole test, so every later hint also shows that it is passed over.
	ATavrinBuilding* Empty = Scene->World.SpawnBuilding(FVector(300.0f, 0.0f, 0.0f));
	ASSERT_NE(Empty, nullptr);
	Empty->SetOwnerInfo(TEXT("Rival"), 7);
	EXPECT_EQ(HUD->RunTargetHint(TEXT("Rival")), TEXT("")) << "a building without pieces is no target";

	ATavrinBuilding* Far = Scene->World.SpawnBuilding(FVector(0.0f, 0.0f, 0.0f));
	ASSERT_NE(Far, nullptr);
	// The three buildings spell the owner "Rival", "RIVAL" and "rival", and the hint asks for
	// "Rival", so the search has to ignore letter case.
	Far->SetOwnerInfo(TEXT("RIVAL"), 7);
	// The building itself stands at the origin and only its piece is 5000 units away. The 50 m in
	// the hint therefore come from where the pieces are, not from the building's own location.
	ASSERT_GT(TavrinBuildingTest::Add(Far, Scene->WallPiece, FVector(5000.0f, 0.0f, 0.0f), 0.0f, 0, 0, -1.0f, true), 0);
	Far->FlushPendingWork();
	EXPECT_EQ(HUD->RunTargetHint(TEXT("Rival")), TEXT("  (50 m, ahead)"));

	ATavrinBuilding* Rival = Scene->World.SpawnBuilding(FVector(0.0f, 0.0f, 0.0f));
	ASSERT_NE(Rival, nullptr);
	Rival->SetOwnerInfo(TEXT("rival"), 7);
	// Distances are given in whole metres: the piece behind, at (-1000, 100), is about 1005 units
	// away and reads 10 m. On the target there is no real direction, and the last row fixes the
	// label that comes out then.
	const struct
	{
		const char* Name;
		FVector Location;
		const TCHAR* Hint;
	} Cases[] = {
		{ "ahead", FVector(1000.0f, 0.0f, 0.0f), TEXT("  (10 m, ahead)") },
		{ "to the right (+Y)", FVector(0.0f, 2000.0f, 500.0f), TEXT("  (20 m, to your right)") },
		{ "to the left (-Y)", FVector(0.0f, -1500.0f, 0.0f), TEXT("  (15 m, to your left)") },
		{ "behind (-X)", FVector(-1000.0f, 100.0f, 0.0f), TEXT("  (10 m, behind you)") },
		{ "on the target", FVector(0.0f, 0.0f, 0.0f), TEXT("  (0 m, to your left)") },
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		// The building is reused, so the piece of the row before has to go first. Otherwise its
		// bounds would span both places and their centre would lie between them.
		for (const int32 Id : Rival->GetPieceIds())
		{
			Rival->RemovePiece(Id, ETavrinPieceEventType::Demolished);
		}
		ASSERT_GT(TavrinBuildingTest::Add(Rival, Scene->WallPiece, Case.Location, 0.0f, 0, 0, -1.0f, true), 0);
		Rival->FlushPendingWork();
		const FVector Centre = Rival->GetCachedBounds().GetCenter();
		// Makes sure the bounds have followed the piece before the hint is judged. A centre still
		// at X 1000 from the first row would fail here in the second, which expects X near 0.
		ASSERT_NEAR(Centre.X, Case.Location.X, 200.0f);
		EXPECT_EQ(HUD->RunTargetHint(TEXT("Rival")), Case.Hint);
	}
}

TEST_F(TavrinTutorial, AdvanceIsCappedAtTheCountAndSaturatesAtTheBottom)
{
	UHudTestWidget* HUD = Scene->HUD;
	const FName Check(TEXT("Check"));
	// Sets the fields directly, so a row can start from a state such as a progress below zero.
	auto Make = [&](int32 Count, int32 Progress)
	{
		FTavrinTutorialStep Step;
		Step.Check = Check;
		Step.Count = Count;
		Step.Progress = Progress;
		return Step;
	};
	// The sums that leave int32 are the point of this table. MAX_int32 - 1 plus MAX_int32 would
	// wrap round to -3, but the step must end at its count. At the bottom, 2 plus MIN_int32 still
	// fits and gives MIN_int32 + 2, while -5 plus MIN_int32 does not fit and must stop at
	// MIN_int32. A step at 3 of 3 ignores even a negative amount.
	const struct
	{
		const char* Name;
		int32 Count;
		int32 Progress;
		int32 Amount;
		int32 Expected;
	} Cases[] = {
		{ "one of three", 3, 1, 1, 2 },
		{ "past the count", 3, 1, 5, 3 },
		{ "the largest amount", 3, 2, MAX_int32, 3 },
		{ "the largest amount on a large count", MAX_int32, MAX_int32 - 1, MAX_int32, MAX_int32 },
		{ "a negative amount lowers an open step", 3, 2, -5, -3 },
		{ "the smallest amount", 3, 2, MIN_int32, MIN_int32 + 2 },
		{ "the smallest amount from below zero", 3, -5, MIN_int32, MIN_int32 },
		{ "a complete step stays", 3, 3, -2, 3 },
		{ "a tip is never counted", 0, 0, 1, 0 },
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		// A fresh list for each row keeps the rows independent of each other. Two steps share the
		// check, to show that Advance does not stop at the first match.
		HUD->TutorialSteps = { Make(Case.Count, Case.Progress), Make(Case.Count, Case.Progress) };
		FTavrinTutorialStep Other = Make(Case.Count, Case.Progress);
		// Same numbers, different check: only the name can keep this step from moving.
		Other.Check = FName(TEXT("Other"));
		HUD->TutorialSteps.Add(Other);
		HUD->Advance(Check, Case.Amount);
		EXPECT_EQ(HUD->TutorialSteps[0].Progress, Case.Expected);
		EXPECT_EQ(HUD->TutorialSteps[1].Progress, Case.Expected) << "every matching step advances";
		EXPECT_EQ(HUD->TutorialSteps[2].Progress, Case.Progress) << "another check is left alone";
	}
}
