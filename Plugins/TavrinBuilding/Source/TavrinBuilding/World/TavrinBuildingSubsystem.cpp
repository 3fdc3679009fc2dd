/*
 * Keeps the world's registry of buildings and wards, resolves pieces by id or by hit, and supplies
 * the clock that upkeep is measured in. Actors enter and leave through the register and unregister
 * calls. Counting and clearing read the list through GetAllBuildings, which drops dead entries
 * first. Piece sets are loaded on first need and then stay cached behind one flag.
 */
#include "World/TavrinBuildingSubsystem.h"

#include "Engine/Engine.h"
#include "Engine/World.h"
#include "Engine/EngineTypes.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UObjectHash.h"
#include "Misc/DateTime.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceActor.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinPieceSet.h"
#include "Data/TavrinSettings.h"
#include "World/TavrinWard.h"

UTavrinBuildingSubsystem* UTavrinBuildingSubsystem::Get(const UObject* WorldContextObject)
{
	if (!WorldContextObject || !GEngine)
	{
		return nullptr;
	}
	// ReturnNull makes a context without a world a quiet null instead of a logged error or an
	// assert.
	UWorld* World = GEngine->GetWorldFromContextObject(WorldContextObject, EGetWorldErrorMode::ReturnNull);
	return World ? World->GetSubsystem<UTavrinBuildingSubsystem>() : nullptr;
}

float UTavrinBuildingSubsystem::GetTime() const
{
	const UWorld* World = GetWorld();
	return World ? World->GetTimeSeconds() : 0.0f;
}

void UTavrinBuildingSubsystem::EnsurePieceSets()
{
	if (bPieceSetsLoaded)
	{
		return;
	}
	// Set first, so that a set that fails to load is not tried again on every look-up.
	bPieceSetsLoaded = true;

	const UTavrinSettings* Settings = UTavrinSettings::Get();
	if (!Settings)
	{
		return;
	}
	auto AddLoaded = [this](const TSoftObjectPtr<UTavrinPieceSet>& Reference)
	{
		if (UTavrinPieceSet* Set = Reference.LoadSynchronous())
		{
			// The order of this list matters, because id look-ups take the first match: the
			// default set goes in before the extras. A set named twice in the settings is kept
			// once.
			PieceSets.AddUnique(Set);
		}
	};
	AddLoaded(Settings->DefaultPieceSet);
	for (const TSoftObjectPtr<UTavrinPieceSet>& Extra : Settings->ExtraPieceSets)
	{
		AddLoaded(Extra);
	}
}

void UTavrinBuildingSubsystem::AddPieceSet(UTavrinPieceSet* Set)
{
	if (!Set)
	{
		return;
	}
	EnsurePieceSets();
	PieceSets.AddUnique(Set);
}

void UTavrinBuildingSubsystem::RegisterBuilding(ATavrinBuilding* Building)
{
	if (!Building)
	{
		return;
	}
	// A repeated registration is ignored, so a building is never counted or visited twice. Stale
	// entries resolve to null and cannot match.
	const bool bListed = Buildings.ContainsByPredicate([Building](const TWeakObjectPtr<ATavrinBuilding>& Entry)
	{
		return Entry.Get() == Building;
	});
	if (!bListed)
	{
		Buildings.Add(Building);
	}
}

void UTavrinBuildingSubsystem::UnregisterBuilding(ATavrinBuilding* Building)
{
	Buildings.RemoveAll([Building](const TWeakObjectPtr<ATavrinBuilding>& Entry)
	{
		return Entry.Get() == Building;
	});
}

void UTavrinBuildingSubsystem::RegisterWard(ATavrinWard* Ward)
{
	if (!Ward)
	{
		return;
	}
	const bool bListed = Wards.ContainsByPredicate([Ward](const TWeakObjectPtr<ATavrinWard>& Entry)
	{
		return Entry.Get() == Ward;
	});
	if (!bListed)
	{
		Wards.Add(Ward);
	}
}

void UTavrinBuildingSubsystem::UnregisterWard(ATavrinWard* Ward)
{
	Wards.RemoveAll([Ward](const TWeakObjectPtr<ATavrinWard>& Entry)
	{
		return Entry.Get() == Ward;
	});
}

// Returns a snapshot of plain pointers, so callers may destroy or register buildings while looping
// over it.
TArray<ATavrinBuilding*> UTavrinBuildingSubsystem::GetAllBuildings() const
{
	TArray<ATavrinBuilding*> Result;
	Result.Reserve(Buildings.Num());
	for (const TWeakObjectPtr<ATavrinBuilding>& Entry : Buildings)
	{
		ATavrinBuilding* Building = Entry.Get();
		// An actor can already be in the middle of its destruction before its weak pointer goes
		// null, so that state is tested separately.
		if (Building && !Building->IsPendingKill() && !Building->IsActorBeingDestroyed())
		{
			Result.Add(Building);
		}
	}
	return Result;
}

UTavrinPieceDefinition* UTavrinBuildingSubsystem::FindPieceById(FName PieceId) const
{
	if (PieceId.IsNone())
	{
		return nullptr;
	}
	// Loading the piece sets is a cache fill, not a change anyone can observe.
	const_cast<UTavrinBuildingSubsystem*>(this)->EnsurePieceSets();
	// When two sets define the same id, the set added earlier wins.
	for (const UTavrinPieceSet* Set : PieceSets)
	{
		if (!Set)
		{
			continue;
		}
		for (UTavrinPieceDefinition* Definition : Set->GetAllPieces())
		{
			if (Definition && Definition->PieceId == PieceId)
			{
				return Definition;
			}
		}
	}
	// A definition loaded by other means (a save, a script) is still found.
	TArray<UObject*> Loaded;
	// Walks every loaded definition, derived classes included, and does not cache the outcome, so
	// an unknown id pays for this scan on each call.
	GetObjectsOfClass(UTavrinPieceDefinition::StaticClass(), Loaded, true);
	for (UObject* Object : Loaded)
	{
		UTavrinPieceDefinition* Definition = Cast<UTavrinPieceDefinition>(Object);
		// The class default object is only a template and must not be handed out as a piece, even
		// if its id matches.
		if (Definition && !Definition->HasAnyFlags(RF_ClassDefaultObject) && Definition->PieceId == PieceId)
		{
			return Definition;
		}
	}
	return nullptr;
}

bool UTavrinBuildingSubsystem::GetPieceFromHit(const FHitResult& Hit, ATavrinBuilding*& OutBuilding, int32& OutPieceId) const
{
	OutBuilding = nullptr;
	OutPieceId = 0;
	AActor* HitActor = Hit.GetActor();
	if (const ATavrinPieceActor* PieceActor = Cast<ATavrinPieceActor>(HitActor))
	{
		OutBuilding = PieceActor->GetBuilding();
		OutPieceId = OutBuilding ? PieceActor->GetPieceId() : 0;
	}
	else if (ATavrinBuilding* Building = Cast<ATavrinBuilding>(HitActor))
	{
		OutBuilding = Building;
		OutPieceId = Building->FindPieceFromHit(Hit);
	}
	// A hit on a building where no piece is found returns false but leaves OutBuilding set, so
	// callers should test the return value and not the pointer.
	return OutBuilding && OutPieceId > 0 && OutBuilding->FindPiece(OutPieceId) != nullptr;
}

int32 UTavrinBuildingSubsystem::GetTotalPieceCount() const
{
	int32 Count = 0;
	for (const ATavrinBuilding* Building : GetAllBuildings())
	{
		Count += Building->Pieces.Items.Num();
	}
	return Count;
}

void UTavrinBuildingSubsystem::ClearAllBuildings()
{
	UWorld* World = GetWorld();
	// Clients only mirror the server's buildings, so clearing is left to the server or a
	// standalone game.
	if (!World || World->GetNetMode() == NM_Client)
	{
		return;
	}
	// Loops over the snapshot because a destroyed building unregisters itself on end-play, which
	// would change Buildings during the loop.
	for (ATavrinBuilding* Building : GetAllBuildings())
	{
		Building->Destroy(false, true);
	}
	Buildings.Empty();
}

bool UTavrinBuildingSubsystem::RemovePiece(ATavrinBuilding* Building, int32 PieceId)
{
	return Building ? Building->RemovePiece(PieceId, ETavrinPieceEventType::Demolished) : false;
}

// Real time goes on while the world is not running; game time starts again with each world.
// Missing settings select real time. The result is a double because seconds since 1970 are beyond
// a float's precision: near 1.7 billion, neighbouring floats lie 128 seconds apart.
double UTavrinBuildingSubsystem::GetUpkeepClock() const
{
	double Seconds = 0.0;
	const UTavrinSettings* Settings = UTavrinSettings::Get();
	if (!Settings || Settings->UpkeepClock == ETavrinUpkeepClock::RealTime)
	{
		const FDateTime Epoch(1970, 1, 1);
		// Both operands are integers, so the division drops the fraction: 1.9 seconds after the
		// epoch counts as 1.
		Seconds = static_cast<double>((FDateTime::UtcNow() - Epoch).GetTicks() / ETimespan::TicksPerSecond);
	}
	else
	{
		Seconds = GetTime();
	}
	// The offset applies to either clock, so advancing the upkeep time works the same in both
	// modes.
	return Seconds + UpkeepClockOffset;
}

void UTavrinBuildingSubsystem::AddRecentLocalEvent(const FVector& Location, float RealTime)
{
	// Entries are not merged, so two predictions at the same spot leave two records, one for each
	// echo.
	FTavrinRecentLocalEvent& Entry = RecentLocalEvents.AddDefaulted_GetRef();
	Entry.Location = Location;
	Entry.RealTime = RealTime;
}

void UTavrinBuildingSubsystem::Deinitialize()
{
	// Once the lists are empty, an actor that unregisters late finds nothing to remove and does no
	// harm.
	Buildings.Empty();
	Wards.Empty();
	Super::Deinitialize();
}
