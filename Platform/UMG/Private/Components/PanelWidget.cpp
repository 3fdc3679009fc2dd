/*
 * Keeps a panel's slots and the links between panel, slot and content in step, and tells
 * FWidgetLifecycle when content enters or leaves a live tree. Links are always complete, or fully
 * undone, before that call, because it climbs them.
 */
#include "Components/PanelWidget.h"

#include "Blueprint/WidgetLifecycle.h"
#include "Components/ContentWidget.h"
#include "Components/PanelSlot.h"

UWidget* UPanelWidget::GetChildAt(int32 Index) const
{
	return Slots.IsValidIndex(Index) && Slots[Index] ? Slots[Index]->Content : nullptr;
}

// Empty slots give null entries, so an index here matches the index in Slots.
TArray<UWidget*> UPanelWidget::GetAllChildren() const
{
	TArray<UWidget*> Children;
	for (const UPanelSlot* PanelSlot : Slots)
	{
		Children.Add(PanelSlot ? PanelSlot->Content : nullptr);
	}
	return Children;
}

int32 UPanelWidget::GetChildIndex(const UWidget* Content) const
{
	// Without this test, null would match the first empty slot.
	if (!Content)
	{
		return INDEX_NONE;
	}
	for (int32 Index = 0; Index < Slots.Num(); ++Index)
	{
		if (Slots[Index] && Slots[Index]->Content == Content)
		{
			return Index;
		}
	}
	return INDEX_NONE;
}

UPanelSlot* UPanelWidget::AddChild(UWidget* Content)
{
	if (!Content || (!bCanHaveMultipleChildren && Slots.Num() > 0))
	{
		return nullptr;
	}
	// A widget inside itself would make every walk of the tree endless.
	if (FWidgetLifecycle::IsAncestorOf(Content, this))
	{
		return nullptr;
	}
	// Runs after the refusals, so refused content stays where it was. Adding a child its panel
	// already holds moves it to the end: the first of three goes from index 0 to 2.
	Content->RemoveFromParent();

	UPanelSlot* NewSlot = NewObject<UPanelSlot>(this, GetSlotClass(), NAME_None, RF_Transactional);
	NewSlot->Content = Content;
	NewSlot->Parent = this;
	Content->Slot = NewSlot;
	Slots.Add(NewSlot);
	OnSlotAdded(NewSlot);

	if (FWidgetLifecycle::IsInLiveTree(this))
	{
		FWidgetLifecycle::EnterLiveTree(Content);
	}
	return NewSlot;
}

bool UPanelWidget::RemoveChildAt(int32 Index)
{
	if (!Slots.IsValidIndex(Index))
	{
		return false;
	}
	UGameViewportClient* Viewport = FWidgetLifecycle::GetViewportOf(this);
	UPanelSlot* OldSlot = Slots[Index];
	Slots.RemoveAt(Index);
	UWidget* Content = OldSlot ? OldSlot->Content : nullptr;
	if (OldSlot)
	{
		// The slot has left Slots but still points to its panel and content for the hook to use.
		OnSlotRemoved(OldSlot);
		OldSlot->Parent = nullptr;
		OldSlot->Content = nullptr;
	}
	if (Content)
	{
		Content->Slot = nullptr;
		if (Viewport)
		{
			FWidgetLifecycle::LeaveLiveTree(Content, Viewport);
		}
	}
	return true;
}

bool UPanelWidget::RemoveChild(UWidget* Content)
{
	const int32 Index = GetChildIndex(Content);
	return Index != INDEX_NONE && RemoveChildAt(Index);
}

void UPanelWidget::ClearChildren()
{
	// Goes backwards, so removing one slot does not shift those still to come.
	for (int32 Index = Slots.Num() - 1; Index >= 0; --Index)
	{
		RemoveChildAt(Index);
	}
}

UClass* UPanelWidget::GetSlotClass() const
{
	return UPanelSlot::StaticClass();
}

UContentWidget::UContentWidget()
{
	bCanHaveMultipleChildren = false;
}

UWidget* UContentWidget::GetContent() const
{
	return GetChildAt(0);
}

UPanelSlot* UContentWidget::SetContent(UWidget* Content)
{
	// The old content goes first, since AddChild refuses a second child here.
	if (UWidget* PreviousContent = GetContent())
	{
		RemoveChild(PreviousContent);
	}
	return Content ? AddChild(Content) : nullptr;
}

UPanelSlot* UContentWidget::GetContentSlot() const
{
	return Slots.Num() > 0 ? Slots[0] : nullptr;
}
