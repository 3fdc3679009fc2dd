// What the three adapters answer, and how affordability and payment read the five events: lines of
// one item summed in 64 bits, empty lines asking nothing, the first short item ending the check, and
// a script subclass's events being what CanAfford and Pay see.
#include "CoreMinimal.h"
#include "GameFramework/Pawn.h"
#include "UObject/Package.h"
#include "Data/TavrinSettings.h"
#include "Player/TavrinCostAdapter.h"
#include "Player/TavrinCostAdapter_Auto.h"
#include "Player/TavrinCostAdapter_Free.h"
#include "Player/TavrinInventoryInterface.h"
#include "Player/TavrinResourceComponent.h"
#include "Data/TavrinBuildingTestUtils.h"
#include "Player/TavrinInventoryTestUtils.h"
#include "TestScriptClass.h"

#include <gtest/gtest.h>

using namespace TavrinBuildingTest;
using namespace TavrinInventoryTest;

namespace
{
	// The base adapter is abstract: a script subclass that overrides nothing behaves as the base.
	UTavrinCostAdapter* MakeBaseAdapter()
	{
		// The static keeps one generated class for the whole run, so a second call makes another
		// object of that class and not another class of the same name.
		static UClass* const Class = FTestScriptClass(UTavrinCostAdapter::StaticClass(), TEXT("PlainCostAdapter")).Create();
		return NewObject<UTavrinCostAdapter>(GetTransientPackage(), Class);
	}

	// Gives Actor a registered component holding Counts. The items go in through the interface's
	// Execute_ call, as for an inventory written in script. The tests rely on a new component
	// starting without these items: 69 Wood added must be read back as 69.
	UTavrinResourceComponent* AddResources(AActor* Actor, const TArray<FTavrinItemCost>& Counts)
	{
		UTavrinResourceComponent* Component = NewObject<UTavrinResourceComponent>(Actor);
		Component->RegisterComponent();
		ITavrinInventoryInterface::Execute_TavrinAddItems(Component, Counts);
		return Component;
	}
}

TEST(TavrinCostAdapter, ScriptsOverrideTheFiveEventsAndCallTheRest)
{
	const struct
	{
		const TCHAR* Name;
		bool bEvent;
		bool bPure;
	} Functions[] = {
		{ TEXT("GetItemName"), true, true },
		{ TEXT("IsFree"), true, true },
		{ TEXT("AddItems"), true, false },
		{ TEXT("RemoveItems"), true, false },
		{ TEXT("GetItemCount"), true, true },
		{ TEXT("CanAfford"), false, true },
		{ TEXT("Pay"), false, false },
	};
	for (const auto& Expected : Functions)
	{
		const UFunction* Function = UTavrinCostAdapter::StaticClass()->FindFunctionByName(Expected.Name);
		ASSERT_NE(Function, nullptr) << Expected.Name;
		EXPECT_TRUE(Function->HasAllFunctionFlags(FUNC_BlueprintCallable)) << Expected.Name;
		EXPECT_EQ(Function->HasAnyFunctionFlags(FUNC_BlueprintEvent), Expected.bEvent) << Expected.Name;
		// This check and the next work as a pair. For a pure function the first demands both
		// flags; for any other the second demands that neither is set. A function carrying only
		// one of the two therefore fails, whichever way bPure stands.
		EXPECT_EQ(Function->HasAllFunctionFlags(EFunctionFlags(FUNC_BlueprintPure | FUNC_Const)), Expected.bPure) << Expected.Name;
		EXPECT_EQ(Function->HasAnyFunctionFlags(EFunctionFlags(FUNC_BlueprintPure | FUNC_Const)), Expected.bPure) << Expected.Name;
	}
	// The inventory functions all have to be events, so this table has no column for it and the
	// loop demands the event flag of each.
	const struct
	{
		const TCHAR* Name;
		bool bPure;
	} InventoryFunctions[] = { { TEXT("TavrinAddItems"), false }, { TEXT("TavrinRemoveItems"), false }, { TEXT("TavrinGetItemCount"), true } };
	for (const auto& Expected : InventoryFunctions)
	{
		const UFunction* Function = UTavrinInventoryInterface::StaticClass()->FindFunctionByName(Expected.Name);
		ASSERT_NE(Function, nullptr) << Expected.Name;
		EXPECT_TRUE(Function->HasAllFunctionFlags(EFunctionFlags(FUNC_BlueprintCallable | FUNC_BlueprintEvent))) << Expected.Name;
		EXPECT_EQ(Function->HasAllFunctionFlags(EFunctionFlags(FUNC_BlueprintPure | FUNC_Const)), Expected.bPure) << Expected.Name;
	}
}

TEST(TavrinCostAdapter, TheBaseOwnsNothingAndTheFreeAdapterEverything)
{
	FWorld World;
	APawn* Pawn = World.Get()->SpawnActor<APawn>();
	UTavrinCostAdapter* Base = MakeBaseAdapter();
	UTavrinCostAdapter* Free = NewObject<UTavrinCostAdapter_Free>();
	EXPECT_TRUE(UTavrinCostAdapter::StaticClass()->HasAnyClassFlags(CLASS_Abstract));

	const TArray<FTavrinItemCost> Nothing;
	// The three ways a line can be empty: zero count, no id, negative count. Against the base,
	// which holds 0, the line without an id is the telling one for CanAfford: counted, it would
	// need 5 and fail.
	const TArray<FTavrinItemCost> Skipped = { Line(TEXT("Wood"), 0), Line(NAME_None, 5), Line(TEXT("Stone"), -1) };
	const TArray<FTavrinItemCost> OneWood = { Line(TEXT("Wood"), 1) };
	// Together 4294967294, which in 32 bits would wrap to -2 and look covered by the base's count
	// of 0. The sum is also far above the free adapter's 999999, so that adapter's yes cannot come
	// from comparing counts.
	const TArray<FTavrinItemCost> Huge = { Line(TEXT("Wood"), MAX_int32), Line(TEXT("Wood"), MAX_int32) };
	struct FCase
	{
		const char* Name;
		UTavrinCostAdapter* Adapter;
		int32 Count;
		bool bFree;
		bool bRemoves;
		bool bAffordsOneWood;
		bool bAffordsHuge;
	};
	const FCase Cases[] = {
		{ "base", Base, 0, false, false, false, false },
		{ "free", Free, 999999, true, true, true, true },
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(Case.Adapter->GetItemCount(Pawn, FName(TEXT("Wood"))), Case.Count) << Case.Name;
		// Neither adapter needs a pawn to answer: null gives the same count as a real one.
		EXPECT_EQ(Case.Adapter->GetItemCount(nullptr, FName(TEXT("Wood"))), Case.Count) << Case.Name;
		EXPECT_EQ(Case.Adapter->IsFree(Pawn), Case.bFree) << Case.Name;
		EXPECT_EQ(Case.Adapter->RemoveItems(Pawn, OneWood), Case.bRemoves) << Case.Name;
		EXPECT_TRUE(Case.Adapter->CanAfford(Pawn, Nothing)) << Case.Name;
		EXPECT_TRUE(Case.Adapter->CanAfford(Pawn, Skipped)) << Case.Name << ": lines without id or count ask for nothing";
		EXPECT_EQ(Case.Adapter->CanAfford(Pawn, OneWood), Case.bAffordsOneWood) << Case.Name;
		EXPECT_EQ(Case.Adapter->CanAfford(Pawn, Huge), Case.bAffordsHuge) << Case.Name;
		// The base's RemoveItems says no, so an empty cost is paid without asking it.
		EXPECT_TRUE(Case.Adapter->Pay(Pawn, Nothing)) << Case.Name;
		// Skipped has lines but asks for nothing, so it must be paid like the empty cost; handed
		// to the base's RemoveItems it would be refused.
		EXPECT_TRUE(Case.Adapter->Pay(Pawn, Skipped)) << Case.Name;
		EXPECT_EQ(Case.Adapter->Pay(Pawn, OneWood), Case.bAffordsOneWood) << Case.Name;
		Case.Adapter->AddItems(Pawn, OneWood);
		// The base and free adapters show the id as it is written. Only the automatic adapter,
		// tested below, puts the space into "Iron Ingot".
		EXPECT_STREQ(*Case.Adapter->GetItemName(FName(TEXT("IronIngot"))).ToString(), TEXT("IronIngot")) << Case.Name;
	}
}

TEST(TavrinCostAdapter, TheAutomaticAdapterShowsIdsInDisplayForm)
{
	UTavrinCostAdapter* Auto = NewObject<UTavrinCostAdapter_Auto>();
	// Capitals and underscores both separate words, so two spellings of an id can share one shown
	// name. The b of "bRope" stays as a word of its own; it is not dropped as the prefix of a bool
	// would be.
	const struct
	{
		const TCHAR* Id;
		const TCHAR* Shown;
	} Cases[] = {
		{ TEXT("IronIngot"), TEXT("Iron Ingot") },
		{ TEXT("iron_ingot"), TEXT("Iron Ingot") },
		{ TEXT("Wood"), TEXT("Wood") },
		{ TEXT("bRope"), TEXT("B Rope") },
	};
	for (const auto& Case : Cases)
	{
		EXPECT_STREQ(*Auto->GetItemName(FName(Case.Id)).ToString(), Case.Shown) << *FString(Case.Id);
	}
}

TEST(TavrinCostAdapter, LinesOfOneItemAreSummedWithoutWrapping)
{
	FWorld World;
	APawn* Pawn = World.Get()->SpawnActor<APawn>();
	// Wood is one short of the 70 that several cases ask for, and Stone is at the int32 limit, so
	// that any sum above it has to be seen as larger than what is held.
	UTavrinResourceComponent* Resources = AddResources(Pawn, { Line(TEXT("Wood"), 69), Line(TEXT("Stone"), MAX_int32) });
	UTavrinCostAdapter* Auto = NewObject<UTavrinCostAdapter_Auto>();
	// Summed in 32 bits, twice the maximum would become -2 and the maximum plus one would become
	// -2147483648, both below the Stone held. FName compares without case, so Wood 30 and WOOD 39
	// make 69, exactly what is there. The negative line is skipped, not subtracted, which leaves
	// 70 against 69.
	const struct
	{
		const char* Name;
		TArray<FTavrinItemCost> Cost;
		bool bAffordable;
	} Cases[] = {
		{ "30 and 40 need 70", { Line(TEXT("Wood"), 30), Line(TEXT("Wood"), 40) }, false },
		{ "ids ignore case", { Line(TEXT("Wood"), 30), Line(TEXT("WOOD"), 39) }, true },
		{ "the maximum is affordable", { Line(TEXT("Stone"), MAX_int32) }, true },
		{ "twice the maximum is not", { Line(TEXT("Stone"), MAX_int32), Line(TEXT("Stone"), MAX_int32) }, false },
		{ "the maximum and one more is not", { Line(TEXT("Stone"), MAX_int32), Line(TEXT("Stone"), 1) }, false },
		{ "a negative line lowers nothing", { Line(TEXT("Wood"), MIN_int32), Line(TEXT("Wood"), 70) }, false },
	};
	for (const auto& Case : Cases)
	{
		EXPECT_EQ(Auto->CanAfford(Pawn, Case.Cost), Case.bAffordable) << Case.Name;
	}

	// Paid as the lines stand: two removals of one item, taken only when the whole cost is there.
	const TArray<FTavrinItemCost> Cost = { Line(TEXT("Wood"), 30), Line(NAME_None, 9), Line(TEXT("Wood"), 40) };
	EXPECT_FALSE(Auto->Pay(Pawn, Cost));
	// The 69 held would cover the first line alone. A payment that removed line by line until one
	// failed would leave 39 here.
	EXPECT_EQ(Resources->GetResource(FName(TEXT("Wood"))), 69);
	Resources->AddResource(FName(TEXT("Wood")), 1);
	// With 70 held, 30 and 40 leave nothing over, and the 9 without an id neither blocks the
	// payment nor takes anything.
	EXPECT_TRUE(Auto->Pay(Pawn, Cost));
	EXPECT_EQ(Resources->GetResource(FName(TEXT("Wood"))), 0);
}

TEST(TavrinCostAdapter, AScriptSubclassOverrideIsWhatAffordingAndPayingSee)
{
	// State shared by the test and the script bodies below. They capture it by reference, so
	// changing bFree or Counts alters the adapter's next answer, and it must outlive every call to
	// the adapter. Asked gets one entry per GetItemCount call, Removed one per RemoveItems call.
	struct FScript
	{
		bool bFree = false;
		TMap<FName, int32> Counts;
		TArray<FString> Asked;
		TArray<FString> Removed;
	};
	FScript Script;
	UClass* Class = FTestScriptClass(UTavrinCostAdapter_Auto::StaticClass())
		.Function(TEXT("IsFree"), [&Script](const FTestScriptCall& Call) { Call.Return<bool>(Script.bFree); })
		.Function(TEXT("GetItemCount"), [&Script](const FTestScriptCall& Call)
		{
			const FName Item = Call.Param<FName>(TEXT("ItemId"));
			Script.Asked.Add(Item.ToString());
			const int32* Held = Script.Counts.Find(Item);
			// An item missing from Counts is held zero times, which is how Stone becomes the short
			// item below.
			Call.Return<int32>(Held ? *Held : 0);
		})
		.Function(TEXT("RemoveItems"), [&Script](const FTestScriptCall& Call)
		{
			Script.Removed.Add(Listed(Call.Param<TArray<FTavrinItemCost>>(TEXT("Items"))));
			Call.Return<bool>(true);
		})
		.Create();
	FWorld World;
	APawn* Pawn = World.Get()->SpawnActor<APawn>();
	UTavrinCostAdapter* Adapter = NewObject<UTavrinCostAdapter>(GetTransientPackage(), Class);
	Script.Counts.Add(FName(TEXT("Wood")), 70);

	// The native bodies would call a pawn without inventory free, with 999999 of everything.
	ASSERT_TRUE(GetDefault<UTavrinSettings>()->bFreeBuildWithoutInventory);
	// Calling _Implementation skips the event dispatch and so reaches the native bodies in spite
	// of the overrides. If CanAfford used them too, the 71 Wood and the Stone below would be
	// affordable.
	EXPECT_TRUE(Adapter->IsFree_Implementation(Pawn));
	EXPECT_EQ(Adapter->GetItemCount_Implementation(Pawn, FName(TEXT("Stone"))), 999999);

	EXPECT_TRUE(Adapter->CanAfford(Pawn, { Line(TEXT("Wood"), 30), Line(TEXT("Wood"), 40) }));
	EXPECT_FALSE(Adapter->CanAfford(Pawn, { Line(TEXT("Wood"), 71) }));
	EXPECT_FALSE(Adapter->CanAfford(Pawn, { Line(TEXT("Stone"), 1), Line(TEXT("Wood"), 1) }));
	// One entry for the first call, whose two Wood lines are asked about once as 70; one for the
	// 71 Wood; and one for the last call, where Stone is short and Wood is never reached.
	EXPECT_EQ(FString::Join(Script.Asked, TEXT(",")), FString(TEXT("Wood,Wood,Stone"))) << "each id once; the first short one ends the check";

	Script.Asked.Reset();
	// The lines are summed only for the check. RemoveItems receives them separately and in order,
	// without the empty one between them.
	EXPECT_TRUE(Adapter->Pay(Pawn, { Line(TEXT("Wood"), 30), Line(TEXT("Wood"), 0), Line(TEXT("Wood"), 40) }));
	EXPECT_FALSE(Adapter->Pay(Pawn, { Line(TEXT("Stone"), 1) }));
	// Commas part the lines of one call and bars would part calls, so this is a single removal.
	// The unaffordable Stone never got as far as RemoveItems, although the script would have
	// answered true.
	EXPECT_EQ(FString::Join(Script.Removed, TEXT("|")), FString(TEXT("Wood=30,Wood=40")));
	EXPECT_EQ(FString::Join(Script.Asked, TEXT(",")), FString(TEXT("Wood,Stone")));

	Script.bFree = true;
	Script.Asked.Reset();
	Script.Removed.Reset();
	// Counts still has no Stone, so only bFree can make these two calls succeed.
	EXPECT_TRUE(Adapter->CanAfford(Pawn, { Line(TEXT("Stone"), 5) }));
	EXPECT_TRUE(Adapter->Pay(Pawn, { Line(TEXT("Stone"), 5) }));
	EXPECT_TRUE(Script.Asked.IsEmpty()) << "a free builder's counts are not asked";
	EXPECT_TRUE(Script.Removed.IsEmpty()) << "nor anything taken";
}
