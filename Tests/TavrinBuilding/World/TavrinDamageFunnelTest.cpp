// The one funnel of damage to a piece: the redirect of a fitted lock's hits, the damage table and
// its four sources, the hit broadcast with its normal, refused and non-finite damage, and the
// library's damage from a hit.
#include "CoreMinimal.h"
#include "Engine/EngineTypes.h"
#include "Engine/StaticMesh.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinDamageTable.h"
#include "Data/TavrinPieceSet.h"
#include "World/TavrinBuildingLibrary.h"
#include "TavrinDamageTestUtils.h"

#include <gtest/gtest.h>

#include <limits>

using namespace TavrinDamageTest;

namespace
{
	// NaN fails every ordered comparison, and infinity passes a plain test for a positive amount,
	// so the cases below need both to reach past a simple range check.
	const float NaN = std::numeric_limits<float>::quiet_NaN();
	const float Inf = std::numeric_limits<float>::infinity();

	class TavrinDamageFunnel : public FDamageTest
	{
	protected:
		// Sets the multiplier alone and leaves the rest of the table at its class defaults, so the
		// value acts on a tool the table does not list. The non-finite damage test passes such a
		// tool, Rock.
		UTavrinDamageTable* TableWith(float UnknownToolMultiplier)
		{
			UTavrinDamageTable* Table = NewObject<UTavrinDamageTable>();
			Table->UnknownToolMultiplier = UnknownToolMultiplier;
			return Table;
		}
	};
}

TEST_F(TavrinDamageFunnel, AHitOnAFittedLockDamagesTheGuardedPiece)
{
	UTavrinPieceDefinition* LockPiece = Definition(TEXT("PD_DamageLock"), { FTierSetup() }, FVector(5.0f, 5.0f, 5.0f));
	// Set before the piece is added, because the cast of its actor below relies on the building
	// spawning this class.
	LockPiece->ActorClass = ARedirectingPieceActor::StaticClass();
	const int32 Guarded = Add(Building, WallPiece, FVector(0.0f, 0.0f, 0.0f), 0.0f, 0, 1, -1.0f, true);
	const int32 Fitted = Add(Building, LockPiece, FVector(60.0f, 0.0f, 50.0f), 0.0f, 0, 0, -1.0f, true);
	ARedirectingPieceActor* LockActor = Cast<ARedirectingPieceActor>(Building->GetPieceActor(Fitted));
	ASSERT_NE(LockActor, nullptr);
	LockActor->RedirectTo = Guarded;

	ETavrinResult Result;
	// The return value is what the guarded wall lost: 1000 - 30 = 970. The lock keeps its full
	// 250, so the blow is moved and not shared or counted twice.
	EXPECT_EQ(Apply(Building, Fitted, 30.0f, Result), 30.0f);
	EXPECT_EQ(Result, ETavrinResult::Ok);
	EXPECT_EQ(Building->FindPiece(Guarded)->Health, 970.0f);
	EXPECT_EQ(Building->FindPiece(Fitted)->Health, 250.0f);
	// One blow gives one broadcast, in the name of the piece that took it, although two pieces
	// were involved.
	ASSERT_EQ(Building->Hits.Num(), 1);
	EXPECT_EQ(Building->Hits[0].Piece, WallPiece) << "the hit sounds as the guarded piece";
	EXPECT_EQ(Building->Hits[0].Tier, 1);

	// The same through the library, from a hit on the lock's actor.
	FHitResult Hit;
	// The library starts from the actor alone here, with no component or instance index. It has to
	// find the lock's piece and then pass through the same redirect, which takes the wall from 970
	// to 940.
	Hit.Actor = LockActor;
	Hit.ImpactPoint = FVector(60.0f, 0.0f, 50.0f);
	Hit.ImpactNormal = FVector(1.0f, 0.0f, 0.0f);
	EXPECT_EQ(UTavrinBuildingLibrary::DamageBuildingFromHit(Hit, 30.0f, NAME_None, nullptr, nullptr, Result), 30.0f);
	EXPECT_EQ(Result, ETavrinResult::Ok);
	EXPECT_EQ(Building->FindPiece(Guarded)->Health, 940.0f);

	// A redirect to a piece that is gone finds nothing.
	LockActor->RedirectTo = 999;
	EXPECT_EQ(Apply(Building, Fitted, 30.0f, Result), 0.0f);
	EXPECT_EQ(Result, ETavrinResult::NoPiece);
	EXPECT_EQ(Building->FindPiece(Fitted)->Health, 250.0f);
}

TEST_F(TavrinDamageFunnel, TheDefaultTableScalesAnAxeOnStoneAndLetsHandsScratchNothing)
{
	const UTavrinDamageTable* Table = Subsystem->GetDamageTable();
	ASSERT_NE(Table, nullptr);
	EXPECT_EQ(Table->GetPathName(), TEXT("/TavrinBuilding/Pieces/DT_Tavrin_ToolDamage.DT_Tavrin_ToolDamage"));
	const int32 Stone = Add(Building, WallPiece, FVector(0.0f, 0.0f, 0.0f), 0.0f, 0, 1, -1.0f, true);

	ETavrinResult Result;
	// The axe's multiplier against the stone tier works out at 0.2: 100 * 0.2 = 20, and 1000 - 20
	// = 980.
	EXPECT_FLOAT_EQ(Apply(Building, Stone, 100.0f, Result, nullptr, FName(TEXT("Axe"))), 20.0f);
	EXPECT_EQ(Result, ETavrinResult::Ok);
	EXPECT_FLOAT_EQ(Building->FindPiece(Stone)->Health, 980.0f);
	EXPECT_EQ(Building->Hits.Num(), 1);

	// A multiplier of 0 still sounds the hit and answers Ok, but takes nothing off.
	EXPECT_EQ(Apply(Building, Stone, 100.0f, Result, nullptr, FName(TEXT("Hands"))), 0.0f);
	EXPECT_EQ(Result, ETavrinResult::Ok);
	EXPECT_FLOAT_EQ(Building->FindPiece(Stone)->Health, 980.0f);
	EXPECT_EQ(Building->Hits.Num(), 2);
	// Piece events are queued and reach EventBatches in batches, so the world has to tick before
	// they can be counted.
	World.Tick();
	int32 Damaged = 0;
	for (const TArray<FTavrinPieceEvent>& Batch : Building->EventBatches)
	{
		for (const FTavrinPieceEvent& Event : Batch)
		{
			Damaged += Event.Type == ETavrinPieceEventType::Damaged ? 1 : 0;
		}
	}
	EXPECT_EQ(Damaged, 1) << "only the blow that took health off queued a Damaged event";

	// The final loss is the table's multiplier times the tier's.
	WallPiece->Tiers[1].DamageMultiplier = 0.5f;
	EXPECT_FLOAT_EQ(Apply(Building, Stone, 100.0f, Result, nullptr, FName(TEXT("Axe"))), 10.0f);
}

TEST(TavrinDamageTableChoice, TheTableIsTheOverrideElseThePieceSetsElseTheSettings)
{
	// This test does not use the fixture, so it needs its own scope to put the shared settings
	// object back at the end.
	FDamageSettingsScope Settings;
	// The tables and sets reached through soft references need a package path. The override is
	// handed over as a pointer, so a plain unnamed object will do for it.
	UTavrinDamageTable* SetTable = NamedObject<UTavrinDamageTable>(TEXT("DT_FromSet"));
	UTavrinDamageTable* LateTable = NamedObject<UTavrinDamageTable>(TEXT("DT_FromLateSet"));
	UTavrinDamageTable* SettingsTable = NamedObject<UTavrinDamageTable>(TEXT("DT_FromSettings"));
	UTavrinDamageTable* Override = NewObject<UTavrinDamageTable>();
	UTavrinPieceSet* WithTable = NamedObject<UTavrinPieceSet>(TEXT("PS_WithTable"));
	WithTable->DamageTable = SetTable;
	UTavrinPieceSet* WithoutTable = NamedObject<UTavrinPieceSet>(TEXT("PS_WithoutTable"));
	UStaticMesh* NotATable = NamedObject<UStaticMesh>(TEXT("SM_NotATable"));
	Settings->DamageTable = TSoftObjectPtr<UTavrinDamageTable>(SettingsTable);

	// Each world's subsystem loads its piece sets once, so every case gets a world of its own.
	const auto InNewWorld = [](const TFunction<void(UTavrinBuildingSubsystem*)>& Check)
	{
		FWorld Fresh;
		UTavrinBuildingSubsystem* Own = UTavrinBuildingSubsystem::Get(Fresh.Get());
		ASSERT_NE(Own, nullptr);
		Check(Own);
	};
	Settings->DefaultPieceSet = TSoftObjectPtr<UTavrinPieceSet>(WithTable);
	InNewWorld([&](UTavrinBuildingSubsystem* Own)
	{
		EXPECT_EQ(Own->GetDamageTable(), SetTable) << "the first piece set's";
		// The override wins while it is set. Setting null does not mean "no table" but returns the
		// choice to the piece set, the next source in line.
		Own->SetDamageTable(Override);
		EXPECT_EQ(Own->GetDamageTable(), Override);
		Own->SetDamageTable(nullptr);
		EXPECT_EQ(Own->GetDamageTable(), SetTable) << "none clears the override";
	});

	// A set that loads but names no table does not end the search; the settings' table is used.
	Settings->DefaultPieceSet = TSoftObjectPtr<UTavrinPieceSet>(WithoutTable);
	InNewWorld([&](UTavrinBuildingSubsystem* Own)
	{
		EXPECT_EQ(Own->GetDamageTable(), SettingsTable) << "a first set without a table";
	});

	// A default set that could not be loaded with the others is asked again once it can be.
	Settings->DefaultPieceSet = TSoftObjectPtr<UTavrinPieceSet>(PathOf(TEXT("PS_Late")));
	InNewWorld([&](UTavrinBuildingSubsystem* Own)
	{
		// Nothing exists at the path yet, so the load yields no set. Doing it here uses up the
		// single load of this world before the set is created below.
		Own->EnsurePieceSets();
		ASSERT_EQ(Own->GetPieceSets().Num(), 0);
		EXPECT_EQ(Own->GetDamageTable(), SettingsTable);
		// Creating the object makes the soft path resolve. No new world and no second
		// EnsurePieceSets is needed, so the default set must be looked up again by GetDamageTable
		// itself.
		UTavrinPieceSet* Late = NamedObject<UTavrinPieceSet>(TEXT("PS_Late"));
		Late->DamageTable = LateTable;
		EXPECT_EQ(Own->GetDamageTable(), LateTable);
		// The answer is not cached either: once the late set loses its table, the very next call
		// is back at the settings' one.
		Late->DamageTable = nullptr;
		EXPECT_EQ(Own->GetDamageTable(), SettingsTable);
	});

	Settings->DefaultPieceSet = nullptr;
	InNewWorld([&](UTavrinBuildingSubsystem* Own)
	{
		EXPECT_EQ(Own->GetDamageTable(), SettingsTable) << "no piece set at all";
		// The path goes in untyped, since a typed soft pointer could not be built from a mesh.
		// Resolving it as a damage table then gives null instead of a wrongly typed object.
		Settings->DamageTable = TSoftObjectPtr<UTavrinDamageTable>(FSoftObjectPath(NotATable));
		EXPECT_EQ(Own->GetDamageTable(), nullptr) << "the settings name something else";
		Settings->DamageTable = nullptr;
		EXPECT_EQ(Own->GetDamageTable(), nullptr) << "the settings name nothing";
		// The override does not depend on the other sources: it still answers when there is no
		// piece set and the settings name nothing.
		Own->SetDamageTable(Override);
		EXPECT_EQ(Own->GetDamageTable(), Override);
	});
}

TEST_F(TavrinDamageFunnel, DamageThatIsNotAPositiveFiniteAmountChangesNothing)
{
	const int32 Id = Add(Building, WallPiece, FVector(0.0f, 0.0f, 0.0f), 0.0f, 0, 0, -1.0f, true);
	// Both factors are covered, and so is their product. Each input of the last case is finite,
	// but 1e30 * 1e30 = 1e60 lies far beyond the float maximum of about 3.4e38 and becomes
	// infinity, so checking the inputs alone would not be enough.
	const struct
	{
		const char* Name;
		float Damage;
		float TableMultiplier;
	} Cases[] = {
		{ "NaN", NaN, 1.0f },
		{ "+infinity", Inf, 1.0f },
		{ "-infinity", -Inf, 1.0f },
		{ "0", 0.0f, 1.0f },
		{ "-0", -0.0f, 1.0f },
		{ "negative", -5.0f, 1.0f },
		{ "an infinite multiplier", 10.0f, Inf },
		{ "a NaN multiplier", 10.0f, NaN },
		{ "a product beyond float", 1.0e30f, 1.0e30f },
	};
	for (const auto& Case : Cases)
	{
		Subsystem->SetDamageTable(TableWith(Case.TableMultiplier));
		ETavrinResult Result;
		EXPECT_EQ(Apply(Building, Id, Case.Damage, Result, nullptr, FName(TEXT("Rock"))), 0.0f) << Case.Name;
		// A damage of 0 is refused with NoPiece, unlike a table multiplier of 0, which answers Ok
		// and still sounds the hit.
		EXPECT_EQ(Result, ETavrinResult::NoPiece) << Case.Name;
	}
	// Checked once after the loop, as any case that slipped through would leave its mark in the
	// health, the hits or the queue.
	EXPECT_EQ(Building->FindPiece(Id)->Health, 1000.0f);
	EXPECT_EQ(Building->Hits.Num(), 0);
	EXPECT_EQ(Building->GetPendingEventCount(), 0) << "no Damaged event";
}

TEST_F(TavrinDamageFunnel, TheHitIsBroadcastWithAUnitNormalOrZero)
{
	const int32 Id = Add(Building, WallPiece, FVector(0.0f, 0.0f, 0.0f), 0.0f, 0, 0, -1.0f, true);
	const FVector Zero(0.0f, 0.0f, 0.0f);
	// Location and normal are cleaned independently. One bad component zeroes its whole vector and
	// leaves the other one alone: a location of (NaN, 2, 3) becomes (0, 0, 0) while the normal
	// stays (0, 1, 0). The normal of 3e38 has a square beyond float and must still come out as (0,
	// 1, 0), so it cannot be normalized by its plain squared length.
	const struct
	{
		const char* Name;
		FVector Location;
		FVector Normal;
		FVector ExpectedLocation;
		FVector ExpectedNormal;
	} Cases[] = {
		{ "a unit normal", FVector(1.0f, 2.0f, 3.0f), FVector(0.0f, 1.0f, 0.0f), FVector(1.0f, 2.0f, 3.0f), FVector(0.0f, 1.0f, 0.0f) },
		{ "a long normal", FVector(1.0f, 2.0f, 3.0f), FVector(0.0f, 0.0f, -4.0f), FVector(1.0f, 2.0f, 3.0f), FVector(0.0f, 0.0f, -1.0f) },
		{ "a zero normal", FVector(1.0f, 2.0f, 3.0f), Zero, FVector(1.0f, 2.0f, 3.0f), Zero },
		{ "a normal below 1e-4 long", FVector(1.0f, 2.0f, 3.0f), FVector(0.00009f, 0.0f, 0.0f), FVector(1.0f, 2.0f, 3.0f), Zero },
		{ "a normal whose square overflows", FVector(1.0f, 2.0f, 3.0f), FVector(0.0f, 3.0e38f, 0.0f), FVector(1.0f, 2.0f, 3.0f), FVector(0.0f, 1.0f, 0.0f) },
		{ "a NaN normal", FVector(1.0f, 2.0f, 3.0f), FVector(NaN, 0.0f, 1.0f), FVector(1.0f, 2.0f, 3.0f), Zero },
		{ "an infinite normal", FVector(1.0f, 2.0f, 3.0f), FVector(0.0f, Inf, 0.0f), FVector(1.0f, 2.0f, 3.0f), Zero },
		{ "a NaN location", FVector(NaN, 2.0f, 3.0f), FVector(0.0f, 1.0f, 0.0f), Zero, FVector(0.0f, 1.0f, 0.0f) },
		{ "an infinite location", FVector(1.0f, -Inf, 3.0f), FVector(0.0f, 1.0f, 0.0f), Zero, FVector(0.0f, 1.0f, 0.0f) },
	};
	// The same wall takes every blow, so the expected health runs along: nine cases of 1 each
	// bring it from 1000 to 991.
	float Health = 1000.0f;
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		// Without the reset, Hits[0] would still be the first case's hit.
		Building->Hits.Reset();
		ETavrinResult Result;
		EXPECT_EQ(Apply(Building, Id, 1.0f, Result, nullptr, NAME_None, Case.Location, Case.Normal), 1.0f) << "the damage counts";
		Health -= 1.0f;
		EXPECT_EQ(Result, ETavrinResult::Ok);
		EXPECT_EQ(Building->FindPiece(Id)->Health, Health);
		ASSERT_EQ(Building->Hits.Num(), 1);
		// A finite location must arrive exactly, hence the tolerance of 0. The normal is divided
		// by its length and may differ by rounding.
		EXPECT_TRUE(Building->Hits[0].Impact.Equals(Case.ExpectedLocation, 0.0f)) << *Building->Hits[0].Impact.ToString();
		EXPECT_TRUE(Building->Hits[0].Normal.Equals(Case.ExpectedNormal, 1e-6f)) << *Building->Hits[0].Normal.ToString();
	}
}

TEST_F(TavrinDamageFunnel, DamageFromAHitNeedsAPieceOfABuildingUnderIt)
{
	UTavrinPieceDefinition* ActorPiece = Definition(TEXT("PD_DamageActor"), { FTierSetup() });
	ActorPiece->ActorClass = ARedirectingPieceActor::StaticClass();
	const int32 Instanced = Add(Building, WallPiece, FVector(0.0f, 0.0f, 0.0f), 0.0f, 0, 0, -1.0f, true);
	const int32 Backed = Add(Building, ActorPiece, FVector(600.0f, 0.0f, 0.0f), 0.0f, 0, 0, -1.0f, true);
	// Render batches are built with the pending work, and the instance cases need one. Only the
	// wall is drawn as an instance; the piece with its own actor adds no batch.
	Building->FlushPendingWork();
	ASSERT_EQ(Building->GetRenderBatches().Num(), 1);
	ATavrinPieceActor* BackedActor = Building->GetPieceActor(Backed);
	ASSERT_NE(BackedActor, nullptr);
	AActor* Foreign = World.Get()->SpawnActor<AActor>();
	// Loose is never initialized, so it belongs to no building. Stale knows the building but
	// carries id 999, which the building does not have.
	ARedirectingPieceActor* Loose = World.Get()->SpawnActor<ARedirectingPieceActor>();
	ARedirectingPieceActor* Stale = World.Get()->SpawnActor<ARedirectingPieceActor>();
	ASSERT_TRUE(Foreign && Loose && Stale);
	Stale->InitPiece(Building, 999, ActorPiece, 0);

	// Item is the instance index within the hit component. The batch holds one wall, so 0 names it
	// and 5 lies past the end.
	const auto HitOn = [](AActor* Actor, UPrimitiveComponent* Component, int32 Item)
	{
		FHitResult Hit;
		Hit.Actor = Actor;
		Hit.Component = Component;
		Hit.Item = Item;
		Hit.ImpactPoint = FVector(0.0f, 0.0f, 50.0f);
		Hit.ImpactNormal = FVector(0.0f, 0.0f, 1.0f);
		return Hit;
	};
	UPrimitiveComponent* Batch = Building->GetRenderBatches()[0].Component;
	const struct
	{
		const char* Name;
		FHitResult Hit;
		int32 Damaged;
	} Cases[] = {
		{ "no actor", HitOn(nullptr, nullptr, 0), 0 },
		{ "a foreign actor", HitOn(Foreign, nullptr, 0), 0 },
		{ "a piece actor without building", HitOn(Loose, nullptr, 0), 0 },
		{ "a piece actor of a piece that is gone", HitOn(Stale, nullptr, 0), 0 },
		{ "the building, no instance", HitOn(Building, nullptr, 0), 0 },
		{ "the building, an instance beyond the batch", HitOn(Building, Batch, 5), 0 },
		{ "the building's instance", HitOn(Building, Batch, 0), Instanced },
		{ "the piece's actor", HitOn(BackedActor, nullptr, 0), Backed },
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		const float InstancedBefore = Building->FindPiece(Instanced)->Health;
		const float BackedBefore = Building->FindPiece(Backed)->Health;
		// Starting from Pending makes a call that never writes its result fail the check below.
		ETavrinResult Result = ETavrinResult::Pending;
		const float Dealt = UTavrinBuildingLibrary::DamageBuildingFromHit(Case.Hit, 5.0f, NAME_None, nullptr, nullptr, Result);
		// Damaged serves as both the expected piece id and the flag: 0 stands for no piece, which
		// works because the ids in use are not 0.
		EXPECT_EQ(Result, Case.Damaged ? ETavrinResult::Ok : ETavrinResult::NoTarget);
		EXPECT_EQ(Dealt, Case.Damaged ? 5.0f : 0.0f);
		// Both pieces are checked in every case, so damage that lands on the wrong one is noticed
		// as well.
		EXPECT_EQ(Building->FindPiece(Instanced)->Health, InstancedBefore - (Case.Damaged == Instanced ? 5.0f : 0.0f));
		EXPECT_EQ(Building->FindPiece(Backed)->Health, BackedBefore - (Case.Damaged == Backed ? 5.0f : 0.0f));
	}

	// Past the target, the funnel's own answers come through.
	ETavrinResult Result = ETavrinResult::Pending;
	// The same NaN that the funnel refuses elsewhere gives NoPiece here and not NoTarget, which
	// shows that the target was found first.
	EXPECT_EQ(UTavrinBuildingLibrary::DamageBuildingFromHit(HitOn(Building, Batch, 0), NaN, NAME_None, nullptr, nullptr, Result), 0.0f);
	EXPECT_EQ(Result, ETavrinResult::NoPiece);
	// Changed only now, because the blows above must not be refused. The attacker is of team 4,
	// while the building belongs to team 3.
	Settings->RaidRule = ETavrinRaidRule::Never;
	EXPECT_EQ(UTavrinBuildingLibrary::DamageBuildingFromHit(HitOn(Building, Batch, 0), 5.0f, NAME_None, Attacker(TEXT("Stranger"), 4), nullptr, Result), 0.0f);
	EXPECT_EQ(Result, ETavrinResult::RaidingDisabled);
}
