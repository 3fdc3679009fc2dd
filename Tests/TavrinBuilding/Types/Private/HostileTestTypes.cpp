/*
 * Records both ends of the builder's remote calls: the requests that reach their server
 * implementation, and the answers that come back. The overrides write a log entry and then hand
 * over to the real builder, so its behaviour stays in force. A separate listener collects what the
 * builder broadcasts through its delegates, and the pawn and game mode put such a builder into
 * play with a stock of resources.
 */
#include "HostileTestTypes.h"

#include "Components/SceneComponent.h"

void UHostileTestBuilder::ServerPlace_Implementation(const FTavrinPlaceRequest& Request)
{
	// Logged before the base call, so a request that the builder then refuses still counts as
	// arrived. The other server overrides keep the same order.
	Arrived.Add(TEXT("ServerPlace"));
	Super::ServerPlace_Implementation(Request);
}

void UHostileTestBuilder::ServerTool_Implementation(ETavrinToolMode Mode, ATavrinBuilding* Building, int32 PieceId, int32 TargetTier)
{
	Arrived.Add(TEXT("ServerTool"));
	Super::ServerTool_Implementation(Mode, Building, PieceId, TargetTier);
}

void UHostileTestBuilder::ServerUse_Implementation(ATavrinBuilding* Building, int32 PieceId)
{
	Arrived.Add(TEXT("ServerUse"));
	Super::ServerUse_Implementation(Building, PieceId);
}

void UHostileTestBuilder::ServerLockAction_Implementation(UTavrinCodeLockComponent* Lock, ETavrinLockAction Action, const FString& Code)
{
	// The entry holds the call's name and none of its arguments, so two lock actions with
	// different codes look alike in Arrived.
	Arrived.Add(TEXT("ServerLockAction"));
	Super::ServerLockAction_Implementation(Lock, Action, Code);
}

void UHostileTestBuilder::ServerWardAction_Implementation(ATavrinWard* Ward, ETavrinWardAction Action, FName ItemId, int32 Count)
{
	Arrived.Add(TEXT("ServerWardAction"));
	Super::ServerWardAction_Implementation(Ward, Action, ItemId, Count);
}

void UHostileTestBuilder::ServerFreeBuild_Implementation(bool bFree)
{
	Arrived.Add(TEXT("ServerFreeBuild"));
	Super::ServerFreeBuild_Implementation(bFree);
}

void UHostileTestBuilder::ServerSkipUpkeepTime_Implementation(float Hours)
{
	Arrived.Add(TEXT("ServerSkipUpkeepTime"));
	Super::ServerSkipUpkeepTime_Implementation(Hours);
}

void UHostileTestBuilder::ServerTestResources_Implementation()
{
	Arrived.Add(TEXT("ServerTestResources"));
	Super::ServerTestResources_Implementation();
}

void UHostileTestBuilder::ClientResult_Implementation(int32 RequestId, ETavrinAction Action, ETavrinResult Result, UTavrinPieceDefinition* Piece)
{
	// This record keeps the RequestId, which the OnActionResult delegate does not carry, so it can
	// be matched to a particular request.
	Results.Add({ RequestId, Action, Result, Piece });
	Super::ClientResult_Implementation(RequestId, Action, Result, Piece);
}

void UHostileAnswerListener::Listen(UTavrinBuilderComponent* Builder)
{
	// Dynamic delegates call their handlers by name through reflection, so the three handlers must
	// stay reflected functions with the delegates' exact parameters.
	Builder->OnActionResult.AddDynamic(this, &UHostileAnswerListener::HandleActionResult);
	Builder->OnLockResult.AddDynamic(this, &UHostileAnswerListener::HandleLockResult);
	Builder->OnWardResult.AddDynamic(this, &UHostileAnswerListener::HandleWardResult);
}

void UHostileAnswerListener::HandleActionResult(ETavrinAction Action, ETavrinResult Result, UTavrinPieceDefinition* Piece)
{
	ActionAnswers.Add({ Action, Result, Piece });
}

void UHostileAnswerListener::HandleLockResult(UTavrinCodeLockComponent* Lock, ETavrinLockAction Action, ETavrinLockResult Result, float LockoutSeconds)
{
	// Keeps the raw Lock pointer as it was broadcast, so it should be compared while the lock
	// still exists.
	LockAnswers.Add({ Lock, Action, Result, LockoutSeconds });
}

void UHostileAnswerListener::HandleWardResult(ETavrinWardAction Action, ETavrinResult Result)
{
	WardAnswers.Add({ Action, Result });
}

AHostileTestPawn::AHostileTestPawn()
{
	RootComponent = CreateDefaultSubobject<USceneComponent>(TEXT("Root"));
	Builder = CreateDefaultSubobject<UHostileTestBuilder>(TEXT("Builder"));
	Resources = CreateDefaultSubobject<UTavrinResourceComponent>(TEXT("Resources"));
	// Set while the pawn is being constructed, so the amounts are in place before play begins for
	// it.
	Resources->StartingResources = { { FName(TEXT("Wood")), 5000 }, { FName(TEXT("Stone")), 5000 }, { FName(TEXT("IronIngot")), 1000 } };
}

AHostileTestGameMode::AHostileTestGameMode()
{
	DefaultPawnClass = AHostileTestPawn::StaticClass();
}
