// A locked, open door through a save slot on a server with clients, dedicated with two and listen
// with one: after clearing and loading, the lock keeps its codes, lists and installer and fits
// itself to the restored door again, the door is open at once, and every machine shows the leaf
// open with the lock on it without a swing or a sound.
#include "CoreMinimal.h"
#include "SaveTestSupport.h"
#include "Net/NetworkHost.h"
#include "Engine/World.h"
#include "Engine/WorldSoundLog.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "World/TavrinBuildingLibrary.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinCodeLock.h"
#include "World/TavrinCodeLockComponent.h"
#include "World/TavrinDoor.h"
#include "World/TavrinLockable.h"
#include "World/TavrinPlacementRecords.h"
#include "LockDoorTestTypes.h"
#include "Data/TavrinBuildingTestUtils.h"
#include "TavrinCodeLockTestUtils.h"

#include <gtest/gtest.h>

using namespace TavrinBuildingTest;
using TavrinCodeLockTest::Who;

namespace
{
	const FVector LockSlot(4.0f, 37.5f, 137.6f);
	// The slot above after the leaf turned by the door's 100 degrees about its hinge.
	const FVector LockOnOpenLeaf(-88.34f, -63.02f, 137.6f);

	struct FTopology
	{
		const char* Name;
		ENetMode Mode;
		int32 Clients;
	};

	class TavrinDoorSaveNetwork : public ::testing::TestWithParam<FTopology>
	{
	protected:
		TavrinCodeLockTest::FLockSettingsScope LockSettings;
		TavrinSaveTestSupport::FTemporarySavedDir Saved;
		TUniquePtr<FNetworkHost> Host;
		UTavrinPieceDefinition* DoorPiece = nullptr;
		UTavrinPieceDefinition* LockPiece = nullptr;

		void SetUp() override
		{
			ASSERT_TRUE(Saved.Create("tavrin-door-saves"));
			Host = MakeUnique<FNetworkHost>(GetParam().Mode);
			for (int32 Client = 0; Client < GetParam().Clients; ++Client)
			{
				Host->AddClient();
			}
			Host->Step();
			DoorPiece = SimpleDefinition(TEXT("PD_SavedDoor"));
			DoorPiece->ActorClass = ADoorProbe::StaticClass();
			FTavrinSocket Slot;
			Slot.Type = FName(TEXT("LockSlot"));
			Slot.Transform = FTransform(LockSlot);
			DoorPiece->Sockets.Add(Slot);
			LockPiece = Definition(TEXT("PD_SavedDoorLock"), { FTierSetup() }, FVector(5.0f, 5.0f, 5.0f));
			LockPiece->Shape = ETavrinShape::Lock;
			LockPiece->ActorClass = ATavrinCodeLock::StaticClass();
		}

		void TearDown() override
		{
			Host.Reset();
			Saved.Remove();
		}

		// Machine 0 is the server, machine 1 + i client i.
		int32 Machines() const { return 1 + Host->GetNumClients(); }
		UWorld* World(int32 Machine) const { return Machine == 0 ? Host->GetServerWorld() : Host->GetClientWorld(Machine - 1); }

		template <class T>
		T* Copy(int32 Machine, T* ServerActor) const
		{
			return Machine == 0 ? ServerActor : Host->FindReplica(Machine - 1, ServerActor);
		}

		// The first actor of the class among a world's piece actors.
		template <class T>
		static T* FindPieceActor(UWorld* World)
		{
			for (ATavrinBuilding* Building : UTavrinBuildingSubsystem::Get(World)->GetAllBuildings())
			{
				for (const FTavrinPiece& Piece : Building->Pieces.Items)
				{
					if (T* Found = Cast<T>(Building->GetPieceActor(Piece.Id)))
					{
						return Found;
					}
				}
			}
			return nullptr;
		}

		static int32 DoorSounds(const UWorld* World)
		{
			int32 Count = 0;
			for (const FWorldSoundLogEntry& Entry : FWorldSoundLog::Get(World).GetEntries())
			{
				Count += Entry.Sound == ADoorProbe::SharedOpenSound() || Entry.Sound == ADoorProbe::SharedCloseSound() ? 1 : 0;
			}
			return Count;
		}

		static ETavrinLockResult Act(UTavrinCodeLockComponent* Lock, const TCHAR* PlayerId, ETavrinLockAction Action, const TCHAR* Code)
		{
			float Lockout = 0.0f;
			return Lock->PerformAction(Who(PlayerId), nullptr, Action, Code, Lockout);
		}

		static TMap<FName, FString> LockState(const ATavrinCodeLock* Lock)
		{
			TMap<FName, FString> State;
			Lock->WriteSaveState(State);
			return State;
		}

		void Settle() { Host->Step(6); }
	};
}

TEST_P(TavrinDoorSaveNetwork, ALockedOpenDoorComesBackOpenAndLockedOnEveryMachineSilently)
{
	ATavrinBuilding* Building = Host->GetServerWorld()->SpawnActor<ATavrinBuilding>(FVector(0.0f, 0.0f, 0.0f), FRotator(0.0f, 0.0f, 0.0f));
	ASSERT_NE(Building, nullptr);
	Building->SetOwnerInfo(TEXT("Installer"), -1);
	ATavrinDoor* Door = Cast<ATavrinDoor>(Building->GetPieceActor(Building->AddPiece(DoorPiece, 0, FTransform(FVector(0.0f, 0.0f, 0.0f)), TArray<float>(), true, -1.0f, 0)));
	ATavrinCodeLock* Lock = Cast<ATavrinCodeLock>(Building->GetPieceActor(Building->AddPiece(LockPiece, 0, FTransform(LockSlot), TArray<float>(), true, -1.0f, 0)));
	ASSERT_NE(Door, nullptr);
	ASSERT_NE(Lock, nullptr);
	ASSERT_EQ(Lock->GetTarget(), Door);
	FTavrinPlacementContext Placed;
	Placed.Builder = Who(TEXT("Installer"));
	Lock->NotifyPlacedBy(Placed);
	ASSERT_EQ(Act(Lock->Lock, TEXT("Installer"), ETavrinLockAction::SetCode, TEXT("1234")), ETavrinLockResult::Ok);
	ASSERT_EQ(Act(Lock->Lock, TEXT("Mate"), ETavrinLockAction::EnterCode, TEXT("1234")), ETavrinLockResult::Ok);
	ASSERT_EQ(Act(Lock->Lock, TEXT("Installer"), ETavrinLockAction::SetGuestCode, TEXT("5678")), ETavrinLockResult::Ok);
	ASSERT_EQ(Act(Lock->Lock, TEXT("Guest"), ETavrinLockAction::EnterCode, TEXT("5678")), ETavrinLockResult::Ok);
	Door->SetOpen(true);
	Host->Step(30);
	const TMap<FName, FString> LockBefore = LockState(Lock);

	ASSERT_TRUE(UTavrinBuildingLibrary::SaveTavrinBuildings(Host->GetServerWorld(), TEXT("LockedDoor"), 0));
	UTavrinBuildingSubsystem::Get(Host->GetServerWorld())->ClearAllBuildings();
	Settle();
	for (int32 Machine = 0; Machine < Machines(); ++Machine)
	{
		ASSERT_EQ(FindPieceActor<ATavrinDoor>(World(Machine)), nullptr) << "machine " << Machine << " still has the door";
		FWorldSoundLog::Get(World(Machine)).Reset();
	}

	ASSERT_EQ(UTavrinBuildingLibrary::LoadTavrinBuildings(Host->GetServerWorld(), TEXT("LockedDoor"), 0, false), 2);
	ATavrinDoor* Loaded = FindPieceActor<ATavrinDoor>(Host->GetServerWorld());
	ATavrinCodeLock* LoadedLock = FindPieceActor<ATavrinCodeLock>(Host->GetServerWorld());
	ASSERT_NE(Loaded, nullptr);
	ASSERT_NE(LoadedLock, nullptr);
	ASSERT_NE(Loaded, Door) << "the load makes new actors";
	EXPECT_TRUE(Loaded->IsOpen());
	EXPECT_EQ(LockState(LoadedLock), LockBefore) << "code, guest code, lists and installer";
	Settle();

	for (int32 Machine = 0; Machine < Machines(); ++Machine)
	{
		SCOPED_TRACE(FString::Printf(TEXT("machine %d"), Machine));
		ATavrinDoor* ThisDoor = Copy(Machine, Loaded);
		ATavrinCodeLock* ThisLock = Copy(Machine, LoadedLock);
		ASSERT_NE(ThisDoor, nullptr);
		ASSERT_NE(ThisLock, nullptr);
		EXPECT_TRUE(ThisDoor->IsOpen());
		EXPECT_NEAR(ThisDoor->Hinge->GetRelativeRotation().Yaw, 100.0f, 1e-3f);
		EXPECT_FALSE(ThisDoor->IsActorTickEnabled()) << "no swing";
		EXPECT_EQ(DoorSounds(World(Machine)), 0);
		EXPECT_EQ(ThisLock->GetTarget(), ThisDoor);
		EXPECT_EQ(ITavrinLockable::Execute_TavrinGetLock(ThisDoor), ThisLock->Lock);
		EXPECT_TRUE(ThisLock->GetActorLocation().Equals(LockOnOpenLeaf, 1e-2f)) << *ThisLock->GetActorLocation().ToString();
		const UTavrinCodeLockComponent* State = ThisLock->Lock;
		EXPECT_TRUE(State->HasCode());
		EXPECT_TRUE(State->HasGuestCode());
		EXPECT_TRUE(State->IsLocked());
		EXPECT_EQ(State->GetInstallerId(), FString(TEXT("Installer")));
		EXPECT_EQ(State->AuthorizedIds, TArray<FString>({ TEXT("Installer"), TEXT("Mate") }));
		EXPECT_EQ(State->GuestIds, TArray<FString>({ TEXT("Guest") }));
		// The restored lock shuts the door to strangers and lets its players through.
		EXPECT_TRUE(State->BlocksPlayer(Who(TEXT("Stranger"))));
		EXPECT_FALSE(State->BlocksPlayer(Who(TEXT("Mate"))));
		EXPECT_FALSE(State->BlocksPlayer(Who(TEXT("Guest"))));
	}

	// The codes still open it, from their saved hashes.
	EXPECT_EQ(Act(LoadedLock->Lock, TEXT("Stranger"), ETavrinLockAction::EnterCode, TEXT("0000")), ETavrinLockResult::WrongCode);
	EXPECT_EQ(Act(LoadedLock->Lock, TEXT("Friend"), ETavrinLockAction::EnterCode, TEXT("1234")), ETavrinLockResult::Ok);
	EXPECT_EQ(Act(LoadedLock->Lock, TEXT("Visitor"), ETavrinLockAction::EnterCode, TEXT("5678")), ETavrinLockResult::Ok);
	EXPECT_EQ(Act(LoadedLock->Lock, TEXT("Installer"), ETavrinLockAction::Unlock, TEXT("")), ETavrinLockResult::Ok) << "the installer manages it still";

	// Closing after the load swings and sounds as before: the loaded door is a working door.
	Loaded->SetOpen(false);
	Host->Step(30);
	for (int32 Machine = 0; Machine < Machines(); ++Machine)
	{
		ATavrinDoor* ThisDoor = Copy(Machine, Loaded);
		EXPECT_FALSE(ThisDoor->IsOpen()) << Machine;
		EXPECT_NEAR(ThisDoor->Hinge->GetRelativeRotation().Yaw, 0.0f, 1e-3f) << Machine;
		const bool bHears = Machine > 0 || GetParam().Mode == NM_ListenServer;
		EXPECT_EQ(DoorSounds(World(Machine)), bHears ? 1 : 0) << Machine;
		EXPECT_TRUE(Copy(Machine, LoadedLock)->GetActorLocation().Equals(LockSlot, 1e-2f)) << Machine << " " << *Copy(Machine, LoadedLock)->GetActorLocation().ToString();
	}
}

INSTANTIATE_TEST_SUITE_P(Topologies, TavrinDoorSaveNetwork,
	::testing::Values(FTopology{ "DedicatedServerTwoClients", NM_DedicatedServer, 2 }, FTopology{ "ListenHostOneClient", NM_ListenServer, 1 }),
	[](const ::testing::TestParamInfo<FTopology>& Info) { return std::string(Info.param.Name); });
