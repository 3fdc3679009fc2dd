// Playing a piece event on this machine: a sound by event type within a small budget, no second
// playing of a placement this client already played while predicting it, and the debris of a piece
// that is gone.
#include "World/TavrinBuildingSubsystem.h"

#include "Engine/World.h"
#include "Kismet/GameplayStatics.h"
#include "Data/TavrinEffects.h"
#include "Data/TavrinPiece.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinPieceSet.h"

namespace
{
	// A prediction suppresses the server's echo for this long.
	constexpr float LocalEventLifetime = 3.0f;

	// The echo is the same placement when it lands this close (squared units).
	constexpr float LocalEventRadiusSquared = 100.0f;

	// At most MaxSoundsInWindow piece-event sounds start within SoundWindow seconds.
	constexpr float SoundWindow = 0.25f;
	constexpr int32 MaxSoundsInWindow = 3;

	USoundBase* SoundForEvent(ETavrinPieceEventType Type, const FTavrinTier& Tier, const UTavrinPieceSet* Set)
	{
		switch (Type)
		{
		case ETavrinPieceEventType::Placed:
			return Tier.PlaceSound ? Tier.PlaceSound : UTavrinPieceSet::GetSound(Set, ETavrinSoundKind::Place);
		case ETavrinPieceEventType::Upgraded:
			return UTavrinPieceSet::GetSound(Set, ETavrinSoundKind::Upgrade);
		case ETavrinPieceEventType::Repaired:
			return UTavrinPieceSet::GetSound(Set, ETavrinSoundKind::Repair);
		case ETavrinPieceEventType::Damaged:
			return UTavrinPieceSet::GetSound(Set, ETavrinSoundKind::Hit);
		case ETavrinPieceEventType::Demolished:
			return UTavrinPieceSet::GetSound(Set, ETavrinSoundKind::Demolish);
		case ETavrinPieceEventType::Destroyed:
		case ETavrinPieceEventType::Decayed:
			return Tier.DestroySound ? Tier.DestroySound : UTavrinPieceSet::GetSound(Set, ETavrinSoundKind::Demolish);
		case ETavrinPieceEventType::Collapsed:
			return UTavrinPieceSet::GetSound(Set, ETavrinSoundKind::Collapse);
		default:
			return nullptr;
		}
	}
}

void UTavrinBuildingSubsystem::PlayPieceEvent(const FTavrinPieceEvent& Event)
{
	UWorld* World = GetWorld();
	if (!World || World->GetNetMode() == NM_DedicatedServer || !Event.Piece)
	{
		return;
	}
	EnsurePieceSets();
	const UTavrinPieceSet* Set = PieceSets.Num() > 0 ? PieceSets[0] : nullptr;
	const FTavrinTier& Tier = Event.Piece->GetTier(Event.Tier);
	const float Now = World->GetRealTimeSeconds();

	RecentLocalEvents.RemoveAll([Now](const FTavrinRecentLocalEvent& Entry)
	{
		return Now - Entry.RealTime > LocalEventLifetime;
	});
	if (Event.Type == ETavrinPieceEventType::Placed)
	{
		const FVector Location = Event.Location;
		const int32 Echo = RecentLocalEvents.IndexOfByPredicate([&Location](const FTavrinRecentLocalEvent& Entry)
		{
			return FVector::DistSquared(Entry.Location, Location) < LocalEventRadiusSquared;
		});
		if (Echo != INDEX_NONE)
		{
			// Each prediction swallows exactly one echo.
			RecentLocalEvents.RemoveAt(Echo);
			return;
		}
	}

	USoundBase* Sound = SoundForEvent(Event.Type, Tier, Set);
	RecentSoundTimes.RemoveAll([Now](float Time)
	{
		return Now - Time > SoundWindow;
	});
	if (Sound && RecentSoundTimes.Num() < MaxSoundsInWindow)
	{
		RecentSoundTimes.Add(Now);
		UGameplayStatics::PlaySoundAtLocation(this, Sound, Event.Location, FRotator::ZeroRotator, 1.0f, 1.0f, 0.0f, nullptr, nullptr);
	}

	// Debris is shown for every piece that is gone, whatever the sound budget dropped.
	const bool bGone = Event.Type == ETavrinPieceEventType::Demolished || Event.Type == ETavrinPieceEventType::Destroyed
		|| Event.Type == ETavrinPieceEventType::Collapsed || Event.Type == ETavrinPieceEventType::Decayed;
	if (!bGone)
	{
		return;
	}
	ATavrinEffects* Shown = FindOrSpawnEffects();
	if (!Shown || !Tier.Mesh)
	{
		return;
	}
	const FTransform Transform(Event.Rotation, Event.Location, FVector(1.0f, 1.0f, 1.0f));
	Shown->SpawnPieceDebris(Tier.Mesh, Transform, Event.Type == ETavrinPieceEventType::Collapsed);
}

ATavrinEffects* UTavrinBuildingSubsystem::FindOrSpawnEffects()
{
	if (Effects && !Effects->IsPendingKill())
	{
		return Effects;
	}
	UWorld* World = GetWorld();
	if (!World || World->GetNetMode() == NM_DedicatedServer)
	{
		return nullptr;
	}
	FActorSpawnParameters Params;
	Params.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
	Params.ObjectFlags |= RF_Transient;
	// A failed spawn leaves nothing stored, so that the next request tries again.
	Effects = World->SpawnActor<ATavrinEffects>(ATavrinEffects::StaticClass(), FTransform::Identity, Params);
	return Effects;
}
