// The one object per world that knows every building and tool cupboard of that world and hosts
// the world-wide building rules. It holds only weak references to actors: the lists are filtered
// whenever they are read, so a destroyed building never leaks out of a look-up.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "UObject/WeakObjectPtr.h"
#include "Subsystems/WorldSubsystem.h"
#include "Engine/EngineTypes.h"
#include "GameFramework/Controller.h"
#include "Data/TavrinTypes.h"
#include "Data/TavrinPieceRecords.h"
#include "World/TavrinPlacementRecords.h"
#include "World/TavrinSaveRecords.h"
#include "World/TavrinUpkeepRecords.h"
#include "TavrinBuildingSubsystem.generated.h"

class ATavrinBuilding;
class ATavrinWard;
class ATavrinEffects;
class UPrimitiveComponent;
class UTavrinDamageTable;
class UTavrinPieceDefinition;
class UTavrinPieceSet;
struct FCollisionQueryParams;
struct FHitResult;
struct FTavrinBuilderId;
struct FTavrinPieceEvent;
struct FTavrinPlacement;
struct FTavrinPlacementContext;
struct FTavrinPlacementQuery;
struct FTavrinPlaceRequest;
struct FTavrinPlug;
struct FTavrinSocketCandidate;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_ThreeParams(FTavrinPiecePlacedSignature, ATavrinBuilding*, Building, int32, PieceId, AController*, Instigator);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_FourParams(FTavrinPieceRemovedSignature, ATavrinBuilding*, Building, int32, PieceId, UTavrinPieceDefinition*, Piece, ETavrinPieceEventType, Reason);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_FourParams(FTavrinPieceDamagedSignature, ATavrinBuilding*, Building, int32, PieceId, float, Damage, AController*, Instigator);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_ThreeParams(FTavrinPieceActionSignature, ATavrinBuilding*, Building, int32, PieceId, AController*, Instigator);

// A placement this client already played while predicting it; the server's echo of it is skipped
// once.
struct TAVRINBUILDING_API FTavrinRecentLocalEvent
{
	FVector Location = FVector(0.0f, 0.0f, 0.0f);

	// The world's real time when the prediction played.
	float RealTime = 0.0f;
};

UCLASS()
class TAVRINBUILDING_API UTavrinBuildingSubsystem : public UWorldSubsystem
{
	GENERATED_BODY()

public:
	// The subsystem of the object's world; null without a world or subsystem.
	static UTavrinBuildingSubsystem* Get(const UObject* WorldContextObject);

	UPROPERTY(BlueprintAssignable, Category = "Tavrin")
	FTavrinPiecePlacedSignature OnPiecePlaced;

	UPROPERTY(BlueprintAssignable, Category = "Tavrin")
	FTavrinPieceRemovedSignature OnPieceRemoved;

	UPROPERTY(BlueprintAssignable, Category = "Tavrin")
	FTavrinPieceDamagedSignature OnPieceDamaged;

	UPROPERTY(BlueprintAssignable, Category = "Tavrin")
	FTavrinPieceActionSignature OnPieceUpgraded;

	UPROPERTY(BlueprintAssignable, Category = "Tavrin")
	FTavrinPieceActionSignature OnPieceRepaired;

	// Damage is the health lost; there is no instigator.
	UPROPERTY(BlueprintAssignable, Category = "Tavrin")
	FTavrinPieceDamagedSignature OnPieceDecayed;

private:
	// Upkeep-clock time of the last upkeep pass; 0 means unset.
	double LastUpkeepTime = 0.0;

	// Seconds added to the upkeep clock.
	double UpkeepClockOffset = 0.0;

public:
	// The tool cupboards' upkeep figures must be recomputed.
	bool bUpkeepInfoDirty = true;

private:
	FTimerHandle UpkeepTimerHandle;

public:
	// Every building that has begun play here and not yet ended play; may hold stale entries.
	TArray<TWeakObjectPtr<ATavrinBuilding>> Buildings;

	// Every tool cupboard that has begun play here and not yet ended play.
	TArray<TWeakObjectPtr<ATavrinWard>> Wards;

private:
	UPROPERTY(Transient)
	TArray<UTavrinPieceSet*> PieceSets;

	UPROPERTY(Transient)
	UTavrinDamageTable* DamageTableOverride = nullptr;

	bool bPieceSetsLoaded = false;

	// Real times of the piece-event sounds played recently.
	TArray<float> RecentSoundTimes;

	TArray<FTavrinRecentLocalEvent> RecentLocalEvents;

	UPROPERTY(Transient)
	ATavrinEffects* Effects = nullptr;

public:
	// ---- Script-callable ----

	// The live buildings, in registration order.
	UFUNCTION(BlueprintPure, Category = "Tavrin")
	TArray<ATavrinBuilding*> GetAllBuildings() const;

	UFUNCTION(BlueprintPure, Category = "Tavrin")
	UTavrinPieceDefinition* FindPieceById(FName PieceId) const;

	// The building and piece under a hit; the outputs are written even when false is returned.
	UFUNCTION(BlueprintPure, Category = "Tavrin")
	bool GetPieceFromHit(const FHitResult& Hit, ATavrinBuilding*& OutBuilding, int32& OutPieceId) const;

	UFUNCTION(BlueprintPure, Category = "Tavrin")
	int32 GetTotalPieceCount() const;

	// Destroys every building of the world; does nothing on a network client.
	UFUNCTION(BlueprintCallable, BlueprintAuthorityOnly, Category = "Tavrin")
	void ClearAllBuildings();

	// Removes a piece as demolished, without refund.
	UFUNCTION(BlueprintCallable, BlueprintAuthorityOnly, Category = "Tavrin")
	bool RemovePiece(ATavrinBuilding* Building, int32 PieceId);

	// Where the piece would go for one aim ray, and whether it may go there; changes nothing.
	UFUNCTION(BlueprintPure, Category = "Tavrin")
	FTavrinPlacement FindPlacement(const FTavrinPlacementQuery& Query, const FTavrinPlacementContext& Context) const;

	// The first tool cupboard covering the location that does not authorize Who.
	UFUNCTION(BlueprintPure, Category = "Tavrin")
	ATavrinWard* FindBlockingWard(const FVector& Location, const FTavrinBuilderId& Who) const;

	// The cupboard responsible for a location of a building: among the friendly cupboards that
	// cover it, the one storing the most.
	UFUNCTION(BlueprintPure, Category = "Tavrin")
	ATavrinWard* FindCoveringWard(const ATavrinBuilding* Building, const FVector& Location) const;

	UFUNCTION(BlueprintPure, Category = "Tavrin")
	bool IsInAuthorizedWard(const FVector& Location, const FTavrinBuilderId& Who) const;

	// Places a piece at a world transform, as an admin when validated, never for a cost; returns
	// the new piece's id, 0 on failure.
	UFUNCTION(BlueprintCallable, BlueprintAuthorityOnly, Category = "Tavrin")
	int32 PlacePiece(UTavrinPieceDefinition* Piece, int32 Tier, const FTransform& WorldTransform, ATavrinBuilding* AttachTo, bool bValidate, ATavrinBuilding*& OutBuilding, ETavrinResult& OutResult);

	// Places a piece on the socket of the given type and index of a placed piece.
	UFUNCTION(BlueprintCallable, BlueprintAuthorityOnly, Category = "Tavrin")
	int32 PlaceOnSocket(UTavrinPieceDefinition* Piece, int32 Tier, ATavrinBuilding* Building, int32 TargetPieceId, FName SocketType, int32 SocketIndex, int32 RotationIndex, ETavrinResult& OutResult);

	// ---- Tool actions: upgrade, repair and demolish of a placed piece ----

	// The one rule check of the three tools; clients run it for prompts and costs, the server again
	// before it changes anything. OutCost is the upgrade or repair cost, or the demolish refund.
	UFUNCTION(BlueprintPure, Category = "Tavrin")
	ETavrinResult CheckAction(ETavrinToolMode Mode, ATavrinBuilding* Building, int32 PieceId, int32 TargetTier, const FTavrinPlacementContext& Context, TArray<FTavrinItemCost>& OutCost) const;

	// What bringing the piece back to full health costs; empty when nothing is missing.
	UFUNCTION(BlueprintPure, Category = "Tavrin")
	TArray<FTavrinItemCost> GetRepairCost(ATavrinBuilding* Building, int32 PieceId) const;

	// What demolishing the piece gives back, by the health it has left.
	UFUNCTION(BlueprintPure, Category = "Tavrin")
	TArray<FTavrinItemCost> GetDemolishRefund(ATavrinBuilding* Building, int32 PieceId) const;

	// Each line times Factor in single precision, rounded with a 0.001 allowance; lines that end
	// at 0 or less are dropped.
	static TArray<FTavrinItemCost> ScaleCost(const TArray<FTavrinItemCost>& Cost, float Factor, bool bRoundUp);

	// The server bodies of a player's repair and demolish requests.
	ETavrinResult ServerRepair(ATavrinBuilding* Building, int32 PieceId, const FTavrinPlacementContext& Context, AController* Instigator);
	ETavrinResult ServerDemolish(ATavrinBuilding* Building, int32 PieceId, const FTavrinPlacementContext& Context);

	// ---- Native ----

	// The world's game time in seconds; 0 without a world.
	float GetTime() const;

	// Loads the configured piece sets once; a set that fails to load is not retried.
	void EnsurePieceSets();

	// Adds a set that a builder brings, so that look-ups by piece id find its pieces. The
	// configured sets are loaded first, so the default set stays the first entry.
	void AddPieceSet(UTavrinPieceSet* Set);

	// Registration, called from the actors' own begin-play and end-play.
	void RegisterBuilding(ATavrinBuilding* Building);
	void UnregisterBuilding(ATavrinBuilding* Building);
	void RegisterWard(ATavrinWard* Ward);
	void UnregisterWard(ATavrinWard* Ward);

	// True when the placement's piece would overlap an existing or predicted piece or blocking
	// world geometry.
	bool CheckOverlap(const FTavrinPlacement& Placement, const FTavrinPlacementContext& Context, const TArray<UPrimitiveComponent*>& IgnoreComponents) const;

	// ---- Placement: support, ground, sockets, evaluation and the server's placement ----

	// The stability a new piece would have from the placed pieces it touches; bSupported tells
	// whether it touches any.
	float ComputeStability(const FTavrinPlacement& Placement, bool& bSupported) const;

	// Turns an aim hit on the ground into a placement; the caller sets Piece and Tier.
	void PlaceOnGround(const FTavrinPlacementQuery& Query, const FHitResult& Hit, FTavrinPlacement& Placement, TArray<UPrimitiveComponent*>& IgnoreComponents) const;

	// Snaps a transform to the grid of Frame: yaw to quarter turns, X and Y to the cell; Z kept.
	static FTransform SnapToBuildingGrid(const FTransform& Transform, const FTransform& Frame, float Cell);

	// Sets a foundation's height from the ground under its footprint and computes its stilts.
	ETavrinResult FitToGround(const UTavrinPieceDefinition* Piece, FTransform& Transform, float HeightOffset, bool bValidate, TArray<float>& Stilts, TArray<UPrimitiveComponent*>* IgnoreComponents = nullptr) const;

	// Traces the ground under each footprint point; false when any trace missed.
	bool SampleGround(const UTavrinPieceDefinition* Piece, const FTransform& Transform, TArray<float>& Heights, TArray<UPrimitiveComponent*>* IgnoreComponents = nullptr) const;

	// Keeps every building and tool cupboard out of a ground trace.
	void IgnoreAllBuildings(FCollisionQueryParams& Params) const;

	// The new piece's transform for a plug on a socket, in the socket transform's space.
	static FTransform AttachToSocket(const FTransform& SocketTransform, const FTavrinPlug& Plug, int32 RotationIndex);

	// Appends the scored socket candidates near the aim segment from Start to Aim.
	void AddSocketCandidates(const FTavrinPlacementQuery& Query, const FVector& Start, const FVector& Aim, TArray<FTavrinSocketCandidate>& Candidates) const;

	// Every world transform the piece can take on the sockets of one placed piece.
	void GetSocketCandidates(const UTavrinPieceDefinition* Piece, const ATavrinBuilding* Building, int32 TargetPieceId, TArray<FTransform>& Transforms) const;

	// The one evaluation every placement passes; may write only the placement's Stability.
	ETavrinResult EvaluatePlacement(FTavrinPlacement& Placement, const FTavrinPlacementContext& Context, const TArray<UPrimitiveComponent*>& IgnoreComponents) const;

	// The building's access and the tool-cupboard rules for one placement.
	ETavrinResult CheckPlacementRights(const FTavrinPlacement& Placement, const FTavrinBuilderId& Who) const;

	// Rebuilds a client's request on the server, checks it, takes the cost and adds the piece.
	ETavrinResult ServerPlace(const FTavrinPlaceRequest& Request, const FTavrinPlacementContext& Context, AController* Instigator, ATavrinBuilding*& OutBuilding, int32& OutPieceId);

	// Starts a building owned by the context's builder; null on a client or when the spawn fails.
	ATavrinBuilding* SpawnBuilding(const FTransform& Transform, const FTavrinPlacementContext& Context);

	// Seconds of the upkeep clock: UTC or game time, plus the offset.
	double GetUpkeepClock() const;

	// Takes the upkeep clock as the last upkeep time when none is set and arms the upkeep timer;
	// server game worlds only, once.
	void StartUpkeepTimer();

	// Plays one cosmetic piece event on this machine; nothing on a dedicated server.
	void PlayPieceEvent(const FTavrinPieceEvent& Event);

	// This world's effects actor, spawned when there is none or it is going; null when it cannot be
	// spawned, and then nothing more is shown.
	ATavrinEffects* FindOrSpawnEffects();

	// Native access for the rules that keep these members.
	bool IsUpkeepInfoDirty() const { return bUpkeepInfoDirty; }
	void SetUpkeepInfoDirty(bool bDirty) { bUpkeepInfoDirty = bDirty; }
	double GetUpkeepClockOffset() const { return UpkeepClockOffset; }
	void SetUpkeepClockOffset(double Offset) { UpkeepClockOffset = Offset; }
	double GetLastUpkeepTime() const { return LastUpkeepTime; }
	// The clock counts as seeded from then on, whatever the value.
	void SetLastUpkeepTime(double Time) { LastUpkeepTime = Time; bUpkeepClockSeeded = true; }
	const FTimerHandle& GetUpkeepTimerHandle() const { return UpkeepTimerHandle; }
	ATavrinEffects* GetEffects() const { return Effects; }
	void SetEffects(ATavrinEffects* InEffects) { Effects = InEffects; }
	const TArray<UTavrinPieceSet*>& GetPieceSets() const { return PieceSets; }
	bool ArePieceSetsLoaded() const { return bPieceSetsLoaded; }
	const TArray<FTavrinRecentLocalEvent>& GetRecentLocalEvents() const { return RecentLocalEvents; }
	void AddRecentLocalEvent(const FVector& Location, float RealTime);
	const TArray<float>& GetRecentSoundTimes() const { return RecentSoundTimes; }

	// ---- Damage and raid rules ----

	// Whether the settings' raid rule lets Attacker damage the building. Damage without an
	// instigating controller (the world's, or a script's) is always allowed, whatever the rule.
	bool CanDamage(ATavrinBuilding* Building, int32 PieceId, AController* Attacker, FName ToolTag) const;

	// The table that scales tool damage here: this machine's override, else the first piece set's,
	// else the settings' default piece set's, else the settings' own; null when none loads.
	UFUNCTION(BlueprintPure, Category = "Tavrin")
	UTavrinDamageTable* GetDamageTable() const;

	// Overrides the table on this machine only; null goes back to the configured choice.
	UFUNCTION(BlueprintCallable, Category = "Tavrin")
	void SetDamageTable(UTavrinDamageTable* Table);

	// ---- Result texts ----

	// The text shown for a result, keyed by the result's enumerator name in the "Tavrin"
	// namespace; Ok and values outside the enumeration give the empty text.
	static FText GetResultText(ETavrinResult Result);

	// ---- Saves: the world's save record, restoring it, prefab records and the world checksum ----

	// Every building that holds a piece, with the upkeep clock.
	UFUNCTION(BlueprintPure, Category = "Tavrin")
	FTavrinWorldSaveData GetSaveData() const;

	// Restores the records' buildings (after destroying the world's own when bClearExisting) and,
	// when clearing, the saved upkeep clock; returns the pieces restored, 0 on a client.
	UFUNCTION(BlueprintCallable, BlueprintAuthorityOnly, Category = "Tavrin")
	int32 LoadSaveData(const FTavrinWorldSaveData& Data, bool bClearExisting, bool bRecheckGround);

	// One building record placed at Origin; null when none of its pieces could be restored.
	ATavrinBuilding* LoadBuilding(const FTavrinBuildingSaveData& Record, const FTransform& Origin, bool bRecheckGround, int32& OutCount);

	// The building's record relative to Origin, without its owner; the defaults for no building.
	static FTavrinBuildingSaveData MakePrefabData(const ATavrinBuilding* Building, const FTransform& Origin);

	// "pieces=<n> crc=<8 hex digits>" over a canonical text of every piece, the same on every
	// machine that holds the same pieces, whatever order they were added or registered in.
	FString GetWorldChecksum() const;

	// Engine overrides.
	virtual void Deinitialize() override;

	// ---- Upkeep and decay ----

	// Moves the upkeep clock forward; a negative or non-finite amount changes nothing. The next
	// timer tick or RunUpkeepNow sees the jump.
	UFUNCTION(BlueprintCallable, BlueprintAuthorityOnly, Category = "Tavrin")
	void AdvanceUpkeepClock(float Seconds);

	// The upkeep pass: charges every cupboard for the time since the last pass and decays what
	// went unpaid. Nothing on a network client.
	UFUNCTION(BlueprintCallable, BlueprintAuthorityOnly, Category = "Tavrin")
	void RunUpkeepNow();

	// Recomputes the cupboards' rates and covered counts; charges nothing. Nothing on a network
	// client.
	UFUNCTION(BlueprintCallable, BlueprintAuthorityOnly, Category = "Tavrin")
	void RefreshUpkeepInfo();

	// Hours an unpaid piece of this tier takes to lose its full health; 0 never decays.
	UFUNCTION(BlueprintPure, Category = "Tavrin")
	static float GetDecayHours(const UTavrinPieceDefinition* Piece, int32 Tier);

	// The tier's daily upkeep lines, or its cost when it names none; the pass scales a cost by
	// the settings' daily share, this does not.
	UFUNCTION(BlueprintPure, Category = "Tavrin")
	static TArray<FTavrinItemCost> GetPieceUpkeep(const UTavrinPieceDefinition* Piece, int32 Tier);

	// The 2-second timer's callback: a pass once the interval has gone by, else a refresh of
	// stale figures.
	void TickUpkeep();

	// Every live cupboard with the pieces it pays for, and the pieces no cupboard covers; both
	// outputs are emptied first.
	void AssignPiecesToWards(FTavrinUpkeepWardMap& OutWards, TArray<FTavrinUpkeepPieceRef>& OutUncovered) const;

	// The cupboard may pay for the building's pieces: the rule FindCoveringWard applies.
	static bool IsWardFriendlyTo(const ATavrinWard& Ward, const ATavrinBuilding& Building);

	// A pass, the timer's start or a load has set LastUpkeepTime. A flag, not LastUpkeepTime > 0:
	// the game-time clock legitimately reads 0 when the world starts.
	bool IsUpkeepClockSeeded() const { return bUpkeepClockSeeded; }

private:
	// One piece loses the health of Seconds unpaid seconds; removed as decayed at 0.
	void DecayPiece(const FTavrinUpkeepPieceRef& Ref, float Seconds);

	bool bUpkeepClockSeeded = false;
};
