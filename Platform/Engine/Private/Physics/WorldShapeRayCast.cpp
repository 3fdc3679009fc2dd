// Exact ray tests: the library's convex casts stop a margin short of the surface, which placement cannot use.
#include "Physics/WorldShape.h"
#include "Physics/HeightFieldData.h"

namespace TavrinCollision
{
	namespace
	{
		// A start closer than this inside a surface counts as on it, so a trace leaving a face it sits on is not stuck.
		constexpr double InsideTolerance = 1e-6;

		// Normal for a start inside a shape, where no surface was crossed: it points back along
		// the ray. A segment too short to have a direction gets world up, so the normal is still
		// of unit length.
		FDVec AgainstDirection(const FDVec& Delta)
		{
			const FDVec Back = (-Delta).GetSafeNormal();
			return Back.SizeSquared() > 0.0 ? Back : FDVec(0.0, 0.0, 1.0);
		}

		// Slab test in the box's frame: each axis gives the interval of t between its two faces,
		// and the ray is inside the box where all three intervals overlap. The frame is rigid, so
		// t is the same in local and world space.
		bool RayBox(const FWorldShape& Shape, const FDVec& Start, const FDVec& End, FRayHit& OutHit)
		{
			const FDVec P = Shape.Frame.ToLocalPoint(Start);
			const FDVec D = Shape.Frame.ToLocalVector(End - Start);
			bool bInside = true;
			for (int32 Axis = 0; Axis < 3; ++Axis)
			{
				// The start must be deeper than the tolerance on all three axes to count as
				// inside; one on or just below a face goes on to the slab test.
				bInside &= std::abs(P[Axis]) < Shape.Extent[Axis] - InsideTolerance;
			}
			if (bInside)
			{
				OutHit.Time = 0.0;
				OutHit.Normal = AgainstDirection(End - Start);
				OutHit.bStartPenetrating = true;
				return true;
			}

			double Enter = -1e300;
			double Exit = 1e300;
			int32 EnterAxis = -1;
			double EnterSign = 0.0;
			for (int32 Axis = 0; Axis < 3; ++Axis)
			{
				// The ray runs parallel to these two faces, so dividing by D is out of the
				// question. It either starts outside them and misses, or this axis sets no limit.
				if (std::abs(D[Axis]) < 1e-15)
				{
					if (std::abs(P[Axis]) > Shape.Extent[Axis])
					{
						return false;
					}
					continue;
				}
				const double Inverse = 1.0 / D[Axis];
				// With extent 1, P = -3 and D = 4, Near is (-1 + 3) / 4 = 0.5 and Far is (1 + 3) /
				// 4 = 1, and the face entered is the negative one. A ray going the other way gets
				// the two swapped and the sign turned.
				double Near = (-Shape.Extent[Axis] - P[Axis]) * Inverse;
				double Far = (Shape.Extent[Axis] - P[Axis]) * Inverse;
				// The face entered is the one facing against the ray along this axis.
				double Sign = -1.0;
				if (Near > Far)
				{
					std::swap(Near, Far);
					Sign = 1.0;
				}
				// The box is entered when the last of its slabs is entered, so the largest Near
				// gives both the time and the face for the normal.
				if (Near > Enter)
				{
					Enter = Near;
					EnterAxis = Axis;
					EnterSign = Sign;
				}
				Exit = std::min(Exit, Far);
			}
			// Exit at the start means the ray leaves a face it sits on.
			if (EnterAxis < 0 || Enter > Exit || Exit <= 1e-12 || Enter > 1.0)
			{
				// A segment of zero length that did not start inside also ends here, because no
				// axis set EnterAxis.
				return false;
			}
			FDVec LocalNormal;
			LocalNormal[EnterAxis] = EnterSign;
			// Enter is slightly negative when the start lies within the tolerance below a face;
			// the hit is then reported at the start itself.
			OutHit.Time = std::max(Enter, 0.0);
			OutHit.Normal = Shape.Frame.ToWorldVector(LocalNormal);
			OutHit.bStartPenetrating = false;
			return true;
		}

		/** Smallest t in [0, 1] where |Start + tD - Center| = Radius, entering. */
		bool RaySphere(const FDVec& Center, double Radius, const FDVec& Start, const FDVec& D, double& OutTime)
		{
			// Solves A t^2 + 2 B t + C = 0, with B half the usual linear term so the factors of 2
			// and 4 drop out. Radius 1 at the origin, start -3 and D = 4 along one axis give A =
			// 16, B = -12, C = 8, discriminant 16 and t = (12 - 4) / 16 = 0.5.
			const FDVec M = Start - Center;
			const double A = D.Dot(D);
			const double B = M.Dot(D);
			const double C = M.Dot(M) - Radius * Radius;
			// Rejects a segment without length, which would divide by zero, and a start outside
			// the sphere that moves away from it.
			if (A < 1e-24 || (C > 0.0 && B > 0.0))
			{
				return false;
			}
			const double Discriminant = B * B - A * C;
			if (Discriminant < 0.0)
			{
				return false;
			}
			// The smaller root is where the ray enters. From inside the sphere it is negative, so
			// this function reports no hit there and callers test for an inside start first.
			const double Time = (-B - std::sqrt(Discriminant)) / A;
			if (Time < 0.0 || Time > 1.0)
			{
				return false;
			}
			OutTime = Time;
			return true;
		}

		bool RaySphereShape(const FWorldShape& Shape, const FDVec& Start, const FDVec& End, FRayHit& OutHit)
		{
			const FDVec Center = Shape.Frame.Origin;
			if ((Start - Center).Size() < Shape.Radius - InsideTolerance)
			{
				OutHit = FRayHit{ 0.0, AgainstDirection(End - Start), true };
				return true;
			}
			double Time = 0.0;
			if (!RaySphere(Center, Shape.Radius, Start, End - Start, Time))
			{
				return false;
			}
			OutHit = FRayHit{ Time, (Start + (End - Start) * Time - Center).GetSafeNormal(), false };
			return true;
		}

		// Works in the capsule's frame, where the segment lies along Z: first a start inside, then
		// the cylindrical side, then both caps, keeping the earliest time.
		bool RayCapsule(const FWorldShape& Shape, const FDVec& Start, const FDVec& End, FRayHit& OutHit)
		{
			const FDVec P = Shape.Frame.ToLocalPoint(Start);
			const FDVec D = Shape.Frame.ToLocalVector(End - Start);
			const double H = Shape.SegmentHalfLength;
			const double R = Shape.Radius;
			// The point of the segment nearest to the start; the start is inside when it is closer
			// to that point than the radius.
			const FDVec Closest(0.0, 0.0, std::clamp(P.Z, -H, H));
			if ((P - Closest).Size() < R - InsideTolerance)
			{
				OutHit = FRayHit{ 0.0, AgainstDirection(End - Start), true };
				return true;
			}

			// Any value above 1 means no hit so far, since times on the segment end at 1.
			double Best = 2.0;
			FDVec BestLocalNormal;
			// The side: x^2 + y^2 = R^2 between the caps.
			const double A = D.X * D.X + D.Y * D.Y;
			// A ray along the capsule's axis has no sideways movement and cannot cross the side,
			// so the caps alone decide.
			if (A > 1e-24)
			{
				const double B = P.X * D.X + P.Y * D.Y;
				const double C = P.X * P.X + P.Y * P.Y - R * R;
				const double Discriminant = B * B - A * C;
				if (Discriminant >= 0.0)
				{
					const double Time = (-B - std::sqrt(Discriminant)) / A;
					const double Z = P.Z + D.Z * Time;
					// The equation describes an endless cylinder; a crossing above or below the
					// segment belongs to a cap or to nothing.
					if (Time >= 0.0 && Time <= 1.0 && Z >= -H && Z <= H)
					{
						Best = Time;
						BestLocalNormal = FDVec(P.X + D.X * Time, P.Y + D.Y * Time, 0.0).GetSafeNormal();
					}
				}
			}
			for (const double CapZ : { -H, H })
			{
				double Time = 0.0;
				const FDVec CapCenter(0.0, 0.0, CapZ);
				if (RaySphere(CapCenter, R, P, D, Time) && Time < Best)
				{
					const FDVec HitPoint = P + D * Time;
					// A cap only counts beyond its end of the segment; inside it, the side answers.
					if ((CapZ > 0.0 && HitPoint.Z >= H) || (CapZ < 0.0 && HitPoint.Z <= -H) || H == 0.0)
					{
						// With H at zero both cap centres coincide and neither sign test can pass,
						// so the H == 0 condition is what lets such a capsule be hit as a sphere.
						Best = Time;
						BestLocalNormal = (HitPoint - CapCenter).GetSafeNormal();
					}
				}
			}
			if (Best > 1.0)
			{
				return false;
			}
			OutHit = FRayHit{ Best, Shape.Frame.ToWorldVector(BestLocalNormal), false };
			return true;
		}

		/** Front face of one triangle only: a height field is a surface seen from above. */
		bool RayTriangle(const FDVec& P, const FDVec& D, const FDVec& V0, const FDVec& V1, const FDVec& V2, double& OutTime, FDVec& OutNormal)
		{
			const FDVec Edge1 = V1 - V0;
			const FDVec Edge2 = V2 - V0;
			// The winding of V0, V1, V2 decides which side is the front. The vector is left
			// unnormalised, its length being twice the triangle's area.
			const FDVec Face = Edge1.Cross(Edge2);
			const double Facing = D.Dot(Face);
			// Turns away rays from behind or parallel to the plane. A triangle without area also
			// stops here, with a zero Face, before anything is divided by FaceSq.
			if (Facing >= 0.0)
			{
				return false;
			}
			const FDVec ToStart = P - V0;
			const double Time = -ToStart.Dot(Face) / Facing;
			if (Time < 0.0 || Time > 1.0)
			{
				return false;
			}
			const FDVec Point = ToStart + D * Time;
			// Barycentric coordinates with a small allowance so a ray down a shared edge finds a triangle.
			const double FaceSq = Face.SizeSquared();
			// U and V are the weights of V1 and V2; the point is in the triangle when neither is
			// negative and their sum is at most 1.
			const double U = Point.Cross(Edge2).Dot(Face) / FaceSq;
			const double V = Edge1.Cross(Point).Dot(Face) / FaceSq;
			constexpr double EdgeTolerance = 1e-9;
			if (U < -EdgeTolerance || V < -EdgeTolerance || U + V > 1.0 + EdgeTolerance)
			{
				return false;
			}
			OutTime = Time;
			OutNormal = Face;
			return true;
		}

		// Splits the cell along the diagonal from A to E into two triangles, both wound so that
		// their normals have positive Z in grid space. A segment may cross both, so the earlier
		// hit is kept; OutTime is 2 when neither is hit.
		bool RayHeightFieldCell(const FHeightFieldData& Data, int32 CellX, int32 CellY, const FDVec& P, const FDVec& D, double& OutTime, FDVec& OutNormal)
		{
			const double Spacing = Data.GetSpacing();
			auto Corner = [&](int32 X, int32 Y)
			{
				return FDVec(X * Spacing, Y * Spacing, Data.GetHeight(X, Y));
			};
			const FDVec A = Corner(CellX, CellY);
			const FDVec B = Corner(CellX + 1, CellY);
			const FDVec C = Corner(CellX, CellY + 1);
			const FDVec E = Corner(CellX + 1, CellY + 1);
			double BestTime = 2.0;
			double Time = 0.0;
			FDVec Normal;
			if (RayTriangle(P, D, A, B, E, Time, Normal) && Time < BestTime)
			{
				BestTime = Time;
				OutNormal = Normal;
			}
			if (RayTriangle(P, D, A, E, C, Time, Normal) && Time < BestTime)
			{
				BestTime = Time;
				OutNormal = Normal;
			}
			OutTime = BestTime;
			return BestTime <= 1.0;
		}

		bool RayHeightField(const FWorldShape& Shape, const FDVec& Start, const FDVec& End, FRayHit& OutHit)
		{
			const FHeightFieldData& Data = *Shape.HeightField;
			// At least one full cell is needed, which takes two samples each way.
			if (Data.GetNumX() < 2 || Data.GetNumY() < 2 || Data.GetSpacing() <= 0.f)
			{
				return false;
			}
			// Into the grid's own space: affine, so the segment's parameter is unchanged.
			const FDVec Inverse(1.0 / Shape.Scale.X, 1.0 / Shape.Scale.Y, 1.0 / Shape.Scale.Z);
			// Handles directions only; for a point the caller subtracts the frame's origin first,
			// as done for P.
			auto ToGrid = [&](const FDVec& V)
			{
				const FDVec Local = Shape.Frame.ToLocalVector(V);
				return FDVec(Local.X * Inverse.X, Local.Y * Inverse.Y, Local.Z * Inverse.Z);
			};
			const FDVec P = ToGrid(Start - Shape.Frame.Origin);
			const FDVec D = ToGrid(End - Start);
			const double Spacing = Data.GetSpacing();
			const double SizeX = (Data.GetNumX() - 1) * Spacing;
			const double SizeY = (Data.GetNumY() - 1) * Spacing;

			// Clip to the grid's rectangle, then walk the cells the segment crosses in order.
			double Enter = 0.0;
			double Exit = 1.0;
			const double Sizes[2] = { SizeX, SizeY };
			for (int32 Axis = 0; Axis < 2; ++Axis)
			{
				if (std::abs(D[Axis]) < 1e-15)
				{
					if (P[Axis] < 0.0 || P[Axis] > Sizes[Axis])
					{
						return false;
					}
					continue;
				}
				double Near = (0.0 - P[Axis]) / D[Axis];
				double Far = (Sizes[Axis] - P[Axis]) / D[Axis];
				if (Near > Far)
				{
					std::swap(Near, Far);
				}
				Enter = std::max(Enter, Near);
				Exit = std::min(Exit, Far);
			}
			// The segment passes the rectangle by, or ends before reaching it. Height plays no
			// part in this clip.
			if (Enter > Exit)
			{
				return false;
			}

			const int32 MaxCellX = Data.GetNumX() - 2;
			const int32 MaxCellY = Data.GetNumY() - 2;
			const FDVec First = P + D * Enter;
			// A point on the far edge would round to a cell that does not exist: with 5 samples at
			// spacing 100, X = 400 gives cell 4, which is clamped to the last cell, 3.
			int32 CellX = std::clamp(static_cast<int32>(std::floor(First.X / Spacing)), 0, MaxCellX);
			int32 CellY = std::clamp(static_cast<int32>(std::floor(First.Y / Spacing)), 0, MaxCellY);
			const int32 StepX = D.X > 0.0 ? 1 : -1;
			const int32 StepY = D.Y > 0.0 ? 1 : -1;
			// The t at which the ray leaves the given cell along one axis. Spacing 100, cell 2,
			// step 1, origin 50 and direction 500 give (300 - 50) / 500 = 0.5. Without movement on
			// the axis it returns 2, beyond the segment, so that axis is not stepped.
			auto NextCrossing = [&](int32 Cell, int32 Step, double Origin, double Direction)
			{
				if (std::abs(Direction) < 1e-15)
				{
					return 2.0;
				}
				const double Boundary = (Cell + (Step > 0 ? 1 : 0)) * Spacing;
				return (Boundary - Origin) / Direction;
			};
			double NextX = NextCrossing(CellX, StepX, P.X, D.X);
			double NextY = NextCrossing(CellY, StepY, P.Y, D.Y);
			for (;;)
			{
				double Time = 0.0;
				FDVec Normal;
				// Cells are visited in the order the ray crosses them, so the first one with a hit
				// holds the nearest hit and the walk can stop.
				if (RayHeightFieldCell(Data, CellX, CellY, P, D, Time, Normal))
				{
					// Back to the world: normals go by the inverse transpose of the grid's placement.
					const FDVec GridNormal(Normal.X * Inverse.X, Normal.Y * Inverse.Y, Normal.Z * Inverse.Z);
					OutHit = FRayHit{ Time, Shape.Frame.ToWorldVector(GridNormal).GetSafeNormal(), false };
					return true;
				}
				const double CellExit = std::min(NextX, NextY);
				// The segment leaves the rectangle or ends before the next grid line, so no
				// further cell can be reached.
				if (CellExit > Exit)
				{
					return false;
				}
				// Steps over whichever grid line comes first. A tie, where the ray passes through
				// a corner, steps in Y and then in X.
				if (NextX < NextY)
				{
					CellX += StepX;
					NextX = NextCrossing(CellX, StepX, P.X, D.X);
				}
				else
				{
					CellY += StepY;
					NextY = NextCrossing(CellY, StepY, P.Y, D.Y);
				}
				if (CellX < 0 || CellX > MaxCellX || CellY < 0 || CellY > MaxCellY)
				{
					return false;
				}
			}
		}
	}

	// Picks the test for the shape's kind. OutHit is written only on a hit, so a caller must not
	// read it after false; a height field shape without data is a miss.
	bool RayCast(const FWorldShape& Shape, const FDVec& Start, const FDVec& End, FRayHit& OutHit)
	{
		switch (Shape.Kind)
		{
		case FBodyShape::EKind::Box:
			return RayBox(Shape, Start, End, OutHit);
		case FBodyShape::EKind::Sphere:
			return RaySphereShape(Shape, Start, End, OutHit);
		case FBodyShape::EKind::Capsule:
			return RayCapsule(Shape, Start, End, OutHit);
		case FBodyShape::EKind::HeightField:
			return Shape.HeightField != nullptr && RayHeightField(Shape, Start, End, OutHit);
		}
		return false;
	}
}
