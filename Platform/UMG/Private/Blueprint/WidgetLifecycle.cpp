#include "Blueprint/WidgetLifecycle.h"

#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetTree.h"
#include "Components/PanelSlot.h"
#include "Components/PanelWidget.h"
#include "Framework/SlateUserFocus.h"
#include "GameFramework/PlayerController.h"

namespace
{
	struct FViewportEntry
	{
		TWeakObjectPtr<UUserWidget> Widget;
		TWeakObjectPtr<APlayerController> Player;
		bool bHasPlayer = false;
		int32 ZOrder = 0;
	};

	// Every viewport's widgets, in the order they were added. An entry whose widget or player is
	// gone no longer counts and is dropped on the next change.
	TArray<FViewportEntry>& ViewportEntries()
	{
		static TArray<FViewportEntry> Entries;
		return Entries;
	}

	void DropStaleEntries()
	{
		TArray<FViewportEntry>& Entries = ViewportEntries();
		for (int32 Index = Entries.Num() - 1; Index >= 0; --Index)
		{
			if (!Entries[Index].Widget.IsValid() || (Entries[Index].bHasPlayer && !Entries[Index].Player.IsValid()))
			{
				Entries.RemoveAt(Index);
			}
		}
	}

	FViewportEntry* FindEntry(const UUserWidget* Widget)
	{
		for (FViewportEntry& Entry : ViewportEntries())
		{
			if (Entry.Widget.Get() == Widget && (!Entry.bHasPlayer || Entry.Player.IsValid()))
			{
				return &Entry;
			}
		}
		return nullptr;
	}

	// Trees are shallow; the bound only stops a walk that a broken tree would never end.
	constexpr int32 MaxTreeDepth = 4096;
}

UWidget* FWidgetLifecycle::GetParentWidget(const UWidget* Widget)
{
	if (!Widget)
	{
		return nullptr;
	}
	if (Widget->Slot && Widget->Slot->Parent)
	{
		return Widget->Slot->Parent;
	}
	const UWidgetTree* Tree = Cast<UWidgetTree>(Widget->GetOuter());
	if (Tree && Tree->RootWidget == Widget)
	{
		return Cast<UUserWidget>(Tree->GetOuter());
	}
	return nullptr;
}

void FWidgetLifecycle::GetChildWidgets(const UWidget* Widget, TArray<UWidget*>& OutChildren)
{
	OutChildren.Reset();
	if (const UUserWidget* User = Cast<UUserWidget>(Widget))
	{
		if (User->WidgetTree && User->WidgetTree->RootWidget)
		{
			OutChildren.Add(User->WidgetTree->RootWidget);
		}
		return;
	}
	if (const UPanelWidget* Panel = Cast<UPanelWidget>(Widget))
	{
		for (const UPanelSlot* PanelSlot : Panel->GetSlots())
		{
			if (PanelSlot && PanelSlot->Content)
			{
				OutChildren.Add(PanelSlot->Content);
			}
		}
	}
}

bool FWidgetLifecycle::IsAncestorOf(const UWidget* Ancestor, const UWidget* Widget)
{
	int32 Depth = 0;
	for (const UWidget* Current = Widget; Current && Depth < MaxTreeDepth; Current = GetParentWidget(Current), ++Depth)
	{
		if (Current == Ancestor)
		{
			return true;
		}
	}
	return false;
}

bool FWidgetLifecycle::IsInLiveTree(const UWidget* Widget)
{
	int32 Depth = 0;
	for (const UWidget* Current = Widget; Current && Depth < MaxTreeDepth; ++Depth)
	{
		const UWidget* Parent = GetParentWidget(Current);
		if (!Parent)
		{
			const UUserWidget* Top = Cast<UUserWidget>(Current);
			return Top && IsInViewport(Top);
		}
		Current = Parent;
	}
	return false;
}

bool FWidgetLifecycle::IsDrawn(const UWidget* Widget)
{
	if (!Widget)
	{
		return false;
	}
	int32 Depth = 0;
	for (const UWidget* Current = Widget; Current && Depth < MaxTreeDepth; Current = GetParentWidget(Current), ++Depth)
	{
		if (!IsDrawnVisibility(Current->GetVisibility()))
		{
			return false;
		}
	}
	return true;
}

void FWidgetLifecycle::EnterLiveTree(UWidget* Widget)
{
	if (!Widget)
	{
		return;
	}
	TArray<UWidget*> Children;
	GetChildWidgets(Widget, Children);
	for (UWidget* Child : Children)
	{
		// A construct above may have moved the child elsewhere; only what is still below enters.
		if (GetParentWidget(Child) == Widget)
		{
			EnterLiveTree(Child);
		}
	}
	if (UUserWidget* User = Cast<UUserWidget>(Widget))
	{
		// Back in a live tree before a deferred destruct ran: the engine's widget was never let go.
		User->bDestructPending = false;
		if (!User->bConstructed && IsInLiveTree(User))
		{
			User->bConstructed = true;
			User->NativeConstruct();
		}
	}
}

void FWidgetLifecycle::ClearFocusWithin(UWidget* Widget)
{
	if (const UObject* User = FSlateUserFocus::FindUserFocusing(Widget))
	{
		FSlateUserFocus::ClearFocus(User);
	}
	TArray<UWidget*> Children;
	GetChildWidgets(Widget, Children);
	for (UWidget* Child : Children)
	{
		ClearFocusWithin(Child);
	}
}

void FWidgetLifecycle::LeaveLiveTree(UWidget* Widget)
{
	if (!Widget)
	{
		return;
	}
	ClearFocusWithin(Widget);
	if (UUserWidget* User = Cast<UUserWidget>(Widget))
	{
		if (User->HandlerDepth > 0)
		{
			// Its own handler is running: the widget (and all it holds) goes when the handler returns.
			User->bDestructPending = true;
			return;
		}
		if (User->bConstructed)
		{
			User->bConstructed = false;
			User->NativeDestruct();
		}
	}
	TArray<UWidget*> Children;
	GetChildWidgets(Widget, Children);
	for (UWidget* Child : Children)
	{
		if (GetParentWidget(Child) == Widget && !IsInLiveTree(Child))
		{
			LeaveLiveTree(Child);
		}
	}
}

void FWidgetLifecycle::BeginHandler(UUserWidget* Widget)
{
	if (Widget)
	{
		++Widget->HandlerDepth;
	}
}

void FWidgetLifecycle::EndHandler(UUserWidget* Widget)
{
	if (!Widget || Widget->HandlerDepth <= 0)
	{
		return;
	}
	if (--Widget->HandlerDepth == 0 && Widget->bDestructPending)
	{
		Widget->bDestructPending = false;
		if (!IsInLiveTree(Widget))
		{
			LeaveLiveTree(Widget);
		}
	}
}

void FWidgetLifecycle::TickWidget(UUserWidget* Widget, float DeltaSeconds)
{
	if (!IsValid(Widget) || !IsDrawnVisibility(Widget->GetVisibility()))
	{
		return;
	}
	BeginHandler(Widget);
	Widget->NativeTick(Widget->GetCachedGeometry(), DeltaSeconds);
	EndHandler(Widget);
	if (!IsInLiveTree(Widget) || !IsDrawnVisibility(Widget->GetVisibility()))
	{
		return;
	}
	if (Widget->WidgetTree && Widget->WidgetTree->RootWidget)
	{
		TickBelow(Widget->WidgetTree->RootWidget, DeltaSeconds);
	}
}

void FWidgetLifecycle::TickBelow(UWidget* Widget, float DeltaSeconds)
{
	if (!IsValid(Widget) || !IsDrawnVisibility(Widget->GetVisibility()))
	{
		return;
	}
	if (UUserWidget* User = Cast<UUserWidget>(Widget))
	{
		TickWidget(User, DeltaSeconds);
		return;
	}
	TArray<UWidget*> Children;
	GetChildWidgets(Widget, Children);
	for (UWidget* Child : Children)
	{
		// A tick above may have taken the child out; it is not ticked where it no longer is.
		if (GetParentWidget(Child) == Widget)
		{
			TickBelow(Child, DeltaSeconds);
		}
	}
}

void FWidgetLifecycle::TickViewport(const APlayerController* Player, float DeltaSeconds)
{
	for (UUserWidget* Widget : GetViewportWidgets(Player))
	{
		if (IsInViewport(Widget))
		{
			TickWidget(Widget, DeltaSeconds);
		}
	}
}

void FWidgetLifecycle::AddToViewport(UUserWidget* Widget, int32 ZOrder)
{
	DropStaleEntries();
	FViewportEntry Entry;
	Entry.Widget = Widget;
	Entry.Player = Widget->GetOwningPlayer();
	Entry.bHasPlayer = Entry.Player.IsValid();
	Entry.ZOrder = ZOrder;
	ViewportEntries().Add(Entry);
	EnterLiveTree(Widget);
}

bool FWidgetLifecycle::RemoveFromViewport(UUserWidget* Widget)
{
	TArray<FViewportEntry>& Entries = ViewportEntries();
	for (int32 Index = 0; Index < Entries.Num(); ++Index)
	{
		if (Entries[Index].Widget.Get() == Widget)
		{
			Entries.RemoveAt(Index);
			LeaveLiveTree(Widget);
			return true;
		}
	}
	return false;
}

bool FWidgetLifecycle::IsInViewport(const UUserWidget* Widget)
{
	return Widget && FindEntry(Widget) != nullptr;
}

void FWidgetLifecycle::SetViewportPlayer(UUserWidget* Widget, APlayerController* Player)
{
	if (FViewportEntry* Entry = FindEntry(Widget))
	{
		Entry->Player = Player;
		Entry->bHasPlayer = Player != nullptr;
	}
}

int32 FWidgetLifecycle::GetViewportZOrder(const UUserWidget* Widget)
{
	const FViewportEntry* Entry = FindEntry(Widget);
	return Entry ? Entry->ZOrder : 0;
}

TArray<UUserWidget*> FWidgetLifecycle::GetViewportWidgets(const APlayerController* Player)
{
	TArray<const FViewportEntry*> Matching;
	for (const FViewportEntry& Entry : ViewportEntries())
	{
		if (!Entry.Widget.IsValid())
		{
			continue;
		}
		const bool bMatches = Player ? (Entry.bHasPlayer && Entry.Player.Get() == Player) : !Entry.bHasPlayer;
		if (bMatches)
		{
			Matching.Add(&Entry);
		}
	}
	// Stable: equal z-orders keep the order they were added in.
	Matching.StableSort([](const FViewportEntry& A, const FViewportEntry& B) { return A.ZOrder < B.ZOrder; });
	TArray<UUserWidget*> Widgets;
	for (const FViewportEntry* Entry : Matching)
	{
		Widgets.Add(Entry->Widget.Get());
	}
	return Widgets;
}
