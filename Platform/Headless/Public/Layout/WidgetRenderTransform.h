// Where a laid-out widget is drawn and hit: its cached geometry (layout space, which render
// transforms never change) mapped through its own render transform and every parent's, each about
// that widget's pivot. The painter draws through it and the input driver hit-tests through it, so
// both agree; a widget whose geometry or transforms are not finite is neither drawn nor hit.
#pragma once

#include "CoreMinimal.h"

class UWidget;
struct FWidgetTransform;

/** An affine map of the screen: (x, y) -> (M00 x + M01 y, M10 x + M11 y) + Translation. */
struct HEADLESS_API FWidgetRenderTransform
{
	float M00 = 1.f;
	float M01 = 0.f;
	float M10 = 0.f;
	float M11 = 1.f;
	FVector2D Translation = FVector2D::ZeroVector;

	/** A widget transform about Pivot (a screen point): scale, then shear, then the turn, then the translation. */
	static FWidgetRenderTransform FromWidgetTransform(const FWidgetTransform& Transform, const FVector2D& Pivot);

	/** Widget's own render transform and its parents', across user widgets, up to the top of its tree. */
	static FWidgetRenderTransform Accumulated(const UWidget* Widget);

	/** This map after Inner: Inner applied first. */
	FWidgetRenderTransform Concatenate(const FWidgetRenderTransform& Inner) const;

	FVector2D TransformPoint(const FVector2D& Point) const;

	/** The inverse map; false (and no change to Out) when this map has none or is not finite. */
	bool Inverse(FWidgetRenderTransform& Out) const;

	bool IsFinite() const;
	bool IsIdentity() const;

	/** Whether the widget's cached geometry and render transforms are finite, so that it can be drawn and hit. */
	static bool IsDrawable(const UWidget* Widget);

	/**
	 * Whether the screen point lies on the widget as drawn: mapped back through the render transforms
	 * into its cached rectangle (near edges in, far edges out). Visibility plays no part here.
	 */
	static bool HitTest(const UWidget* Widget, const FVector2D& ScreenPoint);
};
