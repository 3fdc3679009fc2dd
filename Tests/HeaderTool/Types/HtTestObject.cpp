// Native code of the test module's classes: small bodies whose effects the tests can see.
#include "HtTestObject.h"

UHtTestObject::UHtTestObject(const FObjectInitializer& ObjectInitializer)
	: Super(ObjectInitializer)
{
}

void UHtTestObject::OnRep_Health()
{
	// Calls are counted rather than flagged, so a notification that fires twice shows up as 2.
	++RepNotifies;
}

int32 UHtTestObject::Add(int32 A, int32 B)
{
	return A + B;
}

int32 UHtTestObject::GetScore() const
{
	return Score;
}

FString UHtTestObject::Join(const TArray<FString>& Parts, const FString& Separator)
{
	FString Result;
	for (int32 Index = 0; Index < Parts.Num(); ++Index)
	{
		// The separator goes in front of each part but the first, so an empty array gives an empty
		// string and a single part gets no separator.
		if (Index > 0)
		{
			Result += Separator;
		}
		Result += Parts[Index];
	}
	return Result;
}

void UHtTestObject::Split(const FString& Text, FString& OutLeft, int32& Count)
{
	OutLeft = Text.Left(1);
	// Count is read before it is written, so the caller must set it: 4 comes back as 5.
	Count += 1;
}

int32 UHtTestObject::Bonus_Implementation(int32 Base)
{
	return Base + 1;
}

void UHtTestObject::ServerSetScore_Implementation(int32 NewScore)
{
	Score = NewScore;
	++ServerCalls;
}

bool UHtTestObject::ServerSetScore_Validate(int32 NewScore)
{
	// Zero passes and -1 fails; on the server this check runs before
	// ServerSetScore_Implementation.
	return NewScore >= 0;
}

void UHtTestObject::ClientShow_Implementation(const FString& Text)
{
	LastShown = Text;
}

void UHtTestObject::MulticastBoom_Implementation(FVector Where)
{
	LastBoom = Where;
}

void UHtTestObject::Cheat()
{
	Score = 9999;
}

void UHtTestObject::Guarded()
{
}

void UHtTestObject::Secret()
{
}

int32 UHtTestChild::Bonus_Implementation(int32 Base)
{
	// Differs from the parent's Base + 1 so that a test can tell which body ran: 3 gives 30 here,
	// 4 there.
	return Base * 10;
}

FString UHtDescribed::Describe_Implementation(const FString& Prefix) const
{
	return Prefix + TEXT("Described");
}
