/*
 * Builds a text catalogue of a piece set and its damage table, and prints it after tracing the
 * ground of a game world made for the purpose. Describe appends both halves to one string and
 * writes a line of text in place of a missing one, so either pointer may be null.
 * PrintDefaultCatalogue picks the set and the table from the settings. CreateFlatGroundWorld hands
 * its world to the caller, who has to destroy it, as PrintDefaultCatalogue does once the text is
 * out.
 */
#include "TavrinDemoCatalogue.h"

#include "Components/BoxComponent.h"
#include "Engine/EngineBaseTypes.h"
#include "Engine/EngineTypes.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "Data/TavrinDamageTable.h"
#include "Data/TavrinPieceSet.h"
#include "Data/TavrinSettings.h"

#include <cstdio>

namespace
{
	FString CostText(const TArray<FTavrinItemCost>& Cost)
	{
		if (Cost.Num() == 0)
		{
			return TEXT("free");
		}
		FString Text;
		for (const FTavrinItemCost& Line : Cost)
		{
			// The separator depends on Text still being empty, so it stands only between entries:
			// 50 Wood and 20 Stone give "50 Wood + 20 Stone".
			Text += FString::Printf(TEXT("%s%d %s"), Text.IsEmpty() ? TEXT("") : TEXT(" + "), Line.Count, *Line.ItemId.ToString());
		}
		return Text;
	}

	void AppendPieces(FString& Out, const UTavrinPieceSet& Set)
	{
		const TArray<FTavrinCategory> Categories = Set.GetUsedCategories();
		Out += FString::Printf(TEXT("Piece set \"%s\": %d pieces in %d categories\n"), *Set.DisplayName.ToString(), Set.GetAllPieces().Num(), Categories.Num());
		for (const FTavrinCategory& Category : Categories)
		{
			Out += FString::Printf(TEXT("\n  %s\n"), *Category.DisplayName.ToString());
			for (const UTavrinPieceDefinition* Piece : Set.GetPiecesInCategory(Category.Id))
			{
				Out += FString::Printf(TEXT("    %s (%s)\n"), *Piece->GetDisplayNameOrId().ToString(), *Piece->PieceId.ToString());
				for (const FTavrinTier& Tier : Piece->Tiers)
				{
					Out += FString::Printf(TEXT("      %-12s %5.0f hp   costs %s\n"), *Tier.DisplayName.ToString(), Tier.MaxHealth, *CostText(Tier.Cost));
				}
			}
		}
	}

	void AppendDamageTable(FString& Out, const UTavrinDamageTable& Table)
	{
		Out += FString::Printf(TEXT("\nDamage table %s (tools without a rule: x%.2f)\n"), *Table.GetName(), Table.UnknownToolMultiplier);
		for (const FTavrinToolDamageRule& Rule : Table.Rules)
		{
			const UClass* DamageType = Rule.DamageType.Get();
			// Without a damage type both the slash and the name are empty, which leaves just the
			// tool tag before the colon.
			Out += FString::Printf(TEXT("  %s%s%s:"), *Rule.ToolTag.ToString(), DamageType ? TEXT(" / ") : TEXT(""), DamageType ? *DamageType->GetName() : TEXT(""));
			for (const TPair<FName, float>& Entry : Rule.TierMultipliers)
			{
				Out += FString::Printf(TEXT(" %s x%.2f,"), *Entry.Key.ToString(), Entry.Value);
			}
			Out += FString::Printf(TEXT(" other tiers x%.2f\n"), Rule.DefaultMultiplier);
		}
	}
}

namespace TavrinDemoCatalogue
{
	FString Describe(const UTavrinPieceSet* Set, const UTavrinDamageTable* DamageTable)
	{
		FString Out;
		if (Set)
		{
			AppendPieces(Out, *Set);
		}
		else
		{
			Out += TEXT("No piece set\n");
		}
		if (DamageTable)
		{
			AppendDamageTable(Out, *DamageTable);
		}
		else
		{
			Out += TEXT("\nNo damage table\n");
		}
		return Out;
	}

	UWorld* CreateFlatGroundWorld(const FString& GameOptions)
	{
		UWorld* World = UWorld::CreateWorld(EWorldType::Game, false, FName(TEXT("TavrinDemoWorld")));
		if (!GameOptions.IsEmpty())
		{
			// Set before InitializeActorsForPlay and BeginPlay, so that the world starts play with
			// its game mode in place.
			World->SetGameMode(FURL(*GameOptions));
		}
		AActor* Ground = World->SpawnActor<AActor>(FVector(0.0f, 0.0f, -10.0f), FRotator(0.0f, 0.0f, 0.0f));
		UBoxComponent* Slab = NewObject<UBoxComponent>(Ground, UBoxComponent::StaticClass(), FName(TEXT("Ground")));
		// Box extents are half sizes: 10 either way from a centre at z = -10 puts the top at z = 0
		// and the underside at z = -20.
		Slab->SetBoxExtent(FVector(50000.0f, 50000.0f, 10.0f));
		Slab->SetCollisionProfileName(FName(TEXT("BlockAll")));
		Ground->SetRootComponent(Slab);
		Slab->RegisterComponent();
		// The actor was spawned with no root component to hold its location, so the slab is moved
		// into place after it becomes the root.
		Slab->SetWorldLocation(FVector(0.0f, 0.0f, -10.0f));
		World->InitializeActorsForPlay(FURL());
		World->BeginPlay();
		return World;
	}

	void PrintDefaultCatalogue()
	{
		UWorld* World = CreateFlatGroundWorld();
		FHitResult Hit;
		// Traces straight down through the origin from z = 1000 to z = -1000, which crosses the
		// slab's top at z = 0.
		const bool bGround = World->LineTraceSingleByChannel(Hit, FVector(0.0f, 0.0f, 1000.0f), FVector(0.0f, 0.0f, -1000.0f), ECC_Visibility);
		std::printf("\n== Game world %s ==\n", *World->GetMapName());
		if (bGround)
		{
			std::printf("  flat ground, its top at z = %.1f\n", Hit.ImpactPoint.Z);
		}
		else
		{
			std::printf("  (no ground under the origin)\n");
		}

		const UTavrinSettings* Settings = UTavrinSettings::Get();
		const UTavrinPieceSet* Set = Settings->DefaultPieceSet.LoadSynchronous();
		// The set's own damage table wins; the settings' table is loaded only when there is no set
		// or the set names no table.
		const UTavrinDamageTable* Table = (Set && Set->DamageTable) ? Set->DamageTable : Settings->DamageTable.LoadSynchronous();
		std::printf("\n== Building catalogue: %s ==\n%s", *Settings->DefaultPieceSet.ToSoftObjectPath().ToString(), *Describe(Set, Table));
		World->DestroyWorld(false);
	}
}
