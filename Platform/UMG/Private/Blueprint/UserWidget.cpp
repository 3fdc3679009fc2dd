/*
 * Creates user widgets, ties them to an owning player and puts them on or takes them off the
 * screen. The CreateWidgetInstance overloads differ in the outer and player they choose, then
 * share CreateInstanceInternal, which builds the object, sets the player and initialises it, in
 * that order. Screen placement goes through FWidgetLifecycle, while the static helpers at the end
 * work on a viewport client's content and focus directly.
 */
#include "Blueprint/UserWidget.h"

#include "Blueprint/WidgetLifecycle.h"
#include "Blueprint/WidgetTree.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"

UUserWidget::UUserWidget()
{
}

bool UUserWidget::Initialize()
{
	if (bInitialized)
	{
		return false;
	}
	// Set before the work below, so a nested call made from NativeOnInitialized returns false
	// instead of starting again.
	bInitialized = true;
	if (!WidgetTree)
	{
		WidgetTree = NewObject<UWidgetTree>(this, TEXT("WidgetTree"), RF_Transient);
	}
	// Without a player the hook is skipped, and later calls return early above, so the owner must
	// be set before the first Initialize.
	if (OwningPlayer.IsValid())
	{
		NativeOnInitialized();
	}
	return true;
}

void UUserWidget::AddToViewport(int32 ZOrder)
{
	// The engine refuses a widget that is already on the screen or inside another widget.
	if (IsInViewport() || GetParent() || FWidgetLifecycle::GetParentWidget(this))
	{
		return;
	}
	FWidgetLifecycle::AddToViewport(this, ZOrder);
}

bool UUserWidget::AddToPlayerScreen(int32 ZOrder)
{
	// Applies the same refusals as AddToViewport, but tells the caller whether the widget was
	// added.
	if (IsInViewport() || GetParent() || FWidgetLifecycle::GetParentWidget(this))
	{
		return false;
	}
	FWidgetLifecycle::AddToViewport(this, ZOrder);
	return true;
}

void UUserWidget::RemoveFromParent()
{
	// A widget found on the viewport is finished here; the base class handles one that sits inside
	// a parent.
	if (FWidgetLifecycle::RemoveFromViewport(this))
	{
		return;
	}
	Super::RemoveFromParent();
}

bool UUserWidget::IsInViewport() const
{
	return FWidgetLifecycle::IsInViewport(this);
}

APlayerController* UUserWidget::GetOwningPlayer() const
{
	return OwningPlayer.Get();
}

void UUserWidget::SetOwningPlayer(APlayerController* LocalPlayerController)
{
	// Null passes this test and clears the owner; a non-local controller is ignored and the
	// earlier owner stays.
	if (LocalPlayerController && !LocalPlayerController->IsLocalController())
	{
		return;
	}
	OwningPlayer = LocalPlayerController;
}

APawn* UUserWidget::GetOwningPlayerPawn() const
{
	const APlayerController* Player = GetOwningPlayer();
	return Player ? Player->GetPawn() : nullptr;
}

UWorld* UUserWidget::GetWorld() const
{
	if (HasAnyFlags(RF_ClassDefaultObject))
	{
		return nullptr;
	}
	// The owner's world takes precedence and is returned even if null; the outers are searched
	// only when there is no player.
	if (const APlayerController* Player = GetOwningPlayer())
	{
		return Player->GetWorld();
	}
	for (UObject* Outer = GetOuter(); Outer; Outer = Outer->GetOuter())
	{
		if (UWorld* World = Cast<UWorld>(Outer))
		{
			return World;
		}
		if (UWorld* World = Outer->GetWorld())
		{
			return World;
		}
	}
	return nullptr;
}

UUserWidget* UUserWidget::CreateWidgetInstance(UWidget& OwningWidget, TSubclassOf<UUserWidget> UserWidgetClass, FName WidgetName)
{
	return CreateInstanceInternal(&OwningWidget, UserWidgetClass, WidgetName, OwningWidget.GetOwningPlayer());
}

UUserWidget* UUserWidget::CreateWidgetInstance(UWidgetTree& OwningWidgetTree, TSubclassOf<UUserWidget> UserWidgetClass, FName WidgetName)
{
	// A tree inside a user widget hands that widget's player on to the new one; with any other
	// outer the new widget starts without a player.
	const UUserWidget* Owner = Cast<UUserWidget>(OwningWidgetTree.GetOuter());
	return CreateInstanceInternal(&OwningWidgetTree, UserWidgetClass, WidgetName, Owner ? Owner->GetOwningPlayer() : nullptr);
}

UUserWidget* UUserWidget::CreateWidgetInstance(APlayerController& OwnerPC, TSubclassOf<UUserWidget> UserWidgetClass, FName WidgetName)
{
	// Widgets belong to local players: a server's controller of a remote player gets none.
	if (!OwnerPC.IsLocalController())
	{
		return nullptr;
	}
	return CreateInstanceInternal(&OwnerPC, UserWidgetClass, WidgetName, &OwnerPC);
}

UUserWidget* UUserWidget::CreateInstanceInternal(UObject* Outer, TSubclassOf<UUserWidget> UserWidgetClass, FName WidgetName, APlayerController* Player)
{
	UClass* Class = UserWidgetClass.Get();
	// Rejects an unset class, one outside the UUserWidget family and an abstract one before
	// anything is constructed.
	if (!Class || !Class->IsChildOf(UUserWidget::StaticClass()) || Class->HasAnyClassFlags(CLASS_Abstract))
	{
		return nullptr;
	}
	UUserWidget* Widget = NewObject<UUserWidget>(Outer, Class, WidgetName, RF_Transactional);
	if (!Widget)
	{
		return nullptr;
	}
	// Must come before Initialize, which runs NativeOnInitialized only if a player is already set.
	Widget->OwningPlayer = Player;
	Widget->Initialize();
	return Widget;
}

UGameViewportClient* UUserWidget::GetPlayerViewport(const APlayerController* Player)
{
	if (!Player || !Player->IsLocalController())
	{
		return nullptr;
	}
	UWorld* World = Player->GetWorld();
	return World ? World->GetGameViewport() : nullptr;
}

void UUserWidget::AppendViewportUserWidgets(const UGameViewportClient* Viewport, TArray<UWidget*>& OutWidgets)
{
	if (!Viewport)
	{
		return;
	}
	for (const UGameViewportClient::FViewportContent& Entry : Viewport->Content)
	{
		// The cast yields null for entries whose widget is gone or is not a user widget, so both
		// are skipped. Matches are appended; what OutWidgets already held stays.
		if (UUserWidget* Widget = Cast<UUserWidget>(Entry.Widget.Get()))
		{
			OutWidgets.Add(Widget);
		}
	}
}

bool UUserWidget::FindViewportContent(const UGameViewportClient* Viewport, const UObject* Widget, int32& OutZOrder)
{
	// When nothing matches, OutZOrder is left untouched, so read it only after a true result.
	if (Viewport && Widget)
	{
		for (const UGameViewportClient::FViewportContent& Entry : Viewport->Content)
		{
			if (Entry.Widget.Get() == Widget)
			{
				OutZOrder = Entry.ZOrder;
				return true;
			}
		}
	}
	return false;
}

void UUserWidget::AddViewportContent(UGameViewportClient* Viewport, UUserWidget* Widget, int32 ZOrder)
{
	// Viewport must not be null here; the removal below accepts null and does nothing.
	Viewport->AddViewportWidgetContent(Widget, ZOrder);
}

void UUserWidget::RemoveViewportContent(UGameViewportClient* Viewport, UUserWidget* Widget)
{
	if (Viewport)
	{
		Viewport->RemoveViewportWidgetContent(Widget);
	}
}

UObject* UUserWidget::GetViewportFocus(const UGameViewportClient* Viewport)
{
	// Null means either no viewport or no focused widget; the caller cannot tell which.
	return Viewport ? Viewport->GetFocusedWidget() : nullptr;
}

void UUserWidget::SetViewportFocus(UGameViewportClient* Viewport, UObject* Widget)
{
	if (Viewport)
	{
		Viewport->SetFocusedWidget(Widget);
	}
}
