/*
 * Derives a piece's sockets, plugs and boxes from its Shape and dimensions, and for foundations
 * also the footprint and stilt points. AppendLayout picks one builder by Shape, and the builders
 * write to the definition through the small Add helpers, sharing the polygon tables for squares
 * and triangles. Foundations and floors have their origin at the centre of the top face, walls at
 * the middle of their base with thickness along X and width along Y. Entries are appended and
 * nothing is cleared, so a second run on the same definition doubles them.
 */
#include "Data/TavrinShapeLayouts.h"

#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinNames.h"
#include "Containers/ArrayView.h"

#include <cmath>

namespace
{
	const double Sqrt3 = 1.7320508075688772;

	// Square or equilateral triangle about the origin; the triangle's corners point at yaw 0,
	// 120 and 240 degrees.
	enum class EPolygon
	{
		Square,
		Triangle
	};

	// A direction from the polygon's centre, with the yaw a socket placed there faces. Edge
	// directions and triangle corners have unit length; square corners do not, see
	// MakeShapePoints.
	struct FDirection
	{
		double X;
		double Y;
		float Yaw;
	};

	// Square directions are exact so that a layout has no stray 1e-6 offsets on the axes.
	const FDirection SquareEdges[] = { { 1.0, 0.0, 0.0f }, { 0.0, 1.0, 90.0f }, { -1.0, 0.0, 180.0f }, { 0.0, -1.0, -90.0f } };
	// Each edge lies opposite a corner: the first, at yaw 180, faces away from the corner at yaw
	// 0.
	const FDirection TriangleEdges[] = { { -1.0, 0.0, 180.0f }, { 0.5, Sqrt3 / 2.0, 60.0f }, { 0.5, -Sqrt3 / 2.0, -60.0f } };
	const FDirection SquareCorners[] = { { 1.0, 1.0, 45.0f }, { 1.0, -1.0, -45.0f }, { -1.0, -1.0, -135.0f }, { -1.0, 1.0, 135.0f } };
	const FDirection TriangleCorners[] = { { 1.0, 0.0, 0.0f }, { -0.5, Sqrt3 / 2.0, 120.0f }, { -0.5, -Sqrt3 / 2.0, -120.0f } };

	TArrayView<const FDirection> EdgesOf(EPolygon Polygon)
	{
		return Polygon == EPolygon::Square ? TArrayView<const FDirection>(SquareEdges) : TArrayView<const FDirection>(TriangleEdges);
	}

	TArrayView<const FDirection> CornersOf(EPolygon Polygon)
	{
		return Polygon == EPolygon::Square ? TArrayView<const FDirection>(SquareCorners) : TArrayView<const FDirection>(TriangleCorners);
	}

	// Distance from the triangle's centre to an edge midpoint and to a corner.
	double TriangleInRadius(float S) { return S / (2.0 * Sqrt3); }
	// The corner is twice as far out as the edge midpoint: for a Size of 300, 173.2 against 86.6.
	double TriangleCircumRadius(float S) { return S / Sqrt3; }

	FTransform YawTransform(const FVector& Location, float Yaw)
	{
		// FRotator takes pitch, yaw and roll in that order.
		return FTransform(FRotator(0.0f, Yaw, 0.0f), Location);
	}

	void AddSocket(UTavrinPieceDefinition& Definition, FName Type, const FVector& Location, float Yaw = 0.0f)
	{
		FTavrinSocket& Socket = Definition.Sockets.AddDefaulted_GetRef();
		Socket.Type = Type;
		Socket.Transform = YawTransform(Location, Yaw);
	}

	void AddPlug(UTavrinPieceDefinition& Definition, FName Type, const FVector& Location, int32 RotationSteps)
	{
		FTavrinPlug& Plug = Definition.Plugs.AddDefaulted_GetRef();
		Plug.SocketType = Type;
		// Plug offsets carry a position only; their yaw is always 0.
		Plug.Offset = YawTransform(Location, 0.0f);
		Plug.RotationSteps = RotationSteps;
	}

	// Extent holds half-sizes, so a box reaches from Center minus Extent to Center plus Extent
	// before rotation. Sides is 4 for a block and 3 for a triangular prism.
	void AddBox(UTavrinPieceDefinition& Definition, const FVector& Center, const FVector& Extent, int32 Sides = 4, const FRotator& Rotation = FRotator(0.0f, 0.0f, 0.0f))
	{
		FTavrinBox& Box = Definition.Boxes.AddDefaulted_GetRef();
		Box.Center = Center;
		Box.Extent = Extent;
		Box.Rotation = Rotation;
		Box.Sides = Sides;
	}

	void AddEdgeSockets(UTavrinPieceDefinition& Definition, FName Type, EPolygon Polygon, float S)
	{
		// For a Size of 300 the square's sockets sit 150 from the centre; the triangle's sit at
		// (-86.6, 0), (43.3, 75) and (43.3, -75), each facing outward.
		const double Distance = Polygon == EPolygon::Square ? S / 2.0 : TriangleInRadius(S);
		for (const FDirection& Edge : EdgesOf(Polygon))
		{
			AddSocket(Definition, Type, FVector(float(Distance * Edge.X), float(Distance * Edge.Y), 0.0f), Edge.Yaw);
		}
	}

	// Corner points pulled toward the centre: a square's coordinates move by Inset, a triangle's
	// corners by twice Inset along their direction. The triangle form scales the unit direction
	// by (R - 2 * Inset) rather than R by (R - 2 * Inset) / R, so it stays finite at Size 0.
	TArray<FVector> MakeShapePoints(EPolygon Polygon, float S, float Inset, float Z)
	{
		// Square corner directions are (+-1, +-1), so one scale moves each coordinate by Inset.
		const double Scale = Polygon == EPolygon::Square ? S / 2.0 - Inset : TriangleCircumRadius(S) - 2.0 * Inset;
		// Moving a triangle's corner by twice Inset moves its edges by Inset, as edges are half as
		// far out. With Size 300 and Inset 5 the square's coordinates become 145 and the
		// triangle's corner distance 163.2, its edges going from 86.6 to 81.6. Inset must stay
		// below the centre-to-edge distance, or the points cross to the far side.
		TArray<FVector> Points;
		for (const FDirection& Corner : CornersOf(Polygon))
		{
			Points.Add(FVector(float(Scale * Corner.X), float(Scale * Corner.Y), Z));
		}
		return Points;
	}

	// The yaw of each corner is the direction of its construction, which stays defined at Size 0.
	void AddCornerSockets(UTavrinPieceDefinition& Definition, EPolygon Polygon, float S)
	{
		const TArray<FVector> Points = MakeShapePoints(Polygon, S, 0.0f, 0.0f);
		const TArrayView<const FDirection> Corners = CornersOf(Polygon);
		// Points and Corners are paired by index, which works because MakeShapePoints walks the
		// same table in the same order.
		for (int32 Index = 0; Index < Points.Num(); ++Index)
		{
			AddSocket(Definition, TavrinNames::Corner, Points[Index], Corners[Index].Yaw);
		}
	}

	void AddShapeBox(UTavrinPieceDefinition& Definition, EPolygon Polygon, float S, float Bottom, float Top)
	{
		const float HalfHeight = (Top - Bottom) / 2.0f;
		const float CenterZ = Bottom + HalfHeight;
		if (Polygon == EPolygon::Square)
		{
			AddBox(Definition, FVector(0.0f, 0.0f, CenterZ), FVector(S / 2.0f, S / 2.0f, HalfHeight), 4);
		}
		else
		{
			// The prism's box spans from the edge opposite the first corner to that corner.
			const float CenterX = float(TriangleInRadius(S) / 2.0);
			// For a Size of 300 the triangle spans X from -86.6 to 173.2, so the half depth is
			// 129.9 and the centre 43.3 rather than 0.
			const float HalfDepth = float(S * Sqrt3 / 4.0);
			AddBox(Definition, FVector(CenterX, 0.0f, CenterZ), FVector(HalfDepth, S / 2.0f, HalfHeight), 3);
		}
	}

	void AddFoundation(UTavrinPieceDefinition& Definition, EPolygon Polygon)
	{
		const float S = Definition.Size;
		const float D = Definition.FoundationDepth;
		Definition.bIsFoundation = true;
		Definition.bCanPlaceOnGround = true;
		AddEdgeSockets(Definition, TavrinNames::FoundationEdge, Polygon, S);
		AddCornerSockets(Definition, Polygon, S);
		if (Polygon == EPolygon::Square)
		{
			// Stairs plug into Center, so only the square foundation and square floor offer them a
			// place.
			AddSocket(Definition, TavrinNames::Center, FVector::ZeroVector);
			AddPlug(Definition, TavrinNames::FoundationEdge, FVector(S / 2.0f, 0.0f, 0.0f), 1);
		}
		else
		{
			// Seen from an edge socket, whose X axis points outward, a triangle centred at this
			// offset has its yaw-180 edge exactly on the socket.
			AddPlug(Definition, TavrinNames::FoundationEdge, FVector(float(TriangleInRadius(S)), 0.0f, 0.0f), 1);
		}
		AddShapeBox(Definition, Polygon, S, -D, 0.0f);
		// The footprint is the corners drawn in by 5 plus the centre, at the top face; the stilt
		// points are drawn in by 22 and lie at the underside, -D.
		Definition.Footprint.Append(MakeShapePoints(Polygon, S, 5.0f, 0.0f));
		Definition.Footprint.Add(FVector::ZeroVector);
		Definition.StiltPoints.Append(MakeShapePoints(Polygon, S, 22.0f, -D));
	}

	void AddFloor(UTavrinPieceDefinition& Definition, EPolygon Polygon)
	{
		const float S = Definition.Size;
		AddEdgeSockets(Definition, TavrinNames::FloorEdge, Polygon, S);
		AddCornerSockets(Definition, Polygon, S);
		if (Polygon == EPolygon::Square)
		{
			AddSocket(Definition, TavrinNames::Center, FVector::ZeroVector);
			AddPlug(Definition, TavrinNames::FloorEdge, FVector(S / 2.0f, 0.0f, 0.0f), 1);
			AddPlug(Definition, TavrinNames::WallTop, FVector(S / 2.0f, 0.0f, 0.0f), 2);
			// A corner pillar is half a Size away from the floor's centre on both axes. The
			// triangular floor has no such plug.
			AddPlug(Definition, TavrinNames::PillarTop, FVector(S / 2.0f, S / 2.0f, 0.0f), 4);
		}
		else
		{
			const FVector EdgeMiddle(float(TriangleInRadius(S)), 0.0f, 0.0f);
			AddPlug(Definition, TavrinNames::FloorEdge, EdgeMiddle, 1);
			AddPlug(Definition, TavrinNames::WallTop, EdgeMiddle, 2);
		}
		// The slab hangs 20 below the origin, so the walking surface is level with the wall top or
		// pillar top that carries it.
		AddShapeBox(Definition, Polygon, S, -20.0f, 0.0f);
	}

	// Every wall-like piece stands on foundation edges, floor edges and wall tops alike.
	void AddWallPlugs(UTavrinPieceDefinition& Definition)
	{
		// With a zero offset the wall's base middle sits on the socket; as edge sockets face
		// outward, its thickness crosses the edge and its width follows it.
		AddPlug(Definition, TavrinNames::FoundationEdge, FVector::ZeroVector, 2);
		AddPlug(Definition, TavrinNames::FloorEdge, FVector::ZeroVector, 2);
		AddPlug(Definition, TavrinNames::WallTop, FVector::ZeroVector, 2);
	}

	void AddWall(UTavrinPieceDefinition& Definition)
	{
		const float S = Definition.Size;
		const float H = Definition.Height;
		AddSocket(Definition, TavrinNames::WallTop, FVector(0.0f, 0.0f, H));
		AddWallPlugs(Definition);
		AddBox(Definition, FVector(0.0f, 0.0f, H / 2.0f), FVector(10.0f, S / 2.0f, H / 2.0f));
	}

	void AddDoorway(UTavrinPieceDefinition& Definition)
	{
		const float S = Definition.Size;
		const float H = Definition.Height;
		const float OpeningWidth = 0.37f * S;
		const float OpeningHeight = 0.74f * H;
		AddSocket(Definition, TavrinNames::Doorway, FVector::ZeroVector);
		AddSocket(Definition, TavrinNames::WallTop, FVector(0.0f, 0.0f, H));
		AddWallPlugs(Definition);
		// At Size 300 the opening is 111 wide, so each post has a half width of 47.25 and a centre
		// at 102.75, reaching from the opening's side at 55.5 to the wall's end at 150.
		const FVector PostExtent(10.0f, (S - OpeningWidth) / 4.0f, H / 2.0f);
		const float PostY = (S + OpeningWidth) / 4.0f;
		AddBox(Definition, FVector(0.0f, -PostY, H / 2.0f), PostExtent);
		AddBox(Definition, FVector(0.0f, PostY, H / 2.0f), PostExtent);
		// The lintel fills the rest: at Height 300 it runs from 222 to 300.
		AddBox(Definition, FVector(0.0f, 0.0f, (OpeningHeight + H) / 2.0f), FVector(10.0f, OpeningWidth / 2.0f, (H - OpeningHeight) / 2.0f));
	}

	void AddHalfWall(UTavrinPieceDefinition& Definition)
	{
		const float S = Definition.Size;
		const float H = Definition.Height;
		AddWallPlugs(Definition);
		// The box reaches half of Height. Without a WallTop socket, nothing that needs a wall top
		// attaches to a half wall.
		AddBox(Definition, FVector(0.0f, 0.0f, H / 4.0f), FVector(10.0f, S / 2.0f, H / 4.0f));
	}

	// The gable's two steps follow the roof's pitch, so both depend on Size rather than Height.
	void AddGableWall(UTavrinPieceDefinition& Definition)
	{
		const float S = Definition.Size;
		AddWallPlugs(Definition);
		// At Size 300 the step on the +Y half is 75 high and the one on the -Y half 30, so the
		// wall is not symmetric and its facing matters.
		AddBox(Definition, FVector(0.0f, S / 4.0f, S / 8.0f), FVector(10.0f, S / 4.0f, S / 8.0f));
		AddBox(Definition, FVector(0.0f, -S / 4.0f, S / 20.0f), FVector(10.0f, S / 4.0f, S / 20.0f));
	}

	void AddPillar(UTavrinPieceDefinition& Definition)
	{
		const float H = Definition.Height;
		AddSocket(Definition, TavrinNames::PillarTop, FVector(0.0f, 0.0f, H));
		// Corner puts a pillar on a foundation or floor; PillarTop, also offered as a socket
		// above, lets pillars stack.
		AddPlug(Definition, TavrinNames::Corner, FVector::ZeroVector, 1);
		AddPlug(Definition, TavrinNames::PillarTop, FVector::ZeroVector, 1);
		AddBox(Definition, FVector(0.0f, 0.0f, H / 2.0f), FVector(15.0f, 15.0f, H / 2.0f));
	}

	void AddStairs(UTavrinPieceDefinition& Definition)
	{
		const float S = Definition.Size;
		const float H = Definition.Height;
		AddPlug(Definition, TavrinNames::Center, FVector::ZeroVector, 4);
		// The solid block ends at 0.9 of Height and 15 short of either side. At Height 300 it
		// stops at 270, below a 20-thick floor slab starting at 280, and it leaves 5 beside a wall
		// of half thickness 10.
		AddBox(Definition, FVector(0.0f, 0.0f, 0.45f * H), FVector(S / 2.0f, S / 2.0f - 15.0f, 0.45f * H));
	}

	// The roof rises half its run whatever Height says; its slab is 20 thick and lies on the slope.
	void AddRoof(UTavrinPieceDefinition& Definition)
	{
		const float S = Definition.Size;
		// The slope climbs from Z 0 at -S/2 to S/2 at +S/2, so the side sockets below sit at its
		// middle height, S/4.
		AddSocket(Definition, TavrinNames::RoofTop, FVector(S / 2.0f, 0.0f, S / 2.0f));
		AddSocket(Definition, TavrinNames::RoofLeft, FVector(0.0f, -S / 2.0f, S / 4.0f));
		AddSocket(Definition, TavrinNames::RoofRight, FVector(0.0f, S / 2.0f, S / 4.0f));
		AddSocket(Definition, TavrinNames::FloorEdge, FVector(S / 2.0f, 0.0f, S / 2.0f));
		AddSocket(Definition, TavrinNames::FloorEdge, FVector(-S / 2.0f, 0.0f, 0.0f), 180.0f);
		AddPlug(Definition, TavrinNames::WallTop, FVector(S / 2.0f, 0.0f, 0.0f), 2);
		AddPlug(Definition, TavrinNames::RoofTop, FVector(S / 2.0f, 0.0f, S / 2.0f), 1);
		// Added to the RoofLeft socket at (0, -S/2, S/4), this gives (0, -S, 0): a neighbour one
		// Size over at the same height.
		AddPlug(Definition, TavrinNames::RoofLeft, FVector(0.0f, -S / 2.0f, -S / 4.0f), 1);
		AddPlug(Definition, TavrinNames::RoofRight, FVector(0.0f, S / 2.0f, -S / 4.0f), 1);
		// The pitch is about 26.57 degrees for any positive Size, and atan2 still gives 0 at Size
		// 0, where a division would fail.
		const double Pitch = std::atan2(S / 2.0, double(S));
		const double SlopeLength = std::sqrt(double(S) * S + (S / 2.0) * (S / 2.0));
		// The centre moves 10, half the thickness, along the slope's normal so that the slab's
		// underside lies on the slope. At Size 300 that gives (-4.47, 0, 83.94).
		const FVector Center(float(-10.0 * std::sin(Pitch)), 0.0f, float(S / 4.0 + 10.0 * std::cos(Pitch)));
		const FVector Extent(float(SlopeLength / 2.0), S / 2.0f, 10.0f);
		AddBox(Definition, Center, Extent, 4, FRotator(float(Pitch * 180.0 / PI), 0.0f, 0.0f));
	}

	void AddDoor(UTavrinPieceDefinition& Definition)
	{
		const float S = Definition.Size;
		const float H = Definition.Height;
		Definition.bUsesStability = false;
		// Half the doorway's opening is 0.185 of Size, so the slot is 18 in from the opening's
		// side: 37.5 at Size 300.
		const float SlotY = 0.185f * S - 18.0f;
		const float SlotZ = 0.4588f * H;
		AddSocket(Definition, TavrinNames::LockSlot, FVector(4.0f, SlotY, SlotZ), 0.0f);
		// The second slot is on the opposite face, turned to look outward, at the same edge and
		// height of the door.
		AddSocket(Definition, TavrinNames::LockSlot, FVector(-4.0f, SlotY, SlotZ), 180.0f);
		AddPlug(Definition, TavrinNames::Doorway, FVector::ZeroVector, 2);
		// The box leaves 6 free on each side and 2 above and below within the opening: at Size and
		// Height 300 it is 99 by 218 in a gap of 111 by 222. The factors must change together with
		// those in AddDoorway.
		AddBox(Definition, FVector(0.0f, 0.0f, 0.37f * H), FVector(4.0f, 0.185f * S - 6.0f, 0.37f * H - 2.0f));
	}

	// Props collide with their mesh bounds: GetBoxes falls back to them.
	void AddProp(UTavrinPieceDefinition& Definition)
	{
		Definition.bCanPlaceOnGround = true;
		Definition.bCanPlaceOnPieces = true;
		Definition.bAlignToSurface = true;
		Definition.bUsesStability = false;
	}

	// A cupboard has one fixed size whatever Size and Height say.
	void AddCupboard(UTavrinPieceDefinition& Definition)
	{
		Definition.bCanPlaceOnGround = true;
		Definition.bCanPlaceOnPieces = true;
		Definition.bUsesStability = false;
		Definition.RotationStep = 15.0f;
		// X 28 is the box's front face, so the slot lies on the surface; the box itself stands on
		// the origin and is 170 high.
		AddSocket(Definition, TavrinNames::LockSlot, FVector(28.0f, 14.0f, 104.0f));
		AddBox(Definition, FVector(0.0f, 0.0f, 85.0f), FVector(28.0f, 48.0f, 85.0f));
	}

	void AddLock(UTavrinPieceDefinition& Definition)
	{
		Definition.bAlwaysSupported = true;
		Definition.bNoUpkeep = true;
		Definition.bUsesStability = false;
		AddPlug(Definition, TavrinNames::LockSlot, FVector::ZeroVector, 1);
		// The box runs from X 0 to 6, so the lock's back rests on the slot's face and its body
		// sticks out along the slot's X axis.
		AddBox(Definition, FVector(3.0f, 0.0f, 0.0f), FVector(3.0f, 7.0f, 10.0f));
	}
}

namespace TavrinShapeLayouts
{
	// Custom adds nothing and leaves the definition as it was. There is no default case, so a new
	// shape needs its own line here to get a layout.
	void AppendLayout(UTavrinPieceDefinition& Definition)
	{
		switch (Definition.Shape)
		{
		case ETavrinShape::Custom: break;
		case ETavrinShape::SquareFoundation: AddFoundation(Definition, EPolygon::Square); break;
		case ETavrinShape::TriangleFoundation: AddFoundation(Definition, EPolygon::Triangle); break;
		case ETavrinShape::SquareFloor: AddFloor(Definition, EPolygon::Square); break;
		case ETavrinShape::TriangleFloor: AddFloor(Definition, EPolygon::Triangle); break;
		case ETavrinShape::Wall: AddWall(Definition); break;
		case ETavrinShape::Doorway: AddDoorway(Definition); break;
		case ETavrinShape::HalfWall: AddHalfWall(Definition); break;
		case ETavrinShape::GableWall: AddGableWall(Definition); break;
		case ETavrinShape::Pillar: AddPillar(Definition); break;
		case ETavrinShape::Stairs: AddStairs(Definition); break;
		case ETavrinShape::Roof: AddRoof(Definition); break;
		case ETavrinShape::Door: AddDoor(Definition); break;
		case ETavrinShape::Prop: AddProp(Definition); break;
		case ETavrinShape::Cupboard: AddCupboard(Definition); break;
		case ETavrinShape::Lock: AddLock(Definition); break;
		}
	}
}
