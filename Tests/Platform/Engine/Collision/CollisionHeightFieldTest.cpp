// Traces onto terrain: a grid of heights placed in the world, hit from above only.
#include "CollisionSceneFixture.h"
#include "Engine/HeightField.h"
#include <cmath>

using namespace CollisionTest;

namespace
{
	FHeightFieldData MakeGrid(int32 NumX, int32 NumY, float Spacing, TFunction<float(int32, int32)> Height)
	{
		TArray<float> Heights;
		for (int32 Y = 0; Y < NumY; ++Y)
		{
			for (int32 X = 0; X < NumX; ++X)
			{
				Heights.Add(Height(X, Y));
			}
		}
		return FHeightFieldData(NumX, NumY, Spacing, Heights);
	}

	FBodyShape MakeHeightFieldShape(const FHeightFieldData& Data)
	{
		FBodyShape Shape;
		Shape.Kind = FBodyShape::EKind::HeightField;
		Shape.HeightField = &Data;
		return Shape;
	}
}

TEST_F(FCollisionSceneTest, TracesOntoAPlanarHeightFieldReadItsSlope)
{
	// z = 0.1 x + 0.05 y over the grid, placed at an offset: every cell lies on the one plane.
	const FHeightFieldData Data = MakeGrid(6, 6, 100.f, [](int32 X, int32 Y) { return 10.f * X + 5.f * Y; });
	const FVector Origin(1000.f, -500.f, 20.f);
	Add(0, FTransform(Origin), { MakeHeightFieldShape(Data) });
	const FVector Up = FVector(-0.1f, -0.05f, 1.f).GetSafeNormal();
	auto Surface = [&](float X, float Y) { return Origin + FVector(X, Y, 0.1f * X + 0.05f * Y); };

	const struct
	{
		const char* Name;
		FVector Start;
		FVector End;
		FVector Expected;
	} Cases[] = {
		{ "down inside a cell", Origin + FVector(150.f, 250.f, 1000.f), Origin + FVector(150.f, 250.f, -1000.f), Surface(150.f, 250.f) },
		{ "down on a cell diagonal", Origin + FVector(330.f, 130.f, 1000.f), Origin + FVector(330.f, 130.f, -1000.f), Surface(330.f, 130.f) },
		{ "down on a grid point", Origin + FVector(200.f, 300.f, 500.f), Origin + FVector(200.f, 300.f, -500.f), Surface(200.f, 300.f) },
		// Level at z 25 along +X at y 50 climbs the slope across several cells: 0.1 x + 2.5 = 25.
		{ "level into the slope", Origin + FVector(-50.f, 50.f, 25.f), Origin + FVector(600.f, 50.f, 25.f), Surface(225.f, 50.f) },
		{ "slanted across cells", Origin + FVector(20.f, 480.f, 300.f), Origin + FVector(480.f, 20.f, -100.f), FVector::ZeroVector },
	};
	for (const auto& Case : Cases)
	{
		FHitResult Hit;
		ASSERT_TRUE(TraceSingle(Hit, Case.Start, Case.End)) << Case.Name;
		FVector Expected = Case.Expected;
		if (Expected.IsZero())
		{
			// Solve the segment against the plane directly.
			const FVector Delta = Case.End - Case.Start;
			const FVector Local = Case.Start - Origin;
			const double T = (Local.Z - 0.1 * Local.X - 0.05 * Local.Y) / (0.1 * Delta.X + 0.05 * Delta.Y - Delta.Z);
			Expected = Case.Start + Delta * static_cast<float>(T);
		}
		EXPECT_NEAR(Hit.ImpactPoint.X, Expected.X, 0.01f) << Case.Name;
		EXPECT_NEAR(Hit.ImpactPoint.Y, Expected.Y, 0.01f) << Case.Name;
		EXPECT_NEAR(Hit.ImpactPoint.Z, Expected.Z, 0.01f) << Case.Name;
		EXPECT_NEAR(Hit.Distance, (Expected - Case.Start).Size(), 0.01f) << Case.Name;
		EXPECT_NEAR(Hit.ImpactNormal.X, Up.X, 1e-4f) << Case.Name;
		EXPECT_NEAR(Hit.ImpactNormal.Y, Up.Y, 1e-4f) << Case.Name;
		EXPECT_NEAR(Hit.ImpactNormal.Z, Up.Z, 1e-4f) << Case.Name;
	}
}

TEST_F(FCollisionSceneTest, TracesOntoHillsMatchTheSurfaceHeight)
{
	// A bumpy field: each cell's two triangles differ, so the split diagonal matters.
	const FHeightFieldData Data = MakeGrid(9, 7, 50.f, [](int32 X, int32 Y) { return 40.f * std::sin(0.9f * X) * std::cos(0.7f * Y) + 3.f * X; });
	const FTransform Placement(FRotator(0.f, 30.f, 0.f), FVector(-300.f, 200.f, 0.f));
	Add(0, Placement, { MakeHeightFieldShape(Data) });

	for (const FVector2D& Local : { FVector2D(12.f, 37.f), FVector2D(37.f, 12.f), FVector2D(260.f, 140.f), FVector2D(399.f, 299.f), FVector2D(101.f, 250.f) })
	{
		float Height = 0.f;
		ASSERT_TRUE(Data.GetHeightAt(Local.X, Local.Y, Height));
		const FVector Above = Placement.TransformPosition(FVector(Local.X, Local.Y, 500.f));
		const FVector Below = Placement.TransformPosition(FVector(Local.X, Local.Y, -500.f));
		FHitResult Hit;
		ASSERT_TRUE(TraceSingle(Hit, Above, Below)) << Local.X << "," << Local.Y;
		EXPECT_NEAR(Hit.ImpactPoint.Z, Height, 0.01f) << Local.X << "," << Local.Y;
		EXPECT_GT(Hit.ImpactNormal.Z, 0.f);

		// Terrain is a surface seen from above: from underneath the trace passes through.
		EXPECT_FALSE(TraceSingle(Hit, Below, Above)) << Local.X << "," << Local.Y;
	}

	// Outside the grid there is no ground.
	FHitResult Hit;
	const FVector Outside = Placement.TransformPosition(FVector(-10.f, 100.f, 500.f));
	EXPECT_FALSE(TraceSingle(Hit, Outside, Outside - FVector(0.f, 0.f, 1000.f)));
	float Height = 0.f;
	EXPECT_FALSE(Data.GetHeightAt(-10.f, 100.f, Height));
}
