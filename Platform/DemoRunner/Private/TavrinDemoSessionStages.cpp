/*
 * Runs two stages of the demo session: waiting until the map and the characters are present on all
 * machines, then having each player gather once from a pile. Arrive must succeed before Gather,
 * which uses the server's characters without checking them. Both compare the server's state, on
 * machine 0, with what the other machines or the players' own copies show, and return false when
 * their wait fails. Gather queues its input on the scripted devices first and then only watches
 * for the result.
 */
#include "TavrinDemoSessionStages.h"
#include "TavrinDemoMap.h"
#include "TavrinDemoSession.h"
#include "TavrinDemoSessionParts.h"

#include "Components/InputComponent.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "InputCoreTypes.h"
#include "Input/ScriptedInputSource.h"
#include "Data/TavrinBuilding.h"
#include "Player/TavrinExampleCharacter.h"
#include "Player/TavrinExampleResourcePile.h"
#include "Player/TavrinResourceComponent.h"
#include "World/TavrinBuildingSubsystem.h"

using TavrinDemoSessionParts::Flat;
using TavrinDemoSessionParts::Holdings;

namespace
{
	// Host steps each stage may take before it has failed: far more than an honest run needs.
	const int32 ArriveSteps = 150;
	// One wait covers the walk, the look, the key press and the payment of all players together.
	const int32 GatherSteps = 600;

	// Where a gatherer stops in front of its pile (west of it, the side the players start on), and
	// how close to that counts; a walk gives up after WalkFrames.
	const FVector GatherStandOffset(-300.0f, 0.0f, 0.0f);
	const float StandRadius = 40.0f;
	const int32 WalkFrames = 300;
	// The point of the pile the gatherer looks at: the middle of its front.
	const FVector PileAimOffset(-100.0f, 0.0f, 80.0f);

	// Players beyond the number of spots wrap round and share: with two spots, player 2 gets spot
	// 0 again. The list must hold at least one spot, or the remainder divides by zero.
	const FTavrinDemoPileSpot& SpotOf(int32 Player)
	{
		return TavrinDemoMap::PileSpots()[Player % TavrinDemoMap::PileSpots().Num()];
	}

	// A pile counts only once its mesh component has a static mesh, so an actor that exists on a
	// machine but has nothing to show yet keeps the arrival wait going.
	int32 CountDressedPiles(UWorld* World)
	{
		int32 Count = 0;
		for (TActorIterator<ATavrinExampleResourcePile> It(World); It; ++It)
		{
			Count += It->Mesh && It->Mesh->GetStaticMesh() ? 1 : 0;
		}
		return Count;
	}

	int32 CountFortPieces(UWorld* World, int32& OutBuildings)
	{
		int32 Pieces = 0;
		OutBuildings = 0;
		for (const ATavrinBuilding* Building : UTavrinBuildingSubsystem::Get(World)->GetAllBuildings())
		{
			if (Building->OwnerId == TavrinDemoMap::FortOwnerId())
			{
				++OutBuildings;
				Pieces += Building->GetPieceCount();
			}
		}
		return Pieces;
	}

	bool HasEveryoneArrived(FTavrinDemoSession& Session)
	{
		int32 ServerBuildings = 0;
		const int32 ServerPieces = CountFortPieces(Session.GetWorld(0), ServerBuildings);
		// Without this check, a server whose fort is not built yet would match clients that also
		// count zero pieces, and the wait could end too early.
		if (ServerPieces == 0)
		{
			return false;
		}
		for (int32 Player = 0; Player < Session.GetNumPlayers(); ++Player)
		{
			const ATavrinExampleCharacter* Character = Session.GetCharacter(Player);
			const ATavrinExampleCharacter* Own = Session.GetOwnCharacter(Player);
			// Gather needs both conditions: a character that has landed, and an own copy whose
			// input component exists to take the scripted keys.
			if (!Character || !Character->GetCharacterMovement()->IsMovingOnGround() || !Own || !Own->InputComponent)
			{
				return false;
			}
			// Starts at 1 because machine 0 is the server, where the character itself lives.
			for (int32 Machine = 1; Machine < Session.GetNumMachines(); ++Machine)
			{
				if (!Session.FindCopy(Machine, Character))
				{
					return false;
				}
			}
		}
		for (int32 Machine = 1; Machine < Session.GetNumMachines(); ++Machine)
		{
			int32 Buildings = 0;
			const int32 Pieces = CountFortPieces(Session.GetWorld(Machine), Buildings);
			if (CountDressedPiles(Session.GetWorld(Machine)) != TavrinDemoMap::PileSpots().Num() || Pieces != ServerPieces || Buildings != ServerBuildings)
			{
				return false;
			}
		}
		return true;
	}
}

bool TavrinDemoStages::Arrive(FTavrinDemoSession& Session)
{
	if (!Session.WaitFor(TEXT("every character and the map on every machine"), ArriveSteps, [&Session]() { return HasEveryoneArrived(Session); }))
	{
		return false;
	}
	FString Piles;
	for (const FTavrinDemoPileSpot& Spot : TavrinDemoMap::PileSpots())
	{
		Piles += FString::Printf(TEXT("%s%s at %s"), Piles.IsEmpty() ? TEXT("") : TEXT(", "), Spot.ItemId, *Flat(Spot.Location));
	}
	// The wait has just found the same counts on the other machines, so the server's numbers can
	// speak for all of them in the log.
	int32 Buildings = 0;
	const int32 Pieces = CountFortPieces(Session.GetWorld(0), Buildings);
	Session.Log(FString::Printf(TEXT("map: hills round a flat area of %.0f x %.0f; piles of %s; the test chest at %s; the %s's fort at %s, %d building%s of %d pieces, on every machine"),
		2.0f * TavrinDemoMap::FlatHalfSize(), 2.0f * TavrinDemoMap::FlatHalfSize(), *Piles, *Flat(TavrinDemoMap::ChestLocation()), TavrinDemoMap::FortOwnerId(),
		*Flat(TavrinDemoMap::FortSite().GetLocation()), Buildings, Buildings == 1 ? TEXT("") : TEXT("s"), Pieces));
	for (int32 Player = 0; Player < Session.GetNumPlayers(); ++Player)
	{
		// The devices exist once each player's controller is on its machine.
		Session.GetDevice(Player);
		const ATavrinExampleCharacter* Character = Session.GetCharacter(Player);
		Session.Log(FString::Printf(TEXT("%s: arrived at %s with %s (host step %d)"), *Session.PlayerName(Player),
			*Flat(Character->GetActorLocation()), *Holdings(Character), Session.GetHostSteps()));
	}
	return true;
}

bool TavrinDemoStages::Gather(FTavrinDemoSession& Session)
{
	const int32 Players = Session.GetNumPlayers();
	TArray<int32> Before;
	// The host step at which each payment was first seen, INDEX_NONE until then. It lives outside
	// the wait so that the log can also tell who was paid when the wait fails.
	TArray<int32> PaidAt;
	for (int32 Player = 0; Player < Players; ++Player)
	{
		const FTavrinDemoPileSpot& Spot = SpotOf(Player);
		// Read before any input is queued, so that the expected amount starts from what the player
		// held beforehand.
		Before.Add(Session.GetCharacter(Player)->Resources->GetResource(FName(Spot.ItemId)));
		PaidAt.Add(INDEX_NONE);
		FScriptedInputSource& Device = Session.GetDevice(Player);
		Device.WalkTo(Spot.Location + GatherStandOffset, StandRadius, WalkFrames);
		// The look moves in one frame; the key is read before the look in a frame, so it comes in the next.
		Device.Then().TurnToward(Spot.Location + PileAimOffset);
		Device.Then().Tap(EKeys::E);
	}

	// Paid: the server holds one pile's amount more, and the player's own machine shows it.
	const auto IsPaid = [&Session](int32 Player, int32 Had)
	{
		const FName Item(SpotOf(Player).ItemId);
		// The match is exact, not "at least": with 100 held and a pile amount of 50, only 150 on
		// both copies counts as paid.
		const int32 Expected = Had + SpotOf(Player).Amount;
		const ATavrinExampleCharacter* Own = Session.GetOwnCharacter(Player);
		return Session.GetCharacter(Player)->Resources->GetResource(Item) == Expected && Own && Own->Resources->GetResource(Item) == Expected;
	};
	const bool bPaid = Session.WaitFor(TEXT("every player gathers once"), GatherSteps, [&]()
	{
		bool bAll = Session.AreDevicesIdle();
		for (int32 Player = 0; Player < Players; ++Player)
		{
			// Once recorded, a payment is not checked again, so players may be paid at different
			// steps. The recording does not depend on bAll, so one unpaid player or a busy device
			// does not delay the step noted for another.
			if (PaidAt[Player] == INDEX_NONE && IsPaid(Player, Before[Player]))
			{
				PaidAt[Player] = Session.GetHostSteps();
			}
			bAll = bAll && PaidAt[Player] != INDEX_NONE;
		}
		return bAll;
	});
	// Runs after a failed wait too, so the log shows which player was not paid and where it
	// stands.
	for (int32 Player = 0; Player < Players; ++Player)
	{
		const FTavrinDemoPileSpot& Spot = SpotOf(Player);
		const ATavrinExampleCharacter* Character = Session.GetCharacter(Player);
		const FString Paid = PaidAt[Player] == INDEX_NONE ? FString(TEXT("not paid")) : FString::Printf(TEXT("paid by host step %d"), PaidAt[Player]);
		Session.Log(FString::Printf(TEXT("%s: walked to the %s pile, faced it and pressed E: %s %d -> %d, %s, standing at %s"), *Session.PlayerName(Player),
			Spot.ItemId, Spot.ItemId, Before[Player], Character->Resources->GetResource(FName(Spot.ItemId)), *Paid, *Flat(Character->GetActorLocation())));
	}
	return bPaid;
}
