// Text forms of the math types, as the engine prints and reads them.
#include "Math/UnrealMath.h"
#include "Containers/UnrealString.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace
{
	// Finds "Key" (for example "X=") where it starts a word, case-insensitively, and reads the
	// number after it. Leaves OutValue alone when the key is missing or no number follows.
	template <typename NumberType>
	bool ReadKeyedNumber(const TCHAR* Text, const TCHAR* Key, NumberType& OutValue)
	{
		const SIZE_T KeyLength = std::strlen(Key);
		for (const TCHAR* Cursor = Text; *Cursor; ++Cursor)
		{
			// Without this test a key could match the tail of a longer word: in "MaxX=5 X=2" the
			// key "X=" must find 2. The cast is needed because isalnum is undefined for negative
			// char values.
			const bool bWordStart = Cursor == Text || !std::isalnum(static_cast<unsigned char>(Cursor[-1]));
			if (bWordStart && strncasecmp(Cursor, Key, KeyLength) == 0)
			{
				const TCHAR* Start = Cursor + KeyLength;
				char* End = nullptr;
				if constexpr (std::is_integral_v<NumberType>)
				{
					// Base 10 is fixed so that a leading zero does not mean octal. Parsing stops
					// at the first non-digit, so "X=1.7" yields 1 for an integer type.
					const long Value = std::strtol(Start, &End, 10);
					// End equals Start only when no number was read. Leading whitespace is skipped
					// by the C parser, so "X= 5" is accepted.
					if (End != Start)
					{
						OutValue = static_cast<NumberType>(Value);
						return true;
					}
				}
				else
				{
					const float Value = std::strtof(Start, &End);
					if (End != Start)
					{
						OutValue = Value;
						return true;
					}
				}
				// The first match of the key decides. "X=abc X=5" fails and does not go on to the
				// second X.
				return false;
			}
		}
		return false;
	}

	// Reads Count comma-separated floats from Text up to its end.
	bool ReadFloatList(const TCHAR* Text, const TCHAR* End, float* OutValues, int32 Count)
	{
		const TCHAR* Cursor = Text;
		for (int32 Index = 0; Index < Count; ++Index)
		{
			char* NumberEnd = nullptr;
			OutValues[Index] = std::strtof(Cursor, &NumberEnd);
			// The C parser does not know about End, so the end of the number is checked
			// afterwards. An empty slot, as in "1,,3", leaves NumberEnd at Cursor and fails.
			// Entries read before a failure stay written in OutValues, so callers must discard
			// them.
			if (NumberEnd == Cursor || NumberEnd > End)
			{
				return false;
			}
			Cursor = NumberEnd;
			while (Cursor < End && (*Cursor == ' ' || *Cursor == '\t'))
			{
				++Cursor;
			}
			// A comma is required between numbers but not after the last one. Blanks before the
			// comma are skipped above, and blanks after it by strtof.
			if (Index + 1 < Count)
			{
				if (Cursor >= End || *Cursor != ',')
				{
					return false;
				}
				++Cursor;
			}
		}
		return true;
	}
}

// Writes the keys that InitFromString looks for. Three decimals are kept, so a round trip rounds:
// 1.23456 comes back as 1.235.
FString FVector::ToString() const
{
	return FString::Printf(TEXT("X=%3.3f Y=%3.3f Z=%3.3f"), X, Y, Z);
}

FString FVector::ToCompactString() const
{
	// Handled apart because the loop below would leave out each component and print empty
	// parentheses.
	if (IsNearlyZero())
	{
		return FString(TEXT("V(0)"));
	}
	FString Result(TEXT("V("));
	bool bFirst = true;
	const char* Names[3] = { "X", "Y", "Z" };
	for (int32 Axis = 0; Axis < 3; ++Axis)
	{
		// Components close to zero are left out, so (0, 2, 0) prints as V(Y=2.00). bFirst puts the
		// separator only between printed components.
		if (!FMath::IsNearlyZero((*this)[Axis]))
		{
			Result += FString::Printf(TEXT("%s%s=%.2f"), bFirst ? "" : ", ", Names[Axis], (*this)[Axis]);
			bFirst = false;
		}
	}
	Result += TEXT(")");
	return Result;
}

bool FVector::InitFromString(const FString& InSourceString)
{
	FVector Parsed(0.f);
	// Each key is searched from the start of the text, so the order of the components does not
	// matter: "Z=3 X=1 Y=2" is accepted. Parsing into a local keeps this vector unchanged when a
	// key is missing.
	const bool bSuccessful = ReadKeyedNumber(*InSourceString, TEXT("X="), Parsed.X)
		&& ReadKeyedNumber(*InSourceString, TEXT("Y="), Parsed.Y)
		&& ReadKeyedNumber(*InSourceString, TEXT("Z="), Parsed.Z);
	if (bSuccessful)
	{
		*this = Parsed;
	}
	return bSuccessful;
}

FString FVector2D::ToString() const
{
	return FString::Printf(TEXT("X=%3.3f Y=%3.3f"), X, Y);
}

bool FVector2D::InitFromString(const FString& InSourceString)
{
	FVector2D Parsed;
	// Both reads must succeed before Parsed is copied, so its starting value never reaches this
	// vector.
	const bool bSuccessful = ReadKeyedNumber(*InSourceString, TEXT("X="), Parsed.X) && ReadKeyedNumber(*InSourceString, TEXT("Y="), Parsed.Y);
	if (bSuccessful)
	{
		*this = Parsed;
	}
	return bSuccessful;
}

FString FIntVector::ToString() const
{
	return FString::Printf(TEXT("X=%d Y=%d Z=%d"), X, Y, Z);
}

bool FIntVector::InitFromString(const FString& InSourceString)
{
	FIntVector Parsed;
	// The components are integers, which selects the strtol branch of ReadKeyedNumber: a fraction
	// such as "X=2.9" is cut to 2 and not rejected.
	const bool bSuccessful = ReadKeyedNumber(*InSourceString, TEXT("X="), Parsed.X)
		&& ReadKeyedNumber(*InSourceString, TEXT("Y="), Parsed.Y)
		&& ReadKeyedNumber(*InSourceString, TEXT("Z="), Parsed.Z);
	if (bSuccessful)
	{
		*this = Parsed;
	}
	return bSuccessful;
}

FString FIntPoint::ToString() const
{
	return FString::Printf(TEXT("X=%d Y=%d"), X, Y);
}

bool FIntPoint::InitFromString(const FString& InSourceString)
{
	FIntPoint Parsed;
	// Follows the same all-or-nothing pattern as FIntVector, with two keys. A Z key in the text is
	// ignored.
	const bool bSuccessful = ReadKeyedNumber(*InSourceString, TEXT("X="), Parsed.X) && ReadKeyedNumber(*InSourceString, TEXT("Y="), Parsed.Y);
	if (bSuccessful)
	{
		*this = Parsed;
	}
	return bSuccessful;
}

FString FRotator::ToString() const
{
	return FString::Printf(TEXT("P=%f Y=%f R=%f"), Pitch, Yaw, Roll);
}

FString FRotator::ToCompactString() const
{
	if (IsNearlyZero())
	{
		return FString(TEXT("R(0)"));
	}
	FString Result(TEXT("R("));
	bool bFirst = true;
	const float Values[3] = { Pitch, Yaw, Roll };
	const char* Names[3] = { "P", "Y", "R" };
	for (int32 Axis = 0; Axis < 3; ++Axis)
	{
		// Values here are in degrees, and those within KINDA_SMALL_NUMBER of zero are not printed:
		// a pure 90 degree yaw gives R(Y=90.00).
		if (!FMath::IsNearlyZero(Values[Axis], KINDA_SMALL_NUMBER))
		{
			Result += FString::Printf(TEXT("%s%s=%.2f"), bFirst ? "" : ", ", Names[Axis], Values[Axis]);
			bFirst = false;
		}
	}
	Result += TEXT(")");
	return Result;
}

bool FRotator::InitFromString(const FString& InSourceString)
{
	FRotator Parsed;
	// Y means yaw here, so text written by FVector::ToString fails on the missing "P=" key instead
	// of being taken as a rotation.
	const bool bSuccessful = ReadKeyedNumber(*InSourceString, TEXT("P="), Parsed.Pitch)
		&& ReadKeyedNumber(*InSourceString, TEXT("Y="), Parsed.Yaw)
		&& ReadKeyedNumber(*InSourceString, TEXT("R="), Parsed.Roll);
	if (bSuccessful)
	{
		*this = Parsed;
	}
	return bSuccessful;
}

// Nine decimals are kept because small changes in a quaternion component matter much more than in
// a position, where ToString keeps three.
FString FQuat::ToString() const
{
	return FString::Printf(TEXT("X=%.9f Y=%.9f Z=%.9f W=%.9f"), X, Y, Z, W);
}

bool FQuat::InitFromString(const FString& InSourceString)
{
	// The four components are stored as read, without normalising, so the text must already
	// describe a unit quaternion if a rotation is wanted.
	FQuat Parsed;
	const bool bSuccessful = ReadKeyedNumber(*InSourceString, TEXT("X="), Parsed.X)
		&& ReadKeyedNumber(*InSourceString, TEXT("Y="), Parsed.Y)
		&& ReadKeyedNumber(*InSourceString, TEXT("Z="), Parsed.Z)
		&& ReadKeyedNumber(*InSourceString, TEXT("W="), Parsed.W);
	if (bSuccessful)
	{
		*this = Parsed;
	}
	return bSuccessful;
}

FString FMatrix::ToString() const
{
	FString Output;
	for (int32 Row = 0; Row < 4; ++Row)
	{
		// %g keeps about six significant digits, and each row is followed by a space, including
		// the last.
		Output += FString::Printf(TEXT("[%g %g %g %g] "), M[Row][0], M[Row][1], M[Row][2], M[Row][3]);
	}
	return Output;
}

FString FTransform::ToHumanReadableString() const
{
	const FRotator R(Rotator());
	return FString::Printf(TEXT("Rotation: Pitch %f Yaw %f Roll %f\nTranslation: %f %f %f\nScale3D: %f %f %f\n"),
		R.Pitch, R.Yaw, R.Roll, Translation.X, Translation.Y, Translation.Z, Scale3D.X, Scale3D.Y, Scale3D.Z);
}

// Produces the layout that InitFromString parses: translation, then pitch, yaw and roll, then
// scale. The rotation goes through a rotator, so a round trip restores the orientation only to
// within rounding.
FString FTransform::ToString() const
{
	const FRotator R(Rotator());
	return FString::Printf(TEXT("%f,%f,%f|%f,%f,%f|%f,%f,%f"),
		Translation.X, Translation.Y, Translation.Z, R.Pitch, R.Yaw, R.Roll, Scale3D.X, Scale3D.Y, Scale3D.Z);
}

bool FTransform::InitFromString(const FString& InSourceString)
{
	// Three '|'-separated groups of three: translation, rotator (pitch, yaw, roll), scale.
	const TCHAR* Text = *InSourceString;
	const TCHAR* Bars[2] = { std::strchr(Text, '|'), nullptr };
	if (!Bars[0])
	{
		return false;
	}
	Bars[1] = std::strchr(Bars[0] + 1, '|');
	// Exactly two bars are allowed. A third one rejects the text before any number is read.
	if (!Bars[1] || std::strchr(Bars[1] + 1, '|'))
	{
		return false;
	}
	// Slots 0 to 2 hold the translation, 3 to 5 pitch, yaw and roll, and 6 to 8 the scale. The
	// transform is assigned only after all nine have been read.
	float Values[9];
	if (!ReadFloatList(Text, Bars[0], Values, 3) || !ReadFloatList(Bars[0] + 1, Bars[1], Values + 3, 3)
		|| !ReadFloatList(Bars[1] + 1, Text + InSourceString.Len(), Values + 6, 3))
	{
		return false;
	}
	*this = FTransform(FRotator(Values[3], Values[4], Values[5]), FVector(Values[0], Values[1], Values[2]), FVector(Values[6], Values[7], Values[8]));
	return true;
}

FString FBox::ToString() const
{
	// The strings returned by Min.ToString() and Max.ToString() live until the end of this full
	// expression, so the pointers passed to Printf stay valid during the call.
	return FString::Printf(TEXT("IsValid=%s, Min=(%s), Max=(%s)"), IsValid ? TEXT("true") : TEXT("false"), *Min.ToString(), *Max.ToString());
}

FString FLinearColor::ToString() const
{
	// The parenthesis and commas are not alphanumeric, so ReadKeyedNumber accepts each key after
	// them as the start of a word.
	return FString::Printf(TEXT("(R=%f,G=%f,B=%f,A=%f)"), R, G, B, A);
}

bool FLinearColor::InitFromString(const FString& InSourceString)
{
	FLinearColor Parsed(0.f, 0.f, 0.f, 1.f);
	// Alpha is optional and defaults to opaque.
	const bool bSuccessful = ReadKeyedNumber(*InSourceString, TEXT("R="), Parsed.R)
		&& ReadKeyedNumber(*InSourceString, TEXT("G="), Parsed.G)
		&& ReadKeyedNumber(*InSourceString, TEXT("B="), Parsed.B);
	if (bSuccessful)
	{
		// The result is ignored on purpose: when no alpha is found, Parsed.A keeps its initial 1.
		ReadKeyedNumber(*InSourceString, TEXT("A="), Parsed.A);
		*this = Parsed;
	}
	return bSuccessful;
}

FString FColor::ToString() const
{
	return FString::Printf(TEXT("(R=%i,G=%i,B=%i,A=%i)"), R, G, B, A);
}

bool FColor::InitFromString(const FString& InSourceString)
{
	// Channels are read as wide integers so that they can be clamped: 300 becomes 255, where a
	// direct cast to a byte would wrap to 44. The last entry is the alpha used when the text has
	// none.
	int32 Channels[4] = { 0, 0, 0, 255 };
	const bool bSuccessful = ReadKeyedNumber(*InSourceString, TEXT("R="), Channels[0])
		&& ReadKeyedNumber(*InSourceString, TEXT("G="), Channels[1])
		&& ReadKeyedNumber(*InSourceString, TEXT("B="), Channels[2]);
	if (bSuccessful)
	{
		ReadKeyedNumber(*InSourceString, TEXT("A="), Channels[3]);
		*this = FColor(static_cast<uint8>(FMath::Clamp(Channels[0], 0, 255)), static_cast<uint8>(FMath::Clamp(Channels[1], 0, 255)),
			static_cast<uint8>(FMath::Clamp(Channels[2], 0, 255)), static_cast<uint8>(FMath::Clamp(Channels[3], 0, 255)));
	}
	return bSuccessful;
}

FString FColor::ToHex() const
{
	// The order is R, G, B, A with two digits each, which is the eight-digit form FromHex reads.
	// Orange (243, 156, 18, 255) becomes F39C12FF.
	return FString::Printf(TEXT("%02X%02X%02X%02X"), R, G, B, A);
}

// Accepts 3, 4, 6 or 8 hex digits after an optional '#'. Other lengths and bad digits return
// transparent black, which a caller cannot tell from a valid "00000000".
FColor FColor::FromHex(const FString& HexString)
{
	const TCHAR* Text = *HexString;
	int32 Length = HexString.Len();
	if (Length > 0 && Text[0] == '#')
	{
		++Text;
		--Length;
	}

	int32 Digits[8];
	// The bound of 8 protects Digits from longer text, which then reaches the default case. For
	// shorter text the unset entries are not read, since each case uses only Length digits.
	for (int32 Index = 0; Index < Length && Index < 8; ++Index)
	{
		const TCHAR Ch = Text[Index];
		Digits[Index] = (Ch >= '0' && Ch <= '9') ? Ch - '0' : (Ch >= 'a' && Ch <= 'f') ? Ch - 'a' + 10 : (Ch >= 'A' && Ch <= 'F') ? Ch - 'A' + 10 : -1;
		if (Digits[Index] < 0)
		{
			return FColor(0, 0, 0, 0);
		}
	}

	auto Pair = [&Digits](int32 Index) { return static_cast<uint8>(Digits[Index] * 16 + Digits[Index + 1]); };
	// Multiplying by 17 repeats the digit, so F becomes FF (255) and 8 becomes 88 (136). Short
	// forms thus cover the full byte range.
	auto Single = [&Digits](int32 Index) { return static_cast<uint8>(Digits[Index] * 17); };
	switch (Length)
	{
	case 3:
		return FColor(Single(0), Single(1), Single(2), 255);
	case 4:
		return FColor(Single(0), Single(1), Single(2), Single(3));
	case 6:
		return FColor(Pair(0), Pair(2), Pair(4), 255);
	case 8:
		return FColor(Pair(0), Pair(2), Pair(4), Pair(6));
	default:
		return FColor(0, 0, 0, 0);
	}
}
