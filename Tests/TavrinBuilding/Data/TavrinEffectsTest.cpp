// Debris as a player sees it: seven chips thrown off an impact and away from the surface, whole
// pieces drifting away, everything shrinking out within its lifetime, and never more than 64 alive.
#include "CoreMinimal.h"
#include "Engine/World.h"
#include "Components/StaticMeshComponent.h"
#include "UObject/UnrealType.h"
#include "Data/TavrinEffects.h"
#include "TavrinBuildingTestUtils.h"

#include <gtest/gtest.h>

using namespace TavrinBuildingTest;

namespace
{
	// Binary-exact, so that ages add up to exact multiples.
	constexpr float Frame = 1.0f / 64.0f;

	// Gives each test a fresh world with one effects actor at the origin and a chip mesh. Time
	// moves only when a test ticks the world, so debris spawned without a tick in between has age
	// zero and cannot expire.
	class TavrinEffects : public ::testing::Test
	{
	protected:
		FWorld World;
		ATavrinEffects* Effects = nullptr;
		UStaticMesh* Chip = nullptr;

		void SetUp() override
		{
			Effects = World.Get()->SpawnActor<ATavrinEffects>(FVector(0.0f, 0.0f, 0.0f), FRotator(0.0f, 0.0f, 0.0f));
			ASSERT_NE(Effects, nullptr);
			Chip = Mesh(TEXT("SM_TestChip"));
		}

		// The live debris components, oldest first.
		TArray<UStaticMeshComponent*> Live() const
		{
			// The array is found by its property name, so renaming it trips the check. It is
			// returned as a copy: a list taken earlier keeps its order and its pointers while the
			// actor drops or destroys components.
			const FArrayProperty* Property = FindFProperty<FArrayProperty>(ATavrinEffects::StaticClass(), TEXT("Components"));
			check(Property);
			return *Property->ContainerPtrToValuePtr<TArray<UStaticMeshComponent*>>(Effects);
		}

		// How far each live component moves in one frame, per second.
		TArray<FVector> VelocitiesOverOneFrame()
		{
			// The components are read again after the tick, so callers must use this only when no
			// debris can expire within that one frame.
			const TArray<UStaticMeshComponent*> Before = Live();
			TArray<FVector> Start;
			for (const UStaticMeshComponent* Component : Before)
			{
				Start.Add(Component->GetComponentLocation());
			}
			World.Tick(Frame);
			TArray<FVector> Velocities;
			for (int32 Index = 0; Index < Before.Num(); ++Index)
			{
				// The result includes the first frame's gravity, since speed changes before the
				// position does: a lift of 120 shows up as 120 - 980/64 = 104.6875.
				Velocities.Add((Before[Index]->GetComponentLocation() - Start[Index]) / Frame);
			}
			return Velocities;
		}
	};
}

// The table pairs the normal passed in with the direction expected from it. A zero normal falls
// back to straight up, and normals of length 3 or 0.5 must act like unit ones, otherwise the start
// offset and the throw would scale with them.
TEST_F(TavrinEffects, ChipsFlyOffTheImpactAwayFromTheSurface)
{
	const struct
	{
		FVector Normal;
		FVector Away;
	} Cases[] = {
		{ FVector(0.0f, 0.0f, 0.0f), FVector(0.0f, 0.0f, 1.0f) },
		{ FVector(3.0f, 0.0f, 0.0f), FVector(1.0f, 0.0f, 0.0f) },
		{ FVector(0.0f, -0.5f, 0.0f), FVector(0.0f, -1.0f, 0.0f) },
		{ FVector(0.0f, 0.0f, -1.0f), FVector(0.0f, 0.0f, -1.0f) },
	};
	const FVector Impact(200.0f, -40.0f, 90.0f);
	for (int32 Seed = 1; Seed <= 12; ++Seed)
	{
		for (const auto& Case : Cases)
		{
			// Seeding again for each case makes a failure repeatable from the seed printed with
			// it, whatever ran before.
			FMath::RandInit(Seed);
			const int32 Before = 0;
			ASSERT_TRUE(Live().IsEmpty());
			Effects->SpawnDebris(Chip, Impact, Case.Normal);
			const TArray<UStaticMeshComponent*> All = Live();
			ASSERT_EQ(All.Num(), Before + 7);
			for (int32 Index = Before; Index < All.Num(); ++Index)
			{
				const UStaticMeshComponent* Made = All[Index];
				// Chips start 4 units off the surface: with the normal (3, 0, 0) the impact (200,
				// -40, 90) gives (204, -40, 90).
				EXPECT_TRUE(Made->GetComponentLocation().Equals(Impact + 4.0f * Case.Away, 0.001f)) << Seed;
				const FVector Scale = Made->GetComponentScale();
				EXPECT_GE(Scale.X, 0.6f) << Seed;
				EXPECT_LE(Scale.X, 1.25f) << Seed;
				EXPECT_FLOAT_EQ(Scale.Y, Scale.X);
				EXPECT_FLOAT_EQ(Scale.Z, Scale.X);
			}
			const TArray<FVector> Velocities = VelocitiesOverOneFrame();
			for (int32 Index = Before; Index < Velocities.Num(); ++Index)
			{
				// Take back the lift and one frame of gravity to find the throw itself.
				const FVector Throw = Velocities[Index] - FVector(0.0f, 0.0f, 120.0f - 980.0f * Frame);
				// The speed comes from a position difference multiplied by 64, which magnifies
				// float rounding, hence the margin of 0.05 at both ends.
				EXPECT_GE(Throw.Size(), 180.0f - 0.05f) << Seed;
				EXPECT_LE(Throw.Size(), 420.0f + 0.05f) << Seed;
				// A direction of at most 0.75 added to the normal never turns back into the surface.
				EXPECT_GT(FVector::DotProduct(Throw.GetSafeNormal(), Case.Away), 0.25f) << Seed;
			}
			// Two ticks of 0.5 s outlast any chip, which leaves the actor empty as the next case
			// demands.
			World.Tick(0.5f, 2);
		}
	}
}

TEST_F(TavrinEffects, ChipsStayFullSizeThenShrinkAndAreGoneWithinTheirLifetime)
{
	for (int32 Seed = 1; Seed <= 8; ++Seed)
	{
		FMath::RandInit(Seed);
		Effects->SpawnDebris(Chip, FVector(0.0f, 0.0f, 100.0f), FVector(0.0f, 0.0f, 1.0f));
		EXPECT_EQ(Effects->GetActiveDebrisCount(), 7);
		const TArray<UStaticMeshComponent*> Chips = Live();
		TArray<float> BaseScales;
		TArray<float> Previous;
		for (const UStaticMeshComponent* Made : Chips)
		{
			// X alone is enough, because chips are scaled evenly on all three axes.
			BaseScales.Add(Made->GetComponentScale().X);
		}
		Previous = BaseScales;
		// No chip lives shorter than 0.5 s (32 frames) or longer than 0.8 s (51.2 frames).
		for (int32 Tick = 1; Tick <= 52; ++Tick)
		{
			World.Tick(Frame);
			// Up to frame 31 every chip must still be alive, so the list taken at the start can be
			// read by index. From frame 32 on chips may vanish one by one, and only the end state
			// is checked.
			if (Tick < 32)
			{
				ASSERT_EQ(Effects->GetActiveDebrisCount(), 7) << Seed << " at frame " << Tick;
				for (int32 Index = 0; Index < Chips.Num(); ++Index)
				{
					const float Scale = Chips[Index]->GetComponentScale().X;
					if (Tick <= 10)
					{
						// 0.16 s lies within the first 32 % of even the shortest life.
						EXPECT_FLOAT_EQ(Scale, BaseScales[Index]) << Seed;
					}
					// Each frame is compared with the one before, so a scale that grows back even
					// briefly fails.
					EXPECT_LE(Scale, Previous[Index] + 0.0001f) << Seed;
					// Shrinking stops at 2 % of the chip's own starting scale, so a chip that
					// began at 0.6 never gets below 0.012.
					EXPECT_GE(Scale, BaseScales[Index] * 0.02f - 0.0001f) << Seed;
					Previous[Index] = Scale;
				}
			}
		}
		// Frame 52 is 0.8125 s, just past the longest life of 0.8 s.
		EXPECT_EQ(Effects->GetActiveDebrisCount(), 0) << Seed;
		EXPECT_TRUE(Live().IsEmpty());
		for (const UStaticMeshComponent* Made : Chips)
		{
			EXPECT_TRUE(Made->IsBeingDestroyed() || !Made->IsRegistered()) << "chips are destroyed, not kept";
		}
	}
}

// Ten hits of 7 chips make 70, so the 6 oldest must go: the first hit loses its chips 0 to 5, and
// its chip 6 becomes the oldest one left. Nothing ticks here, so the cap alone removes them.
TEST_F(TavrinEffects, TenHitsKeepTheNewestSixtyFour)
{
	FMath::RandInit(5);
	Effects->SpawnDebris(Chip, FVector(0.0f, 0.0f, 0.0f), FVector(0.0f, 0.0f, 1.0f));
	const TArray<UStaticMeshComponent*> First = Live();
	for (int32 Hit = 1; Hit < 10; ++Hit)
	{
		Effects->SpawnDebris(Chip, FVector(100.0f * Hit, 0.0f, 0.0f), FVector(0.0f, 0.0f, 1.0f));
		EXPECT_LE(Effects->GetActiveDebrisCount(), 64);
	}
	EXPECT_EQ(Effects->GetActiveDebrisCount(), 64);
	const TArray<UStaticMeshComponent*> Kept = Live();
	ASSERT_EQ(Kept.Num(), 64);
	for (int32 Index = 0; Index < 6; ++Index)
	{
		EXPECT_FALSE(Kept.Contains(First[Index])) << Index;
		EXPECT_TRUE(First[Index]->IsBeingDestroyed()) << Index;
	}
	EXPECT_EQ(Kept[0], First[6]) << "the rest keep their order";
	EXPECT_FALSE(First[6]->IsBeingDestroyed());
	// The last hit was at x = 900 with an upward normal, so its chips sit 4 units above it. This
	// shows that the newest debris is kept rather than refused.
	EXPECT_TRUE(Kept.Last()->GetComponentLocation().Equals(FVector(900.0f, 0.0f, 4.0f), 0.001f));
}

TEST_F(TavrinEffects, WholePiecesAndChipsShareTheCap)
{
	for (int32 Piece = 0; Piece < 64; ++Piece)
	{
		Effects->SpawnPieceDebris(Chip, FTransform(FVector(10.0f * Piece, 0.0f, 0.0f)), false);
	}
	const TArray<UStaticMeshComponent*> Pieces = Live();
	Effects->SpawnDebris(Chip, FVector(0.0f, 0.0f, 0.0f), FVector(0.0f, 0.0f, 1.0f));
	EXPECT_EQ(Effects->GetActiveDebrisCount(), 64);
	const TArray<UStaticMeshComponent*> Kept = Live();
	// 64 pieces and 7 chips make 71, so pieces 0 to 6 are dropped and piece 7 leads the list.
	EXPECT_EQ(Kept[0], Pieces[7]);
	EXPECT_TRUE(Pieces[6]->IsBeingDestroyed());
}

TEST_F(TavrinEffects, AWholePieceSinksWhenItCollapsedAndLiftsOtherwise)
{
	// The turn and the uneven scale make sure that the whole transform is taken over and that
	// shrinking keeps the piece's proportions.
	const FTransform Place(FRotator(0.0f, 90.0f, 0.0f), FVector(300.0f, 0.0f, 50.0f), FVector(1.0f, 2.0f, 1.0f));
	const struct
	{
		bool bCollapse;
		float RiseSpeed;
	} Cases[] = { { true, -50.0f }, { false, 120.0f } };
	for (const auto& Case : Cases)
	{
		Effects->SpawnPieceDebris(Chip, Place, Case.bCollapse);
		ASSERT_EQ(Effects->GetActiveDebrisCount(), 1);
		UStaticMeshComponent* Made = Live()[0];
		EXPECT_TRUE(Made->GetComponentTransform().Equals(Place, 0.001f));
		const FVector Velocity = VelocitiesOverOneFrame()[0];
		// Gravity takes 980/64 = 15.3125 in the first frame, so a collapsing piece is expected at
		// -65.3125 and the other at 104.6875.
		EXPECT_NEAR(Velocity.Z, Case.RiseSpeed - 980.0f * Frame, 0.05f) << Case.bCollapse;
		// The first live component drifts by x = 4/11.
		EXPECT_NEAR(Velocity.X, -10.909f, 0.05f);
		// Both cases expect the same sideways drift, because each piece is spawned while no other
		// debris is alive.
		EXPECT_NEAR(Velocity.Y, 8.182f, 0.05f);
		// Full size until 32 % of 1.1 s, 2 % in the last frame, gone at 1.1 s.
		World.Tick(Frame, 21);
		// With the frame spent on measuring velocity this is frame 22, or 0.344 s, and shrinking
		// starts at 0.32 * 1.1 = 0.352 s. Two more frames reach 0.375 s, where the scale must have
		// dropped.
		EXPECT_TRUE(Made->GetComponentScale().Equals(FVector(1.0f, 2.0f, 1.0f), 0.0001f));
		World.Tick(Frame, 2);
		EXPECT_LT(Made->GetComponentScale().X, 1.0f);
		World.Tick(Frame, 46);
		ASSERT_EQ(Effects->GetActiveDebrisCount(), 1) << "alive at 70/64 s";
		// The 2 % floor applies to each axis of the starting scale, so Y ends at 2 * 0.02 = 0.04.
		// One more frame makes 71/64 = 1.109 s, past the lifetime.
		EXPECT_TRUE(Made->GetComponentScale().Equals(FVector(0.02f, 0.04f, 0.02f), 0.0001f));
		World.Tick(Frame);
		EXPECT_EQ(Effects->GetActiveDebrisCount(), 0);
		EXPECT_TRUE(Made->IsBeingDestroyed());
	}
}

// Twelve pieces spawned without a tick see 0 to 11 live ones before them, so the last one gets the
// drift of the first again.
TEST_F(TavrinEffects, PiecesSpreadByTheirCountRepeatEveryEleven)
{
	for (int32 Piece = 0; Piece < 12; ++Piece)
	{
		Effects->SpawnPieceDebris(Chip, FTransform(FVector(0.0f, 100.0f * Piece, 0.0f)), true);
	}
	const TArray<FVector> Velocities = VelocitiesOverOneFrame();
	ASSERT_EQ(Velocities.Num(), 12);
	EXPECT_TRUE(Velocities[0].Equals(Velocities[11], 0.01f));
	EXPECT_FALSE(Velocities[0].Equals(Velocities[1], 0.01f));
}

TEST_F(TavrinEffects, ANullMeshSpawnsNothing)
{
	Effects->SpawnDebris(nullptr, FVector(0.0f, 0.0f, 0.0f), FVector(0.0f, 0.0f, 1.0f));
	Effects->SpawnPieceDebris(nullptr, FTransform::Identity, true);
	EXPECT_EQ(Effects->GetActiveDebrisCount(), 0);
	EXPECT_TRUE(Live().IsEmpty());
}

TEST_F(TavrinEffects, ChipsCostOnlyTheirDrawWholePiecesCastShadows)
{
	Effects->SpawnDebris(Chip, FVector(0.0f, 0.0f, 0.0f), FVector(0.0f, 0.0f, 1.0f));
	Effects->SpawnPieceDebris(Chip, FTransform::Identity, false);
	const TArray<UStaticMeshComponent*> All = Live();
	ASSERT_EQ(All.Num(), 8);
	for (int32 Index = 0; Index < All.Num(); ++Index)
	{
		const UStaticMeshComponent* Made = All[Index];
		EXPECT_EQ(Made->GetStaticMesh(), Chip);
		EXPECT_EQ(Made->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
		EXPECT_FALSE(Made->CanEverAffectNavigation());
		EXPECT_EQ(Made->Mobility, EComponentMobility::Movable);
		EXPECT_TRUE(Made->IsRegistered());
		EXPECT_TRUE(Made->HasAnyFlags(RF_Transient));
		EXPECT_EQ(Made->GetOwner(), Effects);
		// The seven chips were spawned first and hold indices 0 to 6, which leaves index 7 for the
		// whole piece, the one that casts a shadow.
		EXPECT_EQ(Made->CastShadow, Index == 7) << Index;
	}
}

TEST_F(TavrinEffects, AComponentDestroyedFromOutsideOnlyTakesItsRecord)
{
	Effects->SpawnDebris(Chip, FVector(0.0f, 0.0f, 0.0f), FVector(0.0f, 0.0f, 1.0f));
	const TArray<UStaticMeshComponent*> Chips = Live();
	Chips[3]->DestroyComponent();
	// The actor drops the record of a destroyed component when it next ticks, so the count is read
	// only after this frame.
	World.Tick(Frame);
	EXPECT_EQ(Effects->GetActiveDebrisCount(), 6);
	const TArray<UStaticMeshComponent*> Kept = Live();
	EXPECT_FALSE(Kept.Contains(Chips[3]));
	EXPECT_EQ(Kept[3], Chips[4]) << "the others keep their order";
}
