/*
 * The state and queries common to all widgets. Render setters only store values, while visibility
 * and focus go through FWidgetLifecycle, which finds the viewport by climbing the tree.
 */
#include "Components/Widget.h"

#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetLifecycle.h"
#include "Blueprint/WidgetTree.h"
#include "Components/PanelSlot.h"
#include "Components/PanelWidget.h"
#include "GameFramework/PlayerController.h"

UWidget::UWidget()
{
}

void UWidget::SetVisibility(ESlateVisibility InVisibility)
{
	Visibility = InVisibility;
	// A widget that is no longer drawn cannot keep the keys: they go to the game.
	if (!FWidgetLifecycle::IsDrawnVisibility(InVisibility))
	{
		// Covers focus on any widget below as well. A widget on no viewport has no focus to clear,
		// and showing it again does not bring the focus back.
		FWidgetLifecycle::ClearFocusWithin(this, FWidgetLifecycle::GetViewportOf(this));
	}
}

// Looks at this widget's own setting only; a hidden parent does not change the answer, unlike
// FWidgetLifecycle::IsDrawn.
bool UWidget::IsVisible() const
{
	return FWidgetLifecycle::IsDrawnVisibility(Visibility);
}

void UWidget::SetRenderOpacity(float InOpacity)
{
	RenderOpacity = InOpacity;
}

void UWidget::SetRenderTransform(FWidgetTransform InTransform)
{
	RenderTransform = InTransform;
}

void UWidget::SetRenderScale(FVector2D Scale)
{
	RenderTransform.Scale = Scale;
}

void UWidget::SetRenderShear(FVector2D Shear)
{
	RenderTransform.Shear = Shear;
}

void UWidget::SetRenderTransformAngle(float Angle)
{
	RenderTransform.Angle = Angle;
}

void UWidget::SetRenderTranslation(FVector2D Translation)
{
	RenderTransform.Translation = Translation;
}

void UWidget::SetRenderTransformPivot(FVector2D Pivot)
{
	RenderTransformPivot = Pivot;
}

void UWidget::SetIsEnabled(bool bInIsEnabled)
{
	bIsEnabled = bInIsEnabled;
}

void UWidget::SetKeyboardFocus()
{
	// As with the engine's widgets, focus goes only to a widget that is on the screen and takes it.
	if (!SupportsKeyboardFocus() || !FWidgetLifecycle::IsDrawn(this))
	{
		return;
	}
	// For a widget on no viewport GetViewportOf gives null, and SetFocusedWidget then does
	// nothing.
	FWidgetLifecycle::SetFocusedWidget(FWidgetLifecycle::GetViewportOf(this), this);
}

bool UWidget::HasKeyboardFocus() const
{
	const UGameViewportClient* Viewport = FWidgetLifecycle::GetViewportOf(this);
	return Viewport && FWidgetLifecycle::GetFocusedWidget(Viewport) == this;
}

// Only a panel counts as parent. The root of a tree gets null here, although
// FWidgetLifecycle::GetParentWidget climbs on to its user widget.
UPanelWidget* UWidget::GetParent() const
{
	return Slot ? Slot->Parent : nullptr;
}

void UWidget::RemoveFromParent()
{
	if (UPanelWidget* CurrentParent = GetParent())
	{
		CurrentParent->RemoveChild(this);
	}
}

APlayerController* UWidget::GetOwningPlayer() const
{
	if (const UUserWidget* User = Cast<UUserWidget>(this))
	{
		return User->GetOwningPlayer();
	}
	// Other widgets have no player of their own: the outer tree leads to the user widget that has
	// one. A widget created outside a tree gets null.
	const UWidgetTree* Tree = Cast<UWidgetTree>(GetOuter());
	const UUserWidget* Owner = Tree ? Cast<UUserWidget>(Tree->GetOuter()) : nullptr;
	return Owner ? Owner->GetOwningPlayer() : nullptr;
}

UWorld* UWidget::GetWorld() const
{
	const UWidgetTree* Tree = Cast<UWidgetTree>(GetOuter());
	const UUserWidget* Owner = Tree ? Cast<UUserWidget>(Tree->GetOuter()) : nullptr;
	return Owner ? Owner->GetWorld() : nullptr;
}
