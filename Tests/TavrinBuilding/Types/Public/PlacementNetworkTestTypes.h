// Stand-ins for the placement's multiplayer tests: a player's pawn with a builder, resources and a
// request component whose reliable server call places through the building subsystem the way the
// builder's own placement request will, and the game mode that gives every player one.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Components/ActorComponent.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/Pawn.h"
#include "Data/TavrinTypes.h"
#include "Player/TavrinBuilderComponent.h"
#include "Player/TavrinCostAdapter_Auto.h"
#include "Player/TavrinResourceComponent.h"
#include "World/TavrinPlacementRecords.h"
#include "PlacementNetworkTestTypes.generated.h"

class AController;
class ATavrinBuilding;
class UTavrinBuildingSubsystem;

UCLASS()
class UPlacementRequestTestComponent : public UActorComponent
{
	GENERATED_BODY()

public:
	UPlacementRequestTestComponent();

	UFUNCTION(Server, Reliable)
	void ServerPlaceTest(const FTavrinPlaceRequest& Request);

	UFUNCTION(Client, Reliable)
	void ClientPlaceAnswer(int32 RequestId, ETavrinResult Result);

	// The owner's context as the builder's server body builds it: its builder id, the pawn, the
	// automatic adapter over the pawn's resources, its reach, cost checked, nothing predicted.
	FTavrinPlacementContext MakeContext() const;

	// The server body: places through the subsystem with the pawn's controller and answers.
	void ExecutePlace(const FTavrinPlaceRequest& Request);

	struct FOutcome
	{
		ETavrinResult Result = ETavrinResult::InvalidRequest;
		ATavrinBuilding* Building = nullptr;
		int32 PieceId = 0;
	};

	struct FAnswer
	{
		int32 RequestId = 0;
		ETavrinResult Result = ETavrinResult::InvalidRequest;
	};

	// Where the body ran: every request as it arrived there, and what the placement gave.
	TArray<FTavrinPlaceRequest> Received;
	TArray<FOutcome> Outcomes;

	// Where the answers arrived.
	TArray<FAnswer> Answers;

private:
	UPROPERTY(Transient)
	UTavrinCostAdapter_Auto* CostAdapter = nullptr;
};

// Every OnPiecePlaced one subsystem broadcast.
UCLASS()
class UPlacedEventListener : public UObject
{
	GENERATED_BODY()

public:
	void Listen(UTavrinBuildingSubsystem* Subsystem);

	UFUNCTION()
	void HandlePlaced(ATavrinBuilding* Building, int32 PieceId, AController* Instigator);

	struct FPlaced
	{
		ATavrinBuilding* Building = nullptr;
		int32 PieceId = 0;
		AController* Instigator = nullptr;
	};
	TArray<FPlaced> Placed;
};

UCLASS()
class APlacementTestPawn : public APawn
{
	GENERATED_BODY()

public:
	APlacementTestPawn();

	UPROPERTY()
	UTavrinBuilderComponent* Builder = nullptr;

	UPROPERTY()
	UTavrinResourceComponent* Resources = nullptr;

	UPROPERTY()
	UPlacementRequestTestComponent* Requests = nullptr;
};

UCLASS()
class APlacementTestGameMode : public AGameModeBase
{
	GENERATED_BODY()

public:
	APlacementTestGameMode();
};
