#include "Data/TavrinStabilityGraph.h"

namespace
{
	// Height difference below which two pieces count as side by side.
	constexpr float SideBySideHeight = 50.0f;

	bool IsStrong(float Factor)
	{
		return !(Factor <= 1.0f);
	}

	struct FHeapEntry
	{
		float Value;
		int32 Slot;
	};

	bool HeapLess(const FHeapEntry& A, const FHeapEntry& B)
	{
		return A.Value > B.Value;
	}
}

bool FTavrinStabilityGraph::SupportFactor(float FromZ, float FromVertical, float FromHorizontal, float ToZ, bool bToUsesStability, ETavrinStabilityMode InMode, float& OutFactor)
{
	float Factor = 1.0f;
	if (bToUsesStability)
	{
		const float DeltaZ = ToZ - FromZ;
		if (DeltaZ > SideBySideHeight)
		{
			Factor = FromVertical;
		}
		else if (DeltaZ >= -SideBySideHeight)
		{
			Factor = FromHorizontal;
		}
		else
		{
			// A piece below gets nothing from one above.
			return false;
		}
	}
	if (Factor <= 0.0f)
	{
		return false;
	}
	OutFactor = InMode == ETavrinStabilityMode::Connected ? 1.0f : Factor;
	return true;
}

void FTavrinStabilityGraph::Invalidate()
{
	Nodes.Reset();
	FreeSlots.Reset();
	SlotById.Reset();
	Pending.Reset();
	Sources.Reset();
	StrongFactorCount = 0;
	bValid = false;
}

void FTavrinStabilityGraph::SetData(FNode& Node, const FTavrinStabilityNode& Data)
{
	if (Node.bStrongFactors)
	{
		--StrongFactorCount;
	}
	Node.Z = Data.Z;
	Node.bGrounded = Data.bGrounded;
	Node.bUsesStability = Data.bUsesStability;
	Node.VerticalSupport = Data.VerticalSupport;
	Node.HorizontalSupport = Data.HorizontalSupport;
	Node.bStrongFactors = IsStrong(Data.VerticalSupport) || IsStrong(Data.HorizontalSupport);
	if (Node.bStrongFactors)
	{
		++StrongFactorCount;
	}
}

void FTavrinStabilityGraph::Adopt(const TArray<int32>& Ids, const TArray<FTavrinStabilityNode>& InNodes, const TArray<int32>& NeighborStart, const TArray<int32>& NeighborIndices, const TArray<float>& Values, const TArray<int32>& Parents, ETavrinStabilityMode InMode, float InMinStability)
{
	Invalidate();
	const int32 Count = Ids.Num();
	Nodes.SetNum(Count);
	SlotById.Reserve(Count);
	for (int32 Index = 0; Index < Count; ++Index)
	{
		FNode& Node = Nodes[Index];
		Node.Id = Ids[Index];
		Node.bAlive = true;
		SetData(Node, InNodes[Index]);
		Node.Value = Values[Index];
		Node.Parent = Parents[Index];
		const int32 Begin = NeighborStart[Index];
		const int32 End = NeighborStart[Index + 1];
		Node.Links.Reserve(End - Begin);
		for (int32 Link = Begin; Link < End; ++Link)
		{
			const int32 Other = NeighborIndices[Link];
			if (Other >= 0 && Other < Count && Other != Index)
			{
				Node.Links.AddUnique(Other);
			}
		}
		SlotById.Add(Node.Id, Index);
	}
	// The full solve links both ways only where both lists name each other; links kept here must
	// be symmetric, as the building's contact graph is.
	for (int32 Index = 0; Index < Count; ++Index)
	{
		for (const int32 Other : Nodes[Index].Links)
		{
			Nodes[Other].Links.AddUnique(Index);
		}
	}
	Mode = InMode;
	MinStability = InMinStability;
	bValid = true;
}

int32 FTavrinStabilityGraph::AllocateSlot()
{
	if (FreeSlots.Num() > 0)
	{
		return FreeSlots.Pop(false);
	}
	return Nodes.AddDefaulted();
}

void FTavrinStabilityGraph::MarkPending(int32 Slot)
{
	FNode& Node = Nodes[Slot];
	Node.Parent = INDEX_NONE;
	if (!Node.bPending)
	{
		Node.bPending = true;
		Pending.Add(Slot);
	}
}

void FTavrinStabilityGraph::ResetDependents(int32 Slot)
{
	// A node's parent is always one of its links, so the nodes that took their value from a node
	// are found among its links.
	TArray<int32> Queue;
	Queue.Add(Slot);
	for (int32 Head = 0; Head < Queue.Num(); ++Head)
	{
		const int32 From = Queue[Head];
		for (const int32 To : Nodes[From].Links)
		{
			if (Nodes[To].Parent == From)
			{
				MarkPending(To);
				Queue.Add(To);
			}
		}
	}
}

void FTavrinStabilityGraph::AddNode(int32 Id, const FTavrinStabilityNode& Data)
{
	if (!bValid)
	{
		return;
	}
	int32 Slot = INDEX_NONE;
	if (const int32* Existing = SlotById.Find(Id))
	{
		Slot = *Existing;
		// What came through the old node is derived again from the new one.
		ResetDependents(Slot);
	}
	else
	{
		Slot = AllocateSlot();
		FNode& Fresh = Nodes[Slot];
		Fresh = FNode();
		Fresh.Id = Id;
		Fresh.bAlive = true;
		SlotById.Add(Id, Slot);
	}
	FNode& Node = Nodes[Slot];
	SetData(Node, Data);
	Node.Value = 0.0f;
	MarkPending(Slot);
}

void FTavrinStabilityGraph::Link(int32 A, int32 B)
{
	if (!bValid || A == B)
	{
		return;
	}
	const int32* SlotA = SlotById.Find(A);
	const int32* SlotB = SlotById.Find(B);
	if (!SlotA || !SlotB)
	{
		// A link to a piece the graph does not hold cannot be followed: solve in full.
		Invalidate();
		return;
	}
	Nodes[*SlotA].Links.AddUnique(*SlotB);
	Nodes[*SlotB].Links.AddUnique(*SlotA);
	// A pending end is seeded from its settled neighbours and passes its own value on when
	// solved; between two settled nodes, both pass their values on again.
	if (!Nodes[*SlotA].bPending && !Nodes[*SlotB].bPending)
	{
		Sources.Add(*SlotA);
		Sources.Add(*SlotB);
	}
}

void FTavrinStabilityGraph::RemoveNode(int32 Id)
{
	if (!bValid)
	{
		return;
	}
	int32 Slot = INDEX_NONE;
	if (!SlotById.RemoveAndCopyValue(Id, Slot))
	{
		return;
	}
	ResetDependents(Slot);
	FNode& Node = Nodes[Slot];
	for (const int32 Other : Node.Links)
	{
		Nodes[Other].Links.Remove(Slot);
	}
	if (Node.bStrongFactors)
	{
		--StrongFactorCount;
	}
	// Entries of the pending and source lists that name the slot are skipped by the solve while
	// it is free, and stand for the new node when it is taken again.
	Node = FNode();
	FreeSlots.Add(Slot);
}

void FTavrinStabilityGraph::SetSupport(int32 Id, float VerticalSupport, float HorizontalSupport)
{
	if (!bValid)
	{
		return;
	}
	const int32* Slot = SlotById.Find(Id);
	if (!Slot)
	{
		Invalidate();
		return;
	}
	FNode& Node = Nodes[*Slot];
	FTavrinStabilityNode Data;
	Data.Z = Node.Z;
	Data.bGrounded = Node.bGrounded;
	Data.bUsesStability = Node.bUsesStability;
	Data.VerticalSupport = VerticalSupport;
	Data.HorizontalSupport = HorizontalSupport;
	SetData(Node, Data);
	// The node's own value does not depend on its factors; what it passed on does.
	ResetDependents(*Slot);
	Sources.Add(*Slot);
}

bool FTavrinStabilityGraph::Solve(ETavrinStabilityMode InMode, TArray<TPair<int32, float>>& OutChanged)
{
	OutChanged.Reset();
	if (!bValid || InMode != Mode || InMode == ETavrinStabilityMode::Off || (InMode == ETavrinStabilityMode::Weight && StrongFactorCount > 0))
	{
		return false;
	}
	++Stamp;
	if (Stamp == 0)
	{
		// The stamps wrapped around: clear them, so that no old stamp passes for this solve's.
		for (FNode& Node : Nodes)
		{
			Node.FinalStamp = 0;
			Node.ChangedStamp = 0;
		}
		Stamp = 1;
	}
	FNode* const Data = Nodes.GetData();
	auto NoteChanged = [this, Data, &OutChanged](int32 Slot)
	{
		if (Data[Slot].ChangedStamp != Stamp)
		{
			Data[Slot].ChangedStamp = Stamp;
			OutChanged.Add(TPair<int32, float>(Slot, 0.0f));
		}
	};

	TArray<FHeapEntry> Heap;
	// The pending nodes start over: grounded ones at 1, the rest at nothing; FinalStamp marks them
	// for the seeding below, which must not read a value another pending node has not got yet.
	TArray<int32> Work;
	Work.Reserve(Pending.Num());
	for (const int32 Slot : Pending)
	{
		FNode& Node = Data[Slot];
		if (!Node.bAlive || !Node.bPending)
		{
			continue;
		}
		Node.bPending = false;
		Node.Parent = INDEX_NONE;
		Node.Value = Node.bGrounded ? 1.0f : 0.0f;
		Node.FinalStamp = Stamp;
		Work.Add(Slot);
		NoteChanged(Slot);
	}
	Pending.Reset();

	auto Relax = [this, Data, &Heap, &NoteChanged](int32 From, float FromValue, int32 To)
	{
		const FNode& Source = Data[From];
		FNode& Target = Data[To];
		float Factor = 1.0f;
		if (!SupportFactor(Source.Z, Source.VerticalSupport, Source.HorizontalSupport, Target.Z, Target.bUsesStability, Mode, Factor))
		{
			return;
		}
		const float W = FromValue * Factor;
		if (W > Target.Value + Tolerance)
		{
			Target.Value = W;
			Target.Parent = From;
			Heap.HeapPush(FHeapEntry{ W, To }, HeapLess);
			NoteChanged(To);
		}
	};

	// Each pending node takes the best its settled neighbours offer; among pending neighbours the
	// search below decides.
	for (const int32 Slot : Work)
	{
		FNode& Node = Data[Slot];
		if (Node.bGrounded)
		{
			Heap.HeapPush(FHeapEntry{ 1.0f, Slot }, HeapLess);
			continue;
		}
		for (const int32 Other : Node.Links)
		{
			const FNode& Neighbor = Data[Other];
			if (Neighbor.FinalStamp != Stamp && Neighbor.bUsesStability && Neighbor.Value > 0.0f)
			{
				Relax(Other, Neighbor.Value, Slot);
			}
		}
	}
	for (const int32 Slot : Work)
	{
		Data[Slot].FinalStamp = 0;
	}
	// Settled nodes with new links or factors pass their value on again.
	for (const int32 Slot : Sources)
	{
		const FNode& Node = Data[Slot];
		if (Node.bAlive && Node.Value > 0.0f)
		{
			Heap.HeapPush(FHeapEntry{ Node.Value, Slot }, HeapLess);
		}
	}
	Sources.Reset();

	// The same search as the full solve, from the nodes above: values only fall back towards what
	// the remaining chains give, or rise outward from what was added.
	while (Heap.Num() > 0)
	{
		FHeapEntry Top;
		Heap.HeapPop(Top, HeapLess, false);
		FNode& From = Data[Top.Slot];
		if (From.FinalStamp == Stamp || !From.bAlive)
		{
			continue;
		}
		From.FinalStamp = Stamp;
		if (!From.bUsesStability)
		{
			continue;
		}
		for (const int32 To : From.Links)
		{
			if (Data[To].FinalStamp != Stamp)
			{
				Relax(Top.Slot, Top.Value, To);
			}
		}
	}

	for (TPair<int32, float>& Entry : OutChanged)
	{
		const FNode& Node = Data[Entry.Key];
		Entry.Key = Node.Id;
		Entry.Value = Node.Value;
	}
	return true;
}

float FTavrinStabilityGraph::GetValue(int32 Id) const
{
	const int32* Slot = SlotById.Find(Id);
	return Slot ? Nodes[*Slot].Value : 0.0f;
}

SIZE_T FTavrinStabilityGraph::GetAllocatedSize() const
{
	SIZE_T Bytes = Nodes.GetAllocatedSize() + FreeSlots.GetAllocatedSize() + SlotById.GetAllocatedSize() + Pending.GetAllocatedSize() + Sources.GetAllocatedSize();
	for (const FNode& Node : Nodes)
	{
		Bytes += Node.Links.GetAllocatedSize();
	}
	return Bytes;
}
