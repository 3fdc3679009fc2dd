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

	// Every player's pawn carries a builder that a test may read, with resources to pay from.
	class FBuilderSession : public TavrinPlacementNetworkTest::TPawnSession<APredictionTestPawn>
	{
	public:
		FBuilderSession(ENetMode Mode, int32 NumClients)
			: TPawnSession(Mode, NumClients, TEXT("PredictionTestGameMode"))
		{
		}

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

		using TPawnSession::SpawnFoundation;

		// A building owned by the player, on the server, with one grounded foundation whose top is at
		// Location.
		ATavrinBuilding* SpawnFoundation(int32 Player, const FVector& Location) const
		{
			int32 FoundationId = 0;
			return SpawnFoundation(Player, Location, FoundationId);
		}

		// The player's own search on its own machine, aiming from its eyes at Target, with the
		// context its builder makes, so its predictions count.
		FTavrinPlacement Search(int32 Player, UTavrinPieceDefinition* Piece, const FVector& Target) const
		{
			const int32 Machine = PlayedOn[Player];
			return Subsystem(Machine)->FindPlacement(Aim(Machine, Player, Piece, Target), OwnBuilder(Player)->MakePlacementContext());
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
