// Checksums and digests against published vectors.
#include "Misc/Crc.h"
#include "Misc/SecureHash.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
	std::string DigestHex(const uint8* Digest)
	{
		static const char Digits[] = "0123456789ABCDEF";
		std::string Text;
		for (int32 Index = 0; Index < 20; ++Index)
		{
			Text += Digits[Digest[Index] >> 4];
			Text += Digits[Digest[Index] & 15];
		}
		return Text;
	}
}

TEST(HashCrc, StrCrc32FeedsEachCharacterAsFourBytes)
{
	struct FCase
	{
		const char* Text;
		uint32 Expected;
	};
	const FCase Cases[] = {
		{ "", 0x00000000u },
		{ "a", 0xa2de4f7au },
		{ "Wall|0|0.0,0.0,0.0|0|0.0,0.0,0.0|0,0,0|250|0", 0x79d9fee7u },
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(FCrc::StrCrc32(Case.Text), Case.Expected) << Case.Text;
		EXPECT_EQ(FCrc::StrCrc32Len(Case.Text, static_cast<int32>(std::strlen(Case.Text))), Case.Expected) << Case.Text;
	}
}

TEST(HashCrc, StrCrc32DecodesUtf8ToUtf16Units)
{
	// "Größe" in UTF-8 must checksum as its five UTF-16 units, not as its seven bytes.
	const char16_t Wide[] = { u'G', u'r', 0x00F6, 0x00DF, u'e', 0 };
	EXPECT_EQ(FCrc::StrCrc32("Gr\xC3\xB6\xC3\x9F" "e"), FCrc::StrCrc32(Wide));
	// In the basic plane the result is the CRC of the UTF-32LE bytes.
	const uint8 Utf32[] = { 'G', 0, 0, 0, 'r', 0, 0, 0, 0xF6, 0, 0, 0, 0xDF, 0, 0, 0, 'e', 0, 0, 0 };
	EXPECT_EQ(FCrc::StrCrc32(Wide), FCrc::MemCrc32(Utf32, sizeof(Utf32)));
	// A character beyond the basic plane is two surrogate units, each fed on its own.
	const char16_t Surrogates[] = { 0xD83D, 0xDE00, 0 };
	EXPECT_EQ(FCrc::StrCrc32("\xF0\x9F\x98\x80"), FCrc::StrCrc32(Surrogates));
	// Invalid bytes count as U+FFFD rather than being skipped.
	const char16_t Replacement[] = { u'x', 0xFFFD, u'y', 0 };
	EXPECT_EQ(FCrc::StrCrc32("x\xFFy"), FCrc::StrCrc32(Replacement));
}

TEST(HashCrc, MemCrc32IsTheStandardChainableCrc)
{
	const char* Check = "123456789";
	EXPECT_EQ(FCrc::MemCrc32(Check, 9), 0xCBF43926u);
	EXPECT_EQ(FCrc::MemCrc32(Check, 0), 0u);
	EXPECT_EQ(FCrc::MemCrc32("The quick brown fox jumps over the lazy dog", 43), 0x414FA339u);
	// The CRC argument continues a previous block.
	EXPECT_EQ(FCrc::MemCrc32(Check + 4, 5, FCrc::MemCrc32(Check, 4)), 0xCBF43926u);
	const uint32 Value = 0x12345678u;
	EXPECT_EQ(FCrc::TypeCrc32(Value), FCrc::MemCrc32(&Value, 4));
}

TEST(HashCrc, LegacyCrcIsMostSignificantBitFirst)
{
	EXPECT_EQ(FCrc::MemCrc_DEPRECATED("123456789", 9), 0xFC891918u);
	EXPECT_NE(FCrc::MemCrc_DEPRECATED("123456789", 9), FCrc::MemCrc32("123456789", 9));
}

TEST(HashSha1, KnownVectors)
{
	struct FCase
	{
		std::string Message;
		const char* Expected;
	};
	const FCase Cases[] = {
		{ "abc", "A9993E364706816ABA3E25717850C26C9CD0D89D" },
		{ "", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709" },
		{ "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983E441C3BD26EBAAE4AA1F95129E5E54670F1" },
		{ std::string(1000000, 'a'), "34AA973CD4C4DAA4F61EEB2BDBAD27316534016F" },
	};
	for (const FCase& Case : Cases)
	{
		uint8 Digest[20];
		FSHA1::HashBuffer(Case.Message.data(), Case.Message.size(), Digest);
		EXPECT_EQ(DigestHex(Digest), Case.Expected) << Case.Message.size();
		EXPECT_EQ(DigestHex(FSHA1::HashBuffer(Case.Message.data(), Case.Message.size()).Hash), Case.Expected);
	}
}

TEST(HashSha1, IncrementalUpdatesCopiesAndReset)
{
	FSHA1 Sha;
	Sha.Update(reinterpret_cast<const uint8*>("ab"), 2);
	FSHA1 Copy = Sha;
	Sha.Update(reinterpret_cast<const uint8*>("c"), 1);
	Sha.Final();
	uint8 Digest[20];
	Sha.GetHash(Digest);
	EXPECT_EQ(DigestHex(Digest), "A9993E364706816ABA3E25717850C26C9CD0D89D");

	// The copy carries on from "ab" independently of the original.
	Copy.UpdateWithString("x", 1);
	const FSHAHash Abx = Copy.Finalize();
	EXPECT_NE(Abx, Sha.GetHash());
	EXPECT_EQ(Abx, FSHA1::HashBuffer("abx", 3));

	Sha.Reset();
	Sha.Final();
	EXPECT_EQ(DigestHex(Sha.GetHash().Hash), "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709");
	EXPECT_EQ(GetTypeHash(Sha.GetHash()), 0xEEA339DAu);
}
