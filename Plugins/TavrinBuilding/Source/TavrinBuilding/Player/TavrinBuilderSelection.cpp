// The builder's selection and modes: what the next placement or tool use will be. Each machine
// keeps its own; only the local player hears the interface sounds.
#include "Player/TavrinBuilderComponent.h"

#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinPieceSet.h"

namespace
{
	// ((Index + Step) mod Count + Count) mod Count, in 64 bits so that no step overflows.
	int32 WrapIndex(int32 Index, int32 Step, int32 Count)
	{
		const int64 Remainder = (int64(Index) + int64(Step)) % Count;
		return int32((Remainder + Count) % Count);
	}

	const int32 ToolModeCount = 4;
	const int32 TierCountWithoutPiece = 3;
	const int32 HighestTier = 7;
	const float HeightLimitWithoutPiece = 250.0f;
}

void UTavrinBuilderComponent::SelectPiece(UTavrinPieceDefinition* Piece)
{
	if (!Piece || Piece == SelectedPiece)
	{
		return;
	}
	SelectedPiece = Piece;
	CurrentCategory = Piece->Category;
	LastPieceByCategory.Add(Piece->Category, Piece);
	RotationIndex = 0;
	HeightOffset = 0.0f;
	ToolMode = ETavrinToolMode::Place;
	PlayUISound(ETavrinSoundKind::Select);
	OnSelectionChanged.Broadcast();
}

void UTavrinBuilderComponent::SelectPieceIndex(int32 Index)
{
	const TArray<UTavrinPieceDefinition*> Pieces = GetPiecesInCurrentCategory();
	if (Pieces.IsValidIndex(Index))
	{
		SelectPiece(Pieces[Index]);
	}
}

void UTavrinBuilderComponent::SelectCategory(FName Category)
{
	const UTavrinPieceSet* Set = GetPieceSet();
	if (!Set)
	{
		return;
	}
	const TArray<UTavrinPieceDefinition*> Pieces = Set->GetPiecesInCategory(Category);
	if (Pieces.Num() == 0)
	{
		return;
	}
	// The remembered piece is taken as it is, even if the set no longer lists it there.
	UTavrinPieceDefinition* Candidate = LastPieceByCategory.FindRef(Category);
	if (!Candidate)
	{
		Candidate = Pieces[0];
	}
	SelectPiece(Candidate);
	CurrentCategory = Category;
}

void UTavrinBuilderComponent::SelectFirstCategory()
{
	const TArray<FTavrinCategory> Categories = GetCategories();
	if (Categories.Num() > 0)
	{
		SelectCategory(Categories[0].Id);
	}
}

void UTavrinBuilderComponent::CycleCategory(int32 Direction)
{
	const TArray<FTavrinCategory> Categories = GetCategories();
	if (Categories.Num() == 0)
	{
		return;
	}
	const int32 Found = Categories.IndexOfByPredicate([this](const FTavrinCategory& Entry)
	{
		return Entry.Id == CurrentCategory;
	});
	const int32 Current = Found == INDEX_NONE ? 0 : Found;
	SelectCategory(Categories[WrapIndex(Current, Direction, Categories.Num())].Id);
}

void UTavrinBuilderComponent::CyclePiece(int32 Direction)
{
	if (!SelectedPiece)
	{
		SelectFirstCategory();
	}
	const TArray<UTavrinPieceDefinition*> Pieces = GetPiecesInCurrentCategory();
	if (Pieces.Num() == 0)
	{
		return;
	}
	const int32 Found = Pieces.IndexOfByKey(SelectedPiece);
	const int32 Current = Found == INDEX_NONE ? 0 : Found;
	SelectPiece(Pieces[WrapIndex(Current, Direction, Pieces.Num())]);
}

void UTavrinBuilderComponent::CycleTier(int32 Direction)
{
	const int32 Count = SelectedPiece && SelectedPiece->GetTierCount() > 0 ? SelectedPiece->GetTierCount() : TierCountWithoutPiece;
	const int32 Current = FMath::Min(SelectedTier, Count - 1);
	SelectedTier = FMath::Clamp(WrapIndex(Current, Direction, Count), 0, HighestTier);
	OnSelectionChanged.Broadcast();
	PlayUISound(ETavrinSoundKind::Select);
}

void UTavrinBuilderComponent::CycleToolMode(int32 Direction)
{
	SetToolMode(ETavrinToolMode(WrapIndex(int32(ToolMode), Direction, ToolModeCount)));
}

void UTavrinBuilderComponent::SetTier(int32 Tier)
{
	SelectedTier = FMath::Clamp(Tier, 0, HighestTier);
	OnSelectionChanged.Broadcast();
}

void UTavrinBuilderComponent::SetToolMode(ETavrinToolMode Mode)
{
	if (Mode == ToolMode)
	{
		return;
	}
	ToolMode = Mode;
	PlayUISound(ETavrinSoundKind::Select);
	OnSelectionChanged.Broadcast();
}

void UTavrinBuilderComponent::Rotate(int32 Steps)
{
	// Past an int32 limit the index wraps around as two's-complement addition would, computed
	// without signed overflow.
	const int64 Sum = int64(RotationIndex) + int64(Steps);
	const int64 Range = int64(1) << 32;
	RotationIndex = int32(Sum > MAX_int32 ? Sum - Range : Sum < MIN_int32 ? Sum + Range : Sum);
}

void UTavrinBuilderComponent::AdjustHeight(float Delta)
{
	const float Limit = SelectedPiece ? SelectedPiece->MaxHeightOffset : HeightLimitWithoutPiece;
	const float Height = HeightOffset + Delta;
	// A NaN height fails the first test and Min gives the limit for it.
	HeightOffset = Height < 0.0f ? 0.0f : FMath::Min(Height, Limit);
}

void UTavrinBuilderComponent::ToggleGridSnap()
{
	bGridSnap = !bGridSnap;
	OnSelectionChanged.Broadcast();
}

void UTavrinBuilderComponent::SetBuildMode(bool bEnabled)
{
	if (bEnabled == bBuildMode)
	{
		return;
	}
	// Set before closing the wheel: a wheel that switched build mode on would otherwise switch
	// it off a second time.
	bBuildMode = bEnabled;
	if (!bBuildMode)
	{
		CloseWheel(false);
		HideGhost();
		UpdateWardAreas(false);
	}
	else if (!SelectedPiece)
	{
		SelectFirstCategory();
	}
	PlayUISound(ETavrinSoundKind::BuildMode);
	OnBuildModeChanged.Broadcast(bBuildMode);
}

void UTavrinBuilderComponent::ToggleBuildMode()
{
	SetBuildMode(!bBuildMode);
}

void UTavrinBuilderComponent::SetUIOpen(bool bOpen)
{
	bUIOpen = bOpen;
}

void UTavrinBuilderComponent::SetWheelHintSeen(bool bSeen)
{
	bUsedWheel = bSeen;
	bPickedOnWheel = bSeen;
}
