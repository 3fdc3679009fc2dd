// Instanced drawing: one hierarchical instanced mesh component per distinct mesh of a building,
// shared by every piece without an actor of its own. Instances are never edited one by one: new
// pieces are appended, and a batch touched by a removal or a tier change is refilled whole, so an
// instance index always matches the batch's list of piece ids.
#include "Data/TavrinBuilding.h"

#include "Components/HierarchicalInstancedStaticMeshComponent.h"
#include "Engine/StaticMesh.h"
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
		FTavrinRenderBatch& Batch = RenderBatches[BatchIndex];
		Batch.bNeedsRebuild = false;
		if (Batch.Component)
		{
			Batch.Component->ClearInstances();
		}
		Batch.InstancePieceIds.Reset();
		TArray<FTransform>* Into = StagingFor(BatchIndex);
		for (const FTavrinPiece& Piece : Pieces.Items)
		{
			if (KnownPieces.Contains(Piece.Id))
			{
				AddPieceInstances(RenderBatches[BatchIndex], Piece, Into);
			}
		}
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

	for (int32 BatchIndex = 0; BatchIndex < Staged.Num(); ++BatchIndex)
	{
		UHierarchicalInstancedStaticMeshComponent* Component = RenderBatches[BatchIndex].Component;
		if (Component && Staged[BatchIndex].Num() > 0)
		{
			Component->AddInstances(Staged[BatchIndex], false);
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
