// CRC-32 checksums with the engine's conventions.
//
// MemCrc32 is the standard CRC-32 (reflected polynomial 0xEDB88320, as zlib): the running value is
// inverted on the way in and out, so MemCrc32("123456789") == 0xCBF43926 and a CRC can be carried
// from one block to the next. StrCrc32 runs the same CRC over the text's UTF-16 code units, each fed
// as four bytes (low, high, 0, 0) as the engine does with its 32-bit character loop; for text in
// the basic plane that equals the CRC-32 of the UTF-32LE bytes.
#pragma once

#include "HAL/Platform.h"

struct FCrc
{
	static uint32 MemCrc32(const void* Data, int32 Length, uint32 CRC = 0);

	// Text stored as UTF-8 in this build: decoded to UTF-16 units first (invalid bytes count as
	// U+FFFD).
	static uint32 StrCrc32(const TCHAR* Data, uint32 CRC = 0);
	static uint32 StrCrc32(const UTF16CHAR* Data, uint32 CRC = 0);
	static uint32 StrCrc32Len(const TCHAR* Data, int32 Length, uint32 CRC = 0);

	template <typename T>
	static uint32 TypeCrc32(const T& Data, uint32 CRC = 0)
	{
		return MemCrc32(&Data, static_cast<int32>(sizeof(T)), CRC);
	}

	// The engine's older checksum, still behind some hashes: the non-reflected polynomial
	// 0x04C11DB7, most significant bit first, inverted in and out.
	static uint32 MemCrc_DEPRECATED(const void* Data, int32 Length, uint32 CRC = 0);
};
