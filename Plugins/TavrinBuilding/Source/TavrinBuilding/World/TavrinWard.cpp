/*
 * Decides whom a cupboard lets build within its cylinder and keeps the stock that pays for upkeep.
 * Coverage, build rights and the fitted lock are three separate questions, and none of them asks
 * the others. Using the cupboard passes the lock test first, then goes to PerformAction, which
 * changes the list. Each operation that changes the stock recomputes ProtectedSeconds before it
 * forces a net update, so that the count and the time it lasts go out together. Registration with
 * the building subsystem spans BeginPlay to EndPlay.
 */
#include "World/TavrinWard.h"

#include "Components/StaticMeshComponent.h"
#include "Engine/StaticMesh.h"
#include "Internationalization/Internationalization.h"
#include "Net/UnrealNetwork.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinSettings.h"
#include "Player/TavrinBuilderComponent.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinCodeLock.h"
#include "World/TavrinCodeLockComponent.h"

namespace
{
	// Player ids compare ignoring the case of ASCII letters only, the rule of FString's
	// case-insensitive Equals. Written out because the build-rights loop asks every covering
	// cupboard on every placement: equal lengths first, then from the last character back, since
	// ids of one kind (unique net ids of one platform, numbered player names) share their
	// beginning and differ at the end.
	bool SameIdIgnoringCase(const FString& A, const FString& B)
	{
		const int32 Length = A.Len();
		if (Length != B.Len())
		{
			return false;
		}
		const TCHAR* CharsA = *A;
		const TCHAR* CharsB = *B;
		for (int32 Index = Length - 1; Index >= 0; --Index)
		{
			const TCHAR CharA = CharsA[Index];
			const TCHAR CharB = CharsB[Index];
			if (CharA == CharB)
			{
				continue;
			}
			// Only the same ASCII letter in the other case differs in exactly the 0x20 bit.
			const TCHAR Lower = TCHAR(CharA | 0x20);
			// 'A' (0x41) and 'a' (0x61) differ in just 0x20 and Lower is 'a', so they match. '['
			// (0x5B) and '{' (0x7B) differ in the same bit, but Lower is then 0x7B, past 'z', so
			// the ids differ. The range test is what keeps such pairs apart.
			if (TCHAR(CharA ^ CharB) != TCHAR(0x20) || Lower < TEXT('a') || Lower > TEXT('z'))
			{
				return false;
			}
		}
		return true;
	}
}

ATavrinWard::ATavrinWard()
{
	// The area preview is a visual aid only: it never collides, shadows or shapes navigation.
	AreaMesh = CreateDefaultSubobject<UStaticMeshComponent>(TEXT("Area"));
	// Attached to the root because CoversLocation measures from the root's location, so the
	// preview is centred on the area really tested.
	AreaMesh->SetupAttachment(RootComponent);
	AreaMesh->SetCollisionEnabled(ECollisionEnabled::NoCollision);
	AreaMesh->SetCastShadow(false);
	AreaMesh->SetVisibility(false);
	AreaMesh->SetCanEverAffectNavigation(false);
}

void ATavrinWard::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
	Super::GetLifetimeReplicatedProps(OutLifetimeProps);
	// UpkeepRates and UpkeepRemainders are not registered here and stay on the server; clients get
	// the whole counts of UpkeepPerDay instead.
	DOREPLIFETIME(ATavrinWard, Radius);
	DOREPLIFETIME(ATavrinWard, bAnyoneCanAuthorize);
	DOREPLIFETIME(ATavrinWard, AuthorizedIds);
	DOREPLIFETIME(ATavrinWard, Stored);
	DOREPLIFETIME(ATavrinWard, UpkeepPerDay);
	DOREPLIFETIME(ATavrinWard, ProtectedSeconds);
	DOREPLIFETIME(ATavrinWard, CoveredPieces);
}

// ---- Lifecycle ----

void ATavrinWard::BeginPlay()
{
	Super::BeginPlay();
	if (AreaMesh)
	{
		const UTavrinSettings* Settings = UTavrinSettings::Get();
		// A mesh already set on the component wins over the one from the settings.
		if (Settings && !Settings->WardAreaMesh.IsNull() && !AreaMesh->GetStaticMesh())
		{
			if (UStaticMesh* AreaShape = Settings->WardAreaMesh.LoadSynchronous())
			{
				AreaMesh->SetStaticMesh(AreaShape);
			}
		}
		// The preview mesh is one unit of radius per 100 of scale and stays upright whatever the
		// cupboard's rotation.
		AreaMesh->SetWorldScale3D(FVector(Radius * 0.01f, Radius * 0.01f, 2.0f));
		AreaMesh->SetWorldRotation(FRotator(0.0f, 0.0f, 0.0f));
	}
	if (UTavrinBuildingSubsystem* Subsystem = UTavrinBuildingSubsystem::Get(this))
	{
		Subsystem->RegisterWard(this);
		Subsystem->SetUpkeepInfoDirty(true);
		Subsystem->StartUpkeepTimer();
	}
}

void ATavrinWard::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	if (UTavrinBuildingSubsystem* Subsystem = UTavrinBuildingSubsystem::Get(this))
	{
		Subsystem->UnregisterWard(this);
	}
	Super::EndPlay(EndPlayReason);
}

// ---- Coverage and rights ----

bool ATavrinWard::CoversLocation(const FVector& Location) const
{
	if (Location.ContainsNaN())
	{
		return false;
	}
	const FVector Centre = RootComponent ? RootComponent->GetComponentLocation() : FVector(0.0f, 0.0f, 0.0f);
	const float DeltaX = Location.X - Centre.X;
	const float DeltaY = Location.Y - Centre.Y;
	// The distance is compared squared, which saves the root. With a radius of 1800, an offset of
	// 1080 by 1440 gives 3240000 on both sides and still counts as inside. HalfHeight applies both
	// above and below the centre.
	return DeltaX * DeltaX + DeltaY * DeltaY <= Radius * Radius && FMath::Abs(Location.Z - Centre.Z) <= HalfHeight;
}

bool ATavrinWard::IsListed(const FString& PlayerId) const
{
	// Two empty strings compare equal in SameIdIgnoringCase, so without this test a player without
	// an id would match an empty entry.
	if (PlayerId.IsEmpty())
	{
		return false;
	}
	for (const FString& Id : AuthorizedIds)
	{
		if (SameIdIgnoringCase(Id, PlayerId))
		{
			return true;
		}
	}
	return false;
}

bool ATavrinWard::IsAuthorized(const FTavrinBuilderId& Who) const
{
	if (Who.bAdmin || IsListed(Who.PlayerId))
	{
		return true;
	}
	// Without a building there is no owner or team to compare, so only admins and listed players
	// pass.
	if (!Building)
	{
		return false;
	}
	const FString& OwnerId = Building->GetOwnerId();
	// An unowned building has an empty OwnerId, which must not match a player whose id is empty
	// too.
	if (!OwnerId.IsEmpty() && SameIdIgnoringCase(OwnerId, Who.PlayerId))
	{
		return true;
	}
	// A negative team means no team; without the first test, a player with team -1 would gain
	// rights on a building whose owner team is -1.
	return Who.TeamId >= 0 && Who.TeamId == Building->GetOwnerTeam();
}

bool ATavrinWard::IsBlockedByLock(const FTavrinBuilderId& Who) const
{
	const UTavrinCodeLockComponent* Lock = GetFittedLockComponent();
	return Lock && Lock->BlocksPlayer(Who);
}

UTavrinCodeLockComponent* ATavrinWard::TavrinGetLock_Implementation() const
{
	return GetFittedLockComponent();
}

// ---- Lists ----

void ATavrinWard::Authorize(const FString& PlayerId)
{
	if (PlayerId.IsEmpty())
	{
		return;
	}
	// An id already listed in another letter case is not added again. Deauthorize compares the
	// same way, so either spelling removes it.
	if (!IsListed(PlayerId))
	{
		AuthorizedIds.Add(PlayerId);
	}
	ForceNetUpdate();
}

void ATavrinWard::Deauthorize(const FString& PlayerId)
{
	AuthorizedIds.RemoveAll([&PlayerId](const FString& Id)
	{
		return SameIdIgnoringCase(Id, PlayerId);
	});
	ForceNetUpdate();
}

void ATavrinWard::ClearAuthorized()
{
	AuthorizedIds.Empty();
	ForceNetUpdate();
}

// ---- Storage ----

int32 ATavrinWard::GetStoredCount(FName ItemId) const
{
	const FTavrinItemCost* Entry = Stored.FindByPredicate([ItemId](const FTavrinItemCost& Each)
	{
		return Each.ItemId == ItemId;
	});
	return Entry ? Entry->Count : 0;
}

int64 ATavrinWard::GetStoredTotal() const
{
	int64 Total = 0;
	for (const FTavrinItemCost& Entry : Stored)
	{
		Total += Entry.Count;
	}
	return Total;
}

// Can be negative: with a cap of 1000 and 1200 stored, the room is -200. Callers must treat 0 or
// less as no room.
int64 ATavrinWard::GetRoomFor(FName ItemId) const
{
	const int64 Have = GetStoredCount(ItemId);
	int64 Room = int64(MAX_int32) - Have;
	if (MaxStoredPerItem > 0)
	{
		Room = FMath::Min(Room, int64(MaxStoredPerItem) - Have);
	}
	return Room;
}

int32 ATavrinWard::AddStored(FName ItemId, int32 Count)
{
	return AddToStock(ItemId, Count, MaxStoredPerItem);
}

int32 ATavrinWard::AddToStock(FName ItemId, int32 Count, int32 Cap)
{
	if (Count < 1 || ItemId.IsNone())
	{
		return 0;
	}
	FTavrinItemCost* Entry = Stored.FindByPredicate([ItemId](const FTavrinItemCost& Each)
	{
		return Each.ItemId == ItemId;
	});
	if (!Entry)
	{
		// Entry points into Stored, so it must be taken after the array has grown. A new entry
		// takes at least one item, since Count and any active Cap are at least 1 here, and so no
		// entry is left at zero.
		FTavrinItemCost& Added = Stored.AddDefaulted_GetRef();
		Added.ItemId = ItemId;
		Added.Count = 0;
		Entry = &Added;
	}
	// A count never passes the int32 range: what does not fit stays where it came from.
	int64 Accepted = FMath::Min(int64(Count), int64(MAX_int32) - Entry->Count);
	if (Cap > 0)
	{
		Accepted = FMath::Min(Accepted, int64(Cap) - Entry->Count);
	}
	// With 800 stored, a cap of 1000 and a Count of 500, 200 are accepted. With 1200 stored the
	// figure is -200, and raising it to 0 leaves a stock above the cap as it is.
	Accepted = FMath::Max(Accepted, int64(0));
	Entry->Count = int32(Entry->Count + Accepted);
	UpdateProtectedSeconds();
	ForceNetUpdate();
	return int32(Accepted);
}

int32 ATavrinWard::RemoveStored(FName ItemId, int32 Count)
{
	FTavrinItemCost* Entry = Stored.FindByPredicate([ItemId](const FTavrinItemCost& Each)
	{
		return Each.ItemId == ItemId;
	});
	if (!Entry || Count < 1)
	{
		return 0;
	}
	const int32 Removed = FMath::Max(FMath::Min(Entry->Count, Count), 0);
	Entry->Count -= Removed;
	// An emptied item leaves the list instead of staying at 0. Entry no longer points at it after
	// the removal and must not be read again.
	if (Entry->Count <= 0)
	{
		Stored.RemoveAll([ItemId](const FTavrinItemCost& Each)
		{
			return Each.ItemId == ItemId;
		});
	}
	UpdateProtectedSeconds();
	ForceNetUpdate();
	return Removed;
}

void ATavrinWard::ClearStored()
{
	Stored.Empty();
	UpdateProtectedSeconds();
	ForceNetUpdate();
}

// Replaces the whole stock without applying MaxStoredPerItem, so a stock above the cap comes back
// in full.
void ATavrinWard::RestoreStored(const TArray<FTavrinItemCost>& Items)
{
	Stored = Items;
	UpdateProtectedSeconds();
	ForceNetUpdate();
}

// ---- Use ----

bool ATavrinWard::CanUse_Implementation(APawn* Interactor, FText& Prompt) const
{
	// Only the lock decides here. A player without build rights still gets the open prompt, and
	// rights are left to PerformAction.
	const FTavrinBuilderId Who = UTavrinBuilderComponent::GetBuilderIdForActor(Interactor);
	if (IsBlockedByLock(Who))
	{
		Prompt = NSLOCTEXT("Tavrin", "WardLocked", "Locked");
		return false;
	}
	Prompt = NSLOCTEXT("Tavrin", "WardOpen", "Open Cupboard");
	return true;
}

void ATavrinWard::Use_Implementation(APawn* Interactor)
{
	// Through the reflected CanUse, so that a script override decides.
	FText Prompt;
	if (!CanUse(Interactor, Prompt))
	{
		return;
	}
	const FTavrinBuilderId Who = UTavrinBuilderComponent::GetBuilderIdForActor(Interactor);
	// Use toggles the player's own entry. It asks IsListed, not IsAuthorized, so an owner with
	// rights through the building but no entry requests Authorize, not Deauthorize. List actions
	// move no items, hence the null adapter, the empty item name and the count of 0.
	const ETavrinWardAction Action = IsListed(Who.PlayerId) ? ETavrinWardAction::Deauthorize : ETavrinWardAction::Authorize;
	PerformAction(Who, Interactor, nullptr, Action, NAME_None, 0);
}

void ATavrinWard::SetAreaVisible(bool bVisible)
{
	if (AreaMesh)
	{
		AreaMesh->SetVisibility(bVisible && AreaMesh->GetStaticMesh() != nullptr);
	}
}
