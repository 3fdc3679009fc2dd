// Sweeps of spheres, capsules and boxes: where they first meet a blocking body, with which normal,
// and what a shape that starts inside a body reports.
#include "CollisionSceneFixture.h"
#include "Engine/HeightField.h"

using namespace CollisionTest;

namespace
{
	bool Sweep(const FPhysScene& Scene, FHitResult& Hit, const FVector& Start, const FVector& End, const FCollisionShape& Shape, ECollisionChannel Channel = ECC_Pawn, const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam)
	{
		return Scene.SweepSingleByChannel(Hit, Start, End, FQuat::Identity, Channel, Shape, Params, FCollisionResponseParams::DefaultResponseParam);
	}
}

TEST_F(FCollisionSceneTest, SweptShapesStopWhereTheyFirstTouch)
{
	// A floor whose top is at Z 0 and a wall whose near face is at X 300.
	Add(0, FTransform(FVector(0.f, 0.f, -50.f)), { MakeBox(FVector(1000.f, 1000.f, 50.f)) });
	Add(1, FTransform(FVector(400.f, 0.f, 200.f)), { MakeBox(FVector(100.f, 1000.f, 200.f)) });
	struct FCase
	{
		const char* Name;
		FCollisionShape Shape;
		FVector Start;
		FVector End;
		float Distance;
		FVector Normal;
		int32 Body;
	};
	const FCase Cases[] = {
		{"sphere down", FCollisionShape::MakeSphere(20.f), FVector(0.f, 0.f, 100.f), FVector(0.f, 0.f, -100.f), 80.f, FVector(0.f, 0.f, 1.f), 0},
		{"capsule down", FCollisionShape::MakeCapsule(38.f, 92.f), FVector(0.f, 0.f, 200.f), FVector(0.f, 0.f, 0.f), 108.f, FVector(0.f, 0.f, 1.f), 0},
		{"capsule into the wall", FCollisionShape::MakeCapsule(38.f, 92.f), FVector(0.f, 0.f, 150.f), FVector(600.f, 0.f, 150.f), 262.f, FVector(-1.f, 0.f, 0.f), 1},
		{"box into the wall", FCollisionShape::MakeBox(FVector(10.f, 10.f, 10.f)), FVector(0.f, 0.f, 150.f), FVector(600.f, 0.f, 150.f), 290.f, FVector(-1.f, 0.f, 0.f), 1},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FHitResult Hit;
		ASSERT_TRUE(Sweep(Scene, Hit, Case.Start, Case.End, Case.Shape));
		EXPECT_TRUE(Hit.bBlockingHit);
		EXPECT_FALSE(Hit.bStartPenetrating);
		EXPECT_NEAR(Hit.Distance, Case.Distance, 0.05f);
		EXPECT_NEAR(Hit.Time, Case.Distance / (Case.End - Case.Start).Size(), 1e-3f);
		EXPECT_TRUE(Hit.Location.Equals(Case.Start + (Case.End - Case.Start).GetSafeNormal() * Case.Distance, 0.05f));
		EXPECT_TRUE(Hit.Normal.Equals(Case.Normal, 1e-3f)) << Hit.Normal.ToString();
		EXPECT_TRUE(Hit.ImpactNormal.Equals(Case.Normal, 1e-3f));
		EXPECT_EQ(Hit.TraceStart, Case.Start);
		EXPECT_EQ(Hit.TraceEnd, Case.End);
	}

	// Moving away from a surface it touches, or past everything, a sweep finds nothing.
	FHitResult Away;
	EXPECT_FALSE(Sweep(Scene, Away, FVector(0.f, 0.f, 20.f), FVector(0.f, 0.f, 300.f), FCollisionShape::MakeSphere(20.f)));
	EXPECT_FALSE(Away.bBlockingHit);
	FHitResult Clear;
	EXPECT_FALSE(Sweep(Scene, Clear, FVector(0.f, 0.f, 100.f), FVector(200.f, 0.f, 100.f), FCollisionShape::MakeSphere(20.f)));
}

TEST_F(FCollisionSceneTest, ASweepThatStartsInsideReportsTheWayOut)
{
	Add(0, FTransform(FVector(0.f, 0.f, -50.f)), { MakeBox(FVector(1000.f, 1000.f, 50.f)) });
	// A capsule sunk 15 units into the floor, and one reaching 20 units into a pillar beside it.
	Add(1, FTransform(FVector(500.f, 0.f, 200.f)), { MakeBox(FVector(50.f, 50.f, 200.f)) });
	struct FCase
	{
		const char* Name;
		FVector Location;
		float Depth;
		FVector Normal;
	};
	const FCase Cases[] = {
		{"sunk into the floor", FVector(0.f, 0.f, 92.f - 15.f), 15.f, FVector(0.f, 0.f, 1.f)},
		{"into the pillar's side", FVector(500.f - 50.f - 38.f + 20.f, 0.f, 200.f), 20.f, FVector(-1.f, 0.f, 0.f)},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FHitResult Hit;
		ASSERT_TRUE(Sweep(Scene, Hit, Case.Location, Case.Location + FVector(100.f, 0.f, 0.f), FCollisionShape::MakeCapsule(38.f, 92.f)));
		EXPECT_TRUE(Hit.bStartPenetrating);
		EXPECT_FALSE(Hit.IsValidBlockingHit());
		EXPECT_EQ(Hit.Time, 0.f);
		EXPECT_EQ(Hit.Distance, 0.f);
		EXPECT_NEAR(Hit.PenetrationDepth, Case.Depth, 0.05f);
		EXPECT_TRUE(Hit.Normal.Equals(Case.Normal, 1e-3f)) << Hit.Normal.ToString();
	}

	// Without initial overlaps the sunk capsule sweeps on and meets only the pillar.
	FCollisionQueryParams NoInitial;
	NoInitial.bFindInitialOverlaps = false;
	FHitResult Past;
	ASSERT_TRUE(Sweep(Scene, Past, FVector(0.f, 0.f, 77.f), FVector(600.f, 0.f, 77.f), FCollisionShape::MakeCapsule(38.f, 92.f), ECC_Pawn, NoInitial));
	EXPECT_FALSE(Past.bStartPenetrating);
	EXPECT_NEAR(Past.Distance, 500.f - 50.f - 38.f, 0.05f);
}

TEST_F(FCollisionSceneTest, SweepsAnswerTheChannelAndTheQueryParameters)
{
	// Nearest: a box that ignores pawns; then one owned by an ignored actor; last one that blocks.
	FPhysBodySettings IgnoresPawns = BlockAll();
	IgnoresPawns.Responses.SetResponse(ECC_Pawn, ECR_Ignore);
	FPhysBodySettings Overlaps = BlockAll();
	Overlaps.Responses.SetResponse(ECC_Pawn, ECR_Overlap);
	Add(0, FTransform(FVector(100.f, 0.f, 0.f)), { MakeBox(FVector(10.f, 100.f, 100.f)) }, IgnoresPawns);
	Add(1, FTransform(FVector(200.f, 0.f, 0.f)), { MakeBox(FVector(10.f, 100.f, 100.f)) }, Overlaps);
	Add(2, FTransform(FVector(300.f, 0.f, 0.f)), { MakeBox(FVector(10.f, 100.f, 100.f)) });
	FHitResult Hit;
	ASSERT_TRUE(Sweep(Scene, Hit, FVector::ZeroVector, FVector(500.f, 0.f, 0.f), FCollisionShape::MakeSphere(10.f)));
	EXPECT_NEAR(Hit.Distance, 280.f, 0.05f);
	// Visibility is answered by the first box.
	ASSERT_TRUE(Sweep(Scene, Hit, FVector::ZeroVector, FVector(500.f, 0.f, 0.f), FCollisionShape::MakeSphere(10.f), ECC_Visibility));
	EXPECT_NEAR(Hit.Distance, 80.f, 0.05f);
	// A line shape is a line trace.
	ASSERT_TRUE(Sweep(Scene, Hit, FVector::ZeroVector, FVector(500.f, 0.f, 0.f), FCollisionShape()));
	EXPECT_NEAR(Hit.Distance, 290.f, 1e-3f);
}

TEST_F(FCollisionSceneTest, SweepsLandOnTerrain)
{
	// A plane z = 0.2 x over the grid: a sphere dropped onto it touches it at its normal.
	TArray<float> Heights;
	for (int32 Y = 0; Y < 6; ++Y)
	{
		for (int32 X = 0; X < 6; ++X)
		{
			Heights.Add(20.f * X);
		}
	}
	const FHeightFieldData Data(6, 6, 100.f, Heights);
	FBodyShape Shape;
	Shape.Kind = FBodyShape::EKind::HeightField;
	Shape.HeightField = &Data;
	Add(0, FTransform(FVector(1000.f, 1000.f, 0.f)), { Shape });
	const FVector Up = FVector(-0.2f, 0.f, 1.f).GetSafeNormal();
	const FVector Start(1250.f, 1250.f, 300.f);
	FHitResult Hit;
	ASSERT_TRUE(Sweep(Scene, Hit, Start, Start - FVector(0.f, 0.f, 400.f), FCollisionShape::MakeSphere(30.f)));
	EXPECT_TRUE(Hit.Normal.Equals(Up, 1e-3f)) << Hit.Normal.ToString();
	// The centre rests 30 along the normal from the plane: 30 / cos(slope) above it.
	const float PlaneZ = 0.2f * 250.f;
	EXPECT_NEAR(Hit.Location.Z, PlaneZ + 30.f / Up.Z, 0.05f);
}
