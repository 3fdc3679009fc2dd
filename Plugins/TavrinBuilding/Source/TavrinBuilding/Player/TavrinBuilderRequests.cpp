// The player's requests: decided here, run at once with authority, else sent to the server.
#include "Player/TavrinBuilderComponent.h"

// Placeholder bodies: the requests land with their own change.
bool UTavrinBuilderComponent::PlaceSelected()
{
	return false;
}

void UTavrinBuilderComponent::PrimaryAction()
{
}

void UTavrinBuilderComponent::ApplyToolToAimed(ETavrinToolMode /*Mode*/)
{
}

void UTavrinBuilderComponent::RequestTool(ETavrinToolMode /*Mode*/)
{
}

bool UTavrinBuilderComponent::UseAimed()
{
	return false;
}

bool UTavrinBuilderComponent::OpenKeypadOnAim()
{
	return false;
}

void UTavrinBuilderComponent::RequestKeypad(UTavrinCodeLockComponent* /*Lock*/)
{
}

void UTavrinBuilderComponent::RequestLockAction(UTavrinCodeLockComponent* /*Lock*/, ETavrinLockAction /*Action*/, const FString& /*Code*/)
{
}

void UTavrinBuilderComponent::RequestWardAction(ATavrinWard* /*Ward*/, ETavrinWardAction /*Action*/, FName /*ItemId*/, int32 /*Count*/)
{
}

void UTavrinBuilderComponent::RequestFreeBuild(bool /*bFree*/)
{
}

void UTavrinBuilderComponent::RequestSkipUpkeepTime(float /*Hours*/)
{
}

void UTavrinBuilderComponent::RequestTestResources()
{
}
