// The lock's saved state. A save is read back on the server that wrote it, but it is a file: every
// number in it is read so that nothing outside the lock's own ranges gets in.
#include "World/TavrinCodeLockComponent.h"

#include "Data/TavrinSettings.h"

#include <cmath>

namespace
{
	const TCHAR* const KeyHash = TEXT("LockHash");
	const TCHAR* const KeySalt = TEXT("LockSalt");
	const TCHAR* const KeyGuestHash = TEXT("LockGuestHash");
	const TCHAR* const KeyGuestSalt = TEXT("LockGuestSalt");
	const TCHAR* const KeyLocked = TEXT("LockLocked");
	const TCHAR* const KeyInstaller = TEXT("LockInstaller");
	const TCHAR* const KeyAuthorized = TEXT("LockAuthorized");
	const TCHAR* const KeyGuests = TEXT("LockGuests");
	const TCHAR* const KeyFailures = TEXT("LockFailures");

	FString ValueOf(const TMap<FName, FString>& State, const TCHAR* Key)
	{
		const FString* Found = State.Find(FName(Key));
		return Found ? *Found : FString();
	}

	TArray<FString> Lines(const FString& Text)
	{
		TArray<FString> Result;
		Text.ParseIntoArray(Result, TEXT("\n"), true);
		return Result;
	}

	// Parsed in 64 bits, which saturates alike on every platform, then held to [0, int32 max]: a
	// 32-bit parse would wrap on some platforms and not on others.
	int32 ReadCount(const FString& Field)
	{
		const int64 Parsed = FCString::Atoi64(*Field);
		return int32(FMath::Clamp<int64>(Parsed, 0, MAX_int32));
	}

	// Held to [0, the longest lock-out]. NaN is told apart first, since the engine's Clamp would
	// turn it into the upper bound.
	float ReadRemaining(const FString& Field, float MaxSeconds)
	{
		const double Parsed = FCString::Atod(*Field);
		if (std::isnan(Parsed))
		{
			return 0.0f;
		}
		const double Upper = FMath::Max(double(MaxSeconds), 0.0);
		return float(FMath::Clamp(Parsed, 0.0, Upper));
	}
}

void UTavrinCodeLockComponent::WriteState(TMap<FName, FString>& State) const
{
	if (bHasCode)
	{
		State.Add(FName(KeyHash), CodeHash);
		State.Add(FName(KeySalt), CodeSalt);
	}
	if (bHasGuestCode)
	{
		State.Add(FName(KeyGuestHash), GuestHash);
		State.Add(FName(KeyGuestSalt), GuestSalt);
	}
	State.Add(FName(KeyLocked), bLocked ? TEXT("1") : TEXT("0"));
	State.Add(FName(KeyInstaller), InstallerId);
	State.Add(FName(KeyAuthorized), FString::Join(AuthorizedIds, TEXT("\n")));
	State.Add(FName(KeyGuests), FString::Join(GuestIds, TEXT("\n")));

	// What is left of each lock-out, so that it runs on from the moment the save is loaded.
	const float Now = GetLockTime();
	TArray<FString> FailureLines;
	for (const TPair<FString, FTavrinLockFailure>& Entry : Failures)
	{
		const float Remaining = FMath::Max(Entry.Value.LockedUntil - Now, 0.0f);
		FailureLines.Add(FString::Printf(TEXT("%d|%d|%.1f|%s"), Entry.Value.FailCount, Entry.Value.LockoutLevel, double(Remaining), *Entry.Key));
	}
	State.Add(FName(KeyFailures), FString::Join(FailureLines, TEXT("\n")));
}

void UTavrinCodeLockComponent::ReadState(const TMap<FName, FString>& State)
{
	CodeHash = ValueOf(State, KeyHash);
	CodeSalt = ValueOf(State, KeySalt);
	GuestHash = ValueOf(State, KeyGuestHash);
	GuestSalt = ValueOf(State, KeyGuestSalt);
	InstallerId = ValueOf(State, KeyInstaller);
	bHasCode = !CodeHash.IsEmpty();
	bHasGuestCode = !GuestHash.IsEmpty();
	bLocked = ValueOf(State, KeyLocked).Equals(TEXT("1"), ESearchCase::CaseSensitive);
	AuthorizedIds = Lines(ValueOf(State, KeyAuthorized));
	GuestIds = Lines(ValueOf(State, KeyGuests));

	const UTavrinSettings* Settings = UTavrinSettings::Get();
	const float MaxSeconds = Settings ? Settings->LockLockoutMaxSeconds : 900.0f;
	const float Now = GetLockTime();
	Failures.Empty();
	for (const FString& Line : Lines(ValueOf(State, KeyFailures)))
	{
		// Count|level|remaining|key; the key is the rest of the line, since ids may hold "|".
		int32 Separators[3] = { 0, 0, 0 };
		int32 Found = 0;
		for (int32 Index = 0; Index < Line.Len() && Found < 3; ++Index)
		{
			if (Line[Index] == '|')
			{
				Separators[Found++] = Index;
			}
		}
		if (Found < 3)
		{
			continue;
		}
		FTavrinLockFailure Failure;
		Failure.FailCount = ReadCount(Line.Mid(0, Separators[0]));
		Failure.LockoutLevel = ReadCount(Line.Mid(Separators[0] + 1, Separators[1] - Separators[0] - 1));
		Failure.LockedUntil = Now + ReadRemaining(Line.Mid(Separators[1] + 1, Separators[2] - Separators[1] - 1), MaxSeconds);
		Failures.Add(Line.Mid(Separators[2] + 1), Failure);
	}
	NotifyStateChanged();
}
