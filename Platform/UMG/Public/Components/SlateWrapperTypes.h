// Visibility and child sizes of the widget layer.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "SlateWrapperTypes.generated.h"

/** Whether a widget is drawn, takes space and takes pointer input. */
UENUM(BlueprintType)
enum class ESlateVisibility : uint8
{
	/** Drawn and hit by the pointer. */
	Visible,
	/** Not drawn, taking no space. */
	Collapsed,
	/** Not drawn, keeping its space. */
	Hidden,
	/** Drawn; neither it nor its children are hit by the pointer. */
	HitTestInvisible UMETA(DisplayName = "Not Hit-Testable (Self & All Children)"),
	/** Drawn; it is not hit by the pointer, its children may be. */
	SelfHitTestInvisible UMETA(DisplayName = "Not Hit-Testable (Self Only)"),
};

/** How a box slot takes space along the box. */
UENUM(BlueprintType)
namespace ESlateSizeRule
{
	enum Type
	{
		/** What the content desires. */
		Automatic,
		/** A share, by weight, of the space the automatic slots leave. */
		Fill,
	};
}

USTRUCT(BlueprintType)
struct UMG_API FSlateChildSize
{
	GENERATED_BODY()

	/** The weight of a Fill slot (from 0 to 1 in the editor, any non-negative value here). */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Appearance")
	float Value;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Appearance")
	TEnumAsByte<ESlateSizeRule::Type> SizeRule;

	/** Fill, weight 1. */
	FSlateChildSize() : Value(1.0f), SizeRule(ESlateSizeRule::Fill) {}
	FSlateChildSize(ESlateSizeRule::Type InSizeRule) : Value(1.0f), SizeRule(InSizeRule) {}
};
