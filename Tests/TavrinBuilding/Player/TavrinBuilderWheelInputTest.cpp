// The piece wheel driven as the player drives it: the stick and the mouse, the wheel key's tap and
// release, hovering, the pick of each kind of item, the categories-only style, where the wheel
// opens, and what a wheel that switched build mode on leaves behind.
#include "CoreMinimal.h"
#include "TavrinBuilderWheelTestUtils.h"

#include <functional>

#include <gtest/gtest.h>

using namespace TavrinBuilderWheelTest;

namespace
{
	class TavrinBuilderWheelInput : public FWheelTest
	{
	protected:
		// Lets real time pass while the game's own clock stands still.
		void PassRealTime(float Seconds)
		{
			World.Get()->SetGamePaused(true);
			World.Tick(Seconds);
			World.Get()->SetGamePaused(false);
		}
	};
}

TEST_F(TavrinBuilderWheelInput, AfterALevelChangeTheStickMustComeBackButTheMouseNeverWaits)
{
	UseSet({ 3, 1 });
	Builder->OpenWheel();
	Builder->AddWheelInput(AtAngle(10.0f), true);
	Builder->WheelConfirm();
	ASSERT_EQ(Builder->GetWheelCategory(), Wheel.Category(0));
	ASSERT_EQ(Builder->GetWheelItems().Num(), 4);

	// The stick still held where it entered the category moves nothing.
	Builder->AddWheelInput(AtAngle(90.0f), true);
	EXPECT_EQ(Builder->GetWheelCursor(), FVector2D(0.0f, 0.0f));
	EXPECT_EQ(Builder->GetWheelIndex(), 0);
	// Back in the dead zone it is free again.
	Builder->AddWheelInput(FVector2D(0.2f, 0.0f), true);
	EXPECT_EQ(Builder->GetWheelCursor(), FVector2D(0.2f, 0.0f));
	Builder->AddWheelInput(AtAngle(90.0f), true);
	EXPECT_EQ(Builder->GetWheelIndex(), 1);

	// Going back holds the stick again until the character reports it at rest.
	Builder->WheelBack();
	Builder->AddWheelInput(AtAngle(240.0f), true);
	EXPECT_EQ(Builder->GetWheelIndex(), 0);
	Builder->WheelStickCentered();
	Builder->AddWheelInput(AtAngle(240.0f), true);
	EXPECT_EQ(Builder->GetWheelIndex(), 2);

	// Into the tools: the mouse moves at once, and moving it does not free the stick.
	Builder->WheelConfirm();
	ASSERT_EQ(Builder->GetWheelCategory(), FName(TEXT("__Tools")));
	MouseToSlot(Builder, 1);
	Builder->AddWheelInput(AtAngle(270.0f), true);
	EXPECT_EQ(Builder->GetWheelIndex(), 1);
}

TEST_F(TavrinBuilderWheelInput, ReleasingTheWheelKeyTellsATapFromAHoldInRealTime)
{
	const struct
	{
		const char* Name;
		bool bReleaseSelects;
		bool bTapKeepsOpen;
		bool bInBuildMode;
		bool bMoveToSecondCategory;
		float PlayedSeconds;
		float PausedSeconds;
		bool bOpen;
		bool bPicked;
		bool bBuildMode;
	} Cases[] = {
		{ "a tap keeps the wheel open", true, true, false, false, 0.1f, 0.0f, true, false, true },
		{ "0.24 s with the game paused is still a tap", true, true, false, false, 0.0f, 0.24f, true, false, true },
		{ "0.3 s with the game paused is a hold: no pick, build mode left again", true, true, false, false, 0.0f, 0.3f, false, false, false },
		{ "a hold that started in build mode stays in it", true, true, true, false, 0.0f, 0.3f, false, false, true },
		{ "a quick release after moving picks", true, true, false, true, 0.0f, 0.0f, false, true, true },
		{ "a tap without bTapKeepsOpen closes without a pick", true, false, false, false, 0.1f, 0.0f, false, false, false },
		{ "without bReleaseSelects a release never picks", false, true, false, true, 0.0f, 0.3f, false, false, false },
	};
	for (const auto& Case : Cases)
	{
		UseSet({ 1, 1, 1 });
		EditStyle().bReleaseSelects = Case.bReleaseSelects;
		EditStyle().bTapKeepsOpen = Case.bTapKeepsOpen;
		if (Case.bInBuildMode)
		{
			Builder->SetBuildMode(true);
		}
		World.Tick(0.5f);
		Builder->OpenWheel();
		if (Case.bMoveToSecondCategory)
		{
			MouseToSlot(Builder, 1);
		}
		if (Case.PlayedSeconds > 0.0f)
		{
			World.Tick(Case.PlayedSeconds);
		}
		PassRealTime(Case.PausedSeconds);
		Builder->WheelKeyReleased();
		EXPECT_EQ(Builder->IsWheelOpen(), Case.bOpen) << Case.Name;
		EXPECT_EQ(Builder->HasPickedOnWheel(), Case.bPicked) << Case.Name;
		EXPECT_EQ(Builder->IsInBuildMode(), Case.bBuildMode) << Case.Name;
		EXPECT_EQ(Builder->GetCurrentCategory(), Wheel.Category(Case.bPicked ? 1 : 0)) << Case.Name;
		// Switched on once, by the test or by the wheel, and off again only when build mode ended.
		EXPECT_EQ(BuildModeSounds(), Case.bBuildMode ? 1 : 2) << Case.Name;
	}
}

TEST_F(TavrinBuilderWheelInput, AWheelKeptOpenByATapWaitsForConfirmOrBack)
{
	UseSet({ 1, 1, 1 });
	EditStyle().bReleaseSelects = true;
	Builder->OpenWheel();
	Builder->WheelKeyReleased();
	ASSERT_TRUE(Builder->IsWheelOpen());

	// Later releases of the key, however late, leave it to the next confirm.
	MouseToSlot(Builder, 1);
	PassRealTime(1.0f);
	Builder->WheelKeyReleased();
	EXPECT_TRUE(Builder->IsWheelOpen());
	Builder->WheelConfirm();
	EXPECT_EQ(Builder->GetWheelCategory(), Wheel.Category(1));

	// Reopened, the next tap is measured from the new opening.
	Builder->CloseWheel(false);
	PassRealTime(1.0f);
	Builder->OpenWheel();
	Builder->WheelKeyReleased();
	EXPECT_TRUE(Builder->IsWheelOpen());
}

TEST_F(TavrinBuilderWheelInput, EachKindOfItemPicksItsOwnThing)
{
	// C0 holds two pieces and remembers its second; C1 holds one; then the Tools entry.
	UTavrinBuilderComponent* B = nullptr;
	const struct
	{
		const char* Name;
		ETavrinToolMode StartTool;
		std::function<void()> Steps;
		int32 PieceCategory;
		int32 PieceIndex;
		ETavrinToolMode Tool;
		bool bPicked;
		bool bBuildMode;
	} Cases[] = {
		{ "another category: its first piece", ETavrinToolMode::Place, [&] { MouseToSlot(B, 1); B->CloseWheel(true); },
			1, 0, ETavrinToolMode::Place, true, true },
		{ "a category from a tool: its remembered piece and the Place tool", ETavrinToolMode::Demolish, [&] { MouseToSlot(B, 0); B->CloseWheel(true); },
			0, 1, ETavrinToolMode::Place, true, true },
		{ "the Tools entry: the last wheel tool", ETavrinToolMode::Place, [&] { MouseToSlot(B, 2); B->CloseWheel(true); },
			0, 1, ETavrinToolMode::Upgrade, true, true },
		{ "a piece, at level 1 without moving", ETavrinToolMode::Demolish, [&] { MouseToSlot(B, 0); B->WheelConfirm(); B->CloseWheel(true); },
			0, 1, ETavrinToolMode::Place, true, true },
		{ "another piece", ETavrinToolMode::Place, [&] { B->WheelConfirm(); MouseToSlot(B, 0); B->CloseWheel(true); },
			0, 0, ETavrinToolMode::Place, true, true },
		{ "a tool item, confirmed", ETavrinToolMode::Place, [&] { MouseToSlot(B, 2); B->WheelConfirm(); MouseToSlot(B, 3); B->WheelConfirm(); },
			0, 1, ETavrinToolMode::Demolish, true, true },
		{ "Back counts as a pick and changes nothing", ETavrinToolMode::Place, [&] { B->WheelConfirm(); MouseToSlot(B, 1); B->CloseWheel(true); },
			0, 1, ETavrinToolMode::Place, true, true },
		{ "level 0 with the cursor never moved picks nothing", ETavrinToolMode::Place, [&] { B->CloseWheel(true); },
			0, 1, ETavrinToolMode::Place, false, false },
	};
	for (const auto& Case : Cases)
	{
		UseSet({ 2, 1 });
		B = Builder;
		Builder->SelectPiece(Wheel.Pieces[0][1]);
		Builder->SetToolMode(Case.StartTool);
		Builder->OpenWheel();
		Case.Steps();
		EXPECT_FALSE(Builder->IsWheelOpen()) << Case.Name;
		EXPECT_EQ(Builder->GetSelectedPiece(), Wheel.Pieces[Case.PieceCategory][Case.PieceIndex]) << Case.Name;
		EXPECT_EQ(Builder->GetToolMode(), Case.Tool) << Case.Name;
		EXPECT_EQ(Builder->HasPickedOnWheel(), Case.bPicked) << Case.Name;
		EXPECT_EQ(Builder->IsInBuildMode(), Case.bBuildMode) << Case.Name;
	}
}

TEST_F(TavrinBuilderWheelInput, APickedToolIsWhatTheToolsEntryGivesNextTime)
{
	UseSet({ 1, 1 });
	Builder->OpenWheel();
	MouseToSlot(Builder, 2);
	Builder->WheelConfirm();
	MouseToSlot(Builder, 1);
	ASSERT_EQ(Builder->GetWheelItems()[1].Tool, ETavrinToolMode::Repair);
	Builder->WheelConfirm();
	EXPECT_EQ(Builder->GetToolMode(), ETavrinToolMode::Repair);

	// Back at Place, the Tools entry of level 0 now gives Repair.
	Builder->SetToolMode(ETavrinToolMode::Place);
	Builder->OpenWheel();
	MouseToSlot(Builder, 2);
	Builder->CloseWheel(true);
	EXPECT_EQ(Builder->GetToolMode(), ETavrinToolMode::Repair);

	// With a tool in hand the wheel opens on the Tools entry, and inside it on Repair.
	Builder->OpenWheel();
	EXPECT_EQ(Builder->GetWheelIndex(), 2);
	Builder->WheelConfirm();
	EXPECT_EQ(Builder->GetWheelIndex(), 1);
}

TEST_F(TavrinBuilderWheelInput, CategoriesOnlyPicksACategoryAtOnce)
{
	FTavrinWheelStyle OneLevel = Style(4, ETavrinWheelMode::CategoriesOnly);
	OneLevel.bHoverOpens = true;
	UseSet({ 2, 2, 1, 1, 1 }, OneLevel);
	Builder->SelectPiece(Wheel.Pieces[1][1]);
	Builder->SelectPiece(Wheel.Pieces[0][0]);
	Builder->SetToolMode(ETavrinToolMode::Demolish);
	Builder->OpenWheel();
	const TArray<FTavrinWheelItem> Items = Builder->GetWheelItems();
	ASSERT_EQ(Items.Num(), 4);
	EXPECT_EQ(Items.FindByPredicate([](const FTavrinWheelItem& Item) { return Item.Id == FName(TEXT("__Tools")); }), nullptr);

	// Hovering a category opens nothing and its hover time does not grow.
	MouseToSlot(Builder, 1);
	World.Tick(0.1f, 5);
	EXPECT_EQ(Builder->GetWheelHoverProgress(), 0.0f);
	EXPECT_EQ(Builder->GetWheelLevel(), 0);
	EXPECT_TRUE(Builder->IsWheelOpen());

	// Confirming it picks its remembered piece with the Place tool.
	Builder->WheelConfirm();
	EXPECT_FALSE(Builder->IsWheelOpen());
	EXPECT_EQ(Builder->GetSelectedPiece(), Wheel.Pieces[1][1]);
	EXPECT_EQ(Builder->GetToolMode(), ETavrinToolMode::Place);
	EXPECT_TRUE(Builder->HasPickedOnWheel());

	// More still turns the page by hovering.
	Builder->OpenWheel();
	MouseToSlot(Builder, 3);
	World.Tick(0.1f, 3);
	EXPECT_EQ(LabelOf(Builder->GetWheelItems().Last()), TEXT("More 2/2"));
}

TEST_F(TavrinBuilderWheelInput, HoveringLongEnoughOpensCategoriesBackAndMore)
{
	FTavrinWheelStyle Hover = Style(4);
	Hover.bHoverOpens = true;
	UseSet({ 1, 1, 1, 1, 1 }, Hover);
	Builder->OpenWheel();

	// 0.28 s opens C1: 0.1 s in, the progress shows it; at 0.3 s it is open.
	MouseToSlot(Builder, 1);
	World.Tick(0.1f);
	EXPECT_NEAR(Builder->GetWheelHoverProgress(), 0.1f / 0.28f, 1e-4f);
	World.Tick(0.1f, 2);
	EXPECT_EQ(Builder->GetWheelCategory(), Wheel.Category(1));
	EXPECT_EQ(Builder->GetWheelHoverProgress(), 0.0f);

	// A piece never opens by hovering.
	MouseToSlot(Builder, 0);
	World.Tick(0.1f, 5);
	EXPECT_EQ(Builder->GetWheelHoverProgress(), 0.0f);
	EXPECT_TRUE(Builder->IsWheelOpen());

	// Back goes back to where it came from.
	MouseToSlot(Builder, 1);
	ASSERT_EQ(Builder->GetWheelItems()[1].Kind, ETavrinWheelItemKind::Back);
	World.Tick(0.1f, 3);
	EXPECT_EQ(Builder->GetWheelLevel(), 0);
	EXPECT_EQ(Builder->GetWheelIndex(), 1);

	// More turns the page and starts hovering afresh.
	MouseToSlot(Builder, 3);
	World.Tick(0.1f, 3);
	EXPECT_EQ(LabelOf(Builder->GetWheelItems().Last()), TEXT("More 2/2"));
	EXPECT_EQ(Builder->GetWheelIndex(), 0);
	EXPECT_EQ(Builder->GetWheelHoverProgress(), 0.0f);

	// A very short hover time still shows its progress over at least 0.05 s.
	EditStyle().HoverSeconds = 0.02f;
	MouseToSlot(Builder, 1);
	World.Tick(0.01f);
	EXPECT_NEAR(Builder->GetWheelHoverProgress(), 0.2f, 1e-4f);

	// Without bHoverOpens hovering counts nothing and opens nothing.
	EditStyle().bHoverOpens = false;
	World.Tick(0.1f, 5);
	EXPECT_EQ(Builder->GetWheelHoverProgress(), 0.0f);
	EXPECT_EQ(Builder->GetWheelLevel(), 0);
}

TEST_F(TavrinBuilderWheelInput, AWheelThatSwitchedBuildModeOnSwitchesItOffOnceWhenNothingIsPicked)
{
	const struct
	{
		const char* Name;
		std::function<void(UTavrinBuilderComponent*)> Close;
	} Cases[] = {
		{ "closed without a pick", [](UTavrinBuilderComponent* B) { B->CloseWheel(false); } },
		{ "back at level 0", [](UTavrinBuilderComponent* B) { B->WheelBack(); } },
		{ "build mode switched off with the wheel open", [](UTavrinBuilderComponent* B) { B->SetBuildMode(false); } },
		{ "build mode toggled with the wheel open", [](UTavrinBuilderComponent* B) { B->ToggleBuildMode(); } },
		{ "out of a category and back again", [](UTavrinBuilderComponent* B) { B->WheelConfirm(); B->WheelBack(); B->WheelBack(); } },
	};
	for (const auto& Case : Cases)
	{
		UseSet({ 1, 1 });
		Builder->OpenWheel();
		ASSERT_TRUE(Builder->IsInBuildMode()) << Case.Name;
		Case.Close(Builder);
		EXPECT_FALSE(Builder->IsWheelOpen()) << Case.Name;
		EXPECT_FALSE(Builder->IsInBuildMode()) << Case.Name;
		EXPECT_EQ(Events->BuildModeChanges, TArray<bool>({ true, false })) << Case.Name;
		EXPECT_EQ(BuildModeSounds(), 2) << Case.Name;
		// Nothing is left to switch off later.
		Builder->CloseWheel(false);
		Builder->OpenWheel();
		Builder->SetBuildMode(false);
		EXPECT_EQ(Events->BuildModeChanges.Num(), 4) << Case.Name;
	}

	// Opened in build mode, or closed with a pick, it leaves build mode on.
	UseSet({ 1, 1 });
	Builder->SetBuildMode(true);
	Builder->OpenWheel();
	Builder->CloseWheel(false);
	Builder->OpenWheel();
	MouseToSlot(Builder, 1);
	Builder->CloseWheel(true);
	Builder->SetBuildMode(false);
	Builder->OpenWheel();
	MouseToSlot(Builder, 1);
	Builder->CloseWheel(true);
	EXPECT_TRUE(Builder->IsInBuildMode());
	EXPECT_EQ(Events->BuildModeChanges, TArray<bool>({ true, false, true }));
}

TEST_F(TavrinBuilderWheelInput, TheWheelOpensOnThePageOfWhatIsInUse)
{
	TArray<int32> Counts;
	Counts.Init(1, 15);
	Counts[0] = 15;
	const struct
	{
		const char* Name;
		int32 Category;
		ETavrinToolMode Tool;
		bool bEnterCategory;
		int32 RememberedPiece;
		const TCHAR* MoreLabel;
		int32 ExpectedIndex;
	} Cases[] = {
		{ "a category on the first page", 10, ETavrinToolMode::Place, false, 0, TEXT("More 1/2"), 10 },
		{ "a category on the second page", 13, ETavrinToolMode::Place, false, 0, TEXT("More 2/2"), 2 },
		{ "a tool: the Tools entry, on the second page", 0, ETavrinToolMode::Upgrade, false, 0, TEXT("More 2/2"), 4 },
		{ "the remembered piece on the first page, behind Back", 0, ETavrinToolMode::Place, true, 9, TEXT("More 1/2"), 10 },
		{ "the remembered piece first on the second page", 0, ETavrinToolMode::Place, true, 10, TEXT("More 2/2"), 0 },
		{ "the remembered piece on the second page", 0, ETavrinToolMode::Place, true, 12, TEXT("More 2/2"), 2 },
		{ "the remembered piece last on the second page", 0, ETavrinToolMode::Place, true, 14, TEXT("More 2/2"), 5 },
	};
	for (const auto& Case : Cases)
	{
		UseSet(Counts);
		Builder->SelectPiece(Wheel.Pieces[Case.Category][Case.RememberedPiece]);
		Builder->SetToolMode(Case.Tool);
		Builder->OpenWheel();
		if (Case.bEnterCategory)
		{
			Builder->WheelConfirm();
			ASSERT_EQ(Builder->GetWheelCategory(), Wheel.Category(Case.Category)) << Case.Name;
		}
		const TArray<FTavrinWheelItem> Items = Builder->GetWheelItems();
		EXPECT_EQ(LabelOf(Items.Last()), Case.MoreLabel) << Case.Name;
		ASSERT_TRUE(Items.IsValidIndex(Builder->GetWheelIndex())) << Case.Name;
		EXPECT_EQ(Builder->GetWheelIndex(), Case.ExpectedIndex) << Case.Name;
		if (Case.bEnterCategory)
		{
			EXPECT_EQ(Items[Case.ExpectedIndex].Piece, Wheel.Pieces[Case.Category][Case.RememberedPiece]) << Case.Name;
			// Picked at once from there, without moving the cursor.
			Builder->SelectPiece(Wheel.Pieces[1][0]);
			Builder->CloseWheel(true);
			EXPECT_EQ(Builder->GetSelectedPiece(), Wheel.Pieces[Case.Category][Case.RememberedPiece]) << Case.Name;
		}
	}
}
