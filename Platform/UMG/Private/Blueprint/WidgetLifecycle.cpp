/*
 * Tracks whether widgets are in a live tree and drives construct, destruct, tick and keyboard
 * focus from that. Nothing caches liveness: each query climbs from the widget through
 * GetParentWidget to the top and asks whether the user widget there is on a viewport. Callers
 * therefore change the links or the viewport content first and then call EnterLiveTree or
 * LeaveLiveTree, which read the new state. Ticks run from TickViewport down through TickWidget and
 * TickBelow, checking position again after user code has run. The state kept between calls is each
 * user widget's bConstructed, bDestructPending, HandlerDepth and Viewport, plus the shared child
 * lists.
 */
#include "Blueprint/WidgetLifecycle.h"

#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetTree.h"
#include "Components/PanelSlot.h"
#include "Components/PanelWidget.h"
#include "Engine/GameViewportClient.h"
#include "GameFramework/PlayerController.h"
#include "Templates/UniquePtr.h"

namespace
{
	// Trees are shallow; the bound only stops a walk that a broken tree would never end.
	constexpr int32 MaxTreeDepth = 4096;

	// The frame's tick pass lists each panel's children before ticking them (a tick may change the
	// panel); the lists are kept from frame to frame, one per depth, so the pass allocates nothing
	// once the deepest tree has been walked.
	struct FChildLists
	{
		// Each list sits behind its own pointer, so growing ByDepth in a nested scope does not
		// move a list that an outer loop is still walking.
		TArray<TUniquePtr<TArray<UWidget*>>> ByDepth;
		// Number of lists in use, which is also the index of the next free one.
		int32 Depth = 0;
	};

	FChildLists& ChildLists()
	{
		static FChildLists Lists;
		return Lists;
	}

	// Borrows the list of the current depth for one scope. Scopes must end in reverse order of
	// their start, as locals do, because the destructor gives back only the topmost depth.
	class FScopedChildList
	{
	public:
		FScopedChildList()
		{
			FChildLists& Lists = ChildLists();
			// On the very first use Num and Depth are both 0, so list 0 is added and Depth becomes
			// 1; a scope nested in that one adds list 1. Later passes find both already there.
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

}

// Climbs one step: to the panel holding the widget's slot or, for the root of a widget tree, to
// the user widget owning that tree. A button in a box that is the root of a user widget thus
// climbs button, box, user widget. Null means the top was reached.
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

// The downward counterpart of GetParentWidget: a user widget has at most one child, its tree's
// root, and a panel has the content of its filled slots. The array is emptied first, so other
// widgets and null yield no children.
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

// Only the topmost widget decides: it must be a user widget that is on a viewport. A tree whose
// top is a plain panel is not live.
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

// One collapsed or hidden ancestor is enough for false. Being on a viewport is not tested here, so
// a detached widget can also count as drawn.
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
	// A local copy, since a child's NativeConstruct may change the panel while the loop runs.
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
		// Liveness is asked again because constructing the children may have taken this widget
		// out. The flag keeps a second entry from constructing twice.
		if (!User->bConstructed && IsInLiveTree(User))
		{
			// Set before the call, so a nested EnterLiveTree from within NativeConstruct does not
			// construct it again.
			User->bConstructed = true;
			User->NativeConstruct();
		}
	}
}

void FWidgetLifecycle::ClearFocusWithin(UWidget* Widget, UGameViewportClient* Viewport)
{
	const UWidget* Focused = GetFocusedWidget(Viewport);
	if (Focused && IsAncestorOf(Widget, Focused))
	{
		SetFocusedWidget(Viewport, nullptr);
	}
}

void FWidgetLifecycle::LeaveLiveTree(UWidget* Widget, UGameViewportClient* FormerViewport)
{
	if (!Widget)
	{
		return;
	}
	// Comes before the deferral below, so a widget whose destruct has to wait loses the focus at
	// once.
	ClearFocusWithin(Widget, FormerViewport);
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
		// NativeDestruct may have moved a child into another tree; one that is elsewhere or live
		// again is left alone.
		if (GetParentWidget(Child) == Widget && !IsInLiveTree(Child))
		{
			// No viewport is passed, as the outermost call has already cleared focus for the whole
			// subtree.
			LeaveLiveTree(Child, nullptr);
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

// Handlers nest: with HandlerDepth 2 the first call only lowers it to 1, and the second reaches 0
// and runs the waiting destruct. A call with no handler open does nothing.
void FWidgetLifecycle::EndHandler(UUserWidget* Widget)
{
	if (!Widget || Widget->HandlerDepth <= 0)
	{
		return;
	}
	if (--Widget->HandlerDepth == 0 && Widget->bDestructPending)
	{
		Widget->bDestructPending = false;
		// A handler may have removed the widget and added it back, in which case nothing is
		// destructed.
		if (!IsInLiveTree(Widget))
		{
			LeaveLiveTree(Widget, nullptr);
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
	// NativeTick may have removed or hidden the widget, and then nothing under it ticks this
	// frame.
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

void FWidgetLifecycle::TickViewport(const UGameViewportClient* Viewport, float DeltaSeconds)
{
	// Holds one list for the whole pass; panels ticked below it borrow the following ones.
	FScopedChildList Widgets;
	UUserWidget::AppendViewportUserWidgets(Viewport, Widgets.Get());
	for (UWidget* Widget : Widgets.Get())
	{
		UUserWidget* User = Cast<UUserWidget>(Widget);
		// The tick of an earlier widget may have taken this one off the viewport.
		if (IsInViewport(User))
		{
			TickWidget(User, DeltaSeconds);
		}
	}
}

UGameViewportClient* FWidgetLifecycle::GetPlayerViewport(const APlayerController* Player)
{
	return UUserWidget::GetPlayerViewport(Player);
}

// Widget must not be null. Without a viewport for its owning player the call has no effect.
void FWidgetLifecycle::AddToViewport(UUserWidget* Widget, int32 ZOrder)
{
	UGameViewportClient* Viewport = GetPlayerViewport(Widget->GetOwningPlayer());
	if (!Viewport)
	{
		return;
	}
	// Both this and the content entry must be in place before EnterLiveTree, since IsInViewport
	// needs the two to find the widget live.
	Widget->Viewport = Viewport;
	UUserWidget::AddViewportContent(Viewport, Widget, ZOrder);
	EnterLiveTree(Widget);
}

bool FWidgetLifecycle::RemoveFromViewport(UUserWidget* Widget)
{
	if (!IsInViewport(Widget))
	{
		return false;
	}
	// Kept in a local because the widget's own reference is reset before LeaveLiveTree, which
	// needs the viewport to clear focus.
	UGameViewportClient* Viewport = Widget->Viewport.Get();
	UUserWidget::RemoveViewportContent(Viewport, Widget);
	Widget->Viewport.Reset();
	LeaveLiveTree(Widget, Viewport);
	return true;
}

bool FWidgetLifecycle::IsInViewport(const UUserWidget* Widget)
{
	int32 ZOrder = 0;
	return Widget && UUserWidget::FindViewportContent(Widget->Viewport.Get(), Widget, ZOrder);
}

// Gives 0 for a widget on no viewport as well, so the result alone does not tell whether it is on
// one; IsInViewport does.
int32 FWidgetLifecycle::GetViewportZOrder(const UUserWidget* Widget)
{
	int32 ZOrder = 0;
	return Widget && UUserWidget::FindViewportContent(Widget->Viewport.Get(), Widget, ZOrder) ? ZOrder : 0;
}

TArray<UUserWidget*> FWidgetLifecycle::GetViewportWidgets(const UGameViewportClient* Viewport)
{
	TArray<UWidget*> Widgets;
	UUserWidget::AppendViewportUserWidgets(Viewport, Widgets);
	TArray<UUserWidget*> Users;
	for (UWidget* Widget : Widgets)
	{
		Users.Add(CastChecked<UUserWidget>(Widget));
	}
	return Users;
}

// Climbs from the widget itself and returns the viewport of the first user widget found on one.
UGameViewportClient* FWidgetLifecycle::GetViewportOf(const UWidget* Widget)
{
	int32 Depth = 0;
	for (const UWidget* Current = Widget; Current && Depth < MaxTreeDepth; Current = GetParentWidget(Current), ++Depth)
	{
		if (const UUserWidget* User = Cast<UUserWidget>(Current))
		{
			if (IsInViewport(User))
			{
				return User->Viewport.Get();
			}
		}
	}
	return nullptr;
}

UWidget* FWidgetLifecycle::GetFocusedWidget(const UGameViewportClient* Viewport)
{
	return Viewport ? Cast<UWidget>(UUserWidget::GetViewportFocus(Viewport)) : nullptr;
}

void FWidgetLifecycle::SetFocusedWidget(UGameViewportClient* Viewport, UWidget* Widget)
{
	if (Viewport)
	{
		UUserWidget::SetViewportFocus(Viewport, Widget);
	}
}
