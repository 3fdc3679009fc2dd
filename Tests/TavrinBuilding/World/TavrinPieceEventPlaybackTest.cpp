// Piece events as a player hears them: a sound by event type, at most three within a quarter of a
// second, and a placement the client already played while predicting it is not played again.
#include "CoreMinimal.h"
#include "Engine/World.h"
#include "Engine/WorldSoundLog.h"
#include "Sound/SoundWave.h"
#include "Data/TavrinPiece.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinPieceSet.h"
#include "Data/TavrinSettings.h"
#include "World/TavrinBuildingSubsystem.h"
#include "Data/TavrinBuildingTestUtils.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace TavrinBuildingTest;

namespace
{
	// Each test gets a world of its own, so no sound budget or prediction carries over from one to
	// the next. The settings object is shared by the whole process and has to be restored by the
	// test that changes it.
	class TavrinPieceEventPlayback : public ::testing::Test
	{
	protected:
		FWorld World;
		UTavrinBuildingSubsystem* Subsystem = nullptr;
		const UTavrinPieceSet* Set = nullptr;
		// One piece with sounds of its own on its last tier only.
		UTavrinPieceDefinition* Piece = nullptr;
		// Two separate objects, so comparing pointers tells the tier's place sound from its
		// destroy sound and from those of the set.
		USoundBase* TierPlace = nullptr;
		USoundBase* TierDestroy = nullptr;

		void SetUp() override
		{
			Subsystem = UTavrinBuildingSubsystem::Get(World.Get());
			ASSERT_NE(Subsystem, nullptr);
			// The sets have to be there before the first one is taken; the assertion guards the
			// index.
			Subsystem->EnsurePieceSets();
			ASSERT_FALSE(Subsystem->GetPieceSets().IsEmpty());
			Set = Subsystem->GetPieceSets()[0];
			FTierSetup Plain;
			FTierSetup Voiced;
			Piece = Definition(TEXT("PD_Voiced"), { Plain, Voiced });
			TierPlace = NewObject<USoundWave>();
			TierDestroy = NewObject<USoundWave>();
			Piece->Tiers[1].PlaceSound = TierPlace;
			Piece->Tiers[1].DestroySound = TierDestroy;
			FWorldSoundLog::Get(World.Get()).Reset();
		}

		// The defaults put the event at the origin on tier 0, which has no sounds of its own and
		// so falls back to those of the set.
		FTavrinPieceEvent Event(ETavrinPieceEventType Type, const FVector& Location = FVector(0.0f, 0.0f, 0.0f), uint8 Tier = 0) const
		{
			FTavrinPieceEvent Made;
			Made.Type = Type;
			Made.Piece = Piece;
			Made.Tier = Tier;
			Made.Location = Location;
			return Made;
		}

		// A running total since the last reset of the log, so later expectations in a test include
		// the earlier sounds.
		int32 Played() const { return FWorldSoundLog::Get(World.Get()).Num(); }

		// Lets the sound budget recover.
		void Wait(float Seconds = 0.3f) { World.Tick(Seconds); }

		// Asks the set through the same lookup for every kind, so the table below checks which
		// kind an event chooses, not which asset stands behind it.
		USoundBase* SetSound(ETavrinSoundKind Kind) const { return UTavrinPieceSet::GetSound(Set, Kind); }
	};
}

TEST_F(TavrinPieceEventPlayback, EachEventTypeHasItsSound)
{
	// Upgraded, Repaired, Damaged, Demolished and Collapsed use tier 1 on purpose: it has sounds
	// of its own, and these events must still take the set's. Destroyed and Decayed appear on both
	// tiers, once with the fallback and once with the tier's sound.
	const struct
	{
		ETavrinPieceEventType Type;
		uint8 Tier;
		USoundBase* Expected;
	} Cases[] = {
		{ ETavrinPieceEventType::Placed, 0, SetSound(ETavrinSoundKind::Place) },
		{ ETavrinPieceEventType::Placed, 1, TierPlace },
		{ ETavrinPieceEventType::Placed, 9, TierPlace }, // the tier index is clamped to the last tier
		{ ETavrinPieceEventType::Upgraded, 1, SetSound(ETavrinSoundKind::Upgrade) },
		{ ETavrinPieceEventType::Repaired, 1, SetSound(ETavrinSoundKind::Repair) },
		{ ETavrinPieceEventType::Damaged, 1, SetSound(ETavrinSoundKind::Hit) },
		{ ETavrinPieceEventType::Demolished, 1, SetSound(ETavrinSoundKind::Demolish) },
		{ ETavrinPieceEventType::Destroyed, 0, SetSound(ETavrinSoundKind::Demolish) },
		{ ETavrinPieceEventType::Destroyed, 1, TierDestroy },
		{ ETavrinPieceEventType::Decayed, 0, SetSound(ETavrinSoundKind::Demolish) },
		{ ETavrinPieceEventType::Decayed, 1, TierDestroy },
		{ ETavrinPieceEventType::Collapsed, 1, SetSound(ETavrinSoundKind::Collapse) },
	};
	const FVector Where(120.0f, -40.0f, 30.0f);
	for (const auto& Case : Cases)
	{
		// Without this a sound that failed to load would be compared as null.
		ASSERT_NE(Case.Expected, nullptr) << int32(Case.Type);
		FWorldSoundLog::Get(World.Get()).Reset();
		Subsystem->PlayPieceEvent(Event(Case.Type, Where, Case.Tier));
		const TArray<FWorldSoundLogEntry>& Sounds = FWorldSoundLog::Get(World.Get()).GetEntries();
		ASSERT_EQ(Sounds.Num(), 1) << int32(Case.Type) << " tier " << int32(Case.Tier);
		EXPECT_EQ(Sounds[0].Sound, Case.Expected) << int32(Case.Type) << " tier " << int32(Case.Tier);
		EXPECT_FALSE(Sounds[0].bIs2D);
		EXPECT_TRUE(Sounds[0].Location.Equals(Where, 0.01f));
		EXPECT_EQ(Sounds[0].Volume, 1.0f);
		EXPECT_EQ(Sounds[0].Pitch, 1.0f);
		// Lets the sound leave the quarter-second window; otherwise the fourth case would be the
		// first to stay silent.
		Wait();
	}
}

TEST_F(TavrinPieceEventPlayback, AtMostThreeSoundsStartWithinAQuarterSecond)
{
	for (int32 Index = 0; Index < 5; ++Index)
	{
		Subsystem->PlayPieceEvent(Event(ETavrinPieceEventType::Destroyed, FVector(Index * 400.0f, 0.0f, 0.0f)));
	}
	// The first three events take the whole budget, and the two after them are dropped.
	EXPECT_EQ(Played(), 3);
	World.Tick(0.2f);
	// Another event type, to show that all types draw on one budget.
	Subsystem->PlayPieceEvent(Event(ETavrinPieceEventType::Damaged));
	EXPECT_EQ(Played(), 3) << "still inside the quarter second";
	World.Tick(0.1f);
	Subsystem->PlayPieceEvent(Event(ETavrinPieceEventType::Damaged));
	// At 0.3 s the first three sounds have left the window. The total is 3 + 1, so the sounds
	// dropped earlier are not played late.
	EXPECT_EQ(Played(), 4);
}

TEST_F(TavrinPieceEventPlayback, APredictedPlacementIsHeardOnce)
{
	const FVector Spot(500.0f, 500.0f, 0.0f);
	const float Now = World.Get()->GetRealTimeSeconds();
	Subsystem->AddRecentLocalEvent(Spot, Now);
	// The same spot and time again: the two entries must stay separate, since each stands for one
	// placement.
	Subsystem->AddRecentLocalEvent(Spot, Now);

	Subsystem->PlayPieceEvent(Event(ETavrinPieceEventType::Damaged, Spot));
	EXPECT_EQ(Subsystem->GetRecentLocalEvents().Num(), 2) << "only a placement is an echo";
	// The offset is about 8.66 units long (the root of 75), which is within the 10 units that
	// still match.
	Subsystem->PlayPieceEvent(Event(ETavrinPieceEventType::Placed, Spot + FVector(5.0f, 5.0f, 5.0f)));
	Subsystem->PlayPieceEvent(Event(ETavrinPieceEventType::Placed, Spot));
	EXPECT_EQ(Subsystem->GetRecentLocalEvents().Num(), 0) << "each prediction swallows one echo";
	// The one sound is the damage event; both placements were swallowed.
	EXPECT_EQ(Played(), 1);
	Wait();
	Subsystem->PlayPieceEvent(Event(ETavrinPieceEventType::Placed, Spot));
	EXPECT_EQ(Played(), 2) << "a third placement at the spot is heard";
}

TEST_F(TavrinPieceEventPlayback, OnlyANearbyRecentPredictionSuppressesAPlacement)
{
	const FVector Spot(0.0f, 0.0f, 0.0f);
	Subsystem->AddRecentLocalEvent(Spot, World.Get()->GetRealTimeSeconds());
	// The reach is exclusive: 9.9 matches and uses up the prediction, while exactly 10 below does
	// not and leaves it in the list.
	Subsystem->PlayPieceEvent(Event(ETavrinPieceEventType::Placed, Spot + FVector(9.9f, 0.0f, 0.0f)));
	EXPECT_EQ(Played(), 0) << "9.9 units away is the predicted placement";
	EXPECT_EQ(Subsystem->GetRecentLocalEvents().Num(), 0);

	Subsystem->AddRecentLocalEvent(Spot, World.Get()->GetRealTimeSeconds());
	Subsystem->PlayPieceEvent(Event(ETavrinPieceEventType::Placed, Spot + FVector(10.0f, 0.0f, 0.0f)));
	EXPECT_EQ(Played(), 1) << "10 units away is another placement";
	EXPECT_EQ(Subsystem->GetRecentLocalEvents().Num(), 1);

	World.Tick(3.1f);
	// Right on the spot, so only the age of 3.1 s can keep the prediction from matching.
	Subsystem->PlayPieceEvent(Event(ETavrinPieceEventType::Placed, Spot));
	EXPECT_EQ(Played(), 2) << "a prediction older than 3 seconds no longer counts";
	EXPECT_EQ(Subsystem->GetRecentLocalEvents().Num(), 0) << "old predictions are dropped";

	const float Now = World.Get()->GetRealTimeSeconds();
	// Makes sure rounding does not push the age off 3 seconds, or the check below would test the
	// wrong side of the limit.
	ASSERT_EQ(Now - (Now - 3.0f), 3.0f);
	Subsystem->AddRecentLocalEvent(Spot, Now - 3.0f);
	Subsystem->PlayPieceEvent(Event(ETavrinPieceEventType::Placed, Spot));
	// The age limit is inclusive, unlike the distance: the total stays at 2 because this placement
	// was swallowed.
	EXPECT_EQ(Played(), 2) << "a prediction exactly 3 seconds old still counts";
	EXPECT_EQ(Subsystem->GetRecentLocalEvents().Num(), 0);
}

TEST_F(TavrinPieceEventPlayback, NothingPlaysWithoutDefinitionOrOnADedicatedServer)
{
	FTavrinPieceEvent Empty = Event(ETavrinPieceEventType::Destroyed);
	Empty.Piece = nullptr;
	Subsystem->PlayPieceEvent(Empty);
	EXPECT_EQ(Played(), 0);

	const ENetMode Saved = World.Get()->GetNetMode();
	World.Get()->SetNetMode(NM_DedicatedServer);
	// Lies at the origin, where the default placement event falls. On a client that event would
	// use it up, so the count of 1 below shows that the server left it alone.
	Subsystem->AddRecentLocalEvent(FVector(0.0f, 0.0f, 0.0f), World.Get()->GetRealTimeSeconds());
	Subsystem->PlayPieceEvent(Event(ETavrinPieceEventType::Destroyed));
	Subsystem->PlayPieceEvent(Event(ETavrinPieceEventType::Placed));
	World.Get()->SetNetMode(Saved);
	EXPECT_EQ(Played(), 0);
	// Neither the event without a definition nor those on the server may take a share of the sound
	// budget.
	EXPECT_TRUE(Subsystem->GetRecentSoundTimes().IsEmpty());
	EXPECT_EQ(Subsystem->GetRecentLocalEvents().Num(), 1) << "a dedicated server consumes no prediction";
	EXPECT_EQ(Subsystem->GetEffects(), nullptr);
}

// A sound the settings name that does not exist is said once per path, however many pieces of a
// collapse ask for it; nothing plays in its place.
TEST_F(TavrinPieceEventPlayback, AMissingSoundIsSaidOncePerPath)
{
	// This is the one default object of the class, so a change made here is seen by every later
	// test until it is put back.
	UTavrinSettings* Settings = GetMutableDefault<UTavrinSettings>();
	const TSoftObjectPtr<USoundBase> CollapseSound = Settings->CollapseSound;
	const TSoftObjectPtr<USoundBase> DemolishSound = Settings->DemolishSound;
	Settings->CollapseSound = TSoftObjectPtr<USoundBase>(FSoftObjectPath(TEXT("/TavrinBuilding/Audio/S_Tavrin_NoCollapse.S_Tavrin_NoCollapse")));
	Settings->DemolishSound = TSoftObjectPtr<USoundBase>(FSoftObjectPath(TEXT("/TavrinBuilding/Audio/S_Tavrin_NoDemolish.S_Tavrin_NoDemolish")));
	testing::internal::CaptureStderr();
	// The 48 events name two paths and must give two messages. The loop variable hides the
	// fixture's Piece, but Event still uses the member.
	for (int32 Piece = 0; Piece < 24; ++Piece)
	{
		Subsystem->PlayPieceEvent(Event(ETavrinPieceEventType::Collapsed, FVector(Piece * 300.0f, 0.0f, 0.0f)));
		Subsystem->PlayPieceEvent(Event(ETavrinPieceEventType::Demolished, FVector(Piece * 300.0f, 300.0f, 0.0f)));
	}
	std::istringstream Output(testing::internal::GetCapturedStderr());
	// Restored before the first assertion, because a failing one leaves the function and would
	// hand the missing paths to later tests.
	Settings->CollapseSound = CollapseSound;
	Settings->DemolishSound = DemolishSound;

	std::vector<std::string> Said;
	for (std::string Line; std::getline(Output, Line);)
	{
		Said.push_back(Line);
	}
	// Each captured line counts, so any other output on stderr fails this too. The empty case is
	// handled apart because back() needs at least one element.
	ASSERT_EQ(Said.size(), 2u) << (Said.empty() ? std::string() : Said.back());
	// The collapse comes first because the loop plays it first.
	EXPECT_NE(Said[0].find("cannot load '/TavrinBuilding/Audio/S_Tavrin_NoCollapse.S_Tavrin_NoCollapse'"), std::string::npos) << Said[0];
	EXPECT_NE(Said[1].find("cannot load '/TavrinBuilding/Audio/S_Tavrin_NoDemolish.S_Tavrin_NoDemolish'"), std::string::npos) << Said[1];
	EXPECT_EQ(Played(), 0);
}
