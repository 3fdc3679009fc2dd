// Wrong codes: the growing lock-out per player and for everyone, what a locked-out or malformed
// attempt costs (nothing: it is neither counted nor hashed), the lock-out length at the limits of
// the settings, and the damage a wrong code deals.
#include "CoreMinimal.h"
#include "GameFramework/Pawn.h"
#include "Kismet/GameplayStatics.h"
#include "World/TavrinCodeLockComponent.h"
#include "TavrinCodeLockTestUtils.h"

#include <gtest/gtest.h>

using namespace TavrinCodeLockTest;

namespace
{
	// Each test begins with a lock that Owner has given the code 1234, so 0000 is a well-formed
	// wrong code throughout. ThreeWrong drives attempts, and Record reads back what the lock would
	// save about one player.
	class TavrinCodeLockLockout : public FCodeLockTest
	{
	protected:
		void SetUp() override
		{
			FCodeLockTest::SetUp();
			// A fatal failure in SetUp keeps the test body from running, so no test goes on
			// against a lock without its code.
			ASSERT_EQ(Act(Who(TEXT("Owner")), ETavrinLockAction::SetCode, TEXT("1234")), ETavrinLockResult::Ok);
		}

		// Three wrong codes of one player, the lock-out seconds each answered.
		TArray<float> ThreeWrong(const TCHAR* PlayerId)
		{
			TArray<float> Seconds;
			for (int32 Attempt = 0; Attempt < 3; ++Attempt)
			{
				// Starts at -1, a value no attempt answers with, so an attempt that left the
				// lock-out unwritten would not pass for one that answered 0.
				float Lockout = -1.0f;
				EXPECT_EQ(Act(Who(PlayerId), ETavrinLockAction::EnterCode, TEXT("0000"), &Lockout), ETavrinLockResult::WrongCode);
				Seconds.Add(Lockout);
			}
			return Seconds;
		}

		// The saved record of one key as "count|level|remaining", or empty.
		FString Record(const FString& Key)
		{
			// The saved text holds one line per key, with the key last: "0|1|30.0|Thief". For the
			// key Thief the last six characters go, which leaves "0|1|30.0".
			TArray<FString> Lines;
			Saved(Lock, TEXT("LockFailures")).ParseIntoArray(Lines, TEXT("\n"), true);
			for (const FString& Line : Lines)
			{
				// The bar in front keeps a key from matching the tail of a longer one. The
				// comparison is exact in case, so it also shows which spelling of the player's id
				// was kept.
				if (Line.EndsWith(FString(TEXT("|")) + Key, ESearchCase::CaseSensitive))
				{
					return Line.LeftChop(Key.Len() + 1);
				}
			}
			return FString();
		}
	};
}

TEST_F(TavrinCodeLockLockout, EachThirdWrongCodeLocksOutLongerUpToTheCap)
{
	// The first two wrong codes only count. The third turns the count back to 0, raises the level
	// from 0 to 1 and answers with the first length, 30 seconds.
	EXPECT_EQ(ThreeWrong(TEXT("Thief")), TArray<float>({ 0.0f, 0.0f, 30.0f }));

	// While locked out every code is refused before it is looked at, the right one too.
	Advance(10.0f);
	// Taken after the three wrong codes, which were hashed themselves; from here on the number
	// must stand still.
	const int32 Hashes = Lock->Hashes;
	for (const TCHAR* Code : { TEXT("0000"), TEXT("1234"), TEXT("12"), TEXT("") })
	{
		float Lockout = 0.0f;
		// THIEF meets the record made by Thief, so ids match whatever their case. The short and
		// the empty code also answer LockedOut rather than InvalidCode, because the lock-out is
		// checked before the form of the code. Of 30 seconds, 10 have passed, which leaves 20.
		EXPECT_EQ(Act(Who(TEXT("THIEF")), ETavrinLockAction::EnterCode, Code, &Lockout), ETavrinLockResult::LockedOut) << Code;
		EXPECT_FLOAT_EQ(Lockout, 20.0f) << Code;
	}
	EXPECT_EQ(Lock->Hashes, Hashes);
	// The four refused attempts left count and level alone, and the record keeps the seconds still
	// to run. It is still found under the first spelling of the id.
	EXPECT_EQ(Record(TEXT("Thief")), FString(TEXT("0|1|20.0")));
	// The lock-out is the thief's alone.
	EXPECT_EQ(Act(Who(TEXT("Friend")), ETavrinLockAction::EnterCode, TEXT("1234")), ETavrinLockResult::Ok);

	// 10 and 20 seconds make exactly 30: at that moment the lock-out is over and wrong codes count
	// again.
	Advance(20.0f);
	// Each level doubles the length before it, starting from the 30 above. After 480 would come
	// 960, which is cut to 900, and the level after that stays there too.
	for (const float Expected : { 60.0f, 120.0f, 240.0f, 480.0f, 900.0f, 900.0f })
	{
		EXPECT_EQ(Lock->GetLockoutRemaining(TEXT("Thief")), 0.0f);
		EXPECT_EQ(ThreeWrong(TEXT("Thief")), TArray<float>({ 0.0f, 0.0f, Expected }));
		EXPECT_EQ(Lock->GetLockoutRemaining(TEXT("thief")), Expected);
		// Runs the lock-out down to zero, otherwise the next three attempts would answer LockedOut
		// instead of WrongCode.
		Advance(Expected);
	}
}

// The owner code and the guest code alike.
TEST_F(TavrinCodeLockLockout, ACorrectCodeStartsThePlayerAfresh)
{
	ASSERT_EQ(Act(Who(TEXT("Owner")), ETavrinLockAction::SetGuestCode, TEXT("5678")), ETavrinLockResult::Ok);
	for (const TCHAR* Correct : { TEXT("1234"), TEXT("5678") })
	{
		SCOPED_TRACE(Correct);
		// A player of his own for each code, Clumsy1234 and Clumsy5678, so the second round does
		// not lean on the record of the first.
		const FString Clumsy = FString(TEXT("Clumsy")) + Correct;
		EXPECT_EQ(ThreeWrong(*Clumsy), TArray<float>({ 0.0f, 0.0f, 30.0f }));
		Advance(30.0f);
		float Lockout = 0.0f;
		// Leaves a count of 1 on top of level 1, so the correct code has both to clear. With the
		// count left over, the second wrong code below would lock out already; with the level left
		// over, the third would answer 60 instead of 30.
		EXPECT_EQ(Act(Who(*Clumsy), ETavrinLockAction::EnterCode, TEXT("0000"), &Lockout), ETavrinLockResult::WrongCode);
		EXPECT_EQ(Act(Who(*Clumsy), ETavrinLockAction::EnterCode, Correct), ETavrinLockResult::Ok);
		EXPECT_EQ(Record(Clumsy), FString());
		EXPECT_EQ(ThreeWrong(*Clumsy), TArray<float>({ 0.0f, 0.0f, 30.0f }));
	}
}

TEST_F(TavrinCodeLockLockout, WithAllPlayersCountedTogetherEveryoneIsLockedOut)
{
	Settings->bLockLockoutAllPlayers = true;
	float Lockout = -1.0f;
	// Three players with one wrong code each: on their own none would reach three, but together
	// the third attempt locks out. The shared record is kept under the key "*".
	EXPECT_EQ(Act(Who(TEXT("A")), ETavrinLockAction::EnterCode, TEXT("0000"), &Lockout), ETavrinLockResult::WrongCode);
	EXPECT_EQ(Lockout, 0.0f);
	EXPECT_EQ(Act(Who(TEXT("B")), ETavrinLockAction::EnterCode, TEXT("0001"), &Lockout), ETavrinLockResult::WrongCode);
	EXPECT_EQ(Lockout, 0.0f);
	EXPECT_EQ(Act(Who(TEXT("C")), ETavrinLockAction::EnterCode, TEXT("0002"), &Lockout), ETavrinLockResult::WrongCode);
	EXPECT_EQ(Lockout, 30.0f);
	EXPECT_EQ(Record(TEXT("*")), FString(TEXT("0|1|30.0")));

	Advance(5.0f);
	for (const TCHAR* Player : { TEXT("A"), TEXT("Owner"), TEXT("Newcomer"), TEXT("") })
	{
		// Neither the owner with the right code, nor a player who never tried, nor an empty id
		// gets past the shared record. 25 seconds are left of 30.
		EXPECT_EQ(Act(Who(Player), ETavrinLockAction::EnterCode, TEXT("1234"), &Lockout), ETavrinLockResult::LockedOut) << Player;
		EXPECT_EQ(Lockout, 25.0f) << Player;
	}
	// The record for everyone holds whatever the setting says now.
	Settings->bLockLockoutAllPlayers = false;
	EXPECT_EQ(Lock->GetLockoutRemaining(TEXT("Newcomer")), 25.0f);
	Settings->bLockLockoutAllPlayers = true;

	// A correct code clears only its player's own record: the next lock-out for everyone is longer.
	Advance(25.0f);
	EXPECT_EQ(Act(Who(TEXT("Owner")), ETavrinLockAction::EnterCode, TEXT("1234")), ETavrinLockResult::Ok);
	// The shared level is still 1 after the owner's correct code, so this lock-out lasts 60
	// seconds. The attempts went to the shared record alone, which is why A has none of its own.
	EXPECT_EQ(ThreeWrong(TEXT("A")), TArray<float>({ 0.0f, 0.0f, 60.0f }));
	EXPECT_EQ(Record(TEXT("A")), FString());

	// A new owner code forgets every record.
	Advance(60.0f);
	ASSERT_EQ(Act(Who(TEXT("Owner")), ETavrinLockAction::SetCode, TEXT("4321")), ETavrinLockResult::Ok);
	EXPECT_EQ(Saved(Lock, TEXT("LockFailures")), FString());
	// With the records gone the level is back at 0, and the first length of 30 seconds applies
	// again.
	EXPECT_EQ(ThreeWrong(TEXT("B")), TArray<float>({ 0.0f, 0.0f, 30.0f }));
}

// The length is figured in double: a growth raised past any float stays at the cap, and no base
// length makes a lock-out at any level.
TEST_F(TavrinCodeLockLockout, LockoutLengthAtTheLimitsOfTheSettings)
{
	// SavedRecord is a line as the lock saves it: "2|5000|0|P" means two wrong codes counted,
	// level 5000, no lock-out running, player P. One more wrong code then brings the count to 3
	// and sets off the lock-out.
	struct FCase
	{
		const TCHAR* Label;
		const TCHAR* SavedRecord;
		float BaseSeconds;
		float Growth;
		int32 MaxAttempts;
		float ExpectedSeconds;
		const TCHAR* ExpectedRecord;
	};
	// Two to the power 5000 is beyond even a double and becomes infinity, which the cap brings
	// down to 900. With a base of 0 the product would be 0 times infinity, which is not a number,
	// so that row must still give 0. A growth of 0.5 at level 6 would shrink 30 seconds to under
	// half a second; taken as 1 it leaves 30.
	const FCase Cases[] = {
		{ TEXT("level far past the cap"), TEXT("2|5000|0|P"), 30.0f, 2.0f, 3, 900.0f, TEXT("0|5001|900.0") },
		{ TEXT("level at the int32 limit saturates"), TEXT("2|2147483647|0|P"), 30.0f, 2.0f, 3, 900.0f, TEXT("0|2147483647|900.0") },
		{ TEXT("count at the int32 limit saturates"), TEXT("2147483647|0|0|P"), 30.0f, 2.0f, 3, 30.0f, TEXT("0|1|30.0") },
		{ TEXT("no base length, high level"), TEXT("2|5000|0|P"), 0.0f, 2.0f, 3, 0.0f, TEXT("0|5001|0.0") },
		{ TEXT("negative base length"), TEXT("2|3|0|P"), -5.0f, 2.0f, 3, 0.0f, TEXT("0|4|0.0") },
		{ TEXT("growth below 1 taken as 1"), TEXT("2|6|0|P"), 30.0f, 0.5f, 3, 30.0f, TEXT("0|7|30.0") },
		{ TEXT("no attempts allowed taken as 1"), TEXT(""), 30.0f, 2.0f, 0, 30.0f, TEXT("0|1|30.0") },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Label);
		Settings->LockLockoutSeconds = Case.BaseSeconds;
		Settings->LockLockoutGrowth = Case.Growth;
		Settings->LockMaxAttempts = Case.MaxAttempts;
		TMap<FName, FString> State;
		// The whole state is written and read back with one entry replaced, so the code's hash and
		// salt survive. Reading it also drops the record P had from the row before: the last row
		// starts from nothing and ends at level 1, not 8.
		Lock->WriteState(State);
		State.Add(FName(TEXT("LockFailures")), Case.SavedRecord);
		Lock->ReadState(State);

		float Lockout = -1.0f;
		EXPECT_EQ(Act(Who(TEXT("P")), ETavrinLockAction::EnterCode, TEXT("0000"), &Lockout), ETavrinLockResult::WrongCode);
		EXPECT_EQ(Lockout, Case.ExpectedSeconds);
		EXPECT_EQ(Lock->GetLockoutRemaining(TEXT("P")), Case.ExpectedSeconds);
		EXPECT_EQ(Record(TEXT("P")), FString(Case.ExpectedRecord));
	}
}

TEST_F(TavrinCodeLockLockout, MalformedCodesAreRefusedUncountedAndUnhashed)
{
	// With a single attempt allowed, one malformed code counted by mistake would lock the prober
	// out and show at once.
	Settings->LockMaxAttempts = 1;
	const FString Megabyte = FString::ChrN(1024 * 1024, TEXT('7'));
	struct FCase
	{
		const TCHAR* Label;
		FString Code;
	};
	const FCase Cases[] = {
		{ TEXT("empty"), TEXT("") },
		{ TEXT("three digits"), TEXT("123") },
		{ TEXT("five digits"), TEXT("12345") },
		{ TEXT("a letter"), TEXT("12a4") },
		{ TEXT("a space"), TEXT("12 4") },
		{ TEXT("a sign"), TEXT("-123") },
		{ TEXT("Arabic-Indic digits"), TEXT("\xD9\xA1\xD9\xA2\xD9\xA3\xD9\xA4") },
		// Four bytes of storage, but two characters: another script's digits.
		{ TEXT("two Arabic-Indic digits in four bytes"), TEXT("\xD9\xA1\xD9\xA2") },
		{ TEXT("full-width digits"), TEXT("\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x93\xEF\xBC\x94") },
		{ TEXT("a megabyte"), Megabyte },
	};
	const FString HashBefore = Saved(Lock, TEXT("LockHash"));
	const int32 HashesBefore = Lock->Hashes;
	const FTavrinBuilderId Owner = Who(TEXT("Owner"));
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Label);
		EXPECT_FALSE(Lock->IsValidCode(Case.Code));
		const int32 Hashes = Lock->Hashes;
		float Lockout = -1.0f;
		EXPECT_EQ(Act(Who(TEXT("Prober")), ETavrinLockAction::EnterCode, Case.Code, &Lockout), ETavrinLockResult::InvalidCode);
		EXPECT_EQ(Lockout, 0.0f);
		EXPECT_EQ(Act(Owner, ETavrinLockAction::SetCode, Case.Code), ETavrinLockResult::InvalidCode);
		EXPECT_EQ(Act(Owner, ETavrinLockAction::SetGuestCode, Case.Code), ETavrinLockResult::InvalidCode);
		// Permission is refused before the code is looked at.
		EXPECT_EQ(Act(Who(TEXT("Prober")), ETavrinLockAction::SetCode, Case.Code), ETavrinLockResult::NoPermission);
		// This call gives no result to check, so its refusal shows only in the unchanged hash
		// counter here and the unchanged saved hash after the loop.
		Lock->SetCodeDirect(Case.Code);
		EXPECT_EQ(Lock->Hashes, Hashes);
		// One attempt would have locked the prober out.
		EXPECT_EQ(Lock->GetLockoutRemaining(TEXT("Prober")), 0.0f);
		EXPECT_EQ(Record(TEXT("Prober")), FString());
	}
	EXPECT_EQ(Saved(Lock, TEXT("LockHash")), HashBefore);
	EXPECT_FALSE(Lock->HasGuestCode());
	// The right code still opens after all the refusals, and it accounts for the one hash by which
	// the counter has grown since before the loop.
	EXPECT_EQ(Act(Who(TEXT("Prober")), ETavrinLockAction::EnterCode, TEXT("1234")), ETavrinLockResult::Ok);
	EXPECT_EQ(Lock->Hashes, HashesBefore + 1);
}

TEST_F(TavrinCodeLockLockout, AHashIsComputedOnlyForAWellFormedAttemptThatMayOpen)
{
	struct FCase
	{
		const TCHAR* Label;
		const TCHAR* Code;
		bool bGuestCode;
		ETavrinLockResult Expected;
		int32 Hashes;
	};
	// The owner code is compared first and costs one hash. Only when it fails and a guest code
	// exists is the attempt hashed again, since the guest code has its own salt: hence 2 for the
	// guest code and for a wrong code beside it.
	const FCase Cases[] = {
		{ TEXT("owner code"), TEXT("1234"), false, ETavrinLockResult::Ok, 1 },
		{ TEXT("wrong, no guest code"), TEXT("0000"), false, ETavrinLockResult::WrongCode, 1 },
		{ TEXT("wrong, guest code set"), TEXT("0000"), true, ETavrinLockResult::WrongCode, 2 },
		{ TEXT("guest code"), TEXT("5678"), true, ETavrinLockResult::Ok, 2 },
		{ TEXT("invalid"), TEXT("00000"), true, ETavrinLockResult::InvalidCode, 0 },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Label);
		// A fresh lock for each row, so neither a guest code nor a wrong attempt carries over from
		// the row before.
		UHashCountingCodeLock* Target = MakeLock();
		ASSERT_EQ(Act(Target, Who(TEXT("Owner")), ETavrinLockAction::SetCode, TEXT("1234")), ETavrinLockResult::Ok);
		if (Case.bGuestCode)
		{
			ASSERT_EQ(Act(Target, Who(TEXT("Owner")), ETavrinLockAction::SetGuestCode, TEXT("5678")), ETavrinLockResult::Ok);
		}
		// Setting codes hashes as well, so the counter is read only once the lock is ready.
		const int32 Before = Target->Hashes;
		EXPECT_EQ(Act(Target, Who(TEXT("Visitor")), ETavrinLockAction::EnterCode, Case.Code), Case.Expected);
		EXPECT_EQ(Target->Hashes - Before, Case.Hashes);
	}
}

TEST_F(TavrinCodeLockLockout, AWrongCodeHurtsThePawnThatEnteredIt)
{
	// The rows share one visitor and hold four wrong codes in a row. With the usual three attempts
	// the later rows would be locked out and deal no damage for the wrong reason.
	Settings->LockMaxAttempts = 1000;
	APawn* Pawn = World.Get()->SpawnActor<APawn>();
	ASSERT_NE(Pawn, nullptr);
	Listener->ListenForDamage(Pawn);
	struct FCase
	{
		const TCHAR* Label;
		float Damage;
		bool bWithPawn;
		const TCHAR* Code;
		bool bHurts;
	};
	const FCase Cases[] = {
		{ TEXT("wrong code"), 25.0f, true, TEXT("0000"), true },
		{ TEXT("wrong code, no pawn"), 25.0f, false, TEXT("0000"), false },
		{ TEXT("wrong code, no damage set"), 0.0f, true, TEXT("0000"), false },
		{ TEXT("wrong code, negative damage"), -5.0f, true, TEXT("0000"), false },
		{ TEXT("right code"), 25.0f, true, TEXT("1234"), false },
		{ TEXT("invalid code"), 25.0f, true, TEXT("12"), false },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Label);
		Settings->LockWrongCodeDamage = Case.Damage;
		Listener->Damage.Reset();
		Act(Who(TEXT("Visitor")), ETavrinLockAction::EnterCode, Case.Code, nullptr, Case.bWithPawn ? Pawn : nullptr);
		// Damage of zero or less must not be dealt at all, rather than arrive as an event with
		// that amount. The check is fatal because the first entry is read next.
		ASSERT_EQ(Listener->Damage.Num(), Case.bHurts ? 1 : 0);
		if (Case.bHurts)
		{
			const UCodeLockTestListener::FDamage& Taken = Listener->Damage[0];
			EXPECT_EQ(Taken.Amount, Case.Damage);
			ASSERT_NE(Taken.Type, nullptr);
			EXPECT_EQ(Taken.Type->GetClass(), UDamageType::StaticClass());
			EXPECT_EQ(Taken.Instigator, nullptr);
			EXPECT_EQ(Taken.Causer, Owner);
		}
	}
}

// Lock-outs run on game time: they stand still while the game is paused, and without a world the
// time reads 0, so a lock-out there lasts until the record is cleared.
TEST_F(TavrinCodeLockLockout, LockoutsRunOnGameTime)
{
	EXPECT_EQ(ThreeWrong(TEXT("Thief")), TArray<float>({ 0.0f, 0.0f, 30.0f }));
	Advance(10.0f);
	ASSERT_TRUE(UGameplayStatics::SetGamePaused(World.Get(), true));
	Advance(100.0f);
	// 10 seconds ran before the pause and the 100 during it do not count, so 20 of the 30 are
	// left.
	EXPECT_EQ(Lock->GetLockoutRemaining(TEXT("Thief")), 20.0f);
	UGameplayStatics::SetGamePaused(World.Get(), false);
	Advance(20.0f);
	EXPECT_EQ(Lock->GetLockoutRemaining(TEXT("Thief")), 0.0f);

	// Made without an owning actor, so it has no world to take the time from. The third wrong code
	// at time 0 gives a lock-out up to 30, and with the time staying at 0 the remainder reads 30
	// each time it is asked.
	UTavrinCodeLockComponent* Unplaced = NewObject<UTavrinCodeLockComponent>();
	ASSERT_EQ(Unplaced->GetWorld(), nullptr);
	ASSERT_EQ(Act(Unplaced, Who(TEXT("Owner")), ETavrinLockAction::SetCode, TEXT("1234")), ETavrinLockResult::Ok);
	float Lockout = 0.0f;
	for (int32 Attempt = 0; Attempt < 3; ++Attempt)
	{
		EXPECT_EQ(Act(Unplaced, Who(TEXT("Thief")), ETavrinLockAction::EnterCode, TEXT("0000"), &Lockout), ETavrinLockResult::WrongCode);
	}
	EXPECT_EQ(Lockout, 30.0f);
	EXPECT_EQ(Unplaced->GetLockoutRemaining(TEXT("Thief")), 30.0f);
	EXPECT_EQ(Saved(Unplaced, TEXT("LockFailures")), FString(TEXT("0|1|30.0|Thief")));
}
