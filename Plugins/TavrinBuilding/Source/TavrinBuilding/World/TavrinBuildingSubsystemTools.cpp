// The tool actions on a placed piece: the rule check that upgrade, repair and demolish share, the
// repair cost and demolish refund, and the server bodies of repair and demolish. The check runs on
// clients every frame for prompts and costs, so it reads and never writes; the tests that need the
// server's own clocks (the repair delay after damage, the demolish window) run only there.
#include "World/TavrinBuildingSubsystem.h"

#include "Components/SceneComponent.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPiece.h"
#include "Data/TavrinPieceActor.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinPieceRecords.h"
#include "Data/TavrinSettings.h"
#include "Player/TavrinCostAdapter.h"
#include "Player/TavrinCostPayment.h"
#include "World/TavrinCodeLock.h"
#include "World/TavrinPlacementRecords.h"
#include "World/TavrinWard.h"

namespace
{
	// The slack that keeps a product such as 10 x 0.2 from rounding to the next count.
	constexpr float RoundingAllowance = 0.001f;

	FVector RootLocationOf(const AActor* Actor)
	{
		const USceneComponent* Root = Actor ? Actor->GetRootComponent() : nullptr;
		return Root ? Root->GetComponentLocation() : FVector(0.0f, 0.0f, 0.0f);
	}

	// The live piece record with a definition, or null; ids that name no piece of this building
	// (0, negative, gone, another building's) all end here.
	const FTavrinPiece* FindToolTarget(const ATavrinBuilding* Building, int32 PieceId)
	{
		if (!IsValid(Building))
		{
			return nullptr;
		}
		const FTavrinPiece* Piece = Building->FindPiece(PieceId);
		return Piece && Piece->Piece ? Piece : nullptr;
	}

	bool CanPay(const FTavrinPlacementContext& Context, const TArray<FTavrinItemCost>& Cost)
	{
		return !Context.bCheckCost || !Context.CostAdapter || Context.CostAdapter->CanAfford(Context.BuilderActor, Cost);
	}

	void GiveTo(const FTavrinPlacementContext& Context, const TArray<FTavrinItemCost>& Items)
	{
		if (Items.Num() > 0 && Context.CostAdapter)
		{
			Context.CostAdapter->AddItems(Context.BuilderActor, Items);
		}
	}
}

ETavrinResult UTavrinBuildingSubsystem::CheckAction(ETavrinToolMode Mode, ATavrinBuilding* Building, int32 PieceId, int32 TargetTier, const FTavrinPlacementContext& Context, TArray<FTavrinItemCost>& OutCost) const
{
	OutCost.Reset();
	const FTavrinPiece* Piece = FindToolTarget(Building, PieceId);
	if (!Piece)
	{
		return ETavrinResult::NoPiece;
	}
	const UTavrinPieceDefinition* Definition = Piece->Piece;
	const FTavrinTier& Tier = Definition->GetTier(Piece->Tier);
	const UWorld* World = GetWorld();
	const bool bServerSide = World && World->GetNetMode() != NM_Client;
	const UTavrinSettings* Settings = UTavrinSettings::Get();

	if (Context.MaxDistance > 0.0f && Context.BuilderActor)
	{
		const FVector PieceLocation = Building->GetPieceWorldTransform(*Piece).GetTranslation();
		const float Limit = Context.MaxDistance + Definition->GetBoundingRadius();
		if (FVector::DistSquared(PieceLocation, RootLocationOf(Context.BuilderActor)) > Limit * Limit)
		{
			return ETavrinResult::TooFar;
		}
	}

	switch (Mode)
	{
	case ETavrinToolMode::Upgrade:
	{
		if (!Building->CanAccess(ETavrinAction::Upgrade, Context.Builder))
		{
			return ETavrinResult::NoPermission;
		}
		const int32 Current = Piece->Tier;
		const int32 MaxTier = FMath::Max(Definition->Tiers.Num() - 1, 0);
		if (Current >= MaxTier)
		{
			return ETavrinResult::AtMaxTier;
		}
		// A negative target asks for the next tier; the current tier is below MaxTier here, so
		// adding one cannot overflow.
		const int32 Target = FMath::Min(TargetTier < 0 ? Current + 1 : TargetTier, MaxTier);
		if (Target <= Current)
		{
			return ETavrinResult::AlreadyAtTier;
		}
		OutCost = Definition->GetTier(Target).Cost;
		break;
	}
	case ETavrinToolMode::Repair:
	{
		if (!Building->CanAccess(ETavrinAction::Repair, Context.Builder))
		{
			return ETavrinResult::NoPermission;
		}
		if (!(Tier.MaxHealth - 0.5f > Piece->Health))
		{
			return ETavrinResult::NotDamaged;
		}
		const float BlockedFor = Settings ? Settings->RepairBlockedAfterDamage : 8.0f;
		if (bServerSide && GetTime() - Piece->LastDamageTime < BlockedFor)
		{
			return ETavrinResult::RecentlyDamaged;
		}
		OutCost = GetRepairCost(Building, PieceId);
		break;
	}
	case ETavrinToolMode::Demolish:
	{
		if (!Building->CanAccess(ETavrinAction::Demolish, Context.Builder))
		{
			return ETavrinResult::NoPermission;
		}
		const float Window = Settings ? Settings->DemolishWindow : 0.0f;
		if (bServerSide && Window > 0.0f && GetTime() - Piece->PlacedTime > Window && !Context.Builder.bAdmin)
		{
			return ETavrinResult::DemolishExpired;
		}
		OutCost = GetDemolishRefund(Building, PieceId);
		// A refund is given, never asked for: a demolish does not fail for cost.
		return ETavrinResult::Ok;
	}
	default:
		// Place, and any value a request may carry outside the enumeration.
		return ETavrinResult::InvalidRequest;
	}

	if (!CanPay(Context, OutCost))
	{
		return ETavrinResult::CannotAfford;
	}
	return ETavrinResult::Ok;
}

TArray<FTavrinItemCost> UTavrinBuildingSubsystem::GetRepairCost(ATavrinBuilding* Building, int32 PieceId) const
{
	const FTavrinPiece* Piece = FindToolTarget(Building, PieceId);
	if (!Piece)
	{
		return TArray<FTavrinItemCost>();
	}
	const FTavrinTier& Tier = Piece->Piece->GetTier(Piece->Tier);
	const float Missing = FMath::Clamp(1.0f - Piece->Health / FMath::Max(Tier.MaxHealth, 1.0f), 0.0f, 1.0f);
	const UTavrinSettings* Settings = UTavrinSettings::Get();
	return ScaleCost(Tier.Cost, Missing * (Settings ? Settings->RepairCost : 0.4f), true);
}

TArray<FTavrinItemCost> UTavrinBuildingSubsystem::GetDemolishRefund(ATavrinBuilding* Building, int32 PieceId) const
{
	const FTavrinPiece* Piece = FindToolTarget(Building, PieceId);
	if (!Piece)
	{
		return TArray<FTavrinItemCost>();
	}
	const FTavrinTier& Tier = Piece->Piece->GetTier(Piece->Tier);
	const float Left = FMath::Clamp(Piece->Health / FMath::Max(Tier.MaxHealth, 1.0f), 0.0f, 1.0f);
	const UTavrinSettings* Settings = UTavrinSettings::Get();
	return ScaleCost(Tier.Cost, Left * (Settings ? Settings->DemolishRefund : 0.5f), false);
}

TArray<FTavrinItemCost> UTavrinBuildingSubsystem::ScaleCost(const TArray<FTavrinItemCost>& Cost, float Factor, bool bRoundUp)
{
	TArray<FTavrinItemCost> Scaled;
	for (const FTavrinItemCost& Line : Cost)
	{
		const float X = (float)Line.Count * Factor;
		const float Rounded = bRoundUp ? FMath::CeilToFloat(X - RoundingAllowance) : FMath::FloorToFloat(X + RoundingAllowance);
		// NaN fails the test and is dropped; a factor from the settings may scale a count past the
		// int32 range, which keeps the largest count rather than wrapping.
		if (!(Rounded >= 1.0f))
		{
			continue;
		}
		FTavrinItemCost& Added = Scaled.Add_GetRef(Line);
		Added.Count = Rounded >= 2147483648.0f ? MAX_int32 : (int32)Rounded;
	}
	return Scaled;
}

ETavrinResult UTavrinBuildingSubsystem::ServerRepair(ATavrinBuilding* Building, int32 PieceId, const FTavrinPlacementContext& Context, AController* Instigator)
{
	TArray<FTavrinItemCost> Cost;
	const ETavrinResult Result = CheckAction(ETavrinToolMode::Repair, Building, PieceId, -1, Context, Cost);
	if (Result != ETavrinResult::Ok)
	{
		return Result;
	}
	// Only the building's authority writes health; a client must not be charged for a repair it
	// cannot make.
	if (!Building->HasAuthority())
	{
		return ETavrinResult::NoPiece;
	}
	FTavrinCostPayment Payment;
	if (!Payment.Take(Context, Cost))
	{
		return ETavrinResult::CannotAfford;
	}
	// A script adapter's payment may have changed the building; look the piece up again.
	const FTavrinPiece* Piece = FindToolTarget(Building, PieceId);
	if (!Piece || !Building->SetPieceHealth(PieceId, Piece->Piece->GetTier(Piece->Tier).MaxHealth))
	{
		Payment.Refund();
		return ETavrinResult::NoPiece;
	}
	if (const FTavrinPiece* Repaired = Building->FindPiece(PieceId))
	{
		Building->QueuePieceEvent(ETavrinPieceEventType::Repaired, *Repaired);
	}
	OnPieceRepaired.Broadcast(Building, PieceId, Instigator);
	return ETavrinResult::Ok;
}

ETavrinResult UTavrinBuildingSubsystem::ServerDemolish(ATavrinBuilding* Building, int32 PieceId, const FTavrinPlacementContext& Context)
{
	TArray<FTavrinItemCost> Refund;
	const ETavrinResult Result = CheckAction(ETavrinToolMode::Demolish, Building, PieceId, -1, Context, Refund);
	if (Result != ETavrinResult::Ok)
	{
		return Result;
	}
	const bool bRefund = Context.bCheckCost && Context.CostAdapter;
	if (!bRefund)
	{
		Refund.Reset();
	}

	// Everything the removal would take with it is captured first: the removal destroys the piece
	// actor, and with a cupboard its stock, so nothing can be read or emptied after it.
	TArray<FTavrinItemCost> LockRefund;
	TArray<FTavrinItemCost> StoredRefund;
	TArray<FTavrinItemCost> StockBefore;
	ATavrinWard* Ward = nullptr;
	if (ATavrinPieceActor* Actor = Building->GetPieceActor(PieceId))
	{
		const ATavrinCodeLock* Lock = Actor->GetFittedLock();
		if (Lock && bRefund)
		{
			LockRefund = GetDemolishRefund(Building, Lock->GetPieceId());
		}
		Ward = Cast<ATavrinWard>(Actor);
		if (Ward)
		{
			StockBefore = Ward->GetStored();
			if (Context.CostAdapter && Ward->bRefundStoredOnDemolish)
			{
				StoredRefund = StockBefore;
			}
			Ward->ClearStored();
		}
	}

	if (!Building->RemovePiece(PieceId, ETavrinPieceEventType::Demolished))
	{
		// Nothing left the building: the stock goes back and nothing is handed out.
		if (IsValid(Ward))
		{
			Ward->RestoreStored(StockBefore);
		}
		return ETavrinResult::NoPiece;
	}
	GiveTo(Context, Refund);
	GiveTo(Context, LockRefund);
	GiveTo(Context, StoredRefund);
	return ETavrinResult::Ok;
}
