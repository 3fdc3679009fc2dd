// A font description: typeface ("Regular", "Bold"), size in font units and outline.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "SlateFontInfo.generated.h"

USTRUCT(BlueprintType)
struct SLATECORE_API FFontOutlineSettings
{
	GENERATED_BODY()

	/** Outline thickness in slate units; 0 draws none. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "OutlineSettings")
	int32 OutlineSize = 0;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "OutlineSettings")
	bool bSeparateFillAlpha = false;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "OutlineSettings")
	FLinearColor OutlineColor = FLinearColor::Black;

	static const FFontOutlineSettings NoOutline;

	bool operator==(const FFontOutlineSettings& Other) const
	{
		return OutlineSize == Other.OutlineSize && bSeparateFillAlpha == Other.bSeparateFillAlpha && OutlineColor == Other.OutlineColor;
	}
	bool operator!=(const FFontOutlineSettings& Other) const { return !(*this == Other); }
};

USTRUCT(BlueprintType)
struct SLATECORE_API FSlateFontInfo
{
	GENERATED_BODY()

	/** No font object, size 24, no typeface named. */
	FSlateFontInfo() {}
	FSlateFontInfo(const UObject* InFontObject, const int32 InSize, const FName& InTypefaceFontName = NAME_None,
		const FFontOutlineSettings& InOutlineSettings = FFontOutlineSettings())
		: FontObject(InFontObject)
		, TypefaceFontName(InTypefaceFontName)
		, Size(InSize)
		, OutlineSettings(InOutlineSettings)
	{
	}

	/** The font asset; none for the engine's default font. */
	const UObject* FontObject = nullptr;

	/** The typeface of the font family to use ("Regular", "Bold"). */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "SlateStyleRules")
	FName TypefaceFontName;

	/** Size in font units (a point at 96 dpi is 96 / 72 pixels). */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "SlateStyleRules")
	int32 Size = 24;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "SlateStyleRules")
	FFontOutlineSettings OutlineSettings;

	bool operator==(const FSlateFontInfo& Other) const
	{
		return FontObject == Other.FontObject && TypefaceFontName == Other.TypefaceFontName && Size == Other.Size
			&& OutlineSettings == Other.OutlineSettings;
	}
	bool operator!=(const FSlateFontInfo& Other) const { return !(*this == Other); }
};
