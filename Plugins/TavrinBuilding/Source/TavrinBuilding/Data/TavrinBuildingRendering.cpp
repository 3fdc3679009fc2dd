// Instanced drawing: one hierarchical instanced mesh component per distinct mesh of a building,
// shared by every piece without an actor of its own. Instances are never edited one by one: new
// pieces are appended, and a batch touched by a removal or a tier change is refilled whole, so an
// instance index always matches the batch's list of piece ids.
#include "Data/TavrinBuilding.h"

#include "Components/HierarchicalInstancedStaticMeshComponent.h"
#include "Engine/StaticMesh.h"
#include "HAL/PlatformTime.h"
#include "Data/TavrinPieceDefinition.h"

FString ATavrinBuilding::MakeRenderComponentName(const UStaticMesh* Mesh)
{
	if (!Mesh)
	{
		return FString();
	}
	// The path hash makes two meshes of one name in different folders distinct, and gives the
	// same name on every machine, so hits on instances can be referred to across the network.
	return FString::Printf(TEXT("Instances_%s_%08x"), *Mesh->GetName(), GetTypeHash(Mesh->GetPathName()));
}

FTavrinRenderBatch& ATavrinBuilding::FindOrCreateRenderBatch(UStaticMesh* Mesh)
{
	for (FTavrinRenderBatch& Batch : RenderBatches)
	{
		if (Batch.Mesh == Mesh)
		{
			return Batch;
		}
	}
	UHierarchicalInstancedStaticMeshComponent* Component = NewObject<UHierarchicalInstancedStaticMeshComponent>(this, UHierarchicalInstancedStaticMeshComponent::StaticClass(), FName(*MakeRenderComponentName(Mesh)), RF_Transient);
	if (Component)
	{
		Component->SetNetAddressable();
		Component->SetMobility(EComponentMobility::Movable);
		Component->SetupAttachment(GetRootComponent());
		Component->SetStaticMesh(Mesh);
		Component->SetCollisionEnabled(ECollisionEnabled::QueryAndPhysics);
		Component->SetCollisionObjectType(ECC_WorldDynamic);
		Component->SetCollisionResponseToAllChannels(ECR_Block);
		Component->SetCanEverAffectNavigation(true);
		Component->RegisterComponent();
		RenderComponents.Add(Component);
	}
	FTavrinRenderBatch& Batch = RenderBatches.AddDefaulted_GetRef();
	Batch.Mesh = Mesh;
	Batch.Component = Component;
	return Batch;
}

void ATavrinBuilding::MarkPieceBatchesDirty(const FTavrinPiece& Piece)
{
	if (!Piece.Piece)
	{
		return;
	}
	const uint8* Known = KnownPieces.Find(Piece.Id);
	const FTavrinTier& Tier = Piece.Piece->GetTier(Known ? *Known : Piece.Tier);
	UStaticMesh* Mesh = Tier.Mesh;
	UStaticMesh* StiltMesh = Tier.StiltMesh;
	// The look-up may add a batch; take no reference across the second one.
	if (Mesh)
	{
		FindOrCreateRenderBatch(Mesh).bNeedsRebuild = true;
	}
	if (StiltMesh)
	{
		FindOrCreateRenderBatch(StiltMesh).bNeedsRebuild = true;
	}
	EnsureTickEnabled();
}

void ATavrinBuilding::AdoptKnownTier(const FTavrinPiece& Piece)
{
	// Actor-backed pieces have no instances; their actor draws the new tier.
	const bool bInstanced = !Piece.IsActorBacked();
	// The batches of the tier drawn so far, then those of the record's tier, lose or gain it.
	if (bInstanced)
	{
		MarkPieceBatchesDirty(Piece);
	}
	KnownPieces.FindOrAdd(Piece.Id) = Piece.Tier;
	ChangedInstanceIds.Add(Piece.Id);
	if (bInstanced)
	{
		MarkPieceBatchesDirty(Piece);
	}
}

void ATavrinBuilding::AddPieceInstances(FTavrinRenderBatch& Batch, const FTavrinPiece& Piece, TArray<FTransform>* Staged)
{
	if (!Piece.Piece || Piece.IsActorBacked() || !Batch.Component)
	{
		return;
	}
	const FTavrinTier& Tier = Piece.Piece->GetTier(Piece.Tier);
	const FTransform Local = Piece.GetLocalTransform();
	auto AddOne = [&Batch, Staged](const FTransform& Transform)
	{
		if (Staged)
		{
			Staged->Add(Transform);
		}
		else
		{
			Batch.Component->AddInstance(Transform);
		}
	};
	if (Batch.Mesh == Tier.Mesh)
	{
		AddOne(Local);
		Batch.InstancePieceIds.Add(Piece.Id);
	}
	if (Batch.Mesh == Tier.StiltMesh)
	{
		const TArray<FVector>& Points = Piece.Piece->StiltPoints;
		const int32 Count = FMath::Min(Points.Num(), 4);
		for (int32 Index = 0; Index < Count; ++Index)
		{
			const float Length = Piece.GetStiltLength(Index);
			if (Length < 2.0f)
			{
				continue;
			}
			// The stilt mesh is 100 units tall with its pivot at its foot.
			const FVector& Point = Points[Index];
			const FTransform Stilt(FQuat::Identity, FVector(Point.X, Point.Y, Point.Z - Length), FVector(1.0f, 1.0f, Length * 0.01f));
			AddOne(Stilt * Local);
			Batch.InstancePieceIds.Add(Piece.Id);
		}
	}
}

bool ATavrinBuilding::DrawsWithMesh(const FTavrinPiece& Piece, const UStaticMesh* Mesh) const
{
	if (!Piece.Piece || Piece.IsActorBacked())
	{
		return false;
	}
	const FTavrinTier& Tier = Piece.Piece->GetTier(Piece.Tier);
	return (Tier.Mesh == Mesh || Tier.StiltMesh == Mesh) && KnownPieces.Contains(Piece.Id);
}

void ATavrinBuilding::ClearBatchInstances(FTavrinRenderBatch& Batch)
{
	if (Batch.Component)
	{
		const double Start = FPlatformTime::Seconds();
		Batch.Component->ClearInstances();
		FlushTimings.RenderComponents += FPlatformTime::Seconds() - Start;
	}
}

void ATavrinBuilding::RefillRenderBatch(int32 BatchIndex, TArray<FTransform>& Into)
{
	FTavrinRenderBatch& Batch = RenderBatches[BatchIndex];
	UStaticMesh* const Mesh = Batch.Mesh;
	const TArray<int32> OldIds = MoveTemp(Batch.InstancePieceIds);
	Batch.InstancePieceIds.Reset();
	const int32 Count = Pieces.Items.Num();

	// A batch of few pieces (a pillar's) is refilled from the pieces that can be in it: those it
	// drew, those added and those whose record changed since, in array order. Finding them in the
	// array would cost a pass over every record.
	const int32 Candidates = OldIds.Num() + PendingInstanceIds.Num() + ChangedInstanceIds.Num();
	if ((int64)Candidates * 16 < (int64)Count)
	{
		ClearBatchInstances(Batch);
		TArray<int32> Indices;
		Indices.Reserve(Candidates);
		auto Consider = [this, &Indices, Mesh](int32 Id)
		{
			const FTavrinPiece* Piece = FindPiece(Id);
			if (Piece && DrawsWithMesh(*Piece, Mesh))
			{
				Indices.Add((int32)(Piece - Pieces.Items.GetData()));
			}
		};
		for (const int32 Id : OldIds)
		{
			Consider(Id);
		}
		for (const int32 Id : PendingInstanceIds)
		{
			Consider(Id);
		}
		for (const int32 Id : ChangedInstanceIds)
		{
			Consider(Id);
		}
		Indices.Sort();
		for (int32 At = 0; At < Indices.Num(); ++At)
		{
			// A piece with several instances here (stilts) was listed once per instance.
			if (At == 0 || Indices[At] != Indices[At - 1])
			{
				AddPieceInstances(RenderBatches[BatchIndex], Pieces.Items[Indices[At]], &Into);
			}
		}
		return;
	}

	// A large batch walks the array. A piece whose record did not change since it was drawn gets
	// the instances it had, copied from the component instead of built again, as long as the old
	// instances follow the array's order (the server removes keeping the order; a client's swaps
	// send the walk back to building them). The component is cleared once they are copied.
	static const TArray<FInstancedStaticMeshInstanceData> NoInstances;
	const TArray<FInstancedStaticMeshInstanceData>& OldInstances = Batch.Component && Batch.Component->GetInstanceCount() == OldIds.Num() ? Batch.Component->PerInstanceSMData : NoInstances;
	Into.Reserve(Into.Num() + OldIds.Num() + 1);
	Batch.InstancePieceIds.Reserve(OldIds.Num() + 1);
	const bool bAllKnown = KnownPieces.Num() == Count;
	const bool bAnyChanged = ChangedInstanceIds.Num() > 0;
	int32 Old = 0;
	const int32 OldCount = OldInstances.Num();
	// OldCount is OldIds' length or 0, so every index below it reads OldIds.
	const int32* const OldIdData = OldIds.GetData();
	// The records are of a few kinds: whether a kind's tier draws with this mesh is asked of its
	// definition once, not once per record.
	struct FKindUse
	{
		const UTavrinPieceDefinition* Definition = nullptr;
		uint8 Tier = 0;
		bool bUses = false;
	};
	FKindUse KindUses[4];
	int32 NextKindUse = 0;
	auto DrawsHere = [&](const FTavrinPiece& Piece)
	{
		if (!Piece.Piece || Piece.IsActorBacked())
		{
			return false;
		}
		bool bUses = false;
		bool bFound = false;
		for (const FKindUse& Use : KindUses)
		{
			if (Use.Definition == Piece.Piece && Use.Tier == Piece.Tier)
			{
				bUses = Use.bUses;
				bFound = true;
				break;
			}
		}
		if (!bFound)
		{
			const FTavrinTier& Tier = Piece.Piece->GetTier(Piece.Tier);
			bUses = Tier.Mesh == Mesh || Tier.StiltMesh == Mesh;
			KindUses[NextKindUse] = FKindUse{ Piece.Piece, Piece.Tier, bUses };
			NextKindUse = (NextKindUse + 1) % UE_ARRAY_COUNT(KindUses);
		}
		return bUses && KnownPieces.Contains(Piece.Id);
	};
	// Copies come in long runs of old instances; each run is staged in one go.
	int32 RunStart = 0;
	int32 RunEnd = 0;
	auto StageRun = [&]()
	{
		const int32 Length = RunEnd - RunStart;
		if (Length > 0)
		{
			const int32 At = Into.AddUninitialized(Length);
			FTransform* Transforms = Into.GetData() + At;
			const int32 IdsAt = Batch.InstancePieceIds.AddUninitialized(Length);
			int32* Ids = Batch.InstancePieceIds.GetData() + IdsAt;
			for (int32 Index = 0; Index < Length; ++Index)
			{
				Transforms[Index] = OldInstances[RunStart + Index].Transform;
				Ids[Index] = OldIdData[RunStart + Index];
			}
		}
		RunStart = RunEnd = 0;
	};
	for (const FTavrinPiece& Piece : Pieces.Items)
	{
		if (!bAllKnown && !KnownPieces.Contains(Piece.Id))
		{
			continue;
		}
		if (Old < OldCount && OldIdData[Old] != Piece.Id && !DrawsHere(Piece))
		{
			continue;
		}
		// Old instances of pieces no longer drawn here are passed over.
		while (Old < OldCount && OldIdData[Old] != Piece.Id)
		{
			const FTavrinPiece* Drawn = FindPiece(OldIdData[Old]);
			if (Drawn && DrawsHere(*Drawn) && !(bAnyChanged && ChangedInstanceIds.Contains(Drawn->Id)))
			{
				break;
			}
			++Old;
		}
		if (Old < OldCount && OldIdData[Old] == Piece.Id && !(bAnyChanged && ChangedInstanceIds.Contains(Piece.Id)))
		{
			if (Old != RunEnd)
			{
				StageRun();
				RunStart = Old;
			}
			while (Old < OldCount && OldIdData[Old] == Piece.Id)
			{
				++Old;
			}
			RunEnd = Old;
			continue;
		}
		StageRun();
		AddPieceInstances(Batch, Piece, &Into);
	}
	StageRun();
	ClearBatchInstances(Batch);
}

void ATavrinBuilding::FlushRenderBatches()
{
	// Instances are collected per batch and added in one call per batch at the end, so a flush
	// rebuilds each component's collision once however many instances it gained.
	TArray<TArray<FTransform>> Staged;
	auto StagingFor = [&Staged](int32 BatchIndex) -> TArray<FTransform>*
	{
		if (Staged.Num() <= BatchIndex)
		{
			Staged.SetNum(BatchIndex + 1);
		}
		return &Staged[BatchIndex];
	};
	auto BatchIndexOf = [this](UStaticMesh* Mesh)
	{
		FindOrCreateRenderBatch(Mesh);
		return RenderBatches.IndexOfByPredicate([Mesh](const FTavrinRenderBatch& Batch) { return Batch.Mesh == Mesh; });
	};

	TArray<UStaticMesh*, TInlineAllocator<8>> Rebuilt;
	for (int32 BatchIndex = 0; BatchIndex < RenderBatches.Num(); ++BatchIndex)
	{
		if (!RenderBatches[BatchIndex].bNeedsRebuild)
		{
			continue;
		}
		RenderBatches[BatchIndex].bNeedsRebuild = false;
		RefillRenderBatch(BatchIndex, *StagingFor(BatchIndex));
		Rebuilt.Add(RenderBatches[BatchIndex].Mesh);
	}

	for (const int32 Id : PendingInstanceIds)
	{
		const FTavrinPiece* Piece = FindPiece(Id);
		if (!Piece || !Piece->Piece || Piece->IsActorBacked() || !KnownPieces.Contains(Id))
		{
			continue;
		}
		const FTavrinTier& Tier = Piece->Piece->GetTier(Piece->Tier);
		UStaticMesh* Mesh = Tier.Mesh;
		UStaticMesh* StiltMesh = Tier.StiltMesh;
		if (Mesh && !Rebuilt.Contains(Mesh))
		{
			const int32 BatchIndex = BatchIndexOf(Mesh);
			AddPieceInstances(RenderBatches[BatchIndex], *Piece, StagingFor(BatchIndex));
		}
		if (StiltMesh && StiltMesh != Mesh)
		{
			if (Rebuilt.Contains(StiltMesh))
			{
				continue;
			}
			if (Piece->Stilts != 0)
			{
				const int32 BatchIndex = BatchIndexOf(StiltMesh);
				AddPieceInstances(RenderBatches[BatchIndex], *Piece, StagingFor(BatchIndex));
			}
		}
	}
	PendingInstanceIds.Reset();
	ChangedInstanceIds.Reset();

	for (int32 BatchIndex = 0; BatchIndex < Staged.Num(); ++BatchIndex)
	{
		UHierarchicalInstancedStaticMeshComponent* Component = RenderBatches[BatchIndex].Component;
		if (Component && Staged[BatchIndex].Num() > 0)
		{
			const double Start = FPlatformTime::Seconds();
			Component->AddInstances(Staged[BatchIndex], false);
			FlushTimings.RenderComponents += FPlatformTime::Seconds() - Start;
		}
	}
}

int32 ATavrinBuilding::GetRenderComponentCount() const
{
	return RenderComponents.Num();
}

FString ATavrinBuilding::GetRenderStats() const
{
	FString Stats;
	for (const FTavrinRenderBatch& Batch : RenderBatches)
	{
		Stats += FString::Printf(TEXT("%s:%d "), Batch.Mesh ? *Batch.Mesh->GetName() : TEXT("?"), Batch.Component ? Batch.Component->GetInstanceCount() : -1);
	}
	return Stats;
}
