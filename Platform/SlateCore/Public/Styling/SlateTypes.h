// Widget styles: how a button looks in each of its states.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Layout/Margin.h"
#include "Sound/SlateSound.h"
#include "Styling/SlateBrush.h"
#include "SlateTypes.generated.h"

// Brushes, paddings and sounds are held by value, so copying a style copies them, while the
// resource objects they point to stay shared between the copies.
USTRUCT(BlueprintType)
struct SLATECORE_API FButtonStyle
{
	GENERATED_BODY()

	/** Default brushes, a disabled brush that draws nothing, no content padding. */
	FButtonStyle();

	// The constructor leaves this brush, Hovered and Pressed at the brush default, a 32 x 32 white
	// image, so an unset state still draws.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Appearance")
	FSlateBrush Normal;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Appearance")
	FSlateBrush Hovered;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Appearance")
	FSlateBrush Pressed;

	// Giving this brush a resource object is not enough to make it show: its draw type and zero
	// size from the constructor must change too, or the whole brush be replaced.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Appearance")
	FSlateBrush Disabled;

	/** Padding of the content while not pressed. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Appearance")
	FMargin NormalPadding;

	/** Padding of the content while pressed. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Appearance")
	FMargin PressedPadding;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Sound")
	FSlateSound PressedSlateSound;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Sound")
	FSlateSound HoveredSlateSound;

	// The setters copy their argument and return this same style, so calls can be chained.
	FButtonStyle& SetNormal(const FSlateBrush& InNormal) { Normal = InNormal; return *this; }
	FButtonStyle& SetHovered(const FSlateBrush& InHovered) { Hovered = InHovered; return *this; }
	FButtonStyle& SetPressed(const FSlateBrush& InPressed) { Pressed = InPressed; return *this; }
	FButtonStyle& SetDisabled(const FSlateBrush& InDisabled) { Disabled = InDisabled; return *this; }
	FButtonStyle& SetNormalPadding(const FMargin& InNormalPadding) { NormalPadding = InNormalPadding; return *this; }
	FButtonStyle& SetPressedPadding(const FMargin& InPressedPadding) { PressedPadding = InPressedPadding; return *this; }
	FButtonStyle& SetPressedSound(const FSlateSound& InPressedSound) { PressedSlateSound = InPressedSound; return *this; }
	FButtonStyle& SetHoveredSound(const FSlateSound& InHoveredSound) { HoveredSlateSound = InHoveredSound; return *this; }

	// Initialised along with the program's other statics, so a static initialiser in another
	// source file cannot count on it being set.
	static const FName TypeName;
	const FName GetTypeName() const { return TypeName; }
	static const FButtonStyle& GetDefault();
};
