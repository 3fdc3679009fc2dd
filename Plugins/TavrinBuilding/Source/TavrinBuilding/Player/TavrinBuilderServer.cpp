// The server's side of the requests: the remote calls' bodies and the shared bodies they run. A
// client's parameters are taken as they arrive: every reference may be none, every enumeration may
// hold a value it does not name, and every number may be an extreme.
#include "Player/TavrinBuilderComponent.h"

#include "Components/SceneComponent.h"
#include "GameFramework/Actor.h"
#include "GameFramework/Controller.h"
#include "GameFramework/Pawn.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPiece.h"
#include "Data/TavrinPieceActor.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinPieceSet.h"
#include "Data/TavrinSettings.h"
#include "Player/TavrinCostPayment.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinCodeLockComponent.h"
#include "World/TavrinWard.h"

namespace
{
	// Margins beyond the builder's reach: a piece actor is used from a little farther than one
	// builds, a keypad or cupboard screen stays usable while its player steps back.
	const float UseReachMargin = 200.0f;
	const float LockReachMargin = 300.0f;
	const float WardReachMargin = 300.0f;

	const float MaxSkippedHours = 240.0f;
	const double SecondsPerHour = 3600.0;
}

void UTavrinBuilderComponent::ServerSkipUpkeepTime_Implementation(float Hours)
{
	ExecuteSkipUpkeepTime(Hours);
}

void UTavrinBuilderComponent::ServerFreeBuild_Implementation(bool bFree)
{
	ExecuteFreeBuild(bFree);
}

void UTavrinBuilderComponent::ServerTestResources_Implementation()
{
	ExecuteTestResources();
}

void UTavrinBuilderComponent::ServerWardAction_Implementation(ATavrinWard* Ward, ETavrinWardAction Action, FName ItemId, int32 Count)
{
	ExecuteWardAction(Ward, Action, ItemId, Count);
}

void UTavrinBuilderComponent::ServerLockAction_Implementation(UTavrinCodeLockComponent* Lock, ETavrinLockAction Action, const FString& Code)
{
	ExecuteLockAction(Lock, Action, Code);
}

void UTavrinBuilderComponent::ServerUse_Implementation(ATavrinBuilding* Building, int32 PieceId)
{
	ExecuteUse(Building, PieceId);
}

void UTavrinBuilderComponent::ServerTool_Implementation(ETavrinToolMode Mode, ATavrinBuilding* Building, int32 PieceId, int32 TargetTier)
{
	ExecuteTool(Mode, Building, PieceId, TargetTier);
}

void UTavrinBuilderComponent::ServerPlace_Implementation(const FTavrinPlaceRequest& Request)
{
	ETavrinResult Result = ETavrinResult::InvalidRequest;
	if (UTavrinBuildingSubsystem* Subsystem = UTavrinBuildingSubsystem::Get(this))
	{
		// The server decides against what it holds, never against a client's predictions.
		FTavrinPlacementContext Context = MakePlacementContext();
		Context.Predicted.Empty();
		ATavrinBuilding* PlacedBuilding = nullptr;
		int32 PlacedPieceId = 0;
		Result = Subsystem->ServerPlace(Request, Context, GetRequestController(), PlacedBuilding, PlacedPieceId);
	}
	AnswerResult(Request.RequestId, ETavrinAction::Place, Result, Request.Piece);
}

void UTavrinBuilderComponent::ExecuteTool(ETavrinToolMode Mode, ATavrinBuilding* Building, int32 PieceId, int32 TargetTier)
{
	UTavrinBuildingSubsystem* Subsystem = UTavrinBuildingSubsystem::Get(this);
	const FTavrinPiece* Piece = Building ? Building->FindPiece(PieceId) : nullptr;
	// Read before anything changes: the answer names the piece even once it is gone.
	UTavrinPieceDefinition* Definition = Piece ? Piece->Piece : nullptr;
	const int32 CurrentTier = Piece ? (int32)Piece->Tier : 0;
	AController* Controller = GetRequestController();

	ETavrinResult Result = ETavrinResult::NoPiece;
	if (Subsystem && Piece)
	{
		FTavrinPlacementContext Context = MakePlacementContext();
		switch (Mode)
		{
		case ETavrinToolMode::Upgrade:
		{
			const int32 Target = FMath::Max(TargetTier, CurrentTier + 1);
			TArray<FTavrinItemCost> Cost;
			Result = Subsystem->CheckAction(ETavrinToolMode::Upgrade, Building, PieceId, Target, Context, Cost);
			if (Result != ETavrinResult::Ok)
			{
				break;
			}
			// Pay runs the adapter's events, which may change the building: nothing read from the
			// piece record is used after it.
			FTavrinCostPayment Payment;
			if (!Payment.Take(Context, Cost))
			{
				Result = ETavrinResult::CannotAfford;
				break;
			}
			const int32 TierCount = Definition ? Definition->Tiers.Num() : 0;
			const int32 NewTier = FMath::Max(FMath::Min(Target, TierCount - 1), 0);
			if (!Building->SetPieceTier(PieceId, NewTier))
			{
				// The piece went, or changed, while it was paid for: the player keeps his items.
				Payment.Refund();
				Result = ETavrinResult::NoPiece;
				break;
			}
			// The tier change ran the piece actor's script event, which may have moved the array.
			if (const FTavrinPiece* Upgraded = Building->FindPiece(PieceId))
			{
				Building->QueuePieceEvent(ETavrinPieceEventType::Upgraded, *Upgraded);
			}
			Subsystem->OnPieceUpgraded.Broadcast(Building, PieceId, Controller);
			Result = ETavrinResult::Ok;
			break;
		}
		case ETavrinToolMode::Repair:
			Result = Subsystem->ServerRepair(Building, PieceId, Context, Controller);
			break;
		case ETavrinToolMode::Demolish:
			Result = Subsystem->ServerDemolish(Building, PieceId, Context);
			break;
		default:
			// Place, and any value no tool has.
			Result = ETavrinResult::InvalidRequest;
			break;
		}
	}
	AnswerResult(0, GetToolAction(Mode), Result, Definition);
}

void UTavrinBuilderComponent::ExecuteUse(ATavrinBuilding* Building, int32 PieceId)
{
	ATavrinPieceActor* PieceActor = Building ? Building->GetPieceActor(PieceId) : nullptr;
	APawn* Pawn = GetBuilderPawn();
	if (!PieceActor || !Pawn)
	{
		return;
	}
	// Too far is not worth an answer: the player walked away from what he aimed at.
	if (FVector::Dist(GetRequestLocation(PieceActor), GetRequestLocation(Pawn)) > GetReach() + UseReachMargin)
	{
		return;
	}
	FText Prompt;
	if (PieceActor->CanUse(Pawn, Prompt))
	{
		PieceActor->Use(Pawn);
		return;
	}
	AnswerResult(0, ETavrinAction::Use, ETavrinResult::NoPermission, PieceActor->GetDefinition());
}

void UTavrinBuilderComponent::ExecuteLockAction(UTavrinCodeLockComponent* Lock, ETavrinLockAction Action, const FString& Code)
{
	float LockoutSeconds = 0.0f;
	ETavrinLockResult Result = ETavrinLockResult::NoLock;
	if (Lock && Lock->GetOwner())
	{
		// A builder without a pawn (a controller's) stands nowhere: only a pawn can be too far.
		APawn* Pawn = GetBuilderPawn();
		if (Pawn && FVector::Dist(GetRequestLocation(Lock->GetOwner()), GetRequestLocation(Pawn)) > GetReach() + LockReachMargin)
		{
			Result = ETavrinLockResult::TooFar;
		}
		else
		{
			Result = Lock->PerformAction(GetBuilderId(), Pawn, Action, Code, LockoutSeconds);
		}
	}
	if (IsLocalBuilder())
	{
		ClientLockResult_Implementation(Lock, Action, Result, LockoutSeconds);
	}
	else
	{
		ClientLockResult(Lock, Action, Result, LockoutSeconds);
	}
}

void UTavrinBuilderComponent::ExecuteWardAction(ATavrinWard* Ward, ETavrinWardAction Action, FName ItemId, int32 Count)
{
	APawn* Pawn = GetBuilderPawn();
	ETavrinResult Result = ETavrinResult::NoPiece;
	if (Ward && Pawn)
	{
		if (FVector::Dist(GetRequestLocation(Ward), GetRequestLocation(Pawn)) > GetReach() + WardReachMargin)
		{
			Result = ETavrinResult::TooFar;
		}
		else if (Action == ETavrinWardAction::TestFill && !CanUseTestResources())
		{
			Result = ETavrinResult::NoPermission;
		}
		else
		{
			Result = Ward->PerformAction(GetBuilderId(), Pawn, GetCostAdapter(), Action, ItemId, Count);
		}
	}
	// Refused or not, the cupboards' figures are recomputed at the next upkeep tick.
	if (UTavrinBuildingSubsystem* Subsystem = UTavrinBuildingSubsystem::Get(this))
	{
		Subsystem->SetUpkeepInfoDirty(true);
	}
	if (IsLocalBuilder())
	{
		ClientWardResult_Implementation(Action, Result);
	}
	else
	{
		ClientWardResult(Action, Result);
	}
}

void UTavrinBuilderComponent::ExecuteFreeBuild(bool bFree)
{
	if (CanUseTestResources())
	{
		bFreeBuild = bFree;
	}
}

void UTavrinBuilderComponent::ExecuteSkipUpkeepTime(float Hours)
{
	if (!CanUseTestResources())
	{
		return;
	}
	UTavrinBuildingSubsystem* Subsystem = UTavrinBuildingSubsystem::Get(this);
	if (!Subsystem)
	{
		return;
	}
	// A NaN would pass the clamp as its upper bound and, once in the offset, stop upkeep for good;
	// an infinite amount is no amount of hours either.
	const float Skipped = FMath::IsFinite(Hours) ? FMath::Clamp(Hours, 0.0f, MaxSkippedHours) : 0.0f;
	Subsystem->SetUpkeepClockOffset(Subsystem->GetUpkeepClockOffset() + double(Skipped) * SecondsPerHour);
	Subsystem->RunUpkeepNow();
}

void UTavrinBuilderComponent::ExecuteTestResources()
{
	if (!CanUseTestResources())
	{
		AnswerResult(0, ETavrinAction::Use, ETavrinResult::NoPermission, nullptr);
		return;
	}
	TArray<FTavrinItemCost> Items;
	if (const UTavrinPieceSet* Set = GetPieceSet())
	{
		const int32 Amount = UTavrinSettings::Get()->TestResourceAmount;
		for (const UTavrinPieceDefinition* Piece : Set->GetAllPieces())
		{
			if (!Piece)
			{
				continue;
			}
			for (const FTavrinTier& Tier : Piece->Tiers)
			{
				for (const FTavrinItemCost& Line : Tier.Cost)
				{
					const bool bListed = Items.ContainsByPredicate([&Line](const FTavrinItemCost& Each) { return Each.ItemId == Line.ItemId; });
					if (!bListed)
					{
						FTavrinItemCost& Added = Items.AddDefaulted_GetRef();
						Added.ItemId = Line.ItemId;
						Added.Count = Amount;
					}
				}
			}
		}
	}
	// The paying adapter, not the free one: the items arrive also while free build is on.
	if (UTavrinCostAdapter* Adapter = GetPaymentAdapter())
	{
		Adapter->AddItems(GetActingActor(), Items);
	}
}

void UTavrinBuilderComponent::AnswerResult(int32 RequestId, ETavrinAction Action, ETavrinResult Result, UTavrinPieceDefinition* Piece)
{
	if (IsLocalBuilder())
	{
		HandleResult(RequestId, Action, Result, Piece);
	}
	else
	{
		ClientResult(RequestId, Action, Result, Piece);
	}
}

FVector UTavrinBuilderComponent::GetRequestLocation(const AActor* Actor)
{
	const USceneComponent* Root = Actor ? Actor->GetRootComponent() : nullptr;
	return Root ? Root->GetComponentLocation() : FVector(0.0f, 0.0f, 0.0f);
}

AActor* UTavrinBuilderComponent::GetActingActor() const
{
	APawn* Pawn = GetBuilderPawn();
	return Pawn ? static_cast<AActor*>(Pawn) : GetOwner();
}

AController* UTavrinBuilderComponent::GetRequestController() const
{
	if (const APawn* Pawn = GetBuilderPawn())
	{
		if (AController* Controller = Pawn->GetController())
		{
			return Controller;
		}
	}
	return Cast<AController>(GetOwner());
}
