// The union of many boxes that also knows how many of them reach each of its six faces, so that
// taking one box away needs the boxes walked again only when it was the last to reach a face.
#pragma once

#include "CoreMinimal.h"

class TAVRINBUILDING_API FTavrinBoxUnion
{
public:
	const FBox& Get() const { return Union; }

	void Reset();

	// An invalid box adds nothing.
	void Add(const FBox& Box);

	// Takes a box that was added away. False when the union must be made again from the boxes that
	// remain (the box was the last to reach a face); the union is left as it was then.
	bool Remove(const FBox& Box);

private:
	FBox Union = FBox(ForceInit);
	// Boxes reaching Min.X, Min.Y, Min.Z, Max.X, Max.Y, Max.Z.
	int32 FaceCounts[6] = { 0, 0, 0, 0, 0, 0 };
};
