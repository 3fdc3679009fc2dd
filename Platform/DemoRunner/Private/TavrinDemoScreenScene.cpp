#include "TavrinDemoScreenScene.h"

#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinPieceSet.h"
#include "Data/TavrinSettings.h"
#include "Player/TavrinBuilderComponent.h"
#include "World/TavrinCodeLock.h"
#include "World/TavrinCodeLockComponent.h"
#include "World/TavrinWard.h"

namespace
{
	const float Cell = 300.0f;
	// The blow the wall took: a wood wall shows 160 of 250 hp.
	const float WallDamage = 90.0f;
	// Where the cupboard and the lock stand on the foundation, in its frame: side by side, facing
	// the player, with room between them for a clear aim at each.
	const FVector WardSpot(40.0f, -100.0f, 0.0f);
	const FVector LockSpot(-60.0f, 100.0f, 0.0f);
	// The rates the server hands the cupboard, in items per day.
	const float WoodPerDay = 37.5f;
	const float StonePerDay = 12.5f;
	// How high above their roots the player looks at the pieces.
	const float WallTargetHeight = 150.0f;
	const float WardTargetHeight = 60.0f;
	const float LockTargetHeight = 10.0f;
}

bool FTavrinDemoScreenScene::Build(UWorld* Server, APawn* Pawn, const FVector& Origin, FString& OutError)
{
	const UTavrinPieceSet* Set = UTavrinSettings::Get()->DefaultPieceSet.LoadSynchronous();
	UTavrinPieceDefinition* Foundation = Set ? Set->FindPiece(FName(TEXT("Foundation"))) : nullptr;
	UTavrinPieceDefinition* Wall = Set ? Set->FindPiece(FName(TEXT("Wall"))) : nullptr;
	UTavrinPieceDefinition* Cupboard = Set ? Set->FindPiece(FName(TEXT("ToolCupboard"))) : nullptr;
	UTavrinPieceDefinition* CodeLock = Set ? Set->FindPiece(FName(TEXT("CodeLock"))) : nullptr;
	if (!Server || !Pawn || !Foundation || !Wall || !Cupboard || !CodeLock)
	{
		OutError = TEXT("the default piece set lacks the foundation, the wall, the tool cupboard or the code lock");
		return false;
	}
	const FString PlayerId = UTavrinBuilderComponent::GetBuilderIdForActor(Pawn).PlayerId;
	Building = Server->SpawnActor<ATavrinBuilding>(Origin, FRotator(0.0f, 0.0f, 0.0f));
	if (!Building)
	{
		OutError = TEXT("no building could be spawned");
		return false;
	}
	Building->SetOwnerInfo(PlayerId, -1);
	const FTransform Frame = Building->GetActorTransform();
	Building->AddPiece(Foundation, 0, Frame, TArray<float>(), true, -1.0f, 0);
	// Walls run along their local Y axis: yaw 0 stands one on the east edge.
	WallId = Building->AddPiece(Wall, 0, FTransform(FVector(Cell / 2.0f, 0.0f, 0.0f)) * Frame, TArray<float>(), false, -1.0f, 0);
	const int32 WardId = Building->AddPiece(Cupboard, 0, FTransform(WardSpot) * Frame, TArray<float>(), false, -1.0f, 0);
	const int32 LockId = Building->AddPiece(CodeLock, 0, FTransform(LockSpot) * Frame, TArray<float>(), false, -1.0f, 0);
	Ward = Cast<ATavrinWard>(Building->GetPieceActor(WardId));
	Lock = Cast<ATavrinCodeLock>(Building->GetPieceActor(LockId));
	if (!WallId || !Ward || !Lock)
	{
		OutError = TEXT("the wall, the cupboard or the lock did not come with its actor");
		return false;
	}
	Building->DamagePiece(WallId, WallDamage, nullptr, nullptr);

	TMap<FName, float> Rates;
	Rates.Add(FName(TEXT("Wood")), WoodPerDay);
	Rates.Add(FName(TEXT("Stone")), StonePerDay);
	Ward->SetUpkeep(Rates, Building->GetPieceIds().Num());
	Lock->Lock->InstallerId = PlayerId;
	return true;
}

FVector FTavrinDemoScreenScene::GetWallTarget() const
{
	return Building->GetPieceTransform(WallId).GetLocation() + FVector(0.0f, 0.0f, WallTargetHeight);
}

FVector FTavrinDemoScreenScene::GetWardTarget() const
{
	return Ward->GetActorLocation() + FVector(0.0f, 0.0f, WardTargetHeight);
}

FVector FTavrinDemoScreenScene::GetLockTarget() const
{
	return Lock->GetActorLocation() + FVector(0.0f, 0.0f, LockTargetHeight);
}
