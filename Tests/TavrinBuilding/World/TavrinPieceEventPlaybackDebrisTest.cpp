// The debris of piece events: every piece that is gone leaves one mesh of its shape at its place,
// sinking when it collapsed and first lifting otherwise, whatever the sound budget drops; other
// events leave none, and the world's one effects actor is shared with the hit playback.
#include "CoreMinimal.h"
#include "Engine/World.h"
#include "Engine/WorldSoundLog.h"
#include "Engine/WorldTestAccess.h"
#include "Components/StaticMeshComponent.h"
#include "UObject/UnrealType.h"
#include "Data/TavrinEffects.h"
#include "Data/TavrinPiece.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinPieceSet.h"
#include "World/TavrinBuildingSubsystem.h"
#include "EffectsTestTypes.h"
#include "Data/TavrinBuildingTestUtils.h"

#include <gtest/gtest.h>

using namespace TavrinBuildingTest;

namespace
{
	// A sixty-fourth of a second is exact in binary floating point, and a step this short samples
	// the debris just after it starts to move.
	constexpr float Frame = 1.0f / 64.0f;

	class TavrinPieceEventPlaybackDebris : public ::testing::Test
	{
	protected:
		FWorld World;
		UTavrinBuildingSubsystem* Subsystem = nullptr;
		// Tier 0 has a mesh, tier 1 none.
		UTavrinPieceDefinition* Piece = nullptr;
		UStaticMesh* WallMesh = nullptr;

		// A failed assertion here also skips the test body, so the tests use Subsystem without
		// checking it again.
		void SetUp() override
		{
			Subsystem = UTavrinBuildingSubsystem::Get(World.Get());
			ASSERT_NE(Subsystem, nullptr);
			FTierSetup Meshed;
			Meshed.Mesh = WallMesh = Mesh(TEXT("SM_DebrisWall"));
			FTierSetup Bare;
			Piece = Definition(TEXT("PD_DebrisWall"), { Meshed, Bare });
			// The counts in the tests start from zero, whatever the setup may have played.
			FWorldSoundLog::Get(World.Get()).Reset();
		}

		// Builds an event without playing it. The yaw of 90 degrees is there so that debris which
		// lost its rotation fails the transform check; the default tier 0 is the one with a mesh.
		FTavrinPieceEvent Event(ETavrinPieceEventType Type, const FVector& Location, uint8 Tier = 0) const
		{
			FTavrinPieceEvent Made;
			Made.Type = Type;
			Made.Piece = Piece;
			Made.Tier = Tier;
			Made.Location = Location;
			Made.Rotation = FRotator(0.0f, 90.0f, 0.0f);
			return Made;
		}

		// A missing effects actor counts as zero debris, so a result of 0 does not tell whether
		// the actor exists.
		int32 LiveDebris() const
		{
			const ATavrinEffects* Effects = Subsystem->GetEffects();
			return Effects ? Effects->GetActiveDebrisCount() : 0;
		}

		// Reads the actor's array through reflection, so the string must match the property's
		// name. Call it only once the effects actor exists. The array is a copy, but the pointers
		// in it are the actor's own components.
		TArray<UStaticMeshComponent*> LiveComponents() const
		{
			const FArrayProperty* Property = FindFProperty<FArrayProperty>(ATavrinEffects::StaticClass(), TEXT("Components"));
			check(Property && Subsystem->GetEffects());
			return *Property->ContainerPtrToValuePtr<TArray<UStaticMeshComponent*>>(Subsystem->GetEffects());
		}
	};
}

TEST_F(TavrinPieceEventPlaybackDebris, OnlyAPieceThatIsGoneLeavesDebris)
{
	enum class EMotion { None, Sinks, Lifts };
	const struct
	{
		ETavrinPieceEventType Type;
		EMotion Motion;
	} Cases[] = {
		// The events that leave nothing come first: they must not even make the effects actor.
		{ ETavrinPieceEventType::Placed, EMotion::None },
		{ ETavrinPieceEventType::Upgraded, EMotion::None },
		{ ETavrinPieceEventType::Repaired, EMotion::None },
		{ ETavrinPieceEventType::Damaged, EMotion::None },
		{ ETavrinPieceEventType::Demolished, EMotion::Lifts },
		{ ETavrinPieceEventType::Destroyed, EMotion::Lifts },
		{ ETavrinPieceEventType::Collapsed, EMotion::Sinks },
		{ ETavrinPieceEventType::Decayed, EMotion::Lifts },
	};
	const FVector Where(300.0f, 100.0f, 150.0f);
	for (const auto& Case : Cases)
	{
		// Cleared for each case, so that the count of 1 below belongs to this event alone.
		FWorldSoundLog::Get(World.Get()).Reset();
		Subsystem->PlayPieceEvent(Event(Case.Type, Where));
		EXPECT_EQ(FWorldSoundLog::Get(World.Get()).Num(), 1) << int32(Case.Type);
		if (Case.Motion == EMotion::None)
		{
			// This holds only while no earlier case has made the actor, hence the order of the
			// table.
			EXPECT_EQ(Subsystem->GetEffects(), nullptr) << int32(Case.Type);
			// Steps past the quarter second of the sound budget. Without it Placed, Upgraded and
			// Repaired would use up the three sounds and Damaged would be silent.
			World.Tick(0.3f);
			continue;
		}
		// Must stop here on failure, because the next line takes element 0. Debris left over from
		// an earlier case would make the count 2.
		ASSERT_EQ(LiveDebris(), 1) << int32(Case.Type);
		UStaticMeshComponent* Debris = LiveComponents()[0];
		EXPECT_EQ(Debris->GetStaticMesh(), WallMesh);
		EXPECT_TRUE(Debris->GetComponentTransform().Equals(FTransform(FRotator(0.0f, 90.0f, 0.0f), Where, FVector(1.0f, 1.0f, 1.0f)), 0.001f)) << int32(Case.Type);
		const float StartZ = Debris->GetComponentLocation().Z;
		World.Tick(Frame);
		// Only the sign is checked, so the speed may change freely. It is taken after one frame
		// because lifting debris does not keep rising.
		const float Rise = Debris->GetComponentLocation().Z - StartZ;
		if (Case.Motion == EMotion::Sinks)
		{
			EXPECT_LT(Rise, 0.0f) << int32(Case.Type);
		}
		else
		{
			EXPECT_GT(Rise, 0.0f) << int32(Case.Type);
		}
		// Gone after 1.1 s, and the sound budget has recovered.
		World.Tick(0.6f, 2);
		// The frame of 1/64 s and two steps of 0.6 s add up to about 1.216 s, which is past the
		// 1.1 s.
		EXPECT_EQ(LiveDebris(), 0) << int32(Case.Type);
	}
}

TEST_F(TavrinPieceEventPlaybackDebris, FiveDestroyedInOneBatchSoundThreeTimesAndLeaveFiveDebris)
{
	for (int32 Index = 0; Index < 5; ++Index)
	{
		// No time passes between the five events, so they all compete for the same three sounds.
		Subsystem->PlayPieceEvent(Event(ETavrinPieceEventType::Destroyed, FVector(Index * 300.0f, 0.0f, 0.0f)));
	}
	EXPECT_EQ(FWorldSoundLog::Get(World.Get()).Num(), 3);
	ASSERT_EQ(LiveDebris(), 5);
	const TArray<UStaticMeshComponent*> Debris = LiveComponents();
	for (int32 Index = 0; Index < 5; ++Index)
	{
		// The components stand in the order of the events. Index 3, for example, is expected at X
		// = 900 although its sound was dropped.
		EXPECT_TRUE(Debris[Index]->GetComponentLocation().Equals(FVector(Index * 300.0f, 0.0f, 0.0f), 0.001f)) << Index;
	}
}

TEST_F(TavrinPieceEventPlaybackDebris, ATierWithoutMeshShowsNothing)
{
	// Tier 1 is the one set up without a mesh; the event is still heard.
	Subsystem->PlayPieceEvent(Event(ETavrinPieceEventType::Destroyed, FVector(0.0f, 0.0f, 0.0f), 1));
	EXPECT_EQ(FWorldSoundLog::Get(World.Get()).Num(), 1);
	EXPECT_EQ(LiveDebris(), 0);
}

TEST_F(TavrinPieceEventPlaybackDebris, HitsAndPieceEventsShareOneEffectsActorWhichIsRemadeWhenGone)
{
	AHitPlayingBuilding* Building = World.Get()->SpawnActor<AHitPlayingBuilding>(FVector(0.0f, 0.0f, 0.0f), FRotator(0.0f, 0.0f, 0.0f));
	ASSERT_NE(Building, nullptr);
	// Gives tier 0 a chip mesh for the hit to throw; the setup leaves it out.
	Piece->Tiers[0].ChipMesh = Mesh(TEXT("SM_DebrisChip"));
	Building->PlayHit(Piece, 0, FVector(0.0f, 0.0f, 50.0f), FVector(0.0f, 0.0f, 1.0f));
	ATavrinEffects* Shared = Subsystem->GetEffects();
	ASSERT_NE(Shared, nullptr);
	Subsystem->PlayPieceEvent(Event(ETavrinPieceEventType::Collapsed, FVector(0.0f, 0.0f, 0.0f)));
	EXPECT_EQ(Subsystem->GetEffects(), Shared);
	// One wall from the collapse and seven chips from the hit, all counted by the same actor.
	EXPECT_EQ(Shared->GetActiveDebrisCount(), 8);

	Shared->Destroy();
	Subsystem->PlayPieceEvent(Event(ETavrinPieceEventType::Demolished, FVector(0.0f, 0.0f, 0.0f)));
	ASSERT_NE(Subsystem->GetEffects(), nullptr);
	// Compares addresses only; the destroyed actor is not used again.
	EXPECT_NE(Subsystem->GetEffects(), Shared);
	// The new actor starts empty: the eight pieces of the old one are not carried over.
	EXPECT_EQ(LiveDebris(), 1);
}

TEST_F(TavrinPieceEventPlaybackDebris, WhenTheEffectsActorCannotBeMadeTheEventIsOnlyHeard)
{
	// Arms one failure for this class, so the first event cannot get its actor and the second can.
	FWorldTestAccess::FailNextSpawn(World.Get(), ATavrinEffects::StaticClass());
	Subsystem->PlayPieceEvent(Event(ETavrinPieceEventType::Destroyed, FVector(0.0f, 0.0f, 0.0f)));
	EXPECT_EQ(FWorldSoundLog::Get(World.Get()).Num(), 1);
	EXPECT_EQ(Subsystem->GetEffects(), nullptr);

	Subsystem->PlayPieceEvent(Event(ETavrinPieceEventType::Destroyed, FVector(300.0f, 0.0f, 0.0f)));
	// A failed spawn is not remembered, and the debris it cost is not made up later: the count is
	// 1, not 2.
	EXPECT_EQ(LiveDebris(), 1) << "the next event makes it";
}
