// Hex text of SHA-1 digests.
#include "Misc/SecureHash.h"
#include "Containers/UnrealString.h"

#include <cstring>

FString FSHAHash::ToString() const
{
	FString Result;
	for (const uint8 Byte : Hash)
	{
		// Two digits per byte, zero padded, give the 40 characters that FromString requires.
		Result += FString::Printf(TEXT("%02X"), Byte);
	}
	return Result;
}

bool FSHAHash::FromString(const FString& Src)
{
	std::memset(Hash, 0, sizeof(Hash));
	if (Src.Len() != 40)
	{
		return false;
	}
	// Parsed aside, so a bad character halfway leaves Hash zeroed and not partly filled.
	uint8 Parsed[20];
	const TCHAR* Text = *Src;
	for (int32 Index = 0; Index < 40; ++Index)
	{
		const TCHAR Ch = Text[Index];
		const int32 Digit = (Ch >= '0' && Ch <= '9') ? Ch - '0' : (Ch >= 'a' && Ch <= 'f') ? Ch - 'a' + 10 : (Ch >= 'A' && Ch <= 'F') ? Ch - 'A' + 10 : -1;
		if (Digit < 0)
		{
			return false;
		}
		if ((Index & 1) == 0)
		{
			// The high digit is assigned and the low one is then merged in: "A5" gives 0xA0, then
			// 0xA5.
			Parsed[Index / 2] = static_cast<uint8>(Digit << 4);
		}
		else
		{
			Parsed[Index / 2] |= static_cast<uint8>(Digit);
		}
	}
	std::memcpy(Hash, Parsed, sizeof(Hash));
	return true;
}
