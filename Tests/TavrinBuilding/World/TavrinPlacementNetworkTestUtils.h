// A placement session over the platform's network layer: a server world and its client worlds,
// each with flat ground of its own (level geometry, never replicated), every player's pawn carrying
// a builder, resources and the placement request component; the default set's pieces; and what a
// test reads back from every machine.
#pragma once

#include <gtest/gtest.h>

#include "CoreMinimal.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Net/NetworkHost.h"
#include "UObject/UObjectGlobals.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPiece.h"
#include "Data/TavrinPieceDefinition.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinPlacementRecords.h"
#include "PlacementNetworkTestTypes.h"
#include "TavrinGroundTestUtils.h"

namespace TavrinPlacementNetworkTest
{
	// Where the eyes of a test pawn are, above its root.
	constexpr float EyeHeight = 150.0f;

	// A piece of the default set, loaded as every machine loads it.
	inline UTavrinPieceDefinition* LoadPiece(const TCHAR* Name)
	{
		return LoadObject<UTavrinPieceDefinition>(nullptr, *FString::Printf(TEXT("/TavrinBuilding/Pieces/%s.%s"), Name, Name));
	}

	// Flat ground with its top at Z 0.
	inline void SpawnGround(UWorld* World)
	{
		TavrinGroundTest::SpawnGround(World, FVector(0.0f, 0.0f, 0.0f), FVector(50000.0f, 50000.0f, 10.0f));
	}

	// The request the builder packs from its current placement.
	inline FTavrinPlaceRequest Pack(const FTavrinPlacement& Placement, float HeightOffset, int32 RequestId)
	{
		FTavrinPlaceRequest Request;
		Request.Piece = Placement.Piece;
		Request.Tier = (uint8)Placement.Tier;
		Request.Kind = Placement.Kind;
		Request.Location = Placement.Transform.GetTranslation();
		Request.Rotation = Placement.Transform.Rotator();
		Request.Building = Placement.Building;
		Request.AttachedTo = Placement.AttachedTo;
		Request.HeightOffset = HeightOffset;
		Request.RequestId = RequestId;
		return Request;
	}

	// A session of a test game mode whose pawn, TPawn, carries a Builder. Machine 0 is the server;
	// machine 1 + i is client i. On a dedicated server the players are the clients' in join order;
	// on a listen host the host's player comes first.
	template <class TPawn>
	class TPawnSession
	{
	public:
		FNetworkHost Host;
		// Every player's pawn as the server has it.
		TArray<TPawn*> Players;
		// The machine each player plays on.
		TArray<int32> PlayedOn;
		UTavrinPieceDefinition* Foundation = nullptr;
		UTavrinPieceDefinition* Wall = nullptr;

		// GameMode names a game mode class of the test types' module.
		TPawnSession(ENetMode Mode, int32 NumClients, const TCHAR* GameMode)
			: Host(Mode, FString::Printf(TEXT("?game=/Script/TavrinBuildingTestTypes.%s"), GameMode))
		{
			for (int32 Client = 0; Client < NumClients; ++Client)
			{
				Host.AddClient();
			}
			for (int32 Machine = 0; Machine < Machines(); ++Machine)
			{
				SpawnGround(World(Machine));
			}
			Host.Step(2);
			if (APlayerController* HostController = Host.GetHostController())
			{
				Players.Add(Cast<TPawn>(HostController->GetPawn()));
				PlayedOn.Add(0);
			}
			for (int32 Client = 0; Client < NumClients; ++Client)
			{
				Players.Add(Cast<TPawn>(Host.GetServerControllerOf(Client)->GetPawn()));
				PlayedOn.Add(Client + 1);
			}
			Foundation = LoadPiece(TEXT("PD_Foundation"));
			Wall = LoadPiece(TEXT("PD_Wall"));
		}

		int32 Machines() const { return 1 + Host.GetNumClients(); }

		UWorld* World(int32 Machine) const { return Machine == 0 ? Host.GetServerWorld() : Host.GetClientWorld(Machine - 1); }

		UTavrinBuildingSubsystem* Subsystem(int32 Machine = 0) const { return UTavrinBuildingSubsystem::Get(World(Machine)); }

		// A machine's copy of a server actor; none where it has not arrived.
		template <class T>
		T* Copy(int32 Machine, const T* ServerActor) const
		{
			return Machine == 0 ? const_cast<T*>(ServerActor) : Host.FindReplica(Machine - 1, ServerActor);
		}

		TPawn* Pawn(int32 Machine, int32 Player) const { return Copy(Machine, Players[Player]); }

		// The player's own copy of its pawn, on the machine it plays on.
		TPawn* OwnPawn(int32 Player) const { return Pawn(PlayedOn[Player], Player); }

		// Movement does not replicate here, so a test stands a pawn in the same place on every machine.
		void MovePawn(int32 Player, const FVector& Location) const
		{
			for (int32 Machine = 0; Machine < Machines(); ++Machine)
			{
				if (TPawn* Found = Pawn(Machine, Player))
				{
					Found->SetActorLocation(Location);
				}
			}
		}

		// A building owned by the player, on the server, with one grounded piece whose root is at
		// Location; the piece's id comes back in OutPieceId.
		ATavrinBuilding* SpawnBuilding(int32 Player, UTavrinPieceDefinition* Piece, const FVector& Location, int32& OutPieceId) const
		{
			ATavrinBuilding* Building = Host.GetServerWorld()->SpawnActor<ATavrinBuilding>(Location, FRotator::ZeroRotator);
			OutPieceId = 0;
			if (Building)
			{
				const FTavrinBuilderId Who = Players[Player]->Builder->GetBuilderId();
				Building->SetOwnerInfo(Who.PlayerId, Who.TeamId);
				OutPieceId = Building->AddPiece(Piece, 0, FTransform(Location), TArray<float>(), true, -1.0f, 0);
			}
			return Building;
		}

		// The same with the foundation, whose top is at Location.
		ATavrinBuilding* SpawnFoundation(int32 Player, const FVector& Location, int32& OutFoundationId) const
		{
			return SpawnBuilding(Player, Foundation, Location, OutFoundationId);
		}

		// The player's query on the machine it is asked on, aiming from its eyes at Target, as the
		// builder fills it.
		FTavrinPlacementQuery Aim(int32 Machine, int32 Player, UTavrinPieceDefinition* Piece, const FVector& Target) const
		{
			TPawn* Found = Pawn(Machine, Player);
			FTavrinPlacementQuery Query;
			Query.Piece = Piece;
			Query.ViewLocation = Found->GetActorLocation() + FVector(0.0f, 0.0f, EyeHeight);
			Query.ViewDirection = (Target - Query.ViewLocation).GetSafeNormal();
			Query.MaxDistance = Found->Builder->GetReach() + EyeHeight;
			Query.IgnoreActors.Add(Found);
			return Query;
		}
	};

	class FPlacementSession : public TPawnSession<APlacementTestPawn>
	{
	public:
		// A prop that goes on the ground or on top of pieces.
		UTavrinPieceDefinition* Box = nullptr;

		FPlacementSession(ENetMode Mode, int32 NumClients)
			: TPawnSession(Mode, NumClients, TEXT("PlacementTestGameMode"))
		{
			Box = LoadPiece(TEXT("PD_StorageBox"));
		}

		// The player's context on a machine, as its request component builds it.
		FTavrinPlacementContext Context(int32 Machine, int32 Player) const { return Pawn(Machine, Player)->Requests->MakeContext(); }

		// What every machine holds that a placement could change: each building with its owner and
		// its pieces (id, piece, tier, stored transform), and every player's resources as that
		// machine sees them.
		FString Describe() const
		{
			FString Text;
			for (int32 Machine = 0; Machine < Machines(); ++Machine)
			{
				Text += FString::Printf(TEXT("machine %d:"), Machine);
				for (ATavrinBuilding* Building : Subsystem(Machine)->GetAllBuildings())
				{
					Text += FString::Printf(TEXT(" [%s"), *Building->GetOwnerId());
					for (const FTavrinPiece& Piece : Building->Pieces.Items)
					{
						Text += FString::Printf(TEXT(" %d:%s/%d@%s,%u,%u,%u"), Piece.Id, Piece.Piece ? *Piece.Piece->GetName() : TEXT("none"), Piece.Tier,
							*FVector(Piece.Location).ToString(), Piece.Pitch, Piece.Yaw, Piece.Roll);
					}
					Text += TEXT("]");
				}
				for (int32 Player = 0; Player < Players.Num(); ++Player)
				{
					const APlacementTestPawn* Copy = Pawn(Machine, Player);
					Text += FString::Printf(TEXT(" player %d:"), Player);
					for (const FTavrinItemCost& Line : Copy ? Copy->Resources->GetResources() : TArray<FTavrinItemCost>())
					{
						Text += FString::Printf(TEXT(" %s=%d"), *Line.ItemId.ToString(), Line.Count);
					}
				}
				Text += TEXT("\n");
			}
			return Text;
		}
	};
}
