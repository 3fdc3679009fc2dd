// What the player aims at, and the placement query of the selected piece.
#include "Player/TavrinBuilderComponent.h"

#include "CollisionQueryParams.h"
#include "Engine/EngineTypes.h"
#include "Engine/World.h"
#include "GameFramework/Controller.h"
#include "GameFramework/Pawn.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceActor.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinSettings.h"
#include "World/TavrinBuildingLibrary.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinCodeLock.h"
#include "World/TavrinCodeLockComponent.h"

// Yields the eye point, the unit view direction and the distance from eye to pawn. The owner may
// be a pawn or a controller; a controller without a pawn still has a view, with distance 0. On
// false, the direction and distance are left unwritten, so callers must test the result first.
bool UTavrinBuilderComponent::GetViewPoint(FVector& OutLocation, FVector& OutDirection, float& OutPawnDistance) const
{
	FRotator Rotation = FRotator::ZeroRotator;
	const APawn* Pawn = GetBuilderPawn();
	if (Pawn)
	{
		// The controller knows the camera; a pawn nobody controls looks from its eyes.
		if (const AController* Controller = Pawn->GetController())
		{
			Controller->GetPlayerViewPoint(OutLocation, Rotation);
		}
		else
		{
			Pawn->GetActorEyesViewPoint(OutLocation, Rotation);
		}
	}
	else if (const AController* Controller = Cast<AController>(GetOwner()))
	{
		Controller->GetPlayerViewPoint(OutLocation, Rotation);
	}
	else
	{
		return false;
	}
	OutDirection = Rotation.Vector();
	// Callers add this to the reach, so reach counts roughly from the body and not from a camera
	// behind it: with a reach of 500 and a camera 300 from the pawn, the trace runs 800.
	OutPawnDistance = Pawn ? FVector::Dist(OutLocation, Pawn->GetActorLocation()) : 0.0f;
	return true;
}

UTavrinCodeLockComponent* UTavrinBuilderComponent::GetLockOfActor(AActor* Actor)
{
	return UTavrinBuildingLibrary::FindLock(Actor);
}

// Finds the piece or lock under the view and the prompt for it, then, for a tool other than Place
// in build mode, tests that tool on the piece.
void UTavrinBuilderComponent::UpdateAim()
{
	// Everything is cleared before the first test, so each early return below leaves "nothing
	// aimed at" with NoPiece and no cost, not last frame's target.
	AimedBuilding.Reset();
	AimedPieceId = 0;
	UsePrompt = FText::GetEmpty();
	AimedLock.Reset();
	bKeypadPrompt = false;
	AimedResult = ETavrinResult::NoPiece;
	AimedCost.Reset();

	UTavrinBuildingSubsystem* Subsystem = UTavrinBuildingSubsystem::Get(this);
	UWorld* World = GetWorld();
	FVector ViewLocation;
	FVector ViewDirection;
	float PawnDistance = 0.0f;
	if (!Subsystem || !World || !GetViewPoint(ViewLocation, ViewDirection, PawnDistance))
	{
		return;
	}

	APawn* Pawn = GetBuilderPawn();
	FCollisionQueryParams Params(FName(TEXT("TavrinBuilderAim")), false);
	Params.AddIgnoredActor(GetOwner());
	if (Pawn)
	{
		Params.AddIgnoredActor(Pawn);
	}
	const FVector TraceEnd = ViewLocation + ViewDirection * (GetReach() + PawnDistance);
	FHitResult Hit;
	if (!World->LineTraceSingleByChannel(Hit, ViewLocation, TraceEnd, UTavrinSettings::Get()->TraceChannel, Params) || !Hit.bBlockingHit)
	{
		return;
	}

	AActor* HitActor = Hit.GetActor();
	ATavrinBuilding* Building = nullptr;
	int32 PieceId = 0;
	// A piece with its own actor knows its building and id; a hit on the building itself has to be
	// mapped back to a piece id.
	if (const ATavrinPieceActor* HitPieceActor = Cast<ATavrinPieceActor>(HitActor))
	{
		Building = HitPieceActor->GetBuilding();
		PieceId = HitPieceActor->GetPieceId();
	}
	else if (ATavrinBuilding* HitBuilding = Cast<ATavrinBuilding>(HitActor))
	{
		Building = HitBuilding;
		PieceId = HitBuilding->FindPieceFromHit(Hit);
	}

	// Valid ids start at 1, and the building must still hold the id: a hit actor alone does not
	// prove that the piece exists.
	if (!Building || PieceId < 1 || !Building->FindPiece(PieceId))
	{
		// Not a placed piece, but it may still carry a lock, like a chest.
		if (UTavrinCodeLockComponent* Lock = GetLockOfActor(HitActor))
		{
			AimedLock = Lock;
			bKeypadPrompt = true;
			UsePrompt = NSLOCTEXT("Tavrin", "PromptKeypad", "Keypad");
		}
		return;
	}

	AimedBuilding = Building;
	AimedPieceId = PieceId;
	ATavrinPieceActor* PieceActor = Building->GetPieceActor(PieceId);
	if (PieceActor)
	{
		UTavrinCodeLockComponent* Lock = GetLockOfActor(PieceActor);
		AimedLock = Lock;
		FText Reason;
		// Reason serves both ways: the prompt itself when use is possible, otherwise an
		// explanation shown in brackets. An empty one leaves no prompt.
		if (PieceActor->CanUse(Pawn, Reason))
		{
			UsePrompt = Reason;
		}
		else if (!Reason.IsEmpty())
		{
			UsePrompt = FText::Format(NSLOCTEXT("Tavrin", "PromptInfo", "({0})"), Reason);
		}
		if (Lock)
		{
			// Only a locked lock with a code this builder is not authorized for replaces the
			// piece's own prompt; bKeypadPrompt then stays false.
			if (Lock->HasCode() && Lock->IsLocked() && !Lock->IsAuthorized(GetBuilderId()))
			{
				UsePrompt = NSLOCTEXT("Tavrin", "PromptEnterCode", "Enter code");
			}
			else if (!PieceActor->IsA<ATavrinCodeLock>())
			{
				// A door or cupboard whose lock this player may manage; a lock aimed at directly
				// offers no keypad of its own.
				bKeypadPrompt = true;
			}
		}
	}

	if (!bBuildMode || ToolMode == ETavrinToolMode::Place)
	{
		return;
	}
	// A lock passes repairs and upgrades on to what it is fitted to; demolishing takes the lock.
	if (PieceActor && ToolMode != ETavrinToolMode::Demolish)
	{
		const int32 DamagePieceId = PieceActor->GetDamagePieceId();
		if (DamagePieceId > 0)
		{
			// Both ids move together, so GetAimedPiece later returns the same piece that
			// CheckAction tests here. The prompt and AimedLock still belong to the piece that was
			// hit.
			PieceId = DamagePieceId;
			AimedPieceId = DamagePieceId;
		}
	}
	const FTavrinPiece* Target = Building->FindPiece(PieceId);
	// Aims at least one tier above the present one: selected 1 on a tier 2 piece gives 3, selected
	// 3 on a tier 0 piece stays 3.
	const int32 TargetTier = Target ? FMath::Max(SelectedTier, int32(Target->Tier) + 1) : SelectedTier;
	AimedResult = Subsystem->CheckAction(ToolMode, Building, PieceId, TargetTier, MakePlacementContext(), AimedCost);
}

void UTavrinBuilderComponent::UpdatePlacement()
{
	UTavrinBuildingSubsystem* Subsystem = UTavrinBuildingSubsystem::Get(this);
	FTavrinPlacementQuery Query;
	float PawnDistance = 0.0f;
	if (!Subsystem || !SelectedPiece || !GetViewPoint(Query.ViewLocation, Query.ViewDirection, PawnDistance))
	{
		// An empty placement replaces the old one, so a spot found for an earlier piece or view
		// cannot linger.
		CurrentPlacement = FTavrinPlacement();
		return;
	}
	Query.Piece = SelectedPiece;
	// Keeps the tier within what the piece has: selected 5 with three tiers gives 2, while a
	// negative selection or a piece without tiers gives 0.
	Query.Tier = SelectedTier < 0 ? 0 : FMath::Min(SelectedTier, FMath::Max(SelectedPiece->GetTierCount() - 1, 0));
	Query.MaxDistance = GetReach() + PawnDistance;
	Query.RotationIndex = RotationIndex;
	Query.HeightOffset = HeightOffset;
	Query.bGridSnap = bGridSnap;
	Query.IgnoreActors.Add(GetOwner());
	if (APawn* Pawn = GetBuilderPawn())
	{
		Query.IgnoreActors.Add(Pawn);
	}
	// The context carries this machine's predictions, so the search treats them as standing.
	CurrentPlacement = Subsystem->FindPlacement(Query, MakePlacementContext());
}

// The outputs are written even on false. The building may have gone since the last UpdateAim,
// which leaves a null building beside an old id.
bool UTavrinBuilderComponent::GetAimedPiece(ATavrinBuilding*& OutBuilding, int32& OutPieceId) const
{
	OutBuilding = AimedBuilding.Get();
	OutPieceId = AimedPieceId;
	return OutBuilding != nullptr && OutPieceId > 0;
}

UTavrinCodeLockComponent* UTavrinBuilderComponent::GetAimedLock() const
{
	return AimedLock.Get();
}

// Each mode has its own source: UpdatePlacement fills one, UpdateAim the other. Outside build mode
// a tool other than Place reports NoPiece, because UpdateAim stops before its check.
ETavrinResult UTavrinBuilderComponent::GetCurrentResult() const
{
	return ToolMode != ETavrinToolMode::Place ? AimedResult : CurrentPlacement.Result;
}
