// The tool cupboard: an actor-backed piece that protects a vertical cylinder around itself, keeps
// the players allowed to build there, and stores the items that pay the upkeep of the pieces it
// covers. Only the server changes it; clients read the replicated lists and figures.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Components/StaticMeshComponent.h"
#include "Data/TavrinPieceActor.h"
#include "Data/TavrinPieceRecords.h"
#include "TavrinWard.generated.h"

UCLASS(Blueprintable)
class TAVRINBUILDING_API ATavrinWard : public ATavrinPieceActor
{
	GENERATED_BODY()

public:
	ATavrinWard();

	virtual void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override;

	// Horizontal radius of the protected cylinder, centred on the cupboard.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Replicated, Category = "Ward")
	float Radius = 1800.0f;

	// Only the server tests coverage, so clients do not need it.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Ward")
	float HalfHeight = 2500.0f;

	// A player who is not yet authorized may add himself.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Replicated, Category = "Ward")
	bool bAnyoneCanAuthorize = true;

	// Cap of the stored count per item; 0 or less means no cap.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Ward")
	int32 MaxStoredPerItem = 0;

	// Days of upkeep that filling stocks up to.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Ward")
	float FillDays = 7.0f;

	// Demolishing the cupboard refunds the stored items too.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Ward")
	bool bRefundStoredOnDemolish = true;

	// Preview of the protected area; hidden until the player asks to see it.
	UPROPERTY(VisibleAnywhere, BlueprintReadOnly, Category = "Ward")
	UStaticMeshComponent* AreaMesh = nullptr;

protected:
	// Player ids authorized here; compared ignoring case.
	UPROPERTY(Replicated)
	TArray<FString> AuthorizedIds;

	// Items stored for upkeep, one entry per item.
	UPROPERTY(Replicated)
	TArray<FTavrinItemCost> Stored;

	// Display copy of the upkeep rates: whole counts, sorted by item id.
	UPROPERTY(Replicated)
	TArray<FTavrinItemCost> UpkeepPerDay;

	// How long the stock lasts at the current rates; -1 when nothing costs upkeep.
	UPROPERTY(Replicated)
	float ProtectedSeconds = -1.0f;

	// Number of pieces this cupboard pays for.
	UPROPERTY(Replicated)
	int32 CoveredPieces = 0;

	// Items per day, as the upkeep pass hands them over.
	TMap<FName, float> UpkeepRates;

	// The part of each item already taken out of Stored and not yet used up; saved with the stock
	// so that a reload neither charges it twice nor forgets it.
	TMap<FName, float> UpkeepRemainders;
};
