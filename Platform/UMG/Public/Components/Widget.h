// The base of every widget: visibility, opacity, render transform, focus, its slot in a parent
// panel, and what the layout last gave it (desired size and arranged geometry).
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Components/SlateWrapperTypes.h"
#include "Components/Visual.h"
#include "Layout/Geometry.h"
#include "Slate/WidgetTransform.h"
#include "Widget.generated.h"

class APlayerController;
class UPanelSlot;
class UPanelWidget;
class UUserWidget;
class UWorld;

UCLASS(Abstract, BlueprintType, Blueprintable)
class UMG_API UWidget : public UVisual
{
	GENERATED_BODY()

public:
	UWidget();

	/** The slot of the parent panel holding this widget; none at the top of a tree. */
	UPROPERTY(Instanced, BlueprintReadOnly, Category = "Layout")
	UPanelSlot* Slot = nullptr;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Behavior")
	bool bIsEnabled = true;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Behavior")
	ESlateVisibility Visibility = ESlateVisibility::Visible;

	/** Multiplies the opacity of the widget and everything inside it. */
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Rendering")
	float RenderOpacity = 1.0f;

	/** Applied when drawing and hit testing only; layout ignores it. */
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Render Transform")
	FWidgetTransform RenderTransform;

	/** The point the render transform scales and turns about, as a fraction of the widget's size. */
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Render Transform")
	FVector2D RenderTransformPivot = FVector2D(0.5f, 0.5f);

	ESlateVisibility GetVisibility() const { return Visibility; }
	virtual void SetVisibility(ESlateVisibility InVisibility);
	/** Visible, HitTestInvisible or SelfHitTestInvisible: drawn when its parents are. */
	bool IsVisible() const;

	float GetRenderOpacity() const { return RenderOpacity; }
	void SetRenderOpacity(float InOpacity);

	void SetRenderTransform(FWidgetTransform InTransform);
	void SetRenderScale(FVector2D Scale);
	void SetRenderShear(FVector2D Shear);
	void SetRenderTransformAngle(float Angle);
	float GetRenderTransformAngle() const { return RenderTransform.Angle; }
	void SetRenderTranslation(FVector2D Translation);
	void SetRenderTransformPivot(FVector2D Pivot);

	bool GetIsEnabled() const { return bIsEnabled; }
	virtual void SetIsEnabled(bool bInIsEnabled);

	/** Gives the owning player's keyboard focus to this widget, when it is in a live tree and takes focus. */
	void SetKeyboardFocus();
	bool HasKeyboardFocus() const;
	/** Whether this widget takes keyboard focus (buttons and focusable user widgets do). */
	virtual bool SupportsKeyboardFocus() const { return false; }
	/** Whether the pointer is over the widget. */
	bool IsHovered() const { return bHovered; }

	/** The panel holding this widget, or none. */
	UPanelWidget* GetParent() const;
	/** Takes the widget out of its parent panel; it stays alive, weak references to it stay valid. */
	virtual void RemoveFromParent();

	/** The size the last layout pass found the widget wants, in slate units. */
	FVector2D GetDesiredSize() const { return DesiredSize; }
	/** Where the last layout pass arranged the widget. */
	const FGeometry& GetCachedGeometry() const { return CachedGeometry; }
	/** The layout runs every frame; nothing is pending between passes. */
	void ForceLayoutPrepass() {}
	void InvalidateLayoutAndVolatility() {}

	/** The player of the user widget whose tree holds this widget, or none. */
	APlayerController* GetOwningPlayer() const;
	/** The world of the owning player, else of the user widget whose tree holds this widget. */
	virtual UWorld* GetWorld() const override;

private:
	// The layout pass writes what it measured and arranged; the input driver sets the hover state
	// (Blueprint/WidgetTestAccess.h in Platform/Headless).
	friend struct FWidgetTestAccess;

	FVector2D DesiredSize = FVector2D::ZeroVector;
	FGeometry CachedGeometry;
	bool bHovered = false;
};
