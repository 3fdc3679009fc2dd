// The localisation macros. A file defines LOCTEXT_NAMESPACE before using LOCTEXT and undefines it
// at its end, as in the engine:
//
//	#define LOCTEXT_NAMESPACE "TavrinBuilding"
//	const FText Message = LOCTEXT("TooFar", "Too far away");
//	#undef LOCTEXT_NAMESPACE
#pragma once

#include "Internationalization/Text.h"

#define NSLOCTEXT(InNamespace, InKey, InTextLiteral) FText::MakeLocalized(TEXT(InNamespace), TEXT(InKey), TEXT(InTextLiteral))
#define LOCTEXT(InKey, InTextLiteral) FText::MakeLocalized(TEXT(LOCTEXT_NAMESPACE), TEXT(InKey), TEXT(InTextLiteral))
// Text that is never localised.
#define INVTEXT(InTextLiteral) FText::AsCultureInvariant(FString(TEXT(InTextLiteral)))

class FInternationalization
{
public:
	static FInternationalization& Get();
	static bool IsAvailable() { return true; }

	// The one culture of this build.
	FString GetCurrentCulture() const { return FString(TEXT("en")); }
	FString GetCurrentLanguage() const { return FString(TEXT("en")); }
	bool SetCurrentCulture(const FString& Name) { return Name == TEXT("en") || Name.StartsWith(TEXT("en-")); }
};
