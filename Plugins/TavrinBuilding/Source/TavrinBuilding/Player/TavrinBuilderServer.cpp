// The server's side of the requests: the remote calls' bodies and the shared bodies they run.
#include "Player/TavrinBuilderComponent.h"

// Placeholder bodies: the server bodies land with their own change.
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

void UTavrinBuilderComponent::ServerPlace_Implementation(const FTavrinPlaceRequest& /*Request*/)
{
}

void UTavrinBuilderComponent::ExecuteTool(ETavrinToolMode /*Mode*/, ATavrinBuilding* /*Building*/, int32 /*PieceId*/, int32 /*TargetTier*/)
{
}

void UTavrinBuilderComponent::ExecuteUse(ATavrinBuilding* /*Building*/, int32 /*PieceId*/)
{
}

void UTavrinBuilderComponent::ExecuteLockAction(UTavrinCodeLockComponent* /*Lock*/, ETavrinLockAction /*Action*/, const FString& /*Code*/)
{
}

void UTavrinBuilderComponent::ExecuteWardAction(ATavrinWard* /*Ward*/, ETavrinWardAction /*Action*/, FName /*ItemId*/, int32 /*Count*/)
{
}

void UTavrinBuilderComponent::ExecuteFreeBuild(bool /*bFree*/)
{
}

void UTavrinBuilderComponent::ExecuteSkipUpkeepTime(float /*Hours*/)
{
}

void UTavrinBuilderComponent::ExecuteTestResources()
{
}
