// Answers on the player's machine, the keypad offered after a lock placement, the placement
// context and the cost adapters and lines.
#include "Player/TavrinBuilderComponent.h"

#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "GameFramework/Pawn.h"
#include "Kismet/GameplayStatics.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinSettings.h"
#include "Player/TavrinCostAdapter_Auto.h"
#include "Player/TavrinCostAdapter_Free.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinCodeLock.h"
#include "World/TavrinCodeLockComponent.h"

namespace
{
	// How long a freshly placed lock's keypad is offered, and how far from it.
	const float KeypadPromptSeconds = 4.0f;
	const float KeypadReachMargin = 400.0f;

	// The age reported when there is no world to measure one in: long past showing.
	const float AgeWithoutWorld = 100.0f;

	// An empty text means there is nothing to announce, and HandleResult then leaves the message
	// time alone.
	FText SuccessText(ETavrinAction Action, const UTavrinPieceDefinition* Piece)
	{
		const FText Name = Piece ? Piece->GetDisplayNameOrId() : FText::GetEmpty();
		switch (Action)
		{
		case ETavrinAction::Upgrade:
			return FText::Format(NSLOCTEXT("Tavrin", "Upgraded", "Upgraded {0}"), Name);
		case ETavrinAction::Repair:
			return FText::Format(NSLOCTEXT("Tavrin", "Repaired", "Repaired {0}"), Name);
		case ETavrinAction::Demolish:
			return FText::Format(NSLOCTEXT("Tavrin", "Demolished", "Demolished {0}"), Name);
		default:
			// A placement shows itself; a use shows what it opened.
			return FText::GetEmpty();
		}
	}

	// The tier a cost line list shows: the selected one, within the piece's tiers.
	int32 ShownTier(const UTavrinPieceDefinition* Piece, int32 SelectedTier)
	{
		// With three tiers and 5 selected this gives 2; a piece without tiers gives 0, because the
		// inner Max lifts -1.
		return FMath::Min(SelectedTier, FMath::Max(Piece->Tiers.Num() - 1, 0));
	}
}

// Meeting point of local refusals, the host's own answers and those sent by ClientResult. It
// settles the matching prediction first, then the message, and broadcasts last, so listeners
// already read the new state.
void UTavrinBuilderComponent::HandleResult(int32 RequestId, ETavrinAction Action, ETavrinResult Result, UTavrinPieceDefinition* Piece)
{
	const bool bOk = Result == ETavrinResult::Ok;
	// Local refusals carry 0 and belong to no prediction.
	if (RequestId > 0)
	{
		// Runs backwards so that RemoveAt shifts only entries already visited.
		for (int32 Index = PredictedPieces.Num() - 1; Index >= 0; --Index)
		{
			FTavrinLocalPrediction& Prediction = PredictedPieces[Index];
			if (Prediction.RequestId != RequestId)
			{
				continue;
			}
			if (bOk)
			{
				Prediction.bConfirmed = true;
				// Restarts the age for the confirmed lifetime, which is shorter than the
				// unconfirmed one. A request sent at 10 s and answered at 15 s would otherwise be
				// 5 s old against a limit of 4 and lose its preview before the piece arrives.
				Prediction.Time = GetRequestTime();
				continue;
			}
			if (UStaticMeshComponent* Preview = Prediction.Preview)
			{
				PredictedComponents.Remove(Preview);
				Preview->DestroyComponent();
			}
			PredictedPieces.RemoveAt(Index);
		}
	}

	bLastSuccess = bOk;
	if (bOk && Action == ETavrinAction::Place && Piece && Piece->Shape == ETavrinShape::Lock && GetWorld())
	{
		// Only opens the time window; UpdateKeypadPrompt looks for the lock itself, which may not
		// exist on this machine yet.
		KeypadPromptDeadline = GetRequestTime() + KeypadPromptSeconds;
	}

	FText Message;
	if (bOk)
	{
		Message = SuccessText(Action, Piece);
	}
	else
	{
		Message = UTavrinBuildingSubsystem::GetResultText(Result);
		if (Result == ETavrinResult::CannotAfford && CanUseTestResources() && !TestResourcesHint.IsEmpty())
		{
			Message = TestResourcesHint;
		}
		PlayUISound(ETavrinSoundKind::Invalid);
	}
	// Assigned even when empty, so a silent success clears the text of an earlier refusal.
	LastMessage = Message;
	// An empty message leaves the old time, so a success does not revive a stale failure's age.
	if (!Message.IsEmpty())
	{
		LastMessageTime = GetRequestTime();
	}
	OnActionResult.Broadcast(Action, Result, Piece);
}

void UTavrinBuilderComponent::ClientResult_Implementation(int32 RequestId, ETavrinAction Action, ETavrinResult Result, UTavrinPieceDefinition* Piece)
{
	HandleResult(RequestId, Action, Result, Piece);
}

void UTavrinBuilderComponent::ClientLockResult_Implementation(UTavrinCodeLockComponent* Lock, ETavrinLockAction Action, ETavrinLockResult Result, float LockoutSeconds)
{
	PlayUISound(Result == ETavrinLockResult::Ok ? ETavrinSoundKind::LockAccept : ETavrinSoundKind::LockDeny);
	OnLockResult.Broadcast(Lock, Action, Result, LockoutSeconds);
}

void UTavrinBuilderComponent::ClientWardResult_Implementation(ETavrinWardAction Action, ETavrinResult Result)
{
	if (Result != ETavrinResult::Ok)
	{
		// Gives a ward refusal the usual text and sound. It is reported as a Use with id 0, so no
		// prediction is touched; OnWardResult still follows with the ward action itself.
		HandleResult(0, ETavrinAction::Use, Result, nullptr);
	}
	OnWardResult.Broadcast(Action, Result);
}

// Offers the keypad of the first lock found that has no code yet, was installed by this builder
// and stands within reach plus the margin.
void UTavrinBuilderComponent::UpdateKeypadPrompt()
{
	UWorld* World = GetWorld();
	// Zero or below means no offer is pending, which keeps the actor search out of ordinary
	// frames.
	if (KeypadPromptDeadline <= 0.0f || !World)
	{
		return;
	}
	if (KeypadPromptDeadline < World->GetTimeSeconds())
	{
		KeypadPromptDeadline = -1.0f;
		return;
	}
	const FTavrinBuilderId Id = GetBuilderId();
	const FVector From = GetRequestLocation(GetOwner());
	const float Limit = GetReach() + KeypadReachMargin;
	// The lock usually arrives by replication a little after the answer: until then the search
	// repeats every frame.
	TArray<AActor*> Locks;
	UGameplayStatics::GetAllActorsOfClass(World, ATavrinCodeLock::StaticClass(), Locks);
	for (AActor* Actor : Locks)
	{
		// The cast needs no check because the search returns only actors of this class or its
		// subclasses.
		UTavrinCodeLockComponent* Lock = static_cast<ATavrinCodeLock*>(Actor)->Lock;
		if (!Lock || Lock->HasCode())
		{
			continue;
		}
		if (!Lock->GetInstallerId().Equals(Id.PlayerId, ESearchCase::IgnoreCase))
		{
			continue;
		}
		if (FVector::Dist(From, GetRequestLocation(Actor)) < Limit)
		{
			// Cleared before the broadcast, so one placement opens the keypad once and not again
			// on the next frame.
			KeypadPromptDeadline = -1.0f;
			OnKeypadRequested.Broadcast(Lock);
			return;
		}
	}
}

FText UTavrinBuilderComponent::GetLastMessage(float& Age, bool& bSuccess) const
{
	const UWorld* World = GetWorld();
	Age = World ? World->GetTimeSeconds() - LastMessageTime : AgeWithoutWorld;
	bSuccess = bLastSuccess;
	return LastMessage;
}

// Free build swaps in an adapter made on first use. Code that must reach the real inventory
// regardless, as ExecuteTestResources does, calls GetPaymentAdapter instead.
UTavrinCostAdapter* UTavrinBuilderComponent::GetCostAdapter()
{
	if (!bFreeBuild)
	{
		return GetPaymentAdapter();
	}
	if (!FreeAdapter)
	{
		FreeAdapter = NewObject<UTavrinCostAdapter_Free>(this);
	}
	return FreeAdapter;
}

// An adapter set on the component wins, then the class from the settings, then the automatic one.
// The default is created once and kept, so a later change of the settings class does not replace
// it.
UTavrinCostAdapter* UTavrinBuilderComponent::GetPaymentAdapter()
{
	if (CostAdapter)
	{
		return CostAdapter;
	}
	if (!DefaultAdapter)
	{
		UClass* Class = UTavrinSettings::Get()->DefaultCostAdapter.Get();
		// An abstract class cannot be instantiated and an unrelated one would not be a cost
		// adapter, so either falls back to the automatic class.
		if (!Class || Class->HasAnyClassFlags(CLASS_Abstract) || !Class->IsChildOf(UTavrinCostAdapter::StaticClass()))
		{
			Class = UTavrinCostAdapter_Auto::StaticClass();
		}
		DefaultAdapter = NewObject<UTavrinCostAdapter>(this, Class);
	}
	return DefaultAdapter;
}

TArray<FTavrinCostLine> UTavrinBuilderComponent::GetCostLines()
{
	// Outside Place the cost belongs to the aimed piece and the current tool, not to the
	// selection.
	if (ToolMode != ETavrinToolMode::Place)
	{
		return MakeCostLines(AimedCost);
	}
	if (!SelectedPiece)
	{
		return TArray<FTavrinCostLine>();
	}
	return MakeCostLines(SelectedPiece->GetTier(ShownTier(SelectedPiece, SelectedTier)).Cost);
}

TArray<FTavrinCostLine> UTavrinBuilderComponent::GetPieceCostLines(const UTavrinPieceDefinition* Piece)
{
	if (!Piece)
	{
		return TArray<FTavrinCostLine>();
	}
	return MakeCostLines(Piece->GetTier(ShownTier(Piece, SelectedTier)).Cost);
}

TArray<FTavrinCostLine> UTavrinBuilderComponent::MakeCostLines(const TArray<FTavrinItemCost>& Source)
{
	UTavrinCostAdapter* Adapter = GetCostAdapter();
	AActor* Target = GetActingActor();
	const bool bFree = Adapter && Adapter->IsFree(Target);
	TArray<FTavrinCostLine> Lines;
	// Lines of one item stay apart, as the tier lists them.
	for (const FTavrinItemCost& Item : Source)
	{
		if (Item.Count <= 0)
		{
			continue;
		}
		FTavrinCostLine& Line = Lines.AddDefaulted_GetRef();
		Line.ItemId = Item.ItemId;
		Line.Name = Adapter ? Adapter->GetItemName(Item.ItemId) : FText::FromName(Item.ItemId);
		Line.Need = Item.Count;
		// -1 marks that there is no count to compare with, since building is free or no adapter
		// can be asked; 0 means the player really has none.
		Line.Have = (bFree || !Adapter) ? -1 : Adapter->GetItemCount(Target, Item.ItemId);
	}
	return Lines;
}

// Serves both the local checks and the server's. ServerPlace_Implementation empties the
// predictions again before deciding.
FTavrinPlacementContext UTavrinBuilderComponent::MakePlacementContext()
{
	FTavrinPlacementContext Context;
	// Through the event, so that a script override decides the rights.
	Context.Builder = GetBuilderId();
	Context.BuilderActor = GetActingActor();
	Context.CostAdapter = GetCostAdapter();
	Context.bCheckCost = true;
	Context.MaxDistance = GetReach();
	// Predicted pieces are passed along so that the next placement can take account of ones whose
	// replicated piece has not arrived.
	Context.Predicted.Reserve(PredictedPieces.Num());
	for (const FTavrinLocalPrediction& Prediction : PredictedPieces)
	{
		FTavrinPredictedPiece& Predicted = Context.Predicted.AddDefaulted_GetRef();
		Predicted.Piece = Prediction.Piece;
		Predicted.Transform = Prediction.Transform;
	}
	return Context;
}

// The clock for prediction ages, message times and the keypad deadline; these are compared with
// world time elsewhere, so a different clock here would break them.
float UTavrinBuilderComponent::GetRequestTime() const
{
	const UWorld* World = GetWorld();
	return World ? World->GetTimeSeconds() : 0.0f;
}
