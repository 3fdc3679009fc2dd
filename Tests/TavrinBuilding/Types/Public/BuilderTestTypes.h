// Stand-ins for the builder component's tests: a listener of its two selection events, a builder
// whose native state a test may read and seed, and a pawn and game mode that give every player a
// builder.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/ObjectMacros.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/Pawn.h"
#include "Data/TavrinTypes.h"
#include "Player/TavrinBuilderComponent.h"
#include "BuilderTestTypes.generated.h"

class UTavrinPieceDefinition;

// One answer that reached a builder's copy through its client call, with the request id that the
// answer events leave out.
struct FBuilderTestAnswer
{
	int32 RequestId = 0;
	ETavrinAction Action = ETavrinAction::Place;
	ETavrinResult Result = ETavrinResult::Ok;
	UTavrinPieceDefinition* Piece = nullptr;
};

UCLASS()
class UBuilderEventListener : public UObject
{
	GENERATED_BODY()

public:
	void Listen(UTavrinBuilderComponent* Builder);

	UFUNCTION()
	void HandleSelectionChanged() { ++SelectionChanges; }

	UFUNCTION()
	void HandleBuildModeChanged(bool bBuildMode) { BuildModeChanges.Add(bBuildMode); }

	int32 SelectionChanges = 0;
	TArray<bool> BuildModeChanges;
};

// Reads the native state that has no getter, and seeds predictions the way a client's placement
// requests will.
UCLASS()
class UBuilderTestComponent : public UTavrinBuilderComponent
{
	GENERATED_BODY()

public:
	int32 ReadRotationIndex() const { return RotationIndex; }
	float ReadHeightOffset() const { return HeightOffset; }
	bool ReadUsedWheel() const { return bUsedWheel; }
	bool ReadPickedOnWheel() const { return bPickedOnWheel; }
	const TArray<FTavrinLocalPrediction>& ReadPredictedPieces() const { return PredictedPieces; }

	// An entry with the given preview (or none), its preview kept in PredictedComponents.
	void AddPrediction(int32 RequestId, UStaticMeshComponent* Preview);

	// The reflected list that keeps previews referenced, reached by name as the engine's
	// reference collector reaches it.
	TArray<UStaticMeshComponent*>& PredictedComponentsByName();
};

UCLASS()
class ABuilderTestPawn : public APawn
{
	GENERATED_BODY()

public:
	ABuilderTestPawn();

	UPROPERTY()
	UTavrinBuilderComponent* Builder = nullptr;
};

UCLASS()
class ABuilderTestGameMode : public AGameModeBase
{
	GENERATED_BODY()

public:
	ABuilderTestGameMode();
};
