/*
 * Builds the cupboard screen in code, then redraws it from the ward on each tick that
 * KeepScreenShowing allows. Presses travel the other way: a button callback ends in SendAction,
 * which hands the request to the builder component and leaves the screen as it was. Setup has to
 * supply the builder and the ward first; both are held weakly, and Refresh and SendAction do
 * nothing when either is gone. The rows join the two paths, because Refresh writes a row's ItemId
 * and the row's buttons read it at the moment of the press.
 */
#include "UI/TavrinCupboardWidget.h"

#include "Blueprint/WidgetTree.h"
#include "Components/Border.h"
#include "Components/Button.h"
#include "Components/HorizontalBox.h"
#include "Components/HorizontalBoxSlot.h"
#include "Components/SizeBox.h"
#include "Components/SlateWrapperTypes.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Components/VerticalBoxSlot.h"
#include "Engine/Texture2D.h"
#include "InputCoreTypes.h"
#include "Internationalization/Internationalization.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinPieceSet.h"
#include "Data/TavrinSettings.h"
#include "Player/TavrinBuilderComponent.h"
#include "Player/TavrinCostAdapter.h"
#include "UI/TavrinScreenParts.h"
#include "UI/TavrinWidgetBlocks.h"
#include "World/TavrinWard.h"

namespace
{
	// Below a minute of stock the pieces are as good as unprotected.
	constexpr float EmptySeconds = 60.0f;
	// From six hours on the stock reads as healthy.
	constexpr float HealthySeconds = 21600.0f;
	// Under six hours the line sits this far from the bad colour towards the good one.
	constexpr float ShortStockBlend = 0.4f;

	// Without a cost adapter the raw item id becomes the text, so cost lines and rows still say
	// which item they mean.
	FText ItemName(UTavrinCostAdapter* Adapter, FName ItemId)
	{
		return Adapter ? Adapter->GetItemName(ItemId) : FText::FromName(ItemId);
	}
}

// Initialization runs once per widget instance, while construction can run again whenever the
// widget is shown, so building here cannot add a second set of rows.
void UTavrinCupboardWidget::NativeOnInitialized()
{
	Super::NativeOnInitialized();
	BuildWidgetTree();
}

void UTavrinCupboardWidget::BuildWidgetTree()
{
	UTexture2D* PanelTexture = nullptr;
	UBorder* Root = MakeScreenRoot(WidgetTree, FMargin(24.0f, 20.0f, 24.0f, 20.0f), PanelTexture);
	// Leaving here keeps every widget pointer null. Refresh tests Protected and Setup tests
	// FirstButton, so the screen then stays empty instead of crashing.
	if (!Root)
	{
		return;
	}
	const FTavrinTheme& Theme = UTavrinSettings::Get()->Theme;
	USizeBox* Width = WidgetTree->ConstructWidget<USizeBox>();
	Width->SetWidthOverride(520.0f);
	Root->SetContent(Width);
	UVerticalBox* Column = WidgetTree->ConstructWidget<UVerticalBox>();
	Width->SetContent(Column);

	auto AddLine = [Column](UWidget* Line, const FMargin& Padding)
	{
		UVerticalBoxSlot* LineSlot = Column->AddChildToVerticalBox(Line);
		LineSlot->SetPadding(Padding);
		return LineSlot;
	};
	// The lambda copies PanelTexture when it is created, so it has to stay below the
	// MakeScreenRoot call. OutLabel is for a caption that changes later; the authorize button is
	// the one that passes it.
	auto Button = [this, PanelTexture](const FText& Label, TFunction<void()> Callback, int32 FontSize, UTextBlock** OutLabel)
	{
		return MakeButton(WidgetTree, this, Actions, Label, MoveTemp(Callback), FontSize, PanelTexture, OutLabel);
	};

	UTextBlock* Title = MakeText(WidgetTree, 19, Theme.Accent, true);
	Title->SetText(NSLOCTEXT("Tavrin", "CupboardTitle", "TOOL CUPBOARD"));
	AddLine(Title, FMargin(0.0f));

	Protected = MakeText(WidgetTree, 17, Theme.Good, true);
	AddLine(Protected, FMargin(0.0f, 8.0f, 0.0f, 2.0f));
	Cost = MakeText(WidgetTree, 13, Theme.Text, false);
	AddLine(Cost, FMargin(0.0f));
	Covered = MakeText(WidgetTree, 12, Theme.TextDim, false);
	AddLine(Covered, FMargin(0.0f, 2.0f, 0.0f, 10.0f));

	UTextBlock* Heading = MakeText(WidgetTree, 13, Theme.Accent, true);
	Heading->SetText(NSLOCTEXT("Tavrin", "CupboardStored", "STORED FOR UPKEEP"));
	AddLine(Heading, FMargin(0.0f, 0.0f, 0.0f, 4.0f));

	// The sign does two jobs: "%+d" prints it in the caption (10 gives "+10", -100 gives "-100"),
	// and SendRowAmount reads it to choose between deposit and withdrawal.
	const int32 RowAmounts[] = { 10, 100, -100 };
	// All the rows are made up front. Refresh later fills or collapses them, so a changing item
	// list creates no widgets and leaves the button callbacks bound.
	for (int32 RowIndex = 0; RowIndex < RowCount; ++RowIndex)
	{
		FTavrinCupboardRow& Row = Rows[RowIndex];
		Row.RowBox = WidgetTree->ConstructWidget<UHorizontalBox>();
		Column->AddChildToVerticalBox(Row.RowBox);

		Row.NameText = MakeText(WidgetTree, 14, Theme.Text, false);
		UHorizontalBoxSlot* NameSlot = Row.RowBox->AddChildToHorizontalBox(Row.NameText);
		// The name takes whatever width is left over, which keeps the amounts and buttons lined up
		// at the right edge across rows.
		NameSlot->SetSize(FSlateChildSize(ESlateSizeRule::Fill));
		NameSlot->SetVerticalAlignment(VAlign_Center);

		Row.AmountText = MakeText(WidgetTree, 14, Theme.Text, true);
		UHorizontalBoxSlot* AmountSlot = Row.RowBox->AddChildToHorizontalBox(Row.AmountText);
		AmountSlot->SetPadding(FMargin(8.0f, 0.0f, 12.0f, 0.0f));
		AmountSlot->SetVerticalAlignment(VAlign_Center);

		for (const int32 Amount : RowAmounts)
		{
			// The callback captures the row's index, not its item, because Refresh may put another
			// item in the row after the button is made.
			UButton* AmountButton = Button(FText::FromString(FString::Printf(TEXT("%+d"), Amount)), [this, RowIndex, Amount]()
			{
				SendRowAmount(RowIndex, Amount);
			}, 12, nullptr);
			Row.RowBox->AddChildToHorizontalBox(AmountButton)->SetPadding(FMargin(3.0f, 2.0f, 3.0f, 2.0f));
			if (!FirstButton)
			{
				FirstButton = AmountButton;
			}
		}
	}

	UHorizontalBox* Filling = WidgetTree->ConstructWidget<UHorizontalBox>();
	AddLine(Filling, FMargin(0.0f, 8.0f, 0.0f, 8.0f));
	// The request carries neither an item nor a number of days. The seven days exist here as
	// caption text alone, so the caption and the handling of Fill have to be changed together.
	UButton* FillButton = Button(NSLOCTEXT("Tavrin", "CupboardFill", "Fill for 7 days"), [this]()
	{
		SendAction(ETavrinWardAction::Fill, NAME_None, 0);
	}, 13, nullptr);
	Filling->AddChildToHorizontalBox(FillButton)->SetPadding(FMargin(0.0f, 0.0f, 6.0f, 0.0f));
	TestFillButton = Button(NSLOCTEXT("Tavrin", "CupboardTestFill", "+ Test resources (free)"), [this]()
	{
		SendAction(ETavrinWardAction::TestFill, NAME_None, 0);
	}, 13, nullptr);
	Filling->AddChildToHorizontalBox(TestFillButton);

	Authorized = MakeText(WidgetTree, 13, Theme.Text, false);
	AddLine(Authorized, FMargin(0.0f, 6.0f, 0.0f, 4.0f));

	UHorizontalBox* List = WidgetTree->ConstructWidget<UHorizontalBox>();
	Column->AddChildToVerticalBox(List);
	// This caption is just a starting text; Refresh rewrites it through AuthorizeLabel. The
	// callback decides between the two actions when pressed, not from the caption.
	UButton* AuthorizeButton = Button(NSLOCTEXT("Tavrin", "CupboardAuthorize", "Authorize me"), [this]()
	{
		SendAuthorizeToggle();
	}, 13, &AuthorizeLabel);
	List->AddChildToHorizontalBox(AuthorizeButton)->SetPadding(FMargin(0.0f, 0.0f, 6.0f, 0.0f));
	UButton* ClearButton = Button(NSLOCTEXT("Tavrin", "CupboardClear", "Clear the list"), [this]()
	{
		SendAction(ETavrinWardAction::ClearList, NAME_None, 0);
	}, 13, nullptr);
	List->AddChildToHorizontalBox(ClearButton);

	UButton* CloseButton = Button(NSLOCTEXT("Tavrin", "CupboardClose", "Close  [Esc]"), [this]()
	{
		Close();
	}, 13, nullptr);
	AddLine(CloseButton, FMargin(0.0f, 12.0f, 0.0f, 0.0f))->SetHorizontalAlignment(HAlign_Fill);
}

void UTavrinCupboardWidget::Setup(UTavrinBuilderComponent* InBuilder, ATavrinWard* InWard)
{
	Builder = InBuilder;
	Ward = InWard;
	// Fills the lines at once, so the screen does not show blank texts until its first tick.
	Refresh();
	if (FirstButton)
	{
		// Key events bubble up from the focused widget, so focus on a button inside the screen is
		// what lets NativeOnKeyDown see the closing key.
		FirstButton->SetKeyboardFocus();
	}
}

void UTavrinCupboardWidget::Close()
{
	OnClosed.Broadcast();
}

void UTavrinCupboardWidget::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	Super::NativeTick(MyGeometry, InDeltaTime);
	// The figures are polled, so replicated changes show up without binding any event. Only the
	// ward's validity is passed on here; a missing builder is caught inside Refresh.
	if (KeepScreenShowing(Ward.IsValid(), OnClosed))
	{
		Refresh();
	}
}

FReply UTavrinCupboardWidget::NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent)
{
	if (HandleScreenCloseKey(InKeyEvent, OnClosed))
	{
		return FReply::Handled();
	}
	return Super::NativeOnKeyDown(InGeometry, InKeyEvent);
}

// Both weak pointers are resolved anew for each press, since either object may have gone since
// Setup. Actions that do not concern a single row pass NAME_None and 0.
void UTavrinCupboardWidget::SendAction(ETavrinWardAction Action, FName ItemId, int32 Count)
{
	UTavrinBuilderComponent* Player = Builder.Get();
	ATavrinWard* Cupboard = Ward.Get();
	if (!Player || !Cupboard)
	{
		return;
	}
	Player->RequestWardAction(Cupboard, Action, ItemId, Count);
}

void UTavrinCupboardWidget::SendRowAmount(int32 RowIndex, int32 Amount)
{
	// RowIndex is not checked and must lie in 0 to RowCount - 1, which holds for the indices
	// captured while the rows are built. The "-100" button of row 2 thus sends Withdraw with that
	// row's item and 100.
	const FName ItemId = Rows[RowIndex].ItemId;
	if (Amount >= 1)
	{
		SendAction(ETavrinWardAction::Deposit, ItemId, Amount);
	}
	else
	{
		SendAction(ETavrinWardAction::Withdraw, ItemId, FMath::Abs(Amount));
	}
}

void UTavrinCupboardWidget::SendAuthorizeToggle()
{
	// IsBuilderListed dereferences both pointers unchecked, so this test has to come before it and
	// not be left to SendAction.
	if (!Builder.IsValid() || !Ward.IsValid())
	{
		return;
	}
	SendAction(IsBuilderListed() ? ETavrinWardAction::Deauthorize : ETavrinWardAction::Authorize, NAME_None, 0);
}

// Requires a valid builder and ward; Refresh and SendAuthorizeToggle check both first. Ids that
// differ only in letter case count as the same player.
bool UTavrinCupboardWidget::IsBuilderListed() const
{
	const FString PlayerId = Builder->GetBuilderId().PlayerId;
	return Ward->GetAuthorizedIds().ContainsByPredicate([&PlayerId](const FString& Listed)
	{
		return Listed.Equals(PlayerId, ESearchCase::IgnoreCase);
	});
}

void UTavrinCupboardWidget::Refresh()
{
	UTavrinBuilderComponent* Player = Builder.Get();
	ATavrinWard* Cupboard = Ward.Get();
	// Protected stands for the whole tree: BuildWidgetTree either stops before making it or goes
	// on to make the rest, so most widgets below are used without a check of their own.
	if (!Protected || !Player || !Cupboard)
	{
		return;
	}
	const UTavrinSettings* Settings = UTavrinSettings::Get();
	const FTavrinTheme& Theme = Settings->Theme;
	UTavrinCostAdapter* Adapter = Player->GetCostAdapter();

	const float Seconds = Cupboard->GetProtectedSeconds();
	// The order of these tests matters. Switched-off upkeep wins over any figure, and a negative
	// figure, meaning nothing to pay, has to be caught before the EmptySeconds test it would also
	// pass. So -1 reads "Nothing to pay", 30 reads "Out of resources" and 3600 shows a duration.
	if (!Settings->bUpkeepEnabled)
	{
		Protected->SetText(NSLOCTEXT("Tavrin", "CupboardNoUpkeep", "Protected: this game has no upkeep"));
		Protected->SetColorAndOpacity(FSlateColor(Theme.Good));
	}
	else if (Seconds < 0.0f)
	{
		Protected->SetText(NSLOCTEXT("Tavrin", "CupboardNothingToPay", "Nothing to pay for yet"));
		Protected->SetColorAndOpacity(FSlateColor(Theme.TextDim));
	}
	else if (Seconds < EmptySeconds)
	{
		Protected->SetText(NSLOCTEXT("Tavrin", "CupboardEmpty", "Out of resources: the pieces are decaying!"));
		Protected->SetColorAndOpacity(FSlateColor(Theme.Bad));
	}
	else
	{
		Protected->SetText(FText::Format(NSLOCTEXT("Tavrin", "CupboardProtected", "Protected for {0}"), ATavrinWard::FormatDuration(Seconds)));
		// The colour changes in steps and does not fade with the stock: 3600 and 21599 seconds
		// give the same blend, and 21600 gives the full good colour.
		const FLinearColor Colour = Seconds >= HealthySeconds ? Theme.Good : FLinearColor::LerpUsingHSV(Theme.Bad, Theme.Good, ShortStockBlend);
		Protected->SetColorAndOpacity(FSlateColor(Colour));
	}

	FString CostLine;
	for (const FTavrinItemCost& Line : Cupboard->GetUpkeepPerDay())
	{
		// The separator goes in front of every entry but the first, so costs of 40 and 25 read
		// like "Wood 40    Stone 25" with no trailing gap.
		CostLine += FString::Printf(TEXT("%s%s %d"), CostLine.IsEmpty() ? TEXT("") : TEXT("    "), *ItemName(Adapter, Line.ItemId).ToString(), Line.Count);
	}
	if (Cupboard->GetUpkeepPerDay().Num() > 0)
	{
		Cost->SetText(FText::Format(NSLOCTEXT("Tavrin", "CupboardCost", "Cost per day:  {0}"), FText::FromString(CostLine)));
	}
	else
	{
		Cost->SetText(NSLOCTEXT("Tavrin", "CupboardNoCost", "Cost per day: nothing"));
	}

	// Radius is in centimetres, the engine's unit, and is rounded to whole metres: 2550 shows as
	// 26.
	Covered->SetText(FText::Format(NSLOCTEXT("Tavrin", "CupboardCovered", "Pays for {0} pieces within {1} m"),
		FText::AsNumber(Cupboard->GetCoveredPieces()), FText::AsNumber(FMath::RoundToInt(Cupboard->Radius / 100.0f))));

	// The list may be longer than the rows. Items past the fifth are not shown, so the order set
	// by GatherItemIds decides which ones drop out.
	const TArray<FName> Ids = GatherItemIds();
	for (int32 RowIndex = 0; RowIndex < RowCount; ++RowIndex)
	{
		FTavrinCupboardRow& Row = Rows[RowIndex];
		if (RowIndex >= Ids.Num())
		{
			Row.RowBox->SetVisibility(ESlateVisibility::Collapsed);
			continue;
		}
		// A row collapsed by an earlier refresh has to be turned on again here when the item list
		// grows.
		Row.RowBox->SetVisibility(ESlateVisibility::Visible);
		Row.ItemId = Ids[RowIndex];
		Row.NameText->SetText(ItemName(Adapter, Row.ItemId));
		Row.AmountText->SetText(FText::AsNumber(Cupboard->GetStoredCount(Row.ItemId)));
	}

	TestFillButton->SetVisibility(Player->CanUseTestResources() ? ESlateVisibility::Visible : ESlateVisibility::Collapsed);

	// This asks for the right to build, which is wider than being on the list. "You can build
	// here" may therefore stand above a button that still says "Authorize me".
	const FText Right = Cupboard->IsAuthorized(Player->GetBuilderId())
		? NSLOCTEXT("Tavrin", "CupboardYouCan", "You can build here")
		: NSLOCTEXT("Tavrin", "CupboardYouCant", "You can't build here");
	Authorized->SetText(FText::Format(NSLOCTEXT("Tavrin", "CupboardAuthorized", "{0}   -   {1} on the list"), Right, FText::AsNumber(Cupboard->GetAuthorizedIds().Num())));

	if (AuthorizeLabel)
	{
		AuthorizeLabel->SetText(IsBuilderListed()
			? NSLOCTEXT("Tavrin", "CupboardDeauthorize", "Remove me")
			: NSLOCTEXT("Tavrin", "CupboardAuthorizeMe", "Authorize me"));
	}
}

// AddUnique keeps an item at its first position: upkeep of wood and stone with a stock of stone
// and metal gives wood, stone, metal, and the piece costs follow. Upkeep items come first so that
// they are the last to lose their row.
TArray<FName> UTavrinCupboardWidget::GatherItemIds() const
{
	TArray<FName> Ids;
	const ATavrinWard* Cupboard = Ward.Get();
	if (!Cupboard)
	{
		return Ids;
	}
	for (const FTavrinItemCost& Line : Cupboard->GetUpkeepPerDay())
	{
		Ids.AddUnique(Line.ItemId);
	}
	for (const FTavrinItemCost& Line : Cupboard->GetStored())
	{
		Ids.AddUnique(Line.ItemId);
	}
	const UTavrinBuilderComponent* Player = Builder.Get();
	AddCostItemIds(Player ? Player->GetPieceSet() : nullptr, Ids);
	return Ids;
}
