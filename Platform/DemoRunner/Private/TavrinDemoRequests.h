// How a player builds in the demonstration's listen session: it searches its own world for the
// piece under its aim and sends what it found through its placer's server call, packed as the
// builder's place input packs it; the server decides and answers that player alone.
#pragma once

#include "CoreMinimal.h"
#include "Templates/Function.h"
#include "Data/TavrinTypes.h"
#include "World/TavrinPlacementRecords.h"

class APawn;
class ATavrinBuilding;
class ATavrinDemoPlacer;
class FNetworkHost;
class UTavrinPieceDefinition;
class UWorld;

namespace TavrinDemoRequests
{
	// Where a player's eyes are, above its pawn's root.
	constexpr float EyeHeight = 150.0f;

	struct FPlayer
	{
		// "host" or "client N".
		FString Label;
		FString PlayerId;
		APawn* Pawn = nullptr;
		// The machine the player plays on: INDEX_NONE for the host, else the client's index.
		int32 ClientIndex = INDEX_NONE;
		// The server's placer of the player.
		ATavrinDemoPlacer* Placer = nullptr;
	};

	class FRequester
	{
	public:
		// Step advances the session by one host step (the caller's bookkeeping included).
		FRequester(FNetworkHost& InHost, TFunction<void()> InStep);

		// Gives every player (the host's first, then each client's) a placer owned by its pawn and
		// steps until every client holds its own; false when a player has no pawn.
		bool GivePlacers();

		const TArray<FPlayer>& GetPlayers() const { return Players; }

		// Movement does not replicate on this platform: the pawn is stood there on every machine.
		void StandAt(const FPlayer& Player, const FVector& Location) const;

		// The player's own search, on the world it plays on, for Piece under an aim from its eyes
		// at Target, with its own context.
		FTavrinPlacement Search(const FPlayer& Player, UTavrinPieceDefinition* Piece, const FVector& Target) const;

		// Sends the request the builder packs from Placement through the player's placer (the
		// host's runs at once, with authority) and steps until the answer is back; Pending when
		// none came.
		ETavrinResult Request(const FPlayer& Player, const FTavrinPlacement& Placement);

		// What the server's last placement for the player gave; none before one was made.
		ATavrinBuilding* GetLastBuilding(const FPlayer& Player) const;
		int32 GetLastPieceId(const FPlayer& Player) const;

	private:
		UWorld* WorldOf(const FPlayer& Player) const;
		ATavrinDemoPlacer* OwnPlacer(const FPlayer& Player) const;

		FNetworkHost& Host;
		TFunction<void()> Step;
		TArray<FPlayer> Players;
		int32 NextRequestId = 1;
	};
}
