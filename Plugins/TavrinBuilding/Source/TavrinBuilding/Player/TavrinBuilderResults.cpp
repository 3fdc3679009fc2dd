// Answers on the player's machine, the keypad offered after a lock placement, the placement
// context and the cost adapters and lines.
#include "Player/TavrinBuilderComponent.h"

// Placeholder bodies: the results land with their own change.
void UTavrinBuilderComponent::HandleResult(int32 /*RequestId*/, ETavrinAction /*Action*/, ETavrinResult /*Result*/, UTavrinPieceDefinition* /*Piece*/)
{
}

void UTavrinBuilderComponent::ClientResult_Implementation(int32 RequestId, ETavrinAction Action, ETavrinResult Result, UTavrinPieceDefinition* Piece)
{
	HandleResult(RequestId, Action, Result, Piece);
}

void UTavrinBuilderComponent::ClientLockResult_Implementation(UTavrinCodeLockComponent* /*Lock*/, ETavrinLockAction /*Action*/, ETavrinLockResult /*Result*/, float /*LockoutSeconds*/)
{
}

void UTavrinBuilderComponent::ClientWardResult_Implementation(ETavrinWardAction /*Action*/, ETavrinResult /*Result*/)
{
}

void UTavrinBuilderComponent::UpdateKeypadPrompt()
{
}

FText UTavrinBuilderComponent::GetLastMessage(float& Age, bool& bSuccess) const
{
	Age = 100.0f;
	bSuccess = false;
	return FText::GetEmpty();
}

UTavrinCostAdapter* UTavrinBuilderComponent::GetCostAdapter()
{
	return nullptr;
}

UTavrinCostAdapter* UTavrinBuilderComponent::GetPaymentAdapter()
{
	return nullptr;
}

TArray<FTavrinCostLine> UTavrinBuilderComponent::GetCostLines()
{
	return TArray<FTavrinCostLine>();
}

TArray<FTavrinCostLine> UTavrinBuilderComponent::GetPieceCostLines(const UTavrinPieceDefinition* /*Piece*/)
{
	return TArray<FTavrinCostLine>();
}

FTavrinPlacementContext UTavrinBuilderComponent::MakePlacementContext()
{
	return FTavrinPlacementContext();
}
