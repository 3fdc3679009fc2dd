// The cupboard's part of a save: what it writes, that it reads it back, and how it reads saves that
// were edited or damaged on disk.
#include "CoreMinimal.h"
#include "Net/NetTestAccess.h"
#include "TavrinWardTestUtils.h"

#include <gtest/gtest.h>

using namespace TavrinWardTest;

namespace
{
	// Passes a map from key to text through WriteSaveState and ReadSaveState. The ids go under
	// Authorized, one per line; the stock goes under Stored, as lines of item, count and upkeep
	// remainder split by a bar. The first test carries the map of one cupboard into another that
	// already holds other data. The second feeds hand-written lines to a single cupboard and
	// compares both the stock in memory and the text it writes again. Neither text holds upkeep
	// rates, so the tests call SetUpkeep after a read and before they charge.
	class TavrinWardSaveState : public FWardTest
	{
	protected:
		TMap<FName, FString> Write(const ATavrinWard* Ward) const
		{
			TMap<FName, FString> State;
			Ward->WriteSaveState(State);
			return State;
		}
	};
}

TEST_F(TavrinWardSaveState, WritesBothKeysAndReadsThemBack)
{
	ATavrinWard* Ward = PlaceWard();
	ASSERT_NE(Ward, nullptr);
	// The map starts with an old value and a key the cupboard does not use: a write replaces its
	// own entries and leaves others alone.
	TMap<FName, FString> State;
	State.Add(TEXT("Authorized"), TEXT("an earlier value"));
	State.Add(TEXT("Other"), TEXT("kept"));
	Ward->WriteSaveState(State);
	EXPECT_EQ(State.FindRef(TEXT("Authorized")), TEXT(""));
	EXPECT_EQ(State.FindRef(TEXT("Stored")), TEXT(""));
	EXPECT_EQ(State.FindRef(TEXT("Other")), TEXT("kept"));

	Ward->Authorize(TEXT("Alice"));
	Ward->Authorize(TEXT("Bob|2"));
	TMap<FName, float> Rates;
	Rates.Add(Wood, 2.5f);
	Ward->SetUpkeep(Rates, 3);
	Ward->AddStored(Wood, 10);
	Ward->AddStored(FName(TEXT("Metal_2")), 4);
	// A day costs 2.5 Wood. Only whole items are taken, so 3 go, 7 stay, and the 0.5 paid too much
	// is kept as the remainder.
	Ward->ChargeUpkeep(86400.0f);
	State = Write(Ward);
	EXPECT_EQ(State.FindRef(TEXT("Authorized")), TEXT("Alice\nBob|2"));
	EXPECT_EQ(State.FindRef(TEXT("Stored")), TEXT("Wood|7|0.50000\nMetal_2|4|0.00000"));

	ATavrinWard* Loaded = PlaceWard(FVector(600.0f, 0.0f, 0.0f));
	ASSERT_NE(Loaded, nullptr);
	Loaded->Authorize(TEXT("Replaced"));
	Loaded->AddStored(Stone, 1);
	const int32 Before = FNetTestAccess::GetForceNetUpdateCount(Loaded);
	Loaded->ReadSaveState(State);
	EXPECT_EQ(Loaded->GetAuthorizedIds(), TArray<FString>({ TEXT("Alice"), TEXT("Bob|2") }));
	EXPECT_EQ(Lines(Loaded->GetStored()), TEXT("Wood=7 Metal_2=4"));
	EXPECT_EQ(Write(Loaded).FindRef(TEXT("Stored")), State.FindRef(TEXT("Stored")));
	EXPECT_GT(FNetTestAccess::GetForceNetUpdateCount(Loaded), Before);

	// The remainder comes back: the next day takes 2, not 3.
	Loaded->SetUpkeep(Rates, 3);
	// 7 / 2.5 is 2.8 days, or 241920 seconds; the remainder of 0.5 adds nothing to this time.
	EXPECT_FLOAT_EQ(Loaded->GetProtectedSeconds(), 241920.0f);
	Loaded->ChargeUpkeep(86400.0f);
	EXPECT_EQ(Loaded->GetStoredCount(Wood), 5);

	// A save without the keys leaves an empty cupboard.
	Loaded->ReadSaveState(TMap<FName, FString>());
	EXPECT_TRUE(Loaded->GetAuthorizedIds().IsEmpty());
	EXPECT_TRUE(Loaded->GetStored().IsEmpty());
}

TEST_F(TavrinWardSaveState, ReadsDamagedStockLinesIntoTheRangeTheStockKeeps)
{
	ATavrinWard* Ward = PlaceWard();
	ASSERT_NE(Ward, nullptr);
	// Line is read, Stock is the result in memory, Saved is what the next write gives. A line
	// without a name or a positive count is dropped, and a larger count than int32 holds stops at
	// 2147483647. A remainder that is negative, not finite or missing becomes 0.
	const struct
	{
		const TCHAR* Line;
		const TCHAR* Stock;
		const TCHAR* Saved;
	} Cases[] = {
		{ TEXT("Wood"), TEXT(""), TEXT("") },
		{ TEXT("Wood|0"), TEXT(""), TEXT("") },
		{ TEXT("Wood|-5"), TEXT(""), TEXT("") },
		{ TEXT("|5"), TEXT(""), TEXT("") },
		{ TEXT("Wood|ten"), TEXT(""), TEXT("") },
		{ TEXT("Wood|5"), TEXT("Wood=5"), TEXT("Wood|5|0.00000") },
		{ TEXT("Wood|99999999999"), TEXT("Wood=2147483647"), TEXT("Wood|2147483647|0.00000") },
		{ TEXT("Wood|99999999999999999999999999"), TEXT("Wood=2147483647"), TEXT("Wood|2147483647|0.00000") },
		{ TEXT("Wood|5|0.25"), TEXT("Wood=5"), TEXT("Wood|5|0.25000") },
		{ TEXT("Wood|5|nan"), TEXT("Wood=5"), TEXT("Wood|5|0.00000") },
		{ TEXT("Wood|5|inf"), TEXT("Wood=5"), TEXT("Wood|5|0.00000") },
		{ TEXT("Wood|5|-1"), TEXT("Wood=5"), TEXT("Wood|5|0.00000") },
		{ TEXT("Wood|5||extra"), TEXT("Wood=5"), TEXT("Wood|5|0.00000") },
		// Lines of one item are not merged.
		{ TEXT("Wood|5\n\nWood|3\nStone|2"), TEXT("Wood=5 Wood=3 Stone=2"), TEXT("Wood|5|0.00000\nWood|3|0.00000\nStone|2|0.00000") },
	};
	// The same cupboard reads every case, so each read must also replace what the case before it
	// left.
	for (const auto& Case : Cases)
	{
		TMap<FName, FString> State;
		State.Add(TEXT("Stored"), Case.Line);
		State.Add(TEXT("Authorized"), TEXT("\nAlice\n\nBob\n"));
		Ward->ReadSaveState(State);
		EXPECT_EQ(Lines(Ward->GetStored()), Case.Stock) << Case.Line;
		EXPECT_EQ(Write(Ward).FindRef(TEXT("Stored")), Case.Saved) << Case.Line;
		EXPECT_EQ(Ward->GetAuthorizedIds(), TArray<FString>({ TEXT("Alice"), TEXT("Bob") })) << Case.Line;
	}

	// A NaN remainder read as 0 charges a whole item for the first half day, not none.
	TMap<FName, FString> State;
	State.Add(TEXT("Stored"), TEXT("Wood|5|nan"));
	Ward->ReadSaveState(State);
	TMap<FName, float> Rates;
	Rates.Add(Wood, 1.0f);
	Ward->SetUpkeep(Rates, 1);
	// Half a day at 1 a day needs 0.5 Wood, which takes 1 whole item: 5 becomes 4. The return
	// value is the time paid for, here all 43200 seconds.
	EXPECT_FLOAT_EQ(Ward->ChargeUpkeep(43200.0f), 43200.0f);
	EXPECT_EQ(Ward->GetStoredCount(Wood), 4);
}
