// A player's placement requests in the demonstration: a replicated actor the server gives each
// player, owned by the player's pawn, whose reliable server call places through the building
// subsystem as the builder's own placement request will, and whose reliable client call answers
// the player alone.
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "Data/TavrinTypes.h"
#include "Player/TavrinCostAdapter_Auto.h"
#include "World/TavrinPlacementRecords.h"
#include "TavrinDemoPlacer.generated.h"

class APawn;
class ATavrinBuilding;

UCLASS()
class DEMORUNNER_API ATavrinDemoPlacer : public AActor
{
	GENERATED_BODY()

public:
	ATavrinDemoPlacer();

	UFUNCTION(Server, Reliable)
	void ServerPlace(const FTavrinPlaceRequest& Request);

	UFUNCTION(Client, Reliable)
	void ClientPlaced(int32 RequestId, ETavrinResult Result);

	// The owning pawn's context on this machine: its builder id, the pawn, the automatic adapter
	// over its inventory, the settings' reach, cost checked, nothing predicted.
	FTavrinPlacementContext MakeContext() const;

	APawn* GetPlayerPawn() const;

	struct FAnswer
	{
		int32 RequestId = 0;
		ETavrinResult Result = ETavrinResult::Pending;
	};

	// The answers this machine received, in order.
	TArray<FAnswer> Answers;

	// The server's: what its last placement gave.
	ATavrinBuilding* LastBuilding = nullptr;
	int32 LastPieceId = 0;

private:
	UPROPERTY(Transient)
	UTavrinCostAdapter_Auto* CostAdapter = nullptr;
};
