// Stand-ins for the builder's request tests: a builder whose aim, placement and shared bodies a
// test may set and call, and which notes every remote call it hands to the network; a listener of
// the builder's answers; a code lock that records its installer when placed; and a pawn and game
// mode that give every player such a builder.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/ObjectMacros.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/Pawn.h"
#include "Data/TavrinPieceActor.h"
#include "Data/TavrinTypes.h"
#include "Player/TavrinBuilderComponent.h"
#include "World/TavrinCodeLock.h"
#include "World/TavrinCodeLockComponent.h"
#include "World/TavrinWard.h"
#include "World/TavrinBuildingSubsystem.h"
#include "BuilderTestTypes.h"
#include "FakeInventoryAdapter.h"
#include "RequestTestTypes.generated.h"

UCLASS()
class URequestTestBuilder : public UBuilderTestComponent
{
	GENERATED_BODY()

public:
	// The aim state as the per-frame aim leaves it.
	void SetAim(ATavrinBuilding* Building, int32 PieceId, ETavrinResult Result)
	{
		AimedBuilding = Building;
		AimedPieceId = PieceId;
		AimedResult = Result;
	}
	void SetAimedCost(const TArray<FTavrinItemCost>& Cost) { AimedCost = Cost; }
	void SetAimedLock(UTavrinCodeLockComponent* Lock) { AimedLock = Lock; }
	void SetPlacement(const FTavrinPlacement& Placement) { CurrentPlacement = Placement; }
	void SetHeightOffsetRaw(float Offset) { HeightOffset = Offset; }

	// The shared bodies, as the remote calls' bodies run them.
	void CallTool(ETavrinToolMode Mode, ATavrinBuilding* Building, int32 PieceId, int32 TargetTier) { ExecuteTool(Mode, Building, PieceId, TargetTier); }
	void CallUse(ATavrinBuilding* Building, int32 PieceId) { ExecuteUse(Building, PieceId); }
	void CallLockAction(UTavrinCodeLockComponent* Lock, ETavrinLockAction Action, const FString& Code) { ExecuteLockAction(Lock, Action, Code); }
	void CallWardAction(ATavrinWard* Ward, ETavrinWardAction Action, FName ItemId, int32 Count) { ExecuteWardAction(Ward, Action, ItemId, Count); }
	void CallFreeBuild(bool bFree) { ExecuteFreeBuild(bFree); }
	void CallSkipUpkeepTime(float Hours) { ExecuteSkipUpkeepTime(Hours); }
	void CallTestResources() { ExecuteTestResources(); }
	void CallPlace(const FTavrinPlaceRequest& Request) { ServerPlace_Implementation(Request); }
	void CallKeypadPrompt() { UpdateKeypadPrompt(); }

	// A prediction of the piece at the transform, without a preview, as a client's request makes.
	void AddPredictedPiece(int32 RequestId, UTavrinPieceDefinition* Piece, const FTransform& Transform)
	{
		FTavrinLocalPrediction& Entry = PredictedPieces.AddDefaulted_GetRef();
		Entry.RequestId = RequestId;
		Entry.Piece = Piece;
		Entry.Transform = Transform;
	}

	float ReadKeypadPromptDeadline() const { return KeypadPromptDeadline; }
	int32 ReadNextRequestId() const { return NextRequestId; }

	// The remote calls this copy handed to the network, by name, in call order.
	TArray<FName> SentCalls;

	virtual bool CallRemoteFunction(UFunction* Function, void* Parameters, FOutParmRec* OutParms, FFrame* Stack) override;
};

// The builder's answers and screen requests, one line each, in order: "result <action> <result>
// <piece or none>", "lock <result> <seconds>", "ward <action> <result>", "keypad <lock owner>",
// "cupboard <ward>".
UCLASS()
class URequestTestListener : public UObject
{
	GENERATED_BODY()

public:
	void Listen(UTavrinBuilderComponent* Builder);

	TArray<FString> Heard;

	UFUNCTION()
	void HandleActionResult(ETavrinAction Action, ETavrinResult Result, UTavrinPieceDefinition* Piece);

	UFUNCTION()
	void HandleLockResult(UTavrinCodeLockComponent* Lock, ETavrinLockAction Action, ETavrinLockResult Result, float LockoutSeconds);

	UFUNCTION()
	void HandleWardResult(ETavrinWardAction Action, ETavrinResult Result);

	UFUNCTION()
	void HandleKeypad(UTavrinCodeLockComponent* Lock);

	UFUNCTION()
	void HandleCupboard(ATavrinWard* Ward);

	// The subsystem's upgrade events: "upgraded <piece id> by <instigator or none>".
	void ListenForUpgrades(UTavrinBuildingSubsystem* Subsystem);

	UFUNCTION()
	void HandleUpgraded(ATavrinBuilding* Building, int32 PieceId, AController* Instigator);
};

// Counts what it holds but never lets any of it go, as an inventory that refuses a payment its
// counts would cover.
UCLASS()
class URefusingInventoryAdapter : public UFakeInventoryAdapter
{
	GENERATED_BODY()

public:
	virtual bool RemoveItems_Implementation(AActor* Builder, const TArray<FTavrinItemCost>& Items) override;
};

// Records its installer when placed, as a code lock learns who placed it.
UCLASS()
class ARequestTestCodeLock : public ATavrinCodeLock
{
	GENERATED_BODY()

public:
	virtual void NotifyPlacedBy(const FTavrinPlacementContext& Context) override;
};

// A piece actor whose tier change fills its building with more pieces, as a script reacting to an
// upgrade may: the building's records move while the upgrade is being applied.
UCLASS()
class AGrowingPieceActor : public ATavrinPieceActor
{
	GENERATED_BODY()

public:
	virtual void SetTier(int32 NewTier) override;

	// The pieces added at each tier change, around the piece.
	static UTavrinPieceDefinition* Filler;
	static int32 FillerCount;
};

UCLASS()
class ARequestTestPawn : public APawn
{
	GENERATED_BODY()

public:
	ARequestTestPawn();

	UPROPERTY()
	URequestTestBuilder* Builder = nullptr;
};

UCLASS()
class ARequestTestGameMode : public AGameModeBase
{
	GENERATED_BODY()

public:
	ARequestTestGameMode();
};
