#include "TavrinBuildingTestListener.h"

void UTavrinBuildingTestListener::Listen(ATavrinBuilding* Building)
{
	Building->OnPieceRemoved.AddDynamic(this, &UTavrinBuildingTestListener::HandleRemoved);
	Building->OnPieceChanged.AddDynamic(this, &UTavrinBuildingTestListener::HandleChanged);
}

void UTavrinBuildingTestListener::ListenForAdds(ATavrinBuilding* Building)
{
	Building->OnPieceAdded.AddDynamic(this, &UTavrinBuildingTestListener::HandleAdded);
}

void UTavrinBuildingTestListener::HandleAdded(ATavrinBuilding* Building, int32 PieceId)
{
	// Looked up from the last record back, so that a piece whose own announcement is still to
	// come is asked for before any other.
	FString Line = FString::Printf(TEXT("added %d: ids="), PieceId);
	const TArray<int32> Ids = Building->GetPieceIds();
	for (int32 Index = Ids.Num() - 1; Index >= 0; --Index)
	{
		const FTavrinPiece* Piece = Building->FindPiece(Ids[Index]);
		Line += FString::Printf(TEXT("%d%s,"), Ids[Index], Piece && Piece->Id == Ids[Index] ? TEXT("") : TEXT("!"));
	}
	Journal.Add(Line);
}

void UTavrinBuildingTestListener::HandleRemoved(ATavrinBuilding* Building, int32 PieceId)
{
	// Every look-up a listener may make must see the building as it now is.
	FString Line = FString::Printf(TEXT("removed %d: has=%d count=%d ids="), PieceId, Building->HasPiece(PieceId) ? 1 : 0, Building->GetPieceCount());
	for (const int32 Id : Building->GetPieceIds())
	{
		const FTavrinPiece* Piece = Building->FindPiece(Id);
		Line += FString::Printf(TEXT("%d%s,"), Id, Piece && Piece->Id == Id ? TEXT("") : TEXT("!"));
	}
	Journal.Add(Line);
	if (PieceToRemove > 0)
	{
		const int32 Target = PieceToRemove;
		PieceToRemove = 0;
		Journal.Add(FString::Printf(TEXT("remove %d -> %d"), Target, Building->RemovePiece(Target, ETavrinPieceEventType::Demolished) ? 1 : 0));
	}
}

void UTavrinBuildingTestListener::HandleChanged(ATavrinBuilding* Building, int32 PieceId)
{
	const FTavrinPiece* Piece = Building->FindPiece(PieceId);
	Journal.Add(FString::Printf(TEXT("changed %d: health=%.0f"), PieceId, Piece ? Piece->Health : -1.0f));
}
