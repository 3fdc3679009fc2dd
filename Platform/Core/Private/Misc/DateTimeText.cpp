// Text forms of dates and durations.
#include "Misc/DateTime.h"
#include "Misc/Timespan.h"
#include "Containers/UnrealString.h"

#include <cstdio>
#include <cstring>

namespace
{
	// Indexed by GetDayOfWeek, where Monday is 0, so the order must not change.
	const char* const DayNames[] = { "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday" };
	const char* const MonthNames[] = { "January", "February", "March", "April", "May", "June", "July", "August", "September", "October", "November", "December" };

	// Reads exactly Count decimal digits at Text; false on anything else.
	bool ReadDigits(const TCHAR* Text, int32 Count, int32& OutValue)
	{
		int32 Value = 0;
		for (int32 Index = 0; Index < Count; ++Index)
		{
			// The terminating zero is not a digit, so a string that is too short fails here before
			// anything behind its end is read. ParseIso8601, which is given no length, depends on
			// this.
			if (Text[Index] < '0' || Text[Index] > '9')
			{
				return false;
			}
			Value = Value * 10 + (Text[Index] - '0');
		}
		OutValue = Value;
		return true;
	}
}

FString FDateTime::ToIso8601() const
{
	// In this formatter %S is seconds and %s is milliseconds. The Z is plain text and nothing is
	// converted, so the value has to be in UTC already.
	return ToString(TEXT("%Y-%m-%dT%H:%M:%S.%sZ"));
}

FString FDateTime::ToString() const
{
	// Parse reads this layout back, but the milliseconds are not written and are lost on the way.
	return ToString(TEXT("%Y.%m.%d-%H.%M.%S"));
}

// The names are spelled out here so that the result does not follow the locale, as in "Fri, 01 Mar
// 2024 09:05:07 GMT". The time must already be UTC, since GMT is only appended.
FString FDateTime::ToHttpDate() const
{
	static const char* const ShortDays[] = { "Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun" };
	static const char* const ShortMonths[] = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
	return FString::Printf(TEXT("%s, %02d %s %d %02d:%02d:%02d GMT"), ShortDays[static_cast<int32>(GetDayOfWeek())], GetDay(),
		ShortMonths[GetMonth() - 1], GetYear(), GetHour(), GetMinute(), GetSecond());
}

FString FDateTime::ToString(const TCHAR* Format) const
{
	FString Result;
	if (Format == nullptr)
	{
		return Result;
	}

	int32 Year, Month, Day;
	GetDate(Year, Month, Day);
	for (const TCHAR* Cursor = Format; *Cursor; ++Cursor)
	{
		// A single % at the end of the format is copied as it stands. Without this test the cursor
		// would move onto the terminator and the loop would then step past it.
		if (*Cursor != '%' || Cursor[1] == 0)
		{
			Result += *Cursor;
			continue;
		}
		++Cursor;
		switch (*Cursor)
		{
		// The precision of 3 cuts the full name down to its abbreviation, Monday to Mon.
		case 'a': Result += FString::Printf(TEXT("%.3s"), DayNames[static_cast<int32>(GetDayOfWeek())]); break;
		case 'A': Result += DayNames[static_cast<int32>(GetDayOfWeek())]; break;
		// Monday is 0 here, unlike strftime, where %w counts from Sunday.
		case 'w': Result += FString::Printf(TEXT("%d"), static_cast<int32>(GetDayOfWeek())); break;
		case 'y': Result += FString::Printf(TEXT("%02d"), Year % 100); break;
		case 'Y': Result += FString::Printf(TEXT("%04d"), Year); break;
		case 'd': Result += FString::Printf(TEXT("%02d"), Day); break;
		case 'e': Result += FString::Printf(TEXT("%d"), Day); break;
		case 'l': Result += FString::Printf(TEXT("%d"), GetHour12()); break;
		case 'm': Result += FString::Printf(TEXT("%02d"), Month); break;
		case 'b': Result += FString::Printf(TEXT("%.3s"), MonthNames[Month - 1]); break;
		case 'B': Result += MonthNames[Month - 1]; break;
		case 'j': Result += FString::Printf(TEXT("%03d"), GetDayOfYear()); break;
		case 'h': Result += FString::Printf(TEXT("%02d"), GetHour12()); break;
		case 'H': Result += FString::Printf(TEXT("%02d"), GetHour()); break;
		case 'M': Result += FString::Printf(TEXT("%02d"), GetMinute()); break;
		case 'S': Result += FString::Printf(TEXT("%02d"), GetSecond()); break;
		case 's': Result += FString::Printf(TEXT("%03d"), GetMillisecond()); break;
		case 'p': Result += IsMorning() ? TEXT("AM") : TEXT("PM"); break;
		// An unknown letter is written without its percent sign. The same path turns %% into a
		// single %.
		default: Result += *Cursor; break;
		}
	}
	return Result;
}

bool FDateTime::Parse(const FString& DateTimeString, FDateTime& OutDateTime)
{
	// YYYY.MM.DD-HH.MM.SS with an optional :mmm.
	const TCHAR* Text = *DateTimeString;
	const int32 Length = DateTimeString.Len();
	// 19 characters is the form without milliseconds, and :mmm adds four. Once the length is
	// known, every fixed position read below lies inside the text.
	if (Length != 19 && Length != 23)
	{
		return false;
	}
	int32 Year, Month, Day, Hour, Minute, Second, Millisecond = 0;
	if (!ReadDigits(Text, 4, Year) || Text[4] != '.' || !ReadDigits(Text + 5, 2, Month) || Text[7] != '.' || !ReadDigits(Text + 8, 2, Day)
		|| Text[10] != '-' || !ReadDigits(Text + 11, 2, Hour) || Text[13] != '.' || !ReadDigits(Text + 14, 2, Minute) || Text[16] != '.'
		|| !ReadDigits(Text + 17, 2, Second))
	{
		return false;
	}
	if (Length == 23 && (Text[19] != ':' || !ReadDigits(Text + 20, 3, Millisecond)))
	{
		return false;
	}
	// Digits in the right places can still spell month 13, and the constructor uses the month as a
	// table index without checking it.
	if (!Validate(Year, Month, Day, Hour, Minute, Second, Millisecond))
	{
		return false;
	}
	// Written only after all checks, so a failed parse leaves the caller's value alone.
	OutDateTime = FDateTime(Year, Month, Day, Hour, Minute, Second, Millisecond);
	return true;
}

// The date is required; the time, seconds, fraction and zone are optional. The result is in UTC,
// and a text without a zone is taken as UTC.
bool FDateTime::ParseIso8601(const TCHAR* DateTimeString, FDateTime& OutDateTime)
{
	if (DateTimeString == nullptr)
	{
		return false;
	}
	const TCHAR* Text = DateTimeString;
	int32 Year, Month, Day, Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
	// The order of the tests matters: Text[4] is looked at only after four digits were found in
	// front of it.
	if (!ReadDigits(Text, 4, Year) || Text[4] != '-' || !ReadDigits(Text + 5, 2, Month) || Text[7] != '-' || !ReadDigits(Text + 8, 2, Day))
	{
		return false;
	}
	Text += 10;

	int64 OffsetMinutes = 0;
	if (*Text == 'T' || *Text == 't')
	{
		++Text;
		if (!ReadDigits(Text, 2, Hour) || Text[2] != ':' || !ReadDigits(Text + 3, 2, Minute))
		{
			return false;
		}
		Text += 5;
		if (*Text == ':')
		{
			if (!ReadDigits(Text + 1, 2, Second))
			{
				return false;
			}
			Text += 3;
			if (*Text == '.' || *Text == ',')
			{
				// Any number of fraction digits; milliseconds keep the first three.
				++Text;
				int32 Digits = 0;
				int32 Fraction = 0;
				// Digits after the third are consumed but dropped, so .123987 gives 123 without
				// rounding.
				while (*Text >= '0' && *Text <= '9')
				{
					if (Digits < 3)
					{
						Fraction = Fraction * 10 + (*Text - '0');
					}
					++Digits;
					++Text;
				}
				if (Digits == 0)
				{
					return false;
				}
				// Short fractions are scaled up to milliseconds: .5 is read as 5 and becomes 500.
				for (int32 Pad = Digits; Pad < 3; ++Pad)
				{
					Fraction *= 10;
				}
				Millisecond = Fraction;
			}
		}
		if (*Text == 'Z' || *Text == 'z')
		{
			++Text;
		}
		else if (*Text == '+' || *Text == '-')
		{
			const int64 Sign = (*Text == '-') ? -1 : 1;
			int32 OffsetHours, OffsetMins = 0;
			if (!ReadDigits(Text + 1, 2, OffsetHours))
			{
				return false;
			}
			Text += 3;
			// The colon and the minutes may be left out: +05, +0530 and +05:30 are all read.
			if (*Text == ':')
			{
				++Text;
			}
			if (*Text != 0)
			{
				if (!ReadDigits(Text, 2, OffsetMins))
				{
					return false;
				}
				Text += 2;
			}
			// The sign covers hours and minutes together, so -05:30 is -330 and not -270.
			OffsetMinutes = Sign * (OffsetHours * 60 + OffsetMins);
		}
	}
	// Text left over after the parts above makes the whole parse fail.
	if (*Text != 0 || !Validate(Year, Month, Day, Hour, Minute, Second, Millisecond))
	{
		return false;
	}
	// Local time is UTC plus the offset, so the offset is subtracted: 10:00+02:00 becomes 08:00.
	// The date may change as well.
	OutDateTime = FDateTime(Year, Month, Day, Hour, Minute, Second, Millisecond) - FTimespan(OffsetMinutes * ETimespan::TicksPerMinute);
	return true;
}

FString FTimespan::ToString() const
{
	const FTimespan Duration = GetDuration();
	// The sign is taken from Ticks and printed once in front, since the fields are read from
	// GetDuration.
	const char* Sign = Ticks < 0 ? "-" : "";
	// The day part appears only when it is not zero: 26 hours print as 1.02:00:00.000.
	if (Duration.GetDays() == 0)
	{
		return FString::Printf(TEXT("%s%02d:%02d:%02d.%03d"), Sign, Duration.GetHours(), Duration.GetMinutes(), Duration.GetSeconds(), Duration.GetFractionMilli());
	}
	return FString::Printf(TEXT("%s%d.%02d:%02d:%02d.%03d"), Sign, Duration.GetDays(), Duration.GetHours(), Duration.GetMinutes(), Duration.GetSeconds(), Duration.GetFractionMilli());
}
