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

TEST(UserWidgetLifecycle, EachPlayersViewportIsItsOwn)
{
	FUMGTestWorld Test;
	APlayerController* Second = UGameplayStatics::CreatePlayer(Test.World);
	UJournalWidget* First = MakeWidget(Test.Player, TEXT("First"));
	UJournalWidget* Other = MakeWidget(Second, TEXT("Other"));
	First->AddToViewport();
	Other->AddToViewport();
	Journal();

	EXPECT_EQ(FWidgetTestAccess::GetViewportWidgets(Test.Player), TArray<UUserWidget*>({ First }));
	EXPECT_EQ(FWidgetTestAccess::GetViewportWidgets(Second), TArray<UUserWidget*>({ Other }));
	FWidgetTestAccess::TickViewport(Second, 0.1f);
	EXPECT_EQ(Journal(), (std::vector<std::string>{ "Tick:Other", "TickEnd:Other" }));
}
