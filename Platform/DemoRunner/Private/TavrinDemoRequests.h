// How a player builds in the demonstration's listen session: it searches its own world for the
// piece under its aim with its builder's context and hands what it found, packed as the builder's
// place input packs it, to its builder's place request (the host's runs at once; a client's is
// predicted and goes as the builder's server call); the server decides and answers that player alone.
#pragma once

#include "CoreMinimal.h"
#include "Templates/Function.h"
#include "Data/TavrinTypes.h"
#include "World/TavrinPlacementRecords.h"

class APawn;
class ATavrinBuilding;
class FNetworkHost;
class UTavrinBuilderComponent;
class UTavrinDemoRequestLog;
class UTavrinPieceDefinition;
class UWorld;

namespace TavrinDemoRequests
{
	// Where a player's eyes are, above its pawn's root.
	constexpr float EyeHeight = 150.0f;

	// The request a builder packs from a placement, without an id (the builder gives it one).
	FTavrinPlaceRequest PackRequest(const FTavrinPlacement& Placement);

	struct FPlayer
	{
		// "host" or "client N".
		FString Label;
		FString PlayerId;
		// The server's pawn of the player.
		APawn* Pawn = nullptr;
		// The machine the player plays on: INDEX_NONE for the host, else the client's index.
		int32 ClientIndex = INDEX_NONE;
		// The answers the player's own builder handled.
		UTavrinDemoRequestLog* Answers = nullptr;
	};

	class FRequester
	{
	public:
		// Step advances the session by one host step (the caller's bookkeeping included).
		FRequester(FNetworkHost& InHost, TFunction<void()> InStep);

		// Finds every player (the host's first, then each client's) with its builder on the
		// server and on its own machine; false when one is missing.
		bool FindPlayers();

		const TArray<FPlayer>& GetPlayers() const { return Players; }

		// Movement does not replicate on this platform: the pawn is stood there on every machine.
		void StandAt(const FPlayer& Player, const FVector& Location) const;

		// The player's own search, on the world it plays on, for Piece under an aim from its eyes
		// at Target, with its builder's context there.
		FTavrinPlacement Search(const FPlayer& Player, UTavrinPieceDefinition* Piece, const FVector& Target) const;

		// Hands the request the builder packs from Placement to the player's own builder and steps
		// until it has the answer; Pending when none came.
		ETavrinResult Request(const FPlayer& Player, const FTavrinPlacement& Placement);

		// The context the player's builder gives its requests on the server: its builder id, reach
		// and cost adapter.
		FTavrinPlacementContext ServerContext(const FPlayer& Player) const;

		// What the server's last placement for a player gave; none before one was made.
		ATavrinBuilding* GetLastBuilding() const;
		int32 GetLastPieceId() const;

	private:
		UWorld* WorldOf(const FPlayer& Player) const;
		UTavrinBuilderComponent* OwnBuilder(const FPlayer& Player) const;

		FNetworkHost& Host;
		TFunction<void()> Step;
		TArray<FPlayer> Players;
		// The server's placements, in order.
		UTavrinDemoRequestLog* Placements = nullptr;
	};
}
