// How a code is kept: a new random salt per code, a salted and stretched SHA-1 checked here against
// OpenSSL's own digest and two fixed values, and a comparison that ignores case and reads the whole
// hash.
#include "CoreMinimal.h"
#include "Containers/StringConv.h"
#include "World/TavrinCodeLockComponent.h"
#include "TavrinCodeLockTestUtils.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <string>

using namespace TavrinCodeLockTest;

namespace
{
	void Sha1(const unsigned char* Data, size_t Size, unsigned char* Digest)
	{
		unsigned int Written = 0;
		EXPECT_EQ(EVP_Digest(Data, Size, Digest, &Written, EVP_sha1(), nullptr), 1);
		EXPECT_EQ(Written, 20u);
	}

	std::string Utf8(const FString& Text)
	{
		const FTCHARToUTF8 Converted(*Text, Text.Len());
		return std::string(Converted.Get(), size_t(Converted.Length()));
	}

	// Salt + ":" + code, then 2048 more digests of the digest, written in upper-case hex.
	FString ReferenceHash(const std::string& Code, const std::string& Salt)
	{
		const std::string Text = Salt + ":" + Code;
		unsigned char Digest[20];
		Sha1(reinterpret_cast<const unsigned char*>(Text.data()), Text.size(), Digest);
		for (int Round = 0; Round < 2048; ++Round)
		{
			unsigned char Next[20];
			Sha1(Digest, sizeof(Digest), Next);
			std::copy(Next, Next + 20, Digest);
		}
		char Hex[41];
		for (int Index = 0; Index < 20; ++Index)
		{
			std::snprintf(Hex + 2 * Index, 3, "%02X", Digest[Index]);
		}
		return FString(Hex);
	}

	bool IsUpperHex(const FString& Text, int32 Length)
	{
		if (Text.Len() != Length)
		{
			return false;
		}
		for (const TCHAR Ch : Text)
		{
			if (!((Ch >= '0' && Ch <= '9') || (Ch >= 'A' && Ch <= 'F')))
			{
				return false;
			}
		}
		return true;
	}

	using TavrinCodeLockHash = FCodeLockTest;
}

TEST_F(TavrinCodeLockHash, KnownValues)
{
	EXPECT_EQ(Lock->HashCode(TEXT("1234"), FString::ChrN(32, TEXT('0'))), FString(TEXT("9B35F80C02D03F491A0896F5C8CE7FA92E88F8EB")));
	EXPECT_EQ(Lock->HashCode(TEXT("0000"), TEXT("0123456789ABCDEF0123456789ABCDEF")), FString(TEXT("9FE4932EEC2B439F7C75642C727B19E2130D4AB1")));
}

TEST_F(TavrinCodeLockHash, AgreesWithOpenSslForRandomSaltsAndCodes)
{
	const char* Codes[] = { "0000", "1234", "9999", "739184625017", "" };
	for (int32 Round = 0; Round < 4; ++Round)
	{
		const FString Salt = FGuid::NewGuid().ToString(EGuidFormats::Digits);
		for (const char* Code : Codes)
		{
			SCOPED_TRACE(FString::Printf(TEXT("salt %s code \"%s\""), *Salt, Code));
			const FString Hash = Lock->HashCode(FString(Code), Salt);
			EXPECT_TRUE(IsUpperHex(Hash, 40)) << *Hash;
			EXPECT_EQ(Hash, ReferenceHash(Code, Utf8(Salt)));
		}
	}
	// Text beyond ASCII is hashed as its UTF-8 bytes.
	EXPECT_EQ(Lock->HashCode(TEXT("\xC3\xA9"), TEXT("S")), ReferenceHash("\xC3\xA9", "S"));
}

TEST_F(TavrinCodeLockHash, EachCodeGetsItsOwnSaltAndOnlyItsHashIsKept)
{
	const FTavrinBuilderId Owner = Who(TEXT("Owner"));
	ASSERT_EQ(Act(Owner, ETavrinLockAction::SetCode, TEXT("1234")), ETavrinLockResult::Ok);
	const FString FirstSalt = Saved(Lock, TEXT("LockSalt"));
	EXPECT_TRUE(IsUpperHex(FirstSalt, 32)) << *FirstSalt;
	EXPECT_EQ(Saved(Lock, TEXT("LockHash")), Lock->HashCode(TEXT("1234"), FirstSalt));

	ASSERT_EQ(Act(Owner, ETavrinLockAction::SetGuestCode, TEXT("1234")), ETavrinLockResult::Ok);
	const FString GuestSalt = Saved(Lock, TEXT("LockGuestSalt"));
	EXPECT_TRUE(IsUpperHex(GuestSalt, 32)) << *GuestSalt;
	EXPECT_NE(GuestSalt, FirstSalt);
	EXPECT_NE(Saved(Lock, TEXT("LockGuestHash")), Saved(Lock, TEXT("LockHash"))) << "the same code under two salts";

	// The same code set again gets a new salt, so its hash changes too.
	ASSERT_EQ(Act(Owner, ETavrinLockAction::SetCode, TEXT("1234")), ETavrinLockResult::Ok);
	EXPECT_NE(Saved(Lock, TEXT("LockSalt")), FirstSalt);
	Lock->SetCodeDirect(TEXT("1234"));
	EXPECT_TRUE(IsUpperHex(Saved(Lock, TEXT("LockSalt")), 32));

	// Nothing saved holds the code itself.
	TMap<FName, FString> State;
	Lock->WriteState(State);
	for (const TPair<FName, FString>& Entry : State)
	{
		EXPECT_FALSE(Entry.Value.Contains(TEXT("1234"))) << *Entry.Key.ToString();
	}
}

// A stored hash in other letter case still opens; one that differs in its last character does not.
TEST_F(TavrinCodeLockHash, StoredHashesCompareIgnoringCaseOverAllCharacters)
{
	ASSERT_EQ(Act(Who(TEXT("Owner")), ETavrinLockAction::SetCode, TEXT("1234")), ETavrinLockResult::Ok);
	TMap<FName, FString> State;
	Lock->WriteState(State);
	const FString Hash = State.FindChecked(FName(TEXT("LockHash")));
	const TCHAR Last = Hash[39];
	const FString OtherLast = Hash.Left(39) + (Last == TEXT('0') ? TEXT("1") : TEXT("0"));
	struct FCase
	{
		const TCHAR* Label;
		FString StoredHash;
		ETavrinLockResult Expected;
	};
	const FCase Cases[] = {
		{ TEXT("as written"), Hash, ETavrinLockResult::Ok },
		{ TEXT("lower case"), Hash.ToLower(), ETavrinLockResult::Ok },
		{ TEXT("last character differs"), OtherLast, ETavrinLockResult::WrongCode },
		{ TEXT("one character short"), Hash.Left(39), ETavrinLockResult::WrongCode },
		{ TEXT("one character more"), Hash + TEXT("0"), ETavrinLockResult::WrongCode },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Label);
		State.Add(FName(TEXT("LockHash")), Case.StoredHash);
		Lock->ReadState(State);
		EXPECT_EQ(Act(Who(TEXT("Visitor")), ETavrinLockAction::EnterCode, TEXT("1234")), Case.Expected);
	}
}
