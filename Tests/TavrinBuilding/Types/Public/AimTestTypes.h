// Stand-ins for the builder's aim and ghost tests: a piece actor whose use answer, damage target
// and ghost placement a test chooses, and a builder whose ghost a test can run on a placement it
// seeds and whose ghost objects it can read.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Components/StaticMeshComponent.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Data/TavrinPieceActor.h"
#include "Player/TavrinBuilderComponent.h"
#include "World/TavrinPlacementRecords.h"
#include "AimTestTypes.generated.h"

// Answers CanUse with bAllowUse and Reason, sends damage to DamagePieceId (as a lock fitted to
// another piece does), and shows its ghost moved by PreviewOffset, as a door shows its leaf.
UCLASS()
class AAimTestPieceActor : public ATavrinPieceActor
{
	GENERATED_BODY()

public:
	virtual bool CanUse_Implementation(APawn* Interactor, FText& Prompt) const override;
	virtual int32 GetDamagePieceId() const override { return DamagePieceId; }
	virtual FTransform GetPreviewTransform(const UTavrinPieceDefinition* InDefinition, const FTransform& PlacementTransform) const override;

	// Applied in the placement's own frame.
	static FTransform PreviewOffset() { return FTransform(FRotator(0.0f, 90.0f, 0.0f), FVector(0.0f, 50.0f, 0.0f)); }

	bool bAllowUse = false;
	FText Reason;
	int32 DamagePieceId = 0;
};

// Runs the ghost on a seeded placement and reads the ghost objects the builder keeps to itself.
UCLASS()
class UAimTestBuilder : public UTavrinBuilderComponent
{
	GENERATED_BODY()

public:
	void SeedPlacement(const FTavrinPlacement& Placement) { CurrentPlacement = Placement; }
	void RunGhost() { UpdateGhost(); }
	void SetWheelOpenForTest(bool bOpen) { bWheelOpen = bOpen; }
	UStaticMeshComponent* MakePreview(bool bGhost) { return CreatePreviewComponent(bGhost); }
	// An unconfirmed prediction made now, without a preview, as a placement request leaves one.
	void PredictAt(UTavrinPieceDefinition* Piece, const FTransform& Transform);

	UStaticMeshComponent* ReadGhost() const;
	TArray<UStaticMeshComponent*> ReadStilts() const;
	UMaterialInstanceDynamic* ReadGhostMaterial() const;
};
