// A user widget's life: created for a local player, initialised once, constructed on entering a
// live tree and destructed on leaving it (children and parents in the engine's orders), never
// destroyed by leaving; a destruct during the widget's own tick waits for the tick.
#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetTestAccess.h"
#include "Blueprint/WidgetTree.h"
#include "Components/CanvasPanel.h"
#include "Components/VerticalBox.h"
#include "GameFramework/PlayerTestAccess.h"
#include "UMGTestWorld.h"

#include <gtest/gtest.h>

namespace
{
	std::vector<std::string> Journal()
	{
		std::vector<std::string> Events;
		for (const FString& Event : FUMGTestJournal::Get())
		{
			Events.push_back(*Event);
		}
		FUMGTestJournal::Reset();
		return Events;
	}

	UJournalWidget* MakeWidget(UObject* Owner, const TCHAR* Name)
	{
		if (APlayerController* Player = Cast<APlayerController>(Owner))
		{
			return CreateWidget<UJournalWidget>(Player, UJournalWidget::StaticClass(), FName(Name));
		}
		return CreateWidget<UJournalWidget>(CastChecked<UUserWidget>(Owner), UJournalWidget::StaticClass(), FName(Name));
	}
}

TEST(UserWidgetLifecycle, CreateWidgetInitialisesOnceForLocalPlayersOnly)
{
	FUMGTestWorld Test;
	UJournalWidget* Hud = MakeWidget(Test.Player, TEXT("Hud"));
	ASSERT_NE(Hud, nullptr);
	EXPECT_EQ(Hud->PlayerAtInitialize, Test.Player);
	EXPECT_TRUE(Hud->bHadTreeAtInitialize);
	EXPECT_EQ(Hud->GetOwningPlayer(), Test.Player);
	EXPECT_EQ(Hud->GetWorld(), Test.World);
	EXPECT_FALSE(Hud->Initialize());
	EXPECT_EQ(Journal(), (std::vector<std::string>{ "Init:Hud" }));

	// A widget owned by a widget takes its player; so does one made through a widget tree.
	UJournalWidget* Inner = MakeWidget(Hud, TEXT("Inner"));
	ASSERT_NE(Inner, nullptr);
	EXPECT_EQ(Inner->GetOwningPlayer(), Test.Player);
	UJournalWidget* FromTree = Hud->WidgetTree->ConstructWidget<UJournalWidget>(UJournalWidget::StaticClass(), TEXT("FromTree"));
	ASSERT_NE(FromTree, nullptr);
	EXPECT_EQ(FromTree->GetOwningPlayer(), Test.Player);
	EXPECT_EQ(FromTree->GetOuter(), Hud->WidgetTree);

	// A server's controller of a remote player, an abstract class and no class give no widget.
	FPlayerTestAccess::SetIsLocalPlayerController(Test.Player, false);
	EXPECT_EQ(CreateWidget<UJournalWidget>(Test.Player, UJournalWidget::StaticClass()), nullptr);
	FPlayerTestAccess::SetIsLocalPlayerController(Test.Player, true);
	EXPECT_EQ(CreateWidget<UUserWidget>(Test.Player, UAbstractJournalWidget::StaticClass()), nullptr);
	EXPECT_EQ(CreateWidget<UUserWidget>(Test.Player, TSubclassOf<UUserWidget>()), nullptr);
	EXPECT_EQ(CreateWidget<UJournalWidget>(static_cast<APlayerController*>(nullptr)), nullptr);
}

TEST(UserWidgetLifecycle, EnteringAndLeavingTheViewportConstructsChildrenFirstAndDestructsParentsFirst)
{
	FUMGTestWorld Test;
	UJournalWidget* Hud = MakeWidget(Test.Player, TEXT("Hud"));
	UJournalWidget* Inner = MakeWidget(Hud, TEXT("Inner"));
	Hud->Root->AddChildToCanvas(Inner);
	Journal();

	Hud->AddToViewport();
	EXPECT_TRUE(Hud->IsInViewport());
	EXPECT_TRUE(FWidgetTestAccess::IsInLiveTree(Inner));
	EXPECT_EQ(Journal(), (std::vector<std::string>{ "Construct:Inner", "Construct:Hud" }));
	// Added twice, the widget stays constructed once.
	Hud->AddToViewport();
	EXPECT_EQ(FWidgetTestAccess::GetViewportWidgets(Test.Player).Num(), 1);
	EXPECT_TRUE(Journal().empty());

	TWeakObjectPtr<UJournalWidget> WeakHud = Hud;
	Hud->RemoveFromParent();
	EXPECT_FALSE(Hud->IsInViewport());
	EXPECT_FALSE(FWidgetTestAccess::IsInLiveTree(Inner));
	EXPECT_EQ(Journal(), (std::vector<std::string>{ "Destruct:Hud", "Destruct:Inner" }));
	EXPECT_TRUE(WeakHud.IsValid());
	EXPECT_EQ(Hud->Root->GetChildAt(0), Inner);

	// Back on the screen, the same widgets are constructed again.
	Hud->AddToViewport();
	EXPECT_EQ(Journal(), (std::vector<std::string>{ "Construct:Inner", "Construct:Hud" }));
}

TEST(UserWidgetLifecycle, AddingToAndRemovingFromALivePanelConstructsAndDestructs)
{
	FUMGTestWorld Test;
	UJournalWidget* Hud = MakeWidget(Test.Player, TEXT("Hud"));
	Hud->AddToViewport();
	UJournalWidget* Screen = MakeWidget(Hud, TEXT("Screen"));
	UVerticalBox* Box = Hud->WidgetTree->ConstructWidget<UVerticalBox>();
	Box->AddChildToVerticalBox(Screen);
	Journal();

	// Nothing happens inside a panel that is not in a live tree yet; adding the panel brings it in.
	Hud->Root->AddChildToCanvas(Box);
	EXPECT_EQ(Journal(), (std::vector<std::string>{ "Construct:Screen" }));
	Screen->RemoveFromParent();
	EXPECT_EQ(Journal(), (std::vector<std::string>{ "Destruct:Screen" }));
	EXPECT_EQ(Box->GetChildrenCount(), 0);
	EXPECT_EQ(Screen->Slot, nullptr);

	// Moving a live widget to another live panel leaves one tree and enters the other.
	Hud->Root->AddChildToCanvas(Screen);
	Journal();
	Box->AddChildToVerticalBox(Screen);
	EXPECT_EQ(Journal(), (std::vector<std::string>{ "Destruct:Screen", "Construct:Screen" }));
	EXPECT_EQ(Hud->Root->GetChildIndex(Screen), INDEX_NONE);
	EXPECT_EQ(Screen->GetParent(), Box);
}

TEST(UserWidgetLifecycle, RemovedDuringItsOwnTickItIsDestructedAfterTheTickReturns)
{
	FUMGTestWorld Test;
	UJournalWidget* Hud = MakeWidget(Test.Player, TEXT("Hud"));
	UJournalWidget* Screen = MakeWidget(Hud, TEXT("Screen"));
	UJournalWidget* Other = MakeWidget(Hud, TEXT("Other"));
	Hud->Root->AddChildToCanvas(Screen);
	Hud->Root->AddChildToCanvas(Other);
	Hud->AddToViewport();
	// The screen asks to close from its tick and removes the other widget on the way: the other
	// goes at once, the screen itself once its tick has returned.
	Screen->OnTick = [Other](UJournalWidget& Self)
	{
		Other->RemoveFromParent();
		Self.RemoveFromParent();
		FUMGTestJournal::Get().Add(TEXT("Removed"));
	};
	Journal();

	FWidgetTestAccess::TickViewport(Test.Player, 0.1f);
	EXPECT_EQ(Journal(), (std::vector<std::string>{
		"Tick:Hud", "TickEnd:Hud", "Tick:Screen", "Destruct:Other", "Removed", "TickEnd:Screen", "Destruct:Screen" }));
	EXPECT_FALSE(FWidgetTestAccess::IsConstructed(Screen));

	// A widget removed and added back inside its own tick is never destructed.
	Hud->Root->AddChildToCanvas(Screen);
	Screen->OnTick = [Hud](UJournalWidget& Self)
	{
		Self.RemoveFromParent();
		Hud->Root->AddChildToCanvas(&Self);
	};
	Journal();
	FWidgetTestAccess::TickViewport(Test.Player, 0.1f);
	EXPECT_EQ(Journal(), (std::vector<std::string>{ "Tick:Hud", "TickEnd:Hud", "Tick:Screen", "TickEnd:Screen" }));
	EXPECT_TRUE(FWidgetTestAccess::IsConstructed(Screen));
}

TEST(UserWidgetLifecycle, TheTickPassGoesDepthFirstParentFirstOnlyWhereDrawn)
{
	FUMGTestWorld Test;
	UJournalWidget* Hud = MakeWidget(Test.Player, TEXT("Hud"));
	UJournalWidget* Wheel = MakeWidget(Hud, TEXT("Wheel"));
	UJournalWidget* Slot = MakeWidget(Wheel, TEXT("WheelSlot"));
	UJournalWidget* Help = MakeWidget(Hud, TEXT("Help"));
	Wheel->Root->AddChildToCanvas(Slot);
	Hud->Root->AddChildToCanvas(Wheel);
	Hud->Root->AddChildToCanvas(Help);
	Hud->AddToViewport(1);
	UJournalWidget* Below = MakeWidget(Test.Player, TEXT("Below"));
	Below->AddToViewport(0);
	Journal();

	FWidgetTestAccess::TickViewport(Test.Player, 0.1f);
	EXPECT_EQ(Journal(), (std::vector<std::string>{
		"Tick:Below", "TickEnd:Below", "Tick:Hud", "TickEnd:Hud", "Tick:Wheel", "TickEnd:Wheel",
		"Tick:WheelSlot", "TickEnd:WheelSlot", "Tick:Help", "TickEnd:Help" }));

	// Visibility is read when the pass reaches a widget: the HUD hides the wheel in its own tick,
	// so the wheel's subtree is skipped in that same frame; hidden and collapsed alike.
	Hud->OnTick = [Wheel](UJournalWidget&) { Wheel->SetVisibility(ESlateVisibility::Collapsed); };
	Help->SetVisibility(ESlateVisibility::Hidden);
	Below->SetVisibility(ESlateVisibility::HitTestInvisible);
	FWidgetTestAccess::TickViewport(Test.Player, 0.1f);
	EXPECT_EQ(Journal(), (std::vector<std::string>{ "Tick:Below", "TickEnd:Below", "Tick:Hud", "TickEnd:Hud" }));

	// A panel that is not drawn hides the user widgets inside it too.
	Hud->OnTick = nullptr;
	Wheel->SetVisibility(ESlateVisibility::SelfHitTestInvisible);
	Wheel->Root->SetVisibility(ESlateVisibility::Collapsed);
	FWidgetTestAccess::TickViewport(Test.Player, 0.1f);
	EXPECT_EQ(Journal(), (std::vector<std::string>{
		"Tick:Below", "TickEnd:Below", "Tick:Hud", "TickEnd:Hud", "Tick:Wheel", "TickEnd:Wheel" }));
}

TEST(UserWidgetLifecycle, EachMachinesViewportIsItsOwnAndAWidgetWithoutOneIsNeverShown)
{
	FUMGTestWorld Test;
	FUMGTestWorld Other;
	UJournalWidget* First = MakeWidget(Test.Player, TEXT("First"));
	UJournalWidget* Second = MakeWidget(Other.Player, TEXT("Second"));
	First->AddToViewport();
	Second->AddToViewport();
	Journal();

	EXPECT_EQ(FWidgetTestAccess::GetViewportWidgets(Test.Player), TArray<UUserWidget*>({ First }));
	EXPECT_EQ(FWidgetTestAccess::GetViewportWidgets(Other.Player), TArray<UUserWidget*>({ Second }));
	EXPECT_EQ(FWidgetTestAccess::GetViewportOf(First->Root), Test.World->GetGameViewport());
	FWidgetTestAccess::TickViewport(Other.Player, 0.1f);
	EXPECT_EQ(Journal(), (std::vector<std::string>{ "Tick:Second", "TickEnd:Second" }));

	// A user widget with no owning player has no viewport to go to; it is never constructed.
	UJournalWidget* Orphan = NewObject<UJournalWidget>(Test.World, TEXT("Orphan"));
	EXPECT_TRUE(Orphan->Initialize());
	EXPECT_NE(Orphan->WidgetTree, nullptr);
	Orphan->AddToViewport();
	EXPECT_FALSE(Orphan->IsInViewport());
	EXPECT_EQ(FWidgetTestAccess::GetViewportWidgets(Test.Player), TArray<UUserWidget*>({ First }));
	EXPECT_TRUE(Journal().empty());
}

TEST(UserWidgetLifecycle, AWidgetClosedByItsOwnKeyHandlerIsDestructedWhenTheHandlerEnds)
{
	FUMGTestWorld Test;
	UJournalWidget* Hud = MakeWidget(Test.Player, TEXT("Hud"));
	UJournalWidget* Keypad = MakeWidget(Hud, TEXT("Keypad"));
	Hud->Root->AddChildToCanvas(Keypad);
	Hud->AddToViewport();
	Keypad->bHandleKeys = true;
	Journal();

	// The input driver brackets every user widget on the key's path; the keypad's handler closes it.
	const FKeyEvent Escape(EKeys::Escape, FModifierKeysState(), 0, false, 0, 0);
	FWidgetTestAccess::BeginHandler(Hud);
	FWidgetTestAccess::BeginHandler(Keypad);
	EXPECT_TRUE(FWidgetTestAccess::KeyDown(Keypad, Escape).IsEventHandled());
	Keypad->RemoveFromParent();
	EXPECT_EQ(Journal(), (std::vector<std::string>{ "Key:Keypad" }));
	EXPECT_FALSE(FWidgetTestAccess::KeyDown(Hud, Escape).IsEventHandled());
	FWidgetTestAccess::EndHandler(Keypad);
	EXPECT_EQ(Journal(), (std::vector<std::string>{ "Key:Hud", "Destruct:Keypad" }));
	FWidgetTestAccess::EndHandler(Hud);
	EXPECT_TRUE(Journal().empty());
	EXPECT_TRUE(FWidgetTestAccess::IsConstructed(Hud));

	// An unbalanced end changes nothing.
	FWidgetTestAccess::EndHandler(Hud);
	Hud->RemoveFromParent();
	EXPECT_EQ(Journal(), (std::vector<std::string>{ "Destruct:Hud" }));
}

TEST(UserWidgetLifecycle, ViewportsOrderByZOrderAndKeepTheirPlayers)
{
	FUMGTestWorld Test;
	UJournalWidget* Top = MakeWidget(Test.Player, TEXT("Top"));
	UJournalWidget* Bottom = MakeWidget(Test.Player, TEXT("Bottom"));
	UJournalWidget* Middle = MakeWidget(Test.Player, TEXT("Middle"));
	UJournalWidget* AlsoMiddle = MakeWidget(Test.Player, TEXT("AlsoMiddle"));
	Top->AddToViewport(10);
	Bottom->AddToViewport(-1);
	Middle->AddToViewport(3);
	EXPECT_TRUE(AlsoMiddle->AddToPlayerScreen(3));
	EXPECT_FALSE(AlsoMiddle->AddToPlayerScreen(3));
	EXPECT_EQ(FWidgetTestAccess::GetViewportWidgets(Test.Player), TArray<UUserWidget*>({ Bottom, Middle, AlsoMiddle, Top }));
	EXPECT_EQ(FWidgetTestAccess::GetViewportZOrder(Top), 10);

	// A widget inside another cannot also be on the viewport; one taken off can be again.
	UJournalWidget* Inner = MakeWidget(Top, TEXT("Inner"));
	Top->Root->AddChildToCanvas(Inner);
	Inner->AddToViewport();
	EXPECT_FALSE(Inner->IsInViewport());
	Middle->RemoveFromViewport();
	EXPECT_EQ(FWidgetTestAccess::GetViewportWidgets(Test.Player), TArray<UUserWidget*>({ Bottom, AlsoMiddle, Top }));

	// Only a local player can own a widget; a widget on the screen stays where it is.
	APlayerController* Remote = UGameplayStatics::CreatePlayer(Test.World);
	FPlayerTestAccess::SetIsLocalPlayerController(Remote, false);
	Top->SetOwningPlayer(Remote);
	EXPECT_EQ(Top->GetOwningPlayer(), Test.Player);
	APlayerController* Second = UGameplayStatics::CreatePlayer(Test.World);
	Top->SetOwningPlayer(Second);
	EXPECT_EQ(Top->GetOwningPlayer(), Second);
	EXPECT_EQ(Inner->GetOwningPlayer(), Test.Player);
	EXPECT_TRUE(Top->IsInViewport());
	EXPECT_EQ(FWidgetTestAccess::GetViewportWidgets(Test.Player), TArray<UUserWidget*>({ Bottom, AlsoMiddle, Top }));
}

TEST(UserWidgetLifecycle, TheTreeFindsItsWidgetsAndRemovesThemWhereverTheyAre)
{
	FUMGTestWorld Test;
	UJournalWidget* Hud = MakeWidget(Test.Player, TEXT("Hud"));
	UJournalWidget* Inner = MakeWidget(Hud, TEXT("Inner"));
	UVerticalBox* Box = Hud->WidgetTree->ConstructWidget<UVerticalBox>(UVerticalBox::StaticClass(), TEXT("Box"));
	Hud->Root->AddChildToCanvas(Box);
	Box->AddChildToVerticalBox(Inner);
	Hud->AddToViewport();

	TArray<UWidget*> All;
	Hud->WidgetTree->GetAllWidgets(All);
	EXPECT_EQ(All, TArray<UWidget*>({ Hud->Root, Box, Inner }));
	EXPECT_EQ(Hud->WidgetTree->FindWidget(TEXT("Box")), Box);
	EXPECT_EQ(Hud->WidgetTree->FindWidget<UCanvasPanel>(TEXT("Root")), Hud->Root);
	EXPECT_EQ(Hud->WidgetTree->FindWidget(TEXT("Missing")), nullptr);
	EXPECT_EQ(Hud->WidgetTree->ConstructWidget<UWidget>(TSubclassOf<UWidget>()), nullptr);

	Journal();
	EXPECT_TRUE(Hud->WidgetTree->RemoveWidget(Inner));
	EXPECT_EQ(Journal(), (std::vector<std::string>{ "Destruct:Inner" }));
	Box->AddChildToVerticalBox(Inner);
	Journal();
	// Taking the root away takes everything below it off the screen.
	EXPECT_TRUE(Hud->WidgetTree->RemoveWidget(Hud->Root));
	EXPECT_EQ(Hud->WidgetTree->RootWidget, nullptr);
	EXPECT_FALSE(FWidgetTestAccess::IsInLiveTree(Box));
	EXPECT_EQ(Journal(), (std::vector<std::string>{ "Destruct:Inner" }));
	EXPECT_FALSE(Hud->WidgetTree->RemoveWidget(Hud->Root));
}
