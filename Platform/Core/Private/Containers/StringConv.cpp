/*
 * Re-encodes a string into a zero-terminated UTF-8 buffer, one code point at a time, so malformed
 * bytes come out as U+FFFD. A null source sets a flag and leaves the buffer empty.
 */
#include "Containers/StringConv.h"
#include "Containers/UnrealString.h"
#include "Misc/CString.h"

FTCHARToUTF8::FTCHARToUTF8(const TCHAR* Source)
{
	if (Source == nullptr)
	{
		bNullSource = true;
		return;
	}
	Convert(Source, FCString::Strlen(Source));
}

FTCHARToUTF8::FTCHARToUTF8(const TCHAR* Source, int32 SourceLen)
{
	if (Source == nullptr)
	{
		bNullSource = true;
		return;
	}
	// A negative length counts as zero.
	Convert(Source, SourceLen > 0 ? SourceLen : 0);
}

void FTCHARToUTF8::Convert(const TCHAR* Source, int32 SourceLen)
{
	Buffer.Reserve(SourceLen + 1);
	auto Append = [this](uint32 Byte) { Buffer.Add(ANSICHAR(uint8(Byte))); };
	int32 Index = 0;
	while (Index < SourceLen)
	{
		UE::String::Private::EncodeUtf8(UE::String::Private::DecodeUtf8(Source, SourceLen, Index), Append);
	}
	Buffer.Add(ANSICHAR(0));
}
