// The hulls that decide overlap and contact between pieces: how a box becomes a hull, what counts
// as touching rather than overlapping, and which axes the separating-axis test may and may not use.
#include "CoreMinimal.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinPieceRecords.h"
#include "World/TavrinHull.h"

#include <gtest/gtest.h>
#include <random>

namespace
{
	// Extent holds half sizes, so FVector(50.0f) is a cube 100 wide. Sides chooses the base, 4 for
	// a rectangle and 3 for a triangle; Center and Rotation place the box within its piece.
	FTavrinBox MakeBox(const FVector& Extent, int32 Sides = 4, const FVector& Center = FVector::ZeroVector, const FRotator& Rotation = FRotator::ZeroRotator)
	{
		FTavrinBox Box;
		Box.Center = Center;
		Box.Extent = Extent;
		Box.Rotation = Rotation;
		Box.Sides = Sides;
		return Box;
	}

	// AnyIntersect compares two lists, so a test about a single pair passes each hull as a list of
	// one.
	TArray<FTavrinHull> One(const FTavrinHull& Hull)
	{
		TArray<FTavrinHull> Hulls;
		Hulls.Add(Hull);
		return Hulls;
	}

	// With the default half size, two cubes whose centres are 100 apart along one axis share a
	// face, so distance minus 100 is the gap between them. Margin moves the faces of each cube:
	// with 3 on both, faces meant to meet at X = 50 lie at 53 and 47 and overlap by 6.
	FTavrinHull CubeAt(const FVector& Location, float Margin = 0.0f, float HalfSize = 50.0f)
	{
		return FTavrinHull::FromBox(MakeBox(FVector(HalfSize)), FTransform(Location), Margin);
	}

	// bIntersect is the answer expected for both orders of A and B.
	struct FPairCase
	{
		const char* Name;
		FTavrinHull A;
		FTavrinHull B;
		bool bIntersect;
	};

	// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
	// FPairCase. Without it a failure would print the raw bytes of the hulls.
	void PrintTo(const FPairCase& Case, std::ostream* Out)
	{
		*Out << Case.Name;
	}

	// Two bars crossing at right angles, each turned 45 degrees about its own length so that a
	// ridge of one faces a ridge of the other across Gap. No face of either bar is parallel to the
	// gap between the ridges; only the cross product of the two ridge directions can see it. The
	// pair is tilted as a whole so that the world bounds cannot see the gap either.
	const FTransform& BarFrame()
	{
		// Built on the first call, so the frame is ready however early the case table asks for it.
		// Both bars must use the same frame, or the gap between their ridges changes.
		static const FTransform Frame(FRotator(30.0f, 35.0f, 20.0f), FVector(10.0f, 20.0f, 30.0f));
		return Frame;
	}

	FTavrinHull LowerBar()
	{
		// The bar runs along the frame's X and is rolled about it, which lifts an edge of its
		// square section to 20 * sqrt(2) = 28.28 above the centre.
		return FTavrinHull::FromBox(MakeBox(FVector(200.0f, 20.0f, 20.0f), 4, FVector::ZeroVector, FRotator(0.0f, 0.0f, 45.0f)), BarFrame(), 0.0f);
	}

	FTavrinHull UpperBar(float Gap)
	{
		const float Ridge = 20.0f * FMath::Sqrt(2.0f);
		// Each ridge stands 28.28 from its own bar's centre, so centres 56.57 + Gap apart leave
		// exactly Gap between the ridges. A Gap of 2 puts the centres 58.57 apart; -2 puts them
		// 54.57 apart and the ridges cut 2 into each other.
		const FVector Location(0.0f, 0.0f, 2.0f * Ridge + Gap);
		// The left transform of the product applies first: the bar is lifted along the frame's own
		// Z and then tilted together with the lower bar. The other order would lift it along world
		// Z and spoil the gap.
		return FTavrinHull::FromBox(MakeBox(FVector(20.0f, 200.0f, 20.0f), 4, FVector::ZeroVector, FRotator(45.0f, 0.0f, 0.0f)), FTransform(Location) * BarFrame(), 0.0f);
	}

	// The apex is at (50, 0) and the base corners at (-50, 50) and (-50, -50), so the half width
	// at a given X is (50 - X) / 2.
	FTavrinHull Triangle()
	{
		return FTavrinHull::FromBox(MakeBox(FVector(50.0f), 3), FTransform::Identity, 0.0f);
	}

	// For two default cubes the overlap is 100 minus the distance. At 99.995 it is 0.005 and still
	// counts as touching; at 99.988 it is 0.012 and counts as an overlap, so these rows pin the
	// allowance between the two.
	std::vector<FPairCase> PairCases()
	{
		// In the parallel edge rows the cross products of like edges are zero and must not pass
		// for a separation; the vertical row is split by its 1 unit gap in Z. In the triangle rows
		// the small cube at (40, 40) starts at X = 35, where the triangle's half width is 7.5, far
		// short of the cube's Y of 35. At (-40, 40) the half width is still 45, so the cube's
		// centre lies inside.
		return {
			{ "FacesTouchingExactly", CubeAt(FVector::ZeroVector), CubeAt(FVector(100.0f, 0.0f, 0.0f)), false },
			{ "FacesTouchingShrunkByTolerance", CubeAt(FVector::ZeroVector, -1.0f), CubeAt(FVector(100.0f, 0.0f, 0.0f), -1.0f), false },
			{ "FacesTouchingInflatedForContact", CubeAt(FVector::ZeroVector, 3.0f), CubeAt(FVector(100.0f, 0.0f, 0.0f), 3.0f), true },
			{ "OverlapWithinAllowance", CubeAt(FVector::ZeroVector), CubeAt(FVector(99.995f, 0.0f, 0.0f)), false },
			{ "OverlapBeyondAllowance", CubeAt(FVector::ZeroVector), CubeAt(FVector(99.95f, 0.0f, 0.0f)), true },
			{ "OverlapJustBeyondAllowance", CubeAt(FVector::ZeroVector), CubeAt(FVector(99.988f, 0.0f, 0.0f)), true },
			{ "OverlapOfTwoHundredths", CubeAt(FVector::ZeroVector), CubeAt(FVector(99.98f, 0.0f, 0.0f)), true },
			{ "OverlapOfThreeHundredths", CubeAt(FVector::ZeroVector), CubeAt(FVector(99.97f, 0.0f, 0.0f)), true },
			{ "ParallelEdgesOverlapping", CubeAt(FVector::ZeroVector), CubeAt(FVector(90.0f, 90.0f, 0.0f)), true },
			{ "ParallelEdgesApartVertically", CubeAt(FVector::ZeroVector), CubeAt(FVector(90.0f, 90.0f, 101.0f)), false },
			{ "CrossedRidgesApart", LowerBar(), UpperBar(2.0f), false },
			{ "CrossedRidgesInterpenetrating", LowerBar(), UpperBar(-2.0f), true },
			{ "TriangleMissesCutAwayCorner", Triangle(), CubeAt(FVector(40.0f, 40.0f, 0.0f), 0.0f, 5.0f), false },
			{ "RectangleFillsThatCorner", FTavrinHull::FromBox(MakeBox(FVector(50.0f)), FTransform::Identity, 0.0f), CubeAt(FVector(40.0f, 40.0f, 0.0f), 0.0f, 5.0f), true },
			{ "TriangleBaseCornerIsSolid", Triangle(), CubeAt(FVector(-40.0f, 40.0f, 0.0f), 0.0f, 5.0f), true },
		};
	}

	// No shared set-up is needed; the fixture exists to give the test its parameter type.
	class TavrinHullPairTest : public ::testing::TestWithParam<FPairCase>
	{
	};

	// The row's name becomes part of the test name, so a new row needs a unique Name made of
	// letters and digits, without spaces.
	std::string PairName(const ::testing::TestParamInfo<FPairCase>& Info)
	{
		return Info.param.Name;
	}
}

TEST_P(TavrinHullPairTest, IntersectsOnlyWhenNoAxisSeparates)
{
	const FPairCase& Case = GetParam();
	EXPECT_EQ(FTavrinHull::AnyIntersect(One(Case.A), One(Case.B)), Case.bIntersect);
	// The test is symmetric: which list comes first must not matter.
	EXPECT_EQ(FTavrinHull::AnyIntersect(One(Case.B), One(Case.A)), Case.bIntersect);
}

// Each row becomes a test of its own, which can be filtered and fails without hiding the others.
INSTANTIATE_TEST_SUITE_P(Pairs, TavrinHullPairTest, ::testing::ValuesIn(PairCases()), PairName);

// Shows that the CrossedRidgesApart row really depends on an edge axis: the face normals and the
// world bounds all miss a gap of 2 that the cross product of the ridges finds.
TEST(TavrinHull, CrossedRidgesAreSeenOnlyByAnEdgeAxis)
{
	const FTavrinHull A = LowerBar();
	const FTavrinHull B = UpperBar(2.0f);
	// On a sloped face normal the lower bar reaches 20 from its centre and the upper bar's centre
	// lies 58.57 / sqrt(2) = 41.4 away, but the upper bar's length alone reaches 200 / sqrt(2) =
	// 141 back along it. The spans overlap, so the normal cannot separate the bars.
	for (const FVector& Normal : A.Normals)
	{
		EXPECT_FALSE(FTavrinHull::SeparatedOnAxis(A, B, Normal));
	}
	for (const FVector& Normal : B.Normals)
	{
		EXPECT_FALSE(FTavrinHull::SeparatedOnAxis(A, B, Normal));
	}
	// If the bounds were apart, the pair could be rejected before any axis is tried and the table
	// row would prove nothing about edges.
	EXPECT_TRUE(A.Bounds.Intersect(B.Bounds));
	// The ridges run along the frame's X and Y, so their cross product is the frame's Z. An axis
	// is a direction, hence the rotation without the translation.
	EXPECT_TRUE(FTavrinHull::SeparatedOnAxis(A, B, BarFrame().GetRotation().RotateVector(FVector(0.0f, 0.0f, 1.0f))));
}

// The overlap is 0.005, within the allowance. Projected on an axis of length 1000 without
// correction it would read as 5 and look like a real overlap, so the allowance has to follow the
// axis length. Cross products of edges come in many lengths, which makes this matter.
TEST(TavrinHull, AxisLengthDoesNotScaleTheAllowance)
{
	const FTavrinHull A = CubeAt(FVector::ZeroVector);
	const FTavrinHull B = CubeAt(FVector(99.995f, 0.0f, 0.0f));
	for (const float Length : { 1.0f, 0.01f, 1000.0f })
	{
		EXPECT_TRUE(FTavrinHull::SeparatedOnAxis(A, B, FVector(Length, 0.0f, 0.0f))) << Length;
	}
}

// On a zero axis both hulls project to the single point 0, which would look like touching and so
// like a separation; parallel edges would then pull every pair apart. Axes close to zero are
// ignored too: 0.0005 is too short to count here, while 0.01 still counts in the test above.
TEST(TavrinHull, DegenerateAxisNeverSeparates)
{
	const FTavrinHull A = CubeAt(FVector::ZeroVector);
	const FTavrinHull Far = CubeAt(FVector(1000.0f, 0.0f, 0.0f));
	EXPECT_TRUE(FTavrinHull::SeparatedOnAxis(A, Far, FVector(1.0f, 0.0f, 0.0f)));
	EXPECT_FALSE(FTavrinHull::SeparatedOnAxis(A, Far, FVector(0.0005f, 0.0f, 0.0f)));
	EXPECT_FALSE(FTavrinHull::SeparatedOnAxis(A, Far, FVector::ZeroVector));
}

TEST(TavrinHull, MarginInflatesOrShrinksHalfExtents)
{
	// Per axis the result is the larger of half extent plus margin and 0.55 times the half extent.
	// With -10, X becomes 50 - 10 = 40, Y would be 10 and is held at 11, and Z would be 0 and is
	// held at 5.5, so a thin box keeps some thickness.
	const struct
	{
		float Margin;
		FVector HalfExtents;
	} Cases[] = {
		{ 0.0f, FVector(50.0f, 20.0f, 10.0f) },
		{ 3.0f, FVector(53.0f, 23.0f, 13.0f) },
		{ -3.0f, FVector(47.0f, 17.0f, 7.0f) },
		// A shrink larger than a box's half extent stops at 55 % of it, per axis.
		{ -10.0f, FVector(40.0f, 11.0f, 5.5f) },
		{ -100.0f, FVector(27.5f, 11.0f, 5.5f) },
	};
	for (const auto& Case : Cases)
	{
		// An unturned box at the origin makes its bounds equal to its half extents, so Max shows
		// the margin directly and Min must mirror it.
		const FTavrinHull Hull = FTavrinHull::FromBox(MakeBox(FVector(50.0f, 20.0f, 10.0f)), FTransform::Identity, Case.Margin);
		ASSERT_TRUE(Hull.Bounds.IsValid) << Case.Margin;
		EXPECT_TRUE(Hull.Bounds.Max.Equals(Case.HalfExtents, 1e-4f)) << Case.Margin << ": " << *Hull.Bounds.Max.ToString();
		EXPECT_TRUE(Hull.Bounds.Min.Equals(-Case.HalfExtents, 1e-4f)) << Case.Margin << ": " << *Hull.Bounds.Min.ToString();
	}
}

TEST(TavrinHull, RectangleAndTriangleShapes)
{
	// Opposite faces share a normal and parallel edges share a direction, so eight corners need
	// just three of each.
	const FTavrinHull Rectangle = FTavrinHull::FromBox(MakeBox(FVector(50.0f, 30.0f, 10.0f)), FTransform::Identity, 0.0f);
	EXPECT_EQ(Rectangle.Corners.Num(), 8);
	EXPECT_EQ(Rectangle.Normals.Num(), 3);
	EXPECT_EQ(Rectangle.Edges.Num(), 3);

	// The prism has its up axis plus one normal for each of three side walls, and likewise its up
	// axis plus three base edge directions.
	const FTavrinHull Prism = FTavrinHull::FromBox(MakeBox(FVector(50.0f, 30.0f, 10.0f), 3), FTransform::Identity, 0.0f);
	// Asserted rather than expected, because the loop below indexes six corners.
	ASSERT_EQ(Prism.Corners.Num(), 6);
	EXPECT_EQ(Prism.Normals.Num(), 4);
	EXPECT_EQ(Prism.Edges.Num(), 4);
	// Bottom face first, apex first within each face, apex on +X.
	const FVector Expected[] = {
		FVector(50.0f, 0.0f, -10.0f), FVector(-50.0f, 30.0f, -10.0f), FVector(-50.0f, -30.0f, -10.0f),
		FVector(50.0f, 0.0f, 10.0f), FVector(-50.0f, 30.0f, 10.0f), FVector(-50.0f, -30.0f, 10.0f),
	};
	for (int32 Index = 0; Index < 6; ++Index)
	{
		EXPECT_TRUE(Prism.Corners[Index].Equals(Expected[Index], 1e-4f)) << Index << ": " << *Prism.Corners[Index].ToString();
	}
	// The first axis of both lists is the box's up axis.
	EXPECT_TRUE(Prism.Normals[0].Equals(FVector(0.0f, 0.0f, 1.0f), 1e-6f));
	EXPECT_TRUE(Prism.Edges[0].Equals(FVector(0.0f, 0.0f, 1.0f), 1e-6f));
}

TEST(TavrinHull, BoxIsPlacedInThePieceFrame)
{
	// The box's own offset and turn apply first, then the piece's transform.
	const FTavrinBox Box = MakeBox(FVector(50.0f, 10.0f, 10.0f), 4, FVector(10.0f, 0.0f, 0.0f), FRotator(0.0f, 90.0f, 0.0f));
	const FTransform Piece(FRotator(0.0f, 90.0f, 0.0f), FVector(100.0f, 0.0f, 0.0f));
	const FTavrinHull Hull = FTavrinHull::FromBox(Box, Piece, 0.0f);
	// The offset (10, 0, 0) is turned by the piece's 90 degree yaw to (0, 10, 0) and then moved by
	// (100, 0, 0). The box's own turn does not move its centre.
	EXPECT_TRUE(Hull.Center.Equals(FVector(100.0f, 10.0f, 0.0f), 1e-3f)) << *Hull.Center.ToString();
	// Two quarter turns put the box's long side back along X.
	EXPECT_TRUE(Hull.Bounds.Min.Equals(FVector(50.0f, 0.0f, -10.0f), 1e-3f)) << *Hull.Bounds.Min.ToString();
	// A half length of 50 around X = 100 gives 50 to 150, and a half width of 10 around Y = 10
	// gives 0 to 20. If one of the two turns were lost, X would run from 90 to 110 instead.
	EXPECT_TRUE(Hull.Bounds.Max.Equals(FVector(150.0f, 20.0f, 10.0f), 1e-3f)) << *Hull.Bounds.Max.ToString();
}

TEST(TavrinHull, BoundsOfAList)
{
	// With nothing to enclose the box is invalid, not a point at the origin, so IsValid tells the
	// two apart.
	EXPECT_FALSE(FTavrinHull::GetBounds(TArray<FTavrinHull>()).IsValid);

	TArray<FTavrinHull> Hulls;
	Hulls.AddDefaulted(2);
	EXPECT_FALSE(FTavrinHull::GetBounds(Hulls).IsValid);

	// Hulls that never received a corner add nothing to the union.
	Hulls.Add(CubeAt(FVector(0.0f, 0.0f, 0.0f), 0.0f, 10.0f));
	Hulls.Add(CubeAt(FVector(100.0f, -50.0f, 20.0f), 0.0f, 10.0f));
	// The first cube spans -10 to 10 on each axis and the second runs from (90, -60, 10) to (110,
	// -40, 30). The union takes its lowest Y from the second cube and its lowest X and Z from the
	// first.
	const FBox Bounds = FTavrinHull::GetBounds(Hulls);
	ASSERT_TRUE(Bounds.IsValid);
	EXPECT_TRUE(Bounds.Min.Equals(FVector(-10.0f, -60.0f, -10.0f), 1e-4f)) << *Bounds.Min.ToString();
	EXPECT_TRUE(Bounds.Max.Equals(FVector(110.0f, 10.0f, 30.0f), 1e-4f)) << *Bounds.Max.ToString();
}

// Without hulls on one side there is no pair to test, so the answer is false in either position.
TEST(TavrinHull, EmptyListsNeverIntersect)
{
	const TArray<FTavrinHull> Cube = One(CubeAt(FVector::ZeroVector));
	EXPECT_FALSE(FTavrinHull::AnyIntersect(TArray<FTavrinHull>(), Cube));
	EXPECT_FALSE(FTavrinHull::AnyIntersect(Cube, TArray<FTavrinHull>()));
}

TEST(TavrinHull, AnyPairOfTheListsCounts)
{
	TArray<FTavrinHull> A;
	A.Add(CubeAt(FVector(0.0f, 0.0f, 0.0f)));
	A.Add(CubeAt(FVector(500.0f, 0.0f, 0.0f)));
	TArray<FTavrinHull> B;
	B.Add(CubeAt(FVector(0.0f, 500.0f, 0.0f)));
	EXPECT_FALSE(FTavrinHull::AnyIntersect(A, B));
	// This cube spans 490 to 590 in X and meets the second cube of A, which spans 450 to 550. Both
	// partners are last in their lists, so a search that looked at the first hull of either list
	// alone would miss them.
	B.Add(CubeAt(FVector(540.0f, 0.0f, 0.0f)));
	EXPECT_TRUE(FTavrinHull::AnyIntersect(A, B));
}

TEST(TavrinHull, MakeForPieceFollowsTheDefinitionsBoxes)
{
	TArray<FTavrinHull> Hulls;
	// A leftover entry, there to show that MakeForPiece empties the list even when it has no
	// definition to fill it from.
	Hulls.Add(CubeAt(FVector::ZeroVector));
	FTavrinHull::MakeForPiece(nullptr, FTransform::Identity, 0.0f, Hulls);
	EXPECT_EQ(Hulls.Num(), 0);

	UTavrinPieceDefinition* Definition = NewObject<UTavrinPieceDefinition>();
	Definition->Boxes.Add(MakeBox(FVector(10.0f), 4, FVector(0.0f, 0.0f, 10.0f)));
	Definition->Boxes.Add(MakeBox(FVector(10.0f), 3, FVector(0.0f, 0.0f, 50.0f)));
	const FTransform Piece(FVector(1000.0f, 0.0f, 0.0f));
	FTavrinHull::MakeForPiece(Definition, Piece, 2.0f, Hulls);
	// Hulls come in the order of the definition's boxes, which the checks by index rely on.
	ASSERT_EQ(Hulls.Num(), 2);
	EXPECT_TRUE(Hulls[0].Center.Equals(FVector(1000.0f, 0.0f, 10.0f), 1e-4f));
	EXPECT_EQ(Hulls[0].Corners.Num(), 8);
	EXPECT_TRUE(Hulls[1].Center.Equals(FVector(1000.0f, 0.0f, 50.0f), 1e-4f));
	EXPECT_EQ(Hulls[1].Corners.Num(), 6);
	// Centre height 10 plus half height 10 plus margin 2. The margin grows the hull but leaves its
	// centre in place.
	EXPECT_NEAR(Hulls[0].Bounds.Max.Z, 22.0f, 1e-4f);
}

TEST(TavrinHull, MakeForPieceWithoutBoxesUsesTheDefaultBox)
{
	UTavrinPieceDefinition* Definition = NewObject<UTavrinPieceDefinition>();
	Definition->Boxes.Reset();
	TArray<FTavrinBox> Boxes;
	// The expected box is asked of the definition instead of being written out, so the test holds
	// if the default size changes.
	Definition->GetBoxes(Boxes);
	ASSERT_EQ(Boxes.Num(), 1);

	TArray<FTavrinHull> Hulls;
	FTavrinHull::MakeForPiece(Definition, FTransform::Identity, 0.0f, Hulls);
	ASSERT_EQ(Hulls.Num(), 1);
	// Center plus Extent is the upper corner as long as the default box has no turn of its own;
	// the identity transform and zero margin add nothing.
	EXPECT_TRUE(Hulls[0].Bounds.Max.Equals(Boxes[0].Center + Boxes[0].Extent, 1e-4f));
}

// The placement search builds hulls for every candidate every frame; both shapes must fit the
// inline room, also after a copy.
TEST(TavrinHull, BothShapesLiveInInlineStorage)
{
	for (const int32 Sides : { 4, 3 })
	{
		SCOPED_TRACE(Sides);
		const FTavrinHull Built = FTavrinHull::FromBox(MakeBox(FVector(50.0f), Sides), FTransform(FRotator(10.0f, 20.0f, 30.0f)), -2.0f);
		// The copy's arrays must point into the copy itself, which the address range below checks
		// separately for each object.
		const FTavrinHull Copy = Built;
		for (const FTavrinHull* Hull : { &Built, &Copy })
		{
			// Elements in inline room lie within the hull's own bytes, while elements on the heap
			// lie elsewhere.
			const uint8* Begin = reinterpret_cast<const uint8*>(Hull);
			const uint8* End = Begin + sizeof(FTavrinHull);
			for (const void* Data : { (const void*)Hull->Corners.GetData(), (const void*)Hull->Normals.GetData(), (const void*)Hull->Edges.GetData(), (const void*)Hull->NormalSpans.GetData() })
			{
				EXPECT_GE(static_cast<const uint8*>(Data), Begin);
				EXPECT_LT(static_cast<const uint8*>(Data), End);
			}
			// For an array with an inline allocator this size counts heap memory alone, so a sum
			// of zero means that none of the four arrays outgrew its inline room.
			EXPECT_EQ(Hull->Corners.GetAllocatedSize() + Hull->Normals.GetAllocatedSize() + Hull->Edges.GetAllocatedSize() + Hull->NormalSpans.GetAllocatedSize(), 0u);
		}
	}
}

namespace
{
	// Every candidate axis of the pair, each asked of SeparatedOnAxis alone, after the bounds.
	bool IntersectAxisByAxis(const FTavrinHull& A, const FTavrinHull& B)
	{
		// FBox::Intersect counts touching boxes as meeting, so pairs that merely touch go on to
		// the axes, where the allowance decides.
		if (!A.Bounds.Intersect(B.Bounds))
		{
			return false;
		}
		// Two rectangles give 3 + 3 + 9 = 15 axes and two prisms 4 + 4 + 16 = 24. Shared
		// directions are kept as duplicates on purpose, since this reference answer must not use
		// any shortcut.
		TArray<FVector> Axes;
		Axes.Append(A.Normals.GetData(), A.Normals.Num());
		Axes.Append(B.Normals.GetData(), B.Normals.Num());
		for (const FVector& EdgeA : A.Edges)
		{
			for (const FVector& EdgeB : B.Edges)
			{
				// Parallel edges give a zero vector here; it needs no filter because
				// SeparatedOnAxis answers false for it.
				Axes.Add(FVector::CrossProduct(EdgeA, EdgeB));
			}
		}
		for (const FVector& Axis : Axes)
		{
			// One axis with a gap proves two convex hulls apart, so the remaining axes need not be
			// asked.
			if (FTavrinHull::SeparatedOnAxis(A, B, Axis))
			{
				return false;
			}
		}
		return true;
	}

	// Takes the hull by value, so the caller's hull keeps its spans and can be compared with and
	// without them.
	FTavrinHull WithoutSpans(FTavrinHull Hull)
	{
		Hull.NormalSpans.Reset();
		return Hull;
	}
}

// The pair test reuses what a hull keeps and what one axis of the pair found for the axes that
// share its direction; it must decide every pair exactly as asking each axis alone does. Boxes of
// pieces touch face to face, turned by quarter turns (the directions they share) or not, and
// overlap by amounts around the touch allowance.
TEST(TavrinHull, PairsAreDecidedAsEveryAxisAlone)
{
	// The fixed seed lets a failing pair number be found again with the same build. Another
	// standard library or compiler may produce other pairs, as the distributions and the order of
	// draws within one argument list are not fixed by the language.
	std::mt19937 Engine(1601);
	auto Uniform = [&Engine](float Low, float High) { return std::uniform_real_distribution<float>(Low, High)(Engine); };
	auto Pick = [&Engine](int32 Low, int32 High) { return std::uniform_int_distribution<int32>(Low, High)(Engine); };
	// The small values lie on both sides of the touch allowance. The large ones suit the margin of
	// 3, which moves the two facing sides together by 6: an offset of 6 then becomes an exact
	// touch and 3 an overlap of 3.
	const float Offsets[] = { -1.0f, -0.02f, -0.012f, -0.01f, -0.005f, 0.0f, 0.005f, 0.01f, 0.012f, 0.02f, 3.0f, 6.0f };
	int32 Intersecting = 0;
	constexpr int32 Pairs = 4000;
	for (int32 Pair = 0; Pair < Pairs; ++Pair)
	{
		const bool bQuarterTurns = Pair % 2 == 0;
		auto Rotation = [&Uniform, &Pick, bQuarterTurns]()
		{
			if (bQuarterTurns)
			{
				// Turning about the up axis in steps of 90 degrees keeps the axes of both
				// rectangles parallel, so many candidate axes share a direction and the reuse is
				// exercised.
				return FRotator(0.0f, 90.0f * float(Pick(0, 3)), 0.0f);
			}
			return FRotator(Uniform(-180.0f, 180.0f), Uniform(-180.0f, 180.0f), Uniform(-180.0f, 180.0f));
		};
		const FVector ExtentA(Uniform(5.0f, 150.0f), Uniform(5.0f, 150.0f), Uniform(5.0f, 150.0f));
		const FVector ExtentB(Uniform(5.0f, 150.0f), Uniform(5.0f, 150.0f), Uniform(5.0f, 150.0f));
		const FTavrinBox BoxA = MakeBox(ExtentA, Pick(0, 3) == 0 ? 3 : 4);
		const FTavrinBox BoxB = MakeBox(ExtentB, Pick(0, 3) == 0 ? 3 : 4);
		const FVector Origin(Uniform(-20000.0f, 20000.0f), Uniform(-20000.0f, 20000.0f), Uniform(0.0f, 3000.0f));
		const FTransform PlaceA(Rotation(), Origin);
		// B beside A along one of A's axes, its near face Offset from A's far face (a negative
		// offset overlaps), slid sideways a little.
		const int32 Axis = Pick(0, 2);
		const float Offset = Offsets[Pick(0, UE_ARRAY_COUNT(Offsets) - 1)];
		FVector Local(Uniform(-20.0f, 20.0f), Uniform(-20.0f, 20.0f), Uniform(-20.0f, 20.0f));
		// ExtentB is measured along B's own axes, so Offset is exact when B's turn matches A's.
		// Other turns spread the pairs over deeper overlaps and wider gaps.
		Local[Axis] = ExtentA[Axis] + ExtentB[Axis] + Offset;
		const FTransform PlaceB(Rotation(), PlaceA.TransformPosition(Local));
		// The margin repeats every three pairs and the kind of turn every two, so six pairs in a
		// row cover all combinations.
		const float Margin = Pair % 3 == 0 ? 3.0f : (Pair % 3 == 1 ? 0.0f : -1.0f);
		const FTavrinHull A = FTavrinHull::FromBox(BoxA, PlaceA, Margin);
		const FTavrinHull B = FTavrinHull::FromBox(BoxB, PlaceB, Margin);

		const bool bExpected = IntersectAxisByAxis(A, B);
		Intersecting += bExpected ? 1 : 0;
		EXPECT_EQ(FTavrinHull::AnyIntersect(One(A), One(B)), bExpected) << "pair " << Pair;
		EXPECT_EQ(FTavrinHull::AnyIntersect(One(B), One(A)), bExpected) << "pair " << Pair;
		// With the spans removed from one side or both, the pair test has to do without what the
		// hull keeps, and must still agree with the reference.
		EXPECT_EQ(FTavrinHull::AnyIntersect(One(WithoutSpans(A)), One(B)), bExpected) << "pair " << Pair << ", A without its spans";
		EXPECT_EQ(FTavrinHull::AnyIntersect(One(WithoutSpans(A)), One(WithoutSpans(B))), bExpected) << "pair " << Pair << ", neither with spans";
	}
	// Both answers are common, so both ways through the test are taken.
	EXPECT_GT(Intersecting, Pairs / 5);
	// Of 4000 pairs, more than 800 and fewer than 3200 must intersect. A change to the extents,
	// offsets or margins that tips the balance fails here instead of quietly weakening the test.
	EXPECT_LT(Intersecting, Pairs * 4 / 5);
}

TEST(TavrinHull, BoundsForPieceAreThoseOfItsHulls)
{
	UTavrinPieceDefinition* Definition = NewObject<UTavrinPieceDefinition>();
	Definition->Boxes.Add(MakeBox(FVector(10.0f, 20.0f, 5.0f), 4, FVector(0.0f, 0.0f, 10.0f), FRotator(0.0f, 30.0f, 0.0f)));
	Definition->Boxes.Add(MakeBox(FVector(15.0f), 3, FVector(5.0f, 0.0f, 50.0f), FRotator(10.0f, 0.0f, 45.0f)));
	UTavrinPieceDefinition* WithoutBoxes = NewObject<UTavrinPieceDefinition>();
	WithoutBoxes->Boxes.Reset();
	const FTransform Piece(FRotator(0.0f, 90.0f, 0.0f), FVector(1234.5f, -600.0f, 300.0f));
	// The casts give the list one element type, which nullptr and the non-const pointers would
	// not. A null definition yields no hulls, so both ways of getting the bounds must agree that
	// they are invalid.
	for (const UTavrinPieceDefinition* Each : { (const UTavrinPieceDefinition*)Definition, (const UTavrinPieceDefinition*)WithoutBoxes, (const UTavrinPieceDefinition*)nullptr })
	{
		for (const float Margin : { 0.0f, 3.0f, -2.0f })
		{
			TArray<FTavrinHull> Hulls;
			FTavrinHull::MakeForPiece(Each, Piece, Margin, Hulls);
			const FBox Expected = FTavrinHull::GetBounds(Hulls);
			const FBox Bounds = FTavrinHull::GetBoundsForPiece(Each, Piece, Margin);
			EXPECT_EQ(Bounds.IsValid, Expected.IsValid);
			// The same corners: the same floats, not merely close ones.
			EXPECT_TRUE(Bounds.Min == Expected.Min && Bounds.Max == Expected.Max) << *Bounds.ToString() << " against " << *Expected.ToString();

			// Hulls and bounds of another margin in one pass: each as its own call makes it.
			TArray<FTavrinHull> Contact;
			FTavrinHull::MakeForPiece(Each, Piece, 3.0f, Contact);
			TArray<FTavrinHull> Together;
			FBox TogetherBounds;
			// This overload makes the hulls with the first margin, 3, and the bounds with the
			// second. Swapping the two margins would show up in the passes where Margin is not 3.
			FTavrinHull::MakeForPiece(Each, Piece, 3.0f, Together, Margin, TogetherBounds);
			EXPECT_EQ(TogetherBounds.IsValid, Bounds.IsValid);
			EXPECT_TRUE(TogetherBounds.Min == Bounds.Min && TogetherBounds.Max == Bounds.Max) << *TogetherBounds.ToString();
			ASSERT_EQ(Together.Num(), Contact.Num());
			for (int32 Index = 0; Index < Contact.Num(); ++Index)
			{
				ASSERT_EQ(Together[Index].Corners.Num(), Contact[Index].Corners.Num());
				for (int32 Corner = 0; Corner < Contact[Index].Corners.Num(); ++Corner)
				{
					// Compared with == because the combined pass must give the same floats as the
					// separate call, not just close ones.
					EXPECT_TRUE(Together[Index].Corners[Corner] == Contact[Index].Corners[Corner]) << Index << " " << Corner;
				}
			}
		}
	}
}

TEST(TavrinHull, NoCornerPassesThePieceReach)
{
	// Boxes placed off the origin and turned, a triangle, and the default box of a definition
	// without boxes, under turned and scaled transforms, with shrinking and growing margins.
	UTavrinPieceDefinition* Boxed = NewObject<UTavrinPieceDefinition>();
	Boxed->Boxes.Add(MakeBox(FVector(150.0f, 10.0f, 150.0f), 4, FVector(0.0f, 140.0f, 150.0f), FRotator(0.0f, 90.0f, 0.0f)));
	// Its far corner (450, 2, 2) is about 450 from the origin, beyond the 417.4 of the first box's
	// corner (10, 290, 300). The reach must therefore count a box's offset as well as its size.
	Boxed->Boxes.Add(MakeBox(FVector(50.0f, 2.0f, 2.0f), 4, FVector(400.0f, 0.0f, 0.0f)));
	Boxed->Boxes.Add(MakeBox(FVector(150.0f, 150.0f, 20.0f), 3, FVector(-30.0f, 20.0f, -50.0f), FRotator(10.0f, 37.0f, -25.0f)));
	UTavrinPieceDefinition* Unboxed = NewObject<UTavrinPieceDefinition>();
	const FTransform Transforms[] = {
		FTransform::Identity,
		FTransform(FRotator(15.0f, 230.0f, -40.0f), FVector(-30000.0f, 12000.0f, 800.0f)),
		FTransform(FRotator(0.0f, 45.0f, 0.0f), FVector(100.0f, 0.0f, 0.0f), FVector(2.0f)),
		FTransform(FRotator(0.0f, 80.0f, 0.0f), FVector(0.0f, 5.0f, 0.0f), FVector(0.5f, 3.0f, -1.0f)),
	};
	for (const UTavrinPieceDefinition* Definition : { Boxed, Unboxed })
	{
		for (const FTransform& Transform : Transforms)
		{
			for (const float Margin : { -20.0f, 0.0f, 3.0f, 25.0f })
			{
				TArray<FTavrinHull> Hulls;
				FTavrinHull::MakeForPiece(Definition, Transform, Margin, Hulls);
				// The largest axis scale is taken without sign: for (0.5, 3, -1) it is 3. Using it
				// for all axes may overstate the reach but cannot understate it.
				const float Reach = FTavrinHull::GetPieceReach(*Definition, Margin, Transform.GetMaximumAxisScale());
				float Farthest = 0.0f;
				for (const FTavrinHull& Hull : Hulls)
				{
					for (const FVector& Corner : Hull.Corners)
					{
						Farthest = FMath::Max(Farthest, FVector::Dist(Corner, Transform.GetTranslation()));
					}
				}
				// The small slack covers rounding in corners and distances, which grows with the
				// 30000 unit translation.
				EXPECT_LE(Farthest, Reach + 0.01f) << "margin " << Margin << " scale " << Transform.GetMaximumAxisScale();
			}
		}
	}
}

TEST(TavrinHull, MayReachKeepsEveryPieceThatCouldTouch)
{
	const FBox Bounds(FVector(0.0f, 0.0f, 0.0f), FVector(100.0f, 100.0f, 100.0f));
	// Comparisons with NaN are false, so the check has to be built so that an unknown reach keeps
	// the piece instead of dropping it.
	const float NaN = FMath::Sqrt(-1.0f);
	// Distance is measured to the nearest point of the box: X = 300 is 200 from the face at 100,
	// and about one unit of room is added to the reach. From (200, 200, 200) the nearest corner is
	// 173.2 away, so a reach of 172 fails and 173.3 passes, although each axis taken alone is just
	// 100 away.
	const struct
	{
		const char* Name;
		FBox Bounds;
		FVector Origin;
		float Reach;
		bool bMay;
	} Cases[] = {
		{ "inside", Bounds, FVector(50.0f, 50.0f, 50.0f), 0.0f, true },
		{ "exactly at reach", Bounds, FVector(300.0f, 50.0f, 50.0f), 200.0f, true },
		{ "within rounding room", Bounds, FVector(300.9f, 50.0f, 50.0f), 200.0f, true },
		{ "beyond it", Bounds, FVector(301.1f, 50.0f, 50.0f), 200.0f, false },
		{ "beyond a corner", Bounds, FVector(200.0f, 200.0f, 200.0f), 172.0f, false },
		{ "within a corner's reach", Bounds, FVector(200.0f, 200.0f, 200.0f), 173.3f, true },
		{ "no bounds", FBox(ForceInit), FVector(1e6f, 0.0f, 0.0f), 1.0f, true },
		{ "unknown reach", Bounds, FVector(1e6f, 0.0f, 0.0f), NaN, true },
	};
	for (const auto& Case : Cases)
	{
		EXPECT_EQ(FTavrinHull::MayReach(Case.Bounds, Case.Origin, Case.Reach), Case.bMay) << Case.Name;
	}
}
