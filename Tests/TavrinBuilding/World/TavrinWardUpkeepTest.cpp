// The cupboard's upkeep bookkeeping: the display copy of its rates, how long its stock lasts, the
// consumption with its remainders, and the durations the screens show.
#include "CoreMinimal.h"
#include "Net/NetTestAccess.h"
#include "Internationalization/Text.h"
#include "TavrinWardTestUtils.h"

#include <gtest/gtest.h>

#include <limits>

using namespace TavrinWardTest;

namespace
{
	// Checks how a placed cupboard turns daily rates and stored items into paid time. Each test
	// gets a fresh ward, gives it stock and usually rates, then charges it for a period in seconds
	// and compares the time that was paid. Whole items leave the stock and their unused part stays
	// behind as a remainder, so a charge depends on the ones before it and the order of calls
	// within a test matters. The saved text exposes that remainder, which the stock count alone
	// doesn't show. Duration formatting needs no ward and is tested apart.
	class TavrinWardUpkeep : public FWardTest
	{
	protected:
		ATavrinWard* Ward = nullptr;

		void SetUp() override
		{
			// The base set-up makes the building and the cupboard definition that PlaceWard uses,
			// so it has to run first. A failed assertion in SetUp keeps the test body from running
			// with a null Ward.
			FWardTest::SetUp();
			Ward = PlaceWard();
			ASSERT_NE(Ward, nullptr);
		}

		void SetRates(std::initializer_list<TPair<FName, float>> Rates, int32 Covered = 1)
		{
			TMap<FName, float> Map;
			for (const TPair<FName, float>& Rate : Rates)
			{
				// A name listed twice keeps its last rate, since Add replaces the value.
				Map.Add(Rate.Key, Rate.Value);
			}
			Ward->SetUpkeep(Map, Covered);
		}

		FString SavedStock() const
		{
			TMap<FName, FString> State;
			Ward->WriteSaveState(State);
			const FString* Stock = State.Find(TEXT("Stored"));
			return Stock ? *Stock : FString(TEXT("<none>"));
		}
	};
}

// Display counts round up: 1.2 a day shows as 2 and 0.5 as 1, while a rate of 0 stays listed.
// Number suffixes sort by value, so Wood_2 precedes Wood_10, which plain text order would reverse.
TEST_F(TavrinWardUpkeep, RatesShowAsWholeCountsInNameOrder)
{
	const int32 Before = FNetTestAccess::GetForceNetUpdateCount(Ward);
	SetRates({ { FName(TEXT("Wood_10")), 1.2f }, { Stone, 0.0f }, { FName(TEXT("Wood_2")), 0.5f } }, 12);
	EXPECT_EQ(Lines(Ward->GetUpkeepPerDay()), TEXT("Stone=0 Wood_2=1 Wood_10=2"));
	EXPECT_EQ(Ward->GetCoveredPieces(), 12);
	EXPECT_GT(FNetTestAccess::GetForceNetUpdateCount(Ward), Before);

	// Case is ignored: "apple" sorts before "Birch".
	SetRates({ { FName(TEXT("Birch")), 1.0f }, { FName(TEXT("apple")), 1.0f } }, 0);
	EXPECT_EQ(Lines(Ward->GetUpkeepPerDay()), TEXT("apple=1 Birch=1"));
	EXPECT_EQ(Ward->GetCoveredPieces(), 0);
}

TEST_F(TavrinWardUpkeep, ConsumesWholeItemsAndCarriesTheRestAsARemainder)
{
	SetRates({ { Wood, 2.5f } });
	Ward->AddStored(Wood, 10);
	// 10 items at 2.5 a day last 4 days, and 4 * 86400 = 345600.
	EXPECT_FLOAT_EQ(Ward->GetProtectedSeconds(), 345600.0f);

	EXPECT_FLOAT_EQ(Ward->ChargeUpkeep(86400.0f), 86400.0f);
	EXPECT_EQ(Ward->GetStoredCount(Wood), 7) << "2.5 used, 3 taken";
	EXPECT_EQ(SavedStock(), TEXT("Wood|7|0.50000"));
	// Protection counts whole items only: 7 at 2.5 a day, not 7.5.
	EXPECT_FLOAT_EQ(Ward->GetProtectedSeconds(), 241920.0f);

	// The second day needs 2.5 again: the remainder gives 0.5, so 2 whole items go and 7 becomes
	// 5.
	EXPECT_FLOAT_EQ(Ward->ChargeUpkeep(86400.0f), 86400.0f);
	EXPECT_EQ(Ward->GetStoredCount(Wood), 5) << "the remainder paid half a day's share";
	EXPECT_EQ(SavedStock(), TEXT("Wood|5|0.00000"));

	// New rates keep what was already taken out.
	EXPECT_FLOAT_EQ(Ward->ChargeUpkeep(43200.0f), 43200.0f);
	// Half a day needs 1.25; with no remainder left, 2 items are taken and 0.75 is carried over.
	EXPECT_EQ(SavedStock(), TEXT("Wood|3|0.75000"));
	SetRates({ { Wood, 1.0f } });
	EXPECT_EQ(SavedStock(), TEXT("Wood|3|0.75000"));
}

TEST_F(TavrinWardUpkeep, AStockThatRunsOutCoversOnlyPartOfThePeriod)
{
	SetRates({ { Wood, 2.0f } });
	Ward->AddStored(Wood, 1);
	// One item at 2 a day lasts half a day, so the result is shorter than the period asked for.
	EXPECT_FLOAT_EQ(Ward->ChargeUpkeep(86400.0f), 43200.0f);
	EXPECT_TRUE(Ward->GetStored().IsEmpty());
	EXPECT_EQ(Ward->GetProtectedSeconds(), 0.0f);
	EXPECT_TRUE(Ward->IsOutOfUpkeep());
	EXPECT_EQ(Ward->ChargeUpkeep(86400.0f), 0.0f) << "nothing left pays for nothing";

	// The item that lasts shortest decides; a rate of 0 never limits.
	SetRates({ { Wood, 1.0f }, { Stone, 2.0f }, { FName(TEXT("Metal")), 0.0f } });
	Ward->AddStored(Wood, 10);
	Ward->AddStored(Stone, 1);
	EXPECT_FLOAT_EQ(Ward->GetProtectedSeconds(), 43200.0f);
	EXPECT_FALSE(Ward->IsOutOfUpkeep());
	// Stone ends the charge after half a day, and Wood is charged for that same half day: 0.5
	// used, 1 taken, 9 left.
	EXPECT_FLOAT_EQ(Ward->ChargeUpkeep(86400.0f), 43200.0f);
	EXPECT_EQ(Ward->GetStoredCount(Wood), 9) << "half a day of Wood";
}

TEST_F(TavrinWardUpkeep, FloatNoiseTakesNoExtraItemAndARemainderPaysItsShare)
{
	// Five days at 0.6 a day come out a hair above 3 in float; 3 items are taken, not 4.
	SetRates({ { Wood, 0.6f } });
	Ward->AddStored(Wood, 10);
	EXPECT_FLOAT_EQ(Ward->ChargeUpkeep(432000.0f), 432000.0f);
	EXPECT_EQ(SavedStock(), TEXT("Wood|7|0.00000"));

	// What was taken out and not used yet pays for its time, even with nothing left in stock.
	SetRates({ { Wood, 1.0f } });
	// Leaves a single item. The next half day takes it whole but uses only 0.5, which empties the
	// stock and keeps 0.5 as the remainder.
	Ward->RemoveStored(Wood, 6);
	EXPECT_FLOAT_EQ(Ward->ChargeUpkeep(43200.0f), 43200.0f);
	EXPECT_TRUE(Ward->GetStored().IsEmpty());
	EXPECT_TRUE(Ward->IsOutOfUpkeep()) << "protection counts stored items only";
	EXPECT_FLOAT_EQ(Ward->ChargeUpkeep(86400.0f), 43200.0f) << "the half item taken before";
	EXPECT_EQ(Ward->ChargeUpkeep(86400.0f), 0.0f);
}

TEST_F(TavrinWardUpkeep, WithoutRatesEveryPeriodIsPaidAndNothingTaken)
{
	Ward->AddStored(Wood, 4);
	// -1 marks protection without an end, as distinct from 0, which means it has run out.
	EXPECT_EQ(Ward->GetProtectedSeconds(), -1.0f);
	EXPECT_FALSE(Ward->IsOutOfUpkeep());
	EXPECT_EQ(Ward->ChargeUpkeep(3600.0f), 3600.0f);
	EXPECT_EQ(Ward->ChargeUpkeep(-5.0f), 0.0f);
	EXPECT_EQ(Ward->GetStoredCount(Wood), 4);
}

TEST_F(TavrinWardUpkeep, ANaNPeriodCoversNothingAndTakesNothing)
{
	SetRates({ { Wood, 2.5f } });
	Ward->AddStored(Wood, 10);
	const int32 Before = FNetTestAccess::GetForceNetUpdateCount(Ward);
	// NaN compares false with every number, so a plain "Seconds <= 0" test would not catch it.
	// Count and remainder both have to stay as they were.
	EXPECT_EQ(Ward->ChargeUpkeep(std::numeric_limits<float>::quiet_NaN()), 0.0f);
	EXPECT_EQ(Ward->GetStoredCount(Wood), 10);
	EXPECT_EQ(SavedStock(), TEXT("Wood|10|0.00000"));
	EXPECT_GT(FNetTestAccess::GetForceNetUpdateCount(Ward), Before);

	// An endless period takes the whole stock and is paid for as long as it lasted.
	EXPECT_FLOAT_EQ(Ward->ChargeUpkeep(std::numeric_limits<float>::infinity()), 345600.0f);
	EXPECT_TRUE(Ward->GetStored().IsEmpty());
}

// Seconds round up to whole minutes first, and the unit follows from the rounded figure: 3599
// becomes 60 minutes and so "1 h 0 min". From 2880 minutes on, days and hours are shown and
// left-over minutes are dropped: 2^31 minutes are 1,491,308 days and 128 minutes, shown as 2 h.
TEST(TavrinWardDurations, MinutesRoundUpThenHoursThenDays)
{
	const float NaN = std::numeric_limits<float>::quiet_NaN();
	const float Inf = std::numeric_limits<float>::infinity();
	const struct
	{
		float Seconds;
		const TCHAR* Expected;
		// Shows which unit's pattern was chosen, independently of how the finished text reads.
		const TCHAR* Key;
	} Cases[] = {
		{ -5.0f, TEXT("0 min"), TEXT("DurationMinutes") },
		{ 0.0f, TEXT("0 min"), TEXT("DurationMinutes") },
		{ NaN, TEXT("0 min"), TEXT("DurationMinutes") },
		{ -Inf, TEXT("0 min"), TEXT("DurationMinutes") },
		{ 59.0f, TEXT("1 min"), TEXT("DurationMinutes") },
		{ 3540.0f, TEXT("59 min"), TEXT("DurationMinutes") },
		{ 3599.0f, TEXT("1 h 0 min"), TEXT("DurationHours") },
		{ 3600.0f, TEXT("1 h 0 min"), TEXT("DurationHours") },
		{ 172740.0f, TEXT("47 h 59 min"), TEXT("DurationHours") },
		{ 172799.0f, TEXT("2 d 0 h"), TEXT("DurationDays") },
		{ 183600.0f, TEXT("2 d 3 h"), TEXT("DurationDays") },
		{ 86400000.0f, TEXT("1,000 d 0 h"), TEXT("DurationDays") },
		// 2^31 minutes and more, then the figures of an endless stock: no count wraps.
		{ 128849018880.0f, TEXT("1,491,308 d 2 h"), TEXT("DurationDays") },
		{ 1.0e30f, TEXT("2,147,483,647 d 0 h"), TEXT("DurationDays") },
		{ Inf, TEXT("2,147,483,647 d 0 h"), TEXT("DurationDays") },
	};
	for (const auto& Case : Cases)
	{
		const FText Text = ATavrinWard::FormatDuration(Case.Seconds);
		EXPECT_EQ(Text.ToString(), Case.Expected) << Case.Seconds;
		FTextFormat Pattern;
		FFormatNamedArguments Arguments;
		// The format history exists only while the text still carries its pattern and arguments,
		// which it needs to be rebuilt in another language. The checks below read both, so a
		// failure stops here.
		ASSERT_TRUE(Text.GetFormatHistory(Pattern, Arguments)) << Case.Seconds;
		EXPECT_EQ(FTextInspector::GetNamespace(Pattern.GetSourceText()).Get(TEXT("")), TEXT("Tavrin")) << Case.Seconds;
		EXPECT_EQ(FTextInspector::GetKey(Pattern.GetSourceText()).Get(TEXT("")), Case.Key) << Case.Seconds;
		EXPECT_NE(Arguments.Find(FString(TEXT("0"))), nullptr) << "ordered arguments";
	}
}
