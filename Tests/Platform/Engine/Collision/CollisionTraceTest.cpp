// Line traces against boxes, slabs, spheres, capsules and instances: where, how far, which face.
#include "CollisionSceneFixture.h"
#include <cmath>

using namespace CollisionTest;

namespace
{
	// Placement reads hit points to a hundredth of a unit and normals to 1e-4.
	constexpr float DistanceTolerance = 0.01f;
	constexpr float NormalTolerance = 1e-4f;

	// Compares axis by axis, so each component may be off by up to Tolerance on its own. The
	// checks are EXPECTs: a bad X still lets Y and Z be reported, and What tells which case they
	// belong to.
	void ExpectVectorNear(const FVector& Actual, const FVector& Expected, float Tolerance, const char* What)
	{
		EXPECT_NEAR(Actual.X, Expected.X, Tolerance) << What;
		EXPECT_NEAR(Actual.Y, Expected.Y, Tolerance) << What;
		EXPECT_NEAR(Actual.Z, Expected.Z, Tolerance) << What;
	}

	// One row of a trace table. ImpactPoint and Normal are read only when bHit is true, so rows
	// that expect a miss fill them with zero vectors.
	struct FTraceCase
	{
		const char* Name;
		FVector Start;
		FVector End;
		bool bHit;
		FVector ImpactPoint;
		FVector Normal;
	};

	// Runs every row against the bodies the calling test has already added. Distance and time are
	// worked out again from the row's expected impact point, so the numbers a hit reports are
	// checked against the geometry and not merely against each other. It also demands no item and
	// no bone, so it suits only shapes that were added without an instance index.
	void CheckTraceCases(const FPhysScene& Scene, const TArray<FTraceCase>& Cases)
	{
		for (const FTraceCase& Case : Cases)
		{
			// A fresh result for each row, so that nothing left by an earlier hit can satisfy a
			// later check.
			FHitResult Hit;
			const bool bHit = Scene.LineTraceSingleByChannel(Hit, Case.Start, Case.End, ECC_Visibility, FCollisionQueryParams::DefaultQueryParam, FCollisionResponseParams::DefaultResponseParam);
			// A wrong hit or miss makes the rest of the row meaningless. The ASSERT leaves this
			// function, so the remaining rows are skipped too, while the calling test carries on
			// after the call.
			ASSERT_EQ(bHit, Case.bHit) << Case.Name;
			EXPECT_EQ(Hit.bBlockingHit, Case.bHit) << Case.Name;
			// The end points are compared exactly and before the miss is skipped: a trace that
			// hits nothing must still report where it ran.
			EXPECT_EQ(Hit.TraceStart, Case.Start) << Case.Name;
			EXPECT_EQ(Hit.TraceEnd, Case.End) << Case.Name;
			if (!Case.bHit)
			{
				continue;
			}
			const double Length = (FVector(Case.End) - Case.Start).Size();
			// The differences are squared and summed in double, which keeps the reference value
			// finer than the tolerance. For the row "sphere off centre" the trace runs from X -200
			// to an impact at X -40, which gives a distance of 160 and, over a length of 400, a
			// time of 0.4.
			const double Expected = std::sqrt(
				std::pow(double(Case.ImpactPoint.X) - Case.Start.X, 2) + std::pow(double(Case.ImpactPoint.Y) - Case.Start.Y, 2) + std::pow(double(Case.ImpactPoint.Z) - Case.Start.Z, 2));
			EXPECT_FALSE(Hit.bStartPenetrating) << Case.Name;
			EXPECT_NEAR(Hit.Distance, Expected, DistanceTolerance) << Case.Name;
			EXPECT_NEAR(Hit.Time, Expected / Length, 1e-5) << Case.Name;
			ExpectVectorNear(Hit.ImpactPoint, Case.ImpactPoint, DistanceTolerance, Case.Name);
			// A line has no thickness, so the place where it stops and the point it touches are
			// the same, and so are the two normals. A swept shape would tell them apart.
			ExpectVectorNear(Hit.Location, Case.ImpactPoint, DistanceTolerance, Case.Name);
			ExpectVectorNear(Hit.ImpactNormal, Case.Normal, NormalTolerance, Case.Name);
			ExpectVectorNear(Hit.Normal, Case.Normal, NormalTolerance, Case.Name);
			EXPECT_EQ(Hit.Item, INDEX_NONE) << Case.Name;
			EXPECT_EQ(Hit.BoneName, NAME_None) << Case.Name;
		}
	}
}

TEST_F(FCollisionSceneTest, TracesAgainstABoxFindTheFaceTheyEnter)
{
	// Far from the origin, where single-precision sums would drift by more than the tolerance.
	const FVector Centre(41000.f, -27000.f, 300.f);
	// The vector holds half sizes: the faces lie 100, 50 and 25 units from the centre along X, Y
	// and Z.
	Add(0, FTransform(Centre), { MakeBox(FVector(100.f, 50.f, 25.f)) });
	// The slanted trace drops one unit for each unit it advances. It passes the plane of the -X
	// face at height 75, above the box, and comes down to the top at height 25 after 200 units, at
	// X -50. The two near misses stay half a unit clear, wide enough to survive float spacing of
	// about 0.004 at X 41000. The last row starts exactly on the +X face and moves away, which
	// must count neither as a hit nor as an initial overlap.
	const TArray<FTraceCase> Cases = {
		{ "from -X", Centre + FVector(-500.f, 10.f, 5.f), Centre + FVector(500.f, 10.f, 5.f), true, Centre + FVector(-100.f, 10.f, 5.f), FVector(-1.f, 0.f, 0.f) },
		{ "from +Y", Centre + FVector(30.f, 400.f, -5.f), Centre + FVector(30.f, -400.f, -5.f), true, Centre + FVector(30.f, 50.f, -5.f), FVector(0.f, 1.f, 0.f) },
		{ "from above", Centre + FVector(99.f, -49.f, 1000.f), Centre + FVector(99.f, -49.f, -1000.f), true, Centre + FVector(99.f, -49.f, 25.f), FVector(0.f, 0.f, 1.f) },
		{ "slanted onto the top", Centre + FVector(-250.f, 0.f, 225.f), Centre + FVector(150.f, 0.f, -175.f), true, Centre + FVector(-50.f, 0.f, 25.f), FVector(0.f, 0.f, 1.f) },
		{ "beside it", Centre + FVector(-500.f, 50.5f, 0.f), Centre + FVector(500.f, 50.5f, 0.f), false, FVector::ZeroVector, FVector::ZeroVector },
		{ "ends short of it", Centre + FVector(-500.f, 0.f, 0.f), Centre + FVector(-100.5f, 0.f, 0.f), false, FVector::ZeroVector, FVector::ZeroVector },
		{ "leaving from its face", Centre + FVector(100.f, 0.f, 0.f), Centre + FVector(600.f, 0.f, 0.f), false, FVector::ZeroVector, FVector::ZeroVector },
	};
	CheckTraceCases(Scene, Cases);
}

TEST_F(FCollisionSceneTest, TracesAgainstATiltedSlabReadItsSlope)
{
	// A ramp: pitched 30 degrees, so its top faces (-sin 30, 0, cos 30).
	const FRotator Pitch(30.f, 0.f, 0.f);
	const FVector Centre(500.f, 200.f, 0.f);
	// Only the 10 is the half thickness. The other two half sizes are large enough that every
	// vertical trace below meets the top or the underside and not an edge.
	Add(0, FTransform(Pitch, Centre), { MakeBox(FVector(200.f, 200.f, 10.f)) });
	const double Angle = 30.0 * 3.14159265358979323846 / 180.0;
	// Positive pitch raises the +X end, so the top leans back towards -X: the normal is about
	// (-0.5, 0, 0.866).
	const FVector Up(static_cast<float>(-std::sin(Angle)), 0.f, static_cast<float>(std::cos(Angle)));
	// Straight down at X offset dx meets the top where -sin(a) dx + cos(a) z = 10.
	auto TopAt = [&](double Dx) { return static_cast<float>((10.0 + std::sin(Angle) * Dx) / std::cos(Angle)); };
	// TopAt gives about 11.55 at the centre, (10 + 60) / 0.866 = 80.83 at offset 120 and (10 - 75)
	// / 0.866 = -75.06 at offset -150. The underside mirrors the top through the centre, so at
	// offset 0 its height is -TopAt(0) and its normal is -Up.
	const TArray<FTraceCase> Cases = {
		{ "down at the centre", Centre + FVector(0.f, 0.f, 1000.f), Centre - FVector(0.f, 0.f, 1000.f), true, Centre + FVector(0.f, 0.f, TopAt(0.0)), Up },
		{ "down on the high side", Centre + FVector(120.f, 50.f, 1000.f), Centre + FVector(120.f, 50.f, -1000.f), true, Centre + FVector(120.f, 50.f, TopAt(120.0)), Up },
		{ "down on the low side", Centre + FVector(-150.f, -50.f, 1000.f), Centre + FVector(-150.f, -50.f, -1000.f), true, Centre + FVector(-150.f, -50.f, TopAt(-150.0)), Up },
		{ "up from below", Centre + FVector(0.f, 0.f, -1000.f), Centre + FVector(0.f, 0.f, 1000.f), true, Centre + FVector(0.f, 0.f, -TopAt(0.0)), -Up },
	};
	CheckTraceCases(Scene, Cases);
}

TEST_F(FCollisionSceneTest, TracesAgainstSpheresAndCapsulesAreExact)
{
	Add(0, FTransform(FVector(0.f, 0.f, 0.f)), { MakeSphere(50.f) });
	// The half height of 100 includes the round ends, so the straight side covers Z -70 to 70 and
	// the cap centres sit at Z 70 and -70. The 1000 units in Y keep each trace to one of the two
	// shapes.
	Add(1, FTransform(FVector(0.f, 1000.f, 0.f)), { MakeCapsule(30.f, 100.f) });
	// At Z 85 the trace is 15 above the cap centre, which leaves sqrt(900 - 225) = 25.98 along X.
	// Divided by the radius, the offsets (-25.98, 0, 15) give the normal (-0.866, 0, 0.5).
	const float CapX = -std::sqrt(30.f * 30.f - 15.f * 15.f);
	const TArray<FTraceCase> Cases = {
		{ "sphere head on", FVector(-200.f, 0.f, 0.f), FVector(200.f, 0.f, 0.f), true, FVector(-50.f, 0.f, 0.f), FVector(-1.f, 0.f, 0.f) },
		{ "sphere off centre", FVector(-200.f, 30.f, 0.f), FVector(200.f, 30.f, 0.f), true, FVector(-40.f, 30.f, 0.f), FVector(-0.8f, 0.6f, 0.f) },
		{ "capsule side", FVector(-200.f, 1000.f, 50.f), FVector(200.f, 1000.f, 50.f), true, FVector(-30.f, 1000.f, 50.f), FVector(-1.f, 0.f, 0.f) },
		{ "capsule top", FVector(0.f, 1000.f, 500.f), FVector(0.f, 1000.f, -500.f), true, FVector(0.f, 1000.f, 100.f), FVector(0.f, 0.f, 1.f) },
		{ "capsule cap", FVector(-200.f, 1000.f, 85.f), FVector(200.f, 1000.f, 85.f), true, FVector(CapX, 1000.f, 85.f), FVector(CapX / 30.f, 0.f, 0.5f) },
		{ "capsule miss above the cap", FVector(-200.f, 1000.f, 101.f), FVector(200.f, 1000.f, 101.f), false, FVector::ZeroVector, FVector::ZeroVector },
	};
	CheckTraceCases(Scene, Cases);
}

TEST_F(FCollisionSceneTest, ATraceStartingInsideReportsAnInitialOverlap)
{
	Add(0, FTransform(FVector(0.f, 0.f, 0.f)), { MakeBox(FVector(100.f)) });
	Add(1, FTransform(FVector(0.f, 1000.f, 0.f)), { MakeSphere(100.f) });
	Add(2, FTransform(FVector(0.f, 2000.f, 0.f)), { MakeCapsule(50.f, 100.f) });
	// Each start lies inside one shape and each end outside it. The capsule start is at Z 60,
	// above the cap centre at Z 50, so it tests the round end: it is about 14 units from that
	// centre, within the radius of 50.
	const struct
	{
		FVector Start;
		FVector End;
	} Cases[] = {
		{ FVector(10.f, 20.f, 30.f), FVector(510.f, 20.f, 30.f) },
		{ FVector(0.f, 1010.f, 0.f), FVector(0.f, 1010.f, 700.f) },
		{ FVector(10.f, 2000.f, 60.f), FVector(-300.f, 2400.f, 60.f) },
	};
	for (const auto& Case : Cases)
	{
		FHitResult Hit;
		ASSERT_TRUE(TraceSingle(Hit, Case.Start, Case.End));
		EXPECT_TRUE(Hit.bBlockingHit);
		EXPECT_TRUE(Hit.bStartPenetrating);
		// The hit blocks, yet it does not count as a valid blocking hit because the trace began in
		// penetration. Callers that use this check therefore skip initial overlaps.
		EXPECT_FALSE(Hit.IsValidBlockingHit());
		EXPECT_EQ(Hit.Time, 0.f);
		EXPECT_EQ(Hit.Distance, 0.f);
		EXPECT_EQ(Hit.Location, Case.Start);
		EXPECT_EQ(Hit.ImpactPoint, Case.Start);
		// No face was entered, so the normal is the reversed trace direction. The third case runs
		// along (-310, 400, 0), which gives about (0.613, -0.790, 0).
		ExpectVectorNear(Hit.ImpactNormal, -(Case.End - Case.Start).GetSafeNormal(), NormalTolerance, "against the trace");
	}

	// Asked not to, the trace looks past shapes it starts in.
	FCollisionQueryParams NoInitial;
	NoInitial.bFindInitialOverlaps = false;
	FHitResult Hit;
	// This is the first trace of the table again. Leaving the box through its far side is not a
	// hit either, so nothing is left to report.
	EXPECT_FALSE(Scene.LineTraceSingleByChannel(Hit, FVector(10.f, 20.f, 30.f), FVector(510.f, 20.f, 30.f), ECC_Visibility, NoInitial, FCollisionResponseParams::DefaultResponseParam));
}

TEST_F(FCollisionSceneTest, AnInstanceHitReportsItsIndex)
{
	// Five boxes of one owner along X, in the owner's space, the owner turned a quarter about Z.
	TArray<FBodyShape> Instances;
	for (int32 Index = 0; Index < 5; ++Index)
	{
		// The last argument is the index a hit must hand back as its Item.
		Instances.Add(MakeBox(FVector(40.f), FTransform(FVector(Index * 200.f, 0.f, 0.f)), Index));
	}
	// A yaw of 90 degrees turns the owner's +X into the world's +Y, so the instance offsets must
	// be rotated before the owner's position is added.
	Add(0, FTransform(FRotator(0.f, 90.f, 0.f), FVector(1000.f, 0.f, 0.f)), Instances);
	// All five shapes share one key, yet each becomes a body of its own.
	EXPECT_EQ(Scene.GetNumBodies(), 5);

	for (int32 Index = 0; Index < 5; ++Index)
	{
		// Turned a quarter, instance i sits at (1000, 200 i).
		FHitResult Hit;
		ASSERT_TRUE(TraceSingle(Hit, FVector(1000.f, Index * 200.f, 500.f), FVector(1000.f, Index * 200.f, -500.f))) << Index;
		EXPECT_EQ(Hit.Item, Index);
		EXPECT_NEAR(Hit.ImpactPoint.Z, 40.f, DistanceTolerance);
	}

	// A trace along the row meets the nearest instance first, whichever end it starts from.
	FHitResult Hit;
	ASSERT_TRUE(TraceSingle(Hit, FVector(1000.f, 2000.f, 0.f), FVector(1000.f, -2000.f, 0.f)));
	// Instance 4 is centred at Y 800 and its face at Y 840 is the first one met from Y 2000. An
	// answer in the order of adding would be instance 0.
	EXPECT_EQ(Hit.Item, 4);
	ExpectVectorNear(Hit.ImpactNormal, FVector(0.f, 1.f, 0.f), NormalTolerance, "row end");
}

TEST_F(FCollisionSceneTest, ResponsesDecideWhoBlocksTheChannel)
{
	FPhysBodySettings CameraOnly = BlockAll();
	CameraOnly.Responses.SetResponse(ECC_Visibility, ECR_Ignore);
	FPhysBodySettings PhysicsOnly = BlockAll();
	// The responses still block everything here, so only the enabled state can keep this body out
	// of queries.
	PhysicsOnly.CollisionEnabled = ECollisionEnabled::PhysicsOnly;
	FPhysBodySettings Pawn = BlockAll(ECC_Pawn);
	Add(0, FTransform(FVector(0.f, 0.f, 0.f)), { MakeBox(FVector(10.f)) }, CameraOnly);
	Add(1, FTransform(FVector(0.f, 100.f, 0.f)), { MakeBox(FVector(10.f)) }, PhysicsOnly);
	Add(2, FTransform(FVector(0.f, 200.f, 0.f)), { MakeBox(FVector(10.f)) }, Pawn);

	// This is the trace's own side of the decision. The pawn body still blocks, but one side that
	// ignores is enough to prevent a hit.
	FCollisionResponseParams IgnorePawns;
	IgnorePawns.CollisionResponse.SetResponse(ECC_Pawn, ECR_Ignore);
	// ResponseParams is a reference, so whatever a row names must outlive the table.
	const struct
	{
		const char* Name;
		float Y;
		ECollisionChannel Channel;
		const FCollisionResponseParams& ResponseParams;
		bool bHit;
	} Cases[] = {
		{ "ignores visibility", 0.f, ECC_Visibility, FCollisionResponseParams::DefaultResponseParam, false },
		{ "blocks the camera", 0.f, ECC_Camera, FCollisionResponseParams::DefaultResponseParam, true },
		{ "physics only answers no query", 100.f, ECC_Camera, FCollisionResponseParams::DefaultResponseParam, false },
		{ "pawn blocks", 200.f, ECC_Visibility, FCollisionResponseParams::DefaultResponseParam, true },
		{ "trace ignores pawns", 200.f, ECC_Visibility, IgnorePawns, false },
	};
	// The bodies stand 100 apart in Y with a half size of 10, so each trace can meet only one of
	// them.
	for (const auto& Case : Cases)
	{
		FHitResult Hit;
		EXPECT_EQ(Scene.LineTraceSingleByChannel(Hit, FVector(-100.f, Case.Y, 0.f), FVector(100.f, Case.Y, 0.f), Case.Channel, FCollisionQueryParams::DefaultQueryParam, Case.ResponseParams), Case.bHit) << Case.Name;
	}
}

TEST_F(FCollisionSceneTest, MultiTracesListTouchesUpToTheFirstBlock)
{
	// An overlap response makes the body a touch for this channel: multi traces list it and go on
	// past it.
	FPhysBodySettings Touch = BlockAll();
	Touch.Responses.SetResponse(ECC_Visibility, ECR_Overlap);
	// Along +X: touch at 100, a second touch of the same owner at 150, block at 300, touch at 500.
	Add(0, FTransform(FVector(100.f, 0.f, 0.f)), { MakeBox(FVector(10.f)), MakeBox(FVector(10.f), FTransform(FVector(50.f, 0.f, 0.f))) }, Touch);
	Add(1, FTransform(FVector(300.f, 0.f, 0.f)), { MakeBox(FVector(10.f)) });
	Add(2, FTransform(FVector(500.f, 0.f, 0.f)), { MakeBox(FVector(10.f)) }, Touch);

	TArray<FHitResult> Hits;
	EXPECT_TRUE(Scene.LineTraceMultiByChannel(Hits, FVector(0.f, 0.f, 0.f), FVector(1000.f, 0.f, 0.f), ECC_Visibility, FCollisionQueryParams::DefaultQueryParam, FCollisionResponseParams::DefaultResponseParam));
	// The near faces lie at 90, 140, 290 and 490. The touch at 140 has the same owner as the one
	// at 90 and is left out, and the one at 490 lies behind the block, so one touch and the block
	// remain.
	ASSERT_EQ(Hits.Num(), 2);
	EXPECT_FALSE(Hits[0].bBlockingHit);
	EXPECT_NEAR(Hits[0].Distance, 90.f, DistanceTolerance);
	EXPECT_TRUE(Hits[1].bBlockingHit);
	EXPECT_NEAR(Hits[1].Distance, 290.f, DistanceTolerance);

	// From the far side nothing blocks before the end: only touches, sorted, and no block reported.
	EXPECT_FALSE(Scene.LineTraceMultiByChannel(Hits, FVector(1000.f, 0.f, 0.f), FVector(350.f, 0.f, 0.f), ECC_Visibility, FCollisionQueryParams::DefaultQueryParam, FCollisionResponseParams::DefaultResponseParam));
	// The trace stops at X 350, short of the blocking box, whose near side is at X 310. From X
	// 1000 the face at X 510 is 490 away. The array still held two hits before the call, so a
	// count of one also shows that old results are replaced.
	ASSERT_EQ(Hits.Num(), 1);
	EXPECT_NEAR(Hits[0].Distance, 490.f, DistanceTolerance);

	// A single trace never stops at a touch.
	FHitResult Hit;
	ASSERT_TRUE(TraceSingle(Hit, FVector(0.f, 0.f, 0.f), FVector(1000.f, 0.f, 0.f)));
	EXPECT_NEAR(Hit.Distance, 290.f, DistanceTolerance);
}

TEST_F(FCollisionSceneTest, QueriesSeeBodiesMovedAndRemovedAtOnce)
{
	Add(0, FTransform(FVector(0.f, 0.f, 0.f)), { MakeBox(FVector(50.f)) });
	FHitResult Hit;
	ASSERT_TRUE(TraceSingle(Hit, FVector(0.f, 0.f, 500.f), FVector(0.f, 0.f, -500.f)));

	// Adding under a key that is already in use replaces its bodies, so the count stays at one and
	// the old place no longer answers.
	Add(0, FTransform(FVector(1000.f, 0.f, 100.f)), { MakeBox(FVector(50.f)) });
	EXPECT_EQ(Scene.GetNumBodies(), 1);
	EXPECT_FALSE(TraceSingle(Hit, FVector(0.f, 0.f, 500.f), FVector(0.f, 0.f, -500.f)));
	ASSERT_TRUE(TraceSingle(Hit, FVector(1000.f, 0.f, 500.f), FVector(1000.f, 0.f, -500.f)));
	EXPECT_NEAR(Hit.ImpactPoint.Z, 150.f, DistanceTolerance);

	// Nothing is stepped or flushed between the removal and the checks, so the very next query
	// must already miss.
	Scene.RemoveBodies(Key(0));
	EXPECT_FALSE(Scene.HasBodies(Key(0)));
	EXPECT_EQ(Scene.GetNumBodies(), 0);
	EXPECT_FALSE(TraceSingle(Hit, FVector(1000.f, 0.f, 500.f), FVector(1000.f, 0.f, -500.f)));
}
