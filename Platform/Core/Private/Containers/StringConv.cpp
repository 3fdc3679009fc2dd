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
	Convert(Source, SourceLen > 0 ? SourceLen : 0);
}

void FTCHARToUTF8::Convert(const TCHAR* Source, int32 SourceLen)
{
	Buffer.Reserve(SourceLen + 1);
	auto Append = [this](uint32 Byte) { Buffer.Add(ANSICHAR(uint8(Byte))); };
	int32 Index = 0;
	while (Index < SourceLen)
	{
		const uint32 CodePoint = UE::String::Private::DecodeUtf8(Source, SourceLen, Index);
		if (CodePoint < 0x80u)
		{
			Append(CodePoint);
		}
		else if (CodePoint < 0x800u)
		{
			Append(0xC0u | (CodePoint >> 6));
			Append(0x80u | (CodePoint & 0x3Fu));
		}
		else if (CodePoint < 0x10000u)
		{
			Append(0xE0u | (CodePoint >> 12));
			Append(0x80u | ((CodePoint >> 6) & 0x3Fu));
			Append(0x80u | (CodePoint & 0x3Fu));
		}
		else
		{
			Append(0xF0u | (CodePoint >> 18));
			Append(0x80u | ((CodePoint >> 12) & 0x3Fu));
			Append(0x80u | ((CodePoint >> 6) & 0x3Fu));
			Append(0x80u | (CodePoint & 0x3Fu));
		}
	}
	Buffer.Add(ANSICHAR(0));
}
