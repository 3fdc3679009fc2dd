// A colour for a widget: one given outright, or the foreground colour the widget inherits.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Templates/SharedPointer.h"
#include "SlateColor.generated.h"

UENUM(BlueprintType)
namespace ESlateColorStylingMode
{
	enum Type
	{
		/** The colour given (SpecifiedColor). */
		UseColor_Specified,
		/** A colour shared with its owner through a link. */
		UseColor_Specified_Link,
		/** The foreground colour the widget inherits. */
		UseColor_Foreground,
		/** The inherited foreground colour, subdued. */
		UseColor_Foreground_Subdued,
	};
}

USTRUCT(BlueprintType)
struct SLATECORE_API FSlateColor
{
	GENERATED_BODY()

	/** Magenta, given outright: a colour nobody set shows up on the screen. */
	FSlateColor() : SpecifiedColor(1.0f, 0.0f, 1.0f, 1.0f), ColorUseRule(ESlateColorStylingMode::UseColor_Specified) {}
	FSlateColor(const FLinearColor& InColor) : SpecifiedColor(InColor), ColorUseRule(ESlateColorStylingMode::UseColor_Specified) {}
	/** A colour read through a link its owner may change. */
	FSlateColor(const TSharedRef<FLinearColor>& InColor)
		: SpecifiedColor(*InColor), ColorUseRule(ESlateColorStylingMode::UseColor_Specified_Link), LinkedSpecifiedColor(InColor)
	{
	}

	static FSlateColor UseForeground() { return FSlateColor(ESlateColorStylingMode::UseColor_Foreground); }
	static FSlateColor UseSubduedForeground() { return FSlateColor(ESlateColorStylingMode::UseColor_Foreground_Subdued); }

	/** The given colour (the linked one when linked). */
	const FLinearColor& GetSpecifiedColor() const
	{
		return LinkedSpecifiedColor.IsValid() ? *LinkedSpecifiedColor : SpecifiedColor;
	}
	bool IsColorSpecified() const
	{
		return ColorUseRule == ESlateColorStylingMode::UseColor_Specified || ColorUseRule == ESlateColorStylingMode::UseColor_Specified_Link;
	}
	ESlateColorStylingMode::Type GetColorUseRule() const { return ColorUseRule; }
	/** The colour to draw with, given the foreground colour the widget inherits. */
	FLinearColor GetColor(const FLinearColor& InheritedForeground) const;

	bool operator==(const FSlateColor& Other) const
	{
		return ColorUseRule == Other.ColorUseRule && GetSpecifiedColor() == Other.GetSpecifiedColor();
	}
	bool operator!=(const FSlateColor& Other) const { return !(*this == Other); }

protected:
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Color")
	FLinearColor SpecifiedColor;

	UPROPERTY()
	TEnumAsByte<ESlateColorStylingMode::Type> ColorUseRule;

private:
	explicit FSlateColor(ESlateColorStylingMode::Type InRule) : SpecifiedColor(1.0f, 0.0f, 1.0f, 1.0f), ColorUseRule(InRule) {}

	TSharedPtr<FLinearColor> LinkedSpecifiedColor;
};
