// Stand-ins the plug-in's tests need as reflected classes: another product's harvester with its
// current tool, a weapon that names its tool through the tool interface, and a listener for the
// building subsystem's events.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "UObject/Object.h"
#include "Components/ActorComponent.h"
#include "GameFramework/Actor.h"
#include "GameFramework/Controller.h"
#include "Data/TavrinTypes.h"
#include "Player/TavrinToolInterface.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "WorldSeamTestTypes.generated.h"


// The record the other product's "GetCurrentTool" answers with.
USTRUCT(BlueprintType)
struct FFakeHarvesterTool
{
	GENERATED_BODY()

	UPROPERTY()
	FName Id;

	UPROPERTY()
	TArray<FName> Tags;

	UPROPERTY()
	float Damage = 0.0f;
};

// A record that lacks the "Damage" field.
USTRUCT(BlueprintType)
struct FFakeHarvesterToolWithoutDamage
{
	GENERATED_BODY()

	UPROPERTY()
	TArray<FName> Tags;
};

DECLARE_DYNAMIC_MULTICAST_DELEGATE(FFakeHarvesterSwing);

// Found by its class name, as the other product's component is; its timing, wear switches and
// swing event are read and bound by name.
UCLASS()
class UFakeSorvaneHarvesterComponent : public UActorComponent
{
	GENERATED_BODY()

public:
	UFUNCTION()
	FFakeHarvesterTool GetCurrentTool() const { return Tool; }

	UPROPERTY()
	FFakeHarvesterSwing OnSwing;

	UPROPERTY()
	float SwingInterval = 0.7f;

	UPROPERTY()
	float HitDelay = 0.25f;

	UPROPERTY()
	bool bUseInventoryTool = true;

	UPROPERTY()
	bool bDamageInventoryTool = true;

	FFakeHarvesterTool Tool;
	int32 Calls = 0;
};

UCLASS()
class UFakeBrokenSorvaneHarvesterComponent : public UActorComponent
{
	GENERATED_BODY()

public:
	UFUNCTION()
	FFakeHarvesterToolWithoutDamage GetCurrentTool() const { return FFakeHarvesterToolWithoutDamage(); }
};

UCLASS()
class AFakeToolActor : public AActor, public ITavrinToolInterface
{
	GENERATED_BODY()

public:
	virtual FName TavrinGetToolTag_Implementation() const override { return ToolTag; }

	FName ToolTag;
};

UCLASS()
class USubsystemEventListener : public UObject
{
	GENERATED_BODY()

public:
	UFUNCTION()
	void HandleRemoved(ATavrinBuilding* Building, int32 PieceId, UTavrinPieceDefinition* Piece, ETavrinPieceEventType Reason)
	{
		RemovedIds.Add(PieceId);
		Reasons.Add(Reason);
		Pieces.Add(Piece);
		(void)Building;
	}

	TArray<int32> RemovedIds;
	TArray<ETavrinPieceEventType> Reasons;
	TArray<UTavrinPieceDefinition*> Pieces;
};
