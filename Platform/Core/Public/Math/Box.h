// An axis-aligned bounding box, as the engine's FBox. A box that has not yet seen a point is
// invalid (IsValid == 0), and adding to it starts from the first point or box added.
#pragma once

#include "HAL/Platform.h"
#include "Math/UnrealMathUtility.h"
#include "Math/Vector.h"

#include <utility>

class FString;
struct FTransform;
struct FMatrix;

struct FBox
{
	FVector Min;
	FVector Max;
	uint8 IsValid;

	// An empty, invalid box rather than left uninitialised as in the engine.
	constexpr FBox() : Min(0.f, 0.f, 0.f), Max(0.f, 0.f, 0.f), IsValid(0) {}
	constexpr explicit FBox(EForceInit) : Min(0.f, 0.f, 0.f), Max(0.f, 0.f, 0.f), IsValid(0) {}
	constexpr FBox(const FVector& InMin, const FVector& InMax) : Min(InMin), Max(InMax), IsValid(1) {}
	FBox(const FVector* Points, int32 Count);

	// From any array of points with GetData() and Num(), such as TArray<FVector>.
	template <typename ArrayType, typename = decltype(static_cast<const FVector*>(std::declval<const ArrayType&>().GetData()))>
	explicit FBox(const ArrayType& Points) : FBox(Points.GetData(), static_cast<int32>(Points.Num()))
	{
	}

	static FBox BuildAABB(const FVector& Origin, const FVector& Extent)
	{
		return FBox(Origin - Extent, Origin + Extent);
	}

	FORCEINLINE bool operator==(const FBox& Other) const { return Min == Other.Min && Max == Other.Max; }
	FORCEINLINE bool operator!=(const FBox& Other) const { return !(*this == Other); }
	bool Equals(const FBox& Other, float Tolerance = KINDA_SMALL_NUMBER) const
	{
		return Min.Equals(Other.Min, Tolerance) && Max.Equals(Other.Max, Tolerance);
	}

	FBox& operator+=(const FVector& Other);
	FBox& operator+=(const FBox& Other);
	FORCEINLINE FBox operator+(const FVector& Other) const { return FBox(*this) += Other; }
	FORCEINLINE FBox operator+(const FBox& Other) const { return FBox(*this) += Other; }

	FORCEINLINE FVector& operator[](int32 Index)
	{
		checkf(Index >= 0 && Index < 2, "FBox index %d out of range", Index);
		return Index == 0 ? Min : Max;
	}

	FORCEINLINE FVector GetCenter() const { return FVector((Min + Max) * 0.5f); }
	FORCEINLINE FVector GetExtent() const { return 0.5f * (Max - Min); }
	FORCEINLINE FVector GetSize() const { return (Max - Min); }
	FORCEINLINE float GetVolume() const { return (Max.X - Min.X) * (Max.Y - Min.Y) * (Max.Z - Min.Z); }
	FORCEINLINE void GetCenterAndExtents(FVector& Center, FVector& Extents) const
	{
		Extents = GetExtent();
		Center = Min + Extents;
	}

	FORCEINLINE FBox ExpandBy(float W) const { return FBox(Min - FVector(W, W, W), Max + FVector(W, W, W)); }
	FORCEINLINE FBox ExpandBy(const FVector& V) const { return FBox(Min - V, Max + V); }
	FORCEINLINE FBox ExpandBy(const FVector& Neg, const FVector& Pos) const { return FBox(Min - Neg, Max + Pos); }
	FORCEINLINE FBox ShiftBy(const FVector& Offset) const { return FBox(Min + Offset, Max + Offset); }
	FORCEINLINE FBox MoveTo(const FVector& Destination) const
	{
		const FVector Offset = Destination - GetCenter();
		return FBox(Min + Offset, Max + Offset);
	}

	// Touching boxes intersect.
	FORCEINLINE bool Intersect(const FBox& Other) const
	{
		if ((Min.X > Other.Max.X) || (Other.Min.X > Max.X))
		{
			return false;
		}
		if ((Min.Y > Other.Max.Y) || (Other.Min.Y > Max.Y))
		{
			return false;
		}
		if ((Min.Z > Other.Max.Z) || (Other.Min.Z > Max.Z))
		{
			return false;
		}
		return true;
	}

	FORCEINLINE bool IntersectXY(const FBox& Other) const
	{
		if ((Min.X > Other.Max.X) || (Other.Min.X > Max.X))
		{
			return false;
		}
		if ((Min.Y > Other.Max.Y) || (Other.Min.Y > Max.Y))
		{
			return false;
		}
		return true;
	}

	// The common part of two boxes; an invalid box when they do not intersect.
	FBox Overlap(const FBox& Other) const;

	// Strictly inside: a point on a face is not inside.
	FORCEINLINE bool IsInside(const FVector& In) const
	{
		return ((In.X > Min.X) && (In.X < Max.X) && (In.Y > Min.Y) && (In.Y < Max.Y) && (In.Z > Min.Z) && (In.Z < Max.Z));
	}

	FORCEINLINE bool IsInsideOrOn(const FVector& In) const
	{
		return ((In.X >= Min.X) && (In.X <= Max.X) && (In.Y >= Min.Y) && (In.Y <= Max.Y) && (In.Z >= Min.Z) && (In.Z <= Max.Z));
	}

	FORCEINLINE bool IsInside(const FBox& Other) const { return (IsInside(Other.Min) && IsInside(Other.Max)); }
	FORCEINLINE bool IsInsideOrOn(const FBox& Other) const { return (IsInsideOrOn(Other.Min) && IsInsideOrOn(Other.Max)); }

	FORCEINLINE bool IsInsideXY(const FVector& In) const
	{
		return ((In.X > Min.X) && (In.X < Max.X) && (In.Y > Min.Y) && (In.Y < Max.Y));
	}

	FVector GetClosestPointTo(const FVector& Point) const;
	float ComputeSquaredDistanceToPoint(const FVector& Point) const;

	// The box bounding this box's eight corners once transformed.
	FBox TransformBy(const FTransform& M) const;
	FBox TransformBy(const FMatrix& M) const;
	FBox InverseTransformBy(const FTransform& M) const;

	// "IsValid=true, Min=(X=... Y=... Z=...), Max=(X=... Y=... Z=...)", as the engine prints it.
	FString ToString() const;
};
