// Reading "Key=Value" settings out of command lines and config strings.
#pragma once

#include "HAL/Platform.h"
#include "Containers/UnrealString.h"
#include "UObject/NameTypes.h"

struct FParse
{
	// Finds Match (e.g. "Count=") ignoring case, outside quotes and not inside a longer identifier,
	// and reads what follows it: a quoted value up to its closing quote, otherwise up to whitespace,
	// or also ',' and ')' when bShouldStopOnSeparator. The numeric forms fail when no number follows.
	static bool Value(const TCHAR* Stream, const TCHAR* Match, FString& Value, bool bShouldStopOnSeparator = true);
	static bool Value(const TCHAR* Stream, const TCHAR* Match, TCHAR* Value, int32 MaxLen, bool bShouldStopOnSeparator = true);
	static bool Value(const TCHAR* Stream, const TCHAR* Match, FName& Name);
	static bool Value(const TCHAR* Stream, const TCHAR* Match, int32& Value);
	static bool Value(const TCHAR* Stream, const TCHAR* Match, uint32& Value);
	static bool Value(const TCHAR* Stream, const TCHAR* Match, int64& Value);
	static bool Value(const TCHAR* Stream, const TCHAR* Match, uint8& Value);
	static bool Value(const TCHAR* Stream, const TCHAR* Match, float& Value);
	static bool Value(const TCHAR* Stream, const TCHAR* Match, double& Value);

	// "Match=True/Yes/On/1" or "Match=False/No/Off/0".
	static bool Bool(const TCHAR* Stream, const TCHAR* Match, bool& OnOff);

	// Whether "-Param" (or "/Param") appears as a whole word.
	static bool Param(const TCHAR* Stream, const TCHAR* Param);

	// Reads the next whitespace-separated token, or a quoted one; advances Str past it.
	static bool Token(const TCHAR*& Str, FString& Arg, bool bUseEscape);
	static FString Token(const TCHAR*& Str, bool bUseEscape);

	// Reads up to the end of the line; advances Str past the line break.
	static bool Line(const TCHAR** Stream, FString& Result, bool bExact = false);

	// If Stream starts with Match (ignoring case, then skipping spaces), advances past it.
	static bool Command(const TCHAR** Stream, const TCHAR* Match, bool bParseMightTriggerExecution = true);
};
