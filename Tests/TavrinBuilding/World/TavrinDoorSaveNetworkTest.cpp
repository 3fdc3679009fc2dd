// A locked, open door through a save slot on a server with clients, dedicated with two and listen
// with one, the door the defender built through his own builder: after clearing and loading, the
// lock keeps its codes, lists and installer and fits itself to the restored door again, the door
// is open at once, and every machine shows the leaf open with the lock on it without a swing or a
// sound.
#include "CoreMinimal.h"
#include "SaveTestSupport.h"
#include "Engine/World.h"
#include "Engine/WorldSoundLog.h"
#include "Data/TavrinBuilding.h"
#include "World/TavrinBuildingLibrary.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinCodeLock.h"
#include "World/TavrinCodeLockComponent.h"
#include "World/TavrinDoor.h"
#include "World/TavrinLockable.h"
#include "LockDoorTestTypes.h"
#include "TavrinCodeLockTestUtils.h"
#include "TavrinRaidNetworkTestUtils.h"

#include <gtest/gtest.h>

using TavrinCodeLockTest::Who;

namespace
{
	// Runs one save, clear and load scenario once per network topology. The fixture builds a raid
	// session whose world 0 is the server; the test acts on that world alone and then compares the
	// copies on the other machines with it. Lock state and poses are captured before the save, and
	// the restored actors are held against those captured values. Steps after the clear and after
	// the load let the clients catch up before they are examined.
	struct FTopology
	{
		const char* Name;
		ENetMode Mode;
	};

	class TavrinDoorSaveNetwork : public ::testing::TestWithParam<FTopology>
	{
	protected:
		TavrinCodeLockTest::FLockSettingsScope LockSettings;
		TavrinSaveTestSupport::FTemporarySavedDir Saved;
		TUniquePtr<TavrinRaidNetworkTest::FRaidSession> Session;

		void SetUp() override
		{
			ASSERT_TRUE(Saved.Create("tavrin-door-saves"));
			Session = MakeUnique<TavrinRaidNetworkTest::FRaidSession>(GetParam().Mode);
			ASSERT_TRUE(Session->BuildDefence());
		}

		void TearDown() override
		{
			// The session goes first, so that its worlds are gone before the folder they saved
			// into is removed.
			Session.Reset();
			Saved.Remove();
		}

		int32 Machines() const { return Session->Machines(); }
		UWorld* World(int32 Machine) const { return Session->World(Machine); }
		UWorld* Server() const { return Session->World(0); }

		// The first actor of the class among a world's piece actors.
		template <class T>
		static T* FindPieceActor(UWorld* World)
		{
			// Goes through the replicated piece list to each piece's actor, so it works on a
			// client's world as well as on the server's. A piece whose actor is of another class
			// fails the cast and is passed over; null means that no piece has such an actor.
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
				// The conditional binds more loosely than the comparisons, so an entry adds 1 when
				// it is either of the two shared door sounds and 0 otherwise.
				Count += Entry.Sound == ADoorProbe::SharedOpenSound() || Entry.Sound == ADoorProbe::SharedCloseSound() ? 1 : 0;
			}
			return Count;
		}

		static ETavrinLockResult Act(UTavrinCodeLockComponent* Lock, const FString& PlayerId, ETavrinLockAction Action, const TCHAR* Code)
		{
			// PerformAction needs somewhere to write the lockout time; the tests look only at the
			// result.
			float Lockout = 0.0f;
			return Lock->PerformAction(Who(*PlayerId), nullptr, Action, Code, Lockout);
		}

		static TMap<FName, FString> LockState(const ATavrinCodeLock* Lock)
		{
			TMap<FName, FString> State;
			Lock->WriteSaveState(State);
			return State;
		}

		void Settle() { Session->Host.Step(6); }
	};
}

TEST_P(TavrinDoorSaveNetwork, ALockedOpenDoorComesBackOpenAndLockedOnEveryMachineSilently)
{
	const FString Defender = Session->Players[Session->Defender]->Builder->GetBuilderId().PlayerId;
	const FString Attacker = Session->Players[Session->Attacker]->Builder->GetBuilderId().PlayerId;
	ATavrinDoor* Door = Session->ServerDoor;
	ATavrinCodeLock* Lock = Session->ServerLock;
	ASSERT_EQ(Lock->Lock->GetInstallerId(), Defender);
	// Mate joins the authorized list after the defender, which fixes the order expected after the
	// load. The guest code has to be set before Guest can enter it.
	ASSERT_EQ(Act(Lock->Lock, TEXT("Mate"), ETavrinLockAction::EnterCode, TavrinRaidNetworkTest::DefenderCode()), ETavrinLockResult::Ok);
	ASSERT_EQ(Act(Lock->Lock, Defender, ETavrinLockAction::SetGuestCode, TEXT("5678")), ETavrinLockResult::Ok);
	ASSERT_EQ(Act(Lock->Lock, TEXT("Guest"), ETavrinLockAction::EnterCode, TEXT("5678")), ETavrinLockResult::Ok);
	// Both resting poses are kept: the open one is compared after the load, the closed one after
	// the door is shut again at the end.
	const FVector LockClosed = Lock->GetActorLocation();
	Door->SetOpen(true);
	Session->Host.Step(30);
	const FVector LockOpen = Lock->GetActorLocation();
	ASSERT_FALSE(LockOpen.Equals(LockClosed, 1.0f)) << "the lock swung with the leaf";
	const TMap<FName, FString> LockBefore = LockState(Lock);

	ASSERT_TRUE(UTavrinBuildingLibrary::SaveTavrinBuildings(Server(), TEXT("LockedDoor"), 0));
	UTavrinBuildingSubsystem::Get(Server())->ClearAllBuildings();
	Settle();
	for (int32 Machine = 0; Machine < Machines(); ++Machine)
	{
		ASSERT_EQ(FindPieceActor<ATavrinDoor>(World(Machine)), nullptr) << "machine " << Machine << " still has the door";
		// The opening above has already sounded. Emptying the logs here makes the later counts
		// cover only what happens from the load onwards.
		FWorldSoundLog::Get(World(Machine)).Reset();
	}

	ASSERT_EQ(UTavrinBuildingLibrary::LoadTavrinBuildings(Server(), TEXT("LockedDoor"), 0, false), 4) << "foundation, doorway, door and lock";
	ATavrinDoor* Loaded = FindPieceActor<ATavrinDoor>(Server());
	ATavrinCodeLock* LoadedLock = FindPieceActor<ATavrinCodeLock>(Server());
	ASSERT_NE(Loaded, nullptr);
	ASSERT_NE(LoadedLock, nullptr);
	ASSERT_NE(Loaded, Door) << "the load makes new actors";
	// Checked before the session is stepped, so an open state that needed a tick or a swing to
	// arrive would fail here.
	EXPECT_TRUE(Loaded->IsOpen());
	EXPECT_EQ(LockState(LoadedLock), LockBefore) << "code, guest code, lists and installer";
	Settle();

	for (int32 Machine = 0; Machine < Machines(); ++Machine)
	{
		SCOPED_TRACE(FString::Printf(TEXT("machine %d"), Machine));
		ATavrinDoor* ThisDoor = Session->Copy(Machine, Loaded);
		ATavrinCodeLock* ThisLock = Session->Copy(Machine, LoadedLock);
		ASSERT_NE(ThisDoor, nullptr);
		ASSERT_NE(ThisLock, nullptr);
		EXPECT_TRUE(ThisDoor->IsOpen());
		EXPECT_NEAR(ThisDoor->Hinge->GetRelativeRotation().Yaw, ThisDoor->OpenAngle, 1e-3f);
		// A door ticks only while its leaf moves, so a leaf at its open angle with the tick off is
		// at rest.
		EXPECT_FALSE(ThisDoor->IsActorTickEnabled()) << "no swing";
		EXPECT_EQ(DoorSounds(World(Machine)), 0);
		EXPECT_EQ(ThisLock->GetTarget(), ThisDoor);
		EXPECT_EQ(ITavrinLockable::Execute_TavrinGetLock(ThisDoor), ThisLock->Lock);
		// Compared with the pose from before the save, so the lock must sit on the opened leaf and
		// not at its closed place in the doorway.
		EXPECT_TRUE(ThisLock->GetActorLocation().Equals(LockOpen, 1e-2f)) << *ThisLock->GetActorLocation().ToString() << " open at " << *LockOpen.ToString();
		const UTavrinCodeLockComponent* State = ThisLock->Lock;
		EXPECT_TRUE(State->HasCode());
		EXPECT_TRUE(State->HasGuestCode());
		EXPECT_TRUE(State->IsLocked());
		EXPECT_EQ(State->GetInstallerId(), Defender);
		// Array equality includes the order, so the lists must come back in the order in which the
		// players joined them.
		EXPECT_EQ(State->AuthorizedIds, TArray<FString>({ Defender, TEXT("Mate") }));
		EXPECT_EQ(State->GuestIds, TArray<FString>({ TEXT("Guest") }));
		// The restored lock shuts the door to the attacker and lets its players through.
		EXPECT_TRUE(State->BlocksPlayer(Who(*Attacker)));
		EXPECT_FALSE(State->BlocksPlayer(Who(TEXT("Mate"))));
		EXPECT_FALSE(State->BlocksPlayer(Who(TEXT("Guest"))));
	}

	// The codes still open it, from their saved hashes, and its installer still manages it.
	EXPECT_EQ(Act(LoadedLock->Lock, Attacker, ETavrinLockAction::EnterCode, TEXT("0000")), ETavrinLockResult::WrongCode);
	// Friend and Visitor were on neither list when the door was saved, so only a matching code can
	// let them in; Mate or Guest would prove less.
	EXPECT_EQ(Act(LoadedLock->Lock, TEXT("Friend"), ETavrinLockAction::EnterCode, TavrinRaidNetworkTest::DefenderCode()), ETavrinLockResult::Ok);
	EXPECT_EQ(Act(LoadedLock->Lock, TEXT("Visitor"), ETavrinLockAction::EnterCode, TEXT("5678")), ETavrinLockResult::Ok);
	EXPECT_EQ(Act(LoadedLock->Lock, Defender, ETavrinLockAction::Unlock, TEXT("")), ETavrinLockResult::Ok);

	// Closing after the load swings and sounds as before: the loaded door is a working door.
	Loaded->SetOpen(false);
	Session->Host.Step(30);
	for (int32 Machine = 0; Machine < Machines(); ++Machine)
	{
		ATavrinDoor* ThisDoor = Session->Copy(Machine, Loaded);
		ATavrinCodeLock* ThisLock = Session->Copy(Machine, LoadedLock);
		EXPECT_FALSE(ThisDoor->IsOpen()) << Machine;
		EXPECT_NEAR(ThisDoor->Hinge->GetRelativeRotation().Yaw, 0.0f, 1e-3f) << Machine;
		// Machine 0 is the server, which is silent when dedicated but has a listening player when
		// it is a listen host. The expected counts are therefore 0, 1, 1 for the dedicated session
		// and 1, 1 for the listen session.
		const bool bHears = Machine > 0 || GetParam().Mode == NM_ListenServer;
		EXPECT_EQ(DoorSounds(World(Machine)), bHears ? 1 : 0) << Machine;
		EXPECT_TRUE(ThisLock->GetActorLocation().Equals(LockClosed, 1e-2f)) << Machine << " " << *ThisLock->GetActorLocation().ToString();
	}
}

// The lambda makes the topology's name the test's suffix, so names must be unique and hold only
// characters that GoogleTest accepts in a test name.
INSTANTIATE_TEST_SUITE_P(Topologies, TavrinDoorSaveNetwork,
	::testing::Values(FTopology{ "DedicatedServerTwoClients", NM_DedicatedServer }, FTopology{ "ListenHostOneClient", NM_ListenServer }),
	[](const ::testing::TestParamInfo<FTopology>& Info) { return std::string(Info.param.Name); });
