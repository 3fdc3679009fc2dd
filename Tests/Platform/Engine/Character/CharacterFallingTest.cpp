// Falling under gravity, jumping, steering in the air, and moving out of geometry that closed on
// the character.
#include "CharacterTestWorld.h"
#include <gtest/gtest.h>

using namespace CharacterTest;

TEST(CharacterFalling, FallsUnderGravityAndLandsOnTheFloor)
{
	FCharacterTestWorld Test;
	Test.Character->SetActorLocation(FVector(0.f, 0.f, StandingZ(0.f) + 200.f));
	Test.Walk(FVector::ZeroVector, 1);
	EXPECT_TRUE(Test.Movement()->IsFalling());
	// After 0.5 s more: -980 x 0.5 down, 0.5 x 980 x t^2 fallen (the first frame was spent finding no floor).
	Test.Walk(FVector::ZeroVector, 15);
	EXPECT_NEAR(Test.Movement()->Velocity.Z, -980.f * 0.5f, 0.5f);
	EXPECT_NEAR(Test.Location().Z, StandingZ(0.f) + 200.f - 0.5f * 980.f * 0.25f, 1.f);
	Test.Walk(FVector::ZeroVector, 15);
	EXPECT_TRUE(Test.Movement()->IsMovingOnGround());
	EXPECT_EQ(Test.Movement()->Velocity.Z, 0.f);
	EXPECT_NEAR(Test.Location().Z, StandingZ(0.f), 0.3f);
}

TEST(CharacterFalling, JumpRisesToTheHeightOfJumpZVelocityAndLands)
{
	FCharacterTestWorld Test;
	Test.Walk(FVector::ZeroVector, 2);
	const float GroundZ = Test.Location().Z;
	Test.Character->Jump();
	float Highest = GroundZ;
	int32 Frames = 0;
	do
	{
		Test.Walk(FVector::ZeroVector, 1);
		Highest = FMath::Max(Highest, Test.Location().Z);
		++Frames;
	} while (Test.Movement()->IsFalling() && Frames < 60);
	// v^2 / 2g with v = 520: 138 units, less what falls between frames around the top.
	EXPECT_NEAR(Highest - GroundZ, 520.f * 520.f / (2.f * 980.f), 1.f);
	// Up and down again in 2 v / g = 1.06 s.
	EXPECT_NEAR(Frames, 32, 1);
	EXPECT_NEAR(Test.Location().Z, GroundZ, 0.3f);

	// Held down, the press jumped once: the character stays on the floor.
	Test.Walk(FVector::ZeroVector, 10);
	EXPECT_TRUE(Test.Movement()->IsMovingOnGround());
	Test.Character->StopJumping();
	EXPECT_FALSE(Test.Character->bPressedJump);
}

TEST(CharacterFalling, AirControlScalesTheInputWhileFalling)
{
	FCharacterTestWorld Test;
	Test.Character->SetActorLocation(FVector(0.f, 0.f, StandingZ(0.f) + 1000.f));
	Test.Walk(FVector::ZeroVector, 1);
	ASSERT_TRUE(Test.Movement()->IsFalling());
	Test.Walk(FVector(1.f, 0.f, 0.f), 15);
	// 0.4 of 2048 per second for half a second, far from the walking speed.
	EXPECT_NEAR(Test.Movement()->Velocity.X, 0.4f * 2048.f * 0.5f, 0.5f);
	// It never steers faster than walking.
	Test.Walk(FVector(1.f, 0.f, 0.f), 15);
	EXPECT_NEAR(Test.Movement()->Velocity.X, 520.f, 0.01f);
}

TEST(CharacterFalling, WalksOffALedgeAndFalls)
{
	FCharacterTestWorld Test;
	// A platform 300 high whose far edge is at X 100.
	Test.AddBlock(FVector(-400.f, 0.f, 150.f), FVector(500.f, 500.f, 150.f));
	Test.Character->SetActorLocation(FVector(0.f, 0.f, StandingZ(300.f)));
	Test.Walk(FVector(1.f, 0.f, 0.f), 20);
	EXPECT_TRUE(Test.Movement()->IsFalling());
	Test.Walk(FVector(1.f, 0.f, 0.f), 40);
	EXPECT_TRUE(Test.Movement()->IsMovingOnGround());
	EXPECT_NEAR(Test.Location().Z, StandingZ(0.f), 0.3f);
	EXPECT_GT(Test.Location().X, 100.f + Radius);
}

TEST(CharacterPenetration, MovesOutOfWhatClosedOnIt)
{
	struct FCase
	{
		const char* Name;
		FVector Center;
		FVector Extent;
		FVector ExpectedDirection;
	};
	// The character stands at X 0, Y 0; each block reaches 20 units into its capsule.
	const FCase Cases[] = {
		{"a door closing from the front", FVector(38.f - 20.f + 10.f, 0.f, StandingZ(0.f)), FVector(10.f, 100.f, 100.f), FVector(-1.f, 0.f, 0.f)},
		{"a wall placed on its side", FVector(0.f, -(38.f - 20.f + 50.f), StandingZ(0.f)), FVector(200.f, 50.f, 150.f), FVector(0.f, 1.f, 0.f)},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FCharacterTestWorld Test;
		Test.Walk(FVector::ZeroVector, 2);
		const FVector Before = Test.Location();
		Test.AddBlock(Case.Center, Case.Extent);
		Test.Walk(FVector::ZeroVector, 1);
		const FVector Moved = Test.Location() - Before;
		EXPECT_NEAR(FVector::DotProduct(Moved, Case.ExpectedDirection), 20.f, 0.5f);
		EXPECT_NEAR((Moved - Case.ExpectedDirection * FVector::DotProduct(Moved, Case.ExpectedDirection)).Size(), 0.f, 0.5f);

		FHitResult Hit;
		const FVector Location = Test.Location();
		EXPECT_FALSE(Test.World->SweepSingleByChannel(Hit, Location, Location, FQuat::Identity, ECC_Pawn, FCollisionShape::MakeCapsule(Radius, HalfHeight - 3.f), FCollisionQueryParams(NAME_None, false, Test.Character)));
	}
}
