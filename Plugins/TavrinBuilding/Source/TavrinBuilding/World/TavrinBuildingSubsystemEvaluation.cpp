// The placement evaluation, build rights and the tool-cupboard look-ups. The search, the server
// and scripts all decide through EvaluatePlacement, so that a ghost shown as valid is a placement
// the server accepts; its tests run in a fixed order and the first failure is the answer.
#include "World/TavrinBuildingSubsystem.h"

#include "Components/SceneComponent.h"
#include "GameFramework/Actor.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPiece.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinPieceRecords.h"
#include "Data/TavrinSettings.h"
#include "Player/TavrinCostAdapter.h"
#include "World/TavrinPlacementRecords.h"
#include "World/TavrinWard.h"

namespace
{
	// Two code locks of one building closer than this would be fitted to the same door.
	constexpr float LockSpacing = 40.0f;

	FVector FirstBoxCenter(const UTavrinPieceDefinition& Definition)
	{
		if (Definition.Boxes.Num() > 0)
		{
			return Definition.Boxes[0].Center;
		}
		TArray<FTavrinBox> Boxes;
		Definition.GetBoxes(Boxes);
		return Boxes.Num() > 0 ? Boxes[0].Center : FVector(0.0f, 0.0f, 0.0f);
	}

	FVector RootLocation(const AActor* Actor)
	{
		const USceneComponent* Root = Actor ? Actor->GetRootComponent() : nullptr;
		return Root ? Root->GetComponentLocation() : FVector(0.0f, 0.0f, 0.0f);
	}

	bool PlacesWard(const UTavrinPieceDefinition& Definition)
	{
		return Definition.ActorClass && Definition.ActorClass->IsChildOf(ATavrinWard::StaticClass());
	}

	bool IsOutOfReach(const FTavrinPlacement& Placement, const FTavrinPlacementContext& Context)
	{
		if (Context.MaxDistance <= 0.0f || !Context.BuilderActor)
		{
			return false;
		}
		const FVector Point = Placement.Transform.TransformPosition(FirstBoxCenter(*Placement.Piece));
		const float Limit = Context.MaxDistance + Placement.Piece->GetBoundingRadius();
		return FVector::DistSquared(Point, RootLocation(Context.BuilderActor)) > Limit * Limit;
	}

	// Another code lock of the same building within the spacing; a lock that starts a building
	// has no neighbours to ask.
	bool IsTooCloseToLock(const FTavrinPlacement& Placement)
	{
		if (Placement.Piece->Shape != ETavrinShape::Lock || !Placement.Building)
		{
			return false;
		}
		TArray<int32> Ids;
		Placement.Building->QueryPiecesInRadius(Placement.Transform.GetTranslation(), LockSpacing, Ids);
		for (const int32 Id : Ids)
		{
			const FTavrinPiece* Other = Placement.Building->FindPiece(Id);
			if (Other && Other->Piece && Other->Piece->Shape == ETavrinShape::Lock)
			{
				return true;
			}
		}
		return false;
	}

	// The verdict on a support estimate; Ok when the placement may rest where it is.
	ETavrinResult JudgeSupport(const UTavrinPieceDefinition& Definition, float Stability, bool bSupported)
	{
		const UTavrinSettings* Settings = UTavrinSettings::Get();
		const ETavrinStabilityMode Mode = Settings ? Settings->StabilityMode : ETavrinStabilityMode::Weight;
		const float MinStability = Settings ? Settings->MinStability : 0.0f;
		if (!bSupported)
		{
			return ETavrinResult::NeedsSupport;
		}
		if (Mode == ETavrinStabilityMode::Off)
		{
			return ETavrinResult::Ok;
		}
		if (!(Stability > 0.0f))
		{
			return ETavrinResult::NeedsSupport;
		}
		if (Definition.bUsesStability && !(Stability >= MinStability))
		{
			return ETavrinResult::Unstable;
		}
		return ETavrinResult::Ok;
	}

	bool IsFriendlyTo(const ATavrinWard& Ward, const ATavrinBuilding& Building)
	{
		const ATavrinBuilding* Home = Ward.GetBuilding();
		if (Home == &Building)
		{
			return true;
		}
		// A building nobody owns is known to no other cupboard.
		const FString& OwnerId = Building.GetOwnerId();
		if (OwnerId.IsEmpty())
		{
			return false;
		}
		for (const FString& Id : Ward.GetAuthorizedIds())
		{
			if (Id.Equals(OwnerId, ESearchCase::IgnoreCase))
			{
				return true;
			}
		}
		if (!Home)
		{
			return false;
		}
		if (!Home->GetOwnerId().IsEmpty() && Home->GetOwnerId().Equals(OwnerId, ESearchCase::IgnoreCase))
		{
			return true;
		}
		return Building.GetOwnerTeam() >= 0 && Home->GetOwnerTeam() == Building.GetOwnerTeam();
	}
}

ETavrinResult UTavrinBuildingSubsystem::EvaluatePlacement(FTavrinPlacement& Placement, const FTavrinPlacementContext& Context, const TArray<UPrimitiveComponent*>& IgnoreComponents) const
{
	const UTavrinPieceDefinition* Definition = Placement.Piece;
	if (!Definition)
	{
		return ETavrinResult::NoPiece;
	}
	if (IsOutOfReach(Placement, Context))
	{
		return ETavrinResult::TooFar;
	}
	const ETavrinResult Rights = CheckPlacementRights(Placement, Context.Builder);
	if (Rights != ETavrinResult::Ok)
	{
		return Rights;
	}
	if (CheckOverlap(Placement, Context, IgnoreComponents) || IsTooCloseToLock(Placement))
	{
		return ETavrinResult::Blocked;
	}

	Placement.Stability = 1.0f;
	if (!Placement.bGrounded && !Definition->bIsFoundation && !Definition->bAlwaysSupported)
	{
		bool bSupported = false;
		Placement.Stability = ComputeStability(Placement, bSupported);
		const ETavrinResult Support = JudgeSupport(*Definition, Placement.Stability, bSupported);
		if (Support != ETavrinResult::Ok)
		{
			return Support;
		}
	}

	if (Context.bCheckCost && Context.CostAdapter && !Context.CostAdapter->CanAfford(Context.BuilderActor, Definition->GetTier(Placement.Tier).Cost))
	{
		return ETavrinResult::CannotAfford;
	}
	return ETavrinResult::Ok;
}

ETavrinResult UTavrinBuildingSubsystem::CheckPlacementRights(const FTavrinPlacement& Placement, const FTavrinBuilderId& Who) const
{
	if (Placement.Building && !Placement.Building->CanAccess(ETavrinAction::Place, Who))
	{
		return ETavrinResult::NoPermission;
	}
	const UTavrinSettings* Settings = UTavrinSettings::Get();
	const FVector Location = Placement.Transform.GetTranslation();
	if (Settings && Settings->bWardsBlockOthers && FindBlockingWard(Location, Who))
	{
		return ETavrinResult::ProtectedArea;
	}

	const bool bPlacesWard = Placement.Piece && PlacesWard(*Placement.Piece);
	if (bPlacesWard && !Who.bAdmin)
	{
		// The new cupboard's protection circle may not reach into one that would keep its owner
		// out: the areas would overlap and neither could be built in by both.
		const ATavrinWard* NewDefault = Cast<ATavrinWard>(Placement.Piece->ActorClass->GetDefaultObject());
		const double NewRadius = NewDefault ? NewDefault->Radius : 0.0;
		for (const TWeakObjectPtr<ATavrinWard>& Entry : Wards)
		{
			const ATavrinWard* Ward = Entry.Get();
			if (!Ward || Ward->IsAuthorized(Who))
			{
				continue;
			}
			const FVector WardLocation = RootLocation(Ward);
			const double DeltaX = (double)Location.X - WardLocation.X;
			const double DeltaY = (double)Location.Y - WardLocation.Y;
			if (FMath::Sqrt(DeltaX * DeltaX + DeltaY * DeltaY) < NewRadius + Ward->Radius)
			{
				return ETavrinResult::ProtectedArea;
			}
		}
	}

	if (Settings && Settings->bRequireWard && !bPlacesWard && !Who.bAdmin && !IsInAuthorizedWard(Location, Who))
	{
		// A foundation that starts a building of its own may stand anywhere: it is how a player
		// begins, before any cupboard of his exists.
		const bool bStartsBuilding = Placement.Piece && Placement.Piece->bIsFoundation && !Placement.Building;
		if (!bStartsBuilding)
		{
			return ETavrinResult::NeedsWard;
		}
	}
	return ETavrinResult::Ok;
}

ATavrinWard* UTavrinBuildingSubsystem::FindBlockingWard(const FVector& Location, const FTavrinBuilderId& Who) const
{
	for (const TWeakObjectPtr<ATavrinWard>& Entry : Wards)
	{
		ATavrinWard* Ward = Entry.Get();
		if (Ward && Ward->CoversLocation(Location) && !Ward->IsAuthorized(Who))
		{
			return Ward;
		}
	}
	return nullptr;
}

ATavrinWard* UTavrinBuildingSubsystem::FindCoveringWard(const ATavrinBuilding* Building, const FVector& Location) const
{
	if (!Building)
	{
		return nullptr;
	}
	ATavrinWard* Best = nullptr;
	// Totals in 64 bits: a single stored entry may hold the whole int32 range.
	int64 BestTotal = 0;
	for (const TWeakObjectPtr<ATavrinWard>& Entry : Wards)
	{
		ATavrinWard* Ward = Entry.Get();
		if (!Ward || !Ward->CoversLocation(Location) || !IsFriendlyTo(*Ward, *Building))
		{
			continue;
		}
		const int64 Total = Ward->GetStoredTotal();
		if (!Best || Total > BestTotal)
		{
			Best = Ward;
			BestTotal = Total;
		}
	}
	return Best;
}

bool UTavrinBuildingSubsystem::IsInAuthorizedWard(const FVector& Location, const FTavrinBuilderId& Who) const
{
	for (const TWeakObjectPtr<ATavrinWard>& Entry : Wards)
	{
		const ATavrinWard* Ward = Entry.Get();
		if (Ward && Ward->CoversLocation(Location) && Ward->IsAuthorized(Who))
		{
			return true;
		}
	}
	return false;
}

bool UTavrinBuildingSubsystem::IsWardFriendlyTo(const ATavrinWard& Ward, const ATavrinBuilding& Building)
{
	return IsFriendlyTo(Ward, Building);
}
