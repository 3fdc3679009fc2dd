// The build HUD's checklist tutorial: the built-in steps, the cues the builder's and the melee
// component's events raise, the panel text and the hint that points to another player's base.
// It is the owning client's alone: nothing is saved or replicated.
#include "UI/TavrinBuildHUDWidget.h"

#include "Components/SceneComponent.h"
#include "GameFramework/Pawn.h"
#include "Internationalization/Internationalization.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinSettings.h"
#include "Player/TavrinBuilderComponent.h"
#include "Player/TavrinMeleeComponent.h"
#include "World/TavrinBuildingSubsystem.h"

namespace
{
	// Check is the name that Advance matches, so it has to be spelled as in the handler that
	// raises it. A Count of 0 is used for plain tips, and an empty TargetOwner means the step gets
	// no direction hint.
	FTavrinTutorialStep MakeStep(const FText& Text, const TCHAR* Check, int32 Count, const TCHAR* TargetOwner = TEXT(""))
	{
		FTavrinTutorialStep Step;
		Step.Text = Text;
		Step.Check = FName(Check);
		Step.Count = Count;
		Step.TargetOwner = TargetOwner;
		return Step;
	}

	// The shapes that count for the "Walls" cue. A door is not one of them and has its own cue.
	bool IsWallShape(ETavrinShape Shape)
	{
		return Shape == ETavrinShape::Wall || Shape == ETavrinShape::Doorway || Shape == ETavrinShape::HalfWall;
	}
}

// Moves on every step that listens to Check, wherever it stands in the list, so steps can be
// finished out of order. A name no step uses changes nothing.
void UTavrinBuildHUDWidget::Advance(FName Check, int32 Amount)
{
	for (FTavrinTutorialStep& Step : TutorialSteps)
	{
		// A finished step is passed over, so a later negative amount can't reopen it.
		if (Step.Check != Check || Step.Progress >= Step.Count)
		{
			continue;
		}
		// Summed in 64 bits: a large amount must neither wrap past the count nor below the floor.
		const int64 Sum = FMath::Min((int64)Step.Progress + (int64)Amount, (int64)Step.Count);
		// With Progress 3, Count 4 and Amount 5 the sum 8 is cut to 4. The count itself fits in 32
		// bits, so only the lower bound is left to enforce before the cast.
		Step.Progress = (int32)FMath::Max(Sum, (int64)MIN_int32);
	}
}

// MakeTutorialText shows this against the number of counted steps, so IsComplete has to be false
// for tips or the tally could pass the total.
int32 UTavrinBuildHUDWidget::GetCompletedTutorialSteps() const
{
	int32 Completed = 0;
	for (const FTavrinTutorialStep& Step : TutorialSteps)
	{
		Completed += Step.IsComplete() ? 1 : 0;
	}
	return Completed;
}

// Replaces the whole list, so any progress made is dropped. The list order is the order on the
// panel and decides which unfinished step is marked as current. Builder should be set beforehand,
// as the last tip depends on it.
void UTavrinBuildHUDWidget::UseDefaultTutorial()
{
	// The building owner id the two enemy-fort steps point to.
	const TCHAR* Rival = TEXT("Rival");
	TutorialSteps = {
		MakeStep(NSLOCTEXT("Tavrin", "TutBuild", "Press B to enter build mode"), TEXT("BuildMode"), 1),
		MakeStep(NSLOCTEXT("Tavrin", "TutWheel", "Hold Q: click a category, then click a piece"), TEXT("Wheel"), 1),
		MakeStep(NSLOCTEXT("Tavrin", "TutFoundation", "Foundations > Foundation: place 2 (they snap together)"), TEXT("Foundation"), 2),
		MakeStep(NSLOCTEXT("Tavrin", "TutWalls", "Walls > Wall: put up 4 on the edges"), TEXT("Walls"), 4),
		MakeStep(NSLOCTEXT("Tavrin", "TutDoor", "Walls > Doorway, then Doors > Door in it"), TEXT("Door"), 1),
		MakeStep(NSLOCTEXT("Tavrin", "TutFloor", "Floors > Floor / Ceiling: place one on the wall tops"), TEXT("Floor"), 1),
		MakeStep(NSLOCTEXT("Tavrin", "TutRoof", "Roofs > Roof: place one on a wall top"), TEXT("Roof"), 1),
		MakeStep(NSLOCTEXT("Tavrin", "TutUpgrade", "Tools > Upgrade: click a wall to make it stone"), TEXT("Upgrade"), 1),
		MakeStep(NSLOCTEXT("Tavrin", "TutDemolish", "Tools > Demolish: click a piece to remove it"), TEXT("Demolish"), 1),
		MakeStep(NSLOCTEXT("Tavrin", "TutLock", "Doors > Code Lock: fit it to your door, set a code"), TEXT("CodeLock"), 1),
		MakeStep(NSLOCTEXT("Tavrin", "TutCupboard", "Utility > Tool Cupboard: place one in your base"), TEXT("Ward"), 1),
		MakeStep(NSLOCTEXT("Tavrin", "TutDeposit", "Press E at the Tool Cupboard: store resources for upkeep"), TEXT("Deposit"), 1),
		MakeStep(NSLOCTEXT("Tavrin", "TutDenied", "Find the enemy fort: press F at its door, try a code"), TEXT("Denied"), 1, Rival),
		MakeStep(NSLOCTEXT("Tavrin", "TutRaid", "Enemy fort: leave build mode, swing the axe [LMB] at a wood wall"), TEXT("Raid"), 3, Rival),
		MakeStep(NSLOCTEXT("Tavrin", "TutStoreys", "More storeys: Floor / Ceiling on wall tops, Wall on its edges, Stairs under a Floor Frame"), TEXT("Tip"), 0),
	};
	const UTavrinBuilderComponent* B = Builder.Get();
	// Asked once, while the list is made: without a builder, or with one that may not use test
	// resources, the tip about F2 and F3 is left out.
	if (B && B->CanUseTestResources())
	{
		TutorialSteps.Add(MakeStep(NSLOCTEXT("Tavrin", "TutOut", "Out of resources? F3 gives more, F2 is free building"), TEXT("Tip"), 0));
	}
}

void UTavrinBuildHUDWidget::HandleBuildMode(bool bBuildMode)
{
	// Leaving build mode raises the same event with false and must not count.
	if (bBuildMode)
	{
		Advance(FName(TEXT("BuildMode")), 1);
	}
}

// Turns a successful build action into cues. Upgrade, repair and demolish count whatever the
// piece, while a placement goes on to the tests below, which sort it by the piece's definition.
void UTavrinBuildHUDWidget::HandleResult(ETavrinAction Action, ETavrinResult Result, UTavrinPieceDefinition* Piece)
{
	if (Result != ETavrinResult::Ok)
	{
		return;
	}
	switch (Action)
	{
	case ETavrinAction::Upgrade:
		Advance(FName(TEXT("Upgrade")), 1);
		return;
	case ETavrinAction::Repair:
		// The built-in list has no "Repair" step, so with that list this cue changes nothing.
		Advance(FName(TEXT("Repair")), 1);
		return;
	case ETavrinAction::Demolish:
		Advance(FName(TEXT("Demolish")), 1);
		return;
	case ETavrinAction::Place:
		break;
	default:
		return;
	}
	// A placement that comes without its definition can't be sorted, so it advances nothing.
	if (!Piece)
	{
		return;
	}
	if (Piece->bIsFoundation)
	{
		Advance(FName(TEXT("Foundation")), 1);
	}
	else if (IsWallShape(Piece->Shape))
	{
		Advance(FName(TEXT("Walls")), 1);
	}
	// Only the door itself counts here; the doorway it stands in was counted as a wall above.
	if (Piece->Shape == ETavrinShape::Door)
	{
		Advance(FName(TEXT("Door")), 1);
	}
	if (Piece->Shape == ETavrinShape::SquareFloor || Piece->Shape == ETavrinShape::TriangleFloor)
	{
		Advance(FName(TEXT("Floor")), 1);
	}
	if (Piece->Shape == ETavrinShape::Roof)
	{
		Advance(FName(TEXT("Roof")), 1);
	}
	if (Piece->Category == FName(TEXT("Utility")) || Piece->PieceId.ToString().Contains(TEXT("Ward"), ESearchCase::IgnoreCase))
	{
		Advance(FName(TEXT("Ward")), 1);
	}
}

// For an entered code it is the refusal that counts: a wrong code or a lockout finishes the
// "Denied" step, and a correct code does not. Setting a code counts only when it succeeds.
void UTavrinBuildHUDWidget::HandleLockResult(UTavrinCodeLockComponent* /*Lock*/, ETavrinLockAction Action, ETavrinLockResult Result, float /*LockoutSeconds*/)
{
	if (Action == ETavrinLockAction::SetCode && Result == ETavrinLockResult::Ok)
	{
		Advance(FName(TEXT("CodeLock")), 1);
	}
	else if (Action == ETavrinLockAction::EnterCode && (Result == ETavrinLockResult::WrongCode || Result == ETavrinLockResult::LockedOut))
	{
		Advance(FName(TEXT("Denied")), 1);
	}
}

void UTavrinBuildHUDWidget::HandleWardResult(ETavrinWardAction Action, ETavrinResult Result)
{
	// All three ways of putting resources in count the same, once per successful request and
	// regardless of the amount.
	if (Result == ETavrinResult::Ok && (Action == ETavrinWardAction::Deposit || Action == ETavrinWardAction::Fill || Action == ETavrinWardAction::TestFill))
	{
		Advance(FName(TEXT("Deposit")), 1);
	}
}

void UTavrinBuildHUDWidget::HandleMeleeHit(const FTavrinMeleeHit& Hit)
{
	// Each damaging hit adds one, so the built-in raid step needs three; a hit that does no damage
	// is ignored.
	if (Hit.Result == ETavrinResult::Ok && Hit.Damage > 0.0f)
	{
		Advance(FName(TEXT("Raid")), 1);
	}
}

// Builds the panel text afresh from the steps on each call. The counted steps are totalled in a
// pass of their own because the heading comes before the list.
FString UTavrinBuildHUDWidget::MakeTutorialText() const
{
	int32 Counted = 0;
	for (const FTavrinTutorialStep& Step : TutorialSteps)
	{
		Counted += Step.IsCounted() ? 1 : 0;
	}
	FString Text = FString::Printf(TEXT("BUILD A BASE  %d / %d\n"), GetCompletedTutorialSteps(), Counted);
	bool bCurrentShown = false;
	for (const FTavrinTutorialStep& Step : TutorialSteps)
	{
		Text += TEXT("\n");
		// Tips get no check box and never become the current step.
		if (!Step.IsCounted())
		{
			Text += Step.Text.ToString();
			continue;
		}
		if (Step.IsComplete())
		{
			Text += TEXT("[x] ");
			Text += Step.Text.ToString();
			continue;
		}
		// Only the first unfinished step gets the arrow. If steps 1 and 3 are done, step 2 shows
		// "> " and step 4 shows "[ ] ".
		Text += bCurrentShown ? TEXT("[ ] ") : TEXT("> ");
		bCurrentShown = true;
		Text += Step.Text.ToString();
		if (Step.Count > 1)
		{
			Text += FString::Printf(TEXT("  (%d/%d)"), Step.Progress, Step.Count);
		}
		// Finished steps have left the loop body by now, so the search through the buildings runs
		// only for targets still to be reached.
		if (!Step.TargetOwner.IsEmpty())
		{
			Text += GetTargetHint(Step.TargetOwner);
		}
	}
	return Text;
}

// Finds the nearest building of that owner and describes it as distance and direction from the
// pawn. The result is empty when there is no pawn, subsystem or matching building, so the caller
// can append it unchecked.
FString UTavrinBuildHUDWidget::GetTargetHint(const FString& TargetOwner) const
{
	const UTavrinBuilderComponent* B = Builder.Get();
	const APawn* Pawn = B ? B->GetBuilderPawn() : nullptr;
	const UTavrinBuildingSubsystem* Subsystem = UTavrinBuildingSubsystem::Get(this);
	if (!Pawn || !Subsystem)
	{
		return FString();
	}
	const USceneComponent* PawnRoot = Pawn->GetRootComponent();
	const FVector PawnLocation = PawnRoot ? PawnRoot->GetComponentLocation() : FVector(0.0f, 0.0f, 0.0f);

	bool bFound = false;
	float BestDistance = 0.0f;
	FVector Target(0.0f, 0.0f, 0.0f);
	for (const ATavrinBuilding* Building : Subsystem->GetAllBuildings())
	{
		// Buildings without pieces are skipped, so a base that has been fully removed is no longer
		// pointed to. The owner id is compared without regard to case.
		if (!IsValid(Building) || Building->GetPieceCount() < 1 || !Building->GetOwnerId().Equals(TargetOwner, ESearchCase::IgnoreCase))
		{
			continue;
		}
		const FVector Centre = Building->GetCachedBounds().GetCenter();
		const float Distance = FVector::Dist2D(PawnLocation, Centre);
		// bFound lets the first match in whatever its distance, since BestDistance starts at 0 and
		// nothing could be nearer.
		if (!bFound || Distance < BestDistance)
		{
			bFound = true;
			BestDistance = Distance;
			Target = Centre;
		}
	}
	if (!bFound)
	{
		return FString();
	}

	const FVector View = Pawn->GetControlRotation().Vector();
	// The view is flattened so that looking up or down doesn't change the direction given. The
	// safe normal returns a zero vector for a zero length instead of dividing by it.
	const FVector Forward = FVector(View.X, View.Y, 0.0f).GetSafeNormal2D();
	const FVector ToTarget = FVector(Target.X - PawnLocation.X, Target.Y - PawnLocation.Y, 0.0f).GetSafeNormal2D();
	// For two unit vectors this is the cosine of the angle between them. The limit of 0.7 is about
	// 45 degrees, which splits the surroundings into four nearly equal sectors.
	const float Dot = Forward.X * ToTarget.X + Forward.Y * ToTarget.Y;
	FText Direction;
	if (Dot > 0.7f)
	{
		Direction = NSLOCTEXT("Tavrin", "HintAhead", "ahead");
	}
	else if (Dot < -0.7f)
	{
		Direction = NSLOCTEXT("Tavrin", "HintBehind", "behind you");
	}
	else
	{
		// The sign gives the side, as Unreal's Y axis points right when X points forward: facing
		// (1, 0) with the target at (0, 1) gives 1, so it is on the right.
		const float Cross = Forward.X * ToTarget.Y - Forward.Y * ToTarget.X;
		Direction = Cross > 0.0f ? NSLOCTEXT("Tavrin", "HintRight", "to your right") : NSLOCTEXT("Tavrin", "HintLeft", "to your left");
	}
	// Unreal units are centimetres, so a distance of 2340 shows as 23 m. Height differences are
	// not included, because the distance was measured in the ground plane.
	return FString::Printf(TEXT("  (%d m, %s)"), FMath::RoundToInt(BestDistance * 0.01f), *Direction.ToString());
}
