// CRC-32 over zlib, plus the UTF-8 decoding that text checksums need.
#include "Misc/Crc.h"

#include <zlib.h>

namespace
{
	// zlib inverts the running value on the way in and out, exactly as the engine's MemCrc32
	// does, so its result can be returned and chained as is.
	uint32 ZlibCrc(uint32 CRC, const uint8* Data, SIZE_T Length)
	{
		uLong Running = CRC;
		while (Length > 0)
		{
			const uInt Chunk = Length > 0x40000000u ? 0x40000000u : static_cast<uInt>(Length);
			Running = crc32(Running, Data, Chunk);
			Data += Chunk;
			Length -= Chunk;
		}
		return static_cast<uint32>(Running);
	}

	// Feeds UTF-16 code units four bytes at a time (low, high, 0, 0), batching them so that zlib
	// sees reasonably sized blocks.
	class FUnitCrcWriter
	{
	public:
		explicit FUnitCrcWriter(uint32 InCRC) : CRC(InCRC) {}

		void Add(uint32 Unit)
		{
			Buffer[Used++] = static_cast<uint8>(Unit & 0xFF);
			Buffer[Used++] = static_cast<uint8>((Unit >> 8) & 0xFF);
			Buffer[Used++] = 0;
			Buffer[Used++] = 0;
			if (Used == sizeof(Buffer))
			{
				Flush();
			}
		}

		void AddCodePoint(uint32 CodePoint)
		{
			if (CodePoint >= 0x10000)
			{
				CodePoint -= 0x10000;
				Add(0xD800 + (CodePoint >> 10));
				Add(0xDC00 + (CodePoint & 0x3FF));
			}
			else
			{
				Add(CodePoint);
			}
		}

		uint32 Finish()
		{
			Flush();
			return CRC;
		}

	private:
		void Flush()
		{
			CRC = ZlibCrc(CRC, Buffer, Used);
			Used = 0;
		}

		uint32 CRC;
		uint8 Buffer[4096];
		SIZE_T Used = 0;
	};

	constexpr uint32 ReplacementCharacter = 0xFFFD;

	// Decodes one UTF-8 sequence starting at Text[Index] (Index < Length), advancing Index.
	// Malformed, overlong and surrogate sequences decode as one U+FFFD per bad lead byte.
	uint32 DecodeUtf8(const uint8* Text, int32 Length, int32& Index)
	{
		const uint8 Lead = Text[Index++];
		if (Lead < 0x80)
		{
			return Lead;
		}

		int32 Extra;
		uint32 CodePoint;
		uint32 Minimum;
		if ((Lead & 0xE0) == 0xC0)
		{
			Extra = 1;
			CodePoint = Lead & 0x1F;
			Minimum = 0x80;
		}
		else if ((Lead & 0xF0) == 0xE0)
		{
			Extra = 2;
			CodePoint = Lead & 0x0F;
			Minimum = 0x800;
		}
		else if ((Lead & 0xF8) == 0xF0)
		{
			Extra = 3;
			CodePoint = Lead & 0x07;
			Minimum = 0x10000;
		}
		else
		{
			return ReplacementCharacter;
		}

		if (Index + Extra > Length)
		{
			return ReplacementCharacter;
		}
		for (int32 Offset = 0; Offset < Extra; ++Offset)
		{
			const uint8 Continuation = Text[Index + Offset];
			if ((Continuation & 0xC0) != 0x80)
			{
				return ReplacementCharacter;
			}
			CodePoint = (CodePoint << 6) | (Continuation & 0x3F);
		}
		if (CodePoint < Minimum || CodePoint > 0x10FFFF || (CodePoint >= 0xD800 && CodePoint <= 0xDFFF))
		{
			return ReplacementCharacter;
		}
		Index += Extra;
		return CodePoint;
	}

	// The engine's older table: polynomial 0x04C11DB7, most significant bit first.
	struct FMsbCrcTable
	{
		uint32 Entries[256];

		FMsbCrcTable()
		{
			for (uint32 Index = 0; Index < 256; ++Index)
			{
				uint32 Value = Index << 24;
				for (int32 Bit = 0; Bit < 8; ++Bit)
				{
					Value = (Value & 0x80000000u) ? ((Value << 1) ^ 0x04C11DB7u) : (Value << 1);
				}
				Entries[Index] = Value;
			}
		}
	};
}

uint32 FCrc::MemCrc32(const void* Data, int32 Length, uint32 CRC)
{
	if (Length <= 0)
	{
		return CRC;
	}
	return ZlibCrc(CRC, static_cast<const uint8*>(Data), static_cast<SIZE_T>(Length));
}

uint32 FCrc::StrCrc32Len(const TCHAR* Data, int32 Length, uint32 CRC)
{
	FUnitCrcWriter Writer(CRC);
	const uint8* Bytes = reinterpret_cast<const uint8*>(Data);
	int32 Index = 0;
	while (Index < Length)
	{
		// Most text is ASCII: one byte is one unit.
		if (Bytes[Index] < 0x80)
		{
			Writer.Add(Bytes[Index++]);
			continue;
		}
		Writer.AddCodePoint(DecodeUtf8(Bytes, Length, Index));
	}
	return Writer.Finish();
}

uint32 FCrc::StrCrc32(const TCHAR* Data, uint32 CRC)
{
	int32 Length = 0;
	while (Data[Length] != 0)
	{
		++Length;
	}
	return StrCrc32Len(Data, Length, CRC);
}

uint32 FCrc::StrCrc32(const UTF16CHAR* Data, uint32 CRC)
{
	FUnitCrcWriter Writer(CRC);
	while (*Data != 0)
	{
		Writer.Add(static_cast<uint32>(*Data++));
	}
	return Writer.Finish();
}

uint32 FCrc::MemCrc_DEPRECATED(const void* InData, int32 Length, uint32 CRC)
{
	static const FMsbCrcTable Table;
	const uint8* Data = static_cast<const uint8*>(InData);
	CRC = ~CRC;
	for (int32 Index = 0; Index < Length; ++Index)
	{
		CRC = (CRC << 8) ^ Table.Entries[(CRC >> 24) ^ Data[Index]];
	}
	return ~CRC;
}
