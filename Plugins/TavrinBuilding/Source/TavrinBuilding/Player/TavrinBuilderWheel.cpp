// The piece wheel's logic: its items and pages, the cursor, hovering, paging and picking. The
// wheel widget only draws what GetWheelItems returns; everything it shows is decided here, on the
// local player's machine.
#include "Player/TavrinBuilderComponent.h"

#include <cmath>

#include "Engine/World.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinPieceSet.h"

namespace
{
	// Mouse deltas arrive in pixels; this turns a comfortable flick into a trip across the ring.
	const float MouseScale = 0.08f;
	const float DeadZone = 0.35f;
	const float TapSeconds = 0.25f;
	const float MinHoverSeconds = 0.05f;
	const int32 MinSlots = 4;
	const int32 MaxSlotsLimit = 16;

	// The reserved category id of the Tools entry; no piece set may use it for a category.
	FName ToolsCategory()
	{
		static const FName Id(TEXT("__Tools"));
		return Id;
	}

	int32 SlotBudget(const FTavrinWheelStyle& Style)
	{
		return FMath::Clamp(Style.MaxSlots, MinSlots, MaxSlotsLimit);
	}

	int32 FindCategoryItem(const TArray<FTavrinWheelItem>& Items, FName Id)
	{
		return Items.IndexOfByPredicate([Id](const FTavrinWheelItem& Item)
		{
			return Item.Kind == ETavrinWheelItemKind::Category && Item.Id == Id;
		});
	}

	// A none piece never matches: Back, More and Tool items carry none.
	int32 FindPieceItem(const TArray<FTavrinWheelItem>& Items, const UTavrinPieceDefinition* Piece)
	{
		if (!Piece)
		{
			return INDEX_NONE;
		}
		return Items.IndexOfByPredicate([Piece](const FTavrinWheelItem& Item)
		{
			return Item.Kind == ETavrinWheelItemKind::Piece && Item.Piece == Piece;
		});
	}

	FTavrinWheelItem MakeItem(ETavrinWheelItemKind Kind, const FText& Label, UTexture2D* Icon)
	{
		FTavrinWheelItem Item;
		Item.Kind = Kind;
		Item.Label = Label;
		Item.Icon = Icon;
		return Item;
	}

	FTavrinWheelItem MakeToolItem(ETavrinToolMode Tool, const FText& Label, UTexture2D* Icon)
	{
		FTavrinWheelItem Item = MakeItem(ETavrinWheelItemKind::Tool, Label, Icon);
		Item.Tool = Tool;
		return Item;
	}
}

TArray<FTavrinWheelItem> UTavrinBuilderComponent::BuildWheelItems() const
{
	TArray<FTavrinWheelItem> Items;
	const UTavrinPieceSet* Set = GetPieceSet();
	if (!Set)
	{
		return Items;
	}
	const FTavrinWheelStyle& Style = GetWheelStyle();
	if (WheelLevel == 1 && WheelCategory == ToolsCategory())
	{
		Items.Add(MakeToolItem(ETavrinToolMode::Upgrade, NSLOCTEXT("Tavrin", "WheelUpgrade", "Upgrade"), Style.UpgradeIcon));
		Items.Add(MakeToolItem(ETavrinToolMode::Repair, NSLOCTEXT("Tavrin", "WheelRepair", "Repair"), Style.RepairIcon));
		Items.Add(MakeToolItem(ETavrinToolMode::Demolish, NSLOCTEXT("Tavrin", "WheelDemolish", "Demolish"), Style.DemolishIcon));
		return Items;
	}
	if (WheelLevel == 1)
	{
		for (UTavrinPieceDefinition* Piece : Set->GetPiecesInCategory(WheelCategory))
		{
			FTavrinWheelItem& Item = Items.Add_GetRef(MakeItem(ETavrinWheelItemKind::Piece, Piece->GetDisplayNameOrId(), Piece->Icon));
			Item.Id = Piece->PieceId;
			Item.Piece = Piece;
		}
		return Items;
	}
	// A category without an icon shows its first piece's; one walk over the pieces finds them all
	// (asking the set per category walked the whole catalogue each time, every frame).
	TMap<FName, const UTavrinPieceDefinition*> FirstPieces;
	for (const UTavrinPieceDefinition* Piece : Set->GetAllPieces())
	{
		if (!FirstPieces.Contains(Piece->Category))
		{
			FirstPieces.Add(Piece->Category, Piece);
		}
	}
	for (const FTavrinCategory& Category : Set->GetUsedCategories())
	{
		UTexture2D* Icon = Category.Icon;
		if (!Icon)
		{
			const UTavrinPieceDefinition* const* First = FirstPieces.Find(Category.Id);
			Icon = First ? (*First)->Icon : nullptr;
		}
		const FText Label = Category.DisplayName.IsEmpty() ? FText::FromName(Category.Id) : Category.DisplayName;
		FTavrinWheelItem& Item = Items.Add_GetRef(MakeItem(ETavrinWheelItemKind::Category, Label, Icon));
		Item.Id = Category.Id;
	}
	if (Style.bShowTools && Style.Mode == ETavrinWheelMode::TwoLevel)
	{
		FTavrinWheelItem& Item = Items.Add_GetRef(MakeItem(ETavrinWheelItemKind::Category, NSLOCTEXT("Tavrin", "WheelTools", "Tools"), Style.ToolsIcon));
		Item.Id = ToolsCategory();
	}
	return Items;
}

TArray<FTavrinWheelItem> UTavrinBuilderComponent::GetWheelItems() const
{
	const FTavrinWheelStyle& Style = GetWheelStyle();
	const TArray<FTavrinWheelItem> All = BuildWheelItems();
	const int32 Count = All.Num();
	// Level 1 keeps a slot free for Back.
	const int32 Budget = SlotBudget(Style) - (WheelLevel == 1 ? 1 : 0);

	TArray<FTavrinWheelItem> Visible;
	if (Count <= Budget)
	{
		Visible = All;
	}
	else
	{
		const int32 PerPage = Budget - 1;
		const int32 Pages = (Count + PerPage - 1) / PerPage;
		const int32 Page = ((WheelPage % Pages) + Pages) % Pages;
		const int32 End = FMath::Min((Page + 1) * PerPage, Count);
		for (int32 Index = Page * PerPage; Index < End; ++Index)
		{
			Visible.Add(All[Index]);
		}
		const FText Label = FText::Format(NSLOCTEXT("Tavrin", "WheelMore", "More {0}/{1}"), FText::AsNumber(Page + 1), FText::AsNumber(Pages));
		Visible.Add(MakeItem(ETavrinWheelItemKind::More, Label, Style.MoreIcon));
	}
	if (WheelLevel == 1)
	{
		// In the middle of the ring, opposite the first item.
		Visible.Insert(MakeItem(ETavrinWheelItemKind::Back, NSLOCTEXT("Tavrin", "WheelBack", "Back"), Style.BackIcon), (Visible.Num() + 1) / 2);
	}
	return Visible;
}

void UTavrinBuilderComponent::OpenWheel()
{
	if (bWheelOpen)
	{
		return;
	}
	bWheelEnteredBuildMode = !bBuildMode;
	if (!bBuildMode)
	{
		SetBuildMode(true);
	}
	bWheelOpen = true;
	bWheelKeptOpen = false;
	bUsedWheel = true;
	WheelCategory = NAME_None;
	bWheelHovering = false;
	bWheelMoved = false;
	bWheelAwaitRecentre = false;
	WheelLevel = 0;
	WheelPage = 0;
	WheelHoverTime = 0.0f;
	WheelCursor = FVector2D(0.0f, 0.0f);
	const UWorld* World = GetWorld();
	WheelOpenTime = World ? World->GetRealTimeSeconds() : 0.0f;

	// Open on the page that shows what is in use now.
	const FName Target = ToolMode != ETavrinToolMode::Place ? ToolsCategory() : CurrentCategory;
	const int32 Budget = SlotBudget(GetWheelStyle());
	const TArray<FTavrinWheelItem> All = BuildWheelItems();
	const int32 Found = FindCategoryItem(All, Target);
	if (All.Num() > Budget && Found != INDEX_NONE)
	{
		WheelPage = Found / (Budget - 1);
	}
	WheelIndex = FMath::Max(FindCategoryItem(GetWheelItems(), Target), 0);
}

void UTavrinBuilderComponent::CloseWheel(bool bSelect)
{
	if (!bWheelOpen)
	{
		return;
	}
	const TArray<FTavrinWheelItem> Items = bSelect ? GetWheelItems() : TArray<FTavrinWheelItem>();
	const int32 Level = WheelLevel;
	const bool bEntered = bWheelEnteredBuildMode;
	const int32 Index = WheelIndex;

	bWheelEnteredBuildMode = false;
	WheelLevel = 0;
	WheelPage = 0;
	bWheelOpen = false;
	bWheelKeptOpen = false;
	bWheelHovering = false;

	// At level 0 an item counts as picked only when the cursor went to it: a wheel opened and
	// released in place picks nothing.
	if (bSelect && Items.IsValidIndex(Index) && (Level == 1 || bWheelMoved))
	{
		bPickedOnWheel = true;
		const FTavrinWheelItem& Item = Items[Index];
		switch (Item.Kind)
		{
		case ETavrinWheelItemKind::Category:
			if (Item.Id == ToolsCategory())
			{
				SetToolMode(LastWheelTool);
			}
			else
			{
				SelectCategory(Item.Id);
				SetToolMode(ETavrinToolMode::Place);
			}
			break;
		case ETavrinWheelItemKind::Piece:
			SelectPiece(Item.Piece);
			SetToolMode(ETavrinToolMode::Place);
			break;
		case ETavrinWheelItemKind::Tool:
			LastWheelTool = Item.Tool;
			SetToolMode(Item.Tool);
			break;
		default:
			break;
		}
		return;
	}
	// A wheel that only switched build mode on gives it back; SetBuildMode(false) clears build
	// mode before it closes the wheel, so closing from there never gets here with it still on.
	if (bEntered && bBuildMode)
	{
		SetBuildMode(false);
	}
}

void UTavrinBuilderComponent::WheelConfirm()
{
	if (!bWheelOpen)
	{
		return;
	}
	const TArray<FTavrinWheelItem> Items = GetWheelItems();
	if (!Items.IsValidIndex(WheelIndex))
	{
		CloseWheel(false);
		return;
	}
	const FTavrinWheelItem Item = Items[WheelIndex];
	const bool bPicks = Item.Kind == ETavrinWheelItemKind::Piece || Item.Kind == ETavrinWheelItemKind::Tool
		|| (Item.Kind == ETavrinWheelItemKind::Category && GetWheelStyle().Mode == ETavrinWheelMode::CategoriesOnly);
	if (bPicks)
	{
		bWheelMoved = true;
		CloseWheel(true);
		return;
	}
	// Opening a category, going back and paging on do what hovering long enough does.
	HoverActivateWheelItem(Item);
}

void UTavrinBuilderComponent::WheelBack()
{
	if (!bWheelOpen)
	{
		return;
	}
	if (WheelLevel == 0)
	{
		CloseWheel(false);
		return;
	}
	const FName Previous = WheelCategory;
	WheelLevel = 0;
	WheelPage = 0;
	WheelCategory = NAME_None;
	RecentreWheelCursor();
	WheelIndex = FMath::Max(FindCategoryItem(GetWheelItems(), Previous), 0);
	PlayUISound(ETavrinSoundKind::Select);
}

void UTavrinBuilderComponent::WheelKeyReleased()
{
	if (!bWheelOpen)
	{
		return;
	}
	const FTavrinWheelStyle& Style = GetWheelStyle();
	if (!Style.bReleaseSelects)
	{
		CloseWheel(false);
		return;
	}
	if (bWheelKeptOpen)
	{
		return;
	}
	// A tap is measured in real time, so a paused or slowed game does not turn it into a hold.
	const UWorld* World = GetWorld();
	const float Now = World ? World->GetRealTimeSeconds() : 0.0f;
	if (!bWheelMoved && Now - WheelOpenTime < TapSeconds && Style.bTapKeepsOpen)
	{
		bWheelKeptOpen = true;
		return;
	}
	CloseWheel(true);
}

void UTavrinBuilderComponent::WheelStickCentered()
{
	bWheelAwaitRecentre = false;
}

void UTavrinBuilderComponent::AddWheelInput(FVector2D Delta, bool bAbsolute)
{
	// A NaN would stay in the cursor, which only a reopening resets.
	if (!bWheelOpen || !FMath::IsFinite(Delta.X) || !FMath::IsFinite(Delta.Y))
	{
		return;
	}
	FVector2D Cursor;
	if (bAbsolute)
	{
		if (bWheelAwaitRecentre)
		{
			// After a level or page change the held stick must come back first, or it would
			// hover the new ring's slot under it at once.
			if (Delta.Size() > DeadZone)
			{
				return;
			}
			bWheelAwaitRecentre = false;
		}
		Cursor = Delta;
	}
	else
	{
		Cursor = WheelCursor + Delta * MouseScale;
	}
	// In double, so that a huge finite delta still keeps its direction.
	const double LengthSquared = double(Cursor.X) * Cursor.X + double(Cursor.Y) * Cursor.Y;
	if (LengthSquared > 1.0)
	{
		const double Length = std::sqrt(LengthSquared);
		Cursor = FVector2D(float(Cursor.X / Length), float(Cursor.Y / Length));
	}
	WheelCursor = Cursor;
	if (std::sqrt(LengthSquared) <= DeadZone)
	{
		bWheelHovering = false;
		WheelHoverTime = 0.0f;
		return;
	}
	bWheelMoved = true;
	const int32 Count = GetWheelItems().Num();
	if (Count == 0)
	{
		return;
	}
	// Clockwise from the top, so slot 0 sits straight up.
	float Angle = FMath::RadiansToDegrees(FMath::Atan2(Cursor.X, Cursor.Y));
	if (Angle < 0.0f)
	{
		Angle += 360.0f;
	}
	const int32 Slot = FMath::RoundToInt(float(Count) * Angle / 360.0f) % Count;
	if (Slot != WheelIndex)
	{
		WheelIndex = Slot;
		WheelHoverTime = 0.0f;
		PlayUISound(ETavrinSoundKind::Select);
	}
	bWheelHovering = true;
}

void UTavrinBuilderComponent::UpdateWheel(float DeltaTime)
{
	if (!bWheelOpen || !bWheelHovering)
	{
		return;
	}
	const FTavrinWheelStyle& Style = GetWheelStyle();
	if (!Style.bHoverOpens)
	{
		WheelHoverTime = 0.0f;
		return;
	}
	const TArray<FTavrinWheelItem> Items = GetWheelItems();
	if (!Items.IsValidIndex(WheelIndex) || Items[WheelIndex].Kind == ETavrinWheelItemKind::Piece || Items[WheelIndex].Kind == ETavrinWheelItemKind::Tool)
	{
		WheelHoverTime = 0.0f;
		return;
	}
	// Without a second level a category opens nothing, so hovering it never counts.
	const FTavrinWheelItem Item = Items[WheelIndex];
	if (Style.Mode == ETavrinWheelMode::TwoLevel || Item.Kind != ETavrinWheelItemKind::Category)
	{
		WheelHoverTime += DeltaTime;
		if (WheelHoverTime >= Style.HoverSeconds)
		{
			HoverActivateWheelItem(Item);
		}
	}
}

void UTavrinBuilderComponent::HoverActivateWheelItem(const FTavrinWheelItem& Item)
{
	switch (Item.Kind)
	{
	case ETavrinWheelItemKind::Category:
		EnterWheelCategory(Item.Id);
		break;
	case ETavrinWheelItemKind::Back:
		WheelBack();
		break;
	case ETavrinWheelItemKind::More:
		++WheelPage;
		RecentreWheelCursor();
		WheelIndex = 0;
		PlayUISound(ETavrinSoundKind::Select);
		break;
	default:
		break;
	}
}

void UTavrinBuilderComponent::EnterWheelCategory(FName Category)
{
	WheelLevel = 1;
	WheelPage = 0;
	WheelCategory = Category;
	RecentreWheelCursor();

	// Open on the page that shows the piece last picked here.
	const UTavrinPieceDefinition* Remembered = LastPieceByCategory.FindRef(Category);
	const int32 Slots = SlotBudget(GetWheelStyle());
	const TArray<FTavrinWheelItem> All = BuildWheelItems();
	const int32 Found = FindPieceItem(All, Remembered);
	if (All.Num() > Slots - 1 && Found != INDEX_NONE)
	{
		WheelPage = Found / (Slots - 2);
	}

	const TArray<FTavrinWheelItem> Items = GetWheelItems();
	int32 Index = FindPieceItem(Items, Remembered);
	if (Index == INDEX_NONE && Category == ToolsCategory())
	{
		Index = Items.IndexOfByPredicate([this](const FTavrinWheelItem& Item)
		{
			return Item.Kind == ETavrinWheelItemKind::Tool && Item.Tool == LastWheelTool;
		});
	}
	else if (Index == INDEX_NONE)
	{
		Index = Items.IndexOfByPredicate([](const FTavrinWheelItem& Item)
		{
			return Item.Kind == ETavrinWheelItemKind::Piece;
		});
	}
	WheelIndex = FMath::Max(Index, 0);
	PlayUISound(ETavrinSoundKind::Select);
}

float UTavrinBuilderComponent::GetWheelHoverProgress() const
{
	if (!bWheelHovering)
	{
		return 0.0f;
	}
	return FMath::Clamp(WheelHoverTime / FMath::Max(GetWheelStyle().HoverSeconds, MinHoverSeconds), 0.0f, 1.0f);
}

const FTavrinWheelStyle& UTavrinBuilderComponent::GetWheelStyle() const
{
	return UTavrinPieceSet::GetWheelStyle(GetPieceSet());
}

void UTavrinBuilderComponent::RecentreWheelCursor()
{
	WheelCursor = FVector2D(0.0f, 0.0f);
	bWheelAwaitRecentre = true;
	bWheelHovering = false;
	WheelHoverTime = 0.0f;
}
