// Checks that a building whose flushes re-solve stability by parts holds exactly what the full
// solve gives: against its own full solve of the same state, and against a twin building that
// gets the same changes and solves in full on every flush (same values, collapses in the same
// order at the same times, bounds, render instances and the removals its listeners heard).
#pragma once

#include <gtest/gtest.h>

#include "CoreMinimal.h"
#include "Components/HierarchicalInstancedStaticMeshComponent.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "World/TavrinHull.h"
#include "TavrinBuildingTestListener.h"

#include <cstring>
#include <string>

namespace TavrinTwinCheck
{
	inline bool SameBits(const FVector& A, const FVector& B)
	{
		return std::memcmp(&A.X, &B.X, sizeof(float)) == 0 && std::memcmp(&A.Y, &B.Y, sizeof(float)) == 0 && std::memcmp(&A.Z, &B.Z, sizeof(float)) == 0;
	}

	inline bool SameBits(const FTransform& A, const FTransform& B)
	{
		const FQuat QA = A.GetRotation();
		const FQuat QB = B.GetRotation();
		return SameBits(A.GetTranslation(), B.GetTranslation()) && SameBits(A.GetScale3D(), B.GetScale3D()) && SameBits(FVector(QA.X, QA.Y, QA.Z), FVector(QB.X, QB.Y, QB.Z)) && std::memcmp(&QA.W, &QB.W, sizeof(float)) == 0;
	}

	// Values agree within the solve's own tolerance summed along a chain.
	constexpr float ValueTolerance = 0.0001f;

	// The stored values against a full solve of the building as it stands. Records without a
	// definition are left out: their value is only refreshed when something else is recomputed.
	inline void ExpectMatchesFullSolve(ATavrinBuilding* Building, const std::string& Where)
	{
		TArray<float> Expected;
		Building->SolveStabilityInFull(Expected);
		ASSERT_EQ(Expected.Num(), Building->Pieces.Items.Num()) << Where;
		for (int32 Index = 0; Index < Expected.Num(); ++Index)
		{
			const FTavrinPiece& Piece = Building->Pieces.Items[Index];
			if (Piece.Piece)
			{
				EXPECT_NEAR(Piece.Stability, Expected[Index], ValueTolerance) << Where << " piece " << Piece.Id;
			}
		}
	}

	// Union of every piece's hulls, as a recompute from nothing finds it.
	inline FBox FullBounds(const ATavrinBuilding* Building)
	{
		FBox Bounds(ForceInit);
		TArray<FTavrinHull> Hulls;
		for (const FTavrinPiece& Piece : Building->Pieces.Items)
		{
			if (!Piece.Piece)
			{
				continue;
			}
			FTavrinHull::MakeForPiece(Piece.Piece, Building->GetPieceWorldTransform(Piece), 0.0f, Hulls);
			for (const FTavrinHull& Hull : Hulls)
			{
				if (Hull.Bounds.IsValid)
				{
					Bounds += Hull.Bounds;
				}
			}
		}
		return Bounds;
	}

	// Every batch holds one instance per drawn piece of its mesh at the piece's transform (the test
	// content has no stilts). On the server they are in array order; a client removes records by
	// swap and draws in the order of the batch's last refill.
	inline void ExpectRenderMatchesRecords(const ATavrinBuilding* Building, const std::string& Where)
	{
		for (const FTavrinRenderBatch& Batch : Building->GetRenderBatches())
		{
			TArray<int32> Expected;
			for (const FTavrinPiece& Piece : Building->Pieces.Items)
			{
				if (Piece.Piece && !Piece.IsActorBacked() && Building->GetKnownPieceTier(Piece.Id) >= 0 && Piece.Piece->GetTier(Piece.Tier).Mesh == Batch.Mesh)
				{
					Expected.Add(Piece.Id);
				}
			}
			TArray<int32> Drawn = Batch.InstancePieceIds;
			if (!Building->HasAuthority())
			{
				Expected.Sort();
				Drawn.Sort();
			}
			ASSERT_EQ(Drawn, Expected) << Where << " batch " << *Batch.Mesh->GetName();
			ASSERT_EQ(Batch.Component->GetInstanceCount(), Expected.Num()) << Where;
			for (int32 Index = 0; Index < Expected.Num(); ++Index)
			{
				FTransform Instance;
				ASSERT_TRUE(Batch.Component->GetInstanceTransform(Index, Instance));
				EXPECT_TRUE(SameBits(Instance, Building->FindPiece(Batch.InstancePieceIds[Index])->GetLocalTransform())) << Where << " piece " << Batch.InstancePieceIds[Index];
			}
		}
	}

	// One building checked on its own after a flush.
	inline void ExpectSound(ATavrinBuilding* Building, const std::string& Where)
	{
		ExpectMatchesFullSolve(Building, Where);
		const FBox Expected = FullBounds(Building);
		const FBox& Cached = Building->GetCachedBounds();
		ASSERT_EQ(Cached.IsValid, Expected.IsValid) << Where;
		if (Expected.IsValid)
		{
			EXPECT_TRUE(SameBits(Cached.Min, Expected.Min) && SameBits(Cached.Max, Expected.Max)) << Where;
		}
		ExpectRenderMatchesRecords(Building, Where);
	}

	// Two buildings that got the same changes, one solving by parts and one in full.
	inline void ExpectTwins(ATavrinBuilding* Parts, ATavrinBuilding* Full, const std::string& Where)
	{
		ASSERT_EQ(Parts->GetPieceIds(), Full->GetPieceIds()) << Where;
		for (int32 Index = 0; Index < Parts->Pieces.Items.Num(); ++Index)
		{
			const FTavrinPiece& A = Parts->Pieces.Items[Index];
			const FTavrinPiece& B = Full->Pieces.Items[Index];
			EXPECT_NEAR(A.Stability, B.Stability, ValueTolerance) << Where << " piece " << A.Id;
			EXPECT_EQ(Parts->IsCollapsing(A.Id), Full->IsCollapsing(B.Id)) << Where << " piece " << A.Id;
		}
		const TArray<FTavrinCollapseEntry>& QueueA = Parts->GetCollapseQueue();
		const TArray<FTavrinCollapseEntry>& QueueB = Full->GetCollapseQueue();
		ASSERT_EQ(QueueA.Num(), QueueB.Num()) << Where;
		for (int32 Index = 0; Index < QueueA.Num(); ++Index)
		{
			EXPECT_EQ(QueueA[Index].PieceId, QueueB[Index].PieceId) << Where << " entry " << Index;
			EXPECT_EQ(QueueA[Index].Time, QueueB[Index].Time) << Where << " entry " << Index;
		}
		EXPECT_TRUE(SameBits(Parts->GetCachedBounds().Min, Full->GetCachedBounds().Min) && SameBits(Parts->GetCachedBounds().Max, Full->GetCachedBounds().Max)) << Where;
		EXPECT_EQ(Parts->GetRenderStats(), Full->GetRenderStats()) << Where;
		ASSERT_EQ(Parts->GetRenderBatches().Num(), Full->GetRenderBatches().Num()) << Where;
		for (int32 Index = 0; Index < Parts->GetRenderBatches().Num(); ++Index)
		{
			EXPECT_EQ(Parts->GetRenderBatches()[Index].InstancePieceIds, Full->GetRenderBatches()[Index].InstancePieceIds) << Where;
		}
		EXPECT_EQ(Parts->GetPendingEventCount(), Full->GetPendingEventCount()) << Where;
		EXPECT_EQ(Parts->GetDestroyAt(), Full->GetDestroyAt()) << Where;
		ExpectSound(Parts, Where);
	}

	// A pair of buildings with a listener on each; the journals tell the removals and changes in
	// the order the buildings announced them.
	struct FTwin
	{
		ATavrinBuilding* Parts = nullptr;
		ATavrinBuilding* Full = nullptr;
		UTavrinBuildingTestListener* PartsLog = nullptr;
		UTavrinBuildingTestListener* FullLog = nullptr;

		void Listen()
		{
			Full->SetIncrementalStability(false);
			PartsLog = NewObject<UTavrinBuildingTestListener>();
			FullLog = NewObject<UTavrinBuildingTestListener>();
			PartsLog->Listen(Parts);
			FullLog->Listen(Full);
		}

		int32 Add(UTavrinPieceDefinition* Definition, const FVector& Local, int32 Tier = 0, bool bGrounded = false)
		{
			const FTransform At = FTransform(Local) * Parts->GetActorTransform();
			const int32 Id = Parts->AddPiece(Definition, Tier, At, TArray<float>(), bGrounded, -1.0f, 0);
			const int32 TwinId = Full->AddPiece(Definition, Tier, FTransform(Local) * Full->GetActorTransform(), TArray<float>(), bGrounded, -1.0f, 0);
			EXPECT_EQ(Id, TwinId);
			return Id;
		}

		void Remove(int32 Id)
		{
			EXPECT_EQ(Parts->RemovePiece(Id, ETavrinPieceEventType::Demolished), Full->RemovePiece(Id, ETavrinPieceEventType::Demolished));
		}

		void SetTier(int32 Id, int32 Tier)
		{
			EXPECT_EQ(Parts->SetPieceTier(Id, Tier), Full->SetPieceTier(Id, Tier));
		}

		// A flush that removed due collapses leaves their redraw and recompute to the next one;
		// both are flushed again at the same time first, so that what is compared has settled.
		void Expect(const std::string& Where) const
		{
			Parts->FlushPendingWork();
			Full->FlushPendingWork();
			ExpectTwins(Parts, Full, Where);
			EXPECT_EQ(PartsLog->Journal, FullLog->Journal) << Where;
		}
	};
}
