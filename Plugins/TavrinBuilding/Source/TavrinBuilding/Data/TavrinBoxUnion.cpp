/*
 * Keeps a running union of boxes together with a count, per face, of how many boxes reach it.
 * Adding grows both, while removing only lowers counts and refuses when a face would lose its last
 * box; the caller must then reset and add the remaining boxes again.
 */
#include "Data/TavrinBoxUnion.h"

namespace
{
	// The six face values of a box, in the order of the counts.
	void Faces(const FBox& Box, float (&Out)[6])
	{
		Out[0] = Box.Min.X;
		Out[1] = Box.Min.Y;
		Out[2] = Box.Min.Z;
		Out[3] = Box.Max.X;
		Out[4] = Box.Max.Y;
		Out[5] = Box.Max.Z;
	}
}

void FTavrinBoxUnion::Reset()
{
	Union = FBox(ForceInit);
	for (int32& Count : FaceCounts)
	{
		Count = 0;
	}
}

void FTavrinBoxUnion::Add(const FBox& Box)
{
	if (!Box.IsValid)
	{
		return;
	}
	if (!Union.IsValid)
	{
		Union = Box;
		for (int32& Count : FaceCounts)
		{
			Count = 1;
		}
		return;
	}
	float Old[6];
	float New[6];
	Faces(Union, Old);
	Faces(Box, New);
	for (int32 Face = 0; Face < 6; ++Face)
	{
		const bool bBeyond = Face < 3 ? New[Face] < Old[Face] : New[Face] > Old[Face];
		if (bBeyond)
		{
			FaceCounts[Face] = 1;
		}
		else if (New[Face] == Old[Face])
		{
			++FaceCounts[Face];
		}
	}
	Union += Box;
}

bool FTavrinBoxUnion::Remove(const FBox& Box)
{
	if (!Box.IsValid)
	{
		return true;
	}
	if (!Union.IsValid)
	{
		return false;
	}
	float Old[6];
	float Gone[6];
	Faces(Union, Old);
	Faces(Box, Gone);
	// Every face is tested before any count is lowered, so a refusal leaves the counts as they
	// were.
	for (int32 Face = 0; Face < 6; ++Face)
	{
		if (Gone[Face] == Old[Face] && FaceCounts[Face] <= 1)
		{
			return false;
		}
	}
	for (int32 Face = 0; Face < 6; ++Face)
	{
		if (Gone[Face] == Old[Face])
		{
			--FaceCounts[Face];
		}
	}
	return true;
}
