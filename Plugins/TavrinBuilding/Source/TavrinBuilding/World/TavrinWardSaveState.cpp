// The cupboard's part of a save: its list and its stock with the upkeep already taken out of it.
// Saves come from disk, so every figure read back is brought into the range the cupboard keeps.
#include "World/TavrinWard.h"

namespace
{
	const FName AuthorizedKey(TEXT("Authorized"));
	const FName StoredKey(TEXT("Stored"));

	// The leading integer of the text, saturated to the int32 range (a count too large to read
	// is as many as a stock can hold, never a wrapped one).
	int32 ReadCount(const FString& Text)
	{
		const int64 Parsed = FCString::Strtoi64(*Text, nullptr, 10);
		return int32(FMath::Clamp(Parsed, int64(MIN_int32), int64(MAX_int32)));
	}

	// NaN, infinity and negative values read as 0; the engine's Clamp would turn NaN into its
	// upper bound.
	float ReadRemainder(const FString& Text)
	{
		const double Parsed = FCString::Atod(*Text);
		return (FMath::IsFinite(Parsed) && Parsed > 0.0 && Parsed <= double(MAX_flt)) ? float(Parsed) : 0.0f;
	}
}

void ATavrinWard::WriteSaveState_Implementation(TMap<FName, FString>& State) const
{
	State.Add(AuthorizedKey, FString::Join(AuthorizedIds, TEXT("\n")));
	TArray<FString> Lines;
	Lines.Reserve(Stored.Num());
	for (const FTavrinItemCost& Entry : Stored)
	{
		const float* Remainder = UpkeepRemainders.Find(Entry.ItemId);
		Lines.Add(FString::Printf(TEXT("%s|%d|%.5f"), *Entry.ItemId.ToString(), Entry.Count, Remainder ? *Remainder : 0.0f));
	}
	State.Add(StoredKey, FString::Join(Lines, TEXT("\n")));
}

void ATavrinWard::ReadSaveState_Implementation(const TMap<FName, FString>& State)
{
	AuthorizedIds.Empty();
	Stored.Empty();
	UpkeepRemainders.Empty();
	if (const FString* Authorized = State.Find(AuthorizedKey))
	{
		Authorized->ParseIntoArray(AuthorizedIds, TEXT("\n"), true);
	}
	if (const FString* StoredText = State.Find(StoredKey))
	{
		TArray<FString> Lines;
		StoredText->ParseIntoArray(Lines, TEXT("\n"), true);
		for (const FString& Line : Lines)
		{
			TArray<FString> Fields;
			Line.ParseIntoArray(Fields, TEXT("|"), false);
			if (Fields.Num() < 2)
			{
				continue;
			}
			// A line without id or with nothing stored would be an entry the stock never holds.
			const FName ItemId(*Fields[0]);
			const int32 Count = ReadCount(Fields[1]);
			if (ItemId.IsNone() || Count < 1)
			{
				continue;
			}
			FTavrinItemCost& Entry = Stored.AddDefaulted_GetRef();
			Entry.ItemId = ItemId;
			Entry.Count = Count;
			if (Fields.Num() >= 3)
			{
				UpkeepRemainders.Add(ItemId, ReadRemainder(Fields[2]));
			}
		}
	}
	UpdateProtectedSeconds();
	ForceNetUpdate();
}
