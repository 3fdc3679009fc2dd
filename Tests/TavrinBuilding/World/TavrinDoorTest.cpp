// The door: its swing and sounds, its prompts and use under a fitted lock, its saved state, the
// leaf shown by the placement ghost, and a fitted lock riding on the leaf.
#include <gtest/gtest.h>

#include "CoreMinimal.h"
#include "Engine/WorldSoundLog.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerState.h"
#include "Sound/SoundWave.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "World/TavrinCodeLock.h"
#include "World/TavrinCodeLockComponent.h"
#include "World/TavrinDoor.h"
#include "World/TavrinLockable.h"
#include "LockDoorTestTypes.h"
#include "Net/NetTestAccess.h"
#include "Data/TavrinBuildingTestUtils.h"

using namespace TavrinBuildingTest;

namespace
{
	// Exercises a single door, built as a piece of a one-building world, by driving its state and
	// ticking that world by hand. The fixture prepares a door definition with a lock socket and a
	// lock definition to go with it, and gives the doors it adds two sounds of their own, so that
	// plays can be counted by comparing pointers in the world's sound log. Tests change the state
	// through SetOpen, Use, ReadSaveState or an arriving replicated value, then look at the
	// hinge's yaw, the tick and the log. An open leaf rests at a yaw of 100 degrees.
	const FVector LockSlot(4.0f, 37.5f, 137.6f);

	class TavrinDoor : public FOneBuildingTest
	{
	protected:
		UTavrinPieceDefinition* DoorPiece = nullptr;
		UTavrinPieceDefinition* LockPiece = nullptr;
		USoundWave* OpenSound = nullptr;
		USoundWave* CloseSound = nullptr;

		void SetUp() override
		{
			FOneBuildingTest::SetUp();
			Building->SetOwnerInfo(TEXT("Owner"), 3);
			DoorPiece = SimpleDefinition(TEXT("PD_DoorTestDoor"));
			// AddDoor casts the piece's actor to ADoorProbe and would return null with another
			// class here.
			DoorPiece->ActorClass = ADoorProbe::StaticClass();
			FTavrinSocket Slot;
			Slot.Type = FName(TEXT("LockSlot"));
			// The tests add the lock at this same point of a door standing at the origin, which is
			// how the two come to fit.
			Slot.Transform = FTransform(LockSlot);
			DoorPiece->Sockets.Add(Slot);
			LockPiece = Definition(TEXT("PD_DoorTestLock"), { FTierSetup() }, FVector(5.0f, 5.0f, 5.0f));
			LockPiece->Shape = ETavrinShape::Lock;
			LockPiece->ActorClass = ATavrinCodeLock::StaticClass();
			OpenSound = NewObject<USoundWave>();
			CloseSound = NewObject<USoundWave>();
		}

		ADoorProbe* AddDoor(const FVector& Location = FVector(0.0f, 0.0f, 0.0f))
		{
			// The last argument marks the piece as grounded, so the door stands without anything
			// under it.
			ADoorProbe* Door = Cast<ADoorProbe>(Building->GetPieceActor(Add(Building, DoorPiece, Location, 0.0f, 0, 0, -1.0f, true)));
			if (Door)
			{
				Door->OpenSound = OpenSound;
				Door->CloseSound = CloseSound;
			}
			return Door;
		}

		// Counts from the start of the world, since the log is not emptied between steps of a
		// test.
		int32 Played(const USoundBase* Sound) const
		{
			int32 Count = 0;
			for (const FWorldSoundLogEntry& Entry : FWorldSoundLog::Get(World.Get()).GetEntries())
			{
				Count += Entry.Sound == Sound ? 1 : 0;
			}
			return Count;
		}

		static float LeafYaw(const ATavrinDoor* Door)
		{
			// The yaw is relative to the door, so it reads 0 when closed however the door itself
			// is turned.
			return Door->Hinge->GetRelativeRotation().Yaw;
		}

		APawn* Player(const TCHAR* PlayerId)
		{
			APawn* Pawn = World.Get()->SpawnActor<APawn>(FVector(0.0f, 0.0f, 0.0f), FRotator(0.0f, 0.0f, 0.0f));
			APlayerState* State = World.Get()->SpawnActor<APlayerState>(FVector(0.0f, 0.0f, 0.0f), FRotator(0.0f, 0.0f, 0.0f));
			// The lock's lists hold player ids, and the pawn gets its id through the player state;
			// a bare pawn would be nobody in particular.
			State->SetUniqueId(FUniqueNetIdRepl(FString(PlayerId)));
			Pawn->SetPlayerState(State);
			return Pawn;
		}
	};
}

TEST_F(TavrinDoor, OpeningSwingsTheLeafAtItsSpeedAndSoundsOnce)
{
	ADoorProbe* Door = AddDoor();
	ASSERT_NE(Door, nullptr);
	EXPECT_FALSE(Door->IsActorTickEnabled()) << "a resting door does not tick";

	Door->SetOpen(true);
	// Repeating the state the door already has must not sound a second time.
	Door->SetOpen(true);
	EXPECT_TRUE(Door->IsOpen());
	EXPECT_TRUE(Door->IsActorTickEnabled());
	EXPECT_EQ(Played(OpenSound), 1);
	EXPECT_EQ(FNetTestAccess::GetForceNetUpdateCount(Door) > 0, true);

	// The leaf turns 26 degrees in a tenth of a second, 260 a second. A fourth full step would
	// reach 104, so the last one stops at 100.
	const float Expected[] = { 26.0f, 52.0f, 78.0f, 100.0f };
	for (const float Yaw : Expected)
	{
		World.Tick(0.1f);
		EXPECT_NEAR(LeafYaw(Door), Yaw, 1e-3f);
	}
	EXPECT_FALSE(Door->IsActorTickEnabled()) << "ticking stops at rest";
	EXPECT_EQ(Played(CloseSound), 0);
}

TEST_F(TavrinDoor, ClosingWithinASwingReversesTheLeafFromWhereItIs)
{
	ADoorProbe* Door = AddDoor();
	Door->SetOpen(true);
	World.Tick(0.1f, 2);
	ASSERT_NEAR(LeafYaw(Door), 52.0f, 1e-3f);

	Door->SetOpen(false);
	EXPECT_EQ(Played(CloseSound), 1);
	// Two steps bring the leaf from 52 to 26 to 0. A close that started from the fully open angle
	// would still stand at 48 by then.
	World.Tick(0.1f);
	EXPECT_NEAR(LeafYaw(Door), 26.0f, 1e-3f);
	World.Tick(0.1f);
	EXPECT_NEAR(LeafYaw(Door), 0.0f, 1e-3f);
	EXPECT_FALSE(Door->IsActorTickEnabled());
}

TEST_F(TavrinDoor, ADedicatedServerSwingsSilently)
{
	World.Get()->SetNetMode(NM_DedicatedServer);
	ADoorProbe* Door = AddDoor();
	Door->SetOpen(true);
	// The server still moves the leaf; only the sound is left out.
	EXPECT_TRUE(Door->IsActorTickEnabled());
	EXPECT_EQ(Played(OpenSound), 0);
	World.Get()->SetNetMode(NM_Standalone);
}

TEST_F(TavrinDoor, WithoutAuthoritySetOpenChangesNothing)
{
	ADoorProbe* Door = AddDoor();
	// A simulated proxy stands for a client's copy, which may not decide the door's state for
	// itself.
	Door->SetRole(ROLE_SimulatedProxy);
	Door->SetOpen(true);
	EXPECT_FALSE(Door->IsOpen());
	EXPECT_FALSE(Door->IsActorTickEnabled());
	EXPECT_EQ(Played(OpenSound), 0);
	Door->SetRole(ROLE_Authority);
}

TEST_F(TavrinDoor, AStateArrivingBeforeBeginPlayShowsTheLeafSilently)
{
	const FTransform At(FVector(500.0f, 0.0f, 0.0f));
	// Deferred spawning holds BeginPlay back until FinishSpawning, leaving room for a state to
	// arrive first, as it does for a client that meets a door already open.
	ADoorProbe* Late = World.Get()->SpawnActorDeferred<ADoorProbe>(ADoorProbe::StaticClass(), At);
	ASSERT_NE(Late, nullptr);
	Late->OpenSound = OpenSound;
	Late->ArriveOpen(true);
	Late->FinishSpawning(At);
	EXPECT_NEAR(LeafYaw(Late), 100.0f, 1e-3f);
	EXPECT_FALSE(Late->IsActorTickEnabled());
	EXPECT_EQ(Played(OpenSound), 0);

	// Once playing, an arriving change swings and sounds.
	Late->ArriveOpen(false);
	// No tick runs between the two changes. The first asks the door to close, so the single
	// opening sound belongs to the second.
	Late->ArriveOpen(true);
	EXPECT_TRUE(Late->IsActorTickEnabled());
	EXPECT_EQ(Played(OpenSound), 1);
}

TEST_F(TavrinDoor, SavedOpenIsOnlyTheValueOne)
{
	struct FCase
	{
		const TCHAR* Value;
		bool bOpen;
	};
	// nullptr: the key is missing.
	const FCase Cases[] = {
		{ TEXT("1"), true },
		{ TEXT("0"), false },
		{ TEXT("true"), false },
		{ TEXT(" 1"), false },
		{ TEXT(""), false },
		{ nullptr, false },
	};
	for (const FCase& Case : Cases)
	{
		// Places each door 500 further along X for every piece already built, so the cases do not
		// stand in one another; with two pieces present the next goes to X 1000.
		ADoorProbe* Door = AddDoor(FVector(Building->GetPieceCount() * 500.0f, 0.0f, 0.0f));
		ASSERT_NE(Door, nullptr);
		const FString Label = Case.Value ? FString::Printf(TEXT("\"%s\""), Case.Value) : FString(TEXT("missing"));
		// A door standing open before the load must close when the save says so.
		Door->SetOpen(true);
		// One second is well over the 0.39 or so that a full swing takes, so the door is at rest
		// before the load.
		World.Tick(1.0f);
		// Both counts are taken after the opening, which sounds and forces an update itself.
		const int32 SoundsBefore = FWorldSoundLog::Get(World.Get()).GetEntries().Num();
		const int32 UpdatesBefore = FNetTestAccess::GetForceNetUpdateCount(Door);
		TMap<FName, FString> State;
		// The null case adds nothing, so the door reads a state without the key.
		if (Case.Value)
		{
			State.Add(FName(TEXT("Open")), Case.Value);
		}
		Door->ReadSaveState(State);

		EXPECT_EQ(Door->IsOpen(), Case.bOpen) << *Label;
		EXPECT_NEAR(LeafYaw(Door), Case.bOpen ? 100.0f : 0.0f, 1e-3f) << *Label;
		EXPECT_FALSE(Door->IsActorTickEnabled()) << *Label;
		EXPECT_EQ(FWorldSoundLog::Get(World.Get()).GetEntries().Num(), SoundsBefore) << *Label;
		// One forced update is expected even for the value 1, where the door was open already and
		// its state does not change.
		EXPECT_EQ(FNetTestAccess::GetForceNetUpdateCount(Door) - UpdatesBefore, 1) << *Label;

		TMap<FName, FString> Written;
		Door->WriteSaveState(Written);
		// Whatever was read, the door writes back 1 or 0. A key left out would give an empty
		// string here and fail.
		EXPECT_EQ(Written.FindRef(FName(TEXT("Open"))), Case.bOpen ? TEXT("1") : TEXT("0")) << *Label;
	}
}

TEST_F(TavrinDoor, PromptsAndUseFollowTheFittedLock)
{
	ADoorProbe* Door = AddDoor();
	ATavrinCodeLock* Lock = Cast<ATavrinCodeLock>(Building->GetPieceActor(Add(Building, LockPiece, LockSlot, 0.0f, 0, 0, -1.0f, true)));
	ASSERT_NE(Lock, nullptr);
	ASSERT_EQ(Lock->GetTarget(), Door);
	EXPECT_EQ(ITavrinLockable::Execute_TavrinGetLock(Door), Lock->Lock);
	// Matches the four digits of the code set next, whatever length the project's settings ask
	// for.
	Lock->Lock->CodeLengthOverride = 4;
	Lock->Lock->SetCodeDirect(TEXT("4711"));
	Lock->Lock->AuthorizedIds.Add(TEXT("Friend"));
	ASSERT_TRUE(Lock->Lock->IsLocked());
	APawn* Friend = Player(TEXT("Friend"));
	APawn* Stranger = Player(TEXT("Stranger"));

	FText Prompt;
	EXPECT_FALSE(Door->CanUse(Stranger, Prompt));
	EXPECT_EQ(Prompt.ToString(), TEXT("Locked"));
	// Use is called although CanUse has just refused, which shows that the door asks the lock
	// again and does not rely on its caller.
	Door->Use(Stranger);
	EXPECT_FALSE(Door->IsOpen()) << "the lock shuts the stranger out";

	EXPECT_TRUE(Door->CanUse(Friend, Prompt));
	EXPECT_EQ(Prompt.ToString(), TEXT("Open Door"));
	Door->Use(Friend);
	EXPECT_TRUE(Door->IsOpen());
	EXPECT_TRUE(Door->CanUse(Friend, Prompt));
	EXPECT_EQ(Prompt.ToString(), TEXT("Close Door"));

	// A script refusing use stops it, whatever the lock says.
	Door->bScriptRefusesUse = true;
	// The door is open and Friend may pass the lock, so a use that got through would close it.
	Door->Use(Friend);
	EXPECT_TRUE(Door->IsOpen());
}

TEST_F(TavrinDoor, TheGhostShowsTheLeafOpenedAtItsHinge)
{
	UTavrinPieceDefinition* Wide = SimpleDefinition(TEXT("PD_DoorTestWide"));
	Wide->Size = 400.0f;
	struct FCase
	{
		const UTavrinPieceDefinition* Definition;
		FTransform Placement;
		FVector Location;
		float Yaw;
	};
	// No definition gives the same hinge as the test door, while a width of 400 moves it out from
	// 51.5 to 70. In the last case the quarter turn carries (0, -51.5) to (51.5, 0), added to X
	// 1000, and the yaw of 90 + 100 = 190 reads as -170.
	const FCase Cases[] = {
		{ DoorPiece, FTransform::Identity, FVector(0.0f, -51.5f, 0.0f), 100.0f },
		{ nullptr, FTransform::Identity, FVector(0.0f, -51.5f, 0.0f), 100.0f },
		{ Wide, FTransform::Identity, FVector(0.0f, -70.0f, 0.0f), 100.0f },
		{ DoorPiece, FTransform(FRotator(0.0f, 90.0f, 0.0f), FVector(1000.0f, 0.0f, 0.0f)), FVector(1051.5f, 0.0f, 0.0f), -170.0f },
	};
	// The preview is worked out on the class defaults, so no door has to be spawned for a ghost.
	const ATavrinDoor* Defaults = GetDefault<ATavrinDoor>();
	for (const FCase& Case : Cases)
	{
		const FTransform Leaf = Defaults->GetPreviewTransform(Case.Definition, Case.Placement);
		EXPECT_TRUE(Leaf.GetLocation().Equals(Case.Location, 1e-3f)) << *Leaf.GetLocation().ToString();
		EXPECT_NEAR(Leaf.Rotator().Yaw, Case.Yaw, 1e-3f);
	}
}

TEST_F(TavrinDoor, AFittedLockKeepsItsPoseOnTheLeafAndSwingsWithIt)
{
	ADoorProbe* Door = AddDoor();
	ATavrinCodeLock* Lock = Cast<ATavrinCodeLock>(Building->GetPieceActor(Add(Building, LockPiece, LockSlot, 0.0f, 0, 0, -1.0f, true)));
	ASSERT_NE(Lock, nullptr);
	ASSERT_EQ(Lock->GetTarget(), Door);
	// Attached to the hinge and not to the door's root, since the root stays still when the leaf
	// swings.
	EXPECT_EQ(Lock->GetRootComponent()->GetAttachParent(), Door->Hinge);
	EXPECT_TRUE(Lock->GetActorLocation().Equals(LockSlot, 1e-2f)) << *Lock->GetActorLocation().ToString();

	Door->SetOpen(true);
	World.Tick(0.1f, 5);
	// The lock stands (4, 89) from the hinge at (0, -51.5). Turned by 100 degrees that becomes
	// about (-88.34, -11.52), and adding the hinge again gives (-88.34, -63.02); the height does
	// not change.
	EXPECT_TRUE(Lock->GetActorLocation().Equals(FVector(-88.34f, -63.02f, 137.6f), 1e-2f)) << *Lock->GetActorLocation().ToString();
	EXPECT_NEAR(Lock->GetActorRotation().Yaw, 100.0f, 1e-2f);
}
