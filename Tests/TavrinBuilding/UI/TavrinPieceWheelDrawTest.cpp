// What the piece wheel draws each frame from its builder: slot colours by hover and affordability,
// the hovered slot's growth, icons and captions, the cursor dot, the breadcrumb, the hint, and the
// hovered item's title and details.
#include "CoreMinimal.h"
#include "Engine/Texture2D.h"
#include "Data/TavrinSettings.h"
#include "FakeInventoryAdapter.h"
#include "TavrinPieceWheelTestUtils.h"

#include <gtest/gtest.h>

using namespace TavrinPieceWheelTest;

namespace
{
	class TavrinPieceWheelDraw : public FWheelWidgetTest
	{
	protected:
		UFakeInventoryAdapter* Inventory = nullptr;

		const FTavrinTheme& Theme() const { return UTavrinSettings::Get()->Theme; }

		// Category C0's pieces cost the given amounts of wood, paid from an inventory holding Wood.
		void UseCostedSet(const TArray<int32>& WoodCosts, int32 Wood)
		{
			UseWheelSet({ WoodCosts.Num() });
			for (int32 Index = 0; Index < WoodCosts.Num(); ++Index)
			{
				FTavrinItemCost& Cost = Wheel.Pieces[0][Index]->Tiers[0].Cost.AddDefaulted_GetRef();
				Cost.ItemId = FName(TEXT("Wood"));
				Cost.Count = WoodCosts[Index];
			}
			Inventory = NewObject<UFakeInventoryAdapter>(Builder);
			Inventory->Counts.Add(FName(TEXT("Wood")), Wood);
			Builder->CostAdapter = Inventory;
		}

		FTavrinWheelItem PieceItem(UTavrinPieceDefinition* Piece) const
		{
			FTavrinWheelItem Item;
			Item.Kind = ETavrinWheelItemKind::Piece;
			Item.Piece = Piece;
			return Item;
		}

		FString Info(const FTavrinWheelItem& Item, bool& bAffordable) const
		{
			return Widget->MakeItemInfo(Item, bAffordable).ToString();
		}
	};
}

// Slots are coloured by hover and affordability; only pieces can be unaffordable, and the hovered
// one's details say so in the theme's failure colour.
TEST_F(TavrinPieceWheelDraw, SlotColoursFollowHoverAndAffordability)
{
	UseCostedSet({ 3, 10 }, 5);
	Builder->OpenWheel();
	Builder->WheelConfirm();
	ASSERT_EQ(Builder->GetWheelLevel(), 1);
	// C0_0 (affordable), Back, C0_1 (unaffordable).
	ASSERT_EQ(Builder->GetWheelItems().Num(), 3);
	ASSERT_EQ(Builder->GetWheelItems()[1].Kind, ETavrinWheelItemKind::Back);

	const FLinearColor Blend(0.2910f, 0.1959f, 0.3845f, 0.935f);
	const struct
	{
		int32 Hovered;
		FLinearColor Faces[3];
		const TCHAR* Title;
		const TCHAR* Info;
		FLinearColor InfoColour;
	} Cases[] = {
		{ 0, { Theme().Accent, Theme().PanelLight, Blend }, TEXT("C0_0"), TEXT("Wood 3 / 5"), Theme().TextDim },
		{ 2, { Theme().PanelLight, Theme().PanelLight, Theme().Bad }, TEXT("C0_1"), TEXT("Wood 10 / 5\nNot enough resources"), Theme().Bad },
		{ 1, { Theme().PanelLight, Theme().Accent, Blend }, TEXT("Back"), TEXT("Back to the categories"), Theme().TextDim },
	};
	const FWheelView Wheel = View();
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Hovered);
		MouseToSlot(Builder, Case.Hovered);
		TickWidget();
		for (int32 Slot = 0; Slot < 3; ++Slot)
		{
			ExpectColour(Wheel.FaceColour(Slot), Case.Faces[Slot], FString::Printf(TEXT("face %d"), Slot));
		}
		EXPECT_EQ(Wheel.Text(Wheel.Title()), Case.Title);
		EXPECT_EQ(Wheel.Text(Wheel.Info()), Case.Info);
		ExpectColour(Wheel.Info()->ColorAndOpacity.GetSpecifiedColor(), Case.InfoColour, TEXT("info"));
	}

	// Enough wood makes the piece affordable on the next frame.
	Inventory->Counts.Add(FName(TEXT("Wood")), 10);
	TickWidget();
	ExpectColour(Wheel.FaceColour(2), Theme().PanelLight, TEXT("paid"));
}

// The hovered slot is drawn larger, and grows further over the hover time while hovering opens.
TEST_F(TavrinPieceWheelDraw, TheHoveredSlotGrowsWithTheHoverProgress)
{
	FTavrinWheelStyle Hover = Style();
	Hover.bHoverOpens = true;
	UseWheelSet({ 1, 1 }, Hover);
	Builder->OpenWheel();
	const FWheelView Wheel = View();

	// Opened, nothing hovered yet: the wheel's index still marks slot 0.
	TickWidget();
	EXPECT_FLOAT_EQ(Wheel.SlotScale(0), 1.16f);

	MouseToSlot(Builder, 1);
	Frame(0.14f);
	ASSERT_NEAR(Builder->GetWheelHoverProgress(), 0.5f, 1e-4f);
	EXPECT_NEAR(Wheel.SlotScale(1), 1.21f, 1e-4f);
	EXPECT_EQ(Wheel.SlotBox(1)->RenderTransform.Scale.Y, Wheel.SlotScale(1));
	EXPECT_EQ(Wheel.SlotScale(0), 1.0f);
	EXPECT_EQ(Wheel.SlotScale(2), 1.0f);

	// Without hovering opening, the hover time never grows.
	EditStyle().bHoverOpens = false;
	Frame(0.14f);
	EXPECT_FLOAT_EQ(Wheel.SlotScale(1), 1.16f);
}

// Icons show when an item has one; captions give way to icons on slots under 56 units.
TEST_F(TavrinPieceWheelDraw, IconsAndCaptionsBySlotSize)
{
	const struct
	{
		int32 Categories;
		float Radius;
		bool bCaptionsBesideIcons;
	} Cases[] = {
		{ 15, 100.0f, false },
		{ 7, 100.0f, true },
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Categories);
		FTavrinWheelStyle Small = Style(16);
		Small.Radius = Case.Radius;
		TArray<int32> Counts;
		Counts.Init(1, Case.Categories);
		UseWheelSet(Counts, Small);
		UTexture2D* Picture = NewObject<UTexture2D>();
		for (int32 Category = 0; Category < Case.Categories; Category += 2)
		{
			Wheel.Set->Categories[Category].Icon = Picture;
		}
		Builder->OpenWheel();
		TickWidget();

		const FWheelView Drawn = View();
		ASSERT_EQ(Drawn.ShownSlots(), Case.Categories + 1);
		for (int32 Slot = 0; Slot < Case.Categories; ++Slot)
		{
			const bool bIcon = Slot % 2 == 0;
			EXPECT_EQ(Drawn.Icon(Slot)->GetVisibility(), bIcon ? ESlateVisibility::HitTestInvisible : ESlateVisibility::Hidden) << Slot;
			if (bIcon)
			{
				EXPECT_EQ(Drawn.Icon(Slot)->Brush.GetResourceObject(), Picture) << Slot;
			}
			const bool bCaption = !bIcon || Case.bCaptionsBesideIcons;
			EXPECT_EQ(Drawn.Caption(Slot)->GetVisibility(), bCaption ? ESlateVisibility::HitTestInvisible : ESlateVisibility::Collapsed) << Slot;
			EXPECT_EQ(Drawn.Text(Drawn.Caption(Slot)), FString::Printf(TEXT("Category %d"), Slot)) << Slot;
		}
		EXPECT_EQ(Drawn.Text(Drawn.Caption(Case.Categories)), TEXT("Tools"));
	}
}

TEST_F(TavrinPieceWheelDraw, TheCursorDotFollowsTheWheelCursor)
{
	UseWheelSet({ 1 });
	Builder->OpenWheel();
	Builder->AddWheelInput(FVector2D(0.6f, 0.8f), true);
	TickWidget();
	const FVector2D Dot = CanvasSlot(View().Dot())->GetPosition();
	EXPECT_NEAR(Dot.X, 101.52f, 1e-3f);
	EXPECT_NEAR(Dot.Y, -135.36f, 1e-3f);
}

// The breadcrumb names the category shown, or the tools when no category of the set matches.
TEST_F(TavrinPieceWheelDraw, BreadcrumbByLevelAndCategory)
{
	const struct
	{
		const TCHAR* Name;
		int32 EnterSlot;
		const TCHAR* DisplayName;
		const TCHAR* Crumb;
	} Cases[] = {
		{ TEXT("top level"), -1, TEXT("Category 0"), TEXT("WHAT TO BUILD") },
		{ TEXT("a named category"), 0, TEXT("Walls"), TEXT("Walls") },
		{ TEXT("a category without a name"), 0, TEXT(""), TEXT("Tools") },
		{ TEXT("a category named like the top"), 0, TEXT("WHAT TO BUILD"), TEXT("Tools") },
		{ TEXT("the tools"), 2, TEXT("Category 0"), TEXT("Tools") },
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		UseWheelSet({ 1, 1 });
		Wheel.Set->Categories[0].DisplayName = FText::FromString(Case.DisplayName);
		Builder->OpenWheel();
		if (Case.EnterSlot >= 0)
		{
			MouseToSlot(Builder, Case.EnterSlot);
			Builder->WheelConfirm();
			ASSERT_EQ(Builder->GetWheelLevel(), 1);
		}
		TickWidget();
		EXPECT_EQ(View().Text(View().Crumb()), Case.Crumb);
	}
}

TEST_F(TavrinPieceWheelDraw, HintByModeLevelAndStyle)
{
	const struct
	{
		ETavrinWheelMode Mode;
		bool bReleaseSelects;
		bool bHoverOpens;
		bool bInCategory;
		const TCHAR* Hint;
	} Cases[] = {
		{ ETavrinWheelMode::CategoriesOnly, true, true, false, TEXT("Move to a category and let go") },
		{ ETavrinWheelMode::CategoriesOnly, false, true, false, TEXT("Point at a category and click   -   let go of the key to cancel") },
		{ ETavrinWheelMode::TwoLevel, true, true, true, TEXT("Move to a piece and let go   -   Back or [RMB] for the categories") },
		{ ETavrinWheelMode::TwoLevel, false, true, true, TEXT("Click a piece   -   Back or [RMB] for the categories   -   let go of the key to cancel") },
		{ ETavrinWheelMode::TwoLevel, true, true, false, TEXT("Move the mouse (or right stick) to a category to see its pieces") },
		{ ETavrinWheelMode::TwoLevel, true, false, false, TEXT("Point at a category and click   -   let go of the key to cancel") },
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Hint);
		FTavrinWheelStyle WheelStyle = Style(12, Case.Mode);
		WheelStyle.bReleaseSelects = Case.bReleaseSelects;
		WheelStyle.bHoverOpens = Case.bHoverOpens;
		UseWheelSet({ 2 }, WheelStyle);
		Builder->OpenWheel();
		if (Case.bInCategory)
		{
			Builder->WheelConfirm();
			ASSERT_EQ(Builder->GetWheelLevel(), 1);
		}
		TickWidget();
		EXPECT_EQ(View().Text(View().Hint()), Case.Hint);
	}
}

// The details under the title, for every kind of item.
TEST_F(TavrinPieceWheelDraw, DetailsOfEachKindOfItem)
{
	UseCostedSet({ 3 }, 5);
	UTavrinPieceDefinition* Tiered = FCatalogue::Piece(TEXT("PD_Tiered"), TEXT("C0"), 3);
	const TCHAR* TierNames[] = { TEXT("Twig"), TEXT("Wood"), TEXT("Stone") };
	for (int32 Tier = 0; Tier < 3; ++Tier)
	{
		Tiered->Tiers[Tier].DisplayName = FText::FromString(TierNames[Tier]);
		FTavrinItemCost& Cost = Tiered->Tiers[Tier].Cost.AddDefaulted_GetRef();
		Cost.ItemId = FName(TEXT("Stone"));
		Cost.Count = 100 * (Tier + 1);
	}
	Wheel.Set->Pieces.Add(Tiered);
	// Not in the set: a piece's details read the piece alone.
	UTavrinPieceDefinition* Exact = FCatalogue::Piece(TEXT("PD_Exact"), TEXT("C0"), 1);
	FTavrinItemCost& ExactCost = Exact->Tiers[0].Cost.AddDefaulted_GetRef();
	ExactCost.ItemId = FName(TEXT("Wood"));
	ExactCost.Count = 5;
	Wheel.Set->Categories.AddDefaulted_GetRef().Id = FName(TEXT("Empty"));
	Builder->SetTier(5);

	auto Category = [](const TCHAR* Id)
	{
		FTavrinWheelItem Item;
		Item.Id = FName(Id);
		return Item;
	};
	auto Tool = [](ETavrinToolMode Mode)
	{
		FTavrinWheelItem Item;
		Item.Kind = ETavrinWheelItemKind::Tool;
		Item.Tool = Mode;
		return Item;
	};
	auto Kind = [](ETavrinWheelItemKind ItemKind)
	{
		FTavrinWheelItem Item;
		Item.Kind = ItemKind;
		return Item;
	};
	const struct
	{
		const TCHAR* Name;
		FTavrinWheelItem Item;
		const TCHAR* Info;
		bool bAffordable;
	} Cases[] = {
		{ TEXT("two pieces"), Category(TEXT("C0")), TEXT("2 pieces"), true },
		{ TEXT("no pieces"), Category(TEXT("Empty")), TEXT("Upgrade, repair, demolish"), true },
		{ TEXT("the tools"), Category(TEXT("__Tools")), TEXT("Upgrade, repair, demolish"), true },
		{ TEXT("one tier, paid"), PieceItem(Wheel.Pieces[0][0]), TEXT("Wood 3 / 5"), true },
		{ TEXT("exactly what is held"), PieceItem(Exact), TEXT("Wood 5 / 5"), true },
		// The selected tier 5 is shown as the last of three.
		{ TEXT("three tiers, unpaid"), PieceItem(Tiered), TEXT("Stone  [T] tier\nStone 300 / 0\nNot enough resources"), false },
		{ TEXT("no piece"), PieceItem(nullptr), TEXT(""), true },
		{ TEXT("upgrade"), Tool(ETavrinToolMode::Upgrade), TEXT("Aim at a piece to raise its tier"), true },
		{ TEXT("repair"), Tool(ETavrinToolMode::Repair), TEXT("Aim at a damaged piece"), true },
		{ TEXT("demolish"), Tool(ETavrinToolMode::Demolish), TEXT("Aim at a piece to take it down"), true },
		{ TEXT("place"), Tool(ETavrinToolMode::Place), TEXT("Aim at a piece to take it down"), true },
		{ TEXT("back"), Kind(ETavrinWheelItemKind::Back), TEXT("Back to the categories"), true },
		{ TEXT("more"), Kind(ETavrinWheelItemKind::More), TEXT("Next page"), true },
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		bool bAffordable = !Case.bAffordable;
		EXPECT_EQ(Info(Case.Item, bAffordable), Case.Info);
		EXPECT_EQ(bAffordable, Case.bAffordable);
	}

	// One piece is counted in the singular; an adapter that counts nothing shows needs alone.
	Wheel.Set->Pieces.Remove(Tiered);
	bool bAffordable = false;
	EXPECT_EQ(Info(Category(TEXT("C0")), bAffordable), TEXT("1 piece"));
	Inventory->bFree = true;
	EXPECT_EQ(Info(PieceItem(Wheel.Pieces[0][0]), bAffordable), TEXT("Wood 3"));
	EXPECT_TRUE(bAffordable);

	// Without a builder there is nothing to tell.
	UTavrinPieceWheelWidget* Lone = CreateWidget<UTavrinPieceWheelWidget>(Controller);
	ASSERT_NE(Lone, nullptr);
	bAffordable = false;
	EXPECT_TRUE(Lone->MakeItemInfo(Category(TEXT("C0")), bAffordable).IsEmpty());
	EXPECT_TRUE(bAffordable);
}

// Names and texts from content are shown as they are, never read as formats.
TEST_F(TavrinPieceWheelDraw, ContentTextsAreShownLiterally)
{
	UseCostedSet({ 3 }, 5);
	UTavrinPieceDefinition* Piece = FCatalogue::Piece(TEXT("PD_Literal"), TEXT("C0"), 2);
	Piece->Tiers[0].DisplayName = FText::FromString(TEXT("{0}|plural(one=a,other=b) %s %d"));
	FTavrinItemCost& Cost = Piece->Tiers[0].Cost.AddDefaulted_GetRef();
	Cost.ItemId = FName(TEXT("Wood%s{1}"));
	Cost.Count = 2;
	bool bAffordable = true;
	EXPECT_EQ(Info(PieceItem(Piece), bAffordable), TEXT("{0}|plural(one=a,other=b) %s %d  [T] tier\nWood%s{1} 2 / 0\nNot enough resources"));
	EXPECT_FALSE(bAffordable);
}
