// Overlap queries: rotated boxes, spheres and capsules against bodies, by channel and by object type.
#include "CollisionSceneFixture.h"
#include "Engine/HeightField.h"

using namespace CollisionTest;

namespace
{
	struct FOverlapCase
	{
		const char* Name;
		FCollisionShape Shape;
		FVector Position;
		FQuat Rotation;
		bool bOverlaps;
	};
}

TEST_F(FCollisionSceneTest, OverlapShapesAgainstABoxAreExact)
{
	// A 100 unit cube at the origin. Several cases overlap the cube's bounds but not the cube.
	Add(0, FTransform::Identity, { MakeBox(FVector(50.f)) });
	const FCollisionShape Cube = FCollisionShape::MakeBox(FVector(50.f));
	const FCollisionShape Plank = FCollisionShape::MakeBox(FVector(100.f, 10.f, 10.f));
	const FQuat Yaw45(FRotator(0.f, 45.f, 0.f));
	// Turned about a slanted axis, so that only an edge-by-edge axis tells these two apart.
	const FQuat Skew(FVector(3.f, 2.f, 2.f).GetSafeNormal(), PI / 4.f);
	const TArray<FOverlapCase> Cases = {
		// Turned 45 degrees on the diagonal, its near face is 50 from its centre: at 113.1 along the diagonal it
		// reaches to 63.1, short of the cube's corner at 70.7; at 141.4 to 91.4, clear of it. Its bounds overlap both times.
		{ "turned cube near the corner", Cube, FVector(80.f, 80.f, 0.f), Yaw45, true },
		{ "turned cube clear of the corner", Cube, FVector(100.f, 100.f, 0.f), Yaw45, false },
		{ "face to face, touching", Cube, FVector(100.f, 0.f, 0.f), FQuat::Identity, false },
		{ "face to face, one unit in", Cube, FVector(99.f, 0.f, 0.f), FQuat::Identity, true },
		// A plank pitched 45 degrees: its underside crosses the cube's top edge at x -50, 64.1 below its centre.
		// Its bounds reach 77.8 below it, so they overlap the cube in both cases.
		{ "pitched plank over the edge, in", Plank, FVector(0.f, 0.f, 110.f), FQuat(FRotator(45.f, 0.f, 0.f)), true },
		{ "pitched plank over the edge, apart", Plank, FVector(0.f, 0.f, 118.f), FQuat(FRotator(45.f, 0.f, 0.f)), false },
		// A plank rolled 45 degrees along the cube's top edge: its turned faces, 10 from its axis, decide.
		{ "rolled plank by the edge, apart", Plank, FVector(0.f, 62.f, 62.f), FQuat(FRotator(0.f, 0.f, 45.f)), false },
		{ "rolled plank by the edge, in", Plank, FVector(0.f, 56.f, 56.f), FQuat(FRotator(0.f, 0.f, 45.f)), true },
		{ "skewed plank by an edge, apart", Plank, FVector(63.f, 98.f, 44.f), Skew, false },
		{ "skewed plank by an edge, in", Plank, FVector(57.f, 88.f, 40.f), Skew, true },
		{ "sphere at a face", FCollisionShape::MakeSphere(20.f), FVector(65.f, 0.f, 0.f), FQuat::Identity, true },
		{ "sphere off an edge", FCollisionShape::MakeSphere(20.f), FVector(65.f, 65.f, 0.f), FQuat::Identity, false },
		{ "sphere inside", FCollisionShape::MakeSphere(5.f), FVector(10.f, 0.f, 0.f), FQuat::Identity, true },
		{ "capsule by a face, in", FCollisionShape::MakeCapsule(20.f, 60.f), FVector(68.f, 0.f, 0.f), FQuat::Identity, true },
		{ "capsule by a face, apart", FCollisionShape::MakeCapsule(20.f, 60.f), FVector(72.f, 0.f, 0.f), FQuat::Identity, false },
		{ "capsule under the cube", FCollisionShape::MakeCapsule(20.f, 60.f), FVector(0.f, 0.f, -112.f), FQuat::Identity, false },
	};
	for (const FOverlapCase& Case : Cases)
	{
		TArray<FOverlapResult> Overlaps;
		const bool bBlocking = Scene.OverlapMultiByChannel(Overlaps, Case.Position, Case.Rotation, ECC_Visibility, Case.Shape, FCollisionQueryParams::DefaultQueryParam, FCollisionResponseParams::DefaultResponseParam);
		EXPECT_EQ(bBlocking, Case.bOverlaps) << Case.Name;
		ASSERT_EQ(Overlaps.Num(), Case.bOverlaps ? 1 : 0) << Case.Name;
		if (Case.bOverlaps)
		{
			EXPECT_TRUE(Overlaps[0].bBlockingHit) << Case.Name;
			EXPECT_EQ(Overlaps[0].ItemIndex, INDEX_NONE) << Case.Name;
		}
	}
}

TEST_F(FCollisionSceneTest, OverlapsAgainstARotatedBodyUseItsRotation)
{
	// The body itself turned 45 degrees: an unrotated query at its bounds' corner misses it.
	Add(0, FTransform(FRotator(0.f, 45.f, 0.f), FVector(500.f, 0.f, 0.f)), { MakeBox(FVector(50.f)) });
	const FCollisionShape Small = FCollisionShape::MakeBox(FVector(5.f));
	TArray<FOverlapResult> Overlaps;
	EXPECT_FALSE(Scene.OverlapMultiByChannel(Overlaps, FVector(560.f, 60.f, 0.f), FQuat::Identity, ECC_Visibility, Small, FCollisionQueryParams::DefaultQueryParam, FCollisionResponseParams::DefaultResponseParam));
	EXPECT_EQ(Overlaps.Num(), 0);
	EXPECT_TRUE(Scene.OverlapMultiByChannel(Overlaps, FVector(560.f, 0.f, 0.f), FQuat::Identity, ECC_Visibility, Small, FCollisionQueryParams::DefaultQueryParam, FCollisionResponseParams::DefaultResponseParam));
	EXPECT_EQ(Overlaps.Num(), 1);
}

TEST_F(FCollisionSceneTest, OverlapsReportEachInstanceAndTheirResponses)
{
	TArray<FBodyShape> Row;
	for (int32 Index = 0; Index < 6; ++Index)
	{
		Row.Add(MakeBox(FVector(40.f), FTransform(FVector(Index * 100.f, 0.f, 0.f)), Index));
	}
	// A second box of instance 2, listed after the others: still one result for the instance.
	Row.Add(MakeBox(FVector(10.f), FTransform(FVector(230.f, 0.f, 0.f)), 2));
	FPhysBodySettings Touch = BlockAll(ECC_WorldDynamic);
	Touch.Responses.SetResponse(ECC_Visibility, ECR_Overlap);
	Add(0, FTransform::Identity, Row, Touch);
	FPhysBodySettings Hidden = BlockAll(ECC_Pawn);
	Hidden.Responses.SetResponse(ECC_Visibility, ECR_Ignore);
	Add(1, FTransform(FVector(200.f, 0.f, 0.f)), { MakeSphere(30.f) }, Hidden);

	// Covers instances 1 to 3 (and the sphere, which ignores the channel).
	const FCollisionShape Query = FCollisionShape::MakeBox(FVector(130.f, 10.f, 10.f));
	TArray<FOverlapResult> Overlaps;
	EXPECT_FALSE(Scene.OverlapMultiByChannel(Overlaps, FVector(200.f, 0.f, 0.f), FQuat::Identity, ECC_Visibility, Query, FCollisionQueryParams::DefaultQueryParam, FCollisionResponseParams::DefaultResponseParam));
	TArray<int32> Items;
	for (const FOverlapResult& Overlap : Overlaps)
	{
		EXPECT_FALSE(Overlap.bBlockingHit);
		Items.Add(Overlap.ItemIndex);
	}
	Items.Sort();
	EXPECT_EQ(Items, TArray<int32>({ 1, 2, 3 }));

	// By object type the responses do not matter, only the types asked for.
	const struct
	{
		const char* Name;
		FCollisionObjectQueryParams Types;
		int32 Expected;
	} Cases[] = {
		{ "dynamic", FCollisionObjectQueryParams(ECC_WorldDynamic), 3 },
		{ "pawn", FCollisionObjectQueryParams(ECC_Pawn), 1 },
		{ "static", FCollisionObjectQueryParams(ECC_WorldStatic), 0 },
		{ "all", FCollisionObjectQueryParams(FCollisionObjectQueryParams::AllObjects), 4 },
	};
	for (const auto& Case : Cases)
	{
		EXPECT_EQ(Scene.OverlapMultiByObjectType(Overlaps, FVector(200.f, 0.f, 0.f), FQuat::Identity, Case.Types, Query, FCollisionQueryParams::DefaultQueryParam), Case.Expected > 0) << Case.Name;
		EXPECT_EQ(Overlaps.Num(), Case.Expected) << Case.Name;
	}
}

TEST_F(FCollisionSceneTest, OverlapsFindTerrain)
{
	TArray<float> Heights;
	Heights.Init(100.f, 16);
	const FHeightFieldData Data(4, 4, 100.f, Heights);
	FBodyShape Shape;
	Shape.Kind = FBodyShape::EKind::HeightField;
	Shape.HeightField = &Data;
	Add(0, FTransform(FVector(-150.f, -150.f, 0.f)), { Shape });

	const struct
	{
		const char* Name;
		FCollisionShape Query;
		FVector Position;
		bool bOverlaps;
	} Cases[] = {
		{ "sphere sunk into the ground", FCollisionShape::MakeSphere(20.f), FVector(0.f, 0.f, 110.f), true },
		{ "sphere above the ground", FCollisionShape::MakeSphere(20.f), FVector(0.f, 0.f, 125.f), false },
		{ "box sunk into the ground", FCollisionShape::MakeBox(FVector(30.f)), FVector(20.f, 0.f, 120.f), true },
		{ "box above the ground", FCollisionShape::MakeBox(FVector(30.f)), FVector(20.f, 0.f, 135.f), false },
	};
	for (const auto& Case : Cases)
	{
		TArray<FOverlapResult> Overlaps;
		EXPECT_EQ(Scene.OverlapMultiByChannel(Overlaps, Case.Position, FQuat::Identity, ECC_WorldStatic, Case.Query, FCollisionQueryParams::DefaultQueryParam, FCollisionResponseParams::DefaultResponseParam), Case.bOverlaps) << Case.Name;
	}
}
