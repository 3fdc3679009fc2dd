// The stand-ins for the other product's harvester and inventory and for a refusing raid rule, used
// the way the framework uses the real ones: found and read by name, called through reflection.
#include <gtest/gtest.h>

#include "CoreMinimal.h"
#include "Components/SceneComponent.h"
#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "UObject/UnrealType.h"
#include "Data/TavrinDamageTable.h"
#include "Player/TavrinCostAdapter_Auto.h"
#include "Player/TavrinMeleeComponent.h"
#include "Player/TavrinTestRaidRules.h"
#include "Player/TavrinTestSorvaneHarvester.h"
#include "Player/TavrinTestSorvaneLike.h"
#include "World/TavrinBuildingSubsystem.h"
#include "TavrinBuilderAimTestUtils.h"
#include "World/TavrinDamageTestUtils.h"

namespace
{
	const FName Wood(TEXT("Wood"));

	// The property's flags say it is there for look-up only: no editor, no script.
	void ExpectLookupOnly(const UStruct* Owner, const TCHAR* Name)
	{
		const FProperty* Property = Owner->FindPropertyByName(FName(Name));
		// A failure here leaves just this helper, so a loop over names goes on to check the
		// remaining ones.
		ASSERT_NE(Property, nullptr) << Name;
		EXPECT_FALSE(Property->HasAnyPropertyFlags(CPF_Edit | CPF_BlueprintVisible)) << Name;
	}

	// Calls a function by name through a parameter block, as the framework reaches foreign objects.
	int32 CallItemFunction(UObject* Target, const TCHAR* Name, FName ItemId, int32 Count)
	{
		// Parameters are recognised by type and not by name: the name parameter receives ItemId,
		// and an integer that is not the return value receives Count. A function without a count
		// parameter simply ignores Count.
		UFunction* Function = Target->FindFunction(FName(Name));
		if (!Function)
		{
			ADD_FAILURE() << Name;
			return 0;
		}
		TArray<uint8> Parameters;
		// Zeroed memory is enough because the block holds nothing but names and integers, which
		// need no construction or destruction. A target with strings or arrays among its
		// parameters would need proper initialisation.
		Parameters.SetNumZeroed(Function->ParmsSize);
		int32 Result = 0;
		for (TFieldIterator<FProperty> It(Function); It; ++It)
		{
			if (const FNameProperty* NameParameter = CastField<FNameProperty>(*It))
			{
				NameParameter->SetPropertyValue_InContainer(Parameters.GetData(), ItemId);
			}
			else if (It->HasAnyPropertyFlags(CPF_ReturnParm))
			{
				continue;
			}
			else if (const FIntProperty* CountParameter = CastField<FIntProperty>(*It))
			{
				CountParameter->SetPropertyValue_InContainer(Parameters.GetData(), Count);
			}
		}
		Target->ProcessEvent(Function, Parameters.GetData());
		// The result can be read only after the call, from the same block, where the function has
		// left it in the return slot.
		for (TFieldIterator<FProperty> It(Function); It; ++It)
		{
			if (It->HasAnyPropertyFlags(CPF_ReturnParm))
			{
				Result = CastField<FIntProperty>(*It)->GetPropertyValue_InContainer(Parameters.GetData());
			}
		}
		return Result;
	}
}

TEST(TavrinTestAdapters, AreReflectedForLookUpByNameOnlyAndNoneTicks)
{
	const UClass* Harvester = UTavrinTestSorvaneHarvester::StaticClass();
	for (const TCHAR* Name : { TEXT("OnSwing"), TEXT("SwingInterval"), TEXT("HitDelay"), TEXT("bUseInventoryTool"), TEXT("bDamageInventoryTool") })
	{
		ExpectLookupOnly(Harvester, Name);
	}
	for (const TCHAR* Name : { TEXT("Tags"), TEXT("Tier"), TEXT("Damage") })
	{
		ExpectLookupOnly(FTavrinTestHarvesterTool::StaticStruct(), Name);
	}
	// The tool is not a reflected property, so a look-up by name must go through the
	// GetCurrentTool function.
	EXPECT_EQ(Harvester->FindPropertyByName(FName(TEXT("CurrentTool"))), nullptr) << "native state";

	struct FFunctionCase
	{
		const UClass* Class;
		const TCHAR* Name;
	};
	const FFunctionCase Functions[] = {
		{ Harvester, TEXT("GetCurrentTool") },
		{ UTavrinTestSorvaneLike::StaticClass(), TEXT("AddItemById") },
		{ UTavrinTestSorvaneLike::StaticClass(), TEXT("GetItemCountById") },
		{ UTavrinTestSorvaneLike::StaticClass(), TEXT("RemoveItemById") },
	};
	for (const FFunctionCase& Case : Functions)
	{
		// A missing function ends the test here, because the flag checks below would dereference
		// null.
		const UFunction* Function = Case.Class->FindFunctionByName(FName(Case.Name));
		ASSERT_NE(Function, nullptr) << Case.Name;
		// Being native and public is enough to be found and called by name, while the next check
		// keeps the functions out of scripts.
		EXPECT_TRUE(Function->HasAllFunctionFlags(FUNC_Native | FUNC_Public)) << Case.Name;
		EXPECT_FALSE(Function->HasAnyFunctionFlags(FUNC_BlueprintCallable | FUNC_BlueprintPure)) << Case.Name;
	}

	// The casts give both default objects one common pointer type, which the braced list needs.
	for (const UActorComponent* Component : { (const UActorComponent*)GetDefault<UTavrinTestSorvaneHarvester>(), (const UActorComponent*)GetDefault<UTavrinTestSorvaneLike>() })
	{
		EXPECT_FALSE(Component->PrimaryComponentTick.bCanEverTick) << *Component->GetClass()->GetName();
	}

	// The class defaults are pinned because later tests build on them: the melee timing of 0.7 and
	// 0.25 seconds, the empty tags, and the damage of 10.
	const UTavrinTestSorvaneHarvester* Defaults = GetDefault<UTavrinTestSorvaneHarvester>();
	EXPECT_EQ(Defaults->SwingInterval, 0.7f);
	EXPECT_EQ(Defaults->HitDelay, 0.25f);
	EXPECT_TRUE(Defaults->bUseInventoryTool);
	EXPECT_TRUE(Defaults->bDamageInventoryTool);
	EXPECT_TRUE(Defaults->CurrentTool.Tags.IsEmpty());
	EXPECT_EQ(Defaults->CurrentTool.Tier, 0);
	EXPECT_EQ(Defaults->CurrentTool.Damage, 10.0f);
}

// The melee component finds the harvester by its class name, takes its timing, binds its swing
// event, and reads its tool through "GetCurrentTool".
TEST(TavrinTestAdapters, TheMeleeComponentFollowsTheTestHarvester)
{
	TavrinBuildingTest::FWorld World;
	APlayerController* Controller = World.Get()->SpawnActor<APlayerController>();
	APawn* Pawn = World.Get()->SpawnActor<APawn>();
	ASSERT_NE(Pawn, nullptr);
	// The harvester is registered before the melee component on the same pawn, so it is already
	// there to be found when the melee component registers and takes over its timing.
	UTavrinTestSorvaneHarvester* Harvester = NewObject<UTavrinTestSorvaneHarvester>(Pawn, TEXT("Harvester"));
	Harvester->RegisterComponent();
	UTavrinMeleeComponent* Melee = NewObject<UTavrinMeleeComponent>(Pawn, TEXT("Melee"));
	Melee->RegisterComponent();

	EXPECT_EQ(UTavrinMeleeComponent::FindSorvaneHarvester(Pawn), Harvester);
	EXPECT_EQ(Melee->SwingInterval, 0.7f);
	EXPECT_EQ(Melee->HitDelay, 0.25f);

	FName Tag;
	float Damage = 0.0f;
	// The function returns whether a tool could be read and writes the tag and damage into its
	// last two arguments. A tool without tags still counts as read, with a tag of None.
	ASSERT_TRUE(UTavrinMeleeComponent::ReadHarvesterTool(Harvester, Tag, Damage));
	EXPECT_TRUE(Tag.IsNone()) << "the default tool has no tags";
	EXPECT_EQ(Damage, 10.0f);

	// The expected tag is the second one, so the reader must pass over "Weapon.Spear" instead of
	// taking whatever comes first.
	Harvester->CurrentTool.Tags = { FName(TEXT("Weapon.Spear")), FName(TEXT("Tool.Pickaxe")) };
	Harvester->CurrentTool.Damage = 35.0f;
	ASSERT_TRUE(UTavrinMeleeComponent::ReadHarvesterTool(Harvester, Tag, Damage));
	EXPECT_EQ(Tag, FName(TEXT("Tool.Pickaxe")));
	EXPECT_EQ(Damage, 35.0f);
	EXPECT_EQ(Harvester->GetCurrentTool().Damage, 35.0f) << "a copy, the tool itself unchanged";

	Controller->Possess(Pawn);
	Harvester->OnSwing.Broadcast();
	// The step of 0.125 seconds ends inside the swing of 0.7 seconds and before the hit delay of
	// 0.25, so the swing is still under way when its progress is read.
	World.Tick(0.125f);
	EXPECT_GT(Melee->GetSwingAlpha(), 0.0f) << "the swing event reached the melee component";
}

// The default tool has no tags, so its hit counts as "Hands": 10 damage times the table's
// multiplier for hands on the piece's tier.
TEST(TavrinTestAdapters, TheDefaultHarvesterToolHitsAsHandsWithDamageTen)
{
	using namespace TavrinBuilderAimTest;
	FWorld World;
	APlayerController* Controller = World.Get()->SpawnActor<APlayerController>();
	APawn* Pawn = World.Get()->SpawnActor<APawn>();
	// A bare pawn has no root component and so no place in the world; this one gives it a
	// transform.
	USceneComponent* Root = NewObject<USceneComponent>(Pawn, FName(TEXT("Root")));
	Pawn->SetRootComponent(Root);
	Root->RegisterComponent();
	Controller->Possess(Pawn);
	NewObject<UTavrinTestSorvaneHarvester>(Pawn, TEXT("Harvester"))->RegisterComponent();
	ATavrinBuilding* Building = World.SpawnBuilding();
	UTavrinPieceDefinition* Wall = PieceWith(TEXT("PD_AdapterWall"), { CollidingMesh(TEXT("SM_AdapterWall")) });
	// The wall stands 300 units along X, in the path of the hit sent below from the origin towards
	// +X. An id above 0 means the piece was placed.
	const int32 WallId = Add(Building, Wall, FVector(300.0f, 0.0f, 0.0f), 0.0f, 0, 0, -1.0f, true);
	ASSERT_GT(WallId, 0);
	World.Tick(0.125f);

	const UTavrinDamageTable* Table = UTavrinBuildingSubsystem::Get(World.Get())->GetDamageTable();
	ASSERT_NE(Table, nullptr);
	// The multiplier is read from the table and not written out as a number, so changing the
	// table's balance does not break the test.
	const float Hands = Table->GetMultiplier(FName(TEXT("Hands")), nullptr, FName(TEXT("Wood")));
	// If hands and axe had the same multiplier, the final damage could not show which of them the
	// hit was counted as.
	ASSERT_NE(Hands, Table->GetMultiplier(FName(TEXT("Axe")), nullptr, FName(TEXT("Wood")))) << "the two tools must be told apart";

	UTavrinMeleeComponent* Melee = NewObject<UTavrinMeleeComponent>(Pawn, TEXT("Melee"));
	// Matches the null damage type in the table look-ups above, so that the expected and the
	// actual damage use the same multiplier.
	Melee->DamageType = nullptr;
	Melee->RegisterComponent();
	Melee->SendHit(FVector::ZeroVector, FVector(1.0f, 0.0f, 0.0f), nullptr, 0);
	EXPECT_EQ(Melee->GetLastHit().Result, ETavrinResult::Ok);
	EXPECT_FLOAT_EQ(Melee->GetLastHit().Damage, 10.0f * Hands);
}

// Counts as the other product's inventory keeps them, reached by name; sums saturate
// at the int32 limits instead of wrapping.
TEST(TavrinTestAdapters, TheTestInventoryAddsCountsAndRemovesByName)
{
	struct FCase
	{
		const TCHAR* Name;
		int32 Held;
		const TCHAR* Function;
		int32 Count;
		// What the function returns: the amount taken for a removal, the requested count for an
		// addition, even if the stored count was cut off at a limit.
		int32 Answer;
		int32 After;
	};
	// A removal takes the smaller of held and asked: 50 from 30 answers 30 and leaves 0, and 5
	// from the minimum takes the whole minimum, also leaving 0. A negative removal raises the
	// count: 5 - (-4) = 9. Removing the minimum from -1 gives -1 + 2147483648 = 2147483647,
	// exactly the maximum. Adding 10 to one below the maximum answers 10 although the count rises
	// by 1.
	const FCase Cases[] = {
		{ TEXT("remove more than held"), 30, TEXT("RemoveItemById"), 50, 30, 0 },
		{ TEXT("remove part"), 30, TEXT("RemoveItemById"), 10, 10, 20 },
		{ TEXT("add"), 30, TEXT("AddItemById"), 20, 20, 50 },
		{ TEXT("negative add goes below 0"), 5, TEXT("AddItemById"), -8, -8, -3 },
		{ TEXT("negative remove raises"), 5, TEXT("RemoveItemById"), -4, -4, 9 },
		{ TEXT("add past the maximum"), MAX_int32 - 1, TEXT("AddItemById"), 10, 10, MAX_int32 },
		{ TEXT("add below the minimum"), MIN_int32 + 1, TEXT("AddItemById"), -10, -10, MIN_int32 },
		{ TEXT("negative remove at the maximum"), MAX_int32, TEXT("RemoveItemById"), -1, -1, MAX_int32 },
		{ TEXT("remove from the minimum"), MIN_int32, TEXT("RemoveItemById"), 5, MIN_int32, 0 },
		{ TEXT("remove the minimum from a negative"), -1, TEXT("RemoveItemById"), MIN_int32, MIN_int32, MAX_int32 },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		UTavrinTestSorvaneLike* Inventory = NewObject<UTavrinTestSorvaneLike>();
		Inventory->Counts.Add(Wood, Case.Held);
		EXPECT_EQ(CallItemFunction(Inventory, Case.Function, Wood, Case.Count), Case.Answer);
		// The count is read back by name as well, so the stored value is seen the way a foreign
		// caller would see it; the 0 passed here is just a filler.
		EXPECT_EQ(CallItemFunction(Inventory, TEXT("GetItemCountById"), Wood, 0), Case.After);
	}

	UTavrinTestSorvaneLike* Empty = NewObject<UTavrinTestSorvaneLike>();
	EXPECT_EQ(CallItemFunction(Empty, TEXT("GetItemCountById"), Wood, 0), 0);
	EXPECT_FALSE(Empty->Counts.Contains(Wood)) << "counting creates no entry";
	EXPECT_EQ(CallItemFunction(Empty, TEXT("RemoveItemById"), Wood, 5), 0);
	EXPECT_EQ(Empty->Counts.FindRef(Wood), 0) << "removing creates the entry with 0";
}

// Behind the automatic cost adapter a removal that comes short is a failed payment, and what it took
// stays taken, as with the other product's inventory.
TEST(TavrinTestAdapters, TheAutomaticAdapterPaysFromTheTestInventory)
{
	TavrinBuildingTest::FWorld World;
	APawn* Pawn = World.Get()->SpawnActor<APawn>();
	// The adapter below is handed the pawn alone, so it has to find this inventory among the
	// pawn's components by itself.
	UTavrinTestSorvaneLike* Inventory = NewObject<UTavrinTestSorvaneLike>(Pawn, TEXT("Inventory"));
	Inventory->RegisterComponent();
	Inventory->Counts.Add(Wood, 80);
	UTavrinCostAdapter_Auto* Adapter = NewObject<UTavrinCostAdapter_Auto>();

	FTavrinItemCost Line;
	Line.ItemId = Wood;
	Line.Count = 50;
	EXPECT_EQ(Adapter->GetItemCount(Pawn, Wood), 80);
	// Paying 50 of 80 leaves 30, which no longer covers the same line of 50, so the last check
	// must answer no.
	EXPECT_TRUE(Adapter->Pay(Pawn, { Line }));
	EXPECT_EQ(Inventory->Counts.FindRef(Wood), 30);
	EXPECT_FALSE(Adapter->CanAfford(Pawn, { Line }));
}

namespace
{
	// The fixture is derived just to give these tests a suite name of their own; the building,
	// settings and helpers come from the base.
	class TavrinTestRaidRulesTest : public TavrinDamageTest::FDamageTest
	{
	};
}

TEST_F(TavrinTestRaidRulesTest, RefusesEveryHitUnderTheCustomRule)
{
	const int32 Piece = TavrinBuildingTest::Add(Building, WallPiece, FVector(0.0f, 0.0f, 0.0f), 0.0f, 0, 0, -1.0f, true);
	// Both settings are needed before the first hit: the rule selects custom handling and the
	// class says which object to ask.
	Settings->RaidRule = ETavrinRaidRule::Custom;
	Settings->RaidRulesClass = UTavrinTestRaidRules::StaticClass();

	struct FAttackerCase
	{
		const TCHAR* Name;
		AController* Controller;
	};
	// The three differ in their relation to the building, and the admin is included to show that
	// this rule makes no exception even there.
	const FAttackerCase Attackers[] = {
		{ TEXT("owner"), Attacker(TEXT("Owner"), 3) },
		{ TEXT("stranger"), Attacker(TEXT("Stranger"), 4) },
		{ TEXT("admin"), Attacker(TEXT("Admin"), -1, true) },
	};
	for (const FAttackerCase& Case : Attackers)
	{
		SCOPED_TRACE(Case.Name);
		ETavrinResult Result;
		EXPECT_EQ(Apply(Building, Piece, 100.0f, Result, Case.Controller, FName(TEXT("Axe"))), 0.0f);
		EXPECT_EQ(Result, ETavrinResult::RaidingDisabled);
	}
	// Three hits of 100 would have shown in the health, so the full 1000 proves that a refusal
	// takes nothing, beyond what the returned 0 claims.
	EXPECT_EQ(Building->FindPiece(Piece)->Health, 1000.0f);

	ETavrinResult Result;
	// The piece, the amount and the rule are unchanged and just the controller and tool are left
	// out, so the refusals above came from asking the rule and not from a piece that cannot be
	// damaged.
	EXPECT_GT(Apply(Building, Piece, 100.0f, Result), 0.0f) << "damage without an instigator is never asked about";
	EXPECT_EQ(Result, ETavrinResult::Ok);
}
