// The building's late work: changes only set flags and queue records, and the tick, which runs
// only while something is pending, flushes them in a fixed order: id map, render batches, bounds,
// stability (which schedules collapses), then on the server due collapses, event batches and a
// pending self-destruction.
#include "Data/TavrinBuilding.h"

#include "Engine/World.h"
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
	if (bIdMapDirty)
	{
		RebuildIdMap();
	}
	FlushRenderBatches();
	if (bBoundsDirty)
	{
		RecomputeBounds();
	}
	if (bStabilityDirty)
	{
		bStabilityDirty = false;
		RecomputeStability();
	}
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
		SendPendingEvents();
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
	TMap<int32, int32> IndexOfId;
	IndexOfId.Reserve(Count);
	for (int32 Index = 0; Index < Count; ++Index)
	{
		IndexOfId.Add(Pieces.Items[Index].Id, Index);
	}

	TArray<FTavrinStabilityNode> Nodes;
	Nodes.SetNum(Count);
	TArray<FTavrinBox> Boxes;
	RefreshDerivedPieces();
	for (int32 Index = 0; Index < Count; ++Index)
	{
		const FTavrinPiece& Piece = Pieces.Items[Index];
		FTavrinStabilityNode& Node = Nodes[Index];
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
				if (const int32* OtherIndex = IndexOfId.Find(Other))
				{
					Node.Neighbors.Add(*OtherIndex);
				}
			}
		}
	}

	const UTavrinSettings* Settings = UTavrinSettings::Get();
	const ETavrinStabilityMode Mode = Settings ? Settings->StabilityMode : ETavrinStabilityMode::Weight;
	TArray<float> Values;
	SolveStability(Nodes, Mode, Values);
	for (int32 Index = 0; Index < Count; ++Index)
	{
		Pieces.Items[Index].Stability = Values[Index];
	}

	if (!HasAuthority() || Mode == ETavrinStabilityMode::Off || Count == 0)
	{
		return;
	}
	const float Now = GetWorldTime();
	const float MinStability = Settings ? Settings->MinStability : 0.2f;
	const float WaveDelay = Settings ? Settings->CollapseWaveDelay : 0.12f;
	for (int32 Index = 0; Index < Count; ++Index)
	{
		const FTavrinPiece& Piece = Pieces.Items[Index];
		if (!Piece.Piece || Piece.IsGrounded() || CollapsingIds.Contains(Piece.Id))
		{
			continue;
		}
		const float Value = Values[Index];
		const bool bUnstable = Piece.Piece->bUsesStability ? (MinStability - 0.0001f > Value) : (Value <= 0.0f);
		if (!bUnstable)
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
	const int32 Count = Nodes.Num();
	OutValues.Reset();
	if (Mode == ETavrinStabilityMode::Off)
	{
		OutValues.Init(1.0f, Count);
		return;
	}
	OutValues.Init(0.0f, Count);
	TArray<bool> bFinal;
	bFinal.Init(false, Count);

	struct FEntry
	{
		float Value;
		int32 Node;
	};
	// A binary max-heap on value.
	TArray<FEntry> Heap;
	auto Less = [](const FEntry& A, const FEntry& B) { return A.Value > B.Value; };
	for (int32 Index = 0; Index < Count; ++Index)
	{
		if (Nodes[Index].bGrounded)
		{
			OutValues[Index] = 1.0f;
			Heap.HeapPush(FEntry{ 1.0f, Index }, Less);
		}
	}
	while (Heap.Num() > 0)
	{
		FEntry Top;
		Heap.HeapPop(Top, Less);
		const int32 I = Top.Node;
		if (bFinal[I])
		{
			continue;
		}
		bFinal[I] = true;
		const FTavrinStabilityNode& From = Nodes[I];
		if (!From.bUsesStability)
		{
			continue;
		}
		for (const int32 J : From.Neighbors)
		{
			if (J < 0 || J >= Count || bFinal[J])
			{
				continue;
			}
			float Factor = 1.0f;
			if (Nodes[J].bUsesStability)
			{
				const float DeltaZ = Nodes[J].Z - From.Z;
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
			if (W > OutValues[J] + 0.00001f)
			{
				OutValues[J] = W;
				Heap.HeapPush(FEntry{ W, J }, Less);
			}
		}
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
