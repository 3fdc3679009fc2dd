// The plug-in's own collision geometry: each box of a piece definition becomes a small convex hull
// in world space, and two pieces touch or overlap when a separating-axis test finds no axis that
// keeps some hull of one apart from some hull of the other. Engine physics plays no part in it.
#pragma once

#include "CoreMinimal.h"
#include "Containers/Array.h"
#include "Containers/ContainerAllocationPolicies.h"
#include "Math/Box.h"
#include "Math/Transform.h"
#include "Math/Vector.h"

struct FTavrinBox;
class UTavrinPieceDefinition;

// Built and used on the stack. The inline room fits a rectangular box (8 corners, 3 normals,
// 3 edges) and a triangular prism (6 corners, 4 normals, 4 edges), so building a hull allocates
// nothing; the placement search builds many of them every frame.
struct TAVRINBUILDING_API FTavrinHull
{
	// The bottom face first, then the top face, each in the order of the box's base polygon.
	TArray<FVector, TInlineAllocator<8>> Corners;

	// Candidate separating axes of the faces, not normalized: the box's up axis, then one normal
	// per side edge used.
	TArray<FVector, TInlineAllocator<5>> Normals;

	// Edge directions, not normalized: the box's up axis, then the side edges used.
	TArray<FVector, TInlineAllocator<4>> Edges;

	// World bounds of the corners; valid once a corner has been added.
	FBox Bounds = FBox(ForceInit);

	// World position of the box centre.
	FVector Center = FVector(0.0f, 0.0f, 0.0f);

	// One normal as the separating-axis test uses it: normalized, with the span of this hull's own
	// corners along it. bUsable is false for a normal too short to be an axis.
	struct FAxisSpan
	{
		FVector Direction = FVector(0.0f, 0.0f, 0.0f);
		float Min = 0.0f;
		float Max = 0.0f;
		// A digest of Direction that every equal and every opposite direction shares, so that
		// most directions are told apart by one comparison.
		uint32 Key = 0;
		bool bUsable = false;
	};

	// Per normal, in the same order; FromBox fills it from the corners and normals it makes, so a
	// test on a face normal projects only the other hull. A hull whose lists do not match (one put
	// together by hand) is tested from its corners and normals alone.
	TArray<FAxisSpan, TInlineAllocator<5>> NormalSpans;

	// A half extent inflated by a positive Margin or shrunk by a negative one, never below 55 % of
	// its size.
	static float ApplyMargin(float HalfExtent, float Margin);

	// The hull of Box placed by Transform. A positive Margin inflates every half extent by it; a
	// negative one shrinks them, but never below 55 % of their size.
	static FTavrinHull FromBox(const FTavrinBox& Box, const FTransform& Transform, float Margin);

	// Empties OutHulls and appends one hull per box of the definition (its default box when it has
	// none); a null definition leaves the list empty.
	static void MakeForPiece(const UTavrinPieceDefinition* Definition, const FTransform& Transform, float Margin, TArray<FTavrinHull>& OutHulls);

	// A distance from the piece's origin that no corner of the definition's hulls passes, for
	// hulls made with Margin under a transform whose largest axis scale is Scale: the definition's
	// bounding radius, grown by an inflating margin along a box's diagonal.
	static float GetPieceReach(const UTavrinPieceDefinition& Definition, float Margin, float Scale);

	// False only when no piece whose origin is Origin and whose hulls stay within Reach of it can
	// intersect a hull inside Bounds, so that its hulls need not be built; true for invalid Bounds.
	static bool MayReach(const FBox& Bounds, const FVector& Origin, float Reach);

	// The union of the valid bounds of Hulls; invalid when no hull has a corner.
	static FBox GetBounds(const TArray<FTavrinHull>& Hulls);

	// GetBounds of the hulls MakeForPiece would make, without making them.
	static FBox GetBoundsForPiece(const UTavrinPieceDefinition* Definition, const FTransform& Transform, float Margin);

	// MakeForPiece, and in the same pass GetBoundsForPiece with BoundsMargin into OutBounds.
	static void MakeForPiece(const UTavrinPieceDefinition* Definition, const FTransform& Transform, float Margin, TArray<FTavrinHull>& OutHulls, float BoundsMargin, FBox& OutBounds);

	// True when some hull of A intersects some hull of B; false when either list is empty. Each
	// pair is decided exactly as SeparatedOnAxis decides each of its candidate axes.
	static bool AnyIntersect(const TArray<FTavrinHull>& A, const TArray<FTavrinHull>& B);

	// True when Axis keeps the two hulls apart. Overlaps of 0.01 unit or less count as apart, so
	// pieces that merely touch never block each other; an axis too short to normalize never
	// separates.
	static bool SeparatedOnAxis(const FTavrinHull& HullA, const FTavrinHull& HullB, const FVector& Axis);
};
