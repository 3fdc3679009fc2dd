// Set-up shared by the tool cupboard's tests: a world with one building owned by "Owner" of team 3,
// cupboards standing on it (placed through the building, as players place them) or loose, players
// as pawns with a unique net id, and a code lock whose state the tests write the way replication
// would (the lock's own rules keep it in play).
#pragma once

#include "CoreMinimal.h"
#include "UObject/UnrealType.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerState.h"
#include "Data/TavrinAccessRecords.h"
#include "World/TavrinCodeLock.h"
#include "World/TavrinCodeLockComponent.h"
#include "World/TavrinWard.h"
#include "FakeInventoryAdapter.h"
#include "Data/TavrinBuildingTestUtils.h"

namespace TavrinWardTest
{
	inline FTavrinBuilderId Who(const TCHAR* PlayerId, int32 TeamId = -1, bool bAdmin = false)
	{
		FTavrinBuilderId Made;
		Made.PlayerId = PlayerId;
		Made.TeamId = TeamId;
		Made.bAdmin = bAdmin;
		return Made;
	}

	inline void SetLockState(UTavrinCodeLockComponent* Lock, bool bHasCode, bool bLocked, const TArray<FString>& Authorized, const TArray<FString>& Guests = TArray<FString>())
	{
		const UClass* Class = Lock->GetClass();
		*Class->FindPropertyByName(TEXT("bHasCode"))->ContainerPtrToValuePtr<bool>(Lock) = bHasCode;
		*Class->FindPropertyByName(TEXT("bLocked"))->ContainerPtrToValuePtr<bool>(Lock) = bLocked;
		*Class->FindPropertyByName(TEXT("AuthorizedIds"))->ContainerPtrToValuePtr<TArray<FString>>(Lock) = Authorized;
		*Class->FindPropertyByName(TEXT("GuestIds"))->ContainerPtrToValuePtr<TArray<FString>>(Lock) = Guests;
	}

	// One line of a stock or a rate list, for comparing whole lists.
	inline FString Lines(const TArray<FTavrinItemCost>& Items)
	{
		TArray<FString> Parts;
		for (const FTavrinItemCost& Item : Items)
		{
			Parts.Add(FString::Printf(TEXT("%s=%d"), *Item.ItemId.ToString(), Item.Count));
		}
		return FString::Join(Parts, TEXT(" "));
	}

	class FWardTest : public TavrinBuildingTest::FOneBuildingTest
	{
	protected:
		UTavrinPieceDefinition* CupboardPiece = nullptr;
		UFakeInventoryAdapter* Inventory = nullptr;
		const FName Wood = FName(TEXT("Wood"));
		const FName Stone = FName(TEXT("Stone"));

		void SetUp() override
		{
			FOneBuildingTest::SetUp();
			Building->SetOwnerInfo(TEXT("Owner"), 3);
			CupboardPiece = TavrinBuildingTest::SimpleDefinition(TEXT("PD_WardTestCupboard"));
			CupboardPiece->ActorClass = ATavrinWard::StaticClass();
			Inventory = NewObject<UFakeInventoryAdapter>();
		}

		// A cupboard the building spawned for one of its pieces.
		ATavrinWard* PlaceWard(const FVector& Location = FVector(0.0f, 0.0f, 0.0f))
		{
			const int32 Id = TavrinBuildingTest::Add(Building, CupboardPiece, Location, 0.0f, 0, 0, -1.0f, true);
			return Cast<ATavrinWard>(Building->GetPieceActor(Id));
		}

		// A cupboard on no building.
		ATavrinWard* LooseWard(const FVector& Location = FVector(0.0f, 0.0f, 0.0f), float Yaw = 0.0f)
		{
			return World.Get()->SpawnActor<ATavrinWard>(Location, FRotator(0.0f, Yaw, 0.0f));
		}

		// A locked lock with a code, fitted to the cupboard, that admits only the given players.
		ATavrinCodeLock* FitLockedLock(ATavrinWard* Ward, const TArray<FString>& Admitted)
		{
			ATavrinCodeLock* Lock = World.Get()->SpawnActor<ATavrinCodeLock>(Ward->GetActorLocation(), FRotator(0.0f, 0.0f, 0.0f));
			SetLockState(Lock->Lock, true, true, Admitted);
			Ward->SetFittedLock(Lock);
			return Lock;
		}

		// A pawn acting as the player with this unique id; an empty id gives a pawn without player.
		APawn* Player(const TCHAR* PlayerId)
		{
			APawn* Pawn = World.Get()->SpawnActor<APawn>(FVector(0.0f, 0.0f, 0.0f), FRotator(0.0f, 0.0f, 0.0f));
			if (FCString::Strlen(PlayerId) > 0)
			{
				APlayerState* State = World.Get()->SpawnActor<APlayerState>(FVector(0.0f, 0.0f, 0.0f), FRotator(0.0f, 0.0f, 0.0f));
				State->SetUniqueId(FUniqueNetIdRepl(FString(PlayerId)));
				Pawn->SetPlayerState(State);
			}
			return Pawn;
		}
	};
}
