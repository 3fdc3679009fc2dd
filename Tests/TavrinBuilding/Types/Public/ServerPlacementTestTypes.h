// Stand-ins for the server placement's tests: a piece actor that records who it was told placed
// it, and a listener of the subsystem's placed event, both writing to one ordered journal so that
// a test can tell which came first.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "UObject/Object.h"
#include "GameFramework/Controller.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceActor.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinPlacementRecords.h"
#include "ServerPlacementTestTypes.generated.h"

// What the piece actor and the listener heard, in the order they heard it.
struct FServerPlacementJournal
{
	struct FNotification
	{
		FTavrinBuilderId Builder;
		AActor* BuilderActor = nullptr;
		UTavrinCostAdapter* CostAdapter = nullptr;
		bool bCheckCost = false;
		float MaxDistance = 0.0f;
		// The actor's piece, and the piece events its building had queued by then.
		int32 PieceId = 0;
		int32 PendingEvents = 0;
	};

	struct FPlaced
	{
		ATavrinBuilding* Building = nullptr;
		int32 PieceId = 0;
		AController* Instigator = nullptr;
	};

	TArray<FNotification> Notifications;
	TArray<FPlaced> Placed;
	// "notify" and "placed", in call order.
	TArray<FString> Order;

	static FServerPlacementJournal& Get();
	void Reset();
};

UCLASS()
class ARecordingPieceActor : public ATavrinPieceActor
{
	GENERATED_BODY()

public:
	virtual void NotifyPlacedBy(const FTavrinPlacementContext& Context) override;
};

UCLASS()
class UPiecePlacedRecorder : public UObject
{
	GENERATED_BODY()

public:
	void Listen(UTavrinBuildingSubsystem* Subsystem);

	UFUNCTION()
	void HandlePlaced(ATavrinBuilding* Building, int32 PieceId, AController* Instigator);
};
