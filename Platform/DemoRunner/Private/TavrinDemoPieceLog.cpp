/*
 * Writes a building's piece events down as text entries until they are taken. Watch binds one
 * handler per event, and TakeEntries empties the log, so each entry is returned once.
 */
#include "TavrinDemoPieceLog.h"

#include "Data/TavrinBuilding.h"

void UTavrinDemoPieceLog::Watch(ATavrinBuilding* Building)
{
	if (!Building)
	{
		return;
	}
	Building->OnPieceAdded.AddDynamic(this, &UTavrinDemoPieceLog::HandleAdded);
	Building->OnPieceChanged.AddDynamic(this, &UTavrinDemoPieceLog::HandleChanged);
	Building->OnPieceRemoved.AddDynamic(this, &UTavrinDemoPieceLog::HandleRemoved);
}

TArray<FString> UTavrinDemoPieceLog::TakeEntries()
{
	TArray<FString> Taken = MoveTemp(Entries);
	// Leaves the moved-from array definitely empty, so that the next call returns only later
	// events.
	Entries.Reset();
	return Taken;
}

void UTavrinDemoPieceLog::HandleAdded(ATavrinBuilding* /*Building*/, int32 PieceId)
{
	Entries.Add(FString::Printf(TEXT("added %d"), PieceId));
}

void UTavrinDemoPieceLog::HandleChanged(ATavrinBuilding* /*Building*/, int32 PieceId)
{
	Entries.Add(FString::Printf(TEXT("changed %d"), PieceId));
}

void UTavrinDemoPieceLog::HandleRemoved(ATavrinBuilding* /*Building*/, int32 PieceId)
{
	Entries.Add(FString::Printf(TEXT("removed %d"), PieceId));
}
