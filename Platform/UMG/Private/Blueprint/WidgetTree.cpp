/*
 * Creates, finds and removes the widgets of one user widget's tree. Lookups walk down from
 * RootWidget, so a widget constructed here but not yet attached is not found.
 */
#include "Blueprint/WidgetTree.h"

#include "Blueprint/WidgetLifecycle.h"
#include "Components/PanelWidget.h"

namespace
{
	// Lists a widget before its children, in slot order. The null test also covers empty slots,
	// which GetAllChildren reports as null.
	void CollectBelow(UWidget* Widget, TArray<UWidget*>& Widgets)
	{
		if (!Widget)
		{
			return;
		}
		Widgets.Add(Widget);
		// Another user widget's tree is its own.
		if (const UPanelWidget* Panel = Cast<UPanelWidget>(Widget))
		{
			for (UWidget* Child : Panel->GetAllChildren())
			{
				CollectBelow(Child, Widgets);
			}
		}
	}
}

UWidget* UWidgetTree::ConstructPlainWidget(TSubclassOf<UWidget> WidgetClass, FName WidgetName)
{
	UClass* Class = WidgetClass.Get();
	if (!Class || Class->HasAnyClassFlags(CLASS_Abstract))
	{
		return nullptr;
	}
	// The tree becomes the outer, and through it the widget later finds its owning player and
	// world.
	return NewObject<UWidget>(this, Class, WidgetName, RF_Transactional);
}

UWidget* UWidgetTree::FindWidget(const FName& Name) const
{
	TArray<UWidget*> Widgets;
	GetAllWidgets(Widgets);
	for (UWidget* Widget : Widgets)
	{
		if (Widget->GetFName() == Name)
		{
			return Widget;
		}
	}
	return nullptr;
}

void UWidgetTree::GetAllWidgets(TArray<UWidget*>& Widgets) const
{
	Widgets.Reset();
	CollectBelow(RootWidget, Widgets);
}

bool UWidgetTree::RemoveWidget(UWidget* Widget)
{
	if (!Widget)
	{
		return false;
	}
	if (UPanelWidget* Parent = Widget->GetParent())
	{
		return Parent->RemoveChild(Widget);
	}
	if (Widget == RootWidget)
	{
		// Must be read before RootWidget is cleared: the climb from the root to its user widget
		// goes through that link.
		UGameViewportClient* Viewport = FWidgetLifecycle::GetViewportOf(Widget);
		RootWidget = nullptr;
		if (Viewport)
		{
			FWidgetLifecycle::LeaveLiveTree(Widget, Viewport);
		}
		return true;
	}
	return false;
}
