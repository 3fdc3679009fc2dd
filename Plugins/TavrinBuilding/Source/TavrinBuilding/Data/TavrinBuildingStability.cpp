// The building's stability: each piece's best product of support factors along a chain from the
// ground, recomputed by the flush after pieces were added, removed or changed tier, and on the
// server the collapse waves of the pieces that fall below the minimum. The full solve over every
// record is the reference; a flush re-solves only what its changes can reach when the kept graph
// can answer exactly, and falls back to the full solve otherwise.
#include "Data/TavrinBuilding.h"

#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinSettings.h"

namespace
{
	// Width of one ring of a collapse wave.
	constexpr float CollapseRingWidth = 300.0f;
}

void ATavrinBuilding::SetIncrementalStability(bool bEnabled)
{
	bIncrementalStability = bEnabled;
	StabilityGraph.Invalidate();
}

void ATavrinBuilding::MakeStabilityNode(const FTavrinPiece& Piece, FTavrinStabilityNode& OutNode) const
{
	OutNode = FTavrinStabilityNode();
	if (!Piece.Piece)
	{
		return;
	}
	if (const FDerivedPiece* Derived = DerivedPieces.Find(Piece.Id))
	{
		OutNode.Z = Derived->CenterZ;
	}
	else
	{
		TArray<FTavrinBox> Boxes;
		Piece.Piece->GetBoxes(Boxes);
		const FVector Center = Boxes.Num() > 0 ? Boxes[0].Center : FVector(0.0f, 0.0f, 0.0f);
		OutNode.Z = GetPieceWorldTransform(Piece).TransformPosition(Center).Z;
	}
	OutNode.bGrounded = Piece.IsGrounded();
	OutNode.bUsesStability = Piece.Piece->bUsesStability;
	const FTavrinTier& Tier = Piece.Piece->GetTier(Piece.Tier);
	OutNode.VerticalSupport = Tier.VerticalSupport;
	OutNode.HorizontalSupport = Tier.HorizontalSupport;
}

void ATavrinBuilding::BuildStabilityNodes(TArray<FTavrinStabilityNode>& OutNodes, TArray<int32>& OutNeighborStart, TArray<int32>& OutNeighborIndices)
{
	const int32 Count = Pieces.Items.Num();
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

	OutNodes.SetNum(Count);
	OutNeighborStart.SetNumUninitialized(Count + 1);
	OutNeighborIndices.Reset();
	OutNeighborIndices.Reserve(Count * 4);
	RefreshDerivedPieces();
	for (int32 Index = 0; Index < Count; ++Index)
	{
		const FTavrinPiece& Piece = Pieces.Items[Index];
		OutNeighborStart[Index] = OutNeighborIndices.Num();
		MakeStabilityNode(Piece, OutNodes[Index]);
		if (!Piece.Piece)
		{
			continue;
		}
		if (const TArray<int32>* Linked = Neighbors.Find(Piece.Id))
		{
			for (const int32 Other : *Linked)
			{
				const int32 OtherIndex = FindIndex(Other);
				if (OtherIndex != INDEX_NONE)
				{
					OutNeighborIndices.Add(OtherIndex);
				}
			}
		}
	}
	OutNeighborStart[Count] = OutNeighborIndices.Num();
}

void ATavrinBuilding::SolveStabilityInFull(TArray<float>& OutValues)
{
	const UTavrinSettings* Settings = UTavrinSettings::Get();
	const ETavrinStabilityMode Mode = Settings ? Settings->StabilityMode : ETavrinStabilityMode::Weight;
	TArray<FTavrinStabilityNode> Nodes;
	TArray<int32> NeighborStart;
	TArray<int32> NeighborIndices;
	BuildStabilityNodes(Nodes, NeighborStart, NeighborIndices);
	SolveStabilityFlat(Nodes, NeighborStart, NeighborIndices, Mode, OutValues);
}

void ATavrinBuilding::RecomputeStability()
{
	const UTavrinSettings* Settings = UTavrinSettings::Get();
	const ETavrinStabilityMode Mode = Settings ? Settings->StabilityMode : ETavrinStabilityMode::Weight;
	const float MinStability = Settings ? Settings->MinStability : 0.2f;
	if (Mode == ETavrinStabilityMode::Off)
	{
		// Everything stands fully supported and nothing collapses: no graph is needed. Records
		// added since hold 1.0 already, as every record starts.
		StabilityGraph.Invalidate();
		if (!bStabilityOffApplied)
		{
			RefreshDerivedPieces();
			for (FTavrinPiece& Piece : Pieces.Items)
			{
				Piece.Stability = 1.0f;
			}
			bStabilityOffApplied = true;
		}
		return;
	}
	bStabilityOffApplied = false;
	if (!RecomputeStabilityByParts(Mode, MinStability))
	{
		RecomputeStabilityInFull(Mode, MinStability);
	}
}

void ATavrinBuilding::RecomputeStabilityInFull(ETavrinStabilityMode Mode, float MinStability)
{
	const int32 Count = Pieces.Items.Num();
	TArray<FTavrinStabilityNode> Nodes;
	TArray<int32> NeighborStart;
	TArray<int32> NeighborIndices;
	BuildStabilityNodes(Nodes, NeighborStart, NeighborIndices);

	TArray<float> Values;
	TArray<int32> Parents;
	SolveStabilityFlat(Nodes, NeighborStart, NeighborIndices, Mode, Values, &Parents);
	TArray<int32> Ids;
	Ids.SetNumUninitialized(Count);
	for (int32 Index = 0; Index < Count; ++Index)
	{
		Pieces.Items[Index].Stability = Values[Index];
		Ids[Index] = Pieces.Items[Index].Id;
	}
	if (bIncrementalStability)
	{
		StabilityGraph.Adopt(Ids, Nodes, NeighborStart, NeighborIndices, Values, Parents, Mode, MinStability);
	}
	else
	{
		StabilityGraph.Invalidate();
	}

	TArray<int32> All;
	All.SetNumUninitialized(Count);
	for (int32 Index = 0; Index < Count; ++Index)
	{
		All[Index] = Index;
	}
	ScheduleCollapses(All, MinStability);
}

bool ATavrinBuilding::RecomputeStabilityByParts(ETavrinStabilityMode Mode, float MinStability)
{
	const int32 Count = Pieces.Items.Num();
	// A building whose root has moved gets new heights for every piece: the refresh drops the graph.
	RefreshDerivedPieces();
	if (!bIncrementalStability || !StabilityGraph.IsValid() || StabilityGraph.GetMode() != Mode || StabilityGraph.GetMinStability() != MinStability || StabilityGraph.Num() > Count)
	{
		return false;
	}
	if (bIdMapDirty)
	{
		RebuildIdMap();
	}
	if (StabilityGraph.Num() < Count)
	{
		// Records the bookkeeping never announced (a client's items whose definition has not
		// arrived) are nodes of the full solve all the same, without neighbours.
		FTavrinStabilityNode Node;
		for (const FTavrinPiece& Piece : Pieces.Items)
		{
			if (!StabilityGraph.Contains(Piece.Id))
			{
				MakeStabilityNode(Piece, Node);
				StabilityGraph.AddNode(Piece.Id, Node);
			}
		}
		if (StabilityGraph.Num() != Count)
		{
			return false;
		}
	}
	// Past half of the building, one pass over everything costs less than the search by parts.
	if (StabilityGraph.GetPendingCount() * 2 > Count)
	{
		return false;
	}

	TArray<TPair<int32, float>> Changed;
	if (!StabilityGraph.Solve(Mode, Changed))
	{
		return false;
	}
	TArray<int32> Indices;
	Indices.Reserve(Changed.Num());
	for (const TPair<int32, float>& Entry : Changed)
	{
		const int32* Index = IdToIndex.Find(Entry.Key);
		if (!Index || !Pieces.Items.IsValidIndex(*Index) || Pieces.Items[*Index].Id != Entry.Key)
		{
			FTavrinPiece* Found = FindPiece(Entry.Key);
			if (!Found)
			{
				continue;
			}
			Found->Stability = Entry.Value;
			Indices.Add((int32)(Found - Pieces.Items.GetData()));
			continue;
		}
		Pieces.Items[*Index].Stability = Entry.Value;
		Indices.Add(*Index);
	}
	// Only pieces whose value changed can have become unstable: every other unstable piece was
	// scheduled when its value was set. They are scheduled in array order, as the full pass does.
	Indices.Sort();
	ScheduleCollapses(Indices, MinStability);
	return true;
}

void ATavrinBuilding::ScheduleCollapses(const TArray<int32>& Indices, float MinStability)
{
	if (!HasAuthority() || Pieces.Items.Num() == 0)
	{
		return;
	}
	const UTavrinSettings* Settings = UTavrinSettings::Get();
	const float Now = GetWorldTime();
	const float WaveDelay = Settings ? Settings->CollapseWaveDelay : 0.12f;
	for (const int32 Index : Indices)
	{
		const FTavrinPiece& Piece = Pieces.Items[Index];
		if (!Piece.Piece || Piece.IsGrounded())
		{
			continue;
		}
		const float Value = Piece.Stability;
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

void ATavrinBuilding::NoteStabilityNodeAdded(const FTavrinPiece& Piece)
{
	if (!StabilityGraph.IsValid())
	{
		return;
	}
	FTavrinStabilityNode Node;
	MakeStabilityNode(Piece, Node);
	StabilityGraph.AddNode(Piece.Id, Node);
	if (const TArray<int32>* Linked = Neighbors.Find(Piece.Id))
	{
		for (const int32 Other : *Linked)
		{
			StabilityGraph.Link(Piece.Id, Other);
		}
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

void ATavrinBuilding::SolveStabilityFlat(const TArray<FTavrinStabilityNode>& Nodes, const TArray<int32>& NeighborStart, const TArray<int32>& NeighborIndices, ETavrinStabilityMode Mode, TArray<float>& OutValues, TArray<int32>* OutParents)
{
	const int32 Count = Nodes.Num();
	OutValues.Reset();
	if (OutParents)
	{
		OutParents->Init(INDEX_NONE, Count);
	}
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
	int32* const Parents = OutParents ? OutParents->GetData() : nullptr;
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
			if (!FTavrinStabilityGraph::SupportFactor(From.Z, From.VerticalSupport, From.HorizontalSupport, To.Z, To.bUsesStability, Mode, Factor))
			{
				continue;
			}
			const float W = Top.Value * Factor;
			if (W > To.Value + FTavrinStabilityGraph::Tolerance)
			{
				To.Value = W;
				if (Parents)
				{
					Parents[J] = I;
				}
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
