/*
 * Writes "Event:Name" strings into one array shared by the whole process, which tests read and
 * empty to check the order of widget callbacks. Each UJournalWidget override adds its entry before
 * running any test hook, so whatever a hook causes is listed after the entry of the callback that
 * ran it.
 */
#include "UMGTestWidgets.h"

#include "Blueprint/WidgetTree.h"
#include "Components/CanvasPanel.h"

TArray<FString>& FUMGTestJournal::Get()
{
	static TArray<FString> Journal;
	return Journal;
}

void FUMGTestJournal::Add(const UObject* Widget, const TCHAR* Event)
{
	Get().Add(FString(Event) + TEXT(":") + Widget->GetName());
}

void UJournalWidget::NativeOnInitialized()
{
	Super::NativeOnInitialized();
	// Captured during initialisation, so a test can tell that the owner was already set by then
	// and not only later.
	PlayerAtInitialize = GetOwningPlayer();
	bHadTreeAtInitialize = WidgetTree != nullptr;
	FUMGTestJournal::Add(this, TEXT("Init"));
	// A tree that already has a root keeps it, and Root then stays null.
	if (WidgetTree && !WidgetTree->RootWidget)
	{
		Root = WidgetTree->ConstructWidget<UCanvasPanel>(UCanvasPanel::StaticClass(), TEXT("Root"));
		WidgetTree->RootWidget = Root;
	}
}

void UJournalWidget::NativeConstruct()
{
	Super::NativeConstruct();
	FUMGTestJournal::Add(this, TEXT("Construct"));
}

void UJournalWidget::NativeDestruct()
{
	// Written before Super, so this entry comes ahead of anything OnDestruct or the base class
	// adds.
	FUMGTestJournal::Add(this, TEXT("Destruct"));
	if (OnDestruct)
	{
		OnDestruct(*this);
	}
	Super::NativeDestruct();
}

void UJournalWidget::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	Super::NativeTick(MyGeometry, InDeltaTime);
	FUMGTestJournal::Add(this, TEXT("Tick"));
	if (OnTick)
	{
		OnTick(*this);
	}
	FUMGTestJournal::Add(this, TEXT("TickEnd"));
}

FReply UJournalWidget::NativeOnPreviewKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent)
{
	FUMGTestJournal::Add(this, TEXT("PreviewKey"));
	return bHandlePreviewKeys ? FReply::Handled() : Super::NativeOnPreviewKeyDown(InGeometry, InKeyEvent);
}

FReply UJournalWidget::NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent)
{
	FUMGTestJournal::Add(this, TEXT("Key"));
	return bHandleKeys ? FReply::Handled() : Super::NativeOnKeyDown(InGeometry, InKeyEvent);
}
