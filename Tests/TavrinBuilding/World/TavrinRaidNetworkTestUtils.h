// A raid session over the platform's network layer: every player's pawn carries a builder and a
// melee tool; the defender builds a foundation, a doorway, a door and a code lock on the door's lock
// slot through his own builder, as his machine finds the placements, and sets the lock's code. The
// door of the default set is played by a door class whose every copy has an open and a close sound,
// so that what each machine hears can be counted. On a dedicated server the attacker plays on the
// first client and the defender on the second; on a listen host the defender is the host's own.
#pragma once

#include <gtest/gtest.h>

#include "CoreMinimal.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "Engine/WorldSoundLog.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerTestAccess.h"
#include "Net/NetTestAccess.h"
#include "Net/NetworkHost.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPiece.h"
#include "Data/TavrinPieceDefinition.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinCodeLock.h"
#include "World/TavrinCodeLockComponent.h"
#include "World/TavrinPlacementRecords.h"
#include "LockDoorTestTypes.h"
#include "MeleeTestTypes.h"
#include "RequestTestTypes.h"
#include "TavrinPlacementNetworkTestUtils.h"

namespace TavrinRaidNetworkTest
{
	using TavrinPlacementNetworkTest::LoadPiece;

	// The defender's code; four digits, the settings' length.
	inline const TCHAR* DefenderCode() { return TEXT("4711"); }

	// Where the defender's foundation has its top.
	inline FVector FoundationTop() { return FVector(400.0f, 0.0f, 20.0f); }

	// While alive, the default set's door is played by the door probe, on every machine (they share
	// the loaded definition); the content's own class comes back after.
	class FDoorProbeScope
	{
	public:
		FDoorProbeScope()
			: Door(LoadPiece(TEXT("PD_Door")))
		{
			if (Door)
			{
				Saved = Door->ActorClass;
				Door->ActorClass = ADoorProbe::StaticClass();
			}
		}
		~FDoorProbeScope()
		{
			if (Door)
			{
				Door->ActorClass = Saved;
			}
		}
		FDoorProbeScope(const FDoorProbeScope&) = delete;
		FDoorProbeScope& operator=(const FDoorProbeScope&) = delete;

		UTavrinPieceDefinition* const Door;

	private:
		TSubclassOf<ATavrinPieceActor> Saved;
	};

	class FRaidSession : public TavrinPlacementNetworkTest::TPawnSession<AMeleeTestPawn>
	{
	public:
		FDoorProbeScope DoorProbe;
		UTavrinPieceDefinition* Doorway = nullptr;
		UTavrinPieceDefinition* Door = nullptr;
		UTavrinPieceDefinition* CodeLock = nullptr;
		// Players by role, indices into Players.
		int32 Attacker = 0;
		int32 Defender = 1;
		// Every player's answers and screen requests, heard on the machine he plays on.
		TArray<URequestTestListener*> Answers;

		// The defender's base as the server holds it.
		ATavrinBuilding* Base = nullptr;
		int32 FoundationId = 0;
		int32 DoorwayId = 0;
		int32 DoorId = 0;
		int32 LockId = 0;
		ADoorProbe* ServerDoor = nullptr;
		ATavrinCodeLock* ServerLock = nullptr;

		// A dedicated server with the attacker on client 0 and the defender on client 1, or a listen
		// host whose own player defends against its one client.
		explicit FRaidSession(ENetMode Mode)
			: TPawnSession(Mode, Mode == NM_ListenServer ? 1 : 2, TEXT("MeleeTestGameMode"))
		{
			Doorway = LoadPiece(TEXT("PD_Doorway"));
			Door = DoorProbe.Door;
			CodeLock = LoadPiece(TEXT("PD_CodeLock"));
			Defender = Mode == NM_ListenServer ? 0 : 1;
			Attacker = Mode == NM_ListenServer ? 1 : 0;
			for (int32 Player = 0; Player < Players.Num(); ++Player)
			{
				URequestTestListener* Listener = NewObject<URequestTestListener>();
				if (UTavrinBuilderComponent* Own = OwnBuilder(Player))
				{
					Listener->Listen(Own);
				}
				Answers.Add(Listener);
			}
		}

		int32 MachineOf(int32 Player) const { return PlayedOn[Player]; }

		UTavrinBuilderComponent* Builder(int32 Machine, int32 Player) const
		{
			const AMeleeTestPawn* Found = Pawn(Machine, Player);
			return Found ? Found->Builder : nullptr;
		}

		UTavrinBuilderComponent* OwnBuilder(int32 Player) const { return Builder(PlayedOn[Player], Player); }

		// What a player has heard since the last call, one line each, joined with " | ".
		FString Take(int32 Player) const
		{
			const FString Taken = FString::Join(Answers[Player]->Heard, TEXT(" | "));
			Answers[Player]->Heard.Reset();
			return Taken;
		}

		ADoorProbe* DoorOn(int32 Machine) const { return ServerDoor ? Copy(Machine, ServerDoor) : nullptr; }
		ATavrinCodeLock* LockOn(int32 Machine) const { return ServerLock ? Copy(Machine, ServerLock) : nullptr; }
		UTavrinCodeLockComponent* LockComponentOn(int32 Machine) const
		{
			const ATavrinCodeLock* Found = LockOn(Machine);
			return Found ? Found->Lock : nullptr;
		}

		// Door sounds a machine has played so far.
		int32 DoorSoundsHeard(int32 Machine, bool bOpening) const
		{
			const USoundBase* Wanted = bOpening ? ADoorProbe::SharedOpenSound() : ADoorProbe::SharedCloseSound();
			int32 Count = 0;
			for (const FWorldSoundLogEntry& Entry : FWorldSoundLog::Get(World(Machine)).GetEntries())
			{
				Count += Entry.Sound == Wanted ? 1 : 0;
			}
			return Count;
		}

		// Messages a client machine has sent about the pawns (their components' remote calls among
		// them); the server sends none of its own this way.
		int32 PawnMessagesSentBy(int32 Machine) const
		{
			return FNetTestAccess::GetClassStats(World(Machine)->GetNetDriver(), AMeleeTestPawn::StaticClass()).Messages;
		}

		// A piece's socket of the given type nearest to Near, in world space, as the server has it.
		FVector SocketLocation(int32 PieceId, FName Type, const FVector& Near) const
		{
			const FTavrinPiece* Record = Base ? Base->FindPiece(PieceId) : nullptr;
			FVector Best = FVector::ZeroVector;
			float BestDistance = MAX_flt;
			if (Record && Record->Piece)
			{
				const FTransform PieceWorld = Base->GetPieceWorldTransform(*Record);
				for (const FTavrinSocket& Socket : Record->Piece->Sockets)
				{
					const FVector At = (Socket.Transform * PieceWorld).GetLocation();
					if (Socket.Type == Type && FVector::DistSquared(At, Near) < BestDistance)
					{
						BestDistance = FVector::DistSquared(At, Near);
						Best = At;
					}
				}
			}
			return Best;
		}

		// The player places Piece as he would: in build mode with it selected, his machine looks
		// from his eyes at Target, his builder finds the placement on its own ticks, and the place
		// key sends it; the answer is awaited. Returns the new piece's id on the server, 0 when none
		// was added.
		int32 PlaceThroughBuilder(int32 Player, UTavrinPieceDefinition* Piece, const FVector& Target)
		{
			UTavrinBuilderComponent* Own = OwnBuilder(Player);
			Own->SetBuildMode(true);
			Own->SelectPiece(Piece);
			LookAt(Player, Eyes(Player), Target);
			Host.Step(2);
			const FTavrinPlacement Found = Own->GetPlacement();
			EXPECT_EQ(Found.Result, ETavrinResult::Ok) << *Piece->GetName();
			EXPECT_EQ(Found.Piece, Piece);
			TSet<int32> Before;
			for (const FTavrinPiece& Record : Base->Pieces.Items)
			{
				Before.Add(Record.Id);
			}
			const bool bSent = Found.Result == ETavrinResult::Ok && Own->PlaceSelected();
			Host.Step(4);
			Own->SetBuildMode(false);
			Host.Step();
			for (const FTavrinPiece& Record : Base->Pieces.Items)
			{
				if (bSent && !Before.Contains(Record.Id) && Record.Piece == Piece)
				{
					return Record.Id;
				}
			}
			return 0;
		}

		// Where a player's eyes are, on every machine alike (movement does not replicate here).
		FVector Eyes(int32 Player) const
		{
			return Players[Player]->GetActorLocation() + FVector(0.0f, 0.0f, TavrinPlacementNetworkTest::EyeHeight);
		}

		// A point on the closed leaf, inside the doorway's opening and clear of the lock, as a
		// machine has its door: where a player aims to use or hit the door itself.
		FVector Leaf(int32 Machine) const
		{
			return DoorOn(Machine)->Mesh->GetComponentTransform().TransformPosition(FVector(0.0f, 40.0f, 111.0f));
		}

		// Stands the player, on every machine, Distance from the door's root (root to root), on the
		// side he stands on now.
		void StandAt(int32 Player, float Distance) const
		{
			const FVector DoorAt = ServerDoor->GetActorLocation();
			const FVector Now = Players[Player]->GetActorLocation();
			const float Rise = Now.Z - DoorAt.Z;
			const float Across = FMath::Sqrt(FMath::Square(Distance) - FMath::Square(Rise));
			MovePawn(Player, FVector(DoorAt.X, DoorAt.Y, Now.Z) + (Now - DoorAt).GetSafeNormal2D() * Across);
		}

		// The player's machine calls his builder's function by name with Parameters, as a modified
		// client would: a remote call leaves that machine whatever the builder's own checks say.
		void SendByName(int32 Player, const TCHAR* Function, void* Parameters) const
		{
			UTavrinBuilderComponent* Own = OwnBuilder(Player);
			Own->ProcessEvent(Own->FindFunctionChecked(FName(Function)), Parameters);
		}

		// The player's machine looks from View at Target; its builder aims on its next ticks.
		void LookAt(int32 Player, const FVector& View, const FVector& Target) const
		{
			if (APlayerController* Controller = Cast<APlayerController>(OwnPawn(Player)->GetController()))
			{
				FPlayerTestAccess::SetViewPointOverride(Controller, View, (Target - View).Rotation());
			}
		}

		// The defender's base, built through his builder: a foundation of his (set down on the
		// server), a doorway on its edge nearest to him, the door in it and a code lock on the door's
		// lock slot on his side; then he sets the code, which locks it. Both players stand on that
		// side, a few metres from the door, on every machine.
		::testing::AssertionResult BuildDefence()
		{
			if (!Doorway || !Door || !CodeLock)
			{
				return ::testing::AssertionFailure() << "the default set's pieces";
			}
			MovePawn(Defender, FVector(100.0f, 60.0f, 0.0f));
			MovePawn(Attacker, FVector(100.0f, -60.0f, 0.0f));
			OwnBuilder(Defender)->RequestFreeBuild(true);
			Base = SpawnFoundation(Defender, FoundationTop(), FoundationId);
			Host.Step(4);
			if (!Base || FoundationId <= 0 || !Copy(PlayedOn[Defender], Base))
			{
				return ::testing::AssertionFailure() << "the foundation on the defender's machine";
			}
			DoorwayId = PlaceThroughBuilder(Defender, Doorway, FoundationTop() + FVector(-150.0f, 0.0f, 0.0f));
			if (DoorwayId <= 0)
			{
				return ::testing::AssertionFailure() << "the doorway: " << *Take(Defender);
			}
			const FVector Doorstep = SocketLocation(DoorwayId, FName(TEXT("Doorway")), FVector::ZeroVector);
			DoorId = PlaceThroughBuilder(Defender, Door, Doorstep);
			ServerDoor = Cast<ADoorProbe>(Base->GetPieceActor(DoorId));
			if (!ServerDoor)
			{
				return ::testing::AssertionFailure() << "the door: " << *Take(Defender);
			}
			const FVector Slot = SocketLocation(DoorId, FName(TEXT("LockSlot")), Eyes(Defender));
			LockId = PlaceThroughBuilder(Defender, CodeLock, Slot);
			ServerLock = Cast<ATavrinCodeLock>(Base->GetPieceActor(LockId));
			if (!ServerLock)
			{
				return ::testing::AssertionFailure() << "the lock: " << *Take(Defender);
			}
			Host.Step(4);
			UTavrinCodeLockComponent* OwnLock = LockComponentOn(PlayedOn[Defender]);
			if (!OwnLock)
			{
				return ::testing::AssertionFailure() << "the lock on the defender's machine";
			}
			OwnBuilder(Defender)->RequestLockAction(OwnLock, ETavrinLockAction::SetCode, DefenderCode());
			Host.Step(4);
			if (!ServerLock->Lock->HasCode() || !ServerLock->Lock->IsLocked())
			{
				return ::testing::AssertionFailure() << "the code: " << *Take(Defender);
			}
			return ::testing::AssertionSuccess();
		}
	};
}
