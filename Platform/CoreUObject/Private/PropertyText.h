// Reading the engine's text forms of values.
#pragma once

#include "CoreMinimal.h"

class FOutputDevice;

namespace UE::CoreUObject::PropertyText
{
	const TCHAR* SkipWhitespace(const TCHAR* Buffer);
	/** Reads "..." with \" \\ \n \t escapes; returns the position after the closing quote, or nullptr. */
	const TCHAR* ReadQuoted(const TCHAR* Buffer, FString& Out);
	/** Up to a ',' or ')' at this level (or the end), trailing whitespace trimmed. */
	const TCHAR* ReadDelimited(const TCHAR* Buffer, FString& Out);
	/** A quoted value, or a bare one up to the next delimiter (delimited) or the end of the text. */
	const TCHAR* ReadValueText(const TCHAR* Buffer, int32 PortFlags, FString& Out);
	/** Letters, digits, '_' and "::" (names of members and enumerators). */
	const TCHAR* ReadIdentifier(const TCHAR* Buffer, FString& Out);
	/** A number's characters: sign, digits, '.', exponent, hex prefix. */
	const TCHAR* ReadNumberToken(const TCHAR* Buffer, FString& Out);
	/** Quotes a string with escapes, as ReadQuoted reads it. */
	FString Quote(const FString& Value);
}
