// The piece wheel's logic: its items and pages, the cursor, hovering, paging and picking.
#include "Player/TavrinBuilderComponent.h"
#include "Data/TavrinPieceSet.h"

// Placeholder bodies: the wheel lands with its own change.
void UTavrinBuilderComponent::OpenWheel()
{
}

void UTavrinBuilderComponent::CloseWheel(bool /*bSelect*/)
{
}

void UTavrinBuilderComponent::WheelConfirm()
{
}

void UTavrinBuilderComponent::WheelBack()
{
}

void UTavrinBuilderComponent::WheelKeyReleased()
{
}

void UTavrinBuilderComponent::WheelStickCentered()
{
}

void UTavrinBuilderComponent::AddWheelInput(FVector2D /*Delta*/, bool /*bAbsolute*/)
{
}

TArray<FTavrinWheelItem> UTavrinBuilderComponent::GetWheelItems() const
{
	return TArray<FTavrinWheelItem>();
}

float UTavrinBuilderComponent::GetWheelHoverProgress() const
{
	return 0.0f;
}

void UTavrinBuilderComponent::UpdateWheel(float /*DeltaTime*/)
{
}

TArray<FTavrinWheelItem> UTavrinBuilderComponent::BuildWheelItems() const
{
	return TArray<FTavrinWheelItem>();
}

void UTavrinBuilderComponent::EnterWheelCategory(FName /*Category*/)
{
}

void UTavrinBuilderComponent::HoverActivateWheelItem(const FTavrinWheelItem& /*Item*/)
{
}

const FTavrinWheelStyle& UTavrinBuilderComponent::GetWheelStyle() const
{
	return UTavrinPieceSet::GetWheelStyle(GetPieceSet());
}
