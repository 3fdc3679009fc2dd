/*
 * Carries a placement request to the server and its result back to the owning player. ServerPlace
 * builds the context from the owning pawn, lets the subsystem decide, and answers through
 * ClientPlaced, which stores the result under the request's id.
 */
#include "TavrinDemoPlacer.h"

#include "Components/SceneComponent.h"
#include "Data/TavrinSettings.h"
#include "GameFramework/Pawn.h"
#include "Player/TavrinBuilderComponent.h"
#include "World/TavrinBuildingSubsystem.h"

ATavrinDemoPlacer::ATavrinDemoPlacer()
{
	SetReplicates(true);
	RootComponent = CreateDefaultSubobject<USceneComponent>(TEXT("Root"));
	CostAdapter = CreateDefaultSubobject<UTavrinCostAdapter_Auto>(TEXT("CostAdapter"));
}

APawn* ATavrinDemoPlacer::GetPlayerPawn() const
{
	// Null when the owner is unset or not a pawn; MakeContext passes that null on.
	return Cast<APawn>(GetOwner());
}

FTavrinPlacementContext ATavrinDemoPlacer::MakeContext() const
{
	APawn* Pawn = GetPlayerPawn();
	FTavrinPlacementContext Context;
	Context.Builder = UTavrinBuilderComponent::GetBuilderIdForActor(Pawn);
	Context.BuilderActor = Pawn;
	Context.CostAdapter = CostAdapter;
	Context.bCheckCost = true;
	Context.MaxDistance = UTavrinSettings::Get()->MaxBuildDistance;
	return Context;
}

void ATavrinDemoPlacer::ServerPlace_Implementation(const FTavrinPlaceRequest& Request)
{
	// Stays the answer when there is no subsystem, so that the client still hears back.
	ETavrinResult Result = ETavrinResult::InvalidRequest;
	if (UTavrinBuildingSubsystem* Subsystem = UTavrinBuildingSubsystem::Get(this))
	{
		APawn* Pawn = GetPlayerPawn();
		Result = Subsystem->ServerPlace(Request, MakeContext(), Pawn ? Pawn->GetController() : nullptr, LastBuilding, LastPieceId);
	}
	ClientPlaced(Request.RequestId, Result);
}

void ATavrinDemoPlacer::ClientPlaced_Implementation(int32 RequestId, ETavrinResult Result)
{
	FAnswer& Answer = Answers.AddDefaulted_GetRef();
	Answer.RequestId = RequestId;
	Answer.Result = Result;
}
