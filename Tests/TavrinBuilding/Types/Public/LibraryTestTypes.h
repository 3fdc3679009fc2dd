// Stand-ins for the building library's and the damage funnel's tests: a builder whose player is an
// admin, as a project's override of the builder id may make one; a project's raid rule written
// natively, whose answer the test sets on its class default object and which records what it was
// asked; a building that records the hits and event batches it receives; and a piece actor whose
// damage goes to another piece, as a fitted code lock's does.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "GameFramework/Controller.h"
#include "Engine/NetSerialization.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPiece.h"
#include "Data/TavrinPieceActor.h"
#include "Player/TavrinBuilderComponent.h"
#include "World/TavrinRaidRules.h"
#include "LibraryTestTypes.generated.h"

UCLASS()
class UAdminBuilderComponent : public UTavrinBuilderComponent
{
	GENERATED_BODY()

public:
	virtual FTavrinBuilderId GetBuilderId_Implementation() const override;
};

UCLASS()
class URecordingRaidRules : public UTavrinRaidRules
{
	GENERATED_BODY()

public:
	virtual bool CanDamage_Implementation(ATavrinBuilding* Building, int32 PieceId, AController* Attacker, FName ToolTag) const override;

	bool bAnswer = true;

	struct FAsked
	{
		const UObject* Rules;
		ATavrinBuilding* Building;
		int32 PieceId;
		AController* Attacker;
		FName ToolTag;
	};
	mutable TArray<FAsked> Asked;
};

UCLASS()
class AHitRecordingBuilding : public ATavrinBuilding
{
	GENERATED_BODY()

public:
	struct FHit
	{
		UTavrinPieceDefinition* Piece;
		uint8 Tier;
		FVector Impact;
		FVector Normal;
	};
	TArray<FHit> Hits;
	TArray<TArray<FTavrinPieceEvent>> EventBatches;

protected:
	virtual void MulticastHit_Implementation(UTavrinPieceDefinition* Piece, uint8 Tier, FVector_NetQuantize10 Impact, FVector_NetQuantizeNormal Normal) override;
	virtual void MulticastEvents_Implementation(const TArray<FTavrinPieceEvent>& Events) override;
};

UCLASS()
class ARedirectingPieceActor : public ATavrinPieceActor
{
	GENERATED_BODY()

public:
	virtual int32 GetDamagePieceId() const override { return RedirectTo; }

	int32 RedirectTo = 0;
};
