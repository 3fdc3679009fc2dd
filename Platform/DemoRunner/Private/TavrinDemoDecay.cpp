/*
 * Runs the upkeep stage on a network host and reports its effect in each world. The server places
 * a foundation, then every world is captured into maps of piece health and cupboard stock, the
 * server's upkeep clock is moved on and its pass run, and the worlds are captured again.
 * ChangeText compares the two captures by key, so Capture has to name the same piece or cupboard
 * alike both times. Host steps stand between a change and the next capture, because clients see
 * the server's changes only through them.
 */
#include "TavrinDemoDecay.h"

#include "Engine/World.h"
#include "Net/NetworkHost.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPiece.h"
#include "Data/TavrinPieceDefinition.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinWard.h"

namespace
{
	// In seconds: 24 * 60 * 60.
	const float Day = 86400.0f;
	// Far from the cupboard, on the ground every world has.
	const FVector Uncovered(-700.0f, -900.0f, 0.0f);
	// Enough steps for health, removals and the cupboards' figures to reach every client.
	const int32 StepsAfterChange = 6;

	struct FWorldState
	{
		// "Building:piece" to health.
		TMap<FString, float> Health;
		// A cupboard's name to its stock and protected time.
		TMap<FString, FString> Cupboards;
	};

	FString StockText(const ATavrinWard* Ward)
	{
		FString Text;
		for (const FTavrinItemCost& Item : Ward->GetStored())
		{
			Text += FString::Printf(TEXT("%s%d %s"), Text.IsEmpty() ? TEXT("") : TEXT(", "), Item.Count, *Item.ItemId.ToString());
		}
		return FString::Printf(TEXT("%s, protected %s"), Text.IsEmpty() ? TEXT("nothing") : *Text, *ATavrinWard::FormatDuration(Ward->GetProtectedSeconds()).ToString());
	}

	// Pieces are named by building and id, as the server's buildings and their replicas share both.
	FWorldState Capture(UWorld* World)
	{
		// A world without a building subsystem gives an empty state, which ChangeText prints as
		// "none" and "no cupboard".
		FWorldState State;
		const UTavrinBuildingSubsystem* Subsystem = UTavrinBuildingSubsystem::Get(World);
		if (!Subsystem)
		{
			return State;
		}
		int32 BuildingIndex = 0;
		for (const ATavrinBuilding* Building : Subsystem->GetAllBuildings())
		{
			// Counted up before use, so numbering starts at 1: piece 2 of the first building is
			// "1:2". The number is the building's place in GetAllBuildings, so captures match only
			// while that order holds.
			++BuildingIndex;
			for (const FTavrinPiece& Piece : Building->Pieces.Items)
			{
				State.Health.Add(FString::Printf(TEXT("%d:%d"), BuildingIndex, Piece.Id), Piece.Health);
			}
		}
		int32 WardIndex = 0;
		for (const TWeakObjectPtr<ATavrinWard>& Entry : Subsystem->Wards)
		{
			// Entries whose cupboard no longer exists are skipped without using up a number.
			if (const ATavrinWard* Ward = Entry.Get())
			{
				State.Cupboards.Add(FString::Printf(TEXT("cupboard %d"), ++WardIndex), StockText(Ward));
			}
		}
		return State;
	}

	// "1:1 lost 0 hp, 1:2 lost 0 hp; cupboard 1 from 363 Wood, 138 Stone, protected 9 d 16 h to ..."
	FString ChangeText(const FWorldState& Before, const FWorldState& After)
	{
		TArray<FString> Pieces;
		for (const TPair<FString, float>& Entry : Before.Health)
		{
			// Only keys from the first capture are looked up, so a piece that appears later is not
			// reported. A piece going from 250 to 245 reads "lost 5 hp"; one that gained health
			// would show a negative loss.
			const float* Now = After.Health.Find(Entry.Key);
			Pieces.Add(Now ? FString::Printf(TEXT("%s lost %.0f hp"), *Entry.Key, Entry.Value - *Now) : FString::Printf(TEXT("%s decayed away"), *Entry.Key));
		}
		TArray<FString> Cupboards;
		for (const TPair<FString, FString>& Entry : Before.Cupboards)
		{
			const FString* Now = After.Cupboards.Find(Entry.Key);
			Cupboards.Add(FString::Printf(TEXT("%s from %s to %s"), *Entry.Key, *Entry.Value, Now ? **Now : TEXT("gone")));
		}
		return FString::Printf(TEXT("pieces (building:id) %s; %s"), Pieces.Num() ? *FString::Join(Pieces, TEXT(", ")) : TEXT("none"),
			Cupboards.Num() ? *FString::Join(Cupboards, TEXT("; ")) : TEXT("no cupboard"));
	}
}

FString TavrinDemoDecay::Describe(FNetworkHost& Host)
{
	FString Out = TEXT("\n== A day skipped on the upkeep clock, then the upkeep pass ==\n");
	UTavrinBuildingSubsystem* Subsystem = UTavrinBuildingSubsystem::Get(Host.GetServerWorld());
	if (!Subsystem)
	{
		return Out + TEXT("  (the server has no building subsystem)\n");
	}
	// A foundation no cupboard covers, so that the day shows decay beside what the cupboard pays for.
	ATavrinBuilding* Lone = nullptr;
	// This start value is what gets printed when the set has no Foundation and PlacePiece is not
	// called.
	ETavrinResult Placed = ETavrinResult::NoPiece;
	UTavrinPieceDefinition* Foundation = Subsystem->FindPieceById(FName(TEXT("Foundation")));
	if (Foundation)
	{
		Subsystem->PlacePiece(Foundation, 0, FTransform(Uncovered), nullptr, false, Lone, Placed);
	}
	// Brings the new foundation to the clients before the first capture; otherwise their
	// comparison would leave it out.
	Host.Step(StepsAfterChange);
	Out += FString::Printf(TEXT("  server PlacePiece: a Foundation at (%.0f, %.0f, %.0f) that no cupboard covers: %s\n"), Uncovered.X, Uncovered.Y, Uncovered.Z,
		*StaticEnum<ETavrinResult>()->GetNameStringByValue(int64(Placed)));
	TArray<UWorld*> Worlds = { Host.GetServerWorld() };
	for (int32 Client = 0; Client < Host.GetNumClients(); ++Client)
	{
		Worlds.Add(Host.GetClientWorld(Client));
	}
	// Runs parallel to Worlds: Before[Index] belongs to Worlds[Index], with the server at 0.
	TArray<FWorldState> Before;
	for (UWorld* World : Worlds)
	{
		Before.Add(Capture(World));
	}
	Subsystem->AdvanceUpkeepClock(Day);
	// The clock has to move first, as the pass is what charges for the time that has gone by.
	Subsystem->RunUpkeepNow();
	Host.Step(StepsAfterChange);
	Out += FString::Printf(TEXT("  server AdvanceUpkeepClock(%.0f) and RunUpkeepNow\n"), Day);
	for (int32 Index = 0; Index < Worlds.Num(); ++Index)
	{
		Out += FString::Printf(TEXT("  %-13s %s\n"), *Worlds[Index]->GetName(), *ChangeText(Before[Index], Capture(Worlds[Index])));
	}
	return Out;
}
