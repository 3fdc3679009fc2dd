// What the demonstration hears of its players' requests: the answers one builder handled (its
// OnActionResult), and the pieces one building subsystem placed (its OnPiecePlaced), in order.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "Data/TavrinTypes.h"
#include "TavrinDemoRequestLog.generated.h"

class AController;
class ATavrinBuilding;
class UTavrinBuilderComponent;
class UTavrinBuildingSubsystem;
class UTavrinPieceDefinition;

UCLASS(Transient)
class DEMORUNNER_API UTavrinDemoRequestLog : public UObject
{
	GENERATED_BODY()

public:
	void ListenToBuilder(UTavrinBuilderComponent* Builder);
	void ListenToPlacements(UTavrinBuildingSubsystem* Subsystem);

	UFUNCTION()
	void HandleActionResult(ETavrinAction Action, ETavrinResult Result, UTavrinPieceDefinition* Piece);

	UFUNCTION()
	void HandlePiecePlaced(ATavrinBuilding* Building, int32 PieceId, AController* Instigator);

	struct FAnswer
	{
		ETavrinAction Action = ETavrinAction::Place;
		ETavrinResult Result = ETavrinResult::Pending;
		UTavrinPieceDefinition* Piece = nullptr;
	};

	struct FPlaced
	{
		ATavrinBuilding* Building = nullptr;
		int32 PieceId = 0;
	};

	TArray<FAnswer> Answers;
	TArray<FPlaced> Placed;
};
