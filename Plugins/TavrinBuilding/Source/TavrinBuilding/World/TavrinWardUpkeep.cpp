// The cupboard's upkeep bookkeeping: the rates the upkeep pass hands over, how long the stock lasts
// at them, and the consumption of the stock.
#include "World/TavrinWard.h"

#include "Internationalization/Internationalization.h"

namespace
{
	constexpr float SecondsPerDay = 86400.0f;

	// The longest duration a text is made for: the day count stays inside int32.
	constexpr int64 MaxDurationMinutes = int64(MAX_int32) * 1440;
}

int32 ATavrinWard::CeilToCount(double Value)
{
	if (FMath::IsNaN(Value))
	{
		return 0;
	}
	const double Whole = FMath::CeilToDouble(Value);
	if (Whole >= double(MAX_int32))
	{
		return MAX_int32;
	}
	if (Whole <= double(MIN_int32))
	{
		return MIN_int32;
	}
	return int32(Whole);
}

void ATavrinWard::SetUpkeep(const TMap<FName, float>& Rates, int32 InCoveredPieces)
{
	UpkeepRates = Rates;
	CoveredPieces = InCoveredPieces;
	UpkeepPerDay.Reset(Rates.Num());
	for (const TPair<FName, float>& Rate : Rates)
	{
		FTavrinItemCost& Line = UpkeepPerDay.AddDefaulted_GetRef();
		Line.ItemId = Rate.Key;
		Line.Count = CeilToCount(Rate.Value);
	}
	// Name order: case ignored, then the number, so "Wood_2" comes before "Wood_10".
	UpkeepPerDay.Sort([](const FTavrinItemCost& A, const FTavrinItemCost& B)
	{
		return A.ItemId.Compare(B.ItemId) < 0;
	});
	UpdateProtectedSeconds();
	ForceNetUpdate();
}

void ATavrinWard::UpdateProtectedSeconds()
{
	float Shortest = -1.0f;
	for (const TPair<FName, float>& Rate : UpkeepRates)
	{
		if (Rate.Value > 0.0f)
		{
			const float Lasting = float(GetStoredCount(Rate.Key)) / Rate.Value * SecondsPerDay;
			if (Shortest < 0.0f || Lasting < Shortest)
			{
				Shortest = Lasting;
			}
		}
	}
	ProtectedSeconds = Shortest;
}

float ATavrinWard::ChargeUpkeep(float Seconds)
{
	// A NaN period pays for nothing and takes nothing; the engine's Min would otherwise pick the
	// stock's whole lasting time and eat it.
	float Covered = FMath::IsNaN(Seconds) ? 0.0f : Seconds;
	for (const TPair<FName, float>& Rate : UpkeepRates)
	{
		if (Rate.Value > 0.0f)
		{
			const float* Remainder = UpkeepRemainders.Find(Rate.Key);
			const float Lasting = (float(GetStoredCount(Rate.Key)) + (Remainder ? *Remainder : 0.0f)) / Rate.Value * SecondsPerDay;
			Covered = FMath::Min(Covered, Lasting);
		}
	}
	Covered = FMath::Max(Covered, 0.0f);
	for (const TPair<FName, float>& Rate : UpkeepRates)
	{
		float& Remainder = UpkeepRemainders.FindOrAdd(Rate.Key);
		const float Used = Covered * Rate.Value * (1.0f / SecondsPerDay);
		const float Need = FMath::Max(Used - Remainder, 0.0f);
		// The allowance keeps float noise from taking a whole extra item.
		const int32 Take = FMath::Max(CeilToCount(Need - 0.0001f), 0);
		if (Take > 0)
		{
			RemoveStored(Rate.Key, Take);
		}
		Remainder = FMath::Max(float(Take) + Remainder - Used, 0.0f);
	}
	UpdateProtectedSeconds();
	ForceNetUpdate();
	return Covered;
}

FText ATavrinWard::FormatDuration(float Seconds)
{
	// Whole minutes rounded up, counted in 64 bits from a figure that NaN, infinity or a huge stock
	// at a tiny rate cannot push outside the range.
	const double Clamped = (FMath::IsNaN(Seconds) || Seconds <= 0.0f) ? 0.0 : FMath::Min(double(Seconds) / 60.0, double(MaxDurationMinutes));
	const int64 Minutes = int64(FMath::CeilToDouble(Clamped));
	if (Minutes < 60)
	{
		return FText::Format(NSLOCTEXT("Tavrin", "DurationMinutes", "{0} min"), FText::AsNumber(Minutes));
	}
	if (Minutes < 2880)
	{
		return FText::Format(NSLOCTEXT("Tavrin", "DurationHours", "{0} h {1} min"), FText::AsNumber(Minutes / 60), FText::AsNumber(Minutes % 60));
	}
	return FText::Format(NSLOCTEXT("Tavrin", "DurationDays", "{0} d {1} h"), FText::AsNumber(Minutes / 1440), FText::AsNumber((Minutes / 60) % 24));
}
