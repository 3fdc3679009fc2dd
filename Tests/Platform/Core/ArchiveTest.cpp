/*
 * Writes strings to a byte array and reads them back, first intact and then with the length prefix
 * overwritten. The helpers rely on the prefix being an int32 at the start of the bytes.
 */
#include "CoreMinimal.h"
#include "Serialization/MemoryReader.h"
#include "Serialization/MemoryWriter.h"

#include <cstring>
#include <gtest/gtest.h>

namespace
{
	TArray<uint8> WriteString(const FString& Text)
	{
		TArray<uint8> Bytes;
		FMemoryWriter Writer(Bytes);
		// The archive operator takes a non-const reference because the same operator also loads,
		// so the const argument needs a copy.
		FString Copy = Text;
		Writer << Copy;
		return Bytes;
	}

	void SetLength(TArray<uint8>& Bytes, int32 Length)
	{
		std::memcpy(Bytes.GetData(), &Length, sizeof(Length));
	}
}

TEST(ArchiveTest, StringsRoundTripIncludingEmpty)
{
	for (const FString& Text : { FString(), FString(TEXT("Wall")), FString(TEXT("Gr\u00fc\u00dfe")) })
	{
		TArray<uint8> Bytes = WriteString(Text);
		FMemoryReader Reader(Bytes);
		// The old content exposes a read that leaves its target untouched, above all for the empty
		// string.
		FString Read = TEXT("stale");
		Reader << Read;
		EXPECT_FALSE(Reader.IsError());
		EXPECT_EQ(Read, Text);
		EXPECT_TRUE(Reader.AtEnd());
	}
}

// Received data may carry any length: a string never reads, or allocates for, more than is left.
TEST(ArchiveTest, DamagedStringLengthsAreRefusedBeforeReading)
{
	struct FCase
	{
		int32 Length;
		bool bError;
	};
	const TArray<uint8> Good = WriteString(TEXT("Wall"));
	// The stored length must equal what follows the prefix, so Stored + 1 is the smallest overrun.
	const int32 Stored = Good.Num() - (int32)sizeof(int32);
	const FCase Cases[] = {
		{ Stored, false },
		{ Stored + 1, true },
		{ -1, true },
		{ 1 << 27, true },
		{ MAX_int32, true },
	};
	for (const FCase& Case : Cases)
	{
		TArray<uint8> Bytes = Good;
		SetLength(Bytes, Case.Length);
		FMemoryReader Reader(Bytes);
		FString Read = TEXT("stale");
		Reader << Read;
		EXPECT_EQ(Reader.IsError(), Case.bError) << Case.Length;
		// A refused read must clear the target, not leave "stale" in it.
		EXPECT_EQ(Read, Case.bError ? FString() : FString(TEXT("Wall"))) << Case.Length;
	}
}
