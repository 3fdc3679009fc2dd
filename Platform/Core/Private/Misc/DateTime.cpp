// Calendar arithmetic and the system clock; the text forms are in DateTimeText.cpp.
#include "Misc/DateTime.h"
#include "Misc/Timespan.h"

#include <cmath>
#include <ctime>

namespace
{
	// Days before each month of a common year, indexed by a zero-based month. The thirteenth entry
	// lets DaysInMonth subtract neighbours even for December: 365 - 334 = 31.
	constexpr int32 DaysToMonth[] = { 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365 };

	// Ticks of 1970-01-01 00:00:00.
	constexpr int64 UnixEpochTicks = 621355968000000000;

	// Rounds half away from zero, saturating beyond the int64 range (NaN gives 0).
	int64 RoundTicks(double Ticks)
	{
		// Moving half a tick away from zero before ceil or floor makes 2.5 into 3 and -2.5 into
		// -3.
		const double Rounded = Ticks < 0.0 ? std::ceil(Ticks - 0.5) : std::floor(Ticks + 0.5);
		// Only NaN differs from itself. It has to be caught before the cast below, because
		// converting NaN to an integer is undefined.
		if (Rounded != Rounded)
		{
			return 0;
		}
		// This is 2^63, one above the largest int64. That largest value has no exact double, so
		// the test is >= against the next power of two.
		if (Rounded >= 9223372036854775808.0)
		{
			return ETimespan::MaxTicks;
		}
		if (Rounded <= -9223372036854775808.0)
		{
			return ETimespan::MinTicks;
		}
		return static_cast<int64>(Rounded);
	}
}

// The ticks pass through a double, so spans beyond 2^53 ticks (about 28 years) can lose their
// lowest digits.
FTimespan FTimespan::operator*(double Scalar) const
{
	return FTimespan(RoundTicks(static_cast<double>(Ticks) * Scalar));
}

FTimespan FTimespan::operator/(double Scalar) const
{
	// Division by zero gives an infinity, which RoundTicks saturates, or NaN for an empty span,
	// which becomes zero.
	return FTimespan(RoundTicks(static_cast<double>(Ticks) / Scalar));
}

FTimespan FTimespan::FromDays(double Days) { return FTimespan(RoundTicks(Days * ETimespan::TicksPerDay)); }
FTimespan FTimespan::FromHours(double Hours) { return FTimespan(RoundTicks(Hours * ETimespan::TicksPerHour)); }
FTimespan FTimespan::FromMinutes(double Minutes) { return FTimespan(RoundTicks(Minutes * ETimespan::TicksPerMinute)); }
FTimespan FTimespan::FromSeconds(double Seconds) { return FTimespan(RoundTicks(Seconds * ETimespan::TicksPerSecond)); }
FTimespan FTimespan::FromMilliseconds(double Milliseconds) { return FTimespan(RoundTicks(Milliseconds * ETimespan::TicksPerMillisecond)); }
FTimespan FTimespan::FromMicroseconds(double Microseconds) { return FTimespan(RoundTicks(Microseconds * ETimespan::TicksPerMicrosecond)); }

// Nothing is checked here. Month must be 1 to 12 because it indexes DaysToMonth, so run Validate
// first on outside input.
FDateTime::FDateTime(int32 Year, int32 Month, int32 Day, int32 Hour, int32 Minute, int32 Second, int32 Millisecond)
{
	int64 TotalDays = 0;
	// DaysToMonth knows only common years, so the leap day is added here, and only for dates after
	// February.
	if ((Month > 2) && IsLeapYear(Year))
	{
		++TotalDays;
	}

	// From here Year counts the completed years and Month is a table index. For 1970-01-01 the sum
	// is 1969 * 365 + 492 - 19 + 4 = 719162 days, which is UnixEpochTicks once multiplied by
	// TicksPerDay.
	--Year;
	--Month;
	TotalDays += static_cast<int64>(Year) * 365;
	TotalDays += Year / 4;
	TotalDays -= Year / 100;
	TotalDays += Year / 400;
	TotalDays += DaysToMonth[Month];
	TotalDays += Day - 1;

	Ticks = TotalDays * ETimespan::TicksPerDay
		+ Hour * ETimespan::TicksPerHour
		+ Minute * ETimespan::TicksPerMinute
		+ Second * ETimespan::TicksPerSecond
		+ Millisecond * ETimespan::TicksPerMillisecond;
}

void FDateTime::GetDate(int32& OutYear, int32& OutMonth, int32& OutDay) const
{
	// Civil date from a day count, with years starting on 1 March so that the leap day is last.
	const int64 DaysSinceYearOne = Ticks / ETimespan::TicksPerDay;
	// 0001-01-01 lies 306 days after 1 March of the year before, the start of the shifted
	// calendar. An era is 400 years, or 146097 days.
	const int64 Z = DaysSinceYearOne + 306;
	const int64 Era = Z / 146097;
	const int64 DayOfEra = Z - Era * 146097;
	// The leap days are taken out before dividing by 365. The last term keeps the final day of an
	// era, 146096, in year 399 instead of 400.
	const int64 YearOfEra = (DayOfEra - DayOfEra / 1460 + DayOfEra / 36524 - DayOfEra / 146096) / 365;
	const int64 DayOfYear = DayOfEra - (365 * YearOfEra + YearOfEra / 4 - YearOfEra / 100);
	// From March on, each run of five months has 153 days. Day 31 gives (155 + 2) / 153 = 1, which
	// is April, and the next line gives day 1.
	const int64 MonthPrime = (5 * DayOfYear + 2) / 153;
	const int64 Day = DayOfYear - (153 * MonthPrime + 2) / 5 + 1;
	const int64 Month = MonthPrime < 10 ? MonthPrime + 3 : MonthPrime - 9;
	// January and February close the shifted year, so their calendar year is one higher.
	const int64 Year = YearOfEra + Era * 400 + (Month <= 2 ? 1 : 0);

	OutYear = static_cast<int32>(Year);
	OutMonth = static_cast<int32>(Month);
	OutDay = static_cast<int32>(Day);
}

int32 FDateTime::GetYear() const
{
	int32 Year, Month, Day;
	GetDate(Year, Month, Day);
	return Year;
}

int32 FDateTime::GetMonth() const
{
	int32 Year, Month, Day;
	GetDate(Year, Month, Day);
	return Month;
}

int32 FDateTime::GetDay() const
{
	int32 Year, Month, Day;
	GetDate(Year, Month, Day);
	return Day;
}

// Counts from 1, so 1 March of a leap year is 1 + 31 + 29 = 61.
int32 FDateTime::GetDayOfYear() const
{
	int32 Year, Month, Day;
	GetDate(Year, Month, Day);
	int32 Result = Day;
	for (int32 CurrentMonth = 1; CurrentMonth < Month; ++CurrentMonth)
	{
		Result += DaysInMonth(Year, CurrentMonth);
	}
	return Result;
}

EDayOfWeek FDateTime::GetDayOfWeek() const
{
	// 0001-01-01 was a Monday.
	return static_cast<EDayOfWeek>((Ticks / ETimespan::TicksPerDay) % 7);
}

int32 FDateTime::GetHour12() const
{
	const int32 Hour = GetHour();
	// Midnight, hour 0, reads as 12. Noon stays 12 and 13 becomes 1.
	if (Hour < 1)
	{
		return 12;
	}
	if (Hour > 12)
	{
		return (Hour - 12);
	}
	return Hour;
}

int64 FDateTime::ToUnixTimestamp() const
{
	// Integer division cuts toward zero, so half a second before 1970 gives 0, not -1.
	return (Ticks - UnixEpochTicks) / ETimespan::TicksPerSecond;
}

FDateTime FDateTime::FromUnixTimestamp(int64 UnixTime)
{
	return FDateTime(UnixEpochTicks + UnixTime * ETimespan::TicksPerSecond);
}

FDateTime FDateTime::FromJulianDay(double JulianDay)
{
	// 1721425.5 is the Julian day of 0001-01-01 00:00. The half is there because Julian days begin
	// at noon.
	return FDateTime(RoundTicks((JulianDay - 1721425.5) * ETimespan::TicksPerDay));
}

int32 FDateTime::DaysInMonth(int32 Year, int32 Month)
{
	// Keeps both table reads below in bounds.
	if (Month < 1 || Month > 12)
	{
		return 0;
	}
	if ((Month == 2) && IsLeapYear(Year))
	{
		return 29;
	}
	return DaysToMonth[Month] - DaysToMonth[Month - 1];
}

int32 FDateTime::DaysInYear(int32 Year)
{
	return IsLeapYear(Year) ? 366 : 365;
}

bool FDateTime::IsLeapYear(int32 Year)
{
	if ((Year % 4) == 0)
	{
		// Century years are leap only when 400 divides them: 2000 is, 1900 is not.
		return (((Year % 100) != 0) || ((Year % 400) == 0));
	}
	return false;
}

bool FDateTime::Validate(int32 Year, int32 Month, int32 Day, int32 Hour, int32 Minute, int32 Second, int32 Millisecond)
{
	// Month is tested before Day, whose limit depends on it. A leap second written as 60 is
	// refused.
	return (Year >= 1) && (Year <= 9999) &&
		(Month >= 1) && (Month <= 12) &&
		(Day >= 1) && (Day <= DaysInMonth(Year, Month)) &&
		(Hour >= 0) && (Hour <= 23) &&
		(Minute >= 0) && (Minute <= 59) &&
		(Second >= 0) && (Second <= 59) &&
		(Millisecond >= 0) && (Millisecond <= 999);
}

// While this is set, UtcNow returns FrozenUtcTicks and does not read the clock.
bool FDateTime::bUtcFrozen = false;
int64 FDateTime::FrozenUtcTicks = 0;

FDateTime FDateTime::UtcNow()
{
	if (bUtcFrozen)
	{
		return FDateTime(FrozenUtcTicks);
	}
	timespec Clock;
	clock_gettime(CLOCK_REALTIME, &Clock);
	return FDateTime(UnixEpochTicks + static_cast<int64>(Clock.tv_sec) * ETimespan::TicksPerSecond + static_cast<int64>(Clock.tv_nsec) / ETimespan::NanosecondsPerTick);
}

FDateTime FDateTime::Now()
{
	timespec Clock;
	clock_gettime(CLOCK_REALTIME, &Clock);
	const time_t Seconds = Clock.tv_sec;
	tm Local;
	localtime_r(&Seconds, &Local);
	// tm_gmtoff is in seconds, positive east of Greenwich, and includes daylight saving: two hours
	// ahead is 7200.
	const int64 OffsetTicks = static_cast<int64>(Local.tm_gmtoff) * ETimespan::TicksPerSecond;
	return FDateTime(UnixEpochTicks + static_cast<int64>(Clock.tv_sec) * ETimespan::TicksPerSecond + static_cast<int64>(Clock.tv_nsec) / ETimespan::NanosecondsPerTick + OffsetTicks);
}
