/*
 * Builds a small widget in code and writes the ticks, keys, clicks and destruction that reach it
 * to one shared log. The canvas and button are made on initialisation, which must come before
 * SetInner, as that adds to the same canvas. Key handlers log first and answer afterwards, so a
 * key that the widget stops is still recorded. Flags set by a test make the widget hide its inner
 * widget or remove itself during a tick or click.
 */
#include "InputDriverTestTypes.h"
#include "Blueprint/WidgetTree.h"
#include "Components/Button.h"
#include "Components/CanvasPanel.h"
#include "Components/CanvasPanelSlot.h"

TArray<FString>& FInputDriverTestLog::Get()
{
	// Returned by reference, so callers can filter or empty the one array that all widgets write
	// to.
	static TArray<FString> Entries;
	return Entries;
}

void FInputDriverTestLog::Add(const UObject* Widget, const FString& What)
{
	Get().Add(Widget->GetName() + TEXT(":") + What);
}

FString FInputDriverTestLog::Joined()
{
	return FString::Join(Get(), TEXT("|"));
}

void UInputDriverTestWidget::NativeOnInitialized()
{
	Super::NativeOnInitialized();
	Root = WidgetTree->ConstructWidget<UCanvasPanel>(UCanvasPanel::StaticClass(), TEXT("Root"));
	WidgetTree->RootWidget = Root;
	Button = WidgetTree->ConstructWidget<UButton>(UButton::StaticClass(), TEXT("Button"));
	UCanvasPanelSlot* ButtonSlot = Root->AddChildToCanvas(Button);
	ButtonSlot->SetPosition(FVector2D(100.f, 100.f));
	ButtonSlot->SetSize(FVector2D(200.f, 50.f));
	// AddDynamic binds by function name, so HandleClicked must stay a UFUNCTION.
	Button->OnClicked.AddDynamic(this, &UInputDriverTestWidget::HandleClicked);
}

void UInputDriverTestWidget::SetInner(UUserWidget* Widget)
{
	Inner = Widget;
	UCanvasPanelSlot* InnerSlot = Root->AddChildToCanvas(Widget);
	InnerSlot->SetPosition(FVector2D(400.f, 100.f));
	InnerSlot->SetSize(FVector2D(300.f, 200.f));
}

void UInputDriverTestWidget::HandleClicked()
{
	FInputDriverTestLog::Add(this, TEXT("clicked"));
	if (bRemoveOnClick)
	{
		RemoveFromParent();
		// Logged after the removal, so the place of "destruct" relative to this entry shows when
		// destruction ran.
		FInputDriverTestLog::Add(this, TEXT("removed"));
	}
}

void UInputDriverTestWidget::NativeDestruct()
{
	FInputDriverTestLog::Add(this, TEXT("destruct"));
	Super::NativeDestruct();
}

void UInputDriverTestWidget::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	Super::NativeTick(MyGeometry, InDeltaTime);
	FInputDriverTestLog::Add(this, TEXT("tick"));
	if (bHideInnerOnTick && Inner)
	{
		bHideInnerOnTick = false;
		Inner->SetVisibility(ESlateVisibility::Hidden);
	}
	if (bRemoveOnTick)
	{
		// Cleared first, so the widget removes itself once and can be added again.
		bRemoveOnTick = false;
		RemoveFromParent();
	}
}

FReply UInputDriverTestWidget::NativeOnPreviewKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent)
{
	FInputDriverTestLog::Add(this, TEXT("preview ") + InKeyEvent.GetKey().ToString() + (InKeyEvent.IsRepeat() ? TEXT(" repeat") : TEXT("")));
	// A key handled in the preview does not go on to key down.
	return PreviewHandled.Contains(InKeyEvent.GetKey()) ? FReply::Handled() : Super::NativeOnPreviewKeyDown(InGeometry, InKeyEvent);
}

FReply UInputDriverTestWidget::NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent)
{
	FInputDriverTestLog::Add(this, TEXT("key ") + InKeyEvent.GetKey().ToString());
	return KeyDownHandled.Contains(InKeyEvent.GetKey()) ? FReply::Handled() : Super::NativeOnKeyDown(InGeometry, InKeyEvent);
}
