/*
 * Adds up the piece records of a prefab's buildings, giving 0 without buildings.
 */
#include "Data/TavrinPrefab.h"

int32 UTavrinPrefab::GetPieceCount() const
{
	int32 Count = 0;
	for (const FTavrinBuildingSaveData& Building : Buildings)
	{
		Count += Building.Pieces.Num();
	}
	return Count;
}
