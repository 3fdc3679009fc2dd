// Stand-ins for the prediction and multiplayer tests of the builder: a builder that lets a test read
// its predictions and previews and records where its placement bodies ran, and a pawn and game mode
// that give every player one, with resources to pay from.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/Pawn.h"
#include "Data/TavrinTypes.h"
#include "Player/TavrinBuilderComponent.h"
#include "Player/TavrinResourceComponent.h"
#include "World/TavrinPlacementRecords.h"
#include "BuilderTestTypes.h"
#include "PredictionTestTypes.generated.h"

UCLASS()
class UPredictionTestBuilder : public UTavrinBuilderComponent
{
	GENERATED_BODY()

public:
	using FAnswer = FBuilderTestAnswer;

	// Every placement the server body ran here, as it arrived.
	TArray<FTavrinPlaceRequest> PlacesRun;
	// Every answer that arrived here through the client call.
	TArray<FAnswer> ClientAnswers;
	// Every result this builder's handler raised here.
	TArray<FAnswer> Results;

	const TArray<FTavrinLocalPrediction>& ReadPredictions() const { return PredictedPieces; }
	// The reflected list that keeps previews referenced, reached by name.
	const TArray<UStaticMeshComponent*>& ReadPreviewList() const;
	int32 ReadNextRequestId() const { return NextRequestId; }
	const FTavrinPlacement& ReadPlacement() const { return CurrentPlacement; }
	void Reconcile() { ReconcilePredictedPieces(); }

	// An entry with a preview of its own on the owner, as a client's request leaves it.
	void SeedPrediction(int32 RequestId, UTavrinPieceDefinition* Piece, const FTransform& Transform, float Time, bool bConfirmed);

	virtual void ServerPlace_Implementation(const FTavrinPlaceRequest& Request) override;
	virtual void ClientResult_Implementation(int32 RequestId, ETavrinAction Action, ETavrinResult Result, UTavrinPieceDefinition* Piece) override;

	UFUNCTION()
	void RecordResult(ETavrinAction Action, ETavrinResult Result, UTavrinPieceDefinition* Piece);

	virtual void BeginPlay() override;
};

UCLASS()
class APredictionTestPawn : public APawn
{
	GENERATED_BODY()

public:
	APredictionTestPawn();

	UPROPERTY()
	UPredictionTestBuilder* Builder = nullptr;

	UPROPERTY()
	UTavrinResourceComponent* Resources = nullptr;
};

UCLASS()
class APredictionTestGameMode : public AGameModeBase
{
	GENERATED_BODY()

public:
	APredictionTestGameMode();
};
