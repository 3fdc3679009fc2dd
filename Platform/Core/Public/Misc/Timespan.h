// A signed duration in ticks of 100 nanoseconds, as the engine's FTimespan.
#pragma once

#include "HAL/Platform.h"
#include "Templates/TypeHash.h"

// Keeps a length of time as one 64-bit tick count, so adding, comparing and hashing are plain
// integer operations. Constructors fold days, hours, minutes and seconds into that count through
// the ETimespan constants, and the component getters divide by the same constants to take it apart
// again. Those getters truncate to whole units, while the GetTotal* methods give the entire
// duration in one unit as a double. Scaling by a double and the From* builders are where a
// floating-point value becomes ticks.
class FString;

namespace ETimespan
{
	constexpr int64 MaxTicks = 9223372036854775807;
	// Written as a subtraction because 9223372036854775808 does not fit in int64, so the minimum
	// cannot be spelled as a negated literal.
	constexpr int64 MinTicks = -9223372036854775807 - 1;
	constexpr int64 NanosecondsPerTick = 100;
	constexpr int64 TicksPerDay = 864000000000;
	constexpr int64 TicksPerHour = 36000000000;
	constexpr int64 TicksPerMicrosecond = 10;
	constexpr int64 TicksPerMillisecond = 10000;
	constexpr int64 TicksPerMinute = 600000000;
	constexpr int64 TicksPerSecond = 10000000;
	constexpr int64 TicksPerWeek = 6048000000000;
	// A year is a flat 365 days here; leap days are not counted.
	constexpr int64 TicksPerYear = 365 * TicksPerDay;
}

struct FTimespan
{
	constexpr FTimespan() : Ticks(0) {}
	// Explicit, so that a bare integer is not silently taken for a tick count.
	constexpr explicit FTimespan(int64 InTicks) : Ticks(InTicks) {}
	// The int64 constants widen each product before it can overflow int32. Parts need not be in
	// clock range: (0, 90, 0) and (1, 30, 0) both give 54000000000 ticks.
	constexpr FTimespan(int32 Hours, int32 Minutes, int32 Seconds)
		: Ticks(ETimespan::TicksPerHour * Hours + ETimespan::TicksPerMinute * Minutes + ETimespan::TicksPerSecond * Seconds)
	{
	}
	constexpr FTimespan(int32 Days, int32 Hours, int32 Minutes, int32 Seconds)
		: Ticks(ETimespan::TicksPerDay * Days + ETimespan::TicksPerHour * Hours + ETimespan::TicksPerMinute * Minutes + ETimespan::TicksPerSecond * Seconds)
	{
	}
	// The nanosecond part is divided with truncation, so 250 adds 2 ticks and 99 adds none.
	constexpr FTimespan(int32 Days, int32 Hours, int32 Minutes, int32 Seconds, int32 FractionNano)
		: Ticks(ETimespan::TicksPerDay * Days + ETimespan::TicksPerHour * Hours + ETimespan::TicksPerMinute * Minutes + ETimespan::TicksPerSecond * Seconds + FractionNano / ETimespan::NanosecondsPerTick)
	{
	}

	// Sums and differences must stay between MinTicks and MaxTicks, because signed overflow is
	// undefined in C++.
	constexpr FTimespan operator+(const FTimespan& Other) const { return FTimespan(Ticks + Other.Ticks); }
	FTimespan& operator+=(const FTimespan& Other) { Ticks += Other.Ticks; return *this; }
	constexpr FTimespan operator-() const { return FTimespan(-Ticks); }
	constexpr FTimespan operator-(const FTimespan& Other) const { return FTimespan(Ticks - Other.Ticks); }
	FTimespan& operator-=(const FTimespan& Other) { Ticks -= Other.Ticks; return *this; }
	// Scaling rounds to the nearest tick.
	FTimespan operator*(double Scalar) const;
	FTimespan& operator*=(double Scalar) { *this = *this * Scalar; return *this; }
	FTimespan operator/(double Scalar) const;
	FTimespan& operator/=(double Scalar) { *this = *this / Scalar; return *this; }
	// The remainder takes the sign of the left operand: -90 s % 60 s is -30 s. Other must not be
	// zero.
	constexpr FTimespan operator%(const FTimespan& Other) const { return FTimespan(Ticks % Other.Ticks); }

	constexpr bool operator==(const FTimespan& Other) const { return Ticks == Other.Ticks; }
	constexpr bool operator!=(const FTimespan& Other) const { return Ticks != Other.Ticks; }
	constexpr bool operator>(const FTimespan& Other) const { return Ticks > Other.Ticks; }
	constexpr bool operator>=(const FTimespan& Other) const { return Ticks >= Other.Ticks; }
	constexpr bool operator<(const FTimespan& Other) const { return Ticks < Other.Ticks; }
	constexpr bool operator<=(const FTimespan& Other) const { return Ticks <= Other.Ticks; }

	// The components of the duration; each carries the sign of the whole.
	constexpr int32 GetDays() const { return static_cast<int32>(Ticks / ETimespan::TicksPerDay); }
	// The division drops the smaller units and the modulo drops whole days: 25 h 10 min gives 25 %
	// 24 = 1. At -90 min the hours are -1 and the minutes -30.
	constexpr int32 GetHours() const { return static_cast<int32>((Ticks / ETimespan::TicksPerHour) % 24); }
	constexpr int32 GetMinutes() const { return static_cast<int32>((Ticks / ETimespan::TicksPerMinute) % 60); }
	constexpr int32 GetSeconds() const { return static_cast<int32>((Ticks / ETimespan::TicksPerSecond) % 60); }
	// The four fraction getters each return the whole part below a second in their own unit, not
	// successive digits. For 12345678 ticks they give 234 ms, 234567 us, 2345678 ticks and
	// 234567800 ns.
	constexpr int32 GetFractionMilli() const { return static_cast<int32>((Ticks % ETimespan::TicksPerSecond) / ETimespan::TicksPerMillisecond); }
	constexpr int32 GetFractionMicro() const { return static_cast<int32>((Ticks % ETimespan::TicksPerSecond) / ETimespan::TicksPerMicrosecond); }
	constexpr int32 GetFractionTicks() const { return static_cast<int32>(Ticks % ETimespan::TicksPerSecond); }
	constexpr int32 GetFractionNano() const { return static_cast<int32>((Ticks % ETimespan::TicksPerSecond) * ETimespan::NanosecondsPerTick); }
	constexpr int64 GetTicks() const { return Ticks; }
	constexpr FTimespan GetDuration() const { return FTimespan(Ticks >= 0 ? Ticks : -Ticks); }

	// The cast comes before the division to keep the fraction: 36 hours gives 1.5 days. Beyond
	// 2^53 ticks, roughly 28.5 years, a double can no longer represent every tick.
	constexpr double GetTotalDays() const { return static_cast<double>(Ticks) / ETimespan::TicksPerDay; }
	constexpr double GetTotalHours() const { return static_cast<double>(Ticks) / ETimespan::TicksPerHour; }
	constexpr double GetTotalMinutes() const { return static_cast<double>(Ticks) / ETimespan::TicksPerMinute; }
	constexpr double GetTotalSeconds() const { return static_cast<double>(Ticks) / ETimespan::TicksPerSecond; }
	constexpr double GetTotalMilliseconds() const { return static_cast<double>(Ticks) / ETimespan::TicksPerMillisecond; }
	constexpr double GetTotalMicroseconds() const { return static_cast<double>(Ticks) / ETimespan::TicksPerMicrosecond; }

	constexpr bool IsZero() const { return Ticks == 0; }

	// "[-][d.]hh:mm:ss.fff", as the engine prints it.
	FString ToString() const;

	// The From* builders round to the nearest tick, halves away from zero.
	static FTimespan FromDays(double Days);
	static FTimespan FromHours(double Hours);
	static FTimespan FromMinutes(double Minutes);
	static FTimespan FromSeconds(double Seconds);
	static FTimespan FromMilliseconds(double Milliseconds);
	static FTimespan FromMicroseconds(double Microseconds);
	static constexpr FTimespan MaxValue() { return FTimespan(ETimespan::MaxTicks); }
	static constexpr FTimespan MinValue() { return FTimespan(ETimespan::MinTicks); }
	static constexpr FTimespan Zero() { return FTimespan(0); }

	// Hashes the same field operator== compares, so equal durations hash alike and can serve as
	// map keys.
	friend uint32 GetTypeHash(const FTimespan& Timespan) { return GetTypeHash(Timespan.Ticks); }

private:
	int64 Ticks;
};

// Lets the scalar stand on the left, with the same rounding as the member operator.
inline FTimespan operator*(double Scalar, const FTimespan& Timespan)
{
	return Timespan.operator*(Scalar);
}
