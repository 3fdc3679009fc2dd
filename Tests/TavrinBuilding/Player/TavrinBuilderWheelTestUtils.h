// Set-up shared by the piece wheel's tests: piece sets of any number of categories and pieces
// that bring their own wheel style, and ways to point the wheel's cursor at a slot.
#pragma once

#include <cmath>

#include <gtest/gtest.h>

#include "CoreMinimal.h"
#include "Engine/Texture2D.h"
#include "Engine/WorldSoundLog.h"
#include "TavrinBuilderTestUtils.h"

namespace TavrinBuilderWheelTest
{
	using namespace TavrinBuilderTest;

	// Categories "C0", "C1", ... with the given numbers of pieces, in order; category k's pieces
	// are named "Ck_0", "Ck_1", ...
	struct FWheelSet
	{
		UTavrinPieceSet* Set = nullptr;
		TArray<TArray<UTavrinPieceDefinition*>> Pieces;

		static FName CategoryId(int32 Index) { return FName(*FString::Printf(TEXT("C%d"), Index)); }
		FName Category(int32 Index) const { return CategoryId(Index); }
	};

	// The returned set plays the catalogue's Select and BuildMode sounds, so that the fixture's
	// counters hear it.
	inline FWheelSet MakeWheelSet(const FCatalogue& Catalogue, const TArray<int32>& PieceCounts, const FTavrinWheelStyle& Style)
	{
		FWheelSet Made;
		Made.Set = NewObject<UTavrinPieceSet>();
		Made.Set->SelectSound = Catalogue.SelectSound;
		Made.Set->BuildModeSound = Catalogue.BuildModeSound;
		Made.Set->bOverrideWheelStyle = true;
		Made.Set->WheelStyle = Style;
		for (int32 CategoryIndex = 0; CategoryIndex < PieceCounts.Num(); ++CategoryIndex)
		{
			FTavrinCategory& Category = Made.Set->Categories.AddDefaulted_GetRef();
			Category.Id = FWheelSet::CategoryId(CategoryIndex);
			Category.DisplayName = FText::FromString(FString::Printf(TEXT("Category %d"), CategoryIndex));
			TArray<UTavrinPieceDefinition*>& Pieces = Made.Pieces.AddDefaulted_GetRef();
			for (int32 PieceIndex = 0; PieceIndex < PieceCounts[CategoryIndex]; ++PieceIndex)
			{
				const FString Name = FString::Printf(TEXT("C%d_%d"), CategoryIndex, PieceIndex);
				UTavrinPieceDefinition* Piece = FCatalogue::Piece(*Name, *Category.Id.ToString(), 1);
				Piece->DisplayName = FText::FromString(Name);
				Pieces.Add(Piece);
				Made.Set->Pieces.Add(Piece);
			}
		}
		return Made;
	}

	// A point on the wheel at the given clockwise angle from the top.
	inline FVector2D AtAngle(float Degrees, float Length = 0.9f)
	{
		const double Radians = double(Degrees) * PI / 180.0;
		return FVector2D(float(std::sin(Radians) * Length), float(std::cos(Radians) * Length));
	}

	// Moves the cursor with the mouse onto the centre of a slot of the visible ring. Mouse input
	// is never held back, so this works right after a level or page change too.
	inline void MouseToSlot(UTavrinBuilderComponent* Builder, int32 Slot)
	{
		const int32 Count = Builder->GetWheelItems().Num();
		ASSERT_GT(Count, 0);
		const FVector2D Target = AtAngle(360.0f * float(Slot) / float(Count));
		Builder->AddWheelInput((Target - Builder->GetWheelCursor()) / 0.08f, false);
		ASSERT_EQ(Builder->GetWheelIndex(), Slot);
	}

	inline int32 FindKind(const TArray<FTavrinWheelItem>& Items, ETavrinWheelItemKind Kind)
	{
		return Items.IndexOfByPredicate([Kind](const FTavrinWheelItem& Item) { return Item.Kind == Kind; });
	}

	inline FString LabelOf(const FTavrinWheelItem& Item)
	{
		return Item.Label.ToString();
	}

	inline FTavrinWheelStyle Style(int32 MaxSlots = 12, ETavrinWheelMode Mode = ETavrinWheelMode::TwoLevel)
	{
		FTavrinWheelStyle Made;
		Made.MaxSlots = MaxSlots;
		Made.Mode = Mode;
		return Made;
	}

	// A local builder whose piece set is made per test with the shape the test needs.
	class FWheelTest : public FLocalBuilderTest
	{
	protected:
		FWheelSet Wheel;

		void UseSet(const TArray<int32>& PieceCounts, const FTavrinWheelStyle& WheelStyle = Style())
		{
			Wheel = MakeWheelSet(Catalogue, PieceCounts, WheelStyle);
			Builder = NewBuilder(Wheel.Set);
		}

		FTavrinWheelStyle& EditStyle() { return Wheel.Set->WheelStyle; }

		void ResetSounds() { FWorldSoundLog::Get(World.Get()).Reset(); }
	};
}
