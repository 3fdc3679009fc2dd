/*
 * Turns colours and an optional texture into finished widgets inside the caller's widget tree.
 * Panels and all four button states take their brushes from one helper, so they share the same
 * slicing rule. A click travels from the button's dynamic event to a small forwarder object and
 * from there to the native callback. Apart from a button's own label, nothing is attached to a
 * parent here; the caller places what it receives.
 */
#include "UI/TavrinWidgetBlocks.h"

#include "Blueprint/WidgetTree.h"
#include "Components/Border.h"
#include "Components/Button.h"
#include "Components/TextBlock.h"
#include "Engine/Texture2D.h"
#include "Framework/Text/TextLayout.h"
#include "Styling/CoreStyle.h"
#include "Styling/SlateBrush.h"
#include "Styling/SlateColor.h"
#include "Styling/SlateTypes.h"
#include "Data/TavrinSettings.h"

namespace
{
	// Every themed texture is drawn as a 64 x 64 nine-slice with quarter-size corners, so one
	// small picture serves panels and buttons of any size.
	FSlateBrush MakeThemedBrush(UTexture2D* Texture, const FLinearColor& Colour)
	{
		FSlateBrush Brush;
		// Without a texture the brush keeps its default draw type and only the tint shows. The
		// margin is a fraction of the texture, not a length in screen units.
		if (Texture)
		{
			Brush.SetResourceObject(Texture);
			Brush.ImageSize = FVector2D(64.0f, 64.0f);
			Brush.Margin = FMargin(0.25f);
			Brush.DrawAs = ESlateBrushDrawType::Box;
		}
		Brush.TintColor = FSlateColor(Colour);
		return Brush;
	}
}

void UTavrinButtonAction::Click()
{
	// Calling an unset TFunction asserts, so a button made without a callback must stop here.
	if (Callback)
	{
		Callback();
	}
}

FSlateFontInfo FontInfo(int32 Size, bool bBold)
{
	return FCoreStyle::GetDefaultFontStyle(bBold ? TEXT("Bold") : TEXT("Regular"), Size);
}

UTextBlock* MakeText(UWidgetTree* WidgetTree, int32 Size, const FLinearColor& Colour, bool bBold)
{
	UTextBlock* Text = WidgetTree->ConstructWidget<UTextBlock>(UTextBlock::StaticClass());
	Text->SetFont(FontInfo(Size, bBold));
	Text->SetColorAndOpacity(FSlateColor(Colour));
	Text->SetShadowOffset(FVector2D(1.0f, 1.0f));
	Text->SetShadowColorAndOpacity(FLinearColor(0.0f, 0.0f, 0.0f, 0.6f));
	return Text;
}

UBorder* MakePanel(UWidgetTree* WidgetTree, UTexture2D* Texture, const FLinearColor& Colour, const FMargin& Padding)
{
	UBorder* Panel = WidgetTree->ConstructWidget<UBorder>(UBorder::StaticClass());
	Panel->SetBrush(MakeThemedBrush(Texture, Colour));
	Panel->SetPadding(Padding);
	return Panel;
}

UButton* MakeButton(UWidgetTree* WidgetTree, UObject* Owner, TArray<UTavrinButtonAction*>& Actions, const FText& Label, TFunction<void()> Callback, int32 FontSize, UTexture2D* Texture, UTextBlock** OutLabel)
{
	const FTavrinTheme& Theme = UTavrinSettings::Get()->Theme;
	// Hovering shows the accent at three quarters of its brightness and pressing shows it in full:
	// a red of 0.8 becomes 0.6 on hover. Alpha is not scaled.
	const FLinearColor Hovered(Theme.Accent.R * 0.75f, Theme.Accent.G * 0.75f, Theme.Accent.B * 0.75f, Theme.Accent.A);

	FButtonStyle Style;
	Style.SetNormal(MakeThemedBrush(Texture, Theme.PanelLight));
	Style.SetHovered(MakeThemedBrush(Texture, Hovered));
	Style.SetPressed(MakeThemedBrush(Texture, Theme.Accent));
	Style.SetDisabled(MakeThemedBrush(Texture, Theme.Panel));
	// Top and bottom padding add up to 10 in both states (5 + 5 and 6 + 4), so pressing moves the
	// label without resizing the button.
	Style.SetNormalPadding(FMargin(8.0f, 5.0f, 8.0f, 5.0f));
	// The label sinks by one unit while pressed.
	Style.SetPressedPadding(FMargin(8.0f, 6.0f, 8.0f, 4.0f));

	UButton* Button = WidgetTree->ConstructWidget<UButton>(UButton::StaticClass());
	Button->SetStyle(Style);

	UTextBlock* LabelText = MakeText(WidgetTree, FontSize, Theme.Text, true);
	LabelText->SetText(Label);
	LabelText->SetJustification(ETextJustify::Center);
	Button->AddChild(LabelText);

	// A dynamic delegate refers to its object weakly, and having Owner as outer does not keep the
	// forwarder alive either. Actions must therefore be an array the garbage collector can see;
	// otherwise the forwarder may be collected and the click would reach nothing.
	UTavrinButtonAction* Action = NewObject<UTavrinButtonAction>(Owner);
	Action->Callback = MoveTemp(Callback);
	Actions.Add(Action);
	Button->OnClicked.AddDynamic(Action, &UTavrinButtonAction::Click);

	if (OutLabel)
	{
		*OutLabel = LabelText;
	}
	return Button;
}

FText ModeText(ETavrinToolMode Mode)
{
	switch (Mode)
	{
	case ETavrinToolMode::Place:
		return NSLOCTEXT("Tavrin", "ModePlace", "PLACE");
	case ETavrinToolMode::Upgrade:
		return NSLOCTEXT("Tavrin", "ModeUpgrade", "UPGRADE");
	case ETavrinToolMode::Repair:
		return NSLOCTEXT("Tavrin", "ModeRepair", "REPAIR");
	case ETavrinToolMode::Demolish:
		return NSLOCTEXT("Tavrin", "ModeDemolish", "DEMOLISH");
	}
	// The switch has no default case, so a value outside the four modes falls through to here.
	return FText::GetEmpty();
}
