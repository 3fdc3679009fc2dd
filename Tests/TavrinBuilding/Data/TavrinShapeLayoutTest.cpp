// The automatic layouts of every standard shape at the default size (Size = Height = 300, depth
// 80): every socket, plug, box, footprint and stilt point with its coordinates and yaw, and the
// placement flags, stated as worked numbers rather than derived from the layout's own formulas.
#include "CoreMinimal.h"
#include "Misc/PackageName.h"
#include "UObject/UObjectGlobals.h"
#include "Data/TavrinPieceDefinition.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
	// The triangle constants are irrational; three decimals is what the worked values carry.
	const float Tolerance = 1e-3f;

	// One bit for each placement boolean of a definition, so that FlagsOf can pack them and a
	// single comparison checks the whole set. A square foundation expects Foundation | OnGround |
	// UsesStability, which is 1 + 2 + 16 = 19.
	enum EFlag : uint8
	{
		Foundation = 1 << 0,
		OnGround = 1 << 1,
		OnPieces = 1 << 2,
		AlignToSurface = 1 << 3,
		UsesStability = 1 << 4,
		AlwaysSupported = 1 << 5,
		NoUpkeep = 1 << 6
	};

	// One expected socket or plug. Both kinds share this row, and Steps stays 0 in socket rows
	// because ExpectLayout reads it for plugs alone. Yaw is in degrees.
	struct FPoseRow
	{
		const TCHAR* Type;
		FVector Location;
		float Yaw;
		int32 Steps; // plugs only
	};

	// One expected box. Extent is a half size, so a centre Z of -40 with an extent of 40 spans -80
	// to 0. Sides is 4 for a rectangular box and 3 for a triangular one.
	struct FBoxRow
	{
		FVector Center;
		FVector Extent;
		float Pitch;
		int32 Sides;
	};

	// The rows are brace-initialised by position, so the field order here must match the order of
	// the values in ShapeCases. Within each array the order matters too, because ExpectLayout
	// compares entry by entry.
	struct FShapeCase
	{
		ETavrinShape Shape;
		uint8 Flags;
		TArray<FPoseRow> Sockets;
		TArray<FPoseRow> Plugs;
		TArray<FBoxRow> Boxes;
		TArray<FVector> Footprint;
		TArray<FVector> StiltPoints;
	};

	FString ShapeName(ETavrinShape Shape)
	{
		return StaticEnum<ETavrinShape>()->GetNameStringByValue(int64(Shape));
	}

	float AngleDelta(float A, float B)
	{
		// The remainder folds the difference into -180 to 180, so equal headings written
		// differently compare as equal. An edge expected at 180 may come back from the quaternion
		// as -180: the difference of -360 folds to 0, where a plain subtraction would fail.
		return std::fabs(std::remainder(A - B, 360.0f));
	}

	bool NearVector(const FVector& A, const FVector& B)
	{
		// The tolerance applies to each component separately, not to the distance between the
		// points.
		return A.Equals(B, Tolerance);
	}

	// Socket and plug transforms are pure yaws with unit scale.
	void ExpectPose(const FTransform& Transform, const FVector& Location, float Yaw, const FString& Where)
	{
		EXPECT_TRUE(NearVector(Transform.GetLocation(), Location)) << *Where << " at " << *Transform.GetLocation().ToString();
		const FRotator Rotation = Transform.Rotator();
		// The rotation has been through a quaternion, so angles are compared with a tolerance and
		// across the wrap at 180 rather than exactly.
		EXPECT_LT(AngleDelta(Rotation.Yaw, Yaw), Tolerance) << *Where << " yaw " << Rotation.Yaw;
		EXPECT_LT(AngleDelta(Rotation.Pitch, 0.0f), Tolerance) << *Where;
		EXPECT_LT(AngleDelta(Rotation.Roll, 0.0f), Tolerance) << *Where;
		EXPECT_TRUE(Transform.GetScale3D().Equals(FVector(1.0f), 1e-6f)) << *Where;
	}

	void ExpectPoints(const TArray<FVector>& Actual, const TArray<FVector>& Expected, const FString& Where)
	{
		// The count check guards the indexing below. A failed ASSERT returns from this helper
		// only, so the caller carries on with its remaining checks.
		ASSERT_EQ(Actual.Num(), Expected.Num()) << *Where;
		for (int32 Index = 0; Index < Expected.Num(); ++Index)
		{
			EXPECT_TRUE(NearVector(Actual[Index], Expected[Index])) << *Where << " " << Index << ": " << *Actual[Index].ToString();
		}
	}

	// Triangle helpers, all at Size 300: edge midpoints at 86.603, corners at 173.205.
	const float TriEdge = 86.60254f;
	// The centre-to-corner distance, 300 / sqrt(3), is twice the centre-to-edge distance. An inset
	// of the edges therefore moves the corners by double that amount.
	const float TriCorner = 173.20508f;
	const float Sin60 = 0.8660254f;

	// Nine sockets in the order the layout must produce them: four edges, four corners, then the
	// centre. Type names the edge sockets only. Each edge or corner yaw points outward from the
	// centre, so the edge at (0, 150) faces 90 and the corner at (150, -150) faces -45.
	const TArray<FPoseRow> SquareEdges(const TCHAR* Type)
	{
		return { { Type, FVector(150, 0, 0), 0, 0 }, { Type, FVector(0, 150, 0), 90, 0 }, { Type, FVector(-150, 0, 0), 180, 0 }, { Type, FVector(0, -150, 0), -90, 0 },
			{ TEXT("Corner"), FVector(150, 150, 0), 45, 0 }, { TEXT("Corner"), FVector(150, -150, 0), -45, 0 },
			{ TEXT("Corner"), FVector(-150, -150, 0), -135, 0 }, { TEXT("Corner"), FVector(-150, 150, 0), 135, 0 },
			{ TEXT("Center"), FVector(0, 0, 0), 0, 0 } };
	}

	// Six sockets, three edges and then three corners, with no centre socket. One corner lies on
	// +X, so the edge opposite it sits at -86.603 and faces 180. The other edges are at 60 degrees
	// to either side: 86.603 * 0.5 = 43.301 along X and 86.603 * 0.866 = 75 along Y.
	const TArray<FPoseRow> TriangleEdges(const TCHAR* Type)
	{
		return { { Type, FVector(-TriEdge, 0, 0), 180, 0 }, { Type, FVector(TriEdge * 0.5f, TriEdge * Sin60, 0), 60, 0 }, { Type, FVector(TriEdge * 0.5f, -TriEdge * Sin60, 0), -60, 0 },
			{ TEXT("Corner"), FVector(TriCorner, 0, 0), 0, 0 }, { TEXT("Corner"), FVector(-TriCorner * 0.5f, 150, 0), 120, 0 },
			{ TEXT("Corner"), FVector(-TriCorner * 0.5f, -150, 0), -120, 0 } };
	}

	// Three points at the given distance from the centre, at 0, 120 and -120 degrees. A negative
	// distance is allowed and puts each point on the opposite side of the centre, which the
	// zero-size test relies on.
	TArray<FVector> TrianglePoints(float Distance, float Z)
	{
		return { FVector(Distance, 0, Z), FVector(-Distance * 0.5f, Distance * Sin60, Z), FVector(-Distance * 0.5f, -Distance * Sin60, Z) };
	}

	// The plugs shared by the wall, doorway, half wall and gable rows. Their order is part of the
	// expectation.
	const TArray<FPoseRow> WallPlugs = { { TEXT("FoundationEdge"), FVector(0, 0, 0), 0, 2 }, { TEXT("FloorEdge"), FVector(0, 0, 0), 0, 2 }, { TEXT("WallTop"), FVector(0, 0, 0), 0, 2 } };

	// Rows follow the order of ETavrinShape from value 1, leaving out Custom, so the row of a
	// shape is its value minus one. The PostLoad test indexes the table this way, and a row
	// inserted out of order would give it the wrong shape. The table is built on first use and
	// then shared by the tests.
	const TArray<FShapeCase>& ShapeCases()
	{
		// Some rows worked through. Doorway: the side boxes cover 102.75 - 47.25 = 55.5 to 150 on
		// each side and the top box covers 222 to 300, leaving an opening 111 wide and 222 high.
		// Roof: a rise of 150 over a run of 300 gives a pitch of atan(0.5) = 26.565 and a half
		// length of sqrt(300² + 150²) / 2 = 167.705. The centre is the slope's midpoint (0, 0, 75)
		// moved 10 along its normal, so the underside lies on the slope line.
		static const TArray<FShapeCase> Cases = {
			{ ETavrinShape::SquareFoundation, Foundation | OnGround | UsesStability,
				SquareEdges(TEXT("FoundationEdge")),
				{ { TEXT("FoundationEdge"), FVector(150, 0, 0), 0, 1 } },
				{ { FVector(0, 0, -40), FVector(150, 150, 40), 0, 4 } },
				{ FVector(145, 145, 0), FVector(145, -145, 0), FVector(-145, -145, 0), FVector(-145, 145, 0), FVector(0, 0, 0) },
				{ FVector(128, 128, -80), FVector(128, -128, -80), FVector(-128, -128, -80), FVector(-128, 128, -80) } },
			{ ETavrinShape::TriangleFoundation, Foundation | OnGround | UsesStability,
				TriangleEdges(TEXT("FoundationEdge")),
				{ { TEXT("FoundationEdge"), FVector(TriEdge, 0, 0), 0, 1 } },
				{ { FVector(43.30127f, 0, -40), FVector(129.90381f, 150, 40), 0, 3 } },
				[] { TArray<FVector> Points = TrianglePoints(163.20508f, 0); Points.Add(FVector(0, 0, 0)); return Points; }(),
				TrianglePoints(129.20508f, -80) },
			{ ETavrinShape::SquareFloor, UsesStability,
				SquareEdges(TEXT("FloorEdge")),
				{ { TEXT("FloorEdge"), FVector(150, 0, 0), 0, 1 }, { TEXT("WallTop"), FVector(150, 0, 0), 0, 2 }, { TEXT("PillarTop"), FVector(150, 150, 0), 0, 4 } },
				{ { FVector(0, 0, -10), FVector(150, 150, 10), 0, 4 } }, {}, {} },
			{ ETavrinShape::TriangleFloor, UsesStability,
				TriangleEdges(TEXT("FloorEdge")),
				{ { TEXT("FloorEdge"), FVector(TriEdge, 0, 0), 0, 1 }, { TEXT("WallTop"), FVector(TriEdge, 0, 0), 0, 2 } },
				{ { FVector(43.30127f, 0, -10), FVector(129.90381f, 150, 10), 0, 3 } }, {}, {} },
			{ ETavrinShape::Wall, UsesStability,
				{ { TEXT("WallTop"), FVector(0, 0, 300), 0, 0 } }, WallPlugs,
				{ { FVector(0, 0, 150), FVector(10, 150, 150), 0, 4 } }, {}, {} },
			{ ETavrinShape::Doorway, UsesStability,
				{ { TEXT("Doorway"), FVector(0, 0, 0), 0, 0 }, { TEXT("WallTop"), FVector(0, 0, 300), 0, 0 } }, WallPlugs,
				{ { FVector(0, -102.75f, 150), FVector(10, 47.25f, 150), 0, 4 }, { FVector(0, 102.75f, 150), FVector(10, 47.25f, 150), 0, 4 },
					{ FVector(0, 0, 261), FVector(10, 55.5f, 39), 0, 4 } }, {}, {} },
			{ ETavrinShape::HalfWall, UsesStability, {}, WallPlugs,
				{ { FVector(0, 0, 75), FVector(10, 150, 75), 0, 4 } }, {}, {} },
			{ ETavrinShape::GableWall, UsesStability, {}, WallPlugs,
				{ { FVector(0, 75, 37.5f), FVector(10, 75, 37.5f), 0, 4 }, { FVector(0, -75, 15), FVector(10, 75, 15), 0, 4 } }, {}, {} },
			{ ETavrinShape::Pillar, UsesStability,
				{ { TEXT("PillarTop"), FVector(0, 0, 300), 0, 0 } },
				{ { TEXT("Corner"), FVector(0, 0, 0), 0, 1 }, { TEXT("PillarTop"), FVector(0, 0, 0), 0, 1 } },
				{ { FVector(0, 0, 150), FVector(15, 15, 150), 0, 4 } }, {}, {} },
			{ ETavrinShape::Stairs, UsesStability, {},
				{ { TEXT("Center"), FVector(0, 0, 0), 0, 4 } },
				{ { FVector(0, 0, 135), FVector(150, 135, 135), 0, 4 } }, {}, {} },
			{ ETavrinShape::Roof, UsesStability,
				{ { TEXT("RoofTop"), FVector(150, 0, 150), 0, 0 }, { TEXT("RoofLeft"), FVector(0, -150, 75), 0, 0 }, { TEXT("RoofRight"), FVector(0, 150, 75), 0, 0 },
					{ TEXT("FloorEdge"), FVector(150, 0, 150), 0, 0 }, { TEXT("FloorEdge"), FVector(-150, 0, 0), 180, 0 } },
				{ { TEXT("WallTop"), FVector(150, 0, 0), 0, 2 }, { TEXT("RoofTop"), FVector(150, 0, 150), 0, 1 },
					{ TEXT("RoofLeft"), FVector(0, -150, -75), 0, 1 }, { TEXT("RoofRight"), FVector(0, 150, -75), 0, 1 } },
				{ { FVector(-4.47214f, 0, 83.94427f), FVector(167.70510f, 150, 10), 26.56505f, 4 } }, {}, {} },
			{ ETavrinShape::Door, 0,
				{ { TEXT("LockSlot"), FVector(4, 37.5f, 137.64f), 0, 0 }, { TEXT("LockSlot"), FVector(-4, 37.5f, 137.64f), 180, 0 } },
				{ { TEXT("Doorway"), FVector(0, 0, 0), 0, 2 } },
				{ { FVector(0, 0, 111), FVector(4, 49.5f, 109), 0, 4 } }, {}, {} },
			{ ETavrinShape::Prop, OnGround | OnPieces | AlignToSurface, {}, {}, {}, {}, {} },
			{ ETavrinShape::Cupboard, OnGround | OnPieces,
				{ { TEXT("LockSlot"), FVector(28, 14, 104), 0, 0 } }, {},
				{ { FVector(0, 0, 85), FVector(28, 48, 85), 0, 4 } }, {}, {} },
			{ ETavrinShape::Lock, AlwaysSupported | NoUpkeep, {},
				{ { TEXT("LockSlot"), FVector(0, 0, 0), 0, 1 } },
				{ { FVector(3, 0, 0), FVector(3, 7, 10), 0, 4 } }, {}, {} },
		};
		return Cases;
	}

	uint8 FlagsOf(const UTavrinPieceDefinition* Definition)
	{
		// Each boolean maps to its own bit, and the seven bits together reach at most 127, which
		// fits the returned byte. A new flag needs an enumerator, a term here and its place in the
		// rows that expect it.
		return (Definition->bIsFoundation ? Foundation : 0) | (Definition->bCanPlaceOnGround ? OnGround : 0)
			| (Definition->bCanPlaceOnPieces ? OnPieces : 0) | (Definition->bAlignToSurface ? AlignToSurface : 0)
			| (Definition->bUsesStability ? UsesStability : 0) | (Definition->bAlwaysSupported ? AlwaysSupported : 0)
			| (Definition->bNoUpkeep ? NoUpkeep : 0);
	}

	// Sets the shape but does not lay it out, so a test can change dimensions, flags or geometry
	// first and then call ApplyShape or PostLoad itself.
	UTavrinPieceDefinition* MakeShaped(ETavrinShape Shape)
	{
		UTavrinPieceDefinition* Definition = NewObject<UTavrinPieceDefinition>();
		Definition->Shape = Shape;
		return Definition;
	}

	// Compares a definition with its row: flags, sockets, plugs, boxes, footprint, then stilt
	// points. A wrong socket, plug or box count returns early, since indexing would be unsound,
	// and the later groups then go unchecked for that shape. Loops in the callers still move on to
	// the next shape.
	void ExpectLayout(const UTavrinPieceDefinition* Definition, const FShapeCase& Case)
	{
		const FString Shape = ShapeName(Case.Shape);
		EXPECT_EQ(FlagsOf(Definition), Case.Flags) << *Shape;
		ASSERT_EQ(Definition->Sockets.Num(), Case.Sockets.Num()) << *Shape;
		for (int32 Index = 0; Index < Case.Sockets.Num(); ++Index)
		{
			const FString Where = FString::Printf(TEXT("%s socket %d"), *Shape, Index);
			EXPECT_EQ(Definition->Sockets[Index].Type, FName(Case.Sockets[Index].Type)) << *Where;
			ExpectPose(Definition->Sockets[Index].Transform, Case.Sockets[Index].Location, Case.Sockets[Index].Yaw, Where);
		}
		ASSERT_EQ(Definition->Plugs.Num(), Case.Plugs.Num()) << *Shape;
		for (int32 Index = 0; Index < Case.Plugs.Num(); ++Index)
		{
			const FString Where = FString::Printf(TEXT("%s plug %d"), *Shape, Index);
			EXPECT_EQ(Definition->Plugs[Index].SocketType, FName(Case.Plugs[Index].Type)) << *Where;
			EXPECT_EQ(Definition->Plugs[Index].RotationSteps, Case.Plugs[Index].Steps) << *Where;
			// A plug's Offset is held to the same rule as a socket transform: a location and a
			// yaw, with no pitch, roll or scaling.
			ExpectPose(Definition->Plugs[Index].Offset, Case.Plugs[Index].Location, Case.Plugs[Index].Yaw, Where);
		}
		ASSERT_EQ(Definition->Boxes.Num(), Case.Boxes.Num()) << *Shape;
		for (int32 Index = 0; Index < Case.Boxes.Num(); ++Index)
		{
			const FTavrinBox& Box = Definition->Boxes[Index];
			const FBoxRow& Row = Case.Boxes[Index];
			EXPECT_TRUE(NearVector(Box.Center, Row.Center)) << *Shape << " box " << Index << " centre " << *Box.Center.ToString();
			EXPECT_TRUE(NearVector(Box.Extent, Row.Extent)) << *Shape << " box " << Index << " extent " << *Box.Extent.ToString();
			EXPECT_NEAR(Box.Rotation.Pitch, Row.Pitch, Tolerance) << *Shape << " box " << Index;
			// The box rotation is stored as angles and read without a quaternion round trip, so
			// yaw and roll can be compared exactly. Pitch needs the tolerance because the roof's
			// angle is irrational.
			EXPECT_EQ(Box.Rotation.Yaw, 0.0f) << *Shape << " box " << Index;
			EXPECT_EQ(Box.Rotation.Roll, 0.0f) << *Shape << " box " << Index;
			EXPECT_EQ(Box.Sides, Row.Sides) << *Shape << " box " << Index;
		}
		// Empty rows are checked as well: a shape without a footprint or stilts must produce none.
		ExpectPoints(Definition->Footprint, Case.Footprint, Shape + TEXT(" footprint"));
		ExpectPoints(Definition->StiltPoints, Case.StiltPoints, Shape + TEXT(" stilts"));
	}
}

TEST(TavrinShapeLayout, EveryShapeAtTheDefaultSizeLaysOutItsWorkedValues)
{
	// Custom is 0 and Lock is the last shape at 15, so the table needs 15 rows. This catches a
	// missing row, which the loop below would pass over silently.
	ASSERT_EQ(ShapeCases().Num(), int32(ETavrinShape::Lock)) << "one case for every shape but Custom";
	for (const FShapeCase& Case : ShapeCases())
	{
		UTavrinPieceDefinition* Definition = MakeShaped(Case.Shape);
		Definition->ApplyShape();
		ExpectLayout(Definition, Case);
	}
}

// A second run must replace the first, not append to it, and must reset flags that were edited.
TEST(TavrinShapeLayout, ApplyingAgainReplacesEditedGeometryAndFlags)
{
	for (const FShapeCase& Case : ShapeCases())
	{
		UTavrinPieceDefinition* Definition = MakeShaped(Case.Shape);
		Definition->ApplyShape();
		// One extra entry in each array makes appending visible. A wall has 3 plugs, so it holds 4
		// here, and a second run that appended would leave 7.
		Definition->Sockets.AddDefaulted();
		Definition->Plugs.AddDefaulted();
		Definition->Boxes.AddDefaulted();
		Definition->Footprint.Add(FVector(1, 2, 3));
		Definition->StiltPoints.Add(FVector(1, 2, 3));
		// Every flag is inverted rather than set to a fixed value, so each one is wrong for the
		// shape whichever value it had. A flag that ApplyShape left unwritten would then fail the
		// comparison.
		Definition->bIsFoundation = !Definition->bIsFoundation;
		Definition->bCanPlaceOnGround = !Definition->bCanPlaceOnGround;
		Definition->bCanPlaceOnPieces = !Definition->bCanPlaceOnPieces;
		Definition->bAlignToSurface = !Definition->bAlignToSurface;
		Definition->bUsesStability = !Definition->bUsesStability;
		Definition->bAlwaysSupported = !Definition->bAlwaysSupported;
		Definition->bNoUpkeep = !Definition->bNoUpkeep;
		Definition->ApplyShape();
		ExpectLayout(Definition, Case);
	}
}

TEST(TavrinShapeLayout, PostLoadRegeneratesOnlyShapedAutomaticDefinitions)
{
	struct FLoadCase
	{
		ETavrinShape Shape;
		bool bAutoLayout;
		bool bRegenerates;
	};
	// Regeneration needs both a shape other than Custom and bAutoLayout. The four rows cover each
	// combination of the two conditions.
	const FLoadCase Cases[] = {
		{ ETavrinShape::Wall, true, true },
		{ ETavrinShape::Wall, false, false },
		{ ETavrinShape::Custom, true, false },
		{ ETavrinShape::Custom, false, false },
	};
	for (const FLoadCase& Case : Cases)
	{
		UTavrinPieceDefinition* Definition = MakeShaped(Case.Shape);
		Definition->bAutoLayout = Case.bAutoLayout;
		// The reference points into the Sockets array and would dangle if that array grew, so the
		// type is set before anything else and the later additions go to other arrays.
		FTavrinSocket& HandMade = Definition->Sockets.AddDefaulted_GetRef();
		HandMade.Type = FName(TEXT("HandMade"));
		// Two plugs differ from the three of a wall layout, so the count shows whether the
		// hand-made geometry survived.
		Definition->Plugs.AddDefaulted();
		Definition->Plugs.AddDefaulted();
		Definition->Boxes.AddDefaulted();
		Definition->Footprint.Add(FVector(7, 7, 7));
		Definition->StiltPoints.Add(FVector(7, 7, 7));
		// These flags are the reverse of a wall's: Foundation | NoUpkeep is 65, while the wall row
		// expects UsesStability alone, 16. A layout run and an untouched definition cannot be
		// confused.
		Definition->bIsFoundation = true;
		Definition->bNoUpkeep = true;
		Definition->bUsesStability = false;

		Definition->PostLoad();

		const FString Where = FString::Printf(TEXT("%s auto %d"), *ShapeName(Case.Shape), int32(Case.bAutoLayout));
		if (Case.bRegenerates)
		{
			// Wall has the value 5, so its row is at index 4.
			ExpectLayout(Definition, ShapeCases()[int32(ETavrinShape::Wall) - 1]);
		}
		else
		{
			// A wall layout also has exactly one socket, so the count alone proves nothing. The
			// HandMade type on the next line tells the two apart, and this check keeps its index
			// valid.
			ASSERT_EQ(Definition->Sockets.Num(), 1) << *Where;
			EXPECT_EQ(Definition->Sockets[0].Type, FName(TEXT("HandMade"))) << *Where;
			EXPECT_EQ(Definition->Plugs.Num(), 2) << *Where;
			EXPECT_EQ(Definition->Boxes.Num(), 1) << *Where;
			EXPECT_EQ(Definition->Footprint.Num(), 1) << *Where;
			EXPECT_EQ(Definition->StiltPoints.Num(), 1) << *Where;
			EXPECT_EQ(FlagsOf(Definition), Foundation | NoUpkeep) << *Where;
		}
	}
}

// Layouts follow Size, Height and FoundationDepth where they should and ignore them where the
// shape has a fixed form.
TEST(TavrinShapeLayout, DimensionsScaleTheShapesThatUseThem)
{
	UTavrinPieceDefinition* Foundation = MakeShaped(ETavrinShape::SquareFoundation);
	Foundation->Size = 400.0f;
	Foundation->FoundationDepth = 100.0f;
	Foundation->ApplyShape();
	// The stilt inset stays at 22 whatever the size: 400 / 2 - 22 = 178, as 300 / 2 - 22 = 128 at
	// the default. Z follows the depth of 100, and the box below it spans -100 to 0.
	ExpectPoints(Foundation->StiltPoints, { FVector(178, 178, -100), FVector(178, -178, -100), FVector(-178, -178, -100), FVector(-178, 178, -100) }, TEXT("stilts"));
	EXPECT_TRUE(NearVector(Foundation->Boxes[0].Center, FVector(0, 0, -50)));
	EXPECT_TRUE(NearVector(Foundation->Boxes[0].Extent, FVector(200, 200, 50)));

	// The roof rises half its run and the gable follows it, whatever Height says.
	for (ETavrinShape Shape : { ETavrinShape::Roof, ETavrinShape::GableWall, ETavrinShape::Cupboard })
	{
		// The same shape laid out at the default height of 300 and at 120 must give equal boxes,
		// so no worked numbers are needed here.
		UTavrinPieceDefinition* Default = MakeShaped(Shape);
		Default->ApplyShape();
		UTavrinPieceDefinition* Low = MakeShaped(Shape);
		Low->Height = 120.0f;
		Low->ApplyShape();
		ASSERT_EQ(Low->Boxes.Num(), Default->Boxes.Num()) << *ShapeName(Shape);
		for (int32 Index = 0; Index < Default->Boxes.Num(); ++Index)
		{
			EXPECT_TRUE(NearVector(Low->Boxes[Index].Center, Default->Boxes[Index].Center)) << *ShapeName(Shape);
			EXPECT_TRUE(NearVector(Low->Boxes[Index].Extent, Default->Boxes[Index].Extent)) << *ShapeName(Shape);
		}
	}

	UTavrinPieceDefinition* Cupboard = MakeShaped(ETavrinShape::Cupboard);
	Cupboard->Size = 50.0f;
	Cupboard->RotationStep = 45.0f;
	Cupboard->ApplyShape();
	// The cupboard layout also writes RotationStep, replacing the 45 set above. Its box keeps the
	// fixed extents even though Size is only 50.
	EXPECT_EQ(Cupboard->RotationStep, 15.0f);
	EXPECT_TRUE(NearVector(Cupboard->Boxes[0].Extent, FVector(28, 48, 85)));

	UTavrinPieceDefinition* Wall = MakeShaped(ETavrinShape::Wall);
	Wall->Size = 200.0f;
	Wall->Height = 250.0f;
	Wall->ApplyShape();
	ExpectPose(Wall->Sockets[0].Transform, FVector(0, 0, 250), 0.0f, TEXT("wall top"));
	// Half the size and half the height give 100 and 125, while the half thickness of 10 does not
	// scale.
	EXPECT_TRUE(NearVector(Wall->Boxes[0].Extent, FVector(10, 100, 125)));
}

// A zero-sized triangle still lays out finite points: corners pulled in past the centre.
TEST(TavrinShapeLayout, ZeroSizedTrianglesStayFinite)
{
	UTavrinPieceDefinition* Definition = MakeShaped(ETavrinShape::TriangleFoundation);
	Definition->Size = 0.0f;
	Definition->ApplyShape();
	// With Size 0 the corner distance is 0, so the insets of 44 and 10 leave -44 and -10. The
	// first stilt lands at (-44, 0, -80) and the other two at X = 22, on the far side of the
	// centre.
	ExpectPoints(Definition->StiltPoints, TrianglePoints(-44.0f, -80.0f), TEXT("stilts"));
	TArray<FVector> Footprint = TrianglePoints(-10.0f, 0.0f);
	Footprint.Add(FVector(0, 0, 0));
	ExpectPoints(Definition->Footprint, Footprint, TEXT("footprint"));
	for (const FTavrinSocket& Socket : Definition->Sockets)
	{
		// ContainsNaN also reports infinities. The rotations are checked too, since a yaw derived
		// from a zero-length direction could spoil them while the locations stayed finite.
		EXPECT_FALSE(Socket.Transform.GetLocation().ContainsNaN());
		EXPECT_FALSE(Socket.Transform.GetRotation().ContainsNaN());
	}
}

// Through the asset loader: a shaped definition is laid out again from its own dimensions whatever
// the file says about its geometry, a hand-made one keeps what the file says.
TEST(TavrinShapeLayout, LoadingLaysOutShapedAssetsAndKeepsHandMadeOnes)
{
	FPackageName::RegisterMountPoint(TEXT("/TavrinDataTests/"), TEXT("Tests/TavrinBuilding/Data/Content/"));
	const UTavrinPieceDefinition* Wall = LoadObject<UTavrinPieceDefinition>(nullptr, TEXT("/TavrinDataTests/PD_Test_EditedWall.PD_Test_EditedWall"));
	const UTavrinPieceDefinition* HandMade = LoadObject<UTavrinPieceDefinition>(nullptr, TEXT("/TavrinDataTests/PD_Test_HandMade.PD_Test_HandMade"));
	// Unmounted before the first ASSERT, because a failing ASSERT leaves the test at once and
	// would keep the mount point registered for later tests. Both objects are already loaded by
	// then.
	FPackageName::UnRegisterMountPoint(TEXT("/TavrinDataTests/"), TEXT("Tests/TavrinBuilding/Data/Content/"));
	ASSERT_NE(Wall, nullptr);
	ASSERT_NE(HandMade, nullptr);

	ASSERT_EQ(Wall->Sockets.Num(), 1);
	ExpectPose(Wall->Sockets[0].Transform, FVector(0, 0, 250), 0.0f, TEXT("loaded wall top"));
	EXPECT_EQ(Wall->Plugs.Num(), 3);
	ASSERT_EQ(Wall->Boxes.Num(), 1);
	// The same values as a wall of size 200 and height 250 in the dimensions test, so the loaded
	// layout follows those dimensions and not the default 300.
	EXPECT_TRUE(NearVector(Wall->Boxes[0].Extent, FVector(10, 100, 125)));
	EXPECT_TRUE(Wall->Footprint.IsEmpty());
	EXPECT_TRUE(Wall->StiltPoints.IsEmpty());
	EXPECT_EQ(FlagsOf(Wall), UsesStability);

	ASSERT_EQ(HandMade->Sockets.Num(), 1);
	EXPECT_EQ(HandMade->Sockets[0].Type, FName(TEXT("HandMade")));
	EXPECT_EQ(HandMade->Plugs.Num(), 1);
	EXPECT_EQ(HandMade->Boxes.Num(), 1);
	EXPECT_EQ(HandMade->Footprint.Num(), 1);
	EXPECT_EQ(HandMade->StiltPoints.Num(), 1);
	// Foundation | NoUpkeep is a combination that no row in ShapeCases has, so these flags cannot
	// come from a standard layout.
	EXPECT_EQ(FlagsOf(HandMade), Foundation | NoUpkeep);
}
