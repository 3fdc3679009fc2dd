// A box and the sphere around it, sharing one origin: the bounds of a mesh or a component.
#pragma once

#include "Math/Box.h"
#include "Math/Vector.h"

struct FBoxSphereBounds
{
	FVector Origin;
	FVector BoxExtent;
	float SphereRadius;

	FBoxSphereBounds()
		: Origin(0.f, 0.f, 0.f)
		, BoxExtent(0.f, 0.f, 0.f)
		, SphereRadius(0.f)
	{
	}

	FBoxSphereBounds(const FVector& InOrigin, const FVector& InBoxExtent, float InSphereRadius)
		: Origin(InOrigin)
		, BoxExtent(InBoxExtent)
		, SphereRadius(InSphereRadius)
	{
	}

	/** The sphere touches the box's corners. */
	explicit FBoxSphereBounds(const FBox& Box)
	{
		Box.GetCenterAndExtents(Origin, BoxExtent);
		SphereRadius = BoxExtent.Size();
	}

	FBox GetBox() const { return FBox(Origin - BoxExtent, Origin + BoxExtent); }
	FVector GetBoxExtrema(uint32 Extrema) const { return Extrema ? Origin + BoxExtent : Origin - BoxExtent; }
};
