// What the demonstration hears of its players' requests: the answers one builder handled (its
// OnActionResult, OnLockResult and OnWardResult), and the pieces one building subsystem placed (its
// OnPiecePlaced), in order.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "Data/TavrinTypes.h"
#include "TavrinDemoRequestLog.generated.h"

class AController;
class ATavrinBuilding;
class UTavrinBuilderComponent;
class UTavrinBuildingSubsystem;
class UTavrinCodeLockComponent;
class UTavrinPieceDefinition;

UCLASS(Transient)
class DEMORUNNER_API UTavrinDemoRequestLog : public UObject
{
	GENERATED_BODY()

public:
	// The four Listen calls are independent, so one log can hear only answers and another only
	// placements, as FRequester::FindPlayers sets them up. A null argument binds nothing.
	void ListenToBuilder(UTavrinBuilderComponent* Builder);
	void ListenToLockResults(UTavrinBuilderComponent* Builder);
	void ListenToWardResults(UTavrinBuilderComponent* Builder);
	void ListenToPlacements(UTavrinBuildingSubsystem* Subsystem);

	// The handlers are UFUNCTIONs because AddDynamic binds by reflected function name; without the
	// macro the binding fails.
	UFUNCTION()
	void HandleActionResult(ETavrinAction Action, ETavrinResult Result, UTavrinPieceDefinition* Piece);

	UFUNCTION()
	void HandleLockResult(UTavrinCodeLockComponent* Lock, ETavrinLockAction Action, ETavrinLockResult Result, float LockoutSeconds);

	UFUNCTION()
	void HandleWardResult(ETavrinWardAction Action, ETavrinResult Result);

	UFUNCTION()
	void HandlePiecePlaced(ATavrinBuilding* Building, int32 PieceId, AController* Instigator);

	// Pending marks an entry with no outcome filled in; HandleActionResult overwrites all three
	// defaults.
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

	// LockoutSeconds stays as it was broadcast and does not count down here.
	struct FLockAnswer
	{
		ETavrinLockResult Result = ETavrinLockResult::Ok;
		float LockoutSeconds = 0.0f;
	};

	TArray<FAnswer> Answers;
	TArray<FLockAnswer> LockAnswers;
	TArray<ETavrinResult> WardAnswers;
	// Entries do not tell which player placed the piece, because HandlePiecePlaced drops the
	// instigator.
	TArray<FPlaced> Placed;
};
