/*
 * Works out where render transforms put widgets on the screen, as a 2x2 matrix with a translation,
 * and tests points against the result. A widget's own transform is built about its pivot, then
 * combined with those of its ancestors up the parent chain. Hit testing runs the other way, taking
 * the screen point back through the inverse into layout space. Pivots and hit areas come from the
 * cached geometry, so layout must have run first.
 */
#include "Layout/WidgetRenderTransform.h"

#include "Blueprint/WidgetTestAccess.h"
#include "Components/Widget.h"
#include "Layout/Geometry.h"
#include "Slate/WidgetTransform.h"

#include <cmath>

namespace
{
	bool IsFiniteVector(const FVector2D& Vector)
	{
		return FMath::IsFinite(Vector.X) && FMath::IsFinite(Vector.Y);
	}

	/** The widget's own transform about its pivot, at its cached place. */
	FWidgetRenderTransform OwnTransform(const UWidget* Widget)
	{
		if (Widget->RenderTransform.IsIdentity())
		{
			return FWidgetRenderTransform();
		}
		const FGeometry& Geometry = Widget->GetCachedGeometry();
		// The pivot is a fraction of the widget's size: (0.5, 0.5) on a widget at (100, 40) of 200
		// by 60 is the point (200, 70).
		const FVector2D Pivot = Geometry.GetAbsolutePosition() + Widget->RenderTransformPivot * Geometry.GetAbsoluteSize();
		return FWidgetRenderTransform::FromWidgetTransform(Widget->RenderTransform, Pivot);
	}
}

FWidgetRenderTransform FWidgetRenderTransform::FromWidgetTransform(const FWidgetTransform& Transform, const FVector2D& Pivot)
{
	const double Radians = double(Transform.Angle) * PI / 180.0;
	const double Cos = std::cos(Radians);
	const double Sin = std::sin(Radians);
	const double ShearX = std::tan(double(Transform.Shear.X) * PI / 180.0);
	const double ShearY = std::tan(double(Transform.Shear.Y) * PI / 180.0);
	// Scale, then shear ((x, y) -> (x + ShearX y, y + ShearY x)), then a turn clockwise on the screen.
	const double S00 = Transform.Scale.X;
	const double S01 = ShearX * Transform.Scale.Y;
	const double S10 = ShearY * Transform.Scale.X;
	const double S11 = Transform.Scale.Y;
	FWidgetRenderTransform Result;
	// The turn multiplied by the scale and shear. At 90 degrees and unit scale this is about (0,
	// -1; 1, 0), so with y pointing down a point 10 right of the pivot lands 10 below it.
	Result.M00 = float(Cos * S00 - Sin * S10);
	Result.M01 = float(Cos * S01 - Sin * S11);
	Result.M10 = float(Sin * S00 + Cos * S10);
	Result.M11 = float(Sin * S01 + Cos * S11);
	// About the pivot: p -> Pivot + Translation + M (p - Pivot).
	const FVector2D Turned(Result.M00 * Pivot.X + Result.M01 * Pivot.Y, Result.M10 * Pivot.X + Result.M11 * Pivot.Y);
	// Folding the pivot into the translation lets TransformPoint and Concatenate work without
	// knowing it.
	Result.Translation = Pivot + Transform.Translation - Turned;
	return Result;
}

FWidgetRenderTransform FWidgetRenderTransform::Accumulated(const UWidget* Widget)
{
	FWidgetRenderTransform Result;
	for (const UWidget* Current = Widget; Current; Current = FWidgetTestAccess::GetParentWidget(Current))
	{
		// The parent's transform goes outside what has been gathered so far, because it acts on
		// the already transformed child. Swapping the two would turn the parent about the wrong
		// point.
		Result = OwnTransform(Current).Concatenate(Result);
	}
	return Result;
}

// The result applies Inner first and this transform second, so Inner's translation has to pass
// through the whole of this one.
FWidgetRenderTransform FWidgetRenderTransform::Concatenate(const FWidgetRenderTransform& Inner) const
{
	FWidgetRenderTransform Result;
	Result.M00 = M00 * Inner.M00 + M01 * Inner.M10;
	Result.M01 = M00 * Inner.M01 + M01 * Inner.M11;
	Result.M10 = M10 * Inner.M00 + M11 * Inner.M10;
	Result.M11 = M10 * Inner.M01 + M11 * Inner.M11;
	Result.Translation = TransformPoint(Inner.Translation);
	return Result;
}

FVector2D FWidgetRenderTransform::TransformPoint(const FVector2D& Point) const
{
	return FVector2D(M00 * Point.X + M01 * Point.Y + Translation.X, M10 * Point.X + M11 * Point.Y + Translation.Y);
}

// Leaves Out untouched when it returns false. A scale of zero on either axis flattens the widget
// and has no inverse.
bool FWidgetRenderTransform::Inverse(FWidgetRenderTransform& Out) const
{
	const double Determinant = double(M00) * M11 - double(M01) * M10;
	if (!IsFinite() || !std::isfinite(Determinant) || Determinant == 0.0)
	{
		return false;
	}
	FWidgetRenderTransform Result;
	Result.M00 = float(M11 / Determinant);
	Result.M01 = float(-M01 / Determinant);
	Result.M10 = float(-M10 / Determinant);
	Result.M11 = float(M00 / Determinant);
	// Undoes the translation in the inverted matrix's terms: a scale of 2 with a translation of 10
	// inverts to 0.5 and -5.
	Result.Translation = FVector2D(-(Result.M00 * Translation.X + Result.M01 * Translation.Y), -(Result.M10 * Translation.X + Result.M11 * Translation.Y));
	// A very small determinant can push the entries beyond what a float holds.
	if (!Result.IsFinite())
	{
		return false;
	}
	Out = Result;
	return true;
}

bool FWidgetRenderTransform::IsFinite() const
{
	return FMath::IsFinite(M00) && FMath::IsFinite(M01) && FMath::IsFinite(M10) && FMath::IsFinite(M11) && IsFiniteVector(Translation);
}

bool FWidgetRenderTransform::IsIdentity() const
{
	return M00 == 1.f && M01 == 0.f && M10 == 0.f && M11 == 1.f && Translation == FVector2D::ZeroVector;
}

// One ancestor with a non-finite geometry is enough to rule the widget out, as is a combined
// transform that overflows.
bool FWidgetRenderTransform::IsDrawable(const UWidget* Widget)
{
	if (!Widget)
	{
		return false;
	}
	for (const UWidget* Current = Widget; Current; Current = FWidgetTestAccess::GetParentWidget(Current))
	{
		const FGeometry& Geometry = Current->GetCachedGeometry();
		if (!IsFiniteVector(Geometry.GetAbsolutePosition()) || !IsFiniteVector(Geometry.GetLocalSize()) || !FMath::IsFinite(Geometry.GetScale()))
		{
			return false;
		}
	}
	return Accumulated(Widget).IsFinite();
}

bool FWidgetRenderTransform::HitTest(const UWidget* Widget, const FVector2D& ScreenPoint)
{
	FWidgetRenderTransform ToLayout;
	if (!IsFiniteVector(ScreenPoint) || !IsDrawable(Widget) || !Accumulated(Widget).Inverse(ToLayout))
	{
		return false;
	}
	// Taking the point back to layout space keeps the test a plain rectangle check even for a
	// turned or sheared widget.
	const FVector2D Point = ToLayout.TransformPoint(ScreenPoint);
	const FGeometry& Geometry = Widget->GetCachedGeometry();
	const FVector2D Min = Geometry.GetAbsolutePosition();
	const FVector2D Max = Min + Geometry.GetAbsoluteSize();
	// The left and top edges belong to the widget, the right and bottom ones do not, so two
	// touching widgets never both claim a point on their shared edge. A widget of zero size is
	// never hit.
	return Point.X >= Min.X && Point.Y >= Min.Y && Point.X < Max.X && Point.Y < Max.Y;
}
