// The builder's selection and modes on a local player: what each operation selects, which limits
// hold at the edges (the int32 limits included), and which events and interface sounds it gives.
#include "CoreMinimal.h"
#include "Engine/WorldSoundLog.h"
#include "TavrinBuilderTestUtils.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using namespace TavrinBuilderTest;

namespace
{
	// The cases rely on the base's catalogue: Walls comes first with WallA, WallB and WallC, then
	// Floors with Floor alone. WallA has two tiers, WallC ten and Floor none. NewBuilder also
	// makes Events follow the new builder, so counts read after it concern that builder and not
	// the fixture's first one.
	class TavrinBuilderSelection : public FLocalBuilderTest
	{
	};
}

TEST_F(TavrinBuilderSelection, SelectingAPieceStartsAFreshPlacementWithThePlaceTool)
{
	Builder->SetToolMode(ETavrinToolMode::Demolish);
	Builder->Rotate(3);
	Builder->AdjustHeight(40.0f);
	FWorldSoundLog::Get(World.Get()).Reset();
	Events->SelectionChanges = 0;

	Builder->SelectPiece(Catalogue.WallB);
	EXPECT_EQ(Builder->GetSelectedPiece(), Catalogue.WallB);
	EXPECT_EQ(Builder->GetCurrentCategory(), FName(TEXT("Walls")));
	EXPECT_EQ(Builder->GetToolMode(), ETavrinToolMode::Place);
	EXPECT_EQ(Builder->ReadRotationIndex(), 0);
	EXPECT_EQ(Builder->ReadHeightOffset(), 0.0f);
	EXPECT_EQ(SelectSounds(), 1);
	EXPECT_EQ(Events->SelectionChanges, 1);

	// None and the selected piece change nothing.
	Builder->Rotate(2);
	// Selecting a piece sets the rotation to 0, so the 2 set just before works as a marker: it
	// survives only if neither of these calls starts a fresh placement.
	Builder->SelectPiece(Catalogue.WallB);
	Builder->SelectPiece(nullptr);
	EXPECT_EQ(Builder->GetSelectedPiece(), Catalogue.WallB);
	EXPECT_EQ(Builder->ReadRotationIndex(), 2);
	EXPECT_EQ(SelectSounds(), 1);
	EXPECT_EQ(Events->SelectionChanges, 1);
}

TEST_F(TavrinBuilderSelection, AnIndexSelectsInTheCurrentCategoryOnlyInsideItsList)
{
	Builder->SelectPieceIndex(0);
	EXPECT_EQ(Builder->GetSelectedPiece(), nullptr) << "no current category yet";

	Builder->SelectPiece(Catalogue.WallA);
	// The three walls have the indexes 0 to 2, so 3 is the first one past the end. An index
	// outside the list is ignored; it is neither clamped nor wrapped as a cycling step would be.
	for (const int32 Outside : { -1, 3, MAX_int32, MIN_int32 })
	{
		Builder->SelectPieceIndex(Outside);
		EXPECT_EQ(Builder->GetSelectedPiece(), Catalogue.WallA) << Outside;
	}
	EXPECT_EQ(Events->SelectionChanges, 1);
	Builder->SelectPieceIndex(2);
	EXPECT_EQ(Builder->GetSelectedPiece(), Catalogue.WallC);
}

TEST_F(TavrinBuilderSelection, ACategoryReturnsToItsRememberedPiece)
{
	Builder->SelectPiece(Catalogue.WallB);
	Builder->SelectCategory(FName(TEXT("Floors")));
	EXPECT_EQ(Builder->GetSelectedPiece(), Catalogue.Floor);
	Builder->SelectCategory(FName(TEXT("Walls")));
	EXPECT_EQ(Builder->GetSelectedPiece(), Catalogue.WallB) << "not the category's first piece";
	EXPECT_EQ(Builder->GetCurrentCategory(), FName(TEXT("Walls")));
	EXPECT_EQ(Events->SelectionChanges, 3);

	// The current category with its remembered piece selected: nothing at all.
	Builder->SelectCategory(FName(TEXT("Walls")));
	EXPECT_EQ(Events->SelectionChanges, 3);
	EXPECT_EQ(SelectSounds(), 3);
}

TEST_F(TavrinBuilderSelection, ACategoryWithoutPiecesChangesNothing)
{
	Builder->SelectPiece(Catalogue.Floor);
	for (const TCHAR* Category : { TEXT("Roofs"), TEXT("Unknown"), TEXT("None") })
	{
		Builder->SelectCategory(FName(Category));
		EXPECT_EQ(Builder->GetCurrentCategory(), FName(TEXT("Floors"))) << Category;
		EXPECT_EQ(Builder->GetSelectedPiece(), Catalogue.Floor) << Category;
	}
	EXPECT_EQ(Events->SelectionChanges, 1);
}

TEST_F(TavrinBuilderSelection, TheRememberedPieceIsTakenAsItIs)
{
	// Remembered under Walls, then dropped from the set: still what Walls selects.
	Builder->SelectPiece(Catalogue.WallB);
	Builder->SelectPiece(Catalogue.Floor);
	Catalogue.Set->Pieces.Remove(Catalogue.WallB);
	Builder->SelectCategory(FName(TEXT("Walls")));
	EXPECT_EQ(Builder->GetSelectedPiece(), Catalogue.WallB);

	// A selected piece that moved to another category: selecting that category finds it selected
	// already, so nothing is broadcast, and the category still becomes current.
	UBuilderTestComponent* Other = NewBuilder();
	Other->SelectPiece(Catalogue.WallA);
	Catalogue.WallA->Category = FName(TEXT("Floors"));
	Other->SelectCategory(FName(TEXT("Floors")));
	EXPECT_EQ(Other->GetSelectedPiece(), Catalogue.WallA);
	EXPECT_EQ(Other->GetCurrentCategory(), FName(TEXT("Floors")));
	// Only the new builder's selection of WallA is counted. The three selections made on the first
	// builder came before Events followed this one.
	EXPECT_EQ(Events->SelectionChanges, 1);
}

TEST_F(TavrinBuilderSelection, WithoutPiecesNothingIsSelected)
{
	FSettingsOverride Override;
	// The settings' default set is cleared as well as the builder's own, so that GetPieceSet has
	// nothing left to return.
	Override.Settings->DefaultPieceSet.Reset();
	UBuilderTestComponent* NoSet = NewBuilder();
	NoSet->PieceSet = nullptr;
	UBuilderTestComponent* EmptySet = NewBuilder(Catalogue.Empty);
	int32 Changes = 0;
	for (UBuilderTestComponent* Case : { NoSet, EmptySet })
	{
		// Two builders were made above and Events follows just one of them, so each case gets its
		// own listener and its count is added to Changes.
		Events = NewObject<UBuilderEventListener>();
		Events->Listen(Case);
		EXPECT_EQ(Case->GetCategories().Num(), 0);
		EXPECT_EQ(Case->GetPiecesInCurrentCategory().Num(), 0);
		Case->SelectCategory(FName(TEXT("Walls")));
		Case->CycleCategory(1);
		Case->CyclePiece(1);
		Case->SelectPieceIndex(0);
		Case->SetBuildMode(true);
		EXPECT_TRUE(Case->IsInBuildMode());
		EXPECT_EQ(Case->GetSelectedPiece(), nullptr);
		EXPECT_EQ(Case->GetCurrentCategory(), NAME_None);
		Changes += Events->SelectionChanges;
	}
	EXPECT_EQ(NoSet->GetPieceSet(), nullptr);
	EXPECT_EQ(Changes, 0);
	EXPECT_EQ(SelectSounds(), 0);
}

TEST_F(TavrinBuilderSelection, CyclingWrapsBothWays)
{
	// With nothing selected, the first category's first piece, then one step on.
	Builder->CyclePiece(1);
	// Two sounds and two changes: WallA was selected first as a place to start from, then the step
	// went on to WallB.
	EXPECT_EQ(Builder->GetSelectedPiece(), Catalogue.WallB);
	EXPECT_EQ(SelectSounds(), 2);
	EXPECT_EQ(Events->SelectionChanges, 2);

	// Each row starts where the one before ended, and steps count modulo the list's length.
	// MIN_int32 is 1 modulo 3, so WallA at index 0 goes to WallB; MAX_int32 is also 1 modulo 3, so
	// WallB goes to WallC. Over two categories MAX_int32 is odd and moves on by one, while
	// MIN_int32 is even and stays on Floors. Adding such a step to an index unreduced could
	// overflow.
	const struct
	{
		const char* Name;
		bool bPiece;
		int32 Direction;
		UTavrinPieceDefinition* Expected;
	} Cases[] = {
		{ "back to the first piece", true, -1, Catalogue.WallA },
		{ "first piece back to the last", true, -1, Catalogue.WallC },
		{ "last piece on to the first", true, 1, Catalogue.WallA },
		{ "the lowest step, without overflow", true, MIN_int32, Catalogue.WallB },
		{ "the highest step", true, MAX_int32, Catalogue.WallC },
		{ "on to the next category", false, 1, Catalogue.Floor },
		{ "last category on to the first, remembered piece", false, 1, Catalogue.WallC },
		{ "the highest step over two categories", false, MAX_int32, Catalogue.Floor },
		{ "the lowest step over two categories", false, MIN_int32, Catalogue.Floor },
	};
	for (const auto& Case : Cases)
	{
		if (Case.bPiece)
		{
			Builder->CyclePiece(Case.Direction);
		}
		else
		{
			Builder->CycleCategory(Case.Direction);
		}
		EXPECT_EQ(Builder->GetSelectedPiece(), Case.Expected) << Case.Name;
	}

	// A category that is not listed counts as the first, so one step back is the last.
	UBuilderTestComponent* Fresh = NewBuilder();
	// With no current category the start index is 0, and 0 - 1 wraps to 1, the last of the two
	// categories.
	Fresh->CycleCategory(-1);
	EXPECT_EQ(Fresh->GetCurrentCategory(), FName(TEXT("Floors")));
	EXPECT_EQ(Fresh->GetSelectedPiece(), Catalogue.Floor);
}

// The tier is first clamped to the piece's last one, then stepped with wrapping, then limited to
// 7. Tier 6 of two tiers becomes 1, and 1 + 1 wraps to 0; taking 6 modulo 2 instead would end at
// 1. With ten tiers, 7 + 1 = 8 is within the piece's tiers but is held at 7.
TEST_F(TavrinBuilderSelection, TiersCycleWithinThePiecesTiersAndNeverLeaveZeroToSeven)
{
	const struct
	{
		const char* Name;
		UTavrinPieceDefinition* Piece;
		int32 Start;
		int32 Direction;
		int32 Expected;
	} Cases[] = {
		{ "tier 5 of two tiers is taken as 1", Catalogue.WallA, 5, 1, 0 },
		{ "tier 6 of two tiers is taken as 1, not as 0", Catalogue.WallA, 6, 1, 0 },
		{ "no piece: tier 4 is taken as 2", nullptr, 4, 1, 0 },
		{ "two tiers backwards", Catalogue.WallA, 0, -1, 1 },
		{ "no piece: three tiers", nullptr, 0, 1, 1 },
		{ "no piece: 2 wraps to 0", nullptr, 2, 1, 0 },
		{ "no piece: 0 back to 2", nullptr, 0, -1, 2 },
		{ "a piece without tiers has three", Catalogue.Floor, 2, 1, 0 },
		{ "ten tiers: 8 is clamped to 7", Catalogue.WallC, 7, 1, 7 },
		{ "ten tiers backwards", Catalogue.WallC, 7, -1, 6 },
		{ "the highest step, without overflow", nullptr, 1, MAX_int32, 2 },
		{ "the lowest step", nullptr, 1, MIN_int32, 2 },
	};
	for (const auto& Case : Cases)
	{
		UBuilderTestComponent* Fresh = NewBuilder();
		// SelectPiece ignores a null piece, which leaves the new builder without a selection and
		// with three tiers to cycle through.
		Fresh->SelectPiece(Case.Piece);
		Fresh->SetTier(Case.Start);
		FWorldSoundLog::Get(World.Get()).Reset();
		Events->SelectionChanges = 0;
		Fresh->CycleTier(Case.Direction);
		EXPECT_EQ(Fresh->GetSelectedTier(), Case.Expected) << Case.Name;
		// A cycle is announced even where the tier ends as it began, as in the row that stays at
		// 7.
		EXPECT_EQ(Events->SelectionChanges, 1) << Case.Name;
		EXPECT_EQ(SelectSounds(), 1) << Case.Name;
	}
}

TEST_F(TavrinBuilderSelection, SetTierClampsAndIsSilent)
{
	const struct
	{
		int32 Tier;
		int32 Expected;
	} Cases[] = { { 12, 7 }, { -3, 0 }, { 4, 4 }, { MAX_int32, 7 }, { MIN_int32, 0 } };
	for (const auto& Case : Cases)
	{
		Builder->SetTier(Case.Tier);
		EXPECT_EQ(Builder->GetSelectedTier(), Case.Expected) << Case.Tier;
	}
	// Silent refers to the sound alone: each call still broadcasts one selection change.
	EXPECT_EQ(Events->SelectionChanges, int32(UE_ARRAY_COUNT(Cases)));
	EXPECT_EQ(SelectSounds(), 0);
}

// The modes run Place, Upgrade, Repair, Demolish and wrap over four. MAX_int32 is 3 modulo 4, so
// Upgrade at 1 goes to 4, which is Place again; MIN_int32 is 0 modulo 4 and leaves Repair where it
// is.
TEST_F(TavrinBuilderSelection, ToolModesCycleOverFourAndOnlyAChangeIsAnnounced)
{
	const struct
	{
		ETavrinToolMode From;
		int32 Direction;
		ETavrinToolMode Expected;
	} Cases[] = {
		{ ETavrinToolMode::Place, -1, ETavrinToolMode::Demolish },
		{ ETavrinToolMode::Demolish, 1, ETavrinToolMode::Place },
		{ ETavrinToolMode::Place, 4, ETavrinToolMode::Place },
		{ ETavrinToolMode::Upgrade, MAX_int32, ETavrinToolMode::Place },
		{ ETavrinToolMode::Repair, MIN_int32, ETavrinToolMode::Repair },
	};
	for (const auto& Case : Cases)
	{
		Builder->SetToolMode(Case.From);
		FWorldSoundLog::Get(World.Get()).Reset();
		Events->SelectionChanges = 0;
		Builder->CycleToolMode(Case.Direction);
		EXPECT_EQ(Builder->GetToolMode(), Case.Expected) << Case.Direction;
		const int32 Announced = Case.Expected != Case.From ? 1 : 0;
		EXPECT_EQ(Events->SelectionChanges, Announced) << Case.Direction;
		EXPECT_EQ(SelectSounds(), Announced) << Case.Direction;
	}

	FWorldSoundLog::Get(World.Get()).Reset();
	Events->SelectionChanges = 0;
	// The last row left the builder on Repair, so this call changes nothing, and of the two calls
	// with Upgrade only the first is a change.
	Builder->SetToolMode(ETavrinToolMode::Repair);
	Builder->SetToolMode(ETavrinToolMode::Upgrade);
	Builder->SetToolMode(ETavrinToolMode::Upgrade);
	EXPECT_EQ(Builder->GetToolMode(), ETavrinToolMode::Upgrade);
	EXPECT_EQ(Events->SelectionChanges, 1);
	EXPECT_EQ(SelectSounds(), 1);
}

// 60 + 60 stops at the floor's limit of 100, and 50 - 80 stops at 0. A NaN step makes the sum NaN,
// which has to end at the upper limit, since a NaN kept in the offset would spoil every later sum.
TEST_F(TavrinBuilderSelection, HeightStaysBetweenZeroAndThePiecesLimit)
{
	const float NaN = std::numeric_limits<float>::quiet_NaN();
	const float Inf = std::numeric_limits<float>::infinity();
	const struct
	{
		const char* Name;
		UTavrinPieceDefinition* Piece;
		TArray<float> Deltas;
		float Expected;
	} Cases[] = {
		{ "250 without a piece", nullptr, { 400.0f }, 250.0f },
		{ "the piece's own limit", Catalogue.Floor, { 60.0f, 60.0f }, 100.0f },
		{ "within the limit", Catalogue.Floor, { 60.0f, -20.0f }, 40.0f },
		{ "below zero", Catalogue.Floor, { 50.0f, -80.0f }, 0.0f },
		{ "NaN gives the limit", Catalogue.Floor, { 10.0f, NaN }, 100.0f },
		{ "NaN without a piece", nullptr, { NaN }, 250.0f },
		{ "plus infinity", nullptr, { Inf }, 250.0f },
		{ "minus infinity", nullptr, { 30.0f, -Inf }, 0.0f },
	};
	for (const auto& Case : Cases)
	{
		UBuilderTestComponent* Fresh = NewBuilder();
		Fresh->SelectPiece(Case.Piece);
		Events->SelectionChanges = 0;
		for (const float Delta : Case.Deltas)
		{
			Fresh->AdjustHeight(Delta);
		}
		EXPECT_EQ(Fresh->ReadHeightOffset(), Case.Expected) << Case.Name;
		EXPECT_EQ(Events->SelectionChanges, 0) << Case.Name;
	}
}

// The index is a plain step count and is not reduced to one turn, so 5 - 7 gives -2. At the limits
// the sum wraps in 32 bits: twice MAX_int32 is 2^32 - 2, which reads as -2. Signed overflow is
// undefined in C++, so plain int32 addition cannot promise these values.
TEST_F(TavrinBuilderSelection, RotationIsUnboundedAndWrapsOnlyAtTheIntegerLimits)
{
	const struct
	{
		int32 Start;
		int32 Steps;
		int32 Expected;
	} Cases[] = {
		{ 5, -7, -2 },
		{ MAX_int32, 1, MIN_int32 },
		{ MIN_int32, -1, MAX_int32 },
		{ MIN_int32, MIN_int32, 0 },
		{ MAX_int32, MAX_int32, -2 },
		{ MAX_int32, MIN_int32, -1 },
	};
	for (const auto& Case : Cases)
	{
		UBuilderTestComponent* Fresh = NewBuilder();
		Fresh->Rotate(Case.Start);
		Fresh->Rotate(Case.Steps);
		EXPECT_EQ(Fresh->ReadRotationIndex(), Case.Expected) << Case.Start << " + " << Case.Steps;
		EXPECT_EQ(Events->SelectionChanges, 0);
	}
}

TEST_F(TavrinBuilderSelection, BuildModeIsAnnouncedOncePerChange)
{
	Builder->SetBuildMode(true);
	Builder->SetBuildMode(true);
	EXPECT_TRUE(Builder->IsInBuildMode());
	EXPECT_EQ(BuildModeSounds(), 1);
	EXPECT_EQ(Events->BuildModeChanges, TArray<bool>({ true }));
	EXPECT_EQ(Builder->GetSelectedPiece(), Catalogue.WallA) << "entering selects the first category";
	EXPECT_EQ(SelectSounds(), 1);

	// Floor is not what entering would pick by itself, so finding it still selected later shows
	// that entering selects a piece only when there is none.
	Builder->SelectPiece(Catalogue.Floor);
	Builder->ToggleBuildMode();
	EXPECT_FALSE(Builder->IsInBuildMode());
	EXPECT_EQ(Builder->GetSelectedPiece(), Catalogue.Floor) << "the selection survives leaving";
	Builder->ToggleBuildMode();
	EXPECT_EQ(Builder->GetSelectedPiece(), Catalogue.Floor) << "and nothing is selected anew on entering";
	EXPECT_EQ(BuildModeSounds(), 3);
	EXPECT_EQ(Events->BuildModeChanges, TArray<bool>({ true, false, true }));
}

TEST_F(TavrinBuilderSelection, TheHudsSwitchesAndGridSnap)
{
	Builder->SetUIOpen(true);
	EXPECT_TRUE(Builder->IsUIOpen());
	Builder->SetWheelHintSeen(true);
	EXPECT_TRUE(Builder->ReadUsedWheel());
	EXPECT_TRUE(Builder->ReadPickedOnWheel());
	Builder->SetWheelHintSeen(false);
	EXPECT_FALSE(Builder->ReadUsedWheel());
	EXPECT_FALSE(Builder->ReadPickedOnWheel());
	EXPECT_EQ(Events->SelectionChanges, 0);

	// The starting value is read and not assumed, so the test holds whatever the default is.
	const bool bStart = Builder->IsGridSnapOn();
	Builder->ToggleGridSnap();
	EXPECT_NE(Builder->IsGridSnapOn(), bStart);
	Builder->ToggleGridSnap();
	EXPECT_EQ(Builder->IsGridSnapOn(), bStart);
	// Each of the two toggles broadcasts a selection change but plays no sound, while the screen
	// and hint switches above broadcast nothing.
	EXPECT_EQ(Events->SelectionChanges, 2);
	EXPECT_EQ(SelectSounds(), 0);
}
