/*
 * Gives scripts a static front for the building subsystem, adding the checks and choices a script
 * caller would otherwise repeat. Subsystem look-ups, result texts, prefab records and checksums
 * are passed straight on. Owner texts, lock checks and hit damage are decided here from the
 * actors' own state. Saving copies the subsystem's record into a save object and writes it to a
 * slot; loading runs the same path backwards.
 */
#include "World/TavrinBuildingLibrary.h"

#include "Internationalization/Internationalization.h"
#include "Kismet/GameplayStatics.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceActor.h"
#include "Player/TavrinBuilderComponent.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinCodeLockComponent.h"
#include "World/TavrinLockable.h"
#include "World/TavrinSaveGame.h"

UTavrinBuildingSubsystem* UTavrinBuildingLibrary::GetTavrinSubsystem(const UObject* WorldContextObject)
{
	return UTavrinBuildingSubsystem::Get(WorldContextObject);
}

FText UTavrinBuildingLibrary::GetResultText(ETavrinResult Result)
{
	return UTavrinBuildingSubsystem::GetResultText(Result);
}

// The cases are tried from most to least specific, so a player's own building reads "Yours" even
// when the team matches too.
FText UTavrinBuildingLibrary::GetOwnerText(ATavrinBuilding* Building, const FTavrinBuilderId& Viewer)
{
	// An empty owner id means nobody, whatever team the building names.
	if (!Building || Building->OwnerId.IsEmpty())
	{
		return NSLOCTEXT("Tavrin", "OwnerNobody", "Unowned");
	}
	// The owner id is known to be non-empty here, so a viewer without an id cannot match. Ids that
	// differ only in letter case count as the same player.
	if (Viewer.PlayerId.Equals(Building->OwnerId, ESearchCase::IgnoreCase))
	{
		return NSLOCTEXT("Tavrin", "OwnerYou", "Yours");
	}
	// A negative team means no team. Two players who both carry -1 are therefore strangers, and
	// the building reads "Another player".
	if (Viewer.TeamId >= 0 && Viewer.TeamId == Building->OwnerTeam)
	{
		return NSLOCTEXT("Tavrin", "OwnerTeam", "Your team");
	}
	return NSLOCTEXT("Tavrin", "OwnerOther", "Another player");
}

UTavrinCodeLockComponent* UTavrinBuildingLibrary::FindLock(const AActor* Actor)
{
	if (!Actor)
	{
		return nullptr;
	}
	// A lockable actor's answer stands even when it is none: a door whose lock is gone is unlocked,
	// whatever components it carries.
	if (Actor->GetClass()->ImplementsInterface(UTavrinLockable::StaticClass()))
	{
		// The call goes through Execute_ because a Blueprint class can implement the interface
		// without a native cast to it succeeding.
		return ITavrinLockable::Execute_TavrinGetLock(Actor);
	}
	return Actor->FindComponentByClass<UTavrinCodeLockComponent>();
}

bool UTavrinBuildingLibrary::IsActorLockedFor(const AActor* Actor, const APawn* Pawn)
{
	const UTavrinCodeLockComponent* Lock = FindLock(Actor);
	if (!Lock)
	{
		return false;
	}
	const FTavrinBuilderId Who = UTavrinBuilderComponent::GetBuilderIdForActor(Pawn);
	// All three conditions must hold: a lock that has no code yet, or stands unlocked, stops
	// nobody.
	return Lock->HasCode() && Lock->IsLocked() && !Lock->IsAuthorized(Who);
}

float UTavrinBuildingLibrary::DamageBuildingFromHit(const FHitResult& Hit, float Damage, FName ToolTag, AController* Attacker, AActor* DamageCauser, ETavrinResult& OutResult)
{
	// Set before any check, so each early return reports NoTarget along with 0 damage. Past the
	// checks, the building's own call receives the result to fill in.
	OutResult = ETavrinResult::NoTarget;
	AActor* HitActor = Hit.GetActor();
	if (!HitActor || !UTavrinBuildingSubsystem::Get(HitActor))
	{
		return 0.0f;
	}
	ATavrinBuilding* Building = nullptr;
	int32 PieceId = 0;
	// A piece can be hit as an actor of its own, which knows its id, or as part of the building
	// actor, which has to work the id out from the hit.
	if (const ATavrinPieceActor* PieceActor = Cast<ATavrinPieceActor>(HitActor))
	{
		Building = PieceActor->GetBuilding();
		if (!Building)
		{
			return 0.0f;
		}
		PieceId = PieceActor->GetPieceId();
	}
	else if (ATavrinBuilding* HitBuilding = Cast<ATavrinBuilding>(HitActor))
	{
		Building = HitBuilding;
		PieceId = Building->FindPieceFromHit(Hit);
	}
	else
	{
		return 0.0f;
	}
	// Ids start at 1, so 0 or less means no piece was found. HasPiece also turns away an id the
	// building does not hold.
	if (PieceId <= 0 || !Building->HasPiece(PieceId))
	{
		return 0.0f;
	}
	return Building->ApplyToolToPiece(PieceId, Damage, ToolTag, nullptr, Attacker, DamageCauser, Hit.ImpactPoint, Hit.ImpactNormal, &OutResult);
}

bool UTavrinBuildingLibrary::SaveTavrinBuildings(const UObject* WorldContextObject, const FString& SlotName, int32 UserIndex)
{
	const UTavrinBuildingSubsystem* Subsystem = UTavrinBuildingSubsystem::Get(WorldContextObject);
	if (!Subsystem)
	{
		return false;
	}
	UTavrinSaveGame* Save = Cast<UTavrinSaveGame>(UGameplayStatics::CreateSaveGameObject(UTavrinSaveGame::StaticClass()));
	if (!Save)
	{
		return false;
	}
	Save->Data = Subsystem->GetSaveData();
	return UGameplayStatics::SaveGameToSlot(Save, SlotName, UserIndex);
}

int32 UTavrinBuildingLibrary::LoadTavrinBuildings(const UObject* WorldContextObject, const FString& SlotName, int32 UserIndex, bool bRecheckGround)
{
	UTavrinBuildingSubsystem* Subsystem = UTavrinBuildingSubsystem::Get(WorldContextObject);
	// The cast yields null for a slot that holds another class of save as well as for a missing
	// one, so both return -1 before anything in the world is cleared.
	const UTavrinSaveGame* Save = Cast<UTavrinSaveGame>(UGameplayStatics::LoadGameFromSlot(SlotName, UserIndex));
	if (!Save || !Subsystem)
	{
		return -1;
	}
	return Subsystem->LoadSaveData(Save->Data, true, bRecheckGround);
}

bool UTavrinBuildingLibrary::DeleteTavrinSave(const FString& SlotName, int32 UserIndex)
{
	return UGameplayStatics::DeleteGameInSlot(SlotName, UserIndex);
}

bool UTavrinBuildingLibrary::DoesTavrinSaveExist(const FString& SlotName, int32 UserIndex)
{
	// Tells only that the slot exists, not what it holds: a slot with some other save class gives
	// true here and -1 from LoadTavrinBuildings.
	return UGameplayStatics::DoesSaveGameExist(SlotName, UserIndex);
}

FTavrinBuildingSaveData UTavrinBuildingLibrary::MakePrefabData(ATavrinBuilding* Building, const FTransform& Origin)
{
	return UTavrinBuildingSubsystem::MakePrefabData(Building, Origin);
}

FString UTavrinBuildingLibrary::GetWorldChecksum(const UObject* WorldContextObject)
{
	const UTavrinBuildingSubsystem* Subsystem = UTavrinBuildingSubsystem::Get(WorldContextObject);
	// Two machines that both lack a subsystem both answer "none", so equal strings prove equal
	// worlds only when they are real checksums.
	return Subsystem ? Subsystem->GetWorldChecksum() : FString(TEXT("none"));
}
