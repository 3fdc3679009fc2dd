// The door and its code lock over the network, a dedicated server with two clients: the fitting
// reaches every machine with the lock at its pose on the leaf, an opening reaches every client,
// which hears it once, a client that joins later sees the door open at once, silently, and a lock
// that fits before its building's records arrive takes its pose once they do.
#include <gtest/gtest.h>

#include "CoreMinimal.h"
#include "Net/NetworkHost.h"
#include "Engine/WorldSoundLog.h"
#include "Engine/World.h"
#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "Net/NetTestAccess.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "World/TavrinCodeLock.h"
#include "World/TavrinDoor.h"
#include "World/TavrinLockable.h"
#include "LockDoorTestTypes.h"
#include "Data/TavrinBuildingTestUtils.h"

using namespace TavrinBuildingTest;

namespace
{
	// The door stands at the origin without rotation, so this slot position on the door is also
	// the lock's world position while the door is closed.
	const FVector LockSlot(4.0f, 37.5f, 137.6f);

	class TavrinDoorNetwork : public ::testing::Test
	{
	protected:
		FNetworkHost Host{ NM_DedicatedServer };
		UTavrinPieceDefinition* DoorPiece = nullptr;
		UTavrinPieceDefinition* LockPiece = nullptr;
		ATavrinBuilding* Building = nullptr;

		void SetUp() override
		{
			Host.AddClient();
			Host.AddClient();
			Host.Step();
			DoorPiece = SimpleDefinition(TEXT("PD_NetDoor"));
			// The probe class supplies the open sound that Heard looks for.
			DoorPiece->ActorClass = ADoorProbe::StaticClass();
			// The lock finds its door through this slot; the tests place the lock piece at the
			// same position.
			FTavrinSocket Slot;
			Slot.Type = FName(TEXT("LockSlot"));
			Slot.Transform = FTransform(LockSlot);
			DoorPiece->Sockets.Add(Slot);
			LockPiece = Definition(TEXT("PD_NetDoorLock"), { FTierSetup() }, FVector(5.0f, 5.0f, 5.0f));
			LockPiece->Shape = ETavrinShape::Lock;
			LockPiece->ActorClass = ATavrinCodeLock::StaticClass();
			Building = Host.GetServerWorld()->SpawnActor<ATavrinBuilding>(FVector(0.0f, 0.0f, 0.0f), FRotator(0.0f, 0.0f, 0.0f));
			ASSERT_NE(Building, nullptr);
		}

		// The building is at the origin, so the location is both local and world. The result is
		// null if the piece has no actor or one of another class, so the tests assert it. The door
		// has to be added before the lock that is to fit on it.
		template <typename T>
		T* AddActorPiece(UTavrinPieceDefinition* Definition, const FVector& Location)
		{
			const int32 Id = Building->AddPiece(Definition, 0, FTransform(Location), TArray<float>(), true, -1.0f, 0);
			return Cast<T>(Building->GetPieceActor(Id));
		}

		// Each world has its own sound log, so this counts one client's openings and ignores other
		// sounds.
		int32 Heard(int32 Client) const
		{
			int32 Count = 0;
			for (const FWorldSoundLogEntry& Entry : FWorldSoundLog::Get(Host.GetClientWorld(Client)).GetEntries())
			{
				Count += Entry.Sound == ADoorProbe::SharedOpenSound() ? 1 : 0;
			}
			return Count;
		}
	};
}

TEST_F(TavrinDoorNetwork, TheFittingAndTheOpeningReachEveryClient)
{
	ATavrinDoor* Door = AddActorPiece<ATavrinDoor>(DoorPiece, FVector(0.0f, 0.0f, 0.0f));
	ATavrinCodeLock* Lock = AddActorPiece<ATavrinCodeLock>(LockPiece, LockSlot);
	ASSERT_NE(Door, nullptr);
	ASSERT_NE(Lock, nullptr);
	// The fitting happens on the server while the lock is added, before any network step.
	ASSERT_EQ(Lock->GetTarget(), Door);
	Host.Step(5);

	for (int32 Client = 0; Client < 2; ++Client)
	{
		ATavrinDoor* ClientDoor = Host.FindReplica(Client, Door);
		ATavrinCodeLock* ClientLock = Host.FindReplica(Client, Lock);
		ASSERT_NE(ClientDoor, nullptr) << Client;
		ASSERT_NE(ClientLock, nullptr) << Client;
		// Compared with the client's own door, because the reference must resolve to the local
		// copy and not to the server's actor.
		EXPECT_EQ(ClientLock->GetTarget(), ClientDoor) << Client;
		EXPECT_EQ(ITavrinLockable::Execute_TavrinGetLock(ClientDoor), ClientLock->Lock) << Client;
		EXPECT_TRUE(ClientLock->GetActorLocation().Equals(LockSlot, 1e-2f)) << Client << " " << *ClientLock->GetActorLocation().ToString();
	}

	Door->SetOpen(true);
	// Long enough for the swing to end, as the lock's final position is checked below.
	Host.Step(30);
	EXPECT_EQ(FWorldSoundLog::Get(Host.GetServerWorld()).GetEntries().Num(), 0) << "a dedicated server plays no door sound";
	for (int32 Client = 0; Client < 2; ++Client)
	{
		ATavrinDoor* ClientDoor = Host.FindReplica(Client, Door);
		ATavrinCodeLock* ClientLock = Host.FindReplica(Client, Lock);
		EXPECT_TRUE(ClientDoor->IsOpen()) << Client;
		EXPECT_EQ(Heard(Client), 1) << Client;
		// The lock rides on the leaf. The numbers match a turn of 100 degrees about a hinge at (0,
		// -51.5): seen from there the slot lies at (4, 89), which turns to (-88.34, -11.52), and
		// adding the hinge gives (-88.34, -63.02). The height stays at 137.6.
		EXPECT_TRUE(ClientLock->GetActorLocation().Equals(FVector(-88.34f, -63.02f, 137.6f), 1e-2f)) << Client << " " << *ClientLock->GetActorLocation().ToString();
	}
}

TEST_F(TavrinDoorNetwork, ALateJoinerSeesTheDoorOpenAtOnceAndSilently)
{
	ATavrinDoor* Door = AddActorPiece<ATavrinDoor>(DoorPiece, FVector(0.0f, 0.0f, 0.0f));
	ATavrinCodeLock* Lock = AddActorPiece<ATavrinCodeLock>(LockPiece, LockSlot);
	ASSERT_NE(Door, nullptr);
	ASSERT_NE(Lock, nullptr);
	Host.Step(5);
	Door->SetOpen(true);
	Host.Step(30);

	// Joins after the swing has ended on the server, so it gets the open state as part of its
	// first replication and not as a change.
	const int32 Late = Host.AddClient();
	Host.Step(5);
	ATavrinDoor* LateDoor = Host.FindReplica(Late, Door);
	ATavrinCodeLock* LateLock = Host.FindReplica(Late, Lock);
	ASSERT_NE(LateDoor, nullptr);
	ASSERT_NE(LateLock, nullptr);
	EXPECT_TRUE(LateDoor->IsOpen());
	// The full angle with ticking off means the pose was set directly. A swing started on arrival
	// would still show in the tick or in the sound count.
	EXPECT_NEAR(LateDoor->Hinge->GetRelativeRotation().Yaw, 100.0f, 1e-3f);
	EXPECT_FALSE(LateDoor->IsActorTickEnabled()) << "no swing";
	EXPECT_EQ(Heard(Late), 0);
	// The clients present when it opened heard it once.
	EXPECT_EQ(Heard(0), 1);
	EXPECT_TRUE(LateLock->GetActorLocation().Equals(FVector(-88.34f, -63.02f, 137.6f), 1e-2f)) << *LateLock->GetActorLocation().ToString();
}

TEST_F(TavrinDoorNetwork, ALockFittedBeforeTheBuildingArrivesTakesItsPoseOnceItDoes)
{
	UNetConnection* Held = Host.GetServerWorld()->GetNetDriver()->GetClientConnections()[0];
	// Must come before the first step after SetUp, which spawned the building without stepping:
	// client 0 has not received it yet. Only this connection is held, and door and lock still go
	// out on it.
	FNetTestAccess::HoldActor(Held, Building);
	ATavrinDoor* Door = AddActorPiece<ATavrinDoor>(DoorPiece, FVector(0.0f, 0.0f, 0.0f));
	ATavrinCodeLock* Lock = AddActorPiece<ATavrinCodeLock>(LockPiece, LockSlot);
	ASSERT_NE(Door, nullptr);
	ASSERT_NE(Lock, nullptr);
	Host.Step(5);
	ASSERT_EQ(Host.FindReplica(0, Building), nullptr);
	ATavrinCodeLock* EarlyLock = Host.FindReplica(0, Lock);
	ASSERT_NE(EarlyLock, nullptr);
	// The fitting needs just the two actors. Only the lock's pose has to wait for the building.
	ASSERT_EQ(EarlyLock->GetTarget(), Host.FindReplica(0, Door)) << "door and lock arrive first";

	FNetTestAccess::ReleaseActor(Held, Building);
	Host.Step(5);
	ASSERT_NE(Host.FindReplica(0, Building), nullptr);
	// The pointer taken before the release is used again, so it is the same lock actor that moves
	// into place, with no new fitting on the server.
	EXPECT_TRUE(EarlyLock->GetActorLocation().Equals(LockSlot, 1e-2f)) << *EarlyLock->GetActorLocation().ToString();
}
