// The bookkeeping every machine runs when a piece record appears, changes or goes: known pieces,
// spatial cells, the contact graph, pending render instances, cached bounds and piece actors. The
// server runs it from AddPiece and RemovePiece, clients from the fast array's item callbacks, so
// all machines derive the same structures from the same records.
#include "Data/TavrinBuilding.h"

#include "Engine/World.h"
#include "Data/TavrinPieceActor.h"
#include "Data/TavrinPieceDefinition.h"
#include "World/TavrinCodeLock.h"
#include "World/TavrinHull.h"

namespace
{
	// Gaps below twice this count as contact between two pieces.
	constexpr float ContactMargin = 3.0f;
	// Added to a piece's own radius when looking for the pieces it may touch.
	constexpr float NeighborSearchMargin = 450.0f;

	// The union of the hulls' bounds when it holds each of them: every hull has its corners and
	// no bound is NaN (a NaN would drop earlier boxes from the union). Invalid otherwise.
	FBox UnionOfHullBounds(const TArray<FTavrinHull>& Hulls)
	{
		FBox Union(ForceInit);
		for (const FTavrinHull& Hull : Hulls)
		{
			if (!Hull.Bounds.IsValid || Hull.Bounds.Min.ContainsNaN() || Hull.Bounds.Max.ContainsNaN())
			{
				return FBox(ForceInit);
			}
			Union += Hull.Bounds;
		}
		return Union;
	}

	// The hulls' own bound test, on the unions: boxes inside two unions that miss each other miss too.
	bool UnionsTouch(const FBox& A, const FBox& B)
	{
		return A.Min.X <= B.Max.X && A.Max.X >= B.Min.X
			&& A.Min.Y <= B.Max.Y && A.Max.Y >= B.Min.Y
			&& A.Min.Z <= B.Max.Z && A.Max.Z >= B.Min.Z;
	}
}

void ATavrinBuilding::AddToCell(const FTavrinPiece& Piece)
{
	const FVector Location(Piece.Location);
	const FIntVector Key = CellOf(Location);
	if (SpatialCells.Num() == 0)
	{
		OccupiedCellMin = Key;
		OccupiedCellMax = Key;
	}
	else
	{
		OccupiedCellMin = FIntVector(FMath::Min(OccupiedCellMin.X, Key.X), FMath::Min(OccupiedCellMin.Y, Key.Y), FMath::Min(OccupiedCellMin.Z, Key.Z));
		OccupiedCellMax = FIntVector(FMath::Max(OccupiedCellMax.X, Key.X), FMath::Max(OccupiedCellMax.Y, Key.Y), FMath::Max(OccupiedCellMax.Z, Key.Z));
	}
	TArray<FCellEntry>& Entries = SpatialCells.FindOrAdd(Key);
	if (!Entries.ContainsByPredicate([&Piece](const FCellEntry& Entry) { return Entry.Id == Piece.Id; }))
	{
		Entries.Add(FCellEntry{ Piece.Id, Location });
	}
}

void ATavrinBuilding::RemoveFromCell(const FTavrinPiece& Piece)
{
	const FIntVector Key = CellOf(FVector(Piece.Location));
	if (TArray<FCellEntry>* Entries = SpatialCells.Find(Key))
	{
		// Removed in place, keeping the others' order: radius queries list a cell in that order.
		Entries->RemoveAll([&Piece](const FCellEntry& Entry) { return Entry.Id == Piece.Id; });
		if (Entries->Num() == 0)
		{
			SpatialCells.Remove(Key);
		}
	}
}

ATavrinBuilding::FDerivedPiece ATavrinBuilding::ComputeDerived(const FTavrinPiece& Piece) const
{
	FDerivedPiece Derived;
	if (!Piece.Piece)
	{
		return Derived;
	}
	const FTransform World = GetPieceWorldTransform(Piece);
	FTavrinHull::MakeForPiece(Piece.Piece, World, ContactMargin, Derived.ContactHulls, 0.0f, Derived.Bounds);
	Derived.ContactBounds = UnionOfHullBounds(Derived.ContactHulls);
	FVector FirstBoxCenter(0.0f, 0.0f, 0.0f);
	if (Piece.Piece->Boxes.Num() > 0)
	{
		FirstBoxCenter = Piece.Piece->Boxes[0].Center;
	}
	else
	{
		TArray<FTavrinBox> Boxes;
		Piece.Piece->GetBoxes(Boxes);
		FirstBoxCenter = Boxes.Num() > 0 ? Boxes[0].Center : FirstBoxCenter;
	}
	Derived.CenterZ = World.TransformPosition(FirstBoxCenter).Z;
	return Derived;
}

bool ATavrinBuilding::IsDerivedRootCurrent() const
{
	const FTransform Root = GetRootWorldTransform();
	const FQuat A = Root.GetRotation();
	const FQuat B = DerivedRoot.GetRotation();
	return Root.GetTranslation() == DerivedRoot.GetTranslation() && A.X == B.X && A.Y == B.Y && A.Z == B.Z && A.W == B.W && Root.GetScale3D() == DerivedRoot.GetScale3D();
}

void ATavrinBuilding::RefreshDerivedPieces()
{
	if (IsDerivedRootCurrent())
	{
		return;
	}
	DerivedRoot = GetRootWorldTransform();
	DerivedPieces.Reset();
	// The cached bounds were made at the old place.
	bBoundsFollowDerived = false;
	// Every piece's height has moved with the root.
	StabilityGraph.Invalidate();
	for (const FTavrinPiece& Piece : Pieces.Items)
	{
		if (Piece.Piece && KnownPieces.Contains(Piece.Id))
		{
			DerivedPieces.Add(Piece.Id, ComputeDerived(Piece));
		}
	}
}

void ATavrinBuilding::GrowCachedBounds(const FDerivedPiece& Derived)
{
	CachedBounds.Add(Derived.Bounds);
}

void ATavrinBuilding::HandlePieceAdded(const FTavrinPiece& Piece)
{
	if (!Piece.Piece || KnownPieces.Contains(Piece.Id))
	{
		return;
	}
	KnownPieces.Add(Piece.Id, Piece.Tier);
	MaxPieceRadius = FMath::Max(MaxPieceRadius, Piece.Piece->GetBoundingRadius());
	SyncPieceActorTransform(Piece.Id);
	AddToCell(Piece);
	// Every known piece's entry is made (or remade, if the root has moved) before the contact test
	// reads its neighbours' hulls from them.
	RefreshDerivedPieces();
	const FDerivedPiece& Derived = DerivedPieces.Add(Piece.Id, ComputeDerived(Piece));
	LinkNeighbors(Piece, Derived.ContactHulls);
	NoteStabilityNodeAdded(Piece);
	if (!Piece.IsActorBacked())
	{
		PendingInstanceIds.Add(Piece.Id);
	}
	GrowCachedBounds(Derived);
	bStabilityDirty = true;
	LastChangeLocation = GetPieceWorldTransform(Piece).GetTranslation();
	EnsureTickEnabled();
}

void ATavrinBuilding::LinkNeighbors(const FTavrinPiece& Piece, const TArray<FTavrinHull>& Own)
{
	const FTransform World = GetPieceWorldTransform(Piece);

	// Room for the few dozen pieces a query around one piece finds, instead of growing to it.
	TArray<int32> Candidates;
	Candidates.Reserve(64);
	QueryPiecesInRadius(World.GetTranslation(), Piece.Piece->GetBoundingRadius() + NeighborSearchMargin, Candidates);

	Neighbors.FindOrAdd(Piece.Id);
	TArray<FTavrinHull> Other;
	const FBox OwnBounds = UnionOfHullBounds(Own);
	for (const int32 CandidateId : Candidates)
	{
		if (CandidateId == Piece.Id)
		{
			continue;
		}
		// A kept entry stands for a known piece with a definition and a record; most candidates
		// are answered by it alone, and most of those by its contact bounds.
		const FDerivedPiece* CandidateDerived = DerivedPieces.Find(CandidateId);
		if (CandidateDerived && OwnBounds.IsValid && CandidateDerived->ContactBounds.IsValid && !UnionsTouch(OwnBounds, CandidateDerived->ContactBounds))
		{
			continue;
		}
		if (!CandidateDerived)
		{
			const FTavrinPiece* Candidate = KnownPieces.Contains(CandidateId) ? FindPiece(CandidateId) : nullptr;
			if (!Candidate || !Candidate->Piece)
			{
				continue;
			}
			FTavrinHull::MakeForPiece(Candidate->Piece, GetPieceWorldTransform(*Candidate), ContactMargin, Other);
		}
		if (FTavrinHull::AnyIntersect(Own, CandidateDerived ? CandidateDerived->ContactHulls : Other))
		{
			// Looked up again each time: adding a list may move the map's storage.
			Neighbors.FindOrAdd(Piece.Id).AddUnique(CandidateId);
			Neighbors.FindOrAdd(CandidateId).AddUnique(Piece.Id);
		}
	}
}

void ATavrinBuilding::UnlinkNeighbors(int32 PieceId)
{
	TArray<int32> Named;
	Neighbors.RemoveAndCopyValue(PieceId, Named);
	for (const int32 Other : Named)
	{
		if (TArray<int32>* List = Neighbors.Find(Other))
		{
			List->Remove(PieceId);
		}
	}
}

void ATavrinBuilding::HandlePieceChanged(const FTavrinPiece& Piece)
{
	bIdMapDirty = true;
	if (!Piece.Piece)
	{
		return;
	}
	if (uint8* Known = KnownPieces.Find(Piece.Id))
	{
		// Any replicated change may have touched what the piece's instances are made of.
		ChangedInstanceIds.Add(Piece.Id);
		if (*Known != Piece.Tier)
		{
			AdoptKnownTier(Piece);
			const FTavrinTier& Tier = Piece.Piece->GetTier(Piece.Tier);
			StabilityGraph.SetSupport(Piece.Id, Tier.VerticalSupport, Tier.HorizontalSupport);
			bStabilityDirty = true;
		}
		OnPieceChanged.Broadcast(this, Piece.Id);
		EnsureTickEnabled();
		return;
	}
	const int32 AddedId = Piece.Id;
	HandlePieceAdded(Piece);
	OnPieceAdded.Broadcast(this, AddedId);
}

void ATavrinBuilding::HandlePieceRemoved(const FTavrinPiece& Piece)
{
	// The stability graph holds every record, announced or not.
	StabilityGraph.RemoveNode(Piece.Id);
	if (!KnownPieces.Contains(Piece.Id))
	{
		return;
	}
	if (!Piece.IsActorBacked())
	{
		MarkPieceBatchesDirty(Piece);
	}
	KnownPieces.Remove(Piece.Id);
	// The cached bounds are the union of every piece's bounds: only the last piece to reach one
	// of its faces needs the walk over all pieces.
	const FDerivedPiece* Derived = DerivedPieces.Find(Piece.Id);
	if (!bBoundsDirty && (!Derived || !bBoundsFollowDerived || !IsDerivedRootCurrent() || !CachedBounds.Remove(Derived->Bounds)))
	{
		bBoundsDirty = true;
	}
	DerivedPieces.Remove(Piece.Id);
	RemoveFromCell(Piece);
	UnlinkNeighbors(Piece.Id);
	PendingInstanceIds.Remove(Piece.Id);

	TWeakObjectPtr<ATavrinPieceActor> Entry;
	if (PieceActors.RemoveAndCopyValue(Piece.Id, Entry))
	{
		ATavrinPieceActor* Actor = Entry.Get();
		if (Actor && HasAuthority())
		{
			Actor->Destroy();
		}
	}
	bStabilityDirty = true;
	LastChangeLocation = GetPieceWorldTransform(Piece).GetTranslation();
	EnsureTickEnabled();
}

void ATavrinBuilding::SyncPieceActorTransform(int32 PieceId)
{
	if (HasAuthority())
	{
		return;
	}
	ATavrinPieceActor* Actor = GetPieceActor(PieceId);
	const FTavrinPiece* Found = FindPiece(PieceId);
	if (!Actor || !Found)
	{
		return;
	}
	// A lock fitted to a door leaf keeps its attachment and swings with the leaf. Its pose on the
	// leaf is measured between the two records, and on a client either may arrive after the lock
	// has fitted, so the holder takes it again whenever one of them does.
	ATavrinPieceActor* Holder = Cast<ATavrinPieceActor>(Actor->GetAttachParentActor());
	if (Holder && Holder->GetFittedLock() == Actor)
	{
		Holder->SetFittedLock(Holder->GetFittedLock());
		return;
	}
	const AActor* Parent = Actor->GetAttachParentActor();
	if (Parent && Parent != this)
	{
		return;
	}
	Actor->SetActorTransform(GetPieceWorldTransform(*Found));
	if (ATavrinCodeLock* Lock = Actor->GetFittedLock())
	{
		Actor->SetFittedLock(Lock);
	}
}

void ATavrinBuilding::OnRep_Origin()
{
	if (FVector(OriginLocation).IsZero() && OriginYaw == 0)
	{
		return;
	}
	SetActorLocationAndRotation(FVector(OriginLocation), FRotator(0.0f, FTavrinPiece::DecompressAngle(OriginYaw), 0.0f));
	TArray<int32> Ids;
	PieceActors.GetKeys(Ids);
	for (const int32 Id : Ids)
	{
		SyncPieceActorTransform(Id);
	}
	bBoundsDirty = true;
	EnsureTickEnabled();
}

void ATavrinBuilding::RegisterPieceActor(int32 PieceId, ATavrinPieceActor* Actor)
{
	if (PieceId <= 0)
	{
		return;
	}
	PieceActors.Add(PieceId, Actor);
}

ATavrinPieceActor* ATavrinBuilding::SpawnPieceActor(const FTavrinPiece& Piece)
{
	UWorld* World = GetWorld();
	UTavrinPieceDefinition* Definition = Piece.Piece;
	if (!World || !Definition || !Definition->ActorClass || !Definition->ActorClass->IsChildOf(ATavrinPieceActor::StaticClass()))
	{
		return nullptr;
	}
	const int32 PieceId = Piece.Id;
	const int32 Tier = Piece.Tier;
	const FTransform Transform = GetPieceWorldTransform(Piece);
	ATavrinPieceActor* Actor = World->SpawnActorDeferred<ATavrinPieceActor>(Definition->ActorClass, Transform, this, nullptr, ESpawnActorCollisionHandlingMethod::AlwaysSpawn);
	if (!Actor)
	{
		return nullptr;
	}
	Actor->InitPiece(this, PieceId, Definition, Tier);
	Actor->FinishSpawning(Transform);
	PieceActors.Add(PieceId, Actor);
	return Actor;
}
