/*
 * Builds three labelled targets on a canvas and logs clicks on the two buttons. Root has to exist
 * before AddLabelledButton runs, because each button is placed on it. The handlers pass the button
 * to the log and not this widget, so the entries read "AlphaButton:clicked" and
 * "BetaButton:clicked".
 */
#include "ScriptedInputTestTypes.h"
#include "InputDriverTestTypes.h"
#include "Blueprint/WidgetTree.h"
#include "Components/Button.h"
#include "Components/CanvasPanel.h"
#include "Components/CanvasPanelSlot.h"
#include "Components/TextBlock.h"

void UScriptedInputTestWidget::NativeOnInitialized()
{
	Super::NativeOnInitialized();
	Root = WidgetTree->ConstructWidget<UCanvasPanel>(UCanvasPanel::StaticClass(), TEXT("Root"));
	WidgetTree->RootWidget = Root;
	AlphaButton = AddLabelledButton(TEXT("AlphaButton"), TEXT("Alpha"), FVector2D(800.f, 100.f));
	AlphaButton->OnClicked.AddDynamic(this, &UScriptedInputTestWidget::HandleAlpha);
	BetaButton = AddLabelledButton(TEXT("BetaButton"), TEXT("Beta"), FVector2D(800.f, 300.f));
	// A render translation moves where the button is drawn and hit but not its slot, so position
	// in the layout and position on screen differ for this button alone.
	BetaButton->SetRenderTranslation(FVector2D(300.f, 0.f));
	BetaButton->OnClicked.AddDynamic(this, &UScriptedInputTestWidget::HandleBeta);
	PlainText = WidgetTree->ConstructWidget<UTextBlock>(UTextBlock::StaticClass(), TEXT("PlainText"));
	PlainText->SetText(FText::FromString(TEXT("Plain")));
	Root->AddChildToCanvas(PlainText)->SetPosition(FVector2D(800.f, 600.f));
}

UButton* UScriptedInputTestWidget::AddLabelledButton(const TCHAR* Name, const TCHAR* Label, const FVector2D& Position)
{
	UButton* Button = WidgetTree->ConstructWidget<UButton>(UButton::StaticClass(), FName(Name));
	UCanvasPanelSlot* ButtonSlot = Root->AddChildToCanvas(Button);
	ButtonSlot->SetPosition(Position);
	ButtonSlot->SetSize(FVector2D(200.f, 50.f));
	// The text gets a name of its own, such as "AlphaButtonLabel", since it shares the tree with
	// the button.
	UTextBlock* Text = WidgetTree->ConstructWidget<UTextBlock>(UTextBlock::StaticClass(), FName(*(FString(Name) + TEXT("Label"))));
	Text->SetText(FText::FromString(Label));
	Button->SetContent(Text);
	return Button;
}

void UScriptedInputTestWidget::HandleAlpha()
{
	FInputDriverTestLog::Add(AlphaButton, TEXT("clicked"));
}

void UScriptedInputTestWidget::HandleBeta()
{
	FInputDriverTestLog::Add(BetaButton, TEXT("clicked"));
}
