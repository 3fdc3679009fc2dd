// Upkeep and decay on the server: the 2-second timer, the assignment of pieces to the cupboards
// that pay for them, the pass that charges the cupboards and decays what went unpaid, and the
// refresh of the cupboards' figures between passes.
#include "World/TavrinBuildingSubsystem.h"

#include "Engine/World.h"
#include "Engine/EngineTypes.h"
#include "Components/SceneComponent.h"
#include "TimerManager.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinSettings.h"
#include "World/TavrinWard.h"

namespace
{
	// A live cupboard as one assignment sees it.
	struct FLiveWard
	{
		ATavrinWard* Ward = nullptr;
		int64 Total = 0;
		FTavrinUpkeepAccumulator* Accumulator = nullptr;
	};

	constexpr float UpkeepTickSeconds = 2.0f;
	constexpr double SecondsPerHour = 3600.0;

	bool IsNetClient(const UWorld* World)
	{
		return World && World->GetNetMode() == NM_Client;
	}

	// The cupboards that may cover a building's pieces: the friendly ones whose cylinder reaches the
	// box around the pieces' locations, in registration order. The reach is widened by a unit, so
	// that rounding can only keep a cupboard that covers nothing, never drop one that covers.
	void GatherCandidates(const ATavrinBuilding& Building, const FBox& Bounds, TArray<FLiveWard>& Live, TArray<FLiveWard*>& OutCandidates)
	{
		OutCandidates.Reset();
		if (!Bounds.IsValid)
		{
			return;
		}
		for (FLiveWard& Entry : Live)
		{
			const ATavrinWard& Ward = *Entry.Ward;
			const FVector Centre = Ward.GetRootComponent() ? Ward.GetRootComponent()->GetComponentLocation() : FVector(0.0f, 0.0f, 0.0f);
			const double Reach = double(Ward.Radius) + 1.0;
			const double DeltaX = double(Centre.X) - FMath::Clamp(double(Centre.X), double(Bounds.Min.X), double(Bounds.Max.X));
			const double DeltaY = double(Centre.Y) - FMath::Clamp(double(Centre.Y), double(Bounds.Min.Y), double(Bounds.Max.Y));
			const double Rise = double(Ward.HalfHeight) + 1.0;
			const bool bReaches = DeltaX * DeltaX + DeltaY * DeltaY <= Reach * Reach
				&& double(Bounds.Min.Z) <= double(Centre.Z) + Rise && double(Bounds.Max.Z) >= double(Centre.Z) - Rise;
			if (bReaches && UTavrinBuildingSubsystem::IsWardFriendlyTo(Ward, Building))
			{
				OutCandidates.Add(&Entry);
			}
		}
	}

	// Adds each line of a tier's upkeep to the rates; a cost-based upkeep is the daily share of it.
	void AddRates(const FTavrinTier& Tier, float SharePerDay, TMap<FName, float>& Rates)
	{
		if (Tier.UpkeepPerDay.Num() > 0)
		{
			for (const FTavrinItemCost& Line : Tier.UpkeepPerDay)
			{
				Rates.FindOrAdd(Line.ItemId) += float(Line.Count);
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
	// Every live cupboard first, so that one covering nothing still has its figures reset. Nothing
	// is charged while pieces are assigned, so each cupboard's stored total holds for the whole
	// assignment, and no accumulator is added after this loop: the pointers stay valid.
	OutWards.Reset();
	OutUncovered.Reset();
	TArray<FLiveWard> Live;
	Live.Reserve(Wards.Num());
	for (const TWeakObjectPtr<ATavrinWard>& Entry : Wards)
	{
		ATavrinWard* Ward = Entry.Get();
		if (!Ward || OutWards.Contains(Entry))
		{
			continue;
		}
		FTavrinUpkeepAccumulator& Accumulator = OutWards.Add(Entry);
		Accumulator.Ward = Entry;
		FLiveWard& Made = Live.AddDefaulted_GetRef();
		Made.Ward = Ward;
		Made.Total = Ward->GetStoredTotal();
	}
	for (FLiveWard& Entry : Live)
	{
		Entry.Accumulator = OutWards.Find(TWeakObjectPtr<ATavrinWard>(Entry.Ward));
	}

	const UTavrinSettings* Settings = UTavrinSettings::Get();
	const bool bUpkeepEnabled = !Settings || Settings->bUpkeepEnabled;
	const float SharePerDay = Settings ? Settings->UpkeepSharePerDay : 0.1f;
	TArray<FVector> Locations;
	TArray<FLiveWard*> Candidates;
	for (ATavrinBuilding* Building : GetAllBuildings())
	{
		if (Building->bExemptFromUpkeep)
		{
			continue;
		}
		const USceneComponent* Root = Building->GetRootComponent();
		const FTransform Frame = Root ? Root->GetComponentTransform() : FTransform::Identity;
		const TArray<FTavrinPiece>& Pieces = Building->Pieces.Items;
		Locations.Reset(Pieces.Num());
		FBox Bounds(ForceInit);
		for (const FTavrinPiece& Piece : Pieces)
		{
			const FVector Location = Frame.TransformPosition(Piece.Location);
			Locations.Add(Location);
			// No cupboard covers a non-finite location; it must not widen the box either.
			if (!Location.ContainsNaN())
			{
				Bounds += Location;
			}
		}
		GatherCandidates(*Building, Bounds, Live, Candidates);

		const TWeakObjectPtr<ATavrinBuilding> WeakBuilding(Building);
		for (int32 Index = 0; Index < Pieces.Num(); ++Index)
		{
			const FTavrinPiece& Piece = Pieces[Index];
			if (!Piece.Piece || Piece.Piece->bNoUpkeep)
			{
				continue;
			}
			FTavrinUpkeepPieceRef Ref;
			Ref.Building = WeakBuilding;
			Ref.PieceId = Piece.Id;
			// FindCoveringWard's choice among the few that can cover this building: the largest
			// stock, the first registered on a tie.
			FLiveWard* Best = nullptr;
			for (FLiveWard* Candidate : Candidates)
			{
				if (Candidate->Ward->CoversLocation(Locations[Index]) && (!Best || Candidate->Total > Best->Total))
				{
					Best = Candidate;
				}
			}
			if (!Best)
			{
				OutUncovered.Add(Ref);
				continue;
			}
			FTavrinUpkeepAccumulator& Accumulator = *Best->Accumulator;
			Accumulator.Covered.Add(Ref);
			++Accumulator.CoveredCount;
			if (bUpkeepEnabled)
			{
				AddRates(Piece.Piece->GetTier(Piece.Tier), SharePerDay, Accumulator.Rates);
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
