// The tool-cupboard screen: its lines and colours follow the cupboard's replicated figures, its
// rows show the stock of the items that matter, each button asks the builder for one cupboard
// request, and it asks to be closed by its keys, its button, and whenever it has no cupboard.
#include "CoreMinimal.h"
#include "Components/HorizontalBox.h"
#include "InputCoreTypes.h"
#include "Layout/WidgetLayout.h"
#include "Player/TavrinCostAdapter_Auto.h"
#include "World/TavrinWard.h"
#include "World/TavrinWardTestUtils.h"
#include "TavrinScreenTestUtils.h"

#include <gtest/gtest.h>

using namespace TavrinScreenTest;
using TavrinBuilderTest::TSettingScope;

namespace
{
	const FName Wood(TEXT("Wood"));
	const FName Stone(TEXT("Stone"));

	// Puts one screen over one cupboard on Home. A test changes the cupboard, the builder or the
	// settings, ticks the screen so that it rereads them, then compares its texts. Requests come
	// back through TakeAnswers, the screen's wish to be closed through Heard.
	class TavrinCupboardScreen : public FScreenTest
	{
	protected:
		UTavrinPieceDefinition* CupboardPiece = nullptr;
		UTavrinPieceSet* WoodAndStone = nullptr;
		ATavrinWard* Ward = nullptr;
		UTavrinCupboardWidget* Screen = nullptr;
		// On for every test here; the protection test lays a scope of its own over it for the game
		// without upkeep.
		TSettingScope<bool> UpkeepEnabled{ &UTavrinSettings::bUpkeepEnabled, true };

		void SetUp() override
		{
			// Must come first: the lines below use the builder, Home and Heard, which the base
			// class supplies.
			FScreenTest::SetUp();
			// Alice's pieces cost wood at the first tier and stone at the second.
			WoodAndStone = NewObject<UTavrinPieceSet>();
			// With no rates and no stock these costs alone fill the rows, and stone, which only
			// the second tier needs, shows that later tiers count too.
			WoodAndStone->Pieces = { TavrinToolTest::Tiered(TEXT("PD_ScreenWall"), { { TavrinToolTest::Line(TEXT("Wood"), 10) }, { TavrinToolTest::Line(TEXT("Stone"), 3) } }) };
			Builder->PieceSet = WoodAndStone;

			CupboardPiece = TavrinBuildingTest::SimpleDefinition(TEXT("PD_ScreenCupboard"));
			// Makes the building give the placed piece a ward actor, which PlaceWard then fetches
			// by the piece's id.
			CupboardPiece->ActorClass = ATavrinWard::StaticClass();
			Ward = PlaceWard(Home);
			ASSERT_NE(Ward, nullptr);
			Screen = MakeScreen<UTavrinCupboardWidget>();
			ASSERT_NE(Screen, nullptr);
			Screen->Setup(Builder, Ward);
			// Drops whatever was heard during set-up, so that a test's first comparison sees only
			// what the test itself caused.
			Heard->Take();
			TakeAnswers();
		}

		// Needs CupboardPiece to be set. The result is null when the piece has no actor or its
		// actor is not a ward.
		ATavrinWard* PlaceWard(ATavrinBuilding* Building, const FVector& Location = FVector(150.0f, 0.0f, 0.0f))
		{
			const int32 Id = TavrinBuildingTest::Add(Building, CupboardPiece, Location, 0.0f, 0, 0, -1.0f, true);
			return Cast<ATavrinWard>(Building->GetPieceActor(Id));
		}

		UTextBlock* Line(const TCHAR* Name) const { return Member<UTextBlock>(Screen, Name); }

		// "Name=Amount" for every shown row, "collapsed" for the others, in the screen's order.
		FString Rows() const
		{
			TArray<FString> Parts;
			for (UWidget* Widget : WidgetsOf(Screen))
			{
				const UHorizontalBox* Row = Cast<UHorizontalBox>(Widget);
				// A stock row is known by its five children with "+10" in the third place; other
				// horizontal boxes are passed over. Collapsed rows stay in the widget tree, so
				// each of the five rows gives one entry, shown or not.
				if (!Row || Row->GetChildrenCount() != 5 || LabelOf(Cast<UButton>(Row->GetChildAt(2))) != TEXT("+10"))
				{
					continue;
				}
				Parts.Add(Row->GetVisibility() == ESlateVisibility::Collapsed
					? FString(TEXT("collapsed"))
					: TextOf(Cast<UTextBlock>(Row->GetChildAt(0))) + TEXT("=") + TextOf(Cast<UTextBlock>(Row->GetChildAt(1))));
			}
			return FString::Join(Parts, TEXT(" "));
		}

		// Hands over the whole set of rates, so an item left out no longer costs upkeep. Without a
		// second argument the covered count goes back to 0.
		void SetRates(const TMap<FName, float>& Rates, int32 Covered = 0) { Ward->SetUpkeep(Rates, Covered); }
	};
}

TEST_F(TavrinCupboardScreen, TheProtectionLineAndItsColourFollowTheStockAndTheGame)
{
	const FTavrinTheme& Theme = UTavrinSettings::Get()->Theme;
	struct FCase
	{
		const TCHAR* Name;
		bool bUpkeep;
		// Wood per day; 0 sets no rate at all.
		float Rate;
		int32 Stored;
		const TCHAR* Text;
		FLinearColor Colour;
	};
	// Shared by the one-minute and the three-hour case, so the colour goes in steps and does not
	// fade with the time left.
	const FLinearColor Between(0.9100f, 0.8596f, 0.3108f, 1.0f);
	// Time left is stock divided by the daily rate: 1 wood at 2880 a day lasts half a minute and
	// already counts as out, 1 at 1440 lasts one minute, and 1 at 4 lasts a quarter of a day, the
	// 6 hours at which the good colour starts.
	const FCase Cases[] = {
		{ TEXT("a game without upkeep"), false, 24.0f, 0, TEXT("Protected: this game has no upkeep"), Theme.Good },
		{ TEXT("nothing costs upkeep"), true, 0.0f, 5, TEXT("Nothing to pay for yet"), Theme.TextDim },
		{ TEXT("nothing stored"), true, 24.0f, 0, TEXT("Out of resources: the pieces are decaying!"), Theme.Bad },
		{ TEXT("30 seconds left"), true, 2880.0f, 1, TEXT("Out of resources: the pieces are decaying!"), Theme.Bad },
		{ TEXT("one minute left"), true, 1440.0f, 1, TEXT("Protected for 1 min"), Between },
		{ TEXT("3 hours left"), true, 24.0f, 3, TEXT("Protected for 3 h 0 min"), Between },
		{ TEXT("6 hours left"), true, 4.0f, 1, TEXT("Protected for 6 h 0 min"), Theme.Good },
		{ TEXT("7 hours left"), true, 24.0f, 7, TEXT("Protected for 7 h 0 min"), Theme.Good },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		TSettingScope<bool> Upkeep(&UTavrinSettings::bUpkeepEnabled, Case.bUpkeep);
		// Takes all the wood there is, however little. Otherwise the 5 stored for "nothing costs
		// upkeep" would still be there in the "nothing stored" case.
		Ward->RemoveStored(Wood, MAX_int32);
		// A rate of 0 becomes an empty map, not an entry for wood with the figure 0.
		SetRates(Case.Rate > 0.0f ? TMap<FName, float>{ { Wood, Case.Rate } } : TMap<FName, float>());
		Ward->AddStored(Wood, Case.Stored);
		Tick(Screen);
		EXPECT_EQ(TextOf(Line(TEXT("Protected"))), Case.Text);
		ExpectColour(ColourOf(Line(TEXT("Protected"))), Case.Colour, Case.Name);
	}
}

TEST_F(TavrinCupboardScreen, TheCostAndCoverageLinesListTheDailyUpkeepAndTheArea)
{
	Tick(Screen);
	EXPECT_EQ(TextOf(Line(TEXT("Cost"))), TEXT("Cost per day: nothing"));
	EXPECT_EQ(TextOf(Line(TEXT("Covered"))), TEXT("Pays for 0 pieces within 18 m"));

	// Rates are shown rounded up and sorted by item; names printed as they are, never as formats.
	SetRates({ { Wood, 2.5f }, { Stone, 1.0f }, { FName(TEXT("%s{0}|")), 0.2f } }, 1234);
	// The radius is in centimetres and is rounded to the nearest metre: 1849 is 18.49 m and shows
	// as 18, while 1850 below is 18.5 m and shows as 19.
	Ward->Radius = 1849.0f;
	Tick(Screen);
	// 0.2 shows as 1 and 2.5 as 3, so a small rate never reads as free.
	EXPECT_EQ(TextOf(Line(TEXT("Cost"))), TEXT("Cost per day:  %s{0}| 1    Stone 1    Wood 3"));
	EXPECT_EQ(TextOf(Line(TEXT("Covered"))), TEXT("Pays for 1,234 pieces within 18 m"));
	Ward->Radius = 1850.0f;
	Tick(Screen);
	EXPECT_EQ(TextOf(Line(TEXT("Covered"))), TEXT("Pays for 1,234 pieces within 19 m"));

	// The adapter names the items: the automatic one splits an id into words.
	Builder->CostAdapter = NewObject<UTavrinCostAdapter_Auto>(Builder);
	SetRates({ { FName(TEXT("IronIngot")), 2.0f } });
	Tick(Screen);
	EXPECT_EQ(TextOf(Line(TEXT("Cost"))), TEXT("Cost per day:  Iron Ingot 2"));
	// The rows take their names from the adapter as well. Wood and Stone no longer have a rate and
	// are here only because the pieces cost them.
	EXPECT_EQ(Rows(), TEXT("Iron Ingot=0 Wood=0 Stone=0 collapsed collapsed"));
}

TEST_F(TavrinCupboardScreen, RowsShowTheUpkeepItemsThenTheStockThenWhatThePiecesCostFiveAtMost)
{
	// The first row's "+10" holds the keyboard focus.
	EXPECT_EQ(FWidgetTestAccess::GetFocusedWidget(Controller), ButtonLabelled(Screen, TEXT("+10")));
	Tick(Screen);
	// Piece costs keep the order of the tiers; sorted by name, Stone would come first.
	EXPECT_EQ(Rows(), TEXT("Wood=0 Stone=0 collapsed collapsed collapsed"));

	Ward->AddStored(FName(TEXT("Metal")), 1500);
	Ward->AddStored(Wood, 7);
	SetRates({ { FName(TEXT("Cloth")), 1.0f } });
	Tick(Screen);
	// Cloth leads with none stored because it has a rate. Wood is both in stock and a piece cost
	// but gets one row, at its earlier place.
	EXPECT_EQ(Rows(), TEXT("Cloth=0 Metal=1,500 Wood=7 Stone=0 collapsed"));

	SetRates({ { FName(TEXT("Cloth")), 1.0f }, { FName(TEXT("Fat")), 1.0f }, { FName(TEXT("Gear")), 1.0f } });
	Tick(Screen);
	// Three upkeep items and two stored ones use up the five rows, so Stone, which is only a piece
	// cost, drops out.
	EXPECT_EQ(Rows(), TEXT("Cloth=0 Fat=0 Gear=0 Metal=1,500 Wood=7"));

	// Without a piece set of its own the builder's pieces are the project's default set's.
	SetRates({});
	Ward->RemoveStored(FName(TEXT("Metal")), 1500);
	Ward->RemoveStored(Wood, 7);
	Builder->PieceSet = nullptr;
	// With this gone too, all three sources of rows are empty: no rates, no stock and no pieces.
	Settings.Settings->DefaultPieceSet = nullptr;
	Tick(Screen);
	EXPECT_EQ(Rows(), TEXT("collapsed collapsed collapsed collapsed collapsed"));
}

TEST_F(TavrinCupboardScreen, EachButtonAsksForItsOwnCupboardRequest)
{
	Builder->bAllowTestResources = true;
	Inventory->Counts.Add(Wood, 500);
	Inventory->Counts.Add(Stone, 500);
	// Keeps Wood in the first row even while none is stored, so the row numbers in the steps hold.
	// It also sets the size of the test fill: 7 days at 1 a day is 7 wood.
	SetRates({ { Wood, 1.0f } });
	Tick(Screen);
	struct FStep
	{
		const TCHAR* Button;
		// Which of the buttons with the same label to click, counted from 0; for the row buttons
		// this is the row.
		int32 Index;
		const TCHAR* Answers;
		const TCHAR* Stock;
		const TCHAR* Inventory;
		int32 Listed;
	};
	// The steps build on each other, so their order matters. "-100" on 10 stored wood gives back
	// just those 10, and the inventory returns to 500. The test fill adds 7 wood and leaves the
	// inventory alone. Wood then stands after Stone in the stock, because it had run out and was
	// added anew.
	const FStep Steps[] = {
		{ TEXT("+10"), 0, TEXT("ward Deposit Ok"), TEXT("Wood=10"), TEXT("Stone=500 Wood=490"), 0 },
		{ TEXT("+100"), 1, TEXT("ward Deposit Ok"), TEXT("Wood=10 Stone=100"), TEXT("Stone=400 Wood=490"), 0 },
		{ TEXT("-100"), 0, TEXT("ward Withdraw Ok"), TEXT("Stone=100"), TEXT("Stone=400 Wood=500"), 0 },
		{ TEXT("+ Test resources (free)"), 0, TEXT("ward TestFill Ok"), TEXT("Stone=100 Wood=7"), TEXT("Stone=400 Wood=500"), 0 },
		{ TEXT("-100"), 1, TEXT("ward Withdraw Ok"), TEXT("Wood=7"), TEXT("Stone=500 Wood=500"), 0 },
		{ TEXT("Fill for 7 days"), 0, TEXT("result Use CannotAfford none | ward Fill CannotAfford"), TEXT("Wood=7"), TEXT("Stone=500 Wood=500"), 0 },
		{ TEXT("Authorize me"), 0, TEXT("ward Authorize Ok"), TEXT("Wood=7"), TEXT("Stone=500 Wood=500"), 1 },
		{ TEXT("Remove me"), 0, TEXT("ward Deauthorize Ok"), TEXT("Wood=7"), TEXT("Stone=500 Wood=500"), 0 },
		{ TEXT("Clear the list"), 0, TEXT("ward ClearList Ok"), TEXT("Wood=7"), TEXT("Stone=500 Wood=500"), 0 },
	};
	for (const FStep& Step : Steps)
	{
		SCOPED_TRACE(FString::Printf(TEXT("%s of row %d"), Step.Button, Step.Index));
		Click(ButtonLabelled(Screen, Step.Button, Step.Index));
		// Brings the rows up to date before the next step looks for its button.
		Tick(Screen);
		EXPECT_EQ(TakeAnswers(), Step.Answers);
		EXPECT_EQ(TavrinWardTest::Lines(Ward->GetStored()), Step.Stock);
		EXPECT_EQ(Stock(), Step.Inventory);
		EXPECT_EQ(Ward->GetAuthorizedIds().Num(), Step.Listed);
		// No request, granted or refused, makes the screen ask to be closed.
		EXPECT_EQ(Heard->Take(), TEXT(""));
	}

	// The close button asks nothing of the cupboard.
	Click(ButtonLabelled(Screen, TEXT("Close  [Esc]")));
	EXPECT_EQ(Heard->Take(), TEXT("closed"));
	EXPECT_EQ(TakeAnswers(), TEXT(""));
}

TEST_F(TavrinCupboardScreen, TheBuildRightAndTheAuthorizeButtonTellTheListFromTheOwnership)
{
	ATavrinBuilding* Bobs = World.SpawnBuilding(FVector(0.0f, 400.0f, 0.0f));
	Bobs->SetOwnerInfo(TEXT("Bob"), 5);
	ATavrinWard* BobsWard = PlaceWard(Bobs);
	ASSERT_NE(BobsWard, nullptr);
	struct FCase
	{
		const TCHAR* Name;
		ATavrinWard* Cupboard;
		TArray<FString> Listed;
		const TCHAR* Right;
		const TCHAR* Label;
		const TCHAR* Sent;
	};
	// Owning the building is enough for the build right, but the button looks only at the list, so
	// an unlisted owner is still offered "Authorize me". Ids match whatever their case: "ALICE"
	// and "alice" both count as Alice.
	const FCase Cases[] = {
		{ TEXT("the owner, not listed"), Ward, {}, TEXT("You can build here   -   0 on the list"), TEXT("Authorize me"), TEXT("ward Authorize Ok") },
		{ TEXT("the owner, listed in other letters"), Ward, { TEXT("ALICE") }, TEXT("You can build here   -   1 on the list"), TEXT("Remove me"), TEXT("ward Deauthorize Ok") },
		{ TEXT("a stranger"), BobsWard, { TEXT("Bob"), TEXT("Carol") }, TEXT("You can't build here   -   2 on the list"), TEXT("Authorize me"), TEXT("ward Authorize Ok") },
		{ TEXT("a stranger, listed"), BobsWard, { TEXT("Bob"), TEXT("alice") }, TEXT("You can build here   -   2 on the list"), TEXT("Remove me"), TEXT("ward Deauthorize Ok") },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		// The click of the case before may have changed this list: the first case puts Alice on
		// it.
		Case.Cupboard->ClearAuthorized();
		for (const FString& Id : Case.Listed)
		{
			Case.Cupboard->Authorize(Id);
		}
		// Moves the same screen to another cupboard. The texts are read without a tick, so Setup
		// has to fill them in itself.
		Screen->Setup(Builder, Case.Cupboard);
		EXPECT_EQ(TextOf(Line(TEXT("Authorized"))), Case.Right);
		EXPECT_EQ(TextOf(Line(TEXT("AuthorizeLabel"))), Case.Label);
		TakeAnswers();
		Click(ButtonLabelled(Screen, Case.Label));
		EXPECT_EQ(TakeAnswers(), Case.Sent);
	}
}

TEST_F(TavrinCupboardScreen, TheTestButtonShowsOnlyWhereTestResourcesAreAllowed)
{
	struct FCase
	{
		bool bBuilder;
		bool bSettings;
		ESlateVisibility Visibility;
	};
	// Either switch is enough to show the button; it collapses only when both are off.
	const FCase Cases[] = {
		{ false, false, ESlateVisibility::Collapsed },
		{ true, false, ESlateVisibility::Visible },
		{ false, true, ESlateVisibility::Visible },
		{ true, true, ESlateVisibility::Visible },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FString::Printf(TEXT("builder %d, settings %d"), Case.bBuilder, Case.bSettings));
		Builder->bAllowTestResources = Case.bBuilder;
		Settings.Settings->bAllowTestResources = Case.bSettings;
		Tick(Screen);
		// Fetched by its member name, which finds it while it is collapsed too.
		const UButton* TestButton = Member<UButton>(Screen, TEXT("TestFillButton"));
		ASSERT_NE(TestButton, nullptr);
		EXPECT_EQ(TestButton->GetVisibility(), Case.Visibility);
		EXPECT_EQ(LabelOf(TestButton), TEXT("+ Test resources (free)"));
	}
}

TEST_F(TavrinCupboardScreen, TheCloseKeysCloseAFreshPressAndLeaveEveryOtherKeyToTheGame)
{
	struct FCase
	{
		const FKey* Key;
		bool bRepeat;
		bool bHandled;
		const TCHAR* Heard;
	};
	// A repeated E is handled without closing: the held key neither shuts the screen it has just
	// opened nor goes on to the game. Unhandled keys are left for the game.
	const FCase Cases[] = {
		{ &EKeys::Escape, false, true, TEXT("closed") },
		{ &EKeys::Gamepad_FaceButton_Right, false, true, TEXT("closed") },
		{ &EKeys::E, false, true, TEXT("closed") },
		// Still holding the use key that opened the screen.
		{ &EKeys::E, true, true, TEXT("") },
		{ &EKeys::Enter, false, false, TEXT("") },
		{ &EKeys::Tab, false, false, TEXT("") },
		{ &EKeys::F, false, false, TEXT("") },
		{ &EKeys::One, false, false, TEXT("") },
	};
	// One screen serves all the cases, because a close key only asks for closing and leaves the
	// screen itself in place.
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FString::Printf(TEXT("%s%s"), *Case.Key->ToString(), Case.bRepeat ? TEXT(" repeated") : TEXT("")));
		EXPECT_EQ(PressKey(Screen, *Case.Key, Case.bRepeat), Case.bHandled);
		EXPECT_EQ(Heard->Take(), Case.Heard);
	}
	EXPECT_EQ(TakeAnswers(), TEXT(""));
}

TEST_F(TavrinCupboardScreen, WithoutItsCupboardTheScreenSendsNothingAndAsksToCloseOnEveryTick)
{
	Tick(Screen);
	EXPECT_EQ(Heard->Take(), TEXT(""));
	Ward->Destroy();
	Tick(Screen);
	EXPECT_EQ(Heard->Take(), TEXT("closed"));
	// The owner may not have closed it yet: it keeps asking.
	Tick(Screen);
	EXPECT_EQ(Heard->Take(), TEXT("closed"));

	struct FCase
	{
		const TCHAR* Name;
		UTavrinBuilderComponent* WithBuilder;
		ATavrinWard* WithWard;
	};
	// A second cupboard, since the fixture's own has just been destroyed.
	ATavrinWard* Other = PlaceWard(Home, FVector(-150.0f, 0.0f, 0.0f));
	const FCase Cases[] = {
		{ TEXT("neither builder nor cupboard"), nullptr, nullptr },
		{ TEXT("no builder"), nullptr, Other },
		{ TEXT("no cupboard"), Builder, nullptr },
	};
	// With wood to pay and test resources allowed, only the absent builder or cupboard can be what
	// stops a request.
	Inventory->Counts.Add(Wood, 500);
	Builder->bAllowTestResources = true;
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		UTavrinCupboardWidget* Fresh = MakeScreen<UTavrinCupboardWidget>();
		ASSERT_NE(Fresh, nullptr);
		Fresh->Setup(Case.WithBuilder, Case.WithWard);
		for (const TCHAR* Label : { TEXT("+10"), TEXT("+100"), TEXT("-100"), TEXT("Fill for 7 days"), TEXT("+ Test resources (free)"), TEXT("Authorize me"), TEXT("Clear the list") })
		{
			// Clicks every button that bears the label, so "+10" is tried on each row; a label the
			// screen does not show is simply passed over.
			for (UButton* Button : ButtonsLabelled(Fresh, Label))
			{
				Click(Button);
			}
		}
		EXPECT_EQ(TakeAnswers(), TEXT(""));
		EXPECT_EQ(Heard->Take(), TEXT(""));
		Tick(Fresh);
		// Only a missing cupboard makes the screen ask to close, and only on a tick; without a
		// builder it stays open and does nothing.
		EXPECT_EQ(Heard->Take(), Case.WithWard ? TEXT("") : TEXT("closed"));
	}
	EXPECT_EQ(TavrinWardTest::Lines(Other->GetStored()), TEXT(""));
	EXPECT_EQ(Other->GetAuthorizedIds().Num(), 0);
}

TEST_F(TavrinCupboardScreen, TheScreenIsItsFixedWidthPlusThePanelsPaddingWhateverItShows)
{
	for (const TCHAR* Item : { TEXT("Wood"), TEXT("AVeryLongItemIdThatWouldNeverFitIntoTheRowOfTheScreenIfTheRowGrewWithIt") })
	{
		SCOPED_TRACE(Item);
		// The large rate and the highest possible count also make the cost and coverage lines
		// long, so the width is tested against more than the row's item name.
		SetRates({ { FName(Item), 1000000.0f } }, MAX_int32);
		Tick(Screen);
		EXPECT_EQ(FWidgetLayout::MeasureWidget(Screen).X, 568.0f);
	}
}
