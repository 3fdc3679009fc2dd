// Stand-ins for the builder's tests against modified clients: a builder that journals which of its
// server bodies ran and which answers arrived (with the request id that the events leave out), a
// listener of its three answer events, and the pawn and game mode that give every player one.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/ObjectMacros.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/Pawn.h"
#include "Data/TavrinTypes.h"
#include "Player/TavrinBuilderComponent.h"
#include "Player/TavrinResourceComponent.h"
#include "BuilderTestTypes.h"
#include "HostileTestTypes.generated.h"

class UTavrinCodeLockComponent;
class UTavrinPieceDefinition;

// Runs every body as the builder does; only notes that it ran.
UCLASS()
class UHostileTestBuilder : public UTavrinBuilderComponent
{
	GENERATED_BODY()

public:
	using FResult = FBuilderTestAnswer;

	// The name of every server body that ran on this copy, in order.
	TArray<FString> Arrived;

	// Every ClientResult that reached this copy.
	TArray<FResult> Results;

	const TArray<FTavrinLocalPrediction>& ReadPredictedPieces() const { return PredictedPieces; }

	virtual void ServerPlace_Implementation(const FTavrinPlaceRequest& Request) override;
	virtual void ServerTool_Implementation(ETavrinToolMode Mode, ATavrinBuilding* Building, int32 PieceId, int32 TargetTier) override;
	virtual void ServerUse_Implementation(ATavrinBuilding* Building, int32 PieceId) override;
	virtual void ServerLockAction_Implementation(UTavrinCodeLockComponent* Lock, ETavrinLockAction Action, const FString& Code) override;
	virtual void ServerWardAction_Implementation(ATavrinWard* Ward, ETavrinWardAction Action, FName ItemId, int32 Count) override;
	virtual void ServerFreeBuild_Implementation(bool bFree) override;
	virtual void ServerSkipUpkeepTime_Implementation(float Hours) override;
	virtual void ServerTestResources_Implementation() override;
	virtual void ClientResult_Implementation(int32 RequestId, ETavrinAction Action, ETavrinResult Result, UTavrinPieceDefinition* Piece) override;
};

// Every answer event one builder copy raised.
UCLASS()
class UHostileAnswerListener : public UObject
{
	GENERATED_BODY()

public:
	void Listen(UTavrinBuilderComponent* Builder);

	UFUNCTION()
	void HandleActionResult(ETavrinAction Action, ETavrinResult Result, UTavrinPieceDefinition* Piece);

	UFUNCTION()
	void HandleLockResult(UTavrinCodeLockComponent* Lock, ETavrinLockAction Action, ETavrinLockResult Result, float LockoutSeconds);

	UFUNCTION()
	void HandleWardResult(ETavrinWardAction Action, ETavrinResult Result);

	struct FActionAnswer
	{
		ETavrinAction Action;
		ETavrinResult Result;
		UTavrinPieceDefinition* Piece;
	};
	struct FLockAnswer
	{
		UTavrinCodeLockComponent* Lock;
		ETavrinLockAction Action;
		ETavrinLockResult Result;
		float LockoutSeconds;
	};
	struct FWardAnswer
	{
		ETavrinWardAction Action;
		ETavrinResult Result;
	};
	TArray<FActionAnswer> ActionAnswers;
	TArray<FLockAnswer> LockAnswers;
	TArray<FWardAnswer> WardAnswers;

	int32 Total() const { return ActionAnswers.Num() + LockAnswers.Num() + WardAnswers.Num(); }
};

UCLASS()
class AHostileTestPawn : public APawn
{
	GENERATED_BODY()

public:
	AHostileTestPawn();

	UPROPERTY()
	UHostileTestBuilder* Builder = nullptr;

	UPROPERTY()
	UTavrinResourceComponent* Resources = nullptr;
};

UCLASS()
class AHostileTestGameMode : public AGameModeBase
{
	GENERATED_BODY()

public:
	AHostileTestGameMode();
};
