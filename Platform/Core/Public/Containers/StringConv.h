// The engine's conversion of TCHAR text into UTF-8, for bytes that must be the same on every
// platform (hash inputs, files, the wire).
//
// TCHAR text is UTF-8 in this build, so the conversion re-encodes the storage: well-formed text
// comes through byte for byte, and each malformed byte becomes U+FFFD, as in every other decoding
// of the storage (Containers/UnrealString.h).
#pragma once

#include "HAL/Platform.h"
#include "Containers/Array.h"

class FTCHARToUTF8
{
public:
	// Converts up to the terminating null; a null source converts to a null result.
	explicit FTCHARToUTF8(const TCHAR* Source);
	// Converts exactly SourceLen characters, nulls included.
	FTCHARToUTF8(const TCHAR* Source, int32 SourceLen);

	FTCHARToUTF8(const FTCHARToUTF8&) = delete;
	FTCHARToUTF8& operator=(const FTCHARToUTF8&) = delete;

	// The converted text with a terminating null; null when the source was null.
	const ANSICHAR* Get() const { return bNullSource ? nullptr : Buffer.GetData(); }
	// The number of converted bytes, without the terminating null.
	int32 Length() const { return bNullSource ? 0 : Buffer.Num() - 1; }

private:
	void Convert(const TCHAR* Source, int32 SourceLen);

	TArray<ANSICHAR> Buffer;
	bool bNullSource = false;
};
