// The player's requests: decided here, run at once with authority, else sent to the server.
#include "Player/TavrinBuilderComponent.h"

#include "GameFramework/Actor.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPiece.h"
#include "Data/TavrinPieceActor.h"
#include "World/TavrinCodeLock.h"
#include "World/TavrinCodeLockComponent.h"
#include "World/TavrinWard.h"

// Turns the player's input into a placement request, a request on the aimed piece, or a broadcast
// that opens a keypad or cupboard screen. The handlers work from the selection, aim and placement
// the component already holds, and a refusal known from these goes to HandleResult with request id
// 0. What remains runs the Execute body directly when the owner has authority and otherwise goes
// through the matching Server call, whose body runs that same Execute function, so host and client
// meet the same checks. Placements pass through PlaceRequest instead and carry an id that ties the
// answer to its prediction.
ETavrinAction UTavrinBuilderComponent::GetToolAction(ETavrinToolMode Mode)
{
	switch (Mode)
	{
	case ETavrinToolMode::Upgrade:
		return ETavrinAction::Upgrade;
	case ETavrinToolMode::Repair:
		return ETavrinAction::Repair;
	default:
		// Place and any value no tool has.
		return ETavrinAction::Demolish;
	}
}

bool UTavrinBuilderComponent::HasRequestAuthority() const
{
	return GetOwnerRole() == ROLE_Authority;
}

bool UTavrinBuilderComponent::PlaceSelected()
{
	if (!bBuildMode || !SelectedPiece)
	{
		return false;
	}
	if (CurrentPlacement.Result != ETavrinResult::Ok || CurrentPlacement.Piece != SelectedPiece)
	{
		// A placement found for the piece selected before is no answer for this one.
		const ETavrinResult Refusal = CurrentPlacement.Piece == SelectedPiece ? CurrentPlacement.Result : ETavrinResult::NoPiece;
		HandleResult(0, ETavrinAction::Place, Refusal, SelectedPiece);
		return false;
	}
	FTavrinPlaceRequest Request;
	Request.Piece = SelectedPiece;
	// The clamp must come before the cast: a bare cast to a byte would turn 256 into 0 and -1 into
	// 255.
	Request.Tier = (uint8)FMath::Clamp(CurrentPlacement.Tier, 0, 255);
	Request.Kind = CurrentPlacement.Kind;
	Request.Building = CurrentPlacement.Building;
	Request.AttachedTo = CurrentPlacement.AttachedTo;
	Request.Location = CurrentPlacement.Transform.GetTranslation();
	Request.Rotation = CurrentPlacement.Transform.Rotator();
	Request.HeightOffset = HeightOffset;
	Request.RequestId = NextRequestId++;
	PlaceRequest(Request);
	// True says that the request was handed on, not that the piece stands; a refusal still comes
	// back through HandleResult.
	return true;
}

void UTavrinBuilderComponent::PrimaryAction()
{
	if (!bBuildMode)
	{
		return;
	}
	// An open wheel takes the input first, so the press that confirms a choice does not also place
	// or demolish something.
	if (bWheelOpen)
	{
		WheelConfirm();
	}
	else if (ToolMode == ETavrinToolMode::Place)
	{
		PlaceSelected();
	}
	else
	{
		RequestTool(ToolMode);
	}
}

void UTavrinBuilderComponent::ApplyToolToAimed(ETavrinToolMode Mode)
{
	if (Mode == ETavrinToolMode::Place)
	{
		PlaceSelected();
	}
	else
	{
		RequestTool(Mode);
	}
}

void UTavrinBuilderComponent::RequestTool(ETavrinToolMode Mode)
{
	ATavrinBuilding* Building = AimedBuilding.Get();
	if (!Building)
	{
		HandleResult(0, GetToolAction(Mode), ETavrinResult::NoPiece, nullptr);
		return;
	}
	// May be null when the building no longer holds the aimed id; the request can still go out,
	// and ExecuteTool then answers NoPiece.
	const FTavrinPiece* Piece = Building->FindPiece(AimedPieceId);
	// The aim checked the current tool only: another tool's request goes to the server unchecked.
	if (AimedResult == ETavrinResult::Ok || Mode != ToolMode)
	{
		// An upgrade aims at least one tier up: a tier 1 piece with tier 0 selected gives 2, with
		// tier 3 selected gives 3. ExecuteTool raises it again from the tier the server holds.
		const int32 TargetTier = Piece ? FMath::Max(SelectedTier, (int32)Piece->Tier + 1) : SelectedTier;
		if (HasRequestAuthority())
		{
			ExecuteTool(Mode, Building, AimedPieceId, TargetTier);
		}
		else
		{
			ServerTool(Mode, Building, AimedPieceId, TargetTier);
		}
		return;
	}
	HandleResult(0, GetToolAction(Mode), AimedResult, Piece ? Piece->Piece : nullptr);
}

// Returns false only when the aim has neither a piece actor nor a lock.
bool UTavrinBuilderComponent::UseAimed()
{
	ATavrinBuilding* Building = AimedBuilding.Get();
	ATavrinPieceActor* PieceActor = Building ? Building->GetPieceActor(AimedPieceId) : nullptr;
	UTavrinCodeLockComponent* Lock = AimedLock.Get();
	if (!PieceActor)
	{
		// A lock on an ordinary actor, such as a chest.
		if (Lock)
		{
			OnKeypadRequested.Broadcast(Lock);
			return true;
		}
		return false;
	}
	if (Lock)
	{
		// A code lock piece opens its keypad every time. Another piece with a lock does so only
		// while a code is set, it is locked and this player is not authorized; otherwise the use
		// goes on below.
		const bool bKeypad = PieceActor->IsA<ATavrinCodeLock>() || (Lock->HasCode() && Lock->IsLocked() && !Lock->IsAuthorized(GetBuilderId()));
		if (bKeypad)
		{
			OnKeypadRequested.Broadcast(Lock);
			return true;
		}
	}
	if (ATavrinWard* Ward = Cast<ATavrinWard>(PieceActor))
	{
		// The cupboard's screen sends its own requests; opening it sends nothing.
		OnCupboardRequested.Broadcast(Ward);
		return true;
	}
	if (HasRequestAuthority())
	{
		ExecuteUse(Building, AimedPieceId);
	}
	else
	{
		ServerUse(Building, AimedPieceId);
	}
	return true;
}

bool UTavrinBuilderComponent::OpenKeypadOnAim()
{
	if (UTavrinCodeLockComponent* Lock = AimedLock.Get())
	{
		OnKeypadRequested.Broadcast(Lock);
		return true;
	}
	return false;
}

void UTavrinBuilderComponent::RequestKeypad(UTavrinCodeLockComponent* Lock)
{
	if (Lock)
	{
		OnKeypadRequested.Broadcast(Lock);
	}
}

void UTavrinBuilderComponent::RequestLockAction(UTavrinCodeLockComponent* Lock, ETavrinLockAction Action, const FString& Code)
{
	if (!Lock)
	{
		return;
	}
	if (HasRequestAuthority())
	{
		ExecuteLockAction(Lock, Action, Code);
	}
	else
	{
		ServerLockAction(Lock, Action, Code);
	}
}

void UTavrinBuilderComponent::RequestWardAction(ATavrinWard* Ward, ETavrinWardAction Action, FName ItemId, int32 Count)
{
	if (!Ward)
	{
		return;
	}
	if (HasRequestAuthority())
	{
		ExecuteWardAction(Ward, Action, ItemId, Count);
	}
	else
	{
		ServerWardAction(Ward, Action, ItemId, Count);
	}
}

void UTavrinBuilderComponent::RequestFreeBuild(bool bFree)
{
	if (HasRequestAuthority())
	{
		ExecuteFreeBuild(bFree);
	}
	else
	{
		ServerFreeBuild(bFree);
	}
}

// Hours go out as given; ExecuteSkipUpkeepTime checks the right and limits them to 0 to 240.
void UTavrinBuilderComponent::RequestSkipUpkeepTime(float Hours)
{
	if (HasRequestAuthority())
	{
		ExecuteSkipUpkeepTime(Hours);
	}
	else
	{
		ServerSkipUpkeepTime(Hours);
	}
}

void UTavrinBuilderComponent::RequestTestResources()
{
	if (HasRequestAuthority())
	{
		ExecuteTestResources();
	}
	else
	{
		ServerTestResources();
	}
}
