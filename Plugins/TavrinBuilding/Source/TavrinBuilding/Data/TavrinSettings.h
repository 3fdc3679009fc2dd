// Project-wide tuning of the building system, stored in the project's game configuration and shown
// under Plugins in the project settings. Code reads it only through Get(); nothing writes it at run
// time, so every machine of a session sees the values the configuration gave it.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "UObject/SoftObjectPtr.h"
#include "Templates/SubclassOf.h"
#include "Engine/DeveloperSettings.h"
#include "Engine/EngineTypes.h"
#include "Engine/StaticMesh.h"
#include "Engine/Texture2D.h"
#include "Materials/MaterialInterface.h"
#include "Sound/SoundBase.h"
#include "Data/TavrinTypes.h"
#include "Data/TavrinAccessRecords.h"
#include "Data/TavrinPieceSet.h"
#include "Data/TavrinDamageTable.h"
#include "Player/TavrinCostAdapter.h"
#include "World/TavrinRaidRules.h"
#include "UI/TavrinTheme.h"
#include "UI/TavrinWheelStyle.h"
#include "TavrinSettings.generated.h"

UCLASS(config = Game, defaultconfig, meta = (DisplayName = "Tavrin Building"))
class TAVRINBUILDING_API UTavrinSettings : public UDeveloperSettings
{
	GENERATED_BODY()

public:
	UTavrinSettings(const FObjectInitializer& ObjectInitializer);

	// The class default object, created on first use; never null.
	static const UTavrinSettings* Get();

	virtual FName GetCategoryName() const override;

	// Builders without a piece set of their own use this one, and the sound, texture and wheel
	// look-ups fall back to it.
	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Assets")
	TSoftObjectPtr<UTavrinPieceSet> DefaultPieceSet;

	// Loaded after the default set so that pieces of every set resolve by id.
	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Assets")
	TArray<TSoftObjectPtr<UTavrinPieceSet>> ExtraPieceSets;

	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Economy")
	TSubclassOf<UTavrinCostAdapter> DefaultCostAdapter;

	// Lets a pawn that carries no inventory at all build for free instead of affording nothing.
	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Economy")
	bool bFreeBuildWithoutInventory;

	// Reach of placing, tools, use, locks and cupboards, in units.
	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Placement")
	float MaxBuildDistance;

	// Sockets within this distance of the aim are snap candidates.
	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Placement")
	float SnapRadius;

	// How deep a new piece may sink into pieces and the world before it is blocked.
	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Placement")
	float OverlapTolerance;

	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Placement")
	bool bCheckWorldOverlap;

	// Channel of every building trace; the example character's use trace stays on Visibility.
	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Placement")
	TEnumAsByte<ECollisionChannel> TraceChannel;

	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Placement")
	bool bGridSnapByDefault;

	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Stability")
	ETavrinStabilityMode StabilityMode;

	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Stability", meta = (ClampMin = "0", ClampMax = "1"))
	float MinStability;

	// Seconds between successive waves of a collapse.
	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Stability")
	float CollapseWaveDelay;

	// Share of the tier cost given back on demolish, scaled by the piece's health.
	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Economy")
	float DemolishRefund;

	// Seconds after placement during which non-admins may demolish; 0 allows it at any age.
	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Economy")
	float DemolishWindow;

	// Share of the tier cost a repair from zero health costs, scaled by the missing health.
	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Economy")
	float RepairCost;

	// Seconds after the last damage during which repairs are refused.
	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Economy")
	float RepairBlockedAfterDamage;

	// Permissions of a newly spawned building.
	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Permissions")
	FTavrinPermissions DefaultPermissions;

	// A tool cupboard keeps players it does not authorize from building in its area.
	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Wards")
	bool bWardsBlockOthers;

	// Non-admins may build only inside a cupboard that authorizes them.
	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Wards")
	bool bRequireWard;

	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Locks")
	int32 LockCodeLength;

	// Wrong codes that start a lock-out; taken as at least 1.
	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Locks")
	int32 LockMaxAttempts;

	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Locks")
	float LockLockoutSeconds;

	// Each further lock-out lasts this many times longer than the one before; taken as at least 1.
	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Locks")
	float LockLockoutGrowth;

	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Locks")
	float LockLockoutMaxSeconds;

	// Counts wrong codes of all players together and locks everyone out, instead of per player.
	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Locks")
	bool bLockLockoutAllPlayers;

	// Damage dealt to a pawn that enters a wrong code; 0 deals none.
	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Locks")
	float LockWrongCodeDamage;

	// An unlocked lock that has a code lets everyone use its door or cupboard; when false the
	// building's Use permission decides.
	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Locks")
	bool bUnlockedLockAllowsEveryone;

	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Upkeep")
	bool bUpkeepEnabled;

	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Upkeep")
	bool bDecayEnabled;

	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Upkeep")
	bool bDecayOutsideCupboards;

	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Upkeep")
	ETavrinUpkeepClock UpkeepClock;

	// Clock seconds between two upkeep passes.
	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Upkeep")
	float UpkeepInterval;

	// Daily share of the cost charged for tiers that name no upkeep of their own.
	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Upkeep")
	float UpkeepSharePerDay;

	// Decay hours by tier index for tiers that name none; an index past the end takes the last
	// entry, and an empty list means such tiers never decay.
	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Upkeep")
	TArray<float> DecayHoursPerTier;

	// Hours after a piece is added during which its building does not decay.
	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Upkeep")
	float DecayGraceHours;

	// Longest stretch of clock time one upkeep pass catches up on; 0 means no bound.
	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Upkeep")
	float MaxCatchUpHours;

	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Raiding")
	ETavrinRaidRule RaidRule;

	// Asked on its class default object when RaidRule is Custom.
	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Raiding")
	TSubclassOf<UTavrinRaidRules> RaidRulesClass;

	// Used when neither the building subsystem nor the first piece set supplies a table.
	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Raiding")
	TSoftObjectPtr<UTavrinDamageTable> DamageTable;

	// Free build, test resources and skipping upkeep time, with their hints on screen.
	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Testing")
	bool bAllowTestResources;

	// How many of each item the test-resources feature gives.
	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Testing")
	int32 TestResourceAmount;

	// Network relevance distance of buildings, in units.
	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Network")
	float NetCullDistance;

	// Clients show a placed piece before the server confirms it.
	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Network")
	bool bClientPrediction;

	// Used when the builder's piece set names no ghost material.
	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Ghost")
	TSoftObjectPtr<UMaterialInterface> GhostMaterial;

	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Ghost")
	FLinearColor GhostValidColor;

	// Also the tint of the demolish tool's ghost.
	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Ghost")
	FLinearColor GhostInvalidColor;

	// Shows the area a tool cupboard protects.
	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Wards")
	TSoftObjectPtr<UStaticMesh> WardAreaMesh;

	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Interface")
	FTavrinTheme Theme;

	// Used unless the builder's piece set overrides it.
	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Interface")
	FTavrinWheelStyle WheelStyle;

	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Interface")
	TSoftObjectPtr<UTexture2D> WheelRingTexture;

	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Interface")
	TSoftObjectPtr<UTexture2D> CircleTexture;

	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Interface")
	TSoftObjectPtr<UTexture2D> PanelTexture;

	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Sounds")
	TSoftObjectPtr<USoundBase> PlaceSound;

	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Sounds")
	TSoftObjectPtr<USoundBase> InvalidSound;

	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Sounds")
	TSoftObjectPtr<USoundBase> UpgradeSound;

	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Sounds")
	TSoftObjectPtr<USoundBase> RepairSound;

	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Sounds")
	TSoftObjectPtr<USoundBase> DemolishSound;

	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Sounds")
	TSoftObjectPtr<USoundBase> CollapseSound;

	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Sounds")
	TSoftObjectPtr<USoundBase> HitSound;

	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Sounds")
	TSoftObjectPtr<USoundBase> BuildModeSound;

	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Sounds")
	TSoftObjectPtr<USoundBase> SelectSound;

	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Sounds")
	TSoftObjectPtr<USoundBase> LockBeepSound;

	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Sounds")
	TSoftObjectPtr<USoundBase> LockAcceptSound;

	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Sounds")
	TSoftObjectPtr<USoundBase> LockDenySound;

	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Sounds")
	TSoftObjectPtr<USoundBase> SwingSound;

	// Kept so that projects can store it; nothing in the system reads it.
	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Debug")
	bool bDebugDraw;
};
