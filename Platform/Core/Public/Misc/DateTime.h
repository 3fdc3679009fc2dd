// A moment in time as ticks of 100 nanoseconds since 0001-01-01 00:00:00 in the proleptic
// Gregorian calendar, as the engine's FDateTime (valid up to 9999-12-31).
#pragma once

#include "HAL/Platform.h"
#include "Misc/Timespan.h"
#include "Templates/TypeHash.h"

class FString;

enum class EDayOfWeek
{
	Monday = 0,
	Tuesday,
	Wednesday,
	Thursday,
	Friday,
	Saturday,
	Sunday
};

enum class EMonthOfYear
{
	January = 1,
	February,
	March,
	April,
	May,
	June,
	July,
	August,
	September,
	October,
	November,
	December
};

struct FDateTime
{
	constexpr FDateTime() : Ticks(0) {}
	constexpr explicit FDateTime(int64 InTicks) : Ticks(InTicks) {}
	// Invalid dates are not caught here; check them with Validate first.
	FDateTime(int32 Year, int32 Month, int32 Day, int32 Hour = 0, int32 Minute = 0, int32 Second = 0, int32 Millisecond = 0);

	constexpr FDateTime operator+(const FTimespan& Other) const { return FDateTime(Ticks + Other.GetTicks()); }
	FDateTime& operator+=(const FTimespan& Other) { Ticks += Other.GetTicks(); return *this; }
	constexpr FTimespan operator-(const FDateTime& Other) const { return FTimespan(Ticks - Other.Ticks); }
	constexpr FDateTime operator-(const FTimespan& Other) const { return FDateTime(Ticks - Other.GetTicks()); }
	FDateTime& operator-=(const FTimespan& Other) { Ticks -= Other.GetTicks(); return *this; }

	constexpr bool operator==(const FDateTime& Other) const { return Ticks == Other.Ticks; }
	constexpr bool operator!=(const FDateTime& Other) const { return Ticks != Other.Ticks; }
	constexpr bool operator>(const FDateTime& Other) const { return Ticks > Other.Ticks; }
	constexpr bool operator>=(const FDateTime& Other) const { return Ticks >= Other.Ticks; }
	constexpr bool operator<(const FDateTime& Other) const { return Ticks < Other.Ticks; }
	constexpr bool operator<=(const FDateTime& Other) const { return Ticks <= Other.Ticks; }

	constexpr int64 GetTicks() const { return Ticks; }
	constexpr FDateTime GetDate() const { return FDateTime(Ticks - (Ticks % ETimespan::TicksPerDay)); }
	void GetDate(int32& OutYear, int32& OutMonth, int32& OutDay) const;
	int32 GetYear() const;
	int32 GetMonth() const;
	EMonthOfYear GetMonthOfYear() const { return static_cast<EMonthOfYear>(GetMonth()); }
	int32 GetDay() const;
	int32 GetDayOfYear() const;
	EDayOfWeek GetDayOfWeek() const;
	constexpr int32 GetHour() const { return static_cast<int32>((Ticks / ETimespan::TicksPerHour) % 24); }
	int32 GetHour12() const;
	constexpr int32 GetMinute() const { return static_cast<int32>((Ticks / ETimespan::TicksPerMinute) % 60); }
	constexpr int32 GetSecond() const { return static_cast<int32>((Ticks / ETimespan::TicksPerSecond) % 60); }
	constexpr int32 GetMillisecond() const { return static_cast<int32>((Ticks / ETimespan::TicksPerMillisecond) % 1000); }
	constexpr FTimespan GetTimeOfDay() const { return FTimespan(Ticks % ETimespan::TicksPerDay); }
	bool IsAfternoon() const { return GetHour() >= 12; }
	bool IsMorning() const { return GetHour() < 12; }
	// Days since noon of 4713-01-01 BC, as astronomers count them.
	double GetJulianDay() const { return 1721425.5 + static_cast<double>(Ticks) / ETimespan::TicksPerDay; }
	double GetModifiedJulianDay() const { return GetJulianDay() - 2400000.5; }

	// Whole seconds since 1970-01-01 00:00:00 UTC, truncated toward zero.
	int64 ToUnixTimestamp() const;
	static FDateTime FromUnixTimestamp(int64 UnixTime);
	static FDateTime FromJulianDay(double JulianDay);

	// "YYYY-MM-DDTHH:MM:SS.sssZ".
	FString ToIso8601() const;
	// "YYYY.MM.DD-HH.MM.SS", as the engine prints it.
	FString ToString() const;
	// The engine's format codes: %a %A %w %y %Y %d %e %l %m %b %B %j %h %H %M %S %s %p; %% for '%'.
	FString ToString(const TCHAR* Format) const;
	// "Day, DD Mon YYYY HH:MM:SS GMT".
	FString ToHttpDate() const;

	static int32 DaysInMonth(int32 Year, int32 Month);
	static int32 DaysInYear(int32 Year);
	static bool IsLeapYear(int32 Year);
	static bool Validate(int32 Year, int32 Month, int32 Day, int32 Hour, int32 Minute, int32 Second, int32 Millisecond);

	static constexpr FDateTime MaxValue() { return FDateTime(3652059 * ETimespan::TicksPerDay - 1); }
	static constexpr FDateTime MinValue() { return FDateTime(0); }

	// The local time of this machine and the current UTC time, from the system clock.
	static FDateTime Now();
	static FDateTime UtcNow();
	static FDateTime Today() { return Now().GetDate(); }

	// Reads the engine's "YYYY.MM.DD-HH.MM.SS[:mmm]" form (ToString's).
	static bool Parse(const FString& DateTimeString, FDateTime& OutDateTime);
	// Reads "YYYY-MM-DD[THH:MM[:SS[.fff]]][Z|+HH:MM|-HH:MM]", converting offsets to UTC.
	static bool ParseIso8601(const TCHAR* DateTimeString, FDateTime& OutDateTime);

	friend uint32 GetTypeHash(const FDateTime& DateTime) { return GetTypeHash(DateTime.Ticks); }

private:
	int64 Ticks;

	// A frozen UTC clock for tests (FUtcClockTestAccess): UtcNow answers it while set.
	friend struct FUtcClockTestAccess;
	static bool bUtcFrozen;
	static int64 FrozenUtcTicks;
};
