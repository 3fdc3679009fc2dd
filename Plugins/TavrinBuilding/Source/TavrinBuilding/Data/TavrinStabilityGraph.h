// The stability of a building's pieces kept between flushes, with the chain each value came from,
// so that a change re-solves only the pieces it can reach: values are best products of support
// factors of at most 1 along chains from grounded pieces, so a removal or a weaker tier only
// lowers the values whose chain ran through the piece, and an addition or a stronger tier only
// raises values outward from it. The building's full solve stays the reference: this graph takes
// over its result and follows the changes recorded since.
#pragma once

#include "CoreMinimal.h"
#include "Data/TavrinTypes.h"

// One node of the building-wide stability computation.
struct TAVRINBUILDING_API FTavrinStabilityNode
{
	float Z = 0.0f;
	bool bGrounded = false;
	bool bUsesStability = true;
	float VerticalSupport = 0.9f;
	float HorizontalSupport = 0.65f;
	TArray<int32> Neighbors;
};

class TAVRINBUILDING_API FTavrinStabilityGraph
{
public:
	// A value must beat the one a piece has by more than this to replace it.
	static constexpr float Tolerance = 0.00001f;

	// The factor by which From passes its value to To in Mode; false when From supports To not at
	// all along this link. From must use stability to support anyone.
	static bool SupportFactor(float FromZ, float FromVertical, float FromHorizontal, float ToZ, bool bToUsesStability, ETavrinStabilityMode Mode, float& OutFactor);

	bool IsValid() const { return bValid; }
	ETavrinStabilityMode GetMode() const { return Mode; }
	float GetMinStability() const { return MinStability; }
	int32 Num() const { return SlotById.Num(); }
	bool Contains(int32 Id) const { return SlotById.Contains(Id); }
	// Pieces waiting to be solved again since the last solve.
	int32 GetPendingCount() const { return Pending.Num() + Sources.Num(); }

	// Forgets everything; the next solve must be a full one.
	void Invalidate();

	// Takes over a full solve: node I has id Ids[I], the neighbours NeighborIndices[NeighborStart[I]
	// .. NeighborStart[I + 1]), the value Values[I] and the node Parents[I] it got it from (-1 for
	// none), as the full solve found them in Mode with MinStability.
	void Adopt(const TArray<int32>& Ids, const TArray<FTavrinStabilityNode>& Nodes, const TArray<int32>& NeighborStart, const TArray<int32>& NeighborIndices, const TArray<float>& Values, const TArray<int32>& Parents, ETavrinStabilityMode InMode, float InMinStability);

	// Changes, recorded while the graph is valid. A node added for an id that is there already
	// replaces it, keeping its links.
	void AddNode(int32 Id, const FTavrinStabilityNode& Data);
	void Link(int32 A, int32 B);
	void RemoveNode(int32 Id);
	void SetSupport(int32 Id, float VerticalSupport, float HorizontalSupport);

	// Solves what the recorded changes can reach; OutChanged lists the ids whose value may have
	// changed, with their values. False, and nothing solved, when the graph cannot answer exactly
	// (invalid, another mode, or factors above 1, which would let values rise along a chain).
	bool Solve(ETavrinStabilityMode InMode, TArray<TPair<int32, float>>& OutChanged);

	float GetValue(int32 Id) const;

	// Heap bytes the graph holds.
	SIZE_T GetAllocatedSize() const;

private:
	struct FNode
	{
		int32 Id = 0;
		float Z = 0.0f;
		float VerticalSupport = 0.9f;
		float HorizontalSupport = 0.65f;
		float Value = 0.0f;
		// The node this one's value came from; -1 for none (grounded, unsupported, or pending).
		int32 Parent = INDEX_NONE;
		// Stamps of the solve that last finalized, pending-marked or changed the node.
		uint32 FinalStamp = 0;
		uint32 ChangedStamp = 0;
		bool bAlive = false;
		bool bGrounded = false;
		bool bUsesStability = true;
		bool bPending = false;
		bool bStrongFactors = false;
		TArray<int32> Links;
	};

	int32 AllocateSlot();
	void SetData(FNode& Node, const FTavrinStabilityNode& Data);
	// Marks every node whose value came through Slot, directly or along a chain, to be solved again.
	void ResetDependents(int32 Slot);
	void MarkPending(int32 Slot);

	TArray<FNode> Nodes;
	TArray<int32> FreeSlots;
	TMap<int32, int32> SlotById;
	TArray<int32> Pending;
	TArray<int32> Sources;
	// Nodes whose factors exceed 1 (or are not numbers): the weight mode cannot be solved by parts then.
	int32 StrongFactorCount = 0;
	uint32 Stamp = 0;
	ETavrinStabilityMode Mode = ETavrinStabilityMode::Weight;
	float MinStability = 0.0f;
	bool bValid = false;
};
