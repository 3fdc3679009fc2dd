// The building's late work: changes only set flags and queue records, and the tick, which runs
// only while something is pending, flushes them in a fixed order: id map, render batches, bounds,
// stability (which schedules collapses), then on the server due collapses, event batches and a
// pending self-destruction.
#include "Data/TavrinBuilding.h"

#include "Engine/World.h"
#include "HAL/PlatformTime.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinSettings.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinHull.h"

namespace
{
	// Events per unreliable call: enough that a large collapse costs a few calls, small enough
	// for one packet.
	constexpr int32 MaxEventsPerBatch = 48;
	// Height difference below which two pieces count as side by side.
	constexpr float SideBySideHeight = 50.0f;
	// Width of one ring of a collapse wave.
	constexpr float CollapseRingWidth = 300.0f;
}

void ATavrinBuilding::Tick(float DeltaSeconds)
{
	Super::Tick(DeltaSeconds);
	FlushPendingWork();
}

void ATavrinBuilding::EnsureTickEnabled()
{
	if (!IsActorTickEnabled())
	{
		SetActorTickEnabled(true);
	}
}

void ATavrinBuilding::QueuePieceEvent(ETavrinPieceEventType Type, const FTavrinPiece& Piece)
{
	if (!HasAuthority() || !Piece.Piece || !IsGameWorld())
	{
		return;
	}
	const FTransform World = GetPieceWorldTransform(Piece);
	FTavrinPieceEvent& Event = PendingEvents.AddDefaulted_GetRef();
	Event.Type = Type;
	Event.Piece = Piece.Piece;
	Event.Tier = Piece.Tier;
	Event.Location = FVector_NetQuantize10(World.GetTranslation());
	Event.Rotation = World.Rotator();
	EnsureTickEnabled();
}

void ATavrinBuilding::FlushPendingWork()
{
	// Each step's time is summed for profiling; reading the clock costs far less than any step.
	FTavrinFlushTimings& Timings = FlushTimings;
	++Timings.Flushes;
	double StepStart = FPlatformTime::Seconds();
	auto EndStep = [&StepStart](double& Into)
	{
		const double Now = FPlatformTime::Seconds();
		Into += Now - StepStart;
		StepStart = Now;
	};
	if (bIdMapDirty)
	{
		RebuildIdMap();
	}
	EndStep(Timings.IdMap);
	FlushRenderBatches();
	EndStep(Timings.RenderBatches);
	if (bBoundsDirty)
	{
		RecomputeBounds();
	}
	EndStep(Timings.Bounds);
	if (bStabilityDirty)
	{
		bStabilityDirty = false;
		RecomputeStability();
	}
	EndStep(Timings.Stability);
	if (HasAuthority())
	{
		const float Now = GetWorldTime();
		const bool bCollapsesQueued = CollapseQueue.Num() > 0;
		if (bCollapsesQueued)
		{
			TArray<int32> Due;
			for (int32 Index = CollapseQueue.Num() - 1; Index >= 0; --Index)
			{
				if (Now >= CollapseQueue[Index].Time)
				{
					Due.Add(CollapseQueue[Index].PieceId);
					CollapseQueue.RemoveAtSwap(Index);
				}
			}
			for (const int32 Id : Due)
			{
				RemovePiece(Id, ETavrinPieceEventType::Collapsed);
			}
		}
		EndStep(Timings.Collapses);
		SendPendingEvents();
		EndStep(Timings.Events);
		if (DestroyAt > 0.0f)
		{
			if (Pieces.Items.Num() == 0 && Now >= DestroyAt)
			{
				Destroy();
			}
			return;
		}
		if (bCollapsesQueued)
		{
			return;
		}
	}
	if (!bStabilityDirty && !bIdMapDirty && !bBoundsDirty && PendingInstanceIds.Num() == 0)
	{
		SetActorTickEnabled(false);
	}
}

TArray<TArray<FTavrinPieceEvent>> ATavrinBuilding::MakeEventBatches(const TArray<FTavrinPieceEvent>& Events)
{
	TArray<TArray<FTavrinPieceEvent>> Batches;
	for (int32 Start = 0; Start < Events.Num(); Start += MaxEventsPerBatch)
	{
		TArray<FTavrinPieceEvent>& Batch = Batches.AddDefaulted_GetRef();
		Batch.Append(Events.GetData() + Start, FMath::Min(MaxEventsPerBatch, Events.Num() - Start));
	}
	return Batches;
}

void ATavrinBuilding::SendPendingEvents()
{
	if (PendingEvents.Num() == 0)
	{
		return;
	}
	// Sending may play the events on a listen host, and playback may queue more; send a snapshot.
	const TArray<FTavrinPieceEvent> Sending = MoveTemp(PendingEvents);
	PendingEvents.Reset();
	for (const TArray<FTavrinPieceEvent>& Batch : MakeEventBatches(Sending))
	{
		MulticastEvents(Batch);
	}
}

void ATavrinBuilding::MulticastEvents_Implementation(const TArray<FTavrinPieceEvent>& Events)
{
	if (GetNetMode() == NM_DedicatedServer)
	{
		return;
	}
	UTavrinBuildingSubsystem* Subsystem = UTavrinBuildingSubsystem::Get(this);
	if (!Subsystem)
	{
		return;
	}
	for (const FTavrinPieceEvent& Event : Events)
	{
		Subsystem->PlayPieceEvent(Event);
	}
}

void ATavrinBuilding::MulticastHit_Implementation(UTavrinPieceDefinition* /*Piece*/, uint8 /*Tier*/, FVector_NetQuantize10 /*Impact*/, FVector_NetQuantizeNormal /*Normal*/)
{
	// Hit sounds and chips are played by the debris effects, which come with their own work.
}

void ATavrinBuilding::RecomputeStability()
{
	const int32 Count = Pieces.Items.Num();
	const UTavrinSettings* Settings = UTavrinSettings::Get();
	const ETavrinStabilityMode Mode = Settings ? Settings->StabilityMode : ETavrinStabilityMode::Weight;
	if (Mode == ETavrinStabilityMode::Off)
	{
		// Everything stands fully supported and nothing collapses: no graph is needed.
		RefreshDerivedPieces();
		for (FTavrinPiece& Piece : Pieces.Items)
		{
			Piece.Stability = 1.0f;
		}
		return;
	}
	// Ids are handed out in sequence, so they are usually compact: a table indexed by id then
	// answers each link's look-up with one read. Sparse ids (restored from elsewhere) use the id
	// map, which the flush has brought up to date; a map that does not hold exactly the array's
	// records (a client's receive may leave it short) is rebuilt first.
	int32 MinId = 0;
	int32 MaxId = 0;
	for (const FTavrinPiece& Piece : Pieces.Items)
	{
		MinId = FMath::Min(MinId, Piece.Id);
		MaxId = FMath::Max(MaxId, Piece.Id);
	}
	TArray<int32> IndexById;
	const bool bDense = MinId >= 0 && (int64)MaxId <= (int64)Count * 4 + 1024;
	bool bMapFresh = false;
	if (bDense)
	{
		IndexById.Init(INDEX_NONE, MaxId + 1);
		for (int32 Index = 0; Index < Count; ++Index)
		{
			IndexById[Pieces.Items[Index].Id] = Index;
		}
	}
	else
	{
		bMapFresh = bIdMapDirty || IdToIndex.Num() != Count;
		if (bMapFresh)
		{
			RebuildIdMap();
		}
	}
	// In the map, a miss or a stale slot of a map that was not just rebuilt is looked up again in
	// a fresh one.
	auto FindIndex = [this, bDense, &IndexById, &bMapFresh](int32 Id)
	{
		if (bDense)
		{
			return IndexById.IsValidIndex(Id) ? IndexById[Id] : (int32)INDEX_NONE;
		}
		for (;;)
		{
			const int32* Found = IdToIndex.Find(Id);
			if (Found && Pieces.Items.IsValidIndex(*Found) && Pieces.Items[*Found].Id == Id)
			{
				return *Found;
			}
			if (bMapFresh)
			{
				return (int32)INDEX_NONE;
			}
			RebuildIdMap();
			bMapFresh = true;
		}
	};

	TArray<FTavrinStabilityNode> Nodes;
	Nodes.SetNum(Count);
	TArray<int32> NeighborStart;
	NeighborStart.SetNumUninitialized(Count + 1);
	TArray<int32> NeighborIndices;
	NeighborIndices.Reserve(Count * 4);
	TArray<FTavrinBox> Boxes;
	RefreshDerivedPieces();
	for (int32 Index = 0; Index < Count; ++Index)
	{
		const FTavrinPiece& Piece = Pieces.Items[Index];
		FTavrinStabilityNode& Node = Nodes[Index];
		NeighborStart[Index] = NeighborIndices.Num();
		if (!Piece.Piece)
		{
			continue;
		}
		if (const FDerivedPiece* Derived = DerivedPieces.Find(Piece.Id))
		{
			Node.Z = Derived->CenterZ;
		}
		else
		{
			Piece.Piece->GetBoxes(Boxes);
			const FVector Center = Boxes.Num() > 0 ? Boxes[0].Center : FVector(0.0f, 0.0f, 0.0f);
			Node.Z = GetPieceWorldTransform(Piece).TransformPosition(Center).Z;
		}
		Node.bGrounded = Piece.IsGrounded();
		Node.bUsesStability = Piece.Piece->bUsesStability;
		const FTavrinTier& Tier = Piece.Piece->GetTier(Piece.Tier);
		Node.VerticalSupport = Tier.VerticalSupport;
		Node.HorizontalSupport = Tier.HorizontalSupport;
		if (const TArray<int32>* Linked = Neighbors.Find(Piece.Id))
		{
			for (const int32 Other : *Linked)
			{
				const int32 OtherIndex = FindIndex(Other);
				if (OtherIndex != INDEX_NONE)
				{
					NeighborIndices.Add(OtherIndex);
				}
			}
		}
	}
	NeighborStart[Count] = NeighborIndices.Num();

	TArray<float> Values;
	SolveStabilityFlat(Nodes, NeighborStart, NeighborIndices, Mode, Values);
	for (int32 Index = 0; Index < Count; ++Index)
	{
		Pieces.Items[Index].Stability = Values[Index];
	}

	if (!HasAuthority() || Count == 0)
	{
		return;
	}
	const float Now = GetWorldTime();
	const float MinStability = Settings ? Settings->MinStability : 0.2f;
	const float WaveDelay = Settings ? Settings->CollapseWaveDelay : 0.12f;
	for (int32 Index = 0; Index < Count; ++Index)
	{
		const FTavrinPiece& Piece = Pieces.Items[Index];
		if (!Piece.Piece || Piece.IsGrounded())
		{
			continue;
		}
		const float Value = Values[Index];
		const bool bUnstable = Piece.Piece->bUsesStability ? (MinStability - 0.0001f > Value) : (Value <= 0.0f);
		if (!bUnstable || CollapsingIds.Contains(Piece.Id))
		{
			continue;
		}
		const float Distance = FVector::Dist(LastChangeLocation, GetPieceWorldTransform(Piece).GetTranslation());
		CollapsingIds.Add(Piece.Id);
		FTavrinCollapseEntry& Entry = CollapseQueue.AddDefaulted_GetRef();
		Entry.PieceId = Piece.Id;
		Entry.Time = Now + (FMath::FloorToFloat(Distance / CollapseRingWidth) + 1.0f) * WaveDelay;
	}
}

void ATavrinBuilding::SolveStability(const TArray<FTavrinStabilityNode>& Nodes, ETavrinStabilityMode Mode, TArray<float>& OutValues)
{
	TArray<int32> NeighborStart;
	NeighborStart.SetNumUninitialized(Nodes.Num() + 1);
	TArray<int32> NeighborIndices;
	for (int32 Index = 0; Index < Nodes.Num(); ++Index)
	{
		NeighborStart[Index] = NeighborIndices.Num();
		NeighborIndices.Append(Nodes[Index].Neighbors);
	}
	NeighborStart[Nodes.Num()] = NeighborIndices.Num();
	SolveStabilityFlat(Nodes, NeighborStart, NeighborIndices, Mode, OutValues);
}

void ATavrinBuilding::SolveStabilityFlat(const TArray<FTavrinStabilityNode>& Nodes, const TArray<int32>& NeighborStart, const TArray<int32>& NeighborIndices, ETavrinStabilityMode Mode, TArray<float>& OutValues)
{
	const int32 Count = Nodes.Num();
	OutValues.Reset();
	if (Mode == ETavrinStabilityMode::Off)
	{
		OutValues.Init(1.0f, Count);
		return;
	}

	// What the walk reads of a node, packed together: it visits the nodes in no useful order, and
	// a node's whole state then costs one cache line at most.
	struct FSolveNode
	{
		float Z;
		float VerticalSupport;
		float HorizontalSupport;
		float Value;
		bool bUsesStability;
		bool bFinal;
	};
	TArray<FSolveNode> Solve;
	Solve.SetNumUninitialized(Count);

	struct FEntry
	{
		float Value;
		int32 Node;
	};
	// A binary max-heap on value.
	TArray<FEntry> Heap;
	Heap.Reserve(Count);
	auto Less = [](const FEntry& A, const FEntry& B) { return A.Value > B.Value; };
	for (int32 Index = 0; Index < Count; ++Index)
	{
		const FTavrinStabilityNode& Node = Nodes[Index];
		Solve[Index] = FSolveNode{ Node.Z, Node.VerticalSupport, Node.HorizontalSupport, 0.0f, Node.bUsesStability, false };
		if (Node.bGrounded)
		{
			Solve[Index].Value = 1.0f;
			Heap.HeapPush(FEntry{ 1.0f, Index }, Less);
		}
	}
	FSolveNode* const Data = Solve.GetData();
	while (Heap.Num() > 0)
	{
		FEntry Top;
		// Popping never shrinks the heap: a drain would otherwise reallocate it again and again.
		Heap.HeapPop(Top, Less, false);
		const int32 I = Top.Node;
		FSolveNode& From = Data[I];
		if (From.bFinal)
		{
			continue;
		}
		From.bFinal = true;
		if (!From.bUsesStability)
		{
			continue;
		}
		const int32 LinkEnd = NeighborStart[I + 1];
		for (int32 Link = NeighborStart[I]; Link < LinkEnd; ++Link)
		{
			const int32 J = NeighborIndices[Link];
			if (J < 0 || J >= Count)
			{
				continue;
			}
			FSolveNode& To = Data[J];
			if (To.bFinal)
			{
				continue;
			}
			float Factor = 1.0f;
			if (To.bUsesStability)
			{
				const float DeltaZ = To.Z - From.Z;
				if (DeltaZ > SideBySideHeight)
				{
					Factor = From.VerticalSupport;
				}
				else if (DeltaZ >= -SideBySideHeight)
				{
					Factor = From.HorizontalSupport;
				}
				else
				{
					continue;
				}
			}
			if (Factor <= 0.0f)
			{
				continue;
			}
			if (Mode == ETavrinStabilityMode::Connected)
			{
				Factor = 1.0f;
			}
			const float W = Top.Value * Factor;
			if (W > To.Value + 0.00001f)
			{
				To.Value = W;
				Heap.HeapPush(FEntry{ W, J }, Less);
			}
		}
	}
	OutValues.SetNumUninitialized(Count);
	for (int32 Index = 0; Index < Count; ++Index)
	{
		OutValues[Index] = Data[Index].Value;
	}
}

void ATavrinBuilding::RecomputeBounds()
{
	bBoundsDirty = false;
	CachedBounds = FBox(ForceInit);
	RefreshDerivedPieces();
	TArray<FTavrinHull> Hulls;
	for (const FTavrinPiece& Piece : Pieces.Items)
	{
		if (!Piece.Piece)
		{
			continue;
		}
		if (const FDerivedPiece* Derived = DerivedPieces.Find(Piece.Id))
		{
			if (Derived->Bounds.IsValid)
			{
				CachedBounds += Derived->Bounds;
			}
			continue;
		}
		FTavrinHull::MakeForPiece(Piece.Piece, GetPieceWorldTransform(Piece), 0.0f, Hulls);
		for (const FTavrinHull& Hull : Hulls)
		{
			if (Hull.Bounds.IsValid)
			{
				CachedBounds += Hull.Bounds;
			}
		}
	}
}
