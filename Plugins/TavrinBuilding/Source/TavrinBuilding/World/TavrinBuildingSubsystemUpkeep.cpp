// Upkeep and decay on the server: the 2-second timer, the assignment of pieces to the cupboards
// that pay for them, the pass that charges the cupboards and decays what went unpaid, and the
// refresh of the cupboards' figures between passes.
#include "World/TavrinBuildingSubsystem.h"

#include "Engine/World.h"
#include "Engine/EngineTypes.h"
#include "TimerManager.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinSettings.h"
#include "World/TavrinWard.h"

namespace
{
	constexpr float UpkeepTickSeconds = 2.0f;
	constexpr double SecondsPerHour = 3600.0;

	bool IsNetClient(const UWorld* World)
	{
		return World && World->GetNetMode() == NM_Client;
	}

	// Adds each line of a tier's upkeep to the rates; a cost-based upkeep is the daily share of it.
	void AddRates(const FTavrinTier& Tier, float SharePerDay, TMap<FName, float>& Rates)
	{
		if (Tier.UpkeepPerDay.Num() > 0)
		{
			for (const FTavrinItemCost& Line : Tier.UpkeepPerDay)
			{
				Rates.FindOrAdd(Line.ItemId) += float(Line.Count) * 1.0f;
			}
			return;
		}
		for (const FTavrinItemCost& Line : Tier.Cost)
		{
			Rates.FindOrAdd(Line.ItemId) += float(Line.Count) * SharePerDay;
		}
	}
}

void UTavrinBuildingSubsystem::StartUpkeepTimer()
{
	UWorld* World = GetWorld();
	if (!World || World->GetNetMode() == NM_Client || !World->IsGameWorld() || UpkeepTimerHandle.IsValid())
	{
		return;
	}
	if (!bUpkeepClockSeeded)
	{
		LastUpkeepTime = GetUpkeepClock();
		bUpkeepClockSeeded = true;
	}
	// Bound weakly: the subsystem goes with its world, and the timer with it.
	World->GetTimerManager().SetTimer(UpkeepTimerHandle, this, &UTavrinBuildingSubsystem::TickUpkeep, UpkeepTickSeconds, true);
}

void UTavrinBuildingSubsystem::AdvanceUpkeepClock(float Seconds)
{
	// An infinite jump would decay every piece at once and poison every later save.
	if (!FMath::IsFinite(Seconds))
	{
		return;
	}
	UpkeepClockOffset += FMath::Max(Seconds, 0.0f);
}

void UTavrinBuildingSubsystem::TickUpkeep()
{
	const UTavrinSettings* Settings = UTavrinSettings::Get();
	const double Interval = Settings ? double(Settings->UpkeepInterval) : 600.0;
	if (GetUpkeepClock() - LastUpkeepTime >= Interval)
	{
		RunUpkeepNow();
	}
	else if (bUpkeepInfoDirty)
	{
		RefreshUpkeepInfo();
	}
}

float UTavrinBuildingSubsystem::GetDecayHours(const UTavrinPieceDefinition* Piece, int32 Tier)
{
	if (!Piece || Piece->bNoUpkeep)
	{
		return 0.0f;
	}
	const float TierHours = Piece->GetTier(Tier).DecayHours;
	if (TierHours >= 0.0f)
	{
		return TierHours;
	}
	const UTavrinSettings* Settings = UTavrinSettings::Get();
	if (!Settings || Settings->DecayHoursPerTier.Num() == 0)
	{
		return 0.0f;
	}
	const TArray<float>& PerTier = Settings->DecayHoursPerTier;
	return PerTier[FMath::Clamp(Tier, 0, PerTier.Num() - 1)];
}

TArray<FTavrinItemCost> UTavrinBuildingSubsystem::GetPieceUpkeep(const UTavrinPieceDefinition* Piece, int32 Tier)
{
	if (!Piece || Piece->bNoUpkeep)
	{
		return TArray<FTavrinItemCost>();
	}
	const FTavrinTier& Record = Piece->GetTier(Tier);
	return Record.UpkeepPerDay.Num() > 0 ? Record.UpkeepPerDay : Record.Cost;
}

void UTavrinBuildingSubsystem::AssignPiecesToWards(FTavrinUpkeepWardMap& OutWards, TArray<FTavrinUpkeepPieceRef>& OutUncovered) const
{
	// Every live cupboard first, so that one covering nothing still has its figures reset.
	for (const TWeakObjectPtr<ATavrinWard>& Entry : Wards)
	{
		if (Entry.IsValid() && !OutWards.Contains(Entry))
		{
			OutWards.Add(Entry).Ward = Entry;
		}
	}

	const UTavrinSettings* Settings = UTavrinSettings::Get();
	const bool bUpkeepEnabled = !Settings || Settings->bUpkeepEnabled;
	const float SharePerDay = Settings ? Settings->UpkeepSharePerDay : 0.1f;
	for (ATavrinBuilding* Building : GetAllBuildings())
	{
		if (Building->bExemptFromUpkeep)
		{
			continue;
		}
		const USceneComponent* Root = Building->GetRootComponent();
		const FTransform Frame = Root ? Root->GetComponentTransform() : FTransform::Identity;
		const TWeakObjectPtr<ATavrinBuilding> WeakBuilding(Building);
		for (const FTavrinPiece& Piece : Building->Pieces.Items)
		{
			if (!Piece.Piece || Piece.Piece->bNoUpkeep)
			{
				continue;
			}
			FTavrinUpkeepPieceRef Ref;
			Ref.Building = WeakBuilding;
			Ref.PieceId = Piece.Id;
			ATavrinWard* Ward = FindCoveringWard(Building, Frame.TransformPosition(Piece.Location));
			if (!Ward)
			{
				OutUncovered.Add(Ref);
				continue;
			}
			const TWeakObjectPtr<ATavrinWard> WeakWard(Ward);
			FTavrinUpkeepAccumulator* Accumulator = OutWards.Find(WeakWard);
			if (!Accumulator)
			{
				Accumulator = &OutWards.Add(WeakWard);
				Accumulator->Ward = WeakWard;
			}
			Accumulator->Covered.Add(Ref);
			++Accumulator->CoveredCount;
			if (bUpkeepEnabled)
			{
				AddRates(Piece.Piece->GetTier(Piece.Tier), SharePerDay, Accumulator->Rates);
			}
		}
	}
}

void UTavrinBuildingSubsystem::RefreshUpkeepInfo()
{
	if (IsNetClient(GetWorld()))
	{
		return;
	}
	bUpkeepInfoDirty = false;
	FTavrinUpkeepWardMap Accumulators;
	TArray<FTavrinUpkeepPieceRef> Uncovered;
	AssignPiecesToWards(Accumulators, Uncovered);
	for (const TPair<TWeakObjectPtr<ATavrinWard>, FTavrinUpkeepAccumulator>& Pair : Accumulators)
	{
		if (ATavrinWard* Ward = Pair.Value.Ward.Get())
		{
			Ward->SetUpkeep(Pair.Value.Rates, Pair.Value.CoveredCount);
		}
	}
}

void UTavrinBuildingSubsystem::RunUpkeepNow()
{
	if (IsNetClient(GetWorld()))
	{
		return;
	}
	const UTavrinSettings* Settings = UTavrinSettings::Get();
	const double Now = GetUpkeepClock();
	const double Elapsed = bUpkeepClockSeeded ? Now - LastUpkeepTime : 0.0;
	LastUpkeepTime = Now;
	bUpkeepClockSeeded = true;

	float Seconds = float(FMath::Max(Elapsed, 0.0));
	if (Settings && Settings->MaxCatchUpHours > 0.0f)
	{
		// Time beyond the cap is forgiven, not carried over.
		Seconds = FMath::Min(Seconds, float(double(Settings->MaxCatchUpHours) * SecondsPerHour));
	}

	FTavrinUpkeepWardMap Accumulators;
	TArray<FTavrinUpkeepPieceRef> Uncovered;
	AssignPiecesToWards(Accumulators, Uncovered);

	if (Seconds <= 0.0f)
	{
		for (const TPair<TWeakObjectPtr<ATavrinWard>, FTavrinUpkeepAccumulator>& Pair : Accumulators)
		{
			if (ATavrinWard* Ward = Pair.Value.Ward.Get())
			{
				Ward->SetUpkeep(Pair.Value.Rates, Pair.Value.CoveredCount);
			}
		}
		bUpkeepInfoDirty = false;
		return;
	}

	const bool bUpkeepEnabled = !Settings || Settings->bUpkeepEnabled;
	for (const TPair<TWeakObjectPtr<ATavrinWard>, FTavrinUpkeepAccumulator>& Pair : Accumulators)
	{
		// Decay of an earlier cupboard's pieces, or a listener of it, may have removed this one.
		ATavrinWard* Ward = Pair.Value.Ward.Get();
		if (!Ward || Ward->IsActorBeingDestroyed())
		{
			continue;
		}
		Ward->SetUpkeep(Pair.Value.Rates, Pair.Value.CoveredCount);
		const float Paid = bUpkeepEnabled ? Ward->ChargeUpkeep(Seconds) : Seconds;
		const float Unpaid = Seconds - Paid;
		if (Unpaid > 0.0f)
		{
			for (const FTavrinUpkeepPieceRef& Ref : Pair.Value.Covered)
			{
				DecayPiece(Ref, Unpaid);
			}
		}
	}

	if (!Settings || Settings->bDecayOutsideCupboards)
	{
		const double PeriodStart = Now - double(Seconds);
		for (const FTavrinUpkeepPieceRef& Ref : Uncovered)
		{
			ATavrinBuilding* Building = Ref.Building.Get();
			if (!Building)
			{
				continue;
			}
			// Only the part of the period after the building's grace counts.
			const double DecaySeconds = FMath::Min(Now - FMath::Max(Building->DecayGraceUntil, PeriodStart), double(Seconds));
			if (DecaySeconds > 0.0)
			{
				DecayPiece(Ref, float(DecaySeconds));
			}
		}
	}
	bUpkeepInfoDirty = true;
}

void UTavrinBuildingSubsystem::DecayPiece(const FTavrinUpkeepPieceRef& Ref, float Seconds)
{
	const UTavrinSettings* Settings = UTavrinSettings::Get();
	ATavrinBuilding* Building = Ref.Building.Get();
	if (!Building || Building->IsActorBeingDestroyed() || (Settings && !Settings->bDecayEnabled))
	{
		return;
	}
	const FTavrinPiece* Piece = Building->FindPiece(Ref.PieceId);
	if (!Piece || !Piece->Piece)
	{
		return;
	}
	const UTavrinPieceDefinition* Definition = Piece->Piece;
	const int32 Tier = Piece->Tier;
	const float Hours = GetDecayHours(Definition, Tier);
	if (Hours <= 0.0f)
	{
		return;
	}
	// Divided in one step, so that exactly Hours hours take exactly the full health.
	const float Loss = float(double(Seconds) * double(Definition->GetTier(Tier).MaxHealth) / (double(Hours) * SecondsPerHour));
	OnPieceDecayed.Broadcast(Building, Ref.PieceId, Loss, nullptr);

	// The listeners may have removed the piece or the building; look again.
	Building = Ref.Building.Get();
	if (!Building || Building->IsActorBeingDestroyed() || !Building->HasAuthority() || Loss <= 0.0f || Building->IsCollapsing(Ref.PieceId))
	{
		return;
	}
	const FTavrinPiece* Current = Building->FindPiece(Ref.PieceId);
	if (!Current)
	{
		return;
	}
	const float Remaining = Current->Health - Loss;
	if (Remaining > 0.0f)
	{
		Building->SetPieceHealth(Ref.PieceId, Remaining);
	}
	else
	{
		Building->RemovePiece(Ref.PieceId, ETavrinPieceEventType::Decayed);
	}
}
