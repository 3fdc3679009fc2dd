// Breaking into a base over a dedicated server, at the locked wood door the defender built through
// his own builder: the attacker's axe breaks the door in five swings when raiding is allowed,
// taking the lock with it on every machine with both pieces' debris where players watch; when only
// owners and their team may damage the building every swing is refused and nothing changes; and a
// hit claimed through another player's tool is dropped by the server.
#include <gtest/gtest.h>

#include "CoreMinimal.h"
#include "Engine/NetDriver.h"
#include "Engine/StaticMesh.h"
#include "Engine/World.h"
#include "Engine/WorldSoundLog.h"
#include "Net/NetTestAccess.h"
#include "UObject/StructOnScope.h"
#include "UObject/UnrealType.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinEffects.h"
#include "Data/TavrinPieceDefinition.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinCodeLock.h"
#include "World/TavrinCodeLockComponent.h"
#include "World/TavrinDoor.h"
#include "MeleeTestTypes.h"
#include "WorldSeamTestTypes.h"
#include "World/TavrinDamageTestUtils.h"
#include "World/TavrinPlacementNetworkTestUtils.h"
#include "World/TavrinRaidNetworkTestUtils.h"

namespace
{
	using FSession = TavrinPlacementNetworkTest::TPawnSession<AMeleeTestPawn>;

	// Player 0 (the attacker, A) plays on machine 1, player 1 (the defender, B) on machine 2.
	constexpr int32 Attacker = 0;
	constexpr int32 Defender = 1;
	constexpr float NotRecorded = -100.0f;

	// A hit claimed on a player's tool as one machine holds it, filled by parameter name the way a
	// modified client fills memory: from that player's eyes at Target, naming the building's piece.
	struct FClaim
	{
		UTavrinMeleeComponent* Tool;
		UFunction* Function;
		FStructOnScope Parms;

		FClaim(const FSession& Session, int32 Machine, int32 Player, const ATavrinBuilding* Building, int32 PieceId, const FVector& Target)
			: Tool(Session.Pawn(Machine, Player)->Melee)
			, Function(Tool->FindFunctionChecked(FName(TEXT("ServerHit"))))
			, Parms(Function)
		{
			const FVector Eye = Session.Pawn(Machine, Player)->GetActorLocation() + FVector(0.0f, 0.0f, TavrinPlacementNetworkTest::EyeHeight);
			*FindFProperty<FStructProperty>(Function, TEXT("ViewLocation"))->ContainerPtrToValuePtr<FVector>(Memory()) = Eye;
			*FindFProperty<FStructProperty>(Function, TEXT("ViewDirection"))->ContainerPtrToValuePtr<FVector>(Memory()) = (Target - Eye).GetSafeNormal();
			FindFProperty<FObjectPropertyBase>(Function, TEXT("ClaimedBuilding"))->SetObjectPropertyValue_InContainer(Memory(), Session.Copy(Machine, Building));
			*FindFProperty<FIntProperty>(Function, TEXT("ClaimedPiece"))->ContainerPtrToValuePtr<int32>(Memory()) = PieceId;
		}

		void* Memory() const { return const_cast<uint8*>(Parms.GetStructMemory()); }
	};

	class TavrinRaidBreakNetwork : public ::testing::Test
	{
	protected:
		TavrinDamageTest::FDamageSettingsScope Settings;
		TavrinRaidNetworkTest::FRaidSession Session{ NM_DedicatedServer };
		UTavrinPieceDefinition* DoorPiece = nullptr;
		UTavrinPieceDefinition* LockPiece = nullptr;
		ATavrinBuilding* Building = nullptr;
		ATavrinDoor* Door = nullptr;
		ATavrinCodeLock* Lock = nullptr;
		int32 DoorId = 0;
		int32 LockId = 0;
		// A point on the leaf, where the attacker aims.
		FVector OnLeaf = FVector::ZeroVector;
		USubsystemEventListener* Removed = nullptr;

		void SetUp() override
		{
			ASSERT_EQ(Session.Attacker, Attacker);
			ASSERT_EQ(Session.Defender, Defender);
			ASSERT_EQ(Session.PlayedOn[Attacker], 1);
			ASSERT_EQ(Session.PlayedOn[Defender], 2);
			// The defender's locked wood door in its doorway, built through his builder.
			ASSERT_TRUE(Session.BuildDefence());
			DoorPiece = Session.Door;
			LockPiece = Session.CodeLock;
			Building = Session.Base;
			Door = Session.ServerDoor;
			Lock = Session.ServerLock;
			DoorId = Session.DoorId;
			LockId = Session.LockId;
			ASSERT_EQ(Lock->GetTarget(), Door);
			ASSERT_EQ(Building->FindPiece(DoorId)->Tier, 0) << "wood";

			// The attacker stands 150 from the door and aims at its leaf.
			OnLeaf = Session.Leaf(0);
			Session.StandAt(Attacker, 150.0f);
			Session.LookAt(Attacker, Session.Eyes(Attacker), OnLeaf);
			Removed = NewObject<USubsystemEventListener>();
			Session.Subsystem(0)->OnPieceRemoved.AddDynamic(Removed, &USubsystemEventListener::HandleRemoved);
			Session.Host.Step(10);
			for (int32 Machine = 0; Machine < Session.Machines(); ++Machine)
			{
				ASSERT_NE(Session.Copy(Machine, Lock), nullptr) << Machine;
				ASSERT_EQ(Session.Copy(Machine, Lock)->GetTarget(), Session.Copy(Machine, Door)) << Machine;
				FWorldSoundLog::Get(Session.World(Machine)).Reset();
			}
		}

		// One swing of the attacker's axe, stepped until its answer is back and the tool is ready
		// again; the answer.
		FTavrinMeleeHit SwingOnce()
		{
			UTavrinMeleeComponent* Own = Session.OwnPawn(Attacker)->Melee;
			const float Before = Own->GetLastHitTime();
			EXPECT_TRUE(Own->Swing());
			int32 Frames = 0;
			for (; Frames < 60 && Own->GetLastHitTime() == Before; ++Frames)
			{
				Session.Host.Step();
			}
			EXPECT_NE(Own->GetLastHitTime(), Before) << "no answer";
			Session.Host.Step(FMath::Max(0, 27 - Frames));
			return Own->GetLastHit();
		}

		float DoorHealth(int32 Machine) const
		{
			const ATavrinBuilding* Copy = Session.Copy(Machine, Building);
			const FTavrinPiece* Piece = Copy ? Copy->FindPiece(DoorId) : nullptr;
			return Piece ? Piece->Health : -1.0f;
		}

		// The live debris of a world showing a mesh: chips and whole pieces alike.
		static int32 DebrisOf(const UWorld* World, const UStaticMesh* Mesh)
		{
			const ATavrinEffects* Effects = UTavrinBuildingSubsystem::Get(World)->GetEffects();
			int32 Count = 0;
			if (Effects)
			{
				TArray<UStaticMeshComponent*> Components;
				Effects->GetComponents(Components);
				for (const UStaticMeshComponent* Component : Components)
				{
					Count += Component->GetStaticMesh() == Mesh ? 1 : 0;
				}
			}
			return Count;
		}

		static int32 LiveDebris(const UWorld* World)
		{
			const ATavrinEffects* Effects = UTavrinBuildingSubsystem::Get(World)->GetEffects();
			return Effects ? Effects->GetActiveDebrisCount() : 0;
		}
	};
}

TEST_F(TavrinRaidBreakNetwork, FiveAxeHitsBreakTheLockedWoodDoorAndTakeItsLockOnEveryMachine)
{
	Settings->RaidRule = ETavrinRaidRule::Always;
	const float Healths[] = { 160.0f, 120.0f, 80.0f, 40.0f, 0.0f };
	for (const float Health : Healths)
	{
		SCOPED_TRACE(FString::Printf(TEXT("health %.0f"), Health));
		const FTavrinMeleeHit Hit = SwingOnce();
		EXPECT_EQ(Hit.Result, ETavrinResult::Ok);
		EXPECT_EQ(Hit.Piece, DoorPiece);
		EXPECT_EQ(Hit.Damage, 40.0f);
		EXPECT_EQ(Hit.Health, Health);
		EXPECT_EQ(Hit.MaxHealth, 200.0f);
		if (Health > 0.0f)
		{
			for (int32 Machine = 0; Machine < Session.Machines(); ++Machine)
			{
				EXPECT_EQ(DoorHealth(Machine), Health) << "machine " << Machine;
			}
		}
	}
	EXPECT_EQ(Session.OwnPawn(Attacker)->Melee->GetLastHit().Health, 0.0f);
	EXPECT_EQ(Session.Players[Attacker]->Melee->GetRejectedHits(), 0);

	// The door and the lock went together, destroyed, on the server.
	EXPECT_EQ(Removed->RemovedIds, TArray<int32>({ DoorId, LockId }));
	EXPECT_EQ(Removed->Reasons, TArray<ETavrinPieceEventType>({ ETavrinPieceEventType::Destroyed, ETavrinPieceEventType::Destroyed }));
	EXPECT_EQ(UTavrinBuildingSubsystem::Get(Session.World(0))->GetEffects(), nullptr) << "a dedicated server shows nothing";
	EXPECT_EQ(FWorldSoundLog::Get(Session.World(0)).Num(), 0) << "and hears nothing";

	const UStaticMesh* DoorMesh = DoorPiece->GetTier(0).Mesh;
	const UStaticMesh* LockMesh = LockPiece->GetTier(0).Mesh;
	ASSERT_NE(DoorMesh, nullptr);
	ASSERT_NE(LockMesh, nullptr);
	for (int32 Machine = 0; Machine < Session.Machines(); ++Machine)
	{
		SCOPED_TRACE(FString::Printf(TEXT("machine %d"), Machine));
		const ATavrinBuilding* Copy = Session.Copy(Machine, Building);
		ASSERT_NE(Copy, nullptr) << "the foundation keeps the building";
		EXPECT_EQ(Copy->FindPiece(DoorId), nullptr);
		EXPECT_EQ(Copy->FindPiece(LockId), nullptr);
		EXPECT_EQ(Copy->GetPieceActor(DoorId), nullptr);
		EXPECT_EQ(Copy->GetPieceActor(LockId), nullptr);
		if (Machine > 0)
		{
			// Both pieces drift away where players watch.
			EXPECT_EQ(DebrisOf(Session.World(Machine), DoorMesh), 1);
			EXPECT_EQ(DebrisOf(Session.World(Machine), LockMesh), 1);
		}
	}
	EXPECT_TRUE(Door->IsActorBeingDestroyed() || Door->IsPendingKill());
	EXPECT_TRUE(Lock->IsActorBeingDestroyed() || Lock->IsPendingKill());
}

TEST_F(TavrinRaidBreakNetwork, WhereOnlyOwnersAndTheirTeamMayDamageEverySwingIsRefusedAndNothingChanges)
{
	Settings->RaidRule = ETavrinRaidRule::OwnerAndTeamOnly;
	for (int32 Swing = 0; Swing < 5; ++Swing)
	{
		SCOPED_TRACE(FString::Printf(TEXT("swing %d"), Swing + 1));
		const FTavrinMeleeHit Hit = SwingOnce();
		EXPECT_EQ(Hit.Result, ETavrinResult::RaidingDisabled);
		EXPECT_EQ(Hit.Damage, 0.0f);
		EXPECT_EQ(Hit.Piece, DoorPiece) << "the guarded piece is still reported";
		EXPECT_EQ(Hit.Health, 200.0f);
	}
	// The rule's refusal is an answer, not a rejected claim.
	EXPECT_EQ(Session.Players[Attacker]->Melee->GetRejectedHits(), 0);
	EXPECT_TRUE(Removed->RemovedIds.IsEmpty());
	for (int32 Machine = 0; Machine < Session.Machines(); ++Machine)
	{
		SCOPED_TRACE(FString::Printf(TEXT("machine %d"), Machine));
		EXPECT_EQ(DoorHealth(Machine), 200.0f);
		ATavrinCodeLock* ThisLock = Session.Copy(Machine, Lock);
		ASSERT_NE(ThisLock, nullptr);
		EXPECT_EQ(ThisLock->GetTarget(), Session.Copy(Machine, Door));
		EXPECT_TRUE(ThisLock->Lock->IsLocked());
		EXPECT_EQ(LiveDebris(Session.World(Machine)), 0) << "no hit was broadcast";
	}
}

TEST_F(TavrinRaidBreakNetwork, AHitClaimedThroughAnotherPlayersToolIsDroppedAndCounted)
{
	Settings->RaidRule = ETavrinRaidRule::Always;
	UNetDriver* ServerDriver = Session.World(0)->GetNetDriver();
	UNetDriver* AttackerDriver = Session.World(Session.PlayedOn[Attacker])->GetNetDriver();
	const int32 RejectedCalls = FNetTestAccess::GetRejectedCallCount(ServerDriver);
	UMeleeTestListener* DefenderSwings[3];
	for (int32 Machine = 0; Machine < Session.Machines(); ++Machine)
	{
		DefenderSwings[Machine] = NewObject<UMeleeTestListener>();
		Session.Pawn(Machine, Defender)->Melee->OnSwing.AddDynamic(DefenderSwings[Machine], &UMeleeTestListener::HandleSwing);
	}

	// The defender stands where the attacker does, in reach of his own door, which he may break.
	Session.MovePawn(Defender, Session.Players[Attacker]->GetActorLocation());

	// Sent on the defender's tool as the attacker's machine sees it, past that machine's own check.
	{
		const FClaim Claim(Session, Session.PlayedOn[Attacker], Defender, Building, DoorId, OnLeaf);
		AttackerDriver->ProcessRemoteFunction(Claim.Tool->GetOwner(), Claim.Function, Claim.Memory(), nullptr, nullptr, Claim.Tool);
		Session.Host.Step(10);
	}
	EXPECT_EQ(FNetTestAccess::GetRejectedCallCount(ServerDriver), RejectedCalls + 1);
	EXPECT_EQ(Session.Players[Defender]->Melee->GetRejectedHits(), 0) << "nothing reached the defender's tool";
	EXPECT_EQ(Session.OwnPawn(Defender)->Melee->GetLastHitTime(), NotRecorded);
	EXPECT_EQ(Session.OwnPawn(Attacker)->Melee->GetLastHitTime(), NotRecorded);
	for (int32 Machine = 0; Machine < Session.Machines(); ++Machine)
	{
		EXPECT_EQ(DefenderSwings[Machine]->Swings, 0) << "no swing replayed, machine " << Machine;
		EXPECT_EQ(DoorHealth(Machine), 200.0f) << "machine " << Machine;
	}

	// The same claim from the defender's own machine on its own tool lands: the drop was the owner's.
	{
		const FClaim Claim(Session, Session.PlayedOn[Defender], Defender, Building, DoorId, OnLeaf);
		Claim.Tool->ProcessEvent(Claim.Function, Claim.Memory());
		Session.Host.Step(10);
	}
	EXPECT_EQ(FNetTestAccess::GetRejectedCallCount(ServerDriver), RejectedCalls + 1);
	EXPECT_EQ(Session.OwnPawn(Defender)->Melee->GetLastHit().Result, ETavrinResult::Ok);
	EXPECT_EQ(DoorHealth(0), 160.0f);
}
