// Set-up shared by the code lock's tests: the project's lock settings at their shipped values for
// the length of a test, and a lock on an actor in a game world whose time the test advances.
#pragma once

#include <gtest/gtest.h>

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "Data/TavrinSettings.h"
#include "World/TavrinCodeLockComponent.h"
#include "CodeLockTestTypes.h"
#include "Data/TavrinBuildingTestUtils.h"

namespace TavrinCodeLockTest
{
	inline FTavrinBuilderId Who(const TCHAR* PlayerId, bool bAdmin = false)
	{
		FTavrinBuilderId Id;
		Id.PlayerId = PlayerId;
		Id.bAdmin = bAdmin;
		return Id;
	}

	// Sets the lock settings to their shipped values and puts back whatever they were.
	class FLockSettingsScope
	{
	public:
		FLockSettingsScope()
			: Settings(GetMutableDefault<UTavrinSettings>())
		{
			Saved.LockCodeLength = Settings->LockCodeLength;
			Saved.LockMaxAttempts = Settings->LockMaxAttempts;
			Saved.LockLockoutSeconds = Settings->LockLockoutSeconds;
			Saved.LockLockoutGrowth = Settings->LockLockoutGrowth;
			Saved.LockLockoutMaxSeconds = Settings->LockLockoutMaxSeconds;
			Saved.bLockLockoutAllPlayers = Settings->bLockLockoutAllPlayers;
			Saved.LockWrongCodeDamage = Settings->LockWrongCodeDamage;
			Settings->LockCodeLength = 4;
			Settings->LockMaxAttempts = 3;
			Settings->LockLockoutSeconds = 30.0f;
			Settings->LockLockoutGrowth = 2.0f;
			Settings->LockLockoutMaxSeconds = 900.0f;
			Settings->bLockLockoutAllPlayers = false;
			Settings->LockWrongCodeDamage = 0.0f;
		}
		~FLockSettingsScope()
		{
			Settings->LockCodeLength = Saved.LockCodeLength;
			Settings->LockMaxAttempts = Saved.LockMaxAttempts;
			Settings->LockLockoutSeconds = Saved.LockLockoutSeconds;
			Settings->LockLockoutGrowth = Saved.LockLockoutGrowth;
			Settings->LockLockoutMaxSeconds = Saved.LockLockoutMaxSeconds;
			Settings->bLockLockoutAllPlayers = Saved.bLockLockoutAllPlayers;
			Settings->LockWrongCodeDamage = Saved.LockWrongCodeDamage;
		}
		FLockSettingsScope(const FLockSettingsScope&) = delete;
		FLockSettingsScope& operator=(const FLockSettingsScope&) = delete;

		UTavrinSettings* operator->() const { return Settings; }

	private:
		struct FSaved
		{
			int32 LockCodeLength;
			int32 LockMaxAttempts;
			float LockLockoutSeconds;
			float LockLockoutGrowth;
			float LockLockoutMaxSeconds;
			bool bLockLockoutAllPlayers;
			float LockWrongCodeDamage;
		};
		UTavrinSettings* Settings;
		FSaved Saved;
	};

	// A lock that counts its hashes, on a plain actor in a game world, with a listener of its events.
	class FCodeLockTest : public ::testing::Test
	{
	protected:
		FLockSettingsScope Settings;
		TavrinBuildingTest::FWorld World;
		AActor* Owner = nullptr;
		UHashCountingCodeLock* Lock = nullptr;
		UCodeLockTestListener* Listener = nullptr;

		void SetUp() override
		{
			Lock = MakeLock();
			Owner = Lock->GetOwner();
			Listener = NewObject<UCodeLockTestListener>();
			Listener->Listen(Lock);
		}

		UHashCountingCodeLock* MakeLock()
		{
			AActor* Actor = World.Get()->SpawnActor<AActor>();
			UHashCountingCodeLock* Made = NewObject<UHashCountingCodeLock>(Actor, FName(TEXT("Lock")));
			Made->RegisterComponent();
			return Made;
		}

		ETavrinLockResult Act(const FTavrinBuilderId& Player, ETavrinLockAction Action, const FString& Code = FString(), float* OutLockout = nullptr, AActor* Pawn = nullptr)
		{
			return Act(Lock, Player, Action, Code, OutLockout, Pawn);
		}

		static ETavrinLockResult Act(UTavrinCodeLockComponent* Target, const FTavrinBuilderId& Player, ETavrinLockAction Action, const FString& Code = FString(), float* OutLockout = nullptr, AActor* Pawn = nullptr)
		{
			float Lockout = -1.0f;
			const ETavrinLockResult Result = Target->PerformAction(Player, Pawn, Action, Code, Lockout);
			if (OutLockout)
			{
				*OutLockout = Lockout;
			}
			return Result;
		}

		// Advances game time in steps that add up exactly in float.
		void Advance(float Seconds)
		{
			World.Tick(Seconds);
		}

		float Now() const
		{
			return World.Get()->GetTimeSeconds();
		}

		static FString Saved(const UTavrinCodeLockComponent* Target, const TCHAR* Key)
		{
			TMap<FName, FString> State;
			Target->WriteState(State);
			const FString* Value = State.Find(FName(Key));
			return Value ? *Value : FString(TEXT("<absent>"));
		}
	};
}
