// Set-up shared by the tool cupboard's tests: a world with one building owned by "Owner" of team 3,
// cupboards standing on it (placed through the building, as players place them) or loose, players
// as pawns with a unique net id, and code locks fitted to them that get their codes and players
// through the lock's own rules.
#pragma once

#include <gtest/gtest.h>

#include "CoreMinimal.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerState.h"
#include "Data/TavrinAccessRecords.h"
#include "Data/TavrinTypes.h"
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

	// Four digits, whatever the project's code length.
	const TCHAR* const LockCode = TEXT("4711");

	// One lock request as a player's keypad makes it on the server.
	inline ETavrinLockResult LockAction(ATavrinCodeLock* Lock, const FTavrinBuilderId& By, ETavrinLockAction Action, const TCHAR* Code = TEXT(""))
	{
		float Lockout = 0.0f;
		return Lock->Lock->PerformAction(By, nullptr, Action, FString(Code), Lockout);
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

		// A lock without a code yet, fitted to the cupboard.
		ATavrinCodeLock* FitLock(ATavrinWard* Ward)
		{
			ATavrinCodeLock* Lock = World.Get()->SpawnActor<ATavrinCodeLock>(Ward->GetActorLocation(), FRotator(0.0f, 0.0f, 0.0f));
			Lock->Lock->CodeLengthOverride = 4;
			Ward->SetFittedLock(Lock);
			return Lock;
		}

		// A lock locked with LockCode, fitted to the cupboard, that admits only the given players:
		// each of them entered the code.
		ATavrinCodeLock* FitLockedLock(ATavrinWard* Ward, const TArray<FString>& Admitted)
		{
			ATavrinCodeLock* Lock = FitLock(Ward);
			Lock->Lock->SetCodeDirect(LockCode);
			for (const FString& Id : Admitted)
			{
				EXPECT_EQ(LockAction(Lock, Who(*Id), ETavrinLockAction::EnterCode, LockCode), ETavrinLockResult::Ok) << *Id;
			}
			EXPECT_TRUE(Lock->Lock->HasCode() && Lock->Lock->IsLocked());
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
