/*
 * Supplies the built-in value of the settings and hands out the one object that holds them. The
 * constructor fills the class default object, the engine then loads the project's configuration
 * over it, and Get() returns the result. A number changed here therefore has no effect in a
 * project whose configuration stores that setting.
 */
#include "Data/TavrinSettings.h"

#include "UObject/SoftObjectPath.h"
#include "Player/TavrinCostAdapter_Auto.h"

namespace
{
	// The default assets all live in the plug-in's content; any asset at these paths serves, and
	// an empty or unloadable path simply means no asset.
	template <typename AssetType>
	TSoftObjectPtr<AssetType> PluginAsset(const TCHAR* Path)
	{
		// Only the path is stored, so constructing the settings loads no asset; the type is
		// checked when the reference is resolved.
		return TSoftObjectPtr<AssetType>(FSoftObjectPath(Path));
	}
}

// The plain numbers and flags have no initialisers in the class, so a new one needs its default
// here. ExtraPieceSets, DefaultPermissions, Theme and WheelStyle are not assigned and keep what
// their own types start with.
UTavrinSettings::UTavrinSettings(const FObjectInitializer& ObjectInitializer)
	: Super(ObjectInitializer)
{
	// The part before the dot is the package under the plug-in's content root, the part after it
	// the object inside; both must match the asset.
	DefaultPieceSet = PluginAsset<UTavrinPieceSet>(TEXT("/TavrinBuilding/Pieces/PS_Tavrin_Survival.PS_Tavrin_Survival"));
	DefaultCostAdapter = UTavrinCostAdapter_Auto::StaticClass();
	bFreeBuildWithoutInventory = true;

	MaxBuildDistance = 650.0f;
	SnapRadius = 260.0f;
	OverlapTolerance = 12.0f;
	bCheckWorldOverlap = true;
	TraceChannel = ECC_Visibility;
	bGridSnapByDefault = false;

	StabilityMode = ETavrinStabilityMode::Weight;
	MinStability = 0.2f;
	CollapseWaveDelay = 0.12f;

	DemolishRefund = 0.5f;
	DemolishWindow = 0.0f;
	RepairCost = 0.4f;
	RepairBlockedAfterDamage = 8.0f;

	bWardsBlockOthers = true;
	bRequireWard = false;

	LockCodeLength = 4;
	LockMaxAttempts = 3;
	// With a growth of 2, lock-outs of 30 seconds lengthen to 60, 120, 240 and 480; the next step,
	// 960, exceeds the maximum of 900.
	LockLockoutSeconds = 30.0f;
	LockLockoutGrowth = 2.0f;
	LockLockoutMaxSeconds = 900.0f;
	bLockLockoutAllPlayers = false;
	LockWrongCodeDamage = 0.0f;
	bUnlockedLockAllowsEveryone = true;

	bUpkeepEnabled = true;
	bDecayEnabled = true;
	bDecayOutsideCupboards = true;
	UpkeepClock = ETavrinUpkeepClock::RealTime;
	// At 600 seconds a real-time day holds 144 intervals, so a daily share of 0.1 is about 0.0007
	// per interval.
	UpkeepInterval = 600.0f;
	UpkeepSharePerDay = 0.1f;
	// The order is the tier index: 24 hours for index 0, 48 for 1 and 96 for 2.
	DecayHoursPerTier.Add(24.0f);
	DecayHoursPerTier.Add(48.0f);
	DecayHoursPerTier.Add(96.0f);
	DecayGraceHours = 4.0f;
	MaxCatchUpHours = 0.0f;

	RaidRule = ETavrinRaidRule::Always;
	RaidRulesClass = nullptr;
	DamageTable = PluginAsset<UTavrinDamageTable>(TEXT("/TavrinBuilding/Pieces/DT_Tavrin_ToolDamage.DT_Tavrin_ToolDamage"));

	bAllowTestResources = false;
	TestResourceAmount = 500;

	// This is a plain distance, 300 metres at Unreal's default scale, whereas an actor's own cull
	// setting is squared.
	NetCullDistance = 30000.0f;
	bClientPrediction = true;

	GhostMaterial = PluginAsset<UMaterialInterface>(TEXT("/TavrinBuilding/Materials/M_Tavrin_Ghost.M_Tavrin_Ghost"));
	GhostValidColor = FLinearColor(0.2f, 0.75f, 1.0f, 1.0f);
	GhostInvalidColor = FLinearColor(1.0f, 0.18f, 0.12f, 1.0f);
	WardAreaMesh = PluginAsset<UStaticMesh>(TEXT("/TavrinBuilding/Meshes/SM_Ward_Area.SM_Ward_Area"));

	WheelRingTexture = PluginAsset<UTexture2D>(TEXT("/TavrinBuilding/UI/T_Tavrin_Ring.T_Tavrin_Ring"));
	CircleTexture = PluginAsset<UTexture2D>(TEXT("/TavrinBuilding/UI/T_Tavrin_Circle.T_Tavrin_Circle"));
	PanelTexture = PluginAsset<UTexture2D>(TEXT("/TavrinBuilding/UI/T_Tavrin_Panel.T_Tavrin_Panel"));

	// The place sound's asset is the wood one; its key stays the plain PlaceSound.
	PlaceSound = PluginAsset<USoundBase>(TEXT("/TavrinBuilding/Audio/S_Tavrin_PlaceWood.S_Tavrin_PlaceWood"));
	InvalidSound = PluginAsset<USoundBase>(TEXT("/TavrinBuilding/Audio/S_Tavrin_Invalid.S_Tavrin_Invalid"));
	UpgradeSound = PluginAsset<USoundBase>(TEXT("/TavrinBuilding/Audio/S_Tavrin_Upgrade.S_Tavrin_Upgrade"));
	RepairSound = PluginAsset<USoundBase>(TEXT("/TavrinBuilding/Audio/S_Tavrin_Repair.S_Tavrin_Repair"));
	DemolishSound = PluginAsset<USoundBase>(TEXT("/TavrinBuilding/Audio/S_Tavrin_Demolish.S_Tavrin_Demolish"));
	CollapseSound = PluginAsset<USoundBase>(TEXT("/TavrinBuilding/Audio/S_Tavrin_Collapse.S_Tavrin_Collapse"));
	HitSound = PluginAsset<USoundBase>(TEXT("/TavrinBuilding/Audio/S_Tavrin_Hit.S_Tavrin_Hit"));
	BuildModeSound = PluginAsset<USoundBase>(TEXT("/TavrinBuilding/Audio/S_Tavrin_BuildMode.S_Tavrin_BuildMode"));
	SelectSound = PluginAsset<USoundBase>(TEXT("/TavrinBuilding/Audio/S_Tavrin_Select.S_Tavrin_Select"));
	LockBeepSound = PluginAsset<USoundBase>(TEXT("/TavrinBuilding/Audio/S_Tavrin_LockBeep.S_Tavrin_LockBeep"));
	LockAcceptSound = PluginAsset<USoundBase>(TEXT("/TavrinBuilding/Audio/S_Tavrin_LockAccept.S_Tavrin_LockAccept"));
	LockDenySound = PluginAsset<USoundBase>(TEXT("/TavrinBuilding/Audio/S_Tavrin_LockDeny.S_Tavrin_LockDeny"));
	SwingSound = PluginAsset<USoundBase>(TEXT("/TavrinBuilding/Audio/S_Tavrin_Swing.S_Tavrin_Swing"));

	bDebugDraw = false;
}

const UTavrinSettings* UTavrinSettings::Get()
{
	return GetDefault<UTavrinSettings>();
}

FName UTavrinSettings::GetCategoryName() const
{
	return FName(TEXT("Plugins"));
}
