// The script-facing entry to the building system: the world's building subsystem, the texts shown
// for results and owners, the code locks that guard actors, and damage from a hit. Every function
// is static and answers null, false or the neutral text when what it needs is missing.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Kismet/BlueprintFunctionLibrary.h"
#include "Engine/EngineTypes.h"
#include "GameFramework/Actor.h"
#include "GameFramework/Controller.h"
#include "GameFramework/Pawn.h"
#include "Data/TavrinAccessRecords.h"
#include "Data/TavrinTypes.h"
#include "World/TavrinSaveRecords.h"
#include "TavrinBuildingLibrary.generated.h"

class ATavrinBuilding;
class UTavrinBuildingSubsystem;
class UTavrinCodeLockComponent;

UCLASS()
class TAVRINBUILDING_API UTavrinBuildingLibrary : public UBlueprintFunctionLibrary
{
	GENERATED_BODY()

public:
	UFUNCTION(BlueprintPure, Category = "Tavrin", meta = (WorldContext = "WorldContextObject"))
	static UTavrinBuildingSubsystem* GetTavrinSubsystem(const UObject* WorldContextObject);

	// Ok and values outside the enumeration give the empty text.
	UFUNCTION(BlueprintPure, Category = "Tavrin")
	static FText GetResultText(ETavrinResult Result);

	// Whose the building is, as the viewer sees it.
	UFUNCTION(BlueprintPure, Category = "Tavrin")
	static FText GetOwnerText(ATavrinBuilding* Building, const FTavrinBuilderId& Viewer);

	// The lock the actor's lockable interface names, else a lock component on the actor itself.
	UFUNCTION(BlueprintPure, Category = "Tavrin")
	static UTavrinCodeLockComponent* FindLock(const AActor* Actor);

	// A lock with a code, locked, that does not let the pawn's player through.
	UFUNCTION(BlueprintPure, Category = "Tavrin")
	static bool IsActorLockedFor(const AActor* Actor, const APawn* Pawn);

	// Damages the piece under the hit through its building's damage funnel; NoTarget when the hit
	// names no piece of a building.
	UFUNCTION(BlueprintCallable, Category = "Tavrin")
	static float DamageBuildingFromHit(const FHitResult& Hit, float Damage, FName ToolTag, AController* Attacker, AActor* DamageCauser, ETavrinResult& OutResult);

	// ---- Saves: slots, prefab records and the world checksum ----

	// Writes every building of the context's world into the slot; false without a subsystem or
	// when the slot cannot be written.
	UFUNCTION(BlueprintCallable, Category = "Tavrin", meta = (WorldContext = "WorldContextObject"))
	static bool SaveTavrinBuildings(const UObject* WorldContextObject, const FString& SlotName, int32 UserIndex);

	// Replaces the world's buildings with the slot's; the pieces restored, 0 on a client, -1 when
	// the slot holds no readable save of the buildings (the world is then left as it was).
	UFUNCTION(BlueprintCallable, Category = "Tavrin", meta = (WorldContext = "WorldContextObject"))
	static int32 LoadTavrinBuildings(const UObject* WorldContextObject, const FString& SlotName, int32 UserIndex, bool bRecheckGround);

	UFUNCTION(BlueprintCallable, Category = "Tavrin")
	static bool DeleteTavrinSave(const FString& SlotName, int32 UserIndex);

	UFUNCTION(BlueprintPure, Category = "Tavrin")
	static bool DoesTavrinSaveExist(const FString& SlotName, int32 UserIndex);

	// The building as a prefab record relative to Origin: no owner, everything else kept.
	UFUNCTION(BlueprintCallable, Category = "Tavrin")
	static FTavrinBuildingSaveData MakePrefabData(ATavrinBuilding* Building, const FTransform& Origin);

	// "pieces=<n> crc=<8 hex digits>" for the context's world, "none" without a subsystem.
	UFUNCTION(BlueprintPure, Category = "Tavrin", meta = (WorldContext = "WorldContextObject"))
	static FString GetWorldChecksum(const UObject* WorldContextObject);
};
