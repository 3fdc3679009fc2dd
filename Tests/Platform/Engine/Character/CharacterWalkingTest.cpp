// Walking: the input sets the velocity at once; slopes up to the walkable angle are climbed, steeper
// ones and high steps stop the character, which slides along what blocks it.
#include "CharacterTestWorld.h"
#include <gtest/gtest.h>

using namespace CharacterTest;

TEST(CharacterInput, PendingInputSumsUntilTheMovementConsumesIt)
{
	FCharacterTestWorld Test;
	Test.Character->AddMovementInput(FVector(1.f, 0.f, 0.f), 0.7f);
	Test.Character->AddMovementInput(FVector(0.f, 1.f, 0.f), -0.5f);
	EXPECT_EQ(Test.Character->GetPendingMovementInputVector(), FVector(0.7f, -0.5f, 0.f));
	EXPECT_EQ(Test.Movement()->GetPendingInputVector(), FVector(0.7f, -0.5f, 0.f));

	Test.Walk(FVector::ZeroVector, 1);
	EXPECT_EQ(Test.Character->GetPendingMovementInputVector(), FVector::ZeroVector);
	EXPECT_EQ(Test.Character->GetLastMovementInputVector(), FVector(0.7f, -0.5f, 0.f));
	EXPECT_EQ(Test.Character->GetMovementComponent(), Test.Movement());
}

TEST(CharacterWalking, VelocityIsTheClampedInputTimesMaxWalkSpeed)
{
	struct FCase
	{
		const char* Name;
		FVector Input;
		FVector Velocity;
	};
	const FCase Cases[] = {
		{"W", FVector(0.7f, 0.f, 0.f), FVector(364.f, 0.f, 0.f)},
		{"W with LeftShift", FVector(1.f, 0.f, 0.f), FVector(520.f, 0.f, 0.f)},
		{"W and S together", FVector::ZeroVector, FVector::ZeroVector},
		{"beyond length 1", FVector(3.f, 4.f, 0.f), FVector(312.f, 416.f, 0.f)},
		{"diagonal at 0.7 (length under 1)", FVector(0.7f, 0.7f, 0.f), FVector(364.f, 364.f, 0.f)},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FCharacterTestWorld Test;
		const FVector Start = Test.Location();
		Test.Walk(Case.Input, 30);
		EXPECT_TRUE(Test.Movement()->IsMovingOnGround());
		EXPECT_NEAR(Test.Movement()->Velocity.X, Case.Velocity.X, 0.01f);
		EXPECT_NEAR(Test.Movement()->Velocity.Y, Case.Velocity.Y, 0.01f);
		EXPECT_EQ(Test.Movement()->Velocity.Z, 0.f);
		// One second of walking on flat ground, at the floor's gap.
		EXPECT_NEAR(Test.Location().X - Start.X, Case.Velocity.X, 0.05f);
		EXPECT_NEAR(Test.Location().Y - Start.Y, Case.Velocity.Y, 0.05f);
		EXPECT_NEAR(Test.Location().Z, StandingZ(0.f), 0.3f);
	}
}

TEST(CharacterWalking, StepsUpToMaxStepHeightAndNoHigher)
{
	struct FCase
	{
		float StepHeight;
		bool bClimbs;
	};
	const FCase Cases[] = { {20.f, true}, {45.f, true}, {60.f, false}, {120.f, false} };
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.StepHeight);
		FCharacterTestWorld Test;
		// A step whose near face is at X 200, deep enough to stand on.
		Test.AddBlock(FVector(600.f, 0.f, Case.StepHeight * 0.5f), FVector(400.f, 400.f, Case.StepHeight * 0.5f));
		Test.Walk(FVector(1.f, 0.f, 0.f), 45);
		if (Case.bClimbs)
		{
			EXPECT_GT(Test.Location().X, 500.f);
			EXPECT_NEAR(Test.Location().Z, StandingZ(Case.StepHeight), 0.5f);
		}
		else
		{
			EXPECT_NEAR(Test.Location().X, 200.f - Radius, 0.5f);
			EXPECT_NEAR(Test.Location().Z, StandingZ(0.f), 0.5f);
		}
		EXPECT_TRUE(Test.Movement()->IsMovingOnGround());
	}
}

TEST(CharacterWalking, ClimbsSlopesUpToTheWalkableAngle)
{
	struct FCase
	{
		float Degrees;
		bool bClimbs;
	};
	const FCase Cases[] = { {20.f, true}, {45.f, true}, {55.f, false}, {70.f, false} };
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Degrees);
		FCharacterTestWorld Test;
		// A ramp rising along +X from the ground at X 200: a long box pitched up about its centre.
		const float HalfLength = 1000.f;
		const float Radians = FMath::DegreesToRadians(Case.Degrees);
		const FVector Center(200.f + HalfLength * FMath::Cos(Radians), 0.f, HalfLength * FMath::Sin(Radians) - 10.f * FMath::Cos(Radians));
		Test.AddBlock(Center, FVector(HalfLength, 400.f, 10.f), FRotator(Case.Degrees, 0.f, 0.f));
		Test.Walk(FVector(1.f, 0.f, 0.f), 60);
		if (Case.bClimbs)
		{
			EXPECT_GT(Test.Location().Z, StandingZ(0.f) + 100.f);
			EXPECT_TRUE(Test.Movement()->IsMovingOnGround());
		}
		else
		{
			EXPECT_LT(Test.Location().X, 200.f);
			EXPECT_LT(Test.Location().Z, StandingZ(0.f) + Radius);
		}
	}
}

TEST(CharacterWalking, SlidesAlongAWallItWalksInto)
{
	FCharacterTestWorld Test;
	// A wall across X at 200, facing the character.
	Test.AddBlock(FVector(300.f, 0.f, 200.f), FVector(100.f, 2000.f, 200.f));
	Test.Walk(FVector(0.8f, 0.6f, 0.f), 30);
	EXPECT_NEAR(Test.Location().X, 200.f - Radius, 0.5f);
	// The wall took the X part only; the Y part went on (a little lost where the wall was met).
	EXPECT_GT(Test.Location().Y, 0.6f * 520.f * 0.6f);
	EXPECT_LE(Test.Location().Y, 0.6f * 520.f + 0.1f);
}

TEST(CharacterWalking, PawnsBlockEachOther)
{
	FCharacterTestWorld Test;
	ACharacterTestCharacter* Other = Test.World->SpawnActor<ACharacterTestCharacter>(FVector(300.f, 0.f, StandingZ(0.f)), FRotator::ZeroRotator);
	Test.Walk(FVector(1.f, 0.f, 0.f), 30);
	const float Gap = Other->GetActorLocation().X - Test.Location().X;
	EXPECT_GE(Gap, 2.f * Radius - 0.01f);
	EXPECT_LT(Gap, 2.f * Radius + 1.f);
	// Standing on another pawn's head is not allowed: it is no floor.
	EXPECT_NEAR(Test.Location().Z, StandingZ(0.f), 0.5f);
}

TEST(CharacterWalking, WalksOverTerrainAtTheFloorGap)
{
	FCharacterTestWorld Test;
	ATerrainHeightField* Terrain = Test.World->SpawnActor<ATerrainHeightField>(FVector(-200.f, -2000.f, 0.f), FRotator::ZeroRotator);
	TArray<float> Heights;
	const int32 NumX = 41;
	const int32 NumY = 41;
	for (int32 Y = 0; Y < NumY; ++Y)
	{
		for (int32 X = 0; X < NumX; ++X)
		{
			// Gentle hills, well under the walkable angle.
			Heights.Add(60.f * FMath::Sin(0.35f * X) + 20.f * FMath::Cos(0.3f * Y) + 30.f);
		}
	}
	Terrain->GetHeightFieldComponent()->SetHeightField(FHeightFieldData(NumX, NumY, 100.f, Heights));
	Test.Character->SetActorLocation(FVector(0.f, 0.f, 400.f));
	Test.Walk(FVector::ZeroVector, 45);
	ASSERT_TRUE(Test.Movement()->IsMovingOnGround());
	for (int32 Second = 0; Second < 4; ++Second)
	{
		Test.Walk(FVector(1.f, 0.f, 0.f), 30);
		FHitResult Ground;
		const FVector Location = Test.Location();
		ASSERT_TRUE(Test.World->LineTraceSingleByChannel(Ground, Location, Location - FVector(0.f, 0.f, 1000.f), ECC_WorldStatic, FCollisionQueryParams(NAME_None, false, Test.Character)));
		EXPECT_TRUE(Test.Movement()->IsMovingOnGround());
		// The capsule's round bottom touches the slope beside its centre, so the centre stands a little higher.
		const float Clearance = Location.Z - HalfHeight - Ground.Location.Z;
		EXPECT_GT(Clearance, 1.f);
		EXPECT_LT(Clearance, 12.f);
	}
	EXPECT_GT(Test.Location().X, 1900.f);
}
