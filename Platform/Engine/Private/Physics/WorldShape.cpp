// Placing shapes in the world, and the exact overlap tests between boxes and spheres.
#include "Physics/WorldShape.h"

namespace TavrinCollision
{
	namespace
	{
		// Shapes closer than this to touching are apart: flush pieces must not overlap each other.
		constexpr double TouchTolerance = 1e-4;

		FDVec AbsScale(const FVector& Scale)
		{
			return FDVec(std::abs(Scale.X), std::abs(Scale.Y), std::abs(Scale.Z));
		}

		// Tests up to fifteen axes and returns false at the first one that separates the boxes;
		// overlap is what remains when none does. A pair that is far apart usually leaves in the
		// cheap face loops.
		bool BoxBox(const FWorldShape& A, const FWorldShape& B)
		{
			// Separating axes: three faces of each box and the nine edge cross products.
			const FDVec Delta = B.Frame.Origin - A.Frame.Origin;
			double R[3][3];
			double AbsR[3][3];
			for (int32 I = 0; I < 3; ++I)
			{
				for (int32 J = 0; J < 3; ++J)
				{
					R[I][J] = A.Frame.Axes[I].Dot(B.Frame.Axes[J]);
					// The small addition widens every projected radius a little, so rounding
					// between nearly parallel axes cannot invent a gap.
					AbsR[I][J] = std::abs(R[I][J]) + 1e-12;
				}
			}
			const FDVec T = A.Frame.ToLocalVector(Delta);
			for (int32 I = 0; I < 3; ++I)
			{
				const double RadiusB = B.Extent[0] * AbsR[I][0] + B.Extent[1] * AbsR[I][1] + B.Extent[2] * AbsR[I][2];
				// Two boxes of half extent 1 whose centres are 2 apart give 2 >= 1 + 1 - 0.0001,
				// so flush faces count as separated.
				if (std::abs(T[I]) >= A.Extent[I] + RadiusB - TouchTolerance)
				{
					return false;
				}
			}
			for (int32 J = 0; J < 3; ++J)
			{
				const double RadiusA = A.Extent[0] * AbsR[0][J] + A.Extent[1] * AbsR[1][J] + A.Extent[2] * AbsR[2][J];
				const double Projection = std::abs(T[0] * R[0][J] + T[1] * R[1][J] + T[2] * R[2][J]);
				if (Projection >= RadiusA + B.Extent[J] - TouchTolerance)
				{
					return false;
				}
			}
			for (int32 I = 0; I < 3; ++I)
			{
				const int32 I1 = (I + 1) % 3;
				const int32 I2 = (I + 2) % 3;
				for (int32 J = 0; J < 3; ++J)
				{
					const int32 J1 = (J + 1) % 3;
					const int32 J2 = (J + 2) % 3;
					const FDVec Axis = A.Frame.Axes[I].Cross(B.Frame.Axes[J]);
					// The cross product is not normalised: its length is the sine of the angle
					// between the edges. Radii and projection below carry that same factor, so the
					// tolerance is multiplied by it as well.
					const double AxisLength = Axis.Size();
					if (AxisLength < 1e-9)
					{
						// Parallel edges: the face axes above already decide.
						continue;
					}
					const double RadiusA = A.Extent[I1] * AbsR[I2][J] + A.Extent[I2] * AbsR[I1][J];
					const double RadiusB = B.Extent[J1] * AbsR[I][J2] + B.Extent[J2] * AbsR[I][J1];
					const double Projection = std::abs(T[I2] * R[I1][J] - T[I1] * R[I2][J]);
					if (Projection >= RadiusA + RadiusB - TouchTolerance * AxisLength)
					{
						return false;
					}
				}
			}
			return true;
		}

		bool SphereBox(const FWorldShape& Sphere, const FWorldShape& Box)
		{
			// In the box's frame the box is axis-aligned and centred on zero, which lets each axis
			// be clamped separately.
			const FDVec Local = Box.Frame.ToLocalPoint(Sphere.Frame.Origin);
			FDVec Offset;
			for (int32 Axis = 0; Axis < 3; ++Axis)
			{
				// Distance past the box along this axis, or zero between its faces: with extent 2,
				// a centre at 5 gives 3 and a centre at 1 gives 0. A centre inside the box
				// therefore has a zero offset and overlaps.
				Offset[Axis] = Local[Axis] - std::clamp(Local[Axis], -Box.Extent[Axis], Box.Extent[Axis]);
			}
			// The sign of Limit is tested before squaring, because the square of a negative limit
			// would be positive and could report an overlap for a tiny sphere.
			const double Limit = Sphere.Radius - TouchTolerance;
			return Limit > 0.0 && Offset.SizeSquared() < Limit * Limit;
		}

		bool SphereSphere(const FWorldShape& A, const FWorldShape& B)
		{
			const double Limit = A.Radius + B.Radius - TouchTolerance;
			return Limit > 0.0 && (A.Frame.Origin - B.Frame.Origin).SizeSquared() < Limit * Limit;
		}
	}

	FWorldShape FWorldShape::Make(const FBodyShape& Shape, const FTransform& ComponentToWorld)
	{
		// The shape's local placement applies first, then the component's. Scale is then taken off
		// as sizes, since Frame holds just rotation and translation.
		const FTransform World = Shape.Local * ComponentToWorld;
		const FDVec Scale = AbsScale(World.GetScale3D());
		FWorldShape Result;
		Result.Kind = Shape.Kind;
		Result.Frame = FShapeFrame::FromRotationTranslation(World.GetRotation(), World.GetTranslation());
		switch (Shape.Kind)
		{
		case FBodyShape::EKind::Box:
			Result.Extent = FDVec(std::abs(Shape.BoxExtent.X) * Scale.X, std::abs(Shape.BoxExtent.Y) * Scale.Y, std::abs(Shape.BoxExtent.Z) * Scale.Z);
			break;
		case FBodyShape::EKind::Sphere:
			// The smallest scale keeps a sphere a sphere that fits inside the stretched form:
			// radius 10 under scale (1, 2, 3) stays 10.
			Result.Radius = std::abs(Shape.Radius) * std::min(Scale.X, std::min(Scale.Y, Scale.Z));
			break;
		case FBodyShape::EKind::Capsule:
		{
			// As the engine scales capsules: the radius by the smaller horizontal scale, the height by Z.
			Result.Radius = std::abs(Shape.Radius) * std::min(Scale.X, Scale.Y);
			// HalfHeight includes the cap, so it may not fall below the radius. Radius 50 with
			// half height 30 becomes half height 50 and segment 0, which is a sphere.
			const double HalfHeight = std::max(std::abs(Shape.HalfHeight) * Scale.Z, Result.Radius);
			Result.SegmentHalfLength = HalfHeight - Result.Radius;
			break;
		}
		case FBodyShape::EKind::HeightField:
			// Just the pointer is kept, so the height data must outlive the placed shape.
			Result.HeightField = Shape.HeightField;
			Result.Scale = Scale;
			break;
		}
		return Result;
	}

	FWorldShape FWorldShape::MakeBox(const FShapeFrame& Frame, const FDVec& Extent)
	{
		FWorldShape Result;
		Result.Kind = FBodyShape::EKind::Box;
		Result.Frame = Frame;
		Result.Extent = Extent;
		return Result;
	}

	FWorldShape FWorldShape::MakeSphere(const FDVec& Center, double Radius)
	{
		FWorldShape Result;
		Result.Kind = FBodyShape::EKind::Sphere;
		Result.Frame.Origin = Center;
		Result.Radius = Radius;
		return Result;
	}

	FWorldShape FWorldShape::MakeCapsule(const FShapeFrame& Frame, double Radius, double HalfHeight)
	{
		FWorldShape Result;
		Result.Kind = FBodyShape::EKind::Capsule;
		Result.Frame = Frame;
		Result.Radius = Radius;
		// HalfHeight includes the cap here too; a value below the radius gives a segment of zero
		// length instead of a negative one.
		Result.SegmentHalfLength = std::max(HalfHeight - Radius, 0.0);
		return Result;
	}

	bool OverlapExact(const FWorldShape& A, const FWorldShape& B, bool& bOutHandled)
	{
		using EKind = FBodyShape::EKind;
		bOutHandled = true;
		if (A.Kind == EKind::Box && B.Kind == EKind::Box)
		{
			return BoxBox(A, B);
		}
		if (A.Kind == EKind::Sphere && B.Kind == EKind::Box)
		{
			return SphereBox(A, B);
		}
		if (A.Kind == EKind::Box && B.Kind == EKind::Sphere)
		{
			// Overlap is symmetric, so the arguments are swapped to suit SphereBox's fixed order.
			return SphereBox(B, A);
		}
		if (A.Kind == EKind::Sphere && B.Kind == EKind::Sphere)
		{
			return SphereSphere(A, B);
		}
		// The false returned here is not an answer; a caller has to read bOutHandled before the
		// result.
		bOutHandled = false;
		return false;
	}
}
