// A builder session over the platform's network layer: a server world and its client worlds, each
// with flat ground of its own, every player's pawn carrying a builder that a test may read, and
// resources to pay from; the default set's pieces; and the placements a player's own machine finds.
#pragma once

#include <gtest/gtest.h>

#include "CoreMinimal.h"
#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "Engine/WorldSoundLog.h"
#include "GameFramework/PlayerController.h"
#include "Net/NetTestAccess.h"
#include "Net/NetworkHost.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinPlacementRecords.h"
#include "PredictionTestTypes.h"
#include "World/TavrinPlacementNetworkTestUtils.h"

namespace TavrinBuilderMultiplayerTest
{
	using TavrinPlacementNetworkTest::EyeHeight;
	using TavrinPlacementNetworkTest::LoadPiece;
	using TavrinPlacementNetworkTest::Pack;
	using TavrinPlacementNetworkTest::SpawnGround;

	// Positional sounds a world played within a unit of Location.
	inline int32 SoundsAt(const UWorld* World, const FVector& Location)
	{
		int32 Count = 0;
		for (const FWorldSoundLogEntry& Entry : FWorldSoundLog::Get(World).GetEntries())
		{
			Count += (!Entry.bIs2D && FVector::Dist(Entry.Location, Location) <= 1.0f) ? 1 : 0;
		}
		return Count;
	}

	// Machine 0 is the server; machine 1 + i is client i. On a dedicated server the players are the
	// clients' in join order; on a listen host the host's player comes first.
	class FBuilderSession
	{
	public:
		FNetworkHost Host;
		// Every player's pawn as the server has it.
		TArray<APredictionTestPawn*> Players;
		// The machine each player plays on.
		TArray<int32> PlayedOn;
		UTavrinPieceDefinition* Foundation = nullptr;
		UTavrinPieceDefinition* Wall = nullptr;

		FBuilderSession(ENetMode Mode, int32 NumClients)
			: Host(Mode, TEXT("?game=/Script/TavrinBuildingTestTypes.PredictionTestGameMode"))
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
				Players.Add(Cast<APredictionTestPawn>(HostController->GetPawn()));
				PlayedOn.Add(0);
			}
			for (int32 Client = 0; Client < NumClients; ++Client)
			{
				Players.Add(Cast<APredictionTestPawn>(Host.GetServerControllerOf(Client)->GetPawn()));
				PlayedOn.Add(Client + 1);
			}
			Foundation = LoadPiece(TEXT("PD_Foundation"));
			Wall = LoadPiece(TEXT("PD_Wall"));
		}

		int32 Machines() const { return 1 + Host.GetNumClients(); }

		UWorld* World(int32 Machine) const { return Machine == 0 ? Host.GetServerWorld() : Host.GetClientWorld(Machine - 1); }

		UTavrinBuildingSubsystem* Subsystem(int32 Machine) const { return UTavrinBuildingSubsystem::Get(World(Machine)); }

		template <class T>
		T* Copy(int32 Machine, const T* ServerActor) const
		{
			return Machine == 0 ? const_cast<T*>(ServerActor) : Host.FindReplica(Machine - 1, ServerActor);
		}

		APredictionTestPawn* Pawn(int32 Machine, int32 Player) const { return Copy(Machine, Players[Player]); }

		UPredictionTestBuilder* Builder(int32 Machine, int32 Player) const
		{
			const APredictionTestPawn* Found = Pawn(Machine, Player);
			return Found ? Found->Builder : nullptr;
		}

		// The player's own builder, on the machine it plays on.
		UPredictionTestBuilder* OwnBuilder(int32 Player) const { return Builder(PlayedOn[Player], Player); }

		// The connection that carries what the server sends a client, and the one it answers on.
		UNetConnection* ServerToClient(int32 Client) const { return World(0)->GetNetDriver()->GetClientConnections()[Client]; }
		UNetConnection* ClientToServer(int32 Client) const { return World(Client + 1)->GetNetDriver()->GetServerConnection(); }

		// Movement does not replicate here, so a test stands a pawn in the same place on every machine.
		void MovePawn(int32 Player, const FVector& Location) const
		{
			for (int32 Machine = 0; Machine < Machines(); ++Machine)
			{
				if (APredictionTestPawn* Found = Pawn(Machine, Player))
				{
					Found->SetActorLocation(Location);
				}
			}
		}

		// A building owned by the player, on the server, with one grounded foundation whose top is at
		// Location.
		ATavrinBuilding* SpawnFoundation(int32 Player, const FVector& Location) const
		{
			ATavrinBuilding* Building = Host.GetServerWorld()->SpawnActor<ATavrinBuilding>(Location, FRotator::ZeroRotator);
			if (Building)
			{
				const FTavrinBuilderId Who = Players[Player]->Builder->GetBuilderId();
				Building->SetOwnerInfo(Who.PlayerId, Who.TeamId);
				Building->AddPiece(Foundation, 0, FTransform(Location), TArray<float>(), true, -1.0f, 0);
			}
			return Building;
		}

		// The player's own search on its own machine, aiming from its eyes at Target, with the
		// context its builder makes, so its predictions count.
		FTavrinPlacement Search(int32 Player, UTavrinPieceDefinition* Piece, const FVector& Target) const
		{
			const int32 Machine = PlayedOn[Player];
			APredictionTestPawn* Own = Pawn(Machine, Player);
			FTavrinPlacementQuery Query;
			Query.Piece = Piece;
			Query.ViewLocation = Own->GetActorLocation() + FVector(0.0f, 0.0f, EyeHeight);
			Query.ViewDirection = (Target - Query.ViewLocation).GetSafeNormal();
			Query.MaxDistance = Own->Builder->GetReach() + EyeHeight;
			Query.IgnoreActors.Add(Own);
			return Subsystem(Machine)->FindPlacement(Query, Own->Builder->MakePlacementContext());
		}

		// Pieces of a definition that a machine holds, over all its buildings.
		int32 CountPieces(int32 Machine, const UTavrinPieceDefinition* Piece) const
		{
			int32 Count = 0;
			for (const ATavrinBuilding* Building : Subsystem(Machine)->GetAllBuildings())
			{
				for (const FTavrinPiece& Record : Building->Pieces.Items)
				{
					Count += Record.Piece == Piece ? 1 : 0;
				}
			}
			return Count;
		}
	};
}
