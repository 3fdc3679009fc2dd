// The shared, immutable contents of an FText.
#pragma once

#include "Internationalization/Text.h"

struct FTextData
{
	// What the text shows; for a localised text also its source string.
	FString DisplayString;
	TOptional<FString> Namespace;
	TOptional<FString> Key;
	uint32 Flags = 0;

	// Set when the text is the result of Format. The pattern is held by its data, not as an FText:
	// an FText member would build the shared empty text while that is itself being built.
	bool bIsFormatted = false;
	TSharedPtr<FTextData> FormatPattern;
	FFormatNamedArguments FormatArguments;
};
