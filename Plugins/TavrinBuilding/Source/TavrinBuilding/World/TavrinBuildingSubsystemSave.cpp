// Saving the world's buildings into one record and restoring them from it. Records come from slot
// files anyone can edit and from scripts, so every value is checked before it reaches a building.

#include "World/TavrinBuildingSubsystem.h"

#include "Components/SceneComponent.h"
#include "Engine/World.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPiece.h"
#include "Data/TavrinPieceActor.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinSettings.h"
#include "World/TavrinPlacementRecords.h"

namespace
{
	/** Where a building's pieces are measured from: its root, or the world origin without one. */
	FTransform RootTransformOf(const ATavrinBuilding* Building)
	{
		const USceneComponent* Root = Building->GetRootComponent();
		return Root ? Root->GetComponentTransform() : FTransform::Identity;
	}

	/**
	 * A transform a building can stand on: finite, and a rotation that is a rotation. A zero
	 * quaternion normalises to nothing meaningful, so the record is not guessed at.
	 */
	bool ReadRecordTransform(const FTransform& Record, FTransform& OutTransform)
	{
		if (Record.ContainsNaN() || Record.GetRotation().SizeSquared() <= SMALL_NUMBER)
		{
			return false;
		}
		OutTransform = Record;
		FQuat Rotation = Record.GetRotation();
		Rotation.Normalize();
		OutTransform.SetRotation(Rotation);
		return !OutTransform.ContainsNaN();
	}

	/** Finds the definition a saved piece names, by id first, then by asset; remembers misses too. */
	class FDefinitionCache
	{
	public:
		explicit FDefinitionCache(const UTavrinBuildingSubsystem& InSubsystem) : Subsystem(InSubsystem) {}

		UTavrinPieceDefinition* Find(const FTavrinPieceSaveData& Record)
		{
			UTavrinPieceDefinition* const* Known = ById.Find(Record.PieceId);
			UTavrinPieceDefinition* Definition = Known ? *Known : nullptr;
			if (!Known)
			{
				Definition = Subsystem.FindPieceById(Record.PieceId);
				ById.Add(Record.PieceId, Definition);
			}
			if (!Definition && Record.PieceAsset.IsValid())
			{
				Definition = Cast<UTavrinPieceDefinition>(Record.PieceAsset.TryLoad());
				// A loaded asset may be the one some id stood for: ask again from now on.
				if (Definition)
				{
					ById.Reset();
				}
			}
			return Definition;
		}

	private:
		const UTavrinBuildingSubsystem& Subsystem;
		TMap<FName, UTavrinPieceDefinition*> ById;
	};
}

FTavrinWorldSaveData UTavrinBuildingSubsystem::GetSaveData() const
{
	FTavrinWorldSaveData Data;
	Data.Version = 1;
	if (const UWorld* World = GetWorld())
	{
		Data.MapName = UWorld::RemovePIEPrefix(World->GetMapName());
	}
	for (const ATavrinBuilding* Building : GetAllBuildings())
	{
		if (Building->GetPieceCount() > 0)
		{
			Data.Buildings.Add(Building->GetSaveData());
		}
	}
	Data.UpkeepClock = GetUpkeepClock();
	return Data;
}

int32 UTavrinBuildingSubsystem::LoadSaveData(const FTavrinWorldSaveData& Data, bool bClearExisting, bool bRecheckGround)
{
	const UWorld* World = GetWorld();
	if (!World || World->GetNetMode() == NM_Client)
	{
		return 0;
	}
	if (bClearExisting)
	{
		ClearAllBuildings();
	}
	int32 Total = 0;
	for (const FTavrinBuildingSaveData& Record : Data.Buildings)
	{
		int32 Count = 0;
		LoadBuilding(Record, FTransform::Identity, bRecheckGround, Count);
		Total += Count;
	}
	// An infinite clock would decay every piece at once and be saved again; such a value is unset.
	if (bClearExisting && FMath::IsFinite(Data.UpkeepClock) && Data.UpkeepClock > 0.0)
	{
		const UTavrinSettings* Settings = UTavrinSettings::Get();
		if (Settings && Settings->UpkeepClock == ETavrinUpkeepClock::GameTime)
		{
			UpkeepClockOffset += Data.UpkeepClock - GetUpkeepClock();
		}
		SetLastUpkeepTime(Data.UpkeepClock);
		StartUpkeepTimer();
	}
	return Total;
}

ATavrinBuilding* UTavrinBuildingSubsystem::LoadBuilding(const FTavrinBuildingSaveData& Record, const FTransform& Origin, bool bRecheckGround, int32& OutCount)
{
	OutCount = 0;
	FTransform RecordTransform;
	if (!ReadRecordTransform(Record.Transform, RecordTransform))
	{
		return nullptr;
	}
	FTavrinPlacementContext Context;
	Context.Builder.PlayerId = Record.OwnerId;
	Context.Builder.TeamId = Record.OwnerTeam;
	Context.Builder.bAdmin = false;

	ATavrinBuilding* Building = SpawnBuilding(RecordTransform * Origin, Context);
	if (!Building)
	{
		return nullptr;
	}
	Building->SetPermissions(Record.Permissions);
	Building->SetNextPieceId(FMath::Max(Record.NextPieceId, 1));

	FDefinitionCache Definitions(*this);
	const FTransform BuildingTransform = RootTransformOf(Building);
	for (const FTavrinPieceSaveData& Saved : Record.Pieces)
	{
		UTavrinPieceDefinition* Definition = Definitions.Find(Saved);
		FTransform PieceTransform;
		if (!Definition || !ReadRecordTransform(Saved.Transform, PieceTransform))
		{
			continue;
		}
		const int32 Tier = FMath::Max(Definition->FindTier(Saved.TierId), 0);
		FTransform WorldTransform = PieceTransform * BuildingTransform;
		TArray<float> Stilts = Saved.Stilts;
		if (bRecheckGround && Definition->bIsFoundation)
		{
			// Without ground under it the foundation keeps what the save says rather than stilts of
			// a failed fit.
			const FTransform SavedTransform = WorldTransform;
			if (FitToGround(Definition, WorldTransform, 0.0f, true, Stilts) == ETavrinResult::NotOnGround)
			{
				WorldTransform = SavedTransform;
				Stilts = Saved.Stilts;
			}
		}
		const float Health = FMath::IsFinite(Saved.Health) ? Saved.Health : -1.0f;
		const int32 NewId = Building->AddPiece(Definition, Tier, WorldTransform, Stilts, Saved.bGrounded, Health, Saved.Id);
		Building->bExemptFromUpkeep = Record.bExemptFromUpkeep;
		if (NewId > 0)
		{
			++OutCount;
			if (ATavrinPieceActor* Actor = Building->GetPieceActor(NewId))
			{
				Actor->ReadSaveState(Saved.ActorState);
			}
		}
	}
	if (OutCount == 0)
	{
		Building->Destroy(false, true);
		return nullptr;
	}
	if (FMath::IsFinite(Record.DecayGraceUntil) && Record.DecayGraceUntil > 0.0)
	{
		Building->DecayGraceUntil = Record.DecayGraceUntil;
	}
	return Building;
}

FTavrinBuildingSaveData UTavrinBuildingSubsystem::MakePrefabData(const ATavrinBuilding* Building, const FTransform& Origin)
{
	if (!Building)
	{
		return FTavrinBuildingSaveData();
	}
	FTavrinBuildingSaveData Data = Building->GetSaveData();
	Data.Transform = RootTransformOf(Building).GetRelativeTransform(Origin);
	Data.OwnerId.Empty();
	Data.OwnerTeam = -1;
	return Data;
}
