// The building's late work: changes only set flags and queue records, and the tick, which runs
// only while something is pending, flushes them in a fixed order: id map, render batches, bounds,
// stability (which schedules collapses), then on the server due collapses, event batches and a
// pending self-destruction.
#include "Data/TavrinBuilding.h"
#include "Data/TavrinEffects.h"
#include "Data/TavrinPieceSet.h"
#include "Kismet/GameplayStatics.h"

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
}

void ATavrinBuilding::Tick(float DeltaSeconds)
{
	Super::Tick(DeltaSeconds);
	FlushPendingWork();
}

// FlushPendingWork switches the tick off once nothing is left to do, so code that adds late work
// has to call this or the work would wait for some other change.
void ATavrinBuilding::EnsureTickEnabled()
{
	if (!IsActorTickEnabled())
	{
		SetActorTickEnabled(true);
	}
}

// The event gets its own copy of the piece's definition, tier and placement, because RemovePiece
// queues it just before the record disappears. A record without a definition, or a world that is
// not a game world, queues nothing.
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
	// Charges the time since the previous call to one counter and restarts the clock, so a skipped
	// step adds next to nothing.
	auto EndStep = [&StepStart](double& Into)
	{
		const double Now = FPlatformTime::Seconds();
		Into += Now - StepStart;
		StepStart = Now;
	};
	// RebuildIdMap clears the flag itself. FindPiece also rebuilds on demand, so the map may
	// already be fresh here.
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
		// Cleared before the work, so that a change marking stability dirty during the recompute
		// is kept for the next flush.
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
			// Walking backwards makes RemoveAtSwap sound: with three entries and index 1 due, the
			// entry moved into slot 1 is index 2, already checked. Ids are gathered first because
			// RemovePiece runs listeners that may re-enter the building.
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
		// Comes after the collapses so that the events RemovePiece has just queued leave in the
		// same flush.
		SendPendingEvents();
		EndStep(Timings.Events);
		// RemovePiece sets this time when the last piece goes and AddPiece resets it to -1. With
		// the last piece removed at 20.0, the tick stays on until 21.5, then the building is
		// destroyed if still empty.
		if (DestroyAt > 0.0f)
		{
			if (Pieces.Items.Num() == 0 && Now >= DestroyAt)
			{
				Destroy();
			}
			return;
		}
		// True even when this flush emptied the queue, which gives the work left by those removals
		// one more flush.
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

// Keeps the order of the events: 100 of them become batches of 48, 48 and 4, and an empty list
// gives no batch.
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

// ApplyToolToPiece calls this before DamagePiece, so a hit that destroys the piece, or one whose
// damage is multiplied to zero, is still seen and heard. Definition and tier come as arguments, so
// no piece record is looked up.
void ATavrinBuilding::MulticastHit_Implementation(UTavrinPieceDefinition* Piece, uint8 Tier, FVector_NetQuantize10 Impact, FVector_NetQuantizeNormal Normal)
{
	UWorld* World = GetWorld();
	UTavrinBuildingSubsystem* Subsystem = UTavrinBuildingSubsystem::Get(this);
	if (GetNetMode() == NM_DedicatedServer || !Subsystem || !World || World->GetNetMode() == NM_DedicatedServer || !Piece)
	{
		return;
	}
	Subsystem->EnsurePieceSets();
	const FTavrinTier& Record = Piece->GetTier(Tier);
	const TArray<UTavrinPieceSet*>& Sets = Subsystem->GetPieceSets();
	// The tier's own sound wins over that of the first piece set. Without either, the hit is
	// silent but can still throw chips.
	USoundBase* Sound = Record.HitSound ? Record.HitSound : UTavrinPieceSet::GetSound(Sets.Num() > 0 ? Sets[0] : nullptr, ETavrinSoundKind::Hit);
	if (Sound)
	{
		UGameplayStatics::PlaySoundAtLocation(this, Sound, Impact, FRotator::ZeroRotator, 1.0f, 1.0f, 0.0f, nullptr, nullptr);
	}
	if (!Record.ChipMesh)
	{
		return;
	}
	if (ATavrinEffects* Effects = Subsystem->FindOrSpawnEffects())
	{
		Effects->SpawnDebris(Record.ChipMesh, Impact, Normal);
	}
}

void ATavrinBuilding::RecomputeBounds()
{
	bBoundsDirty = false;
	CachedBounds.Reset();
	// Must run before the loop, which takes its boxes from DerivedPieces where it can.
	RefreshDerivedPieces();
	bBoundsFollowDerived = true;
	TArray<FTavrinHull> Hulls;
	for (const FTavrinPiece& Piece : Pieces.Items)
	{
		if (!Piece.Piece)
		{
			continue;
		}
		if (const FDerivedPiece* Derived = DerivedPieces.Find(Piece.Id))
		{
			CachedBounds.Add(Derived->Bounds);
			continue;
		}
		// Only a piece with no derived entry pays for building its hulls here.
		FTavrinHull::MakeForPiece(Piece.Piece, GetPieceWorldTransform(Piece), 0.0f, Hulls);
		CachedBounds.Add(FTavrinHull::GetBounds(Hulls));
	}
}
