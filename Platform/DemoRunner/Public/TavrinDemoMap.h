// The demonstration map, laid out in a world as loading the map would leave it: hills of a height
// field round a flat area, the resource piles, the test chest and the prefab spawner that raises the
// Rival's fort. The platform loads no maps, so the session lays the map out in every world itself:
// what a map holds of its own in every world (the ground, the chest, the spawner) is made in each,
// what replicates (the piles) on the server only, and a client's copies are given what the map would
// have given them (their mesh, item and amount) once they arrive.
#pragma once

#include "CoreMinimal.h"

class FNetworkHost;
class UWorld;
class ATerrainHeightField;
class ATavrinExampleResourcePile;
class ATavrinPrefabSpawner;
class ATavrinTestChest;

/** One pile of the map: what a gather there gives and where it stands, its foot on the ground. */
struct FTavrinDemoPileSpot
{
	const TCHAR* ItemId;
	FVector Location;
	int32 Amount;
};

/** What the layout made in one world; the piles only in the server's. */
struct FTavrinDemoMapActors
{
	ATerrainHeightField* Ground = nullptr;
	ATavrinTestChest* Chest = nullptr;
	ATavrinPrefabSpawner* Spawner = nullptr;
	TArray<ATavrinExampleResourcePile*> Piles;
};

namespace TavrinDemoMap
{
	/** The middle of the flat area, on the ground. */
	DEMORUNNER_API FVector FlatCentre();
	/** Half the side of the flat square round FlatCentre, where the players build. */
	DEMORUNNER_API float FlatHalfSize();
	/** The ground's height at (X, Y) as the height field gives it: 0 over the flat area. */
	DEMORUNNER_API float GroundHeightAt(float X, float Y);

	DEMORUNNER_API const TArray<FTavrinDemoPileSpot>& PileSpots();
	/** Where the test chest stands: its box's centre. */
	DEMORUNNER_API FVector ChestLocation();
	/** The spawner's transform: the fort's origin on the flat ground. */
	DEMORUNNER_API FTransform FortSite();
	/** The owner id the spawner gives the fort's buildings. */
	DEMORUNNER_API const TCHAR* FortOwnerId();
	/** Where the host raises its base: the first foundation's centre on the ground; the doorway faces east (+X). */
	DEMORUNNER_API FVector HostBaseSite();
	/** Where the host places its tool cupboard, on the ground beside its base. */
	DEMORUNNER_API FVector HostCupboardSpot();
	/** Where client 1 builds its hut: outside the reach of the host's cupboard and clear of the fort. */
	DEMORUNNER_API FVector HutSite();
	/** Where player Index (0 the host's) starts, standing on the ground. */
	DEMORUNNER_API FVector PlayerStart(int32 Index);

	/**
	 * Lays the map out in World. bServer: also the replicated actors. Null members when the content
	 * is missing (the fort's prefab, the pile's mesh); the rest is still made.
	 */
	DEMORUNNER_API FTavrinDemoMapActors LayOut(UWorld* World, bool bServer);

	/** Lays the map out in the server's world, then in each client's, in join order (server first). */
	DEMORUNNER_API TArray<FTavrinDemoMapActors> LayOutSession(FNetworkHost& Host);

	/** Gives a client's newly arrived piles what the map gives them; returns how many it dressed. */
	DEMORUNNER_API int32 DressArrivals(UWorld* ClientWorld);
}
