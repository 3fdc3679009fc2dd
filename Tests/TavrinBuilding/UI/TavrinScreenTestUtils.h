// Set-up shared by the cupboard and keypad screens' tests: the request tests' standalone world
// (the local player "Alice" of team 2 with a builder paying from a test inventory, her building
// "Home"), a screen made for her controller, and ways to find, read and click what a screen shows
// by its texts, as a player finds it.
#pragma once

#include <gtest/gtest.h>

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetTestAccess.h"
#include "Blueprint/WidgetTree.h"
#include "Components/Button.h"
#include "Components/PanelWidget.h"
#include "Components/TextBlock.h"
#include "Components/Widget.h"
#include "Input/Events.h"
#include "InputCoreTypes.h"
#include "UObject/UnrealType.h"
#include "ScreenTestTypes.h"
#include "Player/TavrinBuilderRequestTestUtils.h"

namespace TavrinScreenTest
{
	// The widget a screen keeps in its reflected member Name.
	template <class T>
	T* Member(const UObject* Screen, const TCHAR* Name)
	{
		const FObjectProperty* Property = FindFProperty<FObjectProperty>(Screen->GetClass(), FName(Name));
		EXPECT_NE(Property, nullptr) << Name;
		return Property ? Cast<T>(Property->GetObjectPropertyValue_InContainer(Screen)) : nullptr;
	}

	inline FString TextOf(const UTextBlock* Text)
	{
		return Text ? Text->GetText().ToString() : FString(TEXT("<none>"));
	}

	inline FLinearColor ColourOf(const UTextBlock* Text)
	{
		return Text ? Text->ColorAndOpacity.GetSpecifiedColor() : FLinearColor(0.0f, 0.0f, 0.0f, 0.0f);
	}

	// Every widget below Root, parents before children, in the order the screen added them.
	inline void Walk(UWidget* Root, TArray<UWidget*>& Out)
	{
		if (!Root)
		{
			return;
		}
		Out.Add(Root);
		if (const UPanelWidget* Panel = Cast<UPanelWidget>(Root))
		{
			for (int32 Index = 0; Index < Panel->GetChildrenCount(); ++Index)
			{
				Walk(Panel->GetChildAt(Index), Out);
			}
		}
	}

	inline TArray<UWidget*> WidgetsOf(const UUserWidget* Screen)
	{
		TArray<UWidget*> Widgets;
		if (Screen && Screen->WidgetTree)
		{
			Walk(Screen->WidgetTree->RootWidget, Widgets);
		}
		return Widgets;
	}

	// The label a button shows.
	inline FString LabelOf(const UButton* Button)
	{
		return Button && Button->GetChildrenCount() > 0 ? TextOf(Cast<UTextBlock>(Button->GetChildAt(0))) : FString();
	}

	// The buttons labelled Label, in the screen's order.
	inline TArray<UButton*> ButtonsLabelled(const UUserWidget* Screen, const FString& Label)
	{
		TArray<UButton*> Found;
		for (UWidget* Widget : WidgetsOf(Screen))
		{
			UButton* Button = Cast<UButton>(Widget);
			if (Button && LabelOf(Button) == Label)
			{
				Found.Add(Button);
			}
		}
		return Found;
	}

	// The one button labelled Label (the Index-th when several are).
	inline UButton* ButtonLabelled(const UUserWidget* Screen, const FString& Label, int32 Index = 0)
	{
		const TArray<UButton*> Found = ButtonsLabelled(Screen, Label);
		EXPECT_GT(Found.Num(), Index) << *Label;
		return Found.IsValidIndex(Index) ? Found[Index] : nullptr;
	}

	inline void Click(UButton* Button)
	{
		ASSERT_NE(Button, nullptr);
		FWidgetTestAccess::Click(Button);
	}

	// One frame of the screen's widget tick, as the viewport runs it.
	inline void Tick(UUserWidget* Screen, float DeltaSeconds = 0.1f)
	{
		FWidgetTestAccess::TickWidget(Screen, DeltaSeconds);
	}

	// A key down as the viewport hands it to a screen holding the focus: tunnelling first, then,
	// unless taken, bubbling. True when the screen took it.
	inline bool PressKey(UUserWidget* Screen, const FKey& Key, bool bRepeat = false)
	{
		const FKeyEvent Event(Key, FModifierKeysState(), 0, bRepeat, 0, 0);
		return FWidgetTestAccess::PreviewKeyDown(Screen, Event).IsEventHandled() || FWidgetTestAccess::KeyDown(Screen, Event).IsEventHandled();
	}

	inline void ExpectColour(const FLinearColor& Actual, const FLinearColor& Expected, const TCHAR* What)
	{
		EXPECT_NEAR(Actual.R, Expected.R, 1e-4f) << What;
		EXPECT_NEAR(Actual.G, Expected.G, 1e-4f) << What;
		EXPECT_NEAR(Actual.B, Expected.B, 1e-4f) << What;
		EXPECT_NEAR(Actual.A, Expected.A, 1e-4f) << What;
	}

	class FScreenTest : public TavrinRequestTest::FRequestTest
	{
	protected:
		UScreenTestListener* Heard = nullptr;

		void SetUp() override
		{
			FRequestTest::SetUp();
			Heard = NewObject<UScreenTestListener>();
			Heard->ListenToBuilder(Builder);
		}

		template <class T>
		T* MakeScreen()
		{
			T* Screen = CreateWidget<T>(Controller);
			EXPECT_NE(Screen, nullptr);
			if (Screen)
			{
				Screen->AddToViewport();
				Heard->ListenToScreen(Screen);
			}
			return Screen;
		}
	};
}
