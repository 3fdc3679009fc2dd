// The piece wheel's items and cursor: what each level lists, how items are split into pages with
// More and Back, which slot a cursor direction hovers, the dead zone, and input that must not
// reach the cursor.
#include "CoreMinimal.h"
#include "TavrinBuilderWheelTestUtils.h"

#include <limits>

#include <gtest/gtest.h>

using namespace TavrinBuilderWheelTest;

namespace
{
	// Checks what the piece wheel lists and where its cursor points, by driving a builder as input
	// would and reading the wheel back. A test gives the builder a set and a style with UseSet,
	// opens the wheel, then steers with AddWheelInput, MouseToSlot, WheelConfirm or WheelBack.
	// GetWheelItems yields just the current page of the current level, so the list is fetched
	// again after a page turn or a change of level. Many tables run on one open wheel, where a row
	// starts from the cursor and slot the row before it left.
	class TavrinBuilderWheelItems : public FWheelTest
	{
	};

	// "C0,C1,More 1/2": categories by id, everything else by label.
	FString Describe(const TArray<FTavrinWheelItem>& Items)
	{
		TArray<FString> Parts;
		for (const FTavrinWheelItem& Item : Items)
		{
			// The Tools entry is of kind Category too, so it comes out by its id as "__Tools",
			// while its label would read "Tools".
			Parts.Add(Item.Kind == ETavrinWheelItemKind::Category ? Item.Id.ToString() : LabelOf(Item));
		}
		return FString::Join(Parts, TEXT(","));
	}

	// Turns the page as a player would, by hovering More and confirming it. A failed ASSERT here
	// returns from this helper but not from the test that called it, so the caller's own checks
	// still run.
	void ConfirmMore(UTavrinBuilderComponent* Builder)
	{
		const int32 More = FindKind(Builder->GetWheelItems(), ETavrinWheelItemKind::More);
		ASSERT_NE(More, INDEX_NONE);
		MouseToSlot(Builder, More);
		Builder->WheelConfirm();
	}
}

TEST_F(TavrinBuilderWheelItems, EachLevelListsWhatTheSetAndTheStyleHold)
{
	UseSet({ 2, 1 });
	UTexture2D* CategoryIcon = NewObject<UTexture2D>();
	UTexture2D* PieceIcon = NewObject<UTexture2D>();
	// Held by reference, so the icons set below land in the style the wheel uses. With a copy, the
	// expectations would compare against icons the wheel never received.
	FTavrinWheelStyle& Icons = EditStyle();
	Icons.ToolsIcon = NewObject<UTexture2D>();
	Icons.UpgradeIcon = NewObject<UTexture2D>();
	Icons.RepairIcon = NewObject<UTexture2D>();
	Icons.DemolishIcon = NewObject<UTexture2D>();
	Icons.BackIcon = NewObject<UTexture2D>();
	// C0 has its own name and icon; C1 has neither, so its id and its first piece's icon stand in.
	Wheel.Set->Categories[0].Icon = CategoryIcon;
	Wheel.Set->Categories[1].DisplayName = FText::GetEmpty();
	Wheel.Pieces[1][0]->Icon = PieceIcon;
	Wheel.Pieces[0][1]->DisplayName = FText::GetEmpty();

	Builder->OpenWheel();
	const TArray<FTavrinWheelItem> Top = Builder->GetWheelItems();
	// Two categories plus the Tools entry.
	ASSERT_EQ(Top.Num(), 3);
	EXPECT_EQ(LabelOf(Top[0]), TEXT("Category 0"));
	EXPECT_EQ(Top[0].Icon, CategoryIcon);
	EXPECT_EQ(Top[1].Id, FName(TEXT("C1")));
	EXPECT_EQ(LabelOf(Top[1]), TEXT("C1"));
	EXPECT_EQ(Top[1].Icon, PieceIcon);
	// Nothing but the id sets Tools apart from a real category; code that switches on Kind alone
	// would treat it as one.
	EXPECT_EQ(Top[2].Kind, ETavrinWheelItemKind::Category);
	EXPECT_EQ(Top[2].Id, FName(TEXT("__Tools")));
	EXPECT_EQ(LabelOf(Top[2]), TEXT("Tools"));
	EXPECT_EQ(Top[2].Icon, Icons.ToolsIcon);

	// C0's pieces: the id of a piece without a display name is its label; Back sits between.
	Builder->WheelConfirm();
	// The wheel opened on slot 0, so confirming without moving the cursor entered C0.
	const TArray<FTavrinWheelItem> Pieces = Builder->GetWheelItems();
	ASSERT_EQ(Pieces.Num(), 3);
	EXPECT_EQ(Pieces[0].Piece, Wheel.Pieces[0][0]);
	EXPECT_EQ(Pieces[0].Id, Wheel.Pieces[0][0]->PieceId);
	EXPECT_EQ(LabelOf(Pieces[0]), TEXT("C0_0"));
	EXPECT_EQ(Pieces[1].Kind, ETavrinWheelItemKind::Back);
	EXPECT_EQ(LabelOf(Pieces[1]), TEXT("Back"));
	EXPECT_EQ(Pieces[1].Icon, Icons.BackIcon);
	EXPECT_EQ(Pieces[2].Piece, Wheel.Pieces[0][1]);
	EXPECT_EQ(LabelOf(Pieces[2]), Wheel.Pieces[0][1]->PieceId.ToString());

	Builder->WheelBack();
	MouseToSlot(Builder, 2);
	Builder->WheelConfirm();
	EXPECT_EQ(Builder->GetWheelCategory(), FName(TEXT("__Tools")));
	const TArray<FTavrinWheelItem> Tools = Builder->GetWheelItems();
	ASSERT_EQ(Tools.Num(), 4);
	// Index 2 is left out because Back takes it. Back sits at half the number of items on the
	// page, rounded down: three tools and Back make 4 items, so 4 / 2 = 2, and C0's two pieces and
	// Back make 3, so index 1.
	const struct
	{
		int32 Index;
		ETavrinToolMode Tool;
		const TCHAR* Label;
		UTexture2D* Icon;
	} Expected[] = {
		{ 0, ETavrinToolMode::Upgrade, TEXT("Upgrade"), Icons.UpgradeIcon },
		{ 1, ETavrinToolMode::Repair, TEXT("Repair"), Icons.RepairIcon },
		{ 3, ETavrinToolMode::Demolish, TEXT("Demolish"), Icons.DemolishIcon },
	};
	for (const auto& Tool : Expected)
	{
		EXPECT_EQ(Tools[Tool.Index].Kind, ETavrinWheelItemKind::Tool) << Tool.Index;
		EXPECT_EQ(Tools[Tool.Index].Tool, Tool.Tool) << Tool.Index;
		EXPECT_EQ(LabelOf(Tools[Tool.Index]), Tool.Label) << Tool.Index;
		EXPECT_EQ(Tools[Tool.Index].Icon, Tool.Icon) << Tool.Index;
		EXPECT_EQ(Tools[Tool.Index].Piece, nullptr) << Tool.Index;
	}
	EXPECT_EQ(Tools[2].Kind, ETavrinWheelItemKind::Back);
}

TEST_F(TavrinBuilderWheelItems, TheToolsEntryNeedsTwoLevelsAndTheStylesConsent)
{
	// The second and third rows each change one condition of the first, so a failure names the
	// condition that stopped counting.
	const struct
	{
		bool bShowTools;
		ETavrinWheelMode Mode;
		bool bExpected;
	} Cases[] = {
		{ true, ETavrinWheelMode::TwoLevel, true },
		{ false, ETavrinWheelMode::TwoLevel, false },
		{ true, ETavrinWheelMode::CategoriesOnly, false },
	};
	for (const auto& Case : Cases)
	{
		// Twelve slots are ample for three items, so a missing Tools entry cannot be the work of
		// paging.
		FTavrinWheelStyle WheelStyle = Style(12, Case.Mode);
		WheelStyle.bShowTools = Case.bShowTools;
		UseSet({ 1, 1 }, WheelStyle);
		Builder->OpenWheel();
		EXPECT_EQ(Describe(Builder->GetWheelItems()), Case.bExpected ? TEXT("C0,C1,__Tools") : TEXT("C0,C1")) << Case.bShowTools << int32(Case.Mode);
	}
}

TEST_F(TavrinBuilderWheelItems, ItemsBeyondTheSlotBudgetGoOnPagesThatWrap)
{
	const struct
	{
		const char* Name;
		int32 MaxSlots;
		TArray<int32> PieceCounts;
		bool bInsideFirstCategory;
		// The text Describe gives for each page, in order. More costs a slot on every page once
		// the items do not fit: 15 categories and Tools are 16 items, so 11 and More, then 5 and
		// More. Inside a category Back costs another: 15 pieces split into 10 and 5, while 11
		// pieces and Back fill 12 slots exactly and need no More.
		TArray<const TCHAR*> Pages;
	} Cases[] = {
		{ "15 categories and Tools", 12, TArray<int32>({ 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 }), false,
			{ TEXT("C0,C1,C2,C3,C4,C5,C6,C7,C8,C9,C10,More 1/2"), TEXT("C11,C12,C13,C14,__Tools,More 2/2") } },
		{ "15 pieces: Back in the middle of each page", 12, TArray<int32>({ 15 }), true,
			{ TEXT("C0_0,C0_1,C0_2,C0_3,C0_4,C0_5,Back,C0_6,C0_7,C0_8,C0_9,More 1/2"), TEXT("C0_10,C0_11,C0_12,Back,C0_13,C0_14,More 2/2") } },
		{ "11 pieces fit with Back", 12, TArray<int32>({ 11 }), true,
			{ TEXT("C0_0,C0_1,C0_2,C0_3,C0_4,C0_5,Back,C0_6,C0_7,C0_8,C0_9,C0_10") } },
		{ "2 slots count as 4", 2, TArray<int32>({ 1, 1, 1, 1, 1 }), false,
			{ TEXT("C0,C1,C2,More 1/2"), TEXT("C3,C4,__Tools,More 2/2") } },
		{ "2 slots count as 4 inside a category", 2, TArray<int32>({ 5 }), true,
			{ TEXT("C0_0,C0_1,Back,More 1/3"), TEXT("C0_2,C0_3,Back,More 2/3"), TEXT("C0_4,Back,More 3/3") } },
		{ "4 items in 4 slots need no page", 4, TArray<int32>({ 1, 1, 1 }), false,
			{ TEXT("C0,C1,C2,__Tools") } },
	};
	for (const auto& Case : Cases)
	{
		UseSet(Case.PieceCounts, Style(Case.MaxSlots));
		Builder->OpenWheel();
		if (Case.bInsideFirstCategory)
		{
			Builder->WheelConfirm();
			ASSERT_EQ(Builder->GetWheelLevel(), 1) << Case.Name;
		}
		// Through every page and once more round to the first.
		for (int32 Step = 0; Step <= Case.Pages.Num(); ++Step)
		{
			// The modulo brings the extra step back to the start: with two pages the steps read
			// pages 0, 1 and 0 again, which shows that More wraps after the last page.
			EXPECT_EQ(Describe(Builder->GetWheelItems()), Case.Pages[Step % Case.Pages.Num()]) << Case.Name << ", page step " << Step;
			if (Case.Pages.Num() == 1)
			{
				// A single page must not offer More, and the loop has to stop here because
				// ConfirmMore would find nothing to confirm.
				EXPECT_EQ(FindKind(Builder->GetWheelItems(), ETavrinWheelItemKind::More), INDEX_NONE) << Case.Name;
				break;
			}
			ConfirmMore(Builder);
			EXPECT_TRUE(Builder->IsWheelOpen()) << Case.Name;
			// A page turn drops the old hover: the slot More had may not exist on the next,
			// shorter page.
			EXPECT_EQ(Builder->GetWheelIndex(), 0) << Case.Name;
			EXPECT_EQ(Builder->GetWheelCursor(), FVector2D(0.0f, 0.0f)) << Case.Name;
		}
	}
}

TEST_F(TavrinBuilderWheelItems, NoMoreThanSixteenSlotsEverShow)
{
	// The style asks for 40 slots but 16 is the ceiling. 15 categories and Tools fill it exactly;
	// with 16 there are 17 items, so the page holds 15 and More. Both rows show 16 items, so the
	// last label is what tells them apart.
	const struct
	{
		int32 Categories;
		int32 ExpectedCount;
		const TCHAR* LastLabel;
	} Cases[] = {
		{ 15, 16, TEXT("Tools") },
		{ 16, 16, TEXT("More 1/2") },
	};
	for (const auto& Case : Cases)
	{
		TArray<int32> Counts;
		Counts.Init(1, Case.Categories);
		UseSet(Counts, Style(40));
		Builder->OpenWheel();
		const TArray<FTavrinWheelItem> Items = Builder->GetWheelItems();
		ASSERT_EQ(Items.Num(), Case.ExpectedCount) << Case.Categories;
		EXPECT_EQ(LabelOf(Items.Last()), Case.LastLabel) << Case.Categories;
	}
}

TEST_F(TavrinBuilderWheelItems, BackReturnsToTheCategoryItCameFromOnTheFirstPage)
{
	// 15 categories: C2 is on the first page, C12 only on the second.
	TArray<int32> Counts;
	Counts.Init(1, 15);
	const struct
	{
		int32 Category;
		// C12 stands at slot 1 of the second page, but Back leads to the first page, which does
		// not hold it, so the index falls back to 0.
		int32 ExpectedIndex;
	} Cases[] = {
		{ 2, 2 },
		{ 12, 0 },
	};
	for (const auto& Case : Cases)
	{
		UseSet(Counts);
		// The wheel opens on the selected category, so the confirm below enters it without any
		// cursor movement.
		Builder->SelectCategory(Wheel.Category(Case.Category));
		Builder->OpenWheel();
		Builder->WheelConfirm();
		ASSERT_EQ(Builder->GetWheelCategory(), Wheel.Category(Case.Category));
		// Rests the cursor on the piece at slot 0 before the sounds are reset, so that moving to
		// Back is a change of slot and counts as one sound.
		MouseToSlot(Builder, 0);
		ResetSounds();

		// Confirming the Back item and the back input both return to level 0 on its first page.
		const int32 Back = FindKind(Builder->GetWheelItems(), ETavrinWheelItemKind::Back);
		MouseToSlot(Builder, Back);
		Builder->WheelConfirm();
		EXPECT_EQ(Builder->GetWheelLevel(), 0);
		EXPECT_EQ(Builder->GetWheelCategory(), NAME_None);
		EXPECT_EQ(Builder->GetWheelIndex(), Case.ExpectedIndex) << Case.Category;
		EXPECT_EQ(LabelOf(Builder->GetWheelItems().Last()), TEXT("More 1/2"));
		EXPECT_EQ(Builder->GetWheelCursor(), FVector2D(0.0f, 0.0f));
		EXPECT_EQ(Builder->GetWheelHoverProgress(), 0.0f);
		EXPECT_EQ(SelectSounds(), 2) << "one for hovering Back, one for going back";

		// At level 0 the back input closes the wheel.
		Builder->WheelBack();
		EXPECT_FALSE(Builder->IsWheelOpen());
	}
}

TEST_F(TavrinBuilderWheelItems, TheCursorDirectionPicksTheNearestSlotClockwiseFromTheTop)
{
	// A slot reaches half a step to either side of its centre. With 8 slots the borders lie at
	// 22.5, 67.5 and so on up to 337.5 degrees, so 67 is still slot 1, 68 is slot 2 and 337 is
	// still slot 7. With 3 slots they lie at 60, 180 and 300.
	const struct
	{
		int32 Categories;
		float Degrees;
		int32 ExpectedSlot;
	} Cases[] = {
		// 7 categories and Tools: slots every 45 degrees.
		{ 7, 90.0f, 2 },
		{ 7, 180.0f, 4 },
		{ 7, 20.0f, 0 },
		{ 7, 25.0f, 1 },
		{ 7, 350.0f, 0 },
		{ 7, 337.0f, 7 },
		{ 7, 270.0f, 6 },
		{ 7, 67.0f, 1 },
		{ 7, 68.0f, 2 },
		// 2 categories and Tools: slots every 120 degrees; past 300 the top slot again.
		{ 2, 100.0f, 1 },
		{ 2, 290.0f, 2 },
		{ 2, 310.0f, 0 },
		{ 2, 179.0f, 1 },
		{ 2, 181.0f, 2 },
	};
	int32 Categories = -1;
	for (const auto& Case : Cases)
	{
		// The wheel is rebuilt only when the count changes, so rows with the same count must stay
		// together. The starting -1 matches no row and forces the first build.
		if (Case.Categories != Categories)
		{
			Categories = Case.Categories;
			TArray<int32> Counts;
			Counts.Init(1, Categories);
			UseSet(Counts);
			Builder->OpenWheel();
		}
		Builder->AddWheelInput(AtAngle(Case.Degrees), true);
		EXPECT_EQ(Builder->GetWheelIndex(), Case.ExpectedSlot) << Case.Categories << " categories at " << Case.Degrees;
	}
}

TEST_F(TavrinBuilderWheelItems, OnlyANewSlotPlaysTheSelectSound)
{
	UseSet({ 1, 1, 1 });
	Builder->OpenWheel();
	ResetSounds();
	const struct
	{
		float Degrees;
		// A running total since the reset. Three categories and Tools give 4 slots of 90 degrees:
		// 85 and 95 share slot 1, 175 enters slot 2, and 5 and 355 share slot 0.
		int32 ExpectedSounds;
	} Steps[] = {
		{ 85.0f, 1 },
		{ 95.0f, 1 },
		{ 175.0f, 2 },
		{ 5.0f, 3 },
		{ 355.0f, 3 },
	};
	for (const auto& Step : Steps)
	{
		Builder->AddWheelInput(AtAngle(Step.Degrees), true);
		EXPECT_EQ(SelectSounds(), Step.ExpectedSounds) << Step.Degrees;
	}
}

TEST_F(TavrinBuilderWheelItems, TheDeadZoneHoversNothingAndForgetsTheHoverTime)
{
	UseSet({ 1, 1, 1, 1, 1, 1, 1 });
	EditStyle().bHoverOpens = true;
	// With one second, progress equals the seconds hovered, and the short ticks below never add up
	// to opening the category.
	EditStyle().HoverSeconds = 1.0f;
	Builder->OpenWheel();
	Builder->AddWheelInput(AtAngle(90.0f), true);
	World.Tick(0.1f, 3);
	EXPECT_NEAR(Builder->GetWheelHoverProgress(), 0.3f, 1e-4f);

	// The mouse brings the cursor back to 0.3 from the centre: the slot stays the hovered index
	// but nothing is hovered, and time spent there does not count.
	Builder->AddWheelInput(FVector2D(-0.6f / 0.08f, 0.0f), false);
	EXPECT_NEAR(Builder->GetWheelCursor().X, 0.3f, 1e-5f);
	EXPECT_EQ(Builder->GetWheelIndex(), 2);
	EXPECT_EQ(Builder->GetWheelHoverProgress(), 0.0f);
	World.Tick(0.1f, 3);
	EXPECT_EQ(Builder->GetWheelHoverProgress(), 0.0f);
	EXPECT_EQ(Builder->GetWheelLevel(), 0);

	// The edge of the dead zone belongs to it.
	const struct
	{
		float Length;
		bool bHovering;
	} Cases[] = {
		{ 0.34f, false },
		{ 0.35f, false },
		{ 0.36f, true },
	};
	// The input points straight down, at slot 4 of 8. The hovering row must come last: it moves
	// the index from 2 to 4, and a later row inside the dead zone would keep that 4.
	for (const auto& Case : Cases)
	{
		Builder->AddWheelInput(FVector2D(0.0f, -Case.Length), true);
		World.Tick(0.1f);
		EXPECT_EQ(Builder->GetWheelHoverProgress() > 0.0f, Case.bHovering) << Case.Length;
		EXPECT_EQ(Builder->GetWheelIndex(), Case.bHovering ? 4 : 2) << Case.Length;
	}
}

TEST_F(TavrinBuilderWheelItems, TheCursorStaysInsideTheUnitCircleAndIgnoresInputThatIsNotANumber)
{
	UseSet({ 1, 1, 1, 1, 1, 1, 1 });
	Builder->OpenWheel();
	const float Max = std::numeric_limits<float>::max();
	const float Inf = std::numeric_limits<float>::infinity();
	const float NaN = std::numeric_limits<float>::quiet_NaN();
	const struct
	{
		const char* Name;
		// Mouse rows add to the cursor and stick rows replace it. One component that is not finite
		// discards the whole input: (0.5, NaN) does not even move X to 0.5.
		FVector2D Delta;
		bool bAbsolute;
		// Too long a vector is shortened to length 1 in its own direction, so (-Max, Max) becomes
		// 0.7071 on both axes, at 315 degrees, slot 7. The four rows of bad input expect the (1,
		// 0) left by the largest mouse move, so their order matters.
		FVector2D Expected;
		int32 ExpectedSlot;
	} Cases[] = {
		{ "a long mouse move keeps its direction", FVector2D(1000.0f, 0.0f), false, FVector2D(1.0f, 0.0f), 2 },
		{ "a stick beyond its range", FVector2D(0.0f, -4.0f), true, FVector2D(0.0f, -1.0f), 4 },
		{ "the largest stick position", FVector2D(-Max, Max), true, FVector2D(-0.70710678f, 0.70710678f), 7 },
		{ "the largest mouse move", FVector2D(Max, 0.0f), false, FVector2D(1.0f, 0.0f), 2 },
		{ "NaN from the mouse", FVector2D(NaN, 0.0f), false, FVector2D(1.0f, 0.0f), 2 },
		{ "infinity from the mouse", FVector2D(0.0f, -Inf), false, FVector2D(1.0f, 0.0f), 2 },
		{ "NaN from the stick", FVector2D(0.5f, NaN), true, FVector2D(1.0f, 0.0f), 2 },
		{ "infinity from the stick", FVector2D(-Inf, Inf), true, FVector2D(1.0f, 0.0f), 2 },
		{ "still moves after bad input", FVector2D(0.0f, 0.9f), true, FVector2D(0.0f, 0.9f), 0 },
	};
	for (const auto& Case : Cases)
	{
		Builder->AddWheelInput(Case.Delta, Case.bAbsolute);
		EXPECT_NEAR(Builder->GetWheelCursor().X, Case.Expected.X, 1e-5f) << Case.Name;
		EXPECT_NEAR(Builder->GetWheelCursor().Y, Case.Expected.Y, 1e-5f) << Case.Name;
		EXPECT_EQ(Builder->GetWheelIndex(), Case.ExpectedSlot) << Case.Name;
	}
}

TEST_F(TavrinBuilderWheelItems, AWheelWithoutPiecesOpensAndClosesCleanly)
{
	// Puts the default piece set back when the test ends, so that other tests find the settings as
	// they were.
	FSettingsOverride Override;
	Override.Settings->DefaultPieceSet.Reset();
	Builder = NewBuilder();
	// Cleared after the call because NewBuilder replaces a null set with the catalogue's. The new
	// builder also brings a new Events listener, so the changes checked at the end are its own.
	Builder->PieceSet = nullptr;

	Builder->OpenWheel();
	EXPECT_TRUE(Builder->IsWheelOpen());
	EXPECT_TRUE(Builder->IsInBuildMode());
	EXPECT_EQ(Builder->GetWheelItems().Num(), 0);
	Builder->AddWheelInput(AtAngle(45.0f), true);
	// Index 0 here points at no item, so whoever reads the index must check it against the list
	// first.
	EXPECT_EQ(Builder->GetWheelIndex(), 0);
	EXPECT_EQ(Builder->GetWheelHoverProgress(), 0.0f);
	World.Tick(0.5f);

	// Nothing to confirm: the wheel closes without a pick and gives build mode back.
	Builder->WheelConfirm();
	EXPECT_FALSE(Builder->IsWheelOpen());
	EXPECT_FALSE(Builder->IsInBuildMode());
	EXPECT_FALSE(Builder->HasPickedOnWheel());
	// On with the opening and off with the closing, once each.
	EXPECT_EQ(Events->BuildModeChanges, TArray<bool>({ true, false }));
}
