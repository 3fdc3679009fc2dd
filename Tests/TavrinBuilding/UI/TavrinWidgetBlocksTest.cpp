// The themed blocks every screen is built from: the brushes and styles of panels and buttons with
// and without a texture, the label a button carries, the click forwarders that buttons share a
// callback through, the texts' fonts and shadows, and the tool mode labels.
#include "CoreMinimal.h"
#include "Blueprint/WidgetTree.h"
#include "Components/Border.h"
#include "Components/Button.h"
#include "Components/TextBlock.h"
#include "Engine/Texture2D.h"
#include "Styling/CoreStyle.h"
#include "Data/TavrinSettings.h"
#include "UI/TavrinWidgetBlocks.h"

#include <gtest/gtest.h>

namespace
{
	const FTavrinTheme& Theme()
	{
		return UTavrinSettings::Get()->Theme;
	}

	void ExpectColour(const FLinearColor& Actual, const FLinearColor& Expected, const TCHAR* What)
	{
		EXPECT_NEAR(Actual.R, Expected.R, 1e-5f) << What;
		EXPECT_NEAR(Actual.G, Expected.G, 1e-5f) << What;
		EXPECT_NEAR(Actual.B, Expected.B, 1e-5f) << What;
		EXPECT_NEAR(Actual.A, Expected.A, 1e-5f) << What;
	}

	// A brush as the blocks make it: a box nine-slice of the texture when there is one, otherwise
	// the engine's plain default brush; either way tinted with a colour of its own.
	void ExpectThemedBrush(const FSlateBrush& Brush, UTexture2D* Texture, const FLinearColor& Tint, const TCHAR* What)
	{
		const FSlateBrush Default;
		EXPECT_EQ(Brush.GetResourceObject(), Texture) << What;
		EXPECT_EQ(Brush.GetDrawType(), Texture ? ESlateBrushDrawType::Box : Default.GetDrawType()) << What;
		EXPECT_EQ(Brush.ImageSize, Texture ? FVector2D(64.0f, 64.0f) : Default.ImageSize) << What;
		EXPECT_EQ(Brush.Margin, Texture ? FMargin(0.25f) : Default.Margin) << What;
		EXPECT_TRUE(Brush.TintColor.IsColorSpecified()) << What;
		ExpectColour(Brush.TintColor.GetSpecifiedColor(), Tint, What);
	}

	// The settings' theme changed for one test and put back afterwards.
	class FThemeScope
	{
	public:
		FThemeScope()
			: Settings(GetMutableDefault<UTavrinSettings>())
			, Saved(Settings->Theme)
		{
		}
		~FThemeScope() { Settings->Theme = Saved; }
		FThemeScope(const FThemeScope&) = delete;
		FThemeScope& operator=(const FThemeScope&) = delete;

		FTavrinTheme& Edit() { return Settings->Theme; }

	private:
		UTavrinSettings* const Settings;
		const FTavrinTheme Saved;
	};

	class TavrinWidgetBlocks : public ::testing::Test
	{
	protected:
		UWidgetTree* Tree = nullptr;
		UObject* Owner = nullptr;
		UTexture2D* Texture = nullptr;
		TArray<UTavrinButtonAction*> Actions;

		void SetUp() override
		{
			Tree = NewObject<UWidgetTree>();
			Owner = NewObject<UObject>();
			Texture = NewObject<UTexture2D>();
		}

		UButton* Button(TFunction<void()> Callback, UTexture2D* WithTexture = nullptr, UTextBlock** OutLabel = nullptr)
		{
			return MakeButton(Tree, Owner, Actions, FText::FromString(TEXT("Deposit")), MoveTemp(Callback), 14, WithTexture, OutLabel);
		}
	};
}

TEST_F(TavrinWidgetBlocks, TextsCarryTheFontColourAndShadowAsked)
{
	const struct
	{
		int32 Size;
		bool bBold;
		const TCHAR* Typeface;
	} Cases[] = {
		{ 12, true, TEXT("Bold") },
		{ 15, false, TEXT("Regular") },
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Typeface);
		const FSlateFontInfo Font = FontInfo(Case.Size, Case.bBold);
		EXPECT_EQ(Font.TypefaceFontName, FName(Case.Typeface));
		EXPECT_EQ(Font.Size, Case.Size);
		EXPECT_EQ(Font.FontObject, FCoreStyle::GetDefaultFontStyle(TEXT("Regular"), 10).FontObject);
		EXPECT_EQ(Font.OutlineSettings.OutlineSize, 0);

		const FLinearColor Colour(0.1f, 0.2f, 0.3f, 0.4f);
		UTextBlock* Text = MakeText(Tree, Case.Size, Colour, Case.bBold);
		ASSERT_NE(Text, nullptr);
		EXPECT_EQ(Text->GetOuter(), Tree);
		EXPECT_EQ(Text->Font.TypefaceFontName, FName(Case.Typeface));
		EXPECT_EQ(Text->Font.Size, Case.Size);
		ASSERT_TRUE(Text->ColorAndOpacity.IsColorSpecified());
		ExpectColour(Text->ColorAndOpacity.GetSpecifiedColor(), Colour, TEXT("text"));
		EXPECT_EQ(Text->ShadowOffset, FVector2D(1.0f, 1.0f));
		ExpectColour(Text->ShadowColorAndOpacity, FLinearColor(0.0f, 0.0f, 0.0f, 0.6f), TEXT("shadow"));
		EXPECT_TRUE(Text->GetText().IsEmpty());
	}
}

// Without a texture both blocks fall back to plain rectangles in their tints; nothing else changes.
TEST_F(TavrinWidgetBlocks, PanelsAndButtonsWithAndWithoutTexture)
{
	const FLinearColor Hovered(0.27f, 0.465f, 0.645f, 1.0f);
	for (UTexture2D* WithTexture : { Texture, static_cast<UTexture2D*>(nullptr) })
	{
		SCOPED_TRACE(WithTexture ? "texture" : "no texture");
		const FLinearColor Tint(0.5f, 0.25f, 0.125f, 0.75f);
		UBorder* Panel = MakePanel(Tree, WithTexture, Tint, FMargin(1.0f, 2.0f, 3.0f, 4.0f));
		ASSERT_NE(Panel, nullptr);
		ExpectThemedBrush(Panel->Background, WithTexture, Tint, TEXT("panel"));
		EXPECT_EQ(Panel->Padding, FMargin(1.0f, 2.0f, 3.0f, 4.0f));
		// The tint is the panel's colour; the brush colour stays the engine's white for screens to set.
		ExpectColour(Panel->BrushColor, FLinearColor::White, TEXT("brush colour"));

		UTextBlock* Label = nullptr;
		UButton* Made = Button([] {}, WithTexture, &Label);
		ASSERT_NE(Made, nullptr);
		const FButtonStyle& Style = Made->WidgetStyle;
		ExpectThemedBrush(Style.Normal, WithTexture, Theme().PanelLight, TEXT("normal"));
		ExpectThemedBrush(Style.Hovered, WithTexture, Hovered, TEXT("hovered"));
		ExpectThemedBrush(Style.Pressed, WithTexture, Theme().Accent, TEXT("pressed"));
		ExpectThemedBrush(Style.Disabled, WithTexture, Theme().Panel, TEXT("disabled"));
		EXPECT_EQ(Style.NormalPadding, FMargin(8.0f, 5.0f, 8.0f, 5.0f));
		EXPECT_EQ(Style.PressedPadding, FMargin(8.0f, 6.0f, 8.0f, 4.0f));
		EXPECT_EQ(Style.PressedSlateSound.GetResourceObject(), nullptr);
		EXPECT_EQ(Style.HoveredSlateSound.GetResourceObject(), nullptr);

		ASSERT_NE(Label, nullptr);
		EXPECT_EQ(Made->GetChildAt(0), Label);
		EXPECT_EQ(Made->GetChildrenCount(), 1);
		EXPECT_EQ(Label->GetText().ToString(), TEXT("Deposit"));
		EXPECT_EQ(Label->Font.TypefaceFontName, FName(TEXT("Bold")));
		EXPECT_EQ(Label->Font.Size, 14);
		ExpectColour(Label->ColorAndOpacity.GetSpecifiedColor(), Theme().Text, TEXT("label"));
		EXPECT_EQ(Label->Justification, ETextJustify::Center);
	}
}

// A callback handed to two buttons lives in two forwarders, each bound to its own button once; a
// button made without a callback clicks into nothing.
TEST_F(TavrinWidgetBlocks, EachButtonRunsItsOwnCopyOncePerClick)
{
	int32 Runs = 0;
	const TFunction<void()> Count = [&Runs] { ++Runs; };
	UButton* First = Button(Count);
	UButton* Second = Button(Count);
	UButton* Silent = Button(TFunction<void()>());

	ASSERT_EQ(Actions.Num(), 3);
	EXPECT_NE(Actions[0], Actions[1]);
	for (UTavrinButtonAction* Action : Actions)
	{
		EXPECT_EQ(Action->GetOuter(), Owner);
	}
	EXPECT_TRUE(static_cast<bool>(Actions[0]->Callback));
	EXPECT_TRUE(static_cast<bool>(Actions[1]->Callback));
	EXPECT_FALSE(static_cast<bool>(Actions[2]->Callback));

	const struct
	{
		UButton* Clicked;
		int32 RunsAfter;
	} Clicks[] = { { First, 1 }, { Second, 2 }, { Silent, 2 }, { First, 3 } };
	for (const auto& Click : Clicks)
	{
		Click.Clicked->OnClicked.Broadcast();
		EXPECT_EQ(Runs, Click.RunsAfter);
	}

	// The forwarder is reached through the engine's dynamic binding, by function name.
	UFunction* Click = UTavrinButtonAction::StaticClass()->FindFunctionByName(TEXT("Click"));
	ASSERT_NE(Click, nullptr);
	EXPECT_TRUE(Click->HasAllFunctionFlags(FUNC_Native | FUNC_Public));
	EXPECT_EQ(Click->NumParms, 0);
}

// Colours are copied into brushes and styles when a screen is built.
TEST_F(TavrinWidgetBlocks, ALaterThemeChangesNoTintBuiltBefore)
{
	const FTavrinTheme Before = Theme();
	UBorder* Panel = MakePanel(Tree, Texture, Before.Panel, FMargin(4.0f));
	UTextBlock* Label = nullptr;
	UButton* Made = Button([] {}, Texture, &Label);

	FThemeScope Scope;
	FTavrinTheme& Changed = Scope.Edit();
	Changed.Accent = FLinearColor(1.0f, 0.0f, 0.0f, 1.0f);
	Changed.Panel = FLinearColor(0.0f, 1.0f, 0.0f, 1.0f);
	Changed.PanelLight = FLinearColor(0.0f, 0.0f, 1.0f, 1.0f);
	Changed.Text = FLinearColor(1.0f, 1.0f, 0.0f, 1.0f);

	ExpectColour(Panel->Background.TintColor.GetSpecifiedColor(), Before.Panel, TEXT("panel"));
	ExpectColour(Made->WidgetStyle.Normal.TintColor.GetSpecifiedColor(), Before.PanelLight, TEXT("normal"));
	ExpectColour(Made->WidgetStyle.Pressed.TintColor.GetSpecifiedColor(), Before.Accent, TEXT("pressed"));
	ExpectColour(Made->WidgetStyle.Disabled.TintColor.GetSpecifiedColor(), Before.Panel, TEXT("disabled"));
	ExpectColour(Label->ColorAndOpacity.GetSpecifiedColor(), Before.Text, TEXT("label"));

	// A button built now follows the new theme.
	UButton* Later = Button([] {});
	ExpectColour(Later->WidgetStyle.Normal.TintColor.GetSpecifiedColor(), Changed.PanelLight, TEXT("later normal"));
	ExpectColour(Later->WidgetStyle.Hovered.TintColor.GetSpecifiedColor(), FLinearColor(0.75f, 0.0f, 0.0f, 1.0f), TEXT("later hovered"));
}

TEST_F(TavrinWidgetBlocks, ToolModeLabels)
{
	const struct
	{
		uint8 Mode;
		const TCHAR* Key;
		const TCHAR* Text;
	} Cases[] = {
		{ uint8(ETavrinToolMode::Place), TEXT("ModePlace"), TEXT("PLACE") },
		{ uint8(ETavrinToolMode::Upgrade), TEXT("ModeUpgrade"), TEXT("UPGRADE") },
		{ uint8(ETavrinToolMode::Repair), TEXT("ModeRepair"), TEXT("REPAIR") },
		{ uint8(ETavrinToolMode::Demolish), TEXT("ModeDemolish"), TEXT("DEMOLISH") },
		{ 4, nullptr, TEXT("") },
		{ 255, nullptr, TEXT("") },
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Mode);
		const FText Label = ModeText(static_cast<ETavrinToolMode>(Case.Mode));
		EXPECT_EQ(Label.ToString(), Case.Text);
		if (Case.Key)
		{
			ASSERT_TRUE(FTextInspector::GetKey(Label).IsSet());
			EXPECT_EQ(FTextInspector::GetKey(Label).GetValue(), Case.Key);
			EXPECT_EQ(FTextInspector::GetNamespace(Label).GetValue(), TEXT("Tavrin"));
		}
	}
}
