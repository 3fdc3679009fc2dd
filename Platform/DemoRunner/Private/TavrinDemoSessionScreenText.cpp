/*
 * Reads a screen by walking its live widget tree from the top down. The walks stop at a widget
 * that is not drawn, so a hidden branch yields no text, row or button. FindInRow chains two
 * searches, first the row by its text, then the button inside that row by its label. TextMember
 * goes through reflection instead and does not ask whether the block is drawn.
 */
#include "TavrinDemoSessionScreenText.h"

#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetTestAccess.h"
#include "Components/Button.h"
#include "Components/HorizontalBox.h"
#include "Components/TextBlock.h"
#include "UObject/UnrealType.h"

namespace
{
	TArray<UWidget*> ChildrenOf(const UWidget* Widget)
	{
		TArray<UWidget*> Children;
		FWidgetTestAccess::GetChildWidgets(Widget, Children);
		return Children;
	}

	// The drawn texts under Widget in tree order; a button's label is what it does, not what it shows.
	void CollectTexts(const UWidget* Widget, TArray<FString>& OutTexts)
	{
		if (!Widget || !FWidgetTestAccess::IsDrawn(Widget) || Widget->IsA<UButton>())
		{
			return;
		}
		if (const UTextBlock* Text = Cast<UTextBlock>(Widget))
		{
			OutTexts.Add(Text->GetText().ToString());
			return;
		}
		for (const UWidget* Child : ChildrenOf(Widget))
		{
			CollectTexts(Child, OutTexts);
		}
	}

	// The outermost horizontal box makes the line, so a box nested in it adds to that line instead
	// of making its own. A row of buttons alone makes no line, but an empty text block still
	// counts: "Wood" beside "" gives "Wood " with a trailing space.
	void CollectLines(const UWidget* Widget, TArray<FString>& OutLines)
	{
		if (!Widget || !FWidgetTestAccess::IsDrawn(Widget) || Widget->IsA<UButton>())
		{
			return;
		}
		if (Widget->IsA<UHorizontalBox>() || Widget->IsA<UTextBlock>())
		{
			TArray<FString> Texts;
			CollectTexts(Widget, Texts);
			if (Texts.Num() > 0)
			{
				OutLines.Add(FString::Join(Texts, TEXT(" ")));
			}
			return;
		}
		for (const UWidget* Child : ChildrenOf(Widget))
		{
			CollectLines(Child, OutLines);
		}
	}

	// The whole text must match, though FString's == ignores case: "craft" finds "Craft" but not
	// "Craft 2". Buttons are walked into here, unlike in CollectTexts, because the label sought is
	// inside one.
	bool ShowsText(const UWidget* Widget, const FString& Label)
	{
		if (!Widget || !FWidgetTestAccess::IsDrawn(Widget))
		{
			return false;
		}
		if (const UTextBlock* Text = Cast<UTextBlock>(Widget))
		{
			return Text->GetText().ToString() == Label;
		}
		for (const UWidget* Child : ChildrenOf(Widget))
		{
			if (ShowsText(Child, Label))
			{
				return true;
			}
		}
		return false;
	}

	const UButton* ButtonLabelled(const UWidget* Widget, const FString& Label)
	{
		if (!Widget || !FWidgetTestAccess::IsDrawn(Widget))
		{
			return nullptr;
		}
		if (const UButton* Button = Cast<UButton>(Widget))
		{
			// A button without the label ends only its own branch; the search goes on with its
			// siblings.
			return ShowsText(Button, Label) ? Button : nullptr;
		}
		for (const UWidget* Child : ChildrenOf(Widget))
		{
			if (const UButton* Found = ButtonLabelled(Child, Label))
			{
				return Found;
			}
		}
		return nullptr;
	}

	const UWidget* FindRow(const UWidget* Widget, const FString& Item)
	{
		if (!Widget || !FWidgetTestAccess::IsDrawn(Widget))
		{
			return nullptr;
		}
		if (Widget->IsA<UHorizontalBox>())
		{
			TArray<FString> Texts;
			CollectTexts(Widget, Texts);
			return Texts.Contains(Item) ? Widget : nullptr;
		}
		for (const UWidget* Child : ChildrenOf(Widget))
		{
			if (const UWidget* Found = FindRow(Child, Item))
			{
				return Found;
			}
		}
		return nullptr;
	}
}

FString TavrinDemoSessionScreenText::TextMember(const UObject* Screen, const TCHAR* Name)
{
	const FObjectPropertyBase* Property = Screen ? FindFProperty<FObjectPropertyBase>(Screen->GetClass(), FName(Name)) : nullptr;
	const UTextBlock* Text = Property ? Cast<UTextBlock>(Property->GetObjectPropertyValue_InContainer(Screen)) : nullptr;
	return Text ? Text->GetText().ToString() : FString();
}

TArray<FString> TavrinDemoSessionScreenText::ScreenLines(const UUserWidget* Screen)
{
	TArray<FString> Lines;
	CollectLines(Screen, Lines);
	return Lines;
}

UWidget* TavrinDemoSessionScreenText::FindInRow(const UUserWidget* Screen, const FString& Item, const FString& Label)
{
	// A missing row reaches ButtonLabelled as null and comes back as null.
	return const_cast<UButton*>(ButtonLabelled(FindRow(Screen, Item), Label));
}
