/*
 * Sends placement requests over the network without going through the builder's own request path.
 * A request runs on the server against the building subsystem, its outcome is stored there, and
 * the result returns to the owning client under the same RequestId. A listener records the
 * subsystem's placed events separately, so tests can compare them with the outcomes.
 */
#include "PlacementNetworkTestTypes.h"

#include "Components/SceneComponent.h"
#include "GameFramework/Controller.h"
#include "World/TavrinBuildingSubsystem.h"

UPlacementRequestTestComponent::UPlacementRequestTestComponent()
{
	// A component must replicate for its remote calls to be routed between server and client.
	SetIsReplicatedByDefault(true);
	CostAdapter = CreateDefaultSubobject<UTavrinCostAdapter_Auto>(TEXT("CostAdapter"));
}

FTavrinPlacementContext UPlacementRequestTestComponent::MakeContext() const
{
	const APlacementTestPawn* Pawn = Cast<APlacementTestPawn>(GetOwner());
	FTavrinPlacementContext Context;
	// An owner of another pawn class gives a default identity and a reach of 0, while cost is
	// still checked.
	Context.Builder = Pawn ? Pawn->Builder->GetBuilderId() : FTavrinBuilderId();
	Context.BuilderActor = GetOwner();
	Context.CostAdapter = CostAdapter;
	Context.bCheckCost = true;
	Context.MaxDistance = Pawn ? Pawn->Builder->GetReach() : 0.0f;
	return Context;
}

void UPlacementRequestTestComponent::ExecutePlace(const FTavrinPlaceRequest& Request)
{
	Received.Add(Request);
	// The entry exists before the subsystem is asked, so a missing subsystem still leaves an
	// outcome with its initial values. The reference stays valid only while Outcomes does not
	// grow.
	FOutcome& Outcome = Outcomes.AddDefaulted_GetRef();
	const APawn* Pawn = Cast<APawn>(GetOwner());
	if (UTavrinBuildingSubsystem* Subsystem = UTavrinBuildingSubsystem::Get(this))
	{
		Outcome.Result = Subsystem->ServerPlace(Request, MakeContext(), Pawn ? Pawn->GetController() : nullptr, Outcome.Building, Outcome.PieceId);
	}
	// Sent in either case, so the client gets an answer when no subsystem was found.
	ClientPlaceAnswer(Request.RequestId, Outcome.Result);
}

void UPlacementRequestTestComponent::ServerPlaceTest_Implementation(const FTavrinPlaceRequest& Request)
{
	// Shares ExecutePlace with direct callers, so a remote request and a local one leave the same
	// records.
	ExecutePlace(Request);
}

void UPlacementRequestTestComponent::ClientPlaceAnswer_Implementation(int32 RequestId, ETavrinResult Result)
{
	FAnswer& Answer = Answers.AddDefaulted_GetRef();
	Answer.RequestId = RequestId;
	Answer.Result = Result;
}

void UPlacedEventListener::Listen(UTavrinBuildingSubsystem* Subsystem)
{
	Subsystem->OnPiecePlaced.AddDynamic(this, &UPlacedEventListener::HandlePlaced);
}

void UPlacedEventListener::HandlePlaced(ATavrinBuilding* Building, int32 PieceId, AController* Instigator)
{
	FPlaced& Entry = Placed.AddDefaulted_GetRef();
	Entry.Building = Building;
	Entry.PieceId = PieceId;
	Entry.Instigator = Instigator;
}

APlacementTestPawn::APlacementTestPawn()
{
	RootComponent = CreateDefaultSubobject<USceneComponent>(TEXT("Root"));
	Builder = CreateDefaultSubobject<UTavrinBuilderComponent>(TEXT("Builder"));
	Resources = CreateDefaultSubobject<UTavrinResourceComponent>(TEXT("Resources"));
	Resources->StartingResources = { { FName(TEXT("Wood")), 5000 }, { FName(TEXT("Stone")), 5000 } };
	Requests = CreateDefaultSubobject<UPlacementRequestTestComponent>(TEXT("Requests"));
}

APlacementTestGameMode::APlacementTestGameMode()
{
	DefaultPawnClass = APlacementTestPawn::StaticClass();
}
