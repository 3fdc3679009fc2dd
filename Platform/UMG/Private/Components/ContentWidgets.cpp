/*
 * Slots and setters of the widgets that hold one content, together with the image and the text
 * block. Most setters only store a value; the border and its slot also copy each value to one
 * another. GetSlotClass tells UPanelWidget::AddChild which slot type to create.
 */
#include "Components/Border.h"
#include "Components/BorderSlot.h"
#include "Components/Button.h"
#include "Components/ButtonSlot.h"
#include "Components/Image.h"
#include "Components/SizeBox.h"
#include "Components/SizeBoxSlot.h"
#include "Components/TextBlock.h"
#include "Engine/Texture2D.h"
#include "Styling/CoreStyle.h"

USizeBoxSlot::USizeBoxSlot()
{
}

void USizeBoxSlot::SetPadding(FMargin InPadding)
{
	Padding = InPadding;
}

void USizeBoxSlot::SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment)
{
	HorizontalAlignment = InHorizontalAlignment;
}

void USizeBoxSlot::SetVerticalAlignment(EVerticalAlignment InVerticalAlignment)
{
	VerticalAlignment = InVerticalAlignment;
}

// Each value has a flag saying whether it applies. SetWidthOverride(200) stores 200 and raises
// bOverride_WidthOverride; ClearWidthOverride lowers the flag and leaves 200 in the field, so
// readers must test the flag first.
#define TAVRIN_SIZE_BOX_VALUE(Name) \
	void USizeBox::Set##Name(float InValue) { bOverride_##Name = true; Name = InValue; } \
	void USizeBox::Clear##Name() { bOverride_##Name = false; }
TAVRIN_SIZE_BOX_VALUE(WidthOverride)
TAVRIN_SIZE_BOX_VALUE(HeightOverride)
TAVRIN_SIZE_BOX_VALUE(MinDesiredWidth)
TAVRIN_SIZE_BOX_VALUE(MinDesiredHeight)
TAVRIN_SIZE_BOX_VALUE(MaxDesiredWidth)
TAVRIN_SIZE_BOX_VALUE(MaxDesiredHeight)
#undef TAVRIN_SIZE_BOX_VALUE

UClass* USizeBox::GetSlotClass() const
{
	return USizeBoxSlot::StaticClass();
}

// The border and its content's slot hold the same padding and alignment; either side's setter
// updates both.
UBorderSlot::UBorderSlot()
{
}

void UBorderSlot::SetPadding(FMargin InPadding)
{
	Padding = InPadding;
	// Parent is null once the slot has been removed from its border, and then only the slot
	// changes. The field is written directly because calling the border's setter would come back
	// here without end.
	if (UBorder* Border = Cast<UBorder>(Parent))
	{
		Border->Padding = InPadding;
	}
}

void UBorderSlot::SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment)
{
	HorizontalAlignment = InHorizontalAlignment;
	if (UBorder* Border = Cast<UBorder>(Parent))
	{
		Border->HorizontalAlignment = InHorizontalAlignment;
	}
}

void UBorderSlot::SetVerticalAlignment(EVerticalAlignment InVerticalAlignment)
{
	VerticalAlignment = InVerticalAlignment;
	if (UBorder* Border = Cast<UBorder>(Parent))
	{
		Border->VerticalAlignment = InVerticalAlignment;
	}
}

void UBorder::SetPadding(FMargin InPadding)
{
	Padding = InPadding;
	// An empty border has no content slot; the value then waits in the border until OnSlotAdded
	// copies it.
	if (UBorderSlot* BorderSlot = Cast<UBorderSlot>(GetContentSlot()))
	{
		BorderSlot->Padding = InPadding;
	}
}

void UBorder::SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment)
{
	HorizontalAlignment = InHorizontalAlignment;
	if (UBorderSlot* BorderSlot = Cast<UBorderSlot>(GetContentSlot()))
	{
		BorderSlot->HorizontalAlignment = InHorizontalAlignment;
	}
}

void UBorder::SetVerticalAlignment(EVerticalAlignment InVerticalAlignment)
{
	VerticalAlignment = InVerticalAlignment;
	if (UBorderSlot* BorderSlot = Cast<UBorderSlot>(GetContentSlot()))
	{
		BorderSlot->VerticalAlignment = InVerticalAlignment;
	}
}

void UBorder::SetBrushFromTexture(UTexture2D* Texture)
{
	Background.SetResourceObject(Texture);
}

UClass* UBorder::GetSlotClass() const
{
	return UBorderSlot::StaticClass();
}

// Gives a new slot the border's current values in place of its own defaults, so both sides agree
// from the start. AddChild calls this before the content enters a live tree, so the content's
// construct already finds them.
void UBorder::OnSlotAdded(UPanelSlot* InSlot)
{
	if (UBorderSlot* BorderSlot = Cast<UBorderSlot>(InSlot))
	{
		BorderSlot->Padding = Padding;
		BorderSlot->HorizontalAlignment = HorizontalAlignment;
		BorderSlot->VerticalAlignment = VerticalAlignment;
	}
}

UButtonSlot::UButtonSlot()
{
}

void UButtonSlot::SetPadding(FMargin InPadding)
{
	Padding = InPadding;
}

void UButtonSlot::SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment)
{
	HorizontalAlignment = InHorizontalAlignment;
}

void UButtonSlot::SetVerticalAlignment(EVerticalAlignment InVerticalAlignment)
{
	VerticalAlignment = InVerticalAlignment;
}

UClass* UButton::GetSlotClass() const
{
	return UButtonSlot::StaticClass();
}

// Without bMatchSize the previous ImageSize stays. With it, a 256 by 128 texture gives an image
// size of 256 by 128.
void UImage::SetBrushFromTexture(UTexture2D* Texture, bool bMatchSize)
{
	Brush.SetResourceObject(Texture);
	if (bMatchSize)
	{
		// Matching the size of no texture leaves an image of no size, as in the engine.
		Brush.ImageSize = Texture ? FVector2D(float(Texture->GetSizeX()), float(Texture->GetSizeY())) : FVector2D(0.0f, 0.0f);
	}
}

UTextBlock::UTextBlock()
	: ColorAndOpacity(FLinearColor::White)
	, Font(FCoreStyle::GetDefaultFontStyle(TEXT("Bold"), 24))
{
}

// Replaces only the alpha: opaque white set to 0.5 becomes (1, 1, 1, 0.5). The value is not
// clamped, and the result is a specified colour even if the old one was taken from a style.
void UTextBlock::SetOpacity(float InOpacity)
{
	FLinearColor Colour = ColorAndOpacity.GetSpecifiedColor();
	Colour.A = InOpacity;
	ColorAndOpacity = FSlateColor(Colour);
}
