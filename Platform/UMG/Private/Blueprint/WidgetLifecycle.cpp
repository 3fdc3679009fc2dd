#include "Blueprint/WidgetLifecycle.h"

#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetTree.h"
#include "Components/PanelSlot.h"
#include "Components/PanelWidget.h"
#include "Framework/SlateUserFocus.h"
#include "GameFramework/PlayerController.h"
#include "Templates/UniquePtr.h"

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

	// The frame's tick pass lists each panel's children before ticking them (a tick may change the
	// panel); the lists are kept from frame to frame, one per depth, so the pass allocates nothing
	// once the deepest tree has been walked.
	struct FChildLists
	{
		TArray<TUniquePtr<TArray<UWidget*>>> ByDepth;
		int32 Depth = 0;
	};

	FChildLists& ChildLists()
	{
		static FChildLists Lists;
		return Lists;
	}

	class FScopedChildList
	{
	public:
		FScopedChildList()
		{
			FChildLists& Lists = ChildLists();
			if (Lists.ByDepth.Num() <= Lists.Depth)
			{
				Lists.ByDepth.Add(MakeUnique<TArray<UWidget*>>());
			}
			List = Lists.ByDepth[Lists.Depth++].Get();
			List->Reset();
		}
		~FScopedChildList()
		{
			List->Reset();
			--ChildLists().Depth;
		}
		FScopedChildList(const FScopedChildList&) = delete;
		FScopedChildList& operator=(const FScopedChildList&) = delete;

		TArray<UWidget*>& Get() { return *List; }

	private:
		TArray<UWidget*>* List = nullptr;
	};

	/** Appends the viewport widgets of Player (or of none) in drawing order. */
	void AppendViewportWidgets(const APlayerController* Player, TArray<UWidget*>& OutWidgets)
	{
		const int32 First = OutWidgets.Num();
		for (const FViewportEntry& Entry : ViewportEntries())
		{
			if (!Entry.Widget.IsValid())
			{
				continue;
			}
			const bool bMatches = Player ? (Entry.bHasPlayer && Entry.Player.Get() == Player) : !Entry.bHasPlayer;
			if (!bMatches)
			{
				continue;
			}
			// Insertion keeps equal z-orders in the order they were added, without a sort buffer.
			int32 Index = OutWidgets.Num();
			OutWidgets.Add(Entry.Widget.Get());
			while (Index > First && FWidgetLifecycle::GetViewportZOrder(Cast<UUserWidget>(OutWidgets[Index - 1])) > Entry.ZOrder)
			{
				OutWidgets[Index] = OutWidgets[Index - 1];
				OutWidgets[Index - 1] = Entry.Widget.Get();
				--Index;
			}
		}
	}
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
	const APlayerController* Player = Widget->GetOwningPlayer();
	const UWidget* Focused = Player ? Cast<UWidget>(FSlateUserFocus::GetFocusedWidget(Player)) : nullptr;
	if (Focused && IsAncestorOf(Widget, Focused))
	{
		FSlateUserFocus::ClearFocus(Player);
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
	const UPanelWidget* Panel = Cast<UPanelWidget>(Widget);
	if (!Panel || Panel->GetChildrenCount() == 0)
	{
		return;
	}
	FScopedChildList Children;
	for (const UPanelSlot* PanelSlot : Panel->GetSlots())
	{
		if (PanelSlot && PanelSlot->Content)
		{
			Children.Get().Add(PanelSlot->Content);
		}
	}
	for (UWidget* Child : Children.Get())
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
	FScopedChildList Widgets;
	AppendViewportWidgets(Player, Widgets.Get());
	for (UWidget* Widget : Widgets.Get())
	{
		UUserWidget* User = Cast<UUserWidget>(Widget);
		if (IsInViewport(User))
		{
			TickWidget(User, DeltaSeconds);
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
	TArray<UWidget*> Widgets;
	AppendViewportWidgets(Player, Widgets);
	TArray<UUserWidget*> Users;
	for (UWidget* Widget : Widgets)
	{
		Users.Add(CastChecked<UUserWidget>(Widget));
	}
	return Users;
}
