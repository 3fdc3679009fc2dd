// One building of the world: a replicated actor holding all its pieces as records in one fast
// array, with the owner, team and permissions that every rule tests. Each machine derives its own
// look-up structures, contact graph, bounds, stability and instanced drawing from the records; the
// expensive part of that work waits for the building's tick, which runs only while work is pending.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "UObject/WeakObjectPtr.h"
#include "Templates/SubclassOf.h"
#include "GameFramework/Actor.h"
#include "GameFramework/Controller.h"
#include "Components/HierarchicalInstancedStaticMeshComponent.h"
#include "Engine/NetSerialization.h"
#include "Data/TavrinTypes.h"
#include "Data/TavrinAccessRecords.h"
#include "Data/TavrinPiece.h"
#include "Data/TavrinStabilityGraph.h"
#include "Data/TavrinBoxUnion.h"
#include "World/TavrinHull.h"
#include "TavrinBuilding.generated.h"

class ATavrinPieceActor;
class UDamageType;
class UStaticMesh;
class UTavrinPieceDefinition;
struct FHitResult;
struct FTavrinBuildingSaveData;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FTavrinBuildingPieceSignature, ATavrinBuilding*, Building, int32, PieceId);

// Where a building's flushes of pending work spent their time, step by step (seconds, summed over
// every flush since the building began), so that profiling can tell which step grows with the
// building.
struct TAVRINBUILDING_API FTavrinFlushTimings
{
	int64 Flushes = 0;
	double IdMap = 0.0;
	double RenderBatches = 0.0;
	// The part of RenderBatches spent in the instance components' own calls (their instances and
	// collision bodies).
	double RenderComponents = 0.0;
	double Bounds = 0.0;
	double Stability = 0.0;
	double Collapses = 0.0;
	double Events = 0.0;
};

UCLASS(NotPlaceable)
class TAVRINBUILDING_API ATavrinBuilding : public AActor
{
	GENERATED_BODY()

public:
	ATavrinBuilding();

	UPROPERTY(Replicated)
	FTavrinPieceArray Pieces;

	// Player id of the owner; empty means nobody.
	UPROPERTY(BlueprintReadOnly, Replicated, Category = "Building")
	FString OwnerId;

	// -1 means no team.
	UPROPERTY(BlueprintReadOnly, Replicated, Category = "Building")
	int32 OwnerTeam = -1;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Replicated, Category = "Building")
	FTavrinPermissions Permissions;

	// Where the building stands, on the same grid as its pieces.
	UPROPERTY(ReplicatedUsing = OnRep_Origin)
	FVector_NetQuantize10 OriginLocation = FVector_NetQuantize10(0.0f, 0.0f, 0.0f);

	// World yaw in steps of 360/65536 degrees; a building always stands upright.
	UPROPERTY(ReplicatedUsing = OnRep_Origin)
	uint16 OriginYaw = 0;

	UPROPERTY(BlueprintAssignable, Category = "Building")
	FTavrinBuildingPieceSignature OnPieceAdded;

	UPROPERTY(BlueprintAssignable, Category = "Building")
	FTavrinBuildingPieceSignature OnPieceChanged;

	UPROPERTY(BlueprintAssignable, Category = "Building")
	FTavrinBuildingPieceSignature OnPieceRemoved;

	// Charged no upkeep and never decays.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Replicated, Category = "Building")
	bool bExemptFromUpkeep = false;

	// Upkeep-clock time before which uncovered pieces of this building do not decay. It travels
	// to clients so that their HUD can tell how long the grace still runs; scripts do not see it.
	UPROPERTY(Replicated)
	double DecayGraceUntil = 0.0;

	// ---- Script-callable ----

	UFUNCTION(BlueprintPure, Category = "Building")
	bool CanAccess(ETavrinAction Action, const FTavrinBuilderId& Who) const;

	// Takes Amount times the tier's multiplier off the piece; returns what was taken off.
	UFUNCTION(BlueprintCallable, BlueprintAuthorityOnly, Category = "Building")
	float DamagePiece(int32 PieceId, float Amount, AController* EventInstigator, AActor* DamageCauser);

	UFUNCTION(BlueprintPure, Category = "Building")
	int32 FindPieceFromHit(const FHitResult& Hit) const;

	UFUNCTION(BlueprintCallable, Category = "Building")
	void FlushPendingWork();

	UFUNCTION(BlueprintPure, Category = "Building")
	bool GetPiece(int32 PieceId, FTavrinPiece& OutPiece) const;

	UFUNCTION(BlueprintPure, Category = "Building")
	ATavrinPieceActor* GetPieceActor(int32 PieceId) const;

	UFUNCTION(BlueprintPure, Category = "Building")
	int32 GetPieceCount() const;

	UFUNCTION(BlueprintPure, Category = "Building")
	TArray<int32> GetPieceIds() const;

	UFUNCTION(BlueprintPure, Category = "Building")
	float GetPieceStability(int32 PieceId) const;

	UFUNCTION(BlueprintPure, Category = "Building")
	FTransform GetPieceTransform(int32 PieceId) const;

	UFUNCTION(BlueprintPure, Category = "Building")
	int32 GetRenderComponentCount() const;

	UFUNCTION(BlueprintPure, Category = "Building")
	FString GetRenderStats() const;

	UFUNCTION(BlueprintPure, Category = "Building")
	bool HasPiece(int32 PieceId) const;

	UFUNCTION(BlueprintCallable, BlueprintAuthorityOnly, Category = "Building")
	void SetOwnerInfo(FString InOwnerId, int32 InTeam);

	UFUNCTION(BlueprintCallable, BlueprintAuthorityOnly, Category = "Building")
	void SetPermissions(const FTavrinPermissions& InPermissions);

protected:
	// Declared in this order so that the native bodies of the two multicasts take their virtual
	// slots hit first, then events.
	UFUNCTION(NetMulticast, Unreliable)
	void MulticastHit(UTavrinPieceDefinition* Piece, uint8 Tier, FVector_NetQuantize10 Impact, FVector_NetQuantizeNormal Normal);

	UFUNCTION(NetMulticast, Unreliable)
	void MulticastEvents(const TArray<FTavrinPieceEvent>& Events);

	UFUNCTION()
	void OnRep_Origin();

public:
	// ---- Native operations ----

	// Adds a piece at a world transform; returns its id, or 0 when nothing was added.
	int32 AddPiece(UTavrinPieceDefinition* Piece, int32 TierIndex, const FTransform& WorldTransform, const TArray<float>& Stilts, bool bGrounded, float InitialHealth, int32 RequestedId);

	bool RemovePiece(int32 PieceId, ETavrinPieceEventType Reason);

	// The upgrade: the caller charges the cost and queues the event.
	bool SetPieceTier(int32 PieceId, int32 NewTier);

	// Sets a piece's health for repair and decay, clamped to [0, MaxHealth]; removes nothing and
	// queues no event.
	bool SetPieceHealth(int32 PieceId, float NewHealth);

	FTavrinPiece* FindPiece(int32 PieceId);
	const FTavrinPiece* FindPiece(int32 PieceId) const;

	// Appends the ids of the pieces whose origin lies within Radius of WorldPoint.
	void QueryPiecesInRadius(const FVector& WorldPoint, float Radius, TArray<int32>& OutIds) const;

	FTransform GetPieceWorldTransform(const FTavrinPiece& Piece) const;

	// The frame piece records are stored in: the root component's, identity without one.
	FTransform GetRootWorldTransform() const;

	FTavrinBuildingSaveData GetSaveData() const;

	static bool TestAccess(ETavrinAccess Access, const FTavrinBuilderId& Who, const FString& InOwnerId, int32 InOwnerTeam);

	static FName ResolveDamageToolTag(TSubclassOf<UDamageType> DamageType, AActor* DamageCauser, AController* EventInstigator);

	// The one funnel of damage to a piece: redirection, raid rule, damage table, hit broadcast,
	// then DamagePiece.
	float ApplyToolToPiece(int32 PieceId, float Damage, FName ToolTag, TSubclassOf<UDamageType> DamageType, AController* Attacker, AActor* DamageCauser, const FVector& HitLocation, const FVector& HitNormal, ETavrinResult* OutResult = nullptr);

	void QueuePieceEvent(ETavrinPieceEventType Type, const FTavrinPiece& Piece);
	void EnsureTickEnabled();

	// Client side: places the piece actor from its record.
	void SyncPieceActorTransform(int32 PieceId);

	// Server side: spawns the actor of an actor-backed piece.
	ATavrinPieceActor* SpawnPieceActor(const FTavrinPiece& Piece);

	// What a piece actor calls once it knows its building; replaces the entry for PieceId.
	void RegisterPieceActor(int32 PieceId, ATavrinPieceActor* Actor);

	// World-space bounds of every piece's hulls; invalid while the building has no hulls.
	const FBox& GetCachedBounds() const { return CachedBounds.Get(); }

	const FString& GetOwnerId() const { return OwnerId; }
	int32 GetOwnerTeam() const { return OwnerTeam; }
	const FTavrinPermissions& GetPermissions() const { return Permissions; }

	// Bookkeeping every machine runs for an added, changed or removed record.
	void HandlePieceAdded(const FTavrinPiece& Piece);
	void HandlePieceChanged(const FTavrinPiece& Piece);
	void HandlePieceRemoved(const FTavrinPiece& Piece);

	void MarkIdMapDirty() { bIdMapDirty = true; }
	/** An item appended to the array by replication: extends a clean id map at once, as an append on the server does. */
	void NoteReplicatedAppend(const FTavrinPiece& Item);

	// The largest bounding radius among the definitions of pieces ever added here.
	float GetMaxPieceRadius() const { return MaxPieceRadius; }

	// Read-only views of derived state, for the rules that walk the building.
	const TMap<int32, TArray<int32>>& GetNeighbors() const { return Neighbors; }
	const TArray<FTavrinRenderBatch>& GetRenderBatches() const { return RenderBatches; }
	const TArray<FTavrinCollapseEntry>& GetCollapseQueue() const { return CollapseQueue; }
	bool IsCollapsing(int32 PieceId) const { return CollapsingIds.Contains(PieceId); }
	int32 GetPendingEventCount() const { return PendingEvents.Num(); }
	float GetDestroyAt() const { return DestroyAt; }
	int32 GetNextPieceId() const { return NextPieceId; }
	// A restored building continues its saved sequence; AddPiece still keeps it above every id.
	void SetNextPieceId(int32 InNextPieceId);
	int32 GetSpatialCellCount() const { return SpatialCells.Num(); }
	int32 GetKnownPieceTier(int32 PieceId) const;
	const FTavrinFlushTimings& GetFlushTimings() const { return FlushTimings; }

	// The best product of support factors along any chain from a grounded node.
	static void SolveStability(const TArray<FTavrinStabilityNode>& Nodes, ETavrinStabilityMode Mode, TArray<float>& OutValues);

	// The full solve over the building as it stands, one value per record in array order, storing
	// nothing: what the kept values and every later flush's are checked against.
	void SolveStabilityInFull(TArray<float>& OutValues);
	// Flushes re-solve only what their changes can reach, unless this is turned off; then every
	// flush that has stability to recompute solves the whole building.
	void SetIncrementalStability(bool bEnabled);
	const FTavrinStabilityGraph& GetStabilityGraph() const { return StabilityGraph; }

	// Events split into consecutive sends of at most 48, in queue order.
	static TArray<TArray<FTavrinPieceEvent>> MakeEventBatches(const TArray<FTavrinPieceEvent>& Events);

	// The instance-component name of a mesh: its object name and the hash of its path.
	static FString MakeRenderComponentName(const UStaticMesh* Mesh);

	// Engine overrides.
	virtual void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override;
	virtual void PostInitializeComponents() override;
	virtual void Tick(float DeltaSeconds) override;
	virtual float TakeDamage(float DamageAmount, const FDamageEvent& DamageEvent, AController* EventInstigator, AActor* DamageCauser) override;

protected:
	virtual void BeginPlay() override;
	virtual void EndPlay(const EEndPlayReason::Type EndPlayReason) override;

private:
	UPROPERTY(Transient)
	TArray<UHierarchicalInstancedStaticMeshComponent*> RenderComponents;

	UPROPERTY()
	int32 NextPieceId = 1;

	TArray<FTavrinRenderBatch> RenderBatches;
	TArray<int32> PendingInstanceIds;
	// Pieces whose record changed since the last flush, whose instances are built again when
	// their batch is refilled rather than copied.
	TSet<int32> ChangedInstanceIds;
	mutable TMap<int32, int32> IdToIndex;
	mutable bool bIdMapDirty = true;
	// A cell's entries keep the piece's building-space location, so that a radius query filters by
	// distance without looking each record up.
	struct FCellEntry
	{
		int32 Id = 0;
		FVector Location = FVector(0.0f, 0.0f, 0.0f);
	};
	TMap<FIntVector, TArray<FCellEntry>> SpatialCells;
	// A box holding every occupied cell (it may hold empty ones after removals), so that a radius
	// query does not probe cells beyond the building.
	FIntVector OccupiedCellMin = FIntVector(0, 0, 0);
	FIntVector OccupiedCellMax = FIntVector(-1, -1, -1);
	TMap<int32, TArray<int32>> Neighbors;
	TMap<int32, TWeakObjectPtr<ATavrinPieceActor>> PieceActors;
	TMap<int32, uint8> KnownPieces;
	float DestroyAt = -1.0f;
	FTavrinBoxUnion CachedBounds;
	bool bStabilityDirty = false;
	bool bBoundsDirty = false;
	FVector LastChangeLocation = FVector(0.0f, 0.0f, 0.0f);
	TArray<FTavrinCollapseEntry> CollapseQueue;
	TSet<int32> CollapsingIds;
	TArray<FTavrinPieceEvent> PendingEvents;
	FTavrinFlushTimings FlushTimings;
	FTavrinStabilityGraph StabilityGraph;
	bool bIncrementalStability = true;
	// Every record holds 1.0 since a recompute in the mode that ignores stability.
	bool bStabilityOffApplied = false;

	// Kept as pieces are added, so that radial damage need not scan the definitions per event.
	float MaxPieceRadius = 0.0f;

	// What the flush derives from each piece's world transform alone, kept from the piece's
	// addition so that a flush does not rebuild every piece's hulls. Valid while the root stands
	// where it stood when they were computed.
	struct FDerivedPiece
	{
		FBox Bounds = FBox(ForceInit);
		float CenterZ = 0.0f;
		// The hulls grown by the contact margin, which every later neighbour's contact test needs.
		TArray<FTavrinHull> ContactHulls;
		// The union of their bounds, kept only when it stands for every one of them (set, free of
		// NaN): a piece whose contact bounds miss it cannot touch it, whatever the hulls say.
		FBox ContactBounds = FBox(ForceInit);
	};
	TMap<int32, FDerivedPiece> DerivedPieces;
	FTransform DerivedRoot = FTransform::Identity;
	// The cached bounds are the union of the kept pieces' bounds, all made at DerivedRoot (as
	// the empty bounds of a new building are), so that a removal can take its piece's bounds out.
	bool bBoundsFollowDerived = true;

	FDerivedPiece ComputeDerived(const FTavrinPiece& Piece) const;
	// Recomputes every entry when the root has moved since they were made.
	void RefreshDerivedPieces();
	bool IsDerivedRootCurrent() const;

	void RebuildIdMap() const;
	// The server's order-keeping removal of the record that stood at RemovedIndex.
	void ShiftIdMapAfterRemoval(int32 RemovedId, int32 RemovedIndex);
	float GetWorldTime() const;
	bool IsGameWorld() const;
	static FIntVector CellOf(const FVector& LocalLocation);
	void AddToCell(const FTavrinPiece& Piece);
	void RemoveFromCell(const FTavrinPiece& Piece);
	void LinkNeighbors(const FTavrinPiece& Piece, const TArray<FTavrinHull>& Own);
	void UnlinkNeighbors(int32 PieceId);
	void GrowCachedBounds(const FDerivedPiece& Derived);

	// Rendering.
	FTavrinRenderBatch& FindOrCreateRenderBatch(UStaticMesh* Mesh);
	void MarkPieceBatchesDirty(const FTavrinPiece& Piece);
	// Records the record's tier as the one drawn, refilling the batches of both the old and the new tier.
	void AdoptKnownTier(const FTavrinPiece& Piece);
	void FlushRenderBatches();
	void ClearBatchInstances(FTavrinRenderBatch& Batch);
	// Clears one batch and stages its instances again, in array order, for every piece it draws.
	void RefillRenderBatch(int32 BatchIndex, TArray<FTransform>& Into);
	// Whether a known piece is drawn by the batch of Mesh, as its main mesh or its stilts.
	bool DrawsWithMesh(const FTavrinPiece& Piece, const UStaticMesh* Mesh) const;
	// With Staged set, the instance transforms are collected there for one bulk add instead of
	// being added one by one (each addition rebuilds the component's collision).
	void AddPieceInstances(FTavrinRenderBatch& Batch, const FTavrinPiece& Piece, TArray<FTransform>* Staged = nullptr);

	// Pending work.
	void RecomputeStability();
	// The solve on nodes whose neighbours are listed in one flat array: node I's neighbours are
	// NeighborIndices[NeighborStart[I] .. NeighborStart[I + 1]); the nodes' own lists are ignored.
	// OutParents, when given, gets for each node the node its value came from (-1 for none).
	static void SolveStabilityFlat(const TArray<FTavrinStabilityNode>& Nodes, const TArray<int32>& NeighborStart, const TArray<int32>& NeighborIndices, ETavrinStabilityMode Mode, TArray<float>& OutValues, TArray<int32>* OutParents = nullptr);
	// A record's node, without its neighbours.
	void MakeStabilityNode(const FTavrinPiece& Piece, FTavrinStabilityNode& OutNode) const;
	// One node per record in array order, with the neighbours of each as indices into the array.
	void BuildStabilityNodes(TArray<FTavrinStabilityNode>& OutNodes, TArray<int32>& OutNeighborStart, TArray<int32>& OutNeighborIndices);
	void RecomputeStabilityInFull(ETavrinStabilityMode Mode, float MinStability);
	// False when the kept graph cannot answer; no record is changed then.
	bool RecomputeStabilityByParts(ETavrinStabilityMode Mode, float MinStability);
	// Schedules the unstable pieces among the records at Indices, which are in array order.
	void ScheduleCollapses(const TArray<int32>& Indices, float MinStability);
	// The graph's record of an added piece, with its links.
	void NoteStabilityNodeAdded(const FTavrinPiece& Piece);
	void RecomputeBounds();
	void SendPendingEvents();
	void NotifyUpkeepInfoDirty();
};
