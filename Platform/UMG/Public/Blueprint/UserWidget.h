// A widget made of a widget tree of its own, owned by a local player: created with CreateWidget,
// initialised once, constructed when it enters a live tree (the viewport, or a live panel) and
// destructed when it leaves it, ticked every frame while drawn, asked about keys on their way to
// the focused widget and back.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Components/Widget.h"
#include "Input/Events.h"
#include "Input/Reply.h"
#include "Layout/Margin.h"
#include "Styling/SlateColor.h"
#include "Templates/SubclassOf.h"
#include "UObject/WeakObjectPtrTemplates.h"
#include "UserWidget.generated.h"

class APawn;
class APlayerController;
class UGameViewportClient;
class UWidgetTree;
class UWorld;

UCLASS(Abstract, EditInlineNew, BlueprintType, Blueprintable)
class UMG_API UUserWidget : public UWidget
{
	GENERATED_BODY()

public:
	UUserWidget();

	/**
	 * Makes the widget tree when there is none and, the first time with an owning player, runs
	 * NativeOnInitialized. CreateWidget calls it; false when the widget was already initialised.
	 */
	virtual bool Initialize();

	/** Multiplies the colour of everything in the widget. */
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Appearance")
	FLinearColor ColorAndOpacity = FLinearColor::White;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Appearance")
	FSlateColor ForegroundColor = FSlateColor(FLinearColor::White);

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Appearance")
	FMargin Padding;

	/** Whether the widget itself takes keyboard focus. */
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Interaction")
	bool bIsFocusable = false;

	/** The widgets of this user widget; its root is drawn as this widget's content. */
	UPROPERTY(Transient)
	UWidgetTree* WidgetTree = nullptr;

	/** Adds the widget to its owning player's game viewport, above widgets of lower or equal ZOrder; nothing without one. */
	void AddToViewport(int32 ZOrder = 0);
	/** The owning player's part of the screen is the whole viewport here: the same as AddToViewport. */
	bool AddToPlayerScreen(int32 ZOrder = 0);
	void RemoveFromViewport() { RemoveFromParent(); }
	/** Takes the widget out of the viewport or its parent panel; it stays alive. */
	virtual void RemoveFromParent() override;
	bool IsInViewport() const;

	APlayerController* GetOwningPlayer() const;
	/** Sets the owning player (only a local player controller is taken); a widget on a viewport stays there. */
	void SetOwningPlayer(APlayerController* LocalPlayerController);
	APawn* GetOwningPlayerPawn() const;
	virtual UWorld* GetWorld() const override;

	virtual bool SupportsKeyboardFocus() const override { return bIsFocusable; }

	/** The widget CreateWidget makes for OwningWidget (in its player's name); none without a user widget class. */
	static UUserWidget* CreateWidgetInstance(UWidget& OwningWidget, TSubclassOf<UUserWidget> UserWidgetClass, FName WidgetName);
	static UUserWidget* CreateWidgetInstance(UWidgetTree& OwningWidgetTree, TSubclassOf<UUserWidget> UserWidgetClass, FName WidgetName);
	/** None unless OwnerPC is a local player controller. */
	static UUserWidget* CreateWidgetInstance(APlayerController& OwnerPC, TSubclassOf<UUserWidget> UserWidgetClass, FName WidgetName);

protected:
	/** Once, from Initialize, with the owning player set. */
	virtual void NativeOnInitialized() {}
	virtual void NativePreConstruct() {}
	/** Each time the widget enters a live tree. */
	virtual void NativeConstruct() {}
	/** Each time it leaves one; removed during its own tick, key or click, after that handler returns. */
	virtual void NativeDestruct() {}
	/** Every frame while the widget is in a live tree and drawn. */
	virtual void NativeTick(const FGeometry& /*MyGeometry*/, float /*InDeltaTime*/) {}
	/** On a key's way from the viewport's root to the focused widget; a handled key goes no further. */
	virtual FReply NativeOnPreviewKeyDown(const FGeometry& /*InGeometry*/, const FKeyEvent& /*InKeyEvent*/) { return FReply::Unhandled(); }
	/** On a key's way back from the focused widget to the root; unhandled keys reach the game. */
	virtual FReply NativeOnKeyDown(const FGeometry& /*InGeometry*/, const FKeyEvent& /*InKeyEvent*/) { return FReply::Unhandled(); }
	virtual FReply NativeOnKeyUp(const FGeometry& /*InGeometry*/, const FKeyEvent& /*InKeyEvent*/) { return FReply::Unhandled(); }

private:
	// The frame's tick pass, the input driver's key routing and the widgets' lifecycle bookkeeping
	// (Blueprint/WidgetTestAccess.h in Platform/Headless; Private/Blueprint/WidgetLifecycle.*).
	friend struct FWidgetTestAccess;
	friend class FWidgetLifecycle;

	static UUserWidget* CreateInstanceInternal(UObject* Outer, TSubclassOf<UUserWidget> UserWidgetClass, FName WidgetName, APlayerController* Player);

	// The game viewport keeps its content and keyboard focus; these reach them for the widget layer.
	static UGameViewportClient* GetPlayerViewport(const APlayerController* Player);
	/** Appends the user widgets on Viewport in drawing order (without allocating when OutWidgets has room). */
	static void AppendViewportUserWidgets(const UGameViewportClient* Viewport, TArray<UWidget*>& OutWidgets);
	/** Whether Widget is on Viewport, and at which order. */
	static bool FindViewportContent(const UGameViewportClient* Viewport, const UObject* Widget, int32& OutZOrder);
	static void AddViewportContent(UGameViewportClient* Viewport, UUserWidget* Widget, int32 ZOrder);
	static void RemoveViewportContent(UGameViewportClient* Viewport, UUserWidget* Widget);
	static UObject* GetViewportFocus(const UGameViewportClient* Viewport);
	static void SetViewportFocus(UGameViewportClient* Viewport, UObject* Widget);

	TWeakObjectPtr<APlayerController> OwningPlayer;
	/** The viewport the widget was added to, while it is there. */
	TWeakObjectPtr<UGameViewportClient> Viewport;
	bool bInitialized = false;
	/** Between NativeConstruct and NativeDestruct. */
	bool bConstructed = false;
	/** Its tick or an input handler on its path is running. */
	int32 HandlerDepth = 0;
	/** It left the live tree while a handler ran; NativeDestruct waits for the handler. */
	bool bDestructPending = false;
};

/**
 * Creates a user widget of UserWidgetClass (by default WidgetT) owned by OwningObject: a local
 * player controller, a widget (its owning player is taken) or a widget tree.
 */
template <typename WidgetT = UUserWidget, typename OwnerT = UObject>
WidgetT* CreateWidget(OwnerT* OwningObject, TSubclassOf<UUserWidget> UserWidgetClass = WidgetT::StaticClass(), FName WidgetName = NAME_None)
{
	static_assert(TIsDerivedFrom<WidgetT, UUserWidget>::Value, "CreateWidget can only be used to create UserWidget instances.");
	if (OwningObject)
	{
		return Cast<WidgetT>(UUserWidget::CreateWidgetInstance(*OwningObject, UserWidgetClass, WidgetName));
	}
	return nullptr;
}
