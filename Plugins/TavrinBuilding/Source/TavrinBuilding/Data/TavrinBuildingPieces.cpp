// Creating, finding, changing and removing piece records on the server, and the look-ups by id,
// radius and hit that every rule relies on.
#include "Data/TavrinBuilding.h"

#include "Components/HierarchicalInstancedStaticMeshComponent.h"
#include "Engine/EngineTypes.h"
#include "Engine/World.h"
#include "Data/TavrinPieceActor.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinSettings.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinCodeLock.h"

namespace
{
	constexpr float CellSize = 400.0f;
	constexpr int32 MaxPieceIdValue = 0x7FFFFFFF;

	bool IsFiniteTransform(const FTransform& Transform)
	{
		return !Transform.ContainsNaN();
	}
}

void ATavrinBuilding::SetNextPieceId(int32 InNextPieceId)
{
	NextPieceId = FMath::Clamp(InNextPieceId, 1, MaxPieceIdValue);
}

int32 ATavrinBuilding::AddPiece(UTavrinPieceDefinition* Piece, int32 TierIndex, const FTransform& WorldTransform, const TArray<float>& Stilts, bool bGrounded, float InitialHealth, int32 RequestedId)
{
	if (!Piece || !HasAuthority())
	{
		return 0;
	}

	// A transform that is not finite would poison the cells, bounds and hulls of the whole
	// building; it is refused before any id is spent.
	if (!IsFiniteTransform(WorldTransform))
	{
		return 0;
	}
	const FTransform Local = FTavrinPiece::QuantizeTransform(WorldTransform.GetRelativeTransform(GetRootWorldTransform()));
	if (!IsFiniteTransform(Local))
	{
		return 0;
	}

	int32 NewId = 0;
	if (RequestedId >= 1 && !FindPiece(RequestedId))
	{
		NewId = RequestedId;
	}
	else if (NextPieceId < MaxPieceIdValue && !FindPiece(NextPieceId))
	{
		NewId = NextPieceId;
	}
	else
	{
		// The sequence is exhausted (or its next value is taken by a restored id at the very top):
		// repeating an id would merge two pieces.
		return 0;
	}
	const int64 Following = (int64)NewId + 1;
	NextPieceId = (int32)FMath::Min<int64>(FMath::Max<int64>((int64)NextPieceId, Following), (int64)MaxPieceIdValue);

	const int32 TierCount = Piece->Tiers.Num();
	const int32 Tier = TierIndex < 0 ? 0 : FMath::Min(TierIndex, FMath::Max(TierCount - 1, 0));
	const FTavrinTier& TierData = Piece->GetTier(Tier);

	FTavrinPiece Record;
	Record.Id = NewId;
	Record.Piece = Piece;
	Record.Tier = (uint8)Tier;
	Record.Location = FVector_NetQuantize10(Local.GetTranslation());
	const FRotator Rotation = Local.Rotator();
	Record.Pitch = FTavrinPiece::CompressAngle(Rotation.Pitch);
	Record.Yaw = FTavrinPiece::CompressAngle(Rotation.Yaw);
	Record.Roll = FTavrinPiece::CompressAngle(Rotation.Roll);
	Record.Health = InitialHealth > 0.0f ? FMath::Min(TierData.MaxHealth, InitialHealth) : TierData.MaxHealth;
	Record.Stilts = FTavrinPiece::PackStilts(Stilts);
	const bool bActorBacked = Piece->ActorClass && Piece->ActorClass->IsChildOf(ATavrinPieceActor::StaticClass());
	Record.Flags = 0;
	if (bGrounded || Piece->bIsFoundation || Piece->bAlwaysSupported)
	{
		Record.Flags |= FTavrinPiece::FlagGrounded;
	}
	if (bActorBacked)
	{
		Record.Flags |= FTavrinPiece::FlagActorBacked;
	}
	Record.PlacedTime = GetWorldTime();
	Record.LastDamageTime = -1000.0f;
	Record.Stability = 1.0f;

	const int32 Index = Pieces.Items.Add(Record);
	Pieces.MarkItemDirty(Pieces.Items[Index]);
	Pieces.MarkArrayDirty();
	// An append extends the id map directly, so a stream of additions never rebuilds it.
	if (!bIdMapDirty)
	{
		IdToIndex.Add(NewId, Index);
	}
	DestroyAt = -1.0f;

	if (bActorBacked)
	{
		SpawnPieceActor(Pieces.Items[Index]);
	}
	// The spawn may have re-entered the building; find the record again by id.
	if (const FTavrinPiece* Added = FindPiece(NewId))
	{
		const FTavrinPiece Copy = *Added;
		HandlePieceAdded(Copy);
	}

	ForceNetUpdate();
	OnPieceAdded.Broadcast(this, NewId);

	if (UTavrinBuildingSubsystem* Subsystem = UTavrinBuildingSubsystem::Get(this))
	{
		const UTavrinSettings* Settings = UTavrinSettings::Get();
		const double GraceHours = Settings ? (double)Settings->DecayGraceHours : 4.0;
		DecayGraceUntil = Subsystem->GetUpkeepClock() + GraceHours * 3600.0;
		Subsystem->SetUpkeepInfoDirty(true);
	}
	return NewId;
}

bool ATavrinBuilding::RemovePiece(int32 PieceId, ETavrinPieceEventType Reason)
{
	if (!HasAuthority())
	{
		return false;
	}
	if (bIdMapDirty)
	{
		RebuildIdMap();
	}
	const int32* IndexPtr = IdToIndex.Find(PieceId);
	if (!IndexPtr || !Pieces.Items.IsValidIndex(*IndexPtr) || Pieces.Items[*IndexPtr].Id != PieceId)
	{
		return false;
	}
	const int32 Index = *IndexPtr;
	const FTavrinPiece Copy = Pieces.Items[Index];

	int32 FittedLockId = 0;
	if (ATavrinPieceActor* Actor = GetPieceActor(PieceId))
	{
		if (ATavrinCodeLock* Lock = Actor->GetFittedLock())
		{
			FittedLockId = Lock->GetPieceId();
		}
	}

	QueuePieceEvent(Reason, Copy);
	HandlePieceRemoved(Copy);

	// The bookkeeping above may have re-entered the building; remove by id, not by the old index.
	if (const FTavrinPiece* Current = FindPiece(PieceId))
	{
		const int32 CurrentIndex = (int32)(Current - Pieces.Items.GetData());
		// The array keeps its room: a demolished piece is often replaced at once, and giving the
		// room back would copy every record again on the next addition.
		Pieces.Items.RemoveAt(CurrentIndex, 1, false);
		ShiftIdMapAfterRemoval(PieceId, CurrentIndex);
	}
	Pieces.MarkArrayDirty();
	CollapsingIds.Remove(PieceId);

	ForceNetUpdate();
	OnPieceRemoved.Broadcast(this, PieceId);
	if (UTavrinBuildingSubsystem* Subsystem = UTavrinBuildingSubsystem::Get(this))
	{
		Subsystem->OnPieceRemoved.Broadcast(this, PieceId, Copy.Piece, Reason);
	}

	if (Pieces.Items.Num() == 0)
	{
		DestroyAt = GetWorldTime() + 1.5f;
	}
	EnsureTickEnabled();

	if (FittedLockId > 0 && FittedLockId != PieceId)
	{
		RemovePiece(FittedLockId, Reason);
	}
	NotifyUpkeepInfoDirty();
	return true;
}

float ATavrinBuilding::DamagePiece(int32 PieceId, float Amount, AController* EventInstigator, AActor* /*DamageCauser*/)
{
	if (!HasAuthority() || !(Amount > 0.0f) || CollapsingIds.Contains(PieceId))
	{
		return 0.0f;
	}
	FTavrinPiece* Found = FindPiece(PieceId);
	if (!Found || !Found->Piece)
	{
		return 0.0f;
	}
	const float Dealt = Amount * Found->Piece->GetTier(Found->Tier).DamageMultiplier;
	if (!(Dealt > 0.0f))
	{
		return 0.0f;
	}
	Found->Health -= Dealt;
	Found->LastDamageTime = GetWorldTime();

	if (UTavrinBuildingSubsystem* Subsystem = UTavrinBuildingSubsystem::Get(this))
	{
		Subsystem->OnPieceDamaged.Broadcast(this, PieceId, Dealt, EventInstigator);
	}
	// A listener may have changed the building; look the piece up again.
	Found = FindPiece(PieceId);
	if (!Found)
	{
		return Dealt;
	}
	if (Found->Health <= 0.0f)
	{
		RemovePiece(PieceId, ETavrinPieceEventType::Destroyed);
		return Dealt;
	}
	QueuePieceEvent(ETavrinPieceEventType::Damaged, *Found);
	Pieces.MarkItemDirty(*Found);
	ForceNetUpdate();
	OnPieceChanged.Broadcast(this, PieceId);
	return Dealt;
}

bool ATavrinBuilding::SetPieceTier(int32 PieceId, int32 NewTier)
{
	if (!HasAuthority())
	{
		return false;
	}
	FTavrinPiece* Found = FindPiece(PieceId);
	if (!Found || !Found->Piece)
	{
		return false;
	}
	const UTavrinPieceDefinition* Definition = Found->Piece;
	const int32 Clamped = NewTier < 0 ? 0 : FMath::Min(NewTier, FMath::Max(Definition->Tiers.Num() - 1, 0));
	if (Clamped == (int32)Found->Tier)
	{
		return false;
	}
	const float Fraction = Found->Health / FMath::Max(Definition->GetTier(Found->Tier).MaxHealth, 1.0f);
	Found->Tier = (uint8)Clamped;
	Found->Health = FMath::Max(Fraction * Definition->GetTier(Clamped).MaxHealth, 1.0f);
	AdoptKnownTier(*Found);
	Pieces.MarkItemDirty(*Found);
	if (ATavrinPieceActor* Actor = GetPieceActor(PieceId))
	{
		Actor->SetTier(Clamped);
	}
	StabilityGraph.SetSupport(PieceId, Definition->GetTier(Clamped).VerticalSupport, Definition->GetTier(Clamped).HorizontalSupport);
	bStabilityDirty = true;
	ForceNetUpdate();
	OnPieceChanged.Broadcast(this, PieceId);
	EnsureTickEnabled();
	return true;
}

bool ATavrinBuilding::SetPieceHealth(int32 PieceId, float NewHealth)
{
	if (!HasAuthority() || FMath::IsNaN(NewHealth))
	{
		return false;
	}
	FTavrinPiece* Found = FindPiece(PieceId);
	if (!Found || !Found->Piece)
	{
		return false;
	}
	const float MaxHealth = Found->Piece->GetTier(Found->Tier).MaxHealth;
	Found->Health = FMath::Clamp(NewHealth, 0.0f, FMath::Max(MaxHealth, 0.0f));
	Pieces.MarkItemDirty(*Found);
	ForceNetUpdate();
	OnPieceChanged.Broadcast(this, PieceId);
	return true;
}

void ATavrinBuilding::RebuildIdMap() const
{
	IdToIndex.Reset();
	for (int32 Index = 0; Index < Pieces.Items.Num(); ++Index)
	{
		IdToIndex.Add(Pieces.Items[Index].Id, Index);
	}
	bIdMapDirty = false;
}

void ATavrinBuilding::ShiftIdMapAfterRemoval(int32 RemovedId, int32 RemovedIndex)
{
	if (bIdMapDirty)
	{
		return;
	}
	// Every record after the removed one moved down one slot, keeping its order: the map follows
	// them, so that a stream of removals never rebuilds it. A map that does not name exactly the
	// slot a record came from is left to the rebuild.
	IdToIndex.Remove(RemovedId);
	const int32 Count = Pieces.Items.Num();
	for (int32 Index = RemovedIndex; Index < Count; ++Index)
	{
		int32* Mapped = IdToIndex.Find(Pieces.Items[Index].Id);
		if (!Mapped || *Mapped != Index + 1)
		{
			bIdMapDirty = true;
			return;
		}
		*Mapped = Index;
	}
	if (IdToIndex.Num() != Count)
	{
		bIdMapDirty = true;
	}
}

void ATavrinBuilding::NoteReplicatedAppend(const FTavrinPiece& Item)
{
	if (bIdMapDirty)
	{
		return;
	}
	const UPTRINT Begin = (UPTRINT)Pieces.Items.GetData();
	const UPTRINT At = (UPTRINT)&Item;
	const int32 Index = At >= Begin ? (int32)((At - Begin) / sizeof(FTavrinPiece)) : INDEX_NONE;
	if (!Pieces.Items.IsValidIndex(Index) || &Pieces.Items[Index] != &Item)
	{
		bIdMapDirty = true;
		return;
	}
	const int32* Mapped = IdToIndex.Find(Item.Id);
	if (Mapped && *Mapped == Index)
	{
		// A look-up during this receive already rebuilt the map with every appended item.
		return;
	}
	// Extending the map is right only while it holds exactly the items before this one; a map
	// rebuilt while a removal was announced still names the slots from before the swap.
	if (!Mapped && IdToIndex.Num() == Index)
	{
		IdToIndex.Add(Item.Id, Index);
		return;
	}
	bIdMapDirty = true;
}

const FTavrinPiece* ATavrinBuilding::FindPiece(int32 PieceId) const
{
	if (bIdMapDirty)
	{
		RebuildIdMap();
	}
	const int32* Index = IdToIndex.Find(PieceId);
	const bool bStaleSlot = Index && (!Pieces.Items.IsValidIndex(*Index) || Pieces.Items[*Index].Id != PieceId);
	// A client's receive appends all its items before it announces the first, and each
	// announcement extends the map by its own item only: a map with fewer entries than the array
	// may lack a record that is already there.
	const bool bMaybeUnmapped = !Index && IdToIndex.Num() != Pieces.Items.Num();
	if (bStaleSlot || bMaybeUnmapped)
	{
		// A client's fast array also removes by swap after announcing the removal, so a map that a
		// listener rebuilt during the announcement may name an old slot: rebuild once and look again.
		RebuildIdMap();
		Index = IdToIndex.Find(PieceId);
	}
	if (!Index || !Pieces.Items.IsValidIndex(*Index) || Pieces.Items[*Index].Id != PieceId)
	{
		return nullptr;
	}
	return &Pieces.Items[*Index];
}

FTavrinPiece* ATavrinBuilding::FindPiece(int32 PieceId)
{
	return const_cast<FTavrinPiece*>(static_cast<const ATavrinBuilding*>(this)->FindPiece(PieceId));
}

FIntVector ATavrinBuilding::CellOf(const FVector& LocalLocation)
{
	return FIntVector(FMath::FloorToInt(LocalLocation.X / CellSize), FMath::FloorToInt(LocalLocation.Y / CellSize), FMath::FloorToInt(LocalLocation.Z / CellSize));
}

void ATavrinBuilding::QueryPiecesInRadius(const FVector& WorldPoint, float Radius, TArray<int32>& OutIds) const
{
	// A point or radius that is not finite describes no region; the cell arithmetic below would
	// be undefined for it.
	if (WorldPoint.ContainsNaN() || !FMath::IsFinite(Radius))
	{
		return;
	}
	const FVector P = GetRootWorldTransform().InverseTransformPosition(WorldPoint);
	if (P.ContainsNaN())
	{
		return;
	}
	const double RadiusSquared = (double)Radius * (double)Radius;
	auto Visit = [&](const TArray<FCellEntry>& Entries)
	{
		// A cell holds exactly the known pieces whose records stand there, each with the location
		// its record has, so no record needs looking up.
		for (const FCellEntry& Entry : Entries)
		{
			const FVector Delta = Entry.Location - P;
			const double DistanceSquared = (double)Delta.X * Delta.X + (double)Delta.Y * Delta.Y + (double)Delta.Z * Delta.Z;
			if (DistanceSquared <= RadiusSquared)
			{
				OutIds.Add(Entry.Id);
			}
		}
	};

	// The cell range in 64 bits: a huge radius must not wrap around.
	auto CellRange = [Radius](float Center, int64& OutMin, int64& OutMax)
	{
		const double Low = FMath::FloorToDouble(((double)Center - (double)Radius) / (double)CellSize);
		const double High = FMath::FloorToDouble(((double)Center + (double)Radius) / (double)CellSize);
		constexpr double Limit = 4.0e18;
		OutMin = (int64)FMath::Clamp(Low, -Limit, Limit);
		OutMax = (int64)FMath::Clamp(High, -Limit, Limit);
	};
	int64 MinX, MaxX, MinY, MaxY, MinZ, MaxZ;
	CellRange(P.X, MinX, MaxX);
	CellRange(P.Y, MinY, MaxY);
	CellRange(P.Z, MinZ, MaxZ);
	if (MaxX < MinX || MaxY < MinY || MaxZ < MinZ)
	{
		return;
	}
	const double SpanX = (double)(MaxX - MinX + 1);
	const double SpanY = (double)(MaxY - MinY + 1);
	const double SpanZ = (double)(MaxZ - MinZ + 1);
	const double CellsInBox = SpanX * SpanY * SpanZ;

	if (CellsInBox > (double)SpatialCells.Num())
	{
		// Fewer occupied cells than cells in the box: walk the occupied ones, in the same
		// x, y, z order the box walk would visit them.
		TArray<FIntVector> Keys;
		Keys.Reserve(SpatialCells.Num());
		for (const TPair<FIntVector, TArray<FCellEntry>>& Cell : SpatialCells)
		{
			const FIntVector& Key = Cell.Key;
			if (Key.X >= MinX && Key.X <= MaxX && Key.Y >= MinY && Key.Y <= MaxY && Key.Z >= MinZ && Key.Z <= MaxZ)
			{
				Keys.Add(Key);
			}
		}
		Keys.Sort([](const FIntVector& A, const FIntVector& B)
		{
			if (A.X != B.X)
			{
				return A.X < B.X;
			}
			if (A.Y != B.Y)
			{
				return A.Y < B.Y;
			}
			return A.Z < B.Z;
		});
		for (const FIntVector& Key : Keys)
		{
			Visit(SpatialCells.FindChecked(Key));
		}
		return;
	}

	// Cells outside the occupied box hold nothing; skipping them keeps the walk's order.
	const int64 FromX = FMath::Max<int64>(MinX, OccupiedCellMin.X);
	const int64 ToX = FMath::Min<int64>(MaxX, OccupiedCellMax.X);
	const int64 FromY = FMath::Max<int64>(MinY, OccupiedCellMin.Y);
	const int64 ToY = FMath::Min<int64>(MaxY, OccupiedCellMax.Y);
	const int64 FromZ = FMath::Max<int64>(MinZ, OccupiedCellMin.Z);
	const int64 ToZ = FMath::Min<int64>(MaxZ, OccupiedCellMax.Z);
	for (int64 X = FromX; X <= ToX; ++X)
	{
		for (int64 Y = FromY; Y <= ToY; ++Y)
		{
			for (int64 Z = FromZ; Z <= ToZ; ++Z)
			{
				if (const TArray<FCellEntry>* Entries = SpatialCells.Find(FIntVector((int32)X, (int32)Y, (int32)Z)))
				{
					Visit(*Entries);
				}
			}
		}
	}
}

int32 ATavrinBuilding::FindPieceFromHit(const FHitResult& Hit) const
{
	AActor* HitActor = Hit.GetActor();
	if (const ATavrinPieceActor* PieceActor = Cast<ATavrinPieceActor>(HitActor))
	{
		return PieceActor->GetBuilding() == this ? PieceActor->GetPieceId() : 0;
	}
	const UPrimitiveComponent* HitComponent = Hit.GetComponent();
	if (HitComponent && HitActor == this)
	{
		for (const FTavrinRenderBatch& Batch : RenderBatches)
		{
			if (Batch.Component == HitComponent)
			{
				return Batch.InstancePieceIds.IsValidIndex(Hit.Item) ? Batch.InstancePieceIds[Hit.Item] : 0;
			}
		}
	}
	return 0;
}
