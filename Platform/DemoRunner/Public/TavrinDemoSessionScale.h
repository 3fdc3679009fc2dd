// The crowded session: every player of a session (best on a dedicated server with many clients)
// plays the same fixed script through its own device, while the server's operator saves, clears and
// loads the world half-way through.
//
// One round of the script, per player: walk to the player's own place in the gatherers' row, face
// its pile and press E a fixed number of times; walk to its own plot, enter build mode, pick the
// foundation on the wheel, lay the plot's foundations with the ghost, tear the last down for its
// refund and lay it again; then, after the operator's
// load, walk to its own spot beside the Rival's fort and swing the axe at its piece of the fort,
// then at the plot of the next player. Later rounds (the soak's) gather Wood, tear the hit
// foundation down for what is left of its cost, lay it again and hit the neighbour's again. Every
// step waits a bounded number of host steps for its outcome on the server and on the player's own
// machine; what each step gave or cost is tallied, so that the server's resources can be held
// against what the player did.
#pragma once

#include "CoreMinimal.h"

class FTavrinDemoSession;

struct FTavrinDemoScaleOptions
{
	/** Game time one round of the script lasts, in host steps; its first half holds the gathering and building. */
	int32 RoundSteps = 3600;
	/** Rounds played one after another. */
	int32 Rounds = 1;
	/** E presses at the pile in each round. */
	int32 Gathers = 3;
	/** Foundations the first round lays in each plot (a plot's row holds two). */
	int32 PiecesPerRound = 2;
	/** Swings at the fort in the first round, and at the neighbour's plot in every round. */
	int32 HitsOnFort = 3;
	int32 HitsOnNeighbour = 3;
};

/** What one player did and was paid, as its script tallied it. */
struct FTavrinDemoScalePlayer
{
	/** What the server held for the player when the script began. */
	TMap<FName, int32> Start;
	TMap<FName, int32> Gathered;
	TMap<FName, int32> Paid;
	TMap<FName, int32> Refunded;
	int32 GathersPaid = 0;
	int32 PiecesPlaced = 0;
	int32 FortHits = 0;
	int32 NeighbourHits = 0;
	/** The damage the server reported for the player's hits. */
	float DamageDealt = 0.0f;
};

struct FTavrinDemoScaleResult
{
	bool bPassed = false;
	TArray<FTavrinDemoScalePlayer> Players;
	/** Every checksum comparison's line, in order; all agree when bPassed. */
	TArray<FString> Checkpoints;
	/** Over every player: corrections the server sent, moves it refused, hits and calls it rejected. */
	int32 MovementCorrections = 0;
	int32 RefusedMoves = 0;
	int32 RejectedHits = 0;
	int32 RejectedCalls = 0;
	/** Unreliable calls the network lost, both ways, all connections. */
	int32 LostUnreliableCalls = 0;
	/** Pieces on the server after the last round. */
	int32 Pieces = 0;
};

namespace TavrinDemoScale
{
	/** Foundations a plot holds at most. */
	constexpr int32 MaxPlotPieces = 12;

	/**
	 * The middle of player Index's plot: on the flat area, clear of the piles, the chest, the fort, the
	 * players' starts and the sites of the host's base and cupboard and of the hut, and far enough from
	 * every other plot that none reaches another. At most MaxPlots.
	 */
	DEMORUNNER_API FVector PlotSite(int32 Index);
	DEMORUNNER_API int32 MaxPlots();
	/** The ground a plot takes, its builder's place included (flat: Z 0 to 0). */
	DEMORUNNER_API FBox PlotArea(int32 Index);

	/**
	 * Plays the script for every player of the session, which has not stepped yet. False (the session
	 * has failed, naming the player and the step) when a step misses its outcome, a player's resources
	 * on the server differ from its tally, or the machines' checksums differ at a comparison.
	 */
	DEMORUNNER_API bool Play(FTavrinDemoSession& Session, const FTavrinDemoScaleOptions& Options, FTavrinDemoScaleResult& OutResult);
}
