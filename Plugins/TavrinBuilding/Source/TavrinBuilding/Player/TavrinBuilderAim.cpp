// What the player aims at, and the placement query of the selected piece.
#include "Player/TavrinBuilderComponent.h"

// Placeholder bodies: the aim lands with its own change.
void UTavrinBuilderComponent::UpdateAim()
{
}

void UTavrinBuilderComponent::UpdatePlacement()
{
}

bool UTavrinBuilderComponent::GetViewPoint(FVector& /*OutLocation*/, FVector& /*OutDirection*/, float& /*OutPawnDistance*/) const
{
	return false;
}

UTavrinCodeLockComponent* UTavrinBuilderComponent::GetLockOfActor(AActor* /*Actor*/)
{
	return nullptr;
}

bool UTavrinBuilderComponent::GetAimedPiece(ATavrinBuilding*& OutBuilding, int32& OutPieceId) const
{
	OutBuilding = nullptr;
	OutPieceId = 0;
	return false;
}

UTavrinCodeLockComponent* UTavrinBuilderComponent::GetAimedLock() const
{
	return nullptr;
}

ETavrinResult UTavrinBuilderComponent::GetCurrentResult() const
{
	return ETavrinResult::NoPiece;
}
