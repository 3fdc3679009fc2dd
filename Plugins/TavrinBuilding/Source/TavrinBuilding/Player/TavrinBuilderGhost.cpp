// The ghost of the next placement or of the aimed piece, its stilts, and the cupboard areas.
#include "Player/TavrinBuilderComponent.h"

// Placeholder bodies: the ghost lands with its own change.
void UTavrinBuilderComponent::UpdateGhost()
{
}

void UTavrinBuilderComponent::HideGhost()
{
}

void UTavrinBuilderComponent::SetGhostColor(const FLinearColor& /*Color*/)
{
}

UStaticMeshComponent* UTavrinBuilderComponent::CreatePreviewComponent(bool /*bGhost*/)
{
	return nullptr;
}

void UTavrinBuilderComponent::UpdateWardAreas(bool /*bShow*/)
{
}

bool UTavrinBuilderComponent::GetGhostTransform(FTransform& /*OutTransform*/) const
{
	return false;
}
