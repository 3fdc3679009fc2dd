// Read access to what a text is made of, for tools and tests.
#pragma once

#include "Internationalization/Text.h"

class FTextInspector
{
public:
	// The localisation namespace and key; unset for texts that have none (from strings, formatted).
	static TOptional<FString> GetNamespace(const FText& Text);
	static TOptional<FString> GetKey(const FText& Text);
	// The string the text was made from (for a formatted text: its result).
	static const FString* GetSourceString(const FText& Text);
	static const FString& GetDisplayString(const FText& Text);
	static bool ShouldGatherForLocalization(const FText& Text);
	static uint32 GetFlags(const FText& Text);
	// Identifies the shared data: equal for copies of one text.
	static const void* GetSharedDataId(const FText& Text);
};
