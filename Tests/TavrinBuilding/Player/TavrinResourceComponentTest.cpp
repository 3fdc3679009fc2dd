// The resource component as an inventory: additions and removals of single items and of cost lists
// (all or nothing), counts kept within [0, INT32_MAX] without wrapping, ids compared as names, and
// the starting resources given once, on the server, when play begins.
#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "Net/UnrealNetwork.h"
#include "UObject/Package.h"
#include "UObject/UnrealType.h"
#include "Player/TavrinInventoryInterface.h"
#include "Player/TavrinResourceComponent.h"
#include "Data/TavrinBuildingTestUtils.h"
#include "Player/TavrinInventoryTestUtils.h"

#include <gtest/gtest.h>

using namespace TavrinBuildingTest;

using namespace TavrinInventoryTest;

namespace
{
	const FName Wood(TEXT("Wood"));
	const FName Stone(TEXT("Stone"));
}

TEST(TavrinResourceComponent, DeclaresItsInventoryAsScriptsAndTheNetworkSeeIt)
{
	UClass* Class = UTavrinResourceComponent::StaticClass();
	EXPECT_TRUE(Class->ImplementsInterface(UTavrinInventoryInterface::StaticClass()));
	TArray<FString> Names;
	// Inherited properties are left out, and the joined names follow the order of declaration, so
	// adding, renaming or reordering a property of the class fails the comparison below.
	for (TFieldIterator<FProperty> It(Class, EFieldIteratorFlags::ExcludeSuper); It; ++It)
	{
		Names.Add(It->GetName());
	}
	EXPECT_EQ(FString::Join(Names, TEXT(",")), FString(TEXT("StartingResources,DisplayNames,Resources")));
	for (const TCHAR* Editable : { TEXT("StartingResources"), TEXT("DisplayNames") })
	{
		const FProperty* Property = FindFProperty<FProperty>(Class, Editable);
		// All three flags together mean that the editor may set the value while scripts may just
		// read it. The check after it makes sure the value is not replicated.
		EXPECT_TRUE(Property->HasAllPropertyFlags((EPropertyFlags)(CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly))) << Editable;
		EXPECT_FALSE(Property->HasAnyPropertyFlags(CPF_Net)) << Editable;
	}
	const FProperty* Resources = FindFProperty<FProperty>(Class, TEXT("Resources"));
	EXPECT_TRUE(Resources->HasAnyPropertyFlags(CPF_Net));
	// The counts themselves are hidden from the editor and from scripts, which leaves the
	// component's functions as the way to them.
	EXPECT_FALSE(Resources->HasAnyPropertyFlags((EPropertyFlags)(CPF_Edit | CPF_BlueprintVisible)));

	UTavrinResourceComponent* Component = NewObject<UTavrinResourceComponent>();
	EXPECT_TRUE(Component->GetIsReplicated());
	EXPECT_FALSE(Component->PrimaryComponentTick.bCanEverTick);
	TArray<FLifetimeProperty> Lifetime;
	Component->GetLifetimeReplicatedProps(Lifetime);
	// The entry is matched by the property itself, so its condition is known to belong to
	// Resources and not to something a parent class registered.
	const FLifetimeProperty* Entry = Lifetime.FindByPredicate([Resources](const FLifetimeProperty& Each) { return Each.Property == Resources; });
	ASSERT_NE(Entry, nullptr);
	EXPECT_EQ(Entry->Condition, COND_OwnerOnly) << "only the owning player's connection carries the counts";

	for (const TCHAR* AuthorityOnly : { TEXT("AddResource"), TEXT("RemoveResource") })
	{
		// The authority flag is what makes a script's call on a client do nothing, so losing it
		// would let client scripts alter their local counts.
		EXPECT_TRUE(Class->FindFunctionByName(AuthorityOnly)->HasAllFunctionFlags((EFunctionFlags)(FUNC_BlueprintCallable | FUNC_BlueprintAuthorityOnly))) << AuthorityOnly;
	}
	for (const TCHAR* Pure : { TEXT("GetResource"), TEXT("GetResources") })
	{
		EXPECT_TRUE(Class->FindFunctionByName(Pure)->HasAllFunctionFlags((EFunctionFlags)(FUNC_BlueprintPure | FUNC_Const))) << Pure;
	}
	Component->MarkPendingKill();
}

TEST(TavrinResourceComponent, CountsChangeAsTheRulesSayAndNeverWrap)
{
	// Add and Remove use the first line of a step and go through the component's own functions;
	// the other two pass the whole list through the inventory interface.
	enum class EOp
	{
		Add,
		Remove,
		AddItems,
		RemoveItems
	};
	struct FStep
	{
		EOp Op;
		TArray<FTavrinItemCost> Lines;
		// Additions return nothing, so their steps must expect true, the value the result starts
		// with.
		bool bExpected;
	};
	struct FCase
	{
		const char* Name;
		TArray<FStep> Steps;
		// The counts after the last step, in order of first addition; an empty text means that no
		// entry exists, which differs from an entry of 0.
		const TCHAR* Expected;
	};
	// In the case of two equal lines, 60 Wood covers each 40 by itself, so the removal succeeds
	// and the count goes 60, 20, then 0 instead of -20. Adding -5 of a new item creates an entry
	// of 0, whereas adding 0 creates none. Removing MIN_int32 from 5 would give 5 + 2147483648,
	// beyond the range, so the count stops at 2147483647.
	const FCase Cases[] = {
		{ "removing more than is held changes nothing", { { EOp::Add, { Line(Wood, 40) }, true }, { EOp::Remove, { Line(Wood, 50) }, false } }, TEXT("Wood=40") },
		{ "removing all leaves an entry of 0", { { EOp::Add, { Line(Wood, 50) }, true }, { EOp::Remove, { Line(Wood, 50) }, true } }, TEXT("Wood=0") },
		{ "removing nothing or a negative count always succeeds", { { EOp::Remove, { Line(Wood, 0) }, true }, { EOp::Remove, { Line(Stone, -7) }, true } }, TEXT("Stone=7") },
		{ "a negative addition of an item never held appends 0", { { EOp::Add, { Line(Wood, -5) }, true } }, TEXT("Wood=0") },
		{ "a negative addition stops at 0", { { EOp::Add, { Line(Wood, 3) }, true }, { EOp::Add, { Line(Wood, -10) }, true } }, TEXT("Wood=0") },
		{ "None and 0 add nothing", { { EOp::Add, { Line(NAME_None, 5) }, true }, { EOp::Add, { Line(Wood, 0) }, true } }, TEXT("") },
		{ "None holds nothing to remove", { { EOp::Remove, { Line(NAME_None, 1) }, false } }, TEXT("") },
		{ "ids ignore case", { { EOp::Add, { Line(FName(TEXT("Wood")), 2) }, true }, { EOp::Add, { Line(FName(TEXT("WOOD")), 3) }, true } }, TEXT("Wood=5") },
		{ "entries keep the order of first addition", { { EOp::AddItems, { Line(Stone, 1), Line(Wood, 2), Line(Stone, 3) }, true } }, TEXT("Stone=4,Wood=2") },
		{ "two lines of one item are each checked alone",
			{ { EOp::Add, { Line(Wood, 60) }, true }, { EOp::RemoveItems, { Line(Wood, 40), Line(Wood, 40) }, true } }, TEXT("Wood=0") },
		{ "a list that one line cannot cover removes nothing",
			{ { EOp::AddItems, { Line(Wood, 10), Line(Stone, 300) }, true }, { EOp::RemoveItems, { Line(Wood, 10), Line(Stone, 500) }, false } }, TEXT("Wood=10,Stone=300") },
		{ "an empty list is removed", { { EOp::RemoveItems, {}, true } }, TEXT("") },
		{ "a negative line of a list adds", { { EOp::RemoveItems, { Line(Wood, -4) }, true } }, TEXT("Wood=4") },
		{ "a negative line of an addition subtracts down to 0",
			{ { EOp::AddItems, { Line(Wood, 5), Line(Wood, -9), Line(Stone, 0), Line(NAME_None, 8) }, true } }, TEXT("Wood=0") },
		{ "the maximum added twice stays the maximum", { { EOp::Add, { Line(Wood, MAX_int32) }, true }, { EOp::Add, { Line(Wood, MAX_int32) }, true } }, TEXT("Wood=2147483647") },
		{ "the minimum added is 0", { { EOp::Add, { Line(Wood, 5) }, true }, { EOp::Add, { Line(Wood, MIN_int32) }, true } }, TEXT("Wood=0") },
		{ "removing the minimum adds up to the maximum", { { EOp::Add, { Line(Wood, 5) }, true }, { EOp::Remove, { Line(Wood, MIN_int32) }, true } }, TEXT("Wood=2147483647") },
		{ "removing the minimum from the maximum stays the maximum",
			{ { EOp::Add, { Line(Wood, MAX_int32) }, true }, { EOp::Remove, { Line(Wood, MIN_int32) }, true } }, TEXT("Wood=2147483647") },
		{ "the maximum is removed whole", { { EOp::Add, { Line(Wood, MAX_int32) }, true }, { EOp::Remove, { Line(Wood, MAX_int32) }, true } }, TEXT("Wood=0") },
		{ "a list line of the minimum adds up to the maximum", { { EOp::RemoveItems, { Line(Wood, MIN_int32), Line(Wood, MIN_int32) }, true } }, TEXT("Wood=2147483647") },
		{ "a list of maximums stays the maximum", { { EOp::AddItems, { Line(Wood, MAX_int32), Line(Wood, MAX_int32), Line(Wood, 1) }, true } }, TEXT("Wood=2147483647") },
	};
	for (const FCase& Case : Cases)
	{
		// Each case gets its own component, so no counts carry over. It has no owner and never
		// begins play, so starting resources play no part either.
		UTavrinResourceComponent* Component = NewObject<UTavrinResourceComponent>();
		for (int32 Index = 0; Index < Case.Steps.Num(); ++Index)
		{
			const FStep& Step = Case.Steps[Index];
			bool bResult = true;
			switch (Step.Op)
			{
			case EOp::Add:
				Component->AddResource(Step.Lines[0].ItemId, Step.Lines[0].Count);
				break;
			case EOp::Remove:
				bResult = Component->RemoveResource(Step.Lines[0].ItemId, Step.Lines[0].Count);
				break;
			case EOp::AddItems:
				ITavrinInventoryInterface::Execute_TavrinAddItems(Component, Step.Lines);
				break;
			case EOp::RemoveItems:
				bResult = ITavrinInventoryInterface::Execute_TavrinRemoveItems(Component, Step.Lines);
				break;
			}
			EXPECT_EQ(bResult, Step.bExpected) << Case.Name << ", step " << Index;
		}
		EXPECT_EQ(Held(Component), FString(Case.Expected)) << Case.Name;
		// The list, the direct getter and the interface must agree on every entry, so a change to
		// one way of reading cannot drift from the others.
		for (const FTavrinItemCost& Entry : Component->GetResources())
		{
			EXPECT_EQ(Component->GetResource(Entry.ItemId), Entry.Count) << Case.Name;
			EXPECT_EQ(ITavrinInventoryInterface::Execute_TavrinGetItemCount(Component, Entry.ItemId), Entry.Count) << Case.Name;
		}
		// An id without an entry reads as 0 and is no error.
		EXPECT_EQ(Component->GetResource(FName(TEXT("NeverHeld"))), 0) << Case.Name;
		Component->MarkPendingKill();
	}
}

TEST(TavrinResourceComponent, StartingResourcesAreGivenOnceOnTheServer)
{
	// For the server case the lines add up in order: Wood 600, Stone 300, the None line and the 0
	// line dropped, IronIngot 80, then "wood" joins the first entry because names ignore case,
	// giving 610. Wood keeps its first place.
	const TArray<FTavrinItemCost> Starting = {
		Line(Wood, 600), Line(Stone, 300), Line(NAME_None, 5), Line(Wood, 0), Line(FName(TEXT("IronIngot")), 80), Line(FName(TEXT("wood")), 10),
	};
	struct FCase
	{
		const char* Name;
		bool bHasOwner;
		// Has no effect when bHasOwner is false, since there is then no actor to carry the role.
		ENetRole OwnerRole;
		bool bHoldsSomethingFirst;
		const TCHAR* Expected;
	};
	// In the second case the single Stone held beforehand blocks the whole list: the result is
	// Stone=1, not a merge that would give 301. The last two cases show that an owner with
	// authority is needed.
	const FCase Cases[] = {
		{ "on the server: in order, duplicates summed, empty lines dropped", true, ROLE_Authority, false, TEXT("Wood=610,Stone=300,IronIngot=80") },
		{ "counts held already", true, ROLE_Authority, true, TEXT("Stone=1") },
		{ "on a client", true, ROLE_SimulatedProxy, false, TEXT("") },
		{ "without an owner", false, ROLE_Authority, false, TEXT("") },
	};
	for (const FCase& Case : Cases)
	{
		FWorld World;
		UObject* Outer = GetTransientPackage();
		if (Case.bHasOwner)
		{
			AActor* Owner = World.Get()->SpawnActor<AActor>();
			// The role must be set before the component is registered below, because beginning
			// play is when the component decides whether to give the resources.
			Owner->SetRole(Case.OwnerRole);
			Outer = Owner;
		}
		UTavrinResourceComponent* Component = NewObject<UTavrinResourceComponent>(Outer);
		// Set before play begins, as the list is read at that moment and given just once.
		Component->StartingResources = Starting;
		if (Case.bHoldsSomethingFirst)
		{
			Component->AddResource(Stone, 1);
		}
		if (Case.bHasOwner)
		{
			// Registering with an actor in this world also begins play for the component, which
			// the assertion below confirms.
			Component->RegisterComponent();
		}
		else
		{
			// With no actor to register with, play is begun by hand, so this case reaches the same
			// code as the others.
			Component->BeginPlay();
		}
		// Without this check, the cases that expect empty counts would also pass if play had never
		// begun.
		ASSERT_TRUE(Component->HasBegunPlay()) << Case.Name;
		EXPECT_EQ(Held(Component), FString(Case.Expected)) << Case.Name;
		if (!Case.bHasOwner)
		{
			// An ownerless component has no actor to be cleaned up with, so it is released here.
			Component->MarkPendingKill();
		}
	}
}

// Callers test for the interface themselves: the dispatcher keeps the engine's assertion.
TEST(TavrinInventoryInterfaceDeathTest, DispatchingToAnObjectWithoutTheInterfaceStopsTheProgram)
{
	UObject* Plain = GetTransientPackage();
	// Confirms the premise first: if this object did implement the interface, the calls below
	// would say nothing about the assertion.
	ASSERT_FALSE(Plain->GetClass()->ImplementsInterface(UTavrinInventoryInterface::StaticClass()));
	// The call runs in a child process whose error output must contain the given text, so the test
	// itself goes on after the program there stops.
	EXPECT_DEATH(ITavrinInventoryInterface::Execute_TavrinGetItemCount(Plain, Wood), "ImplementsInterface");
	EXPECT_DEATH(ITavrinInventoryInterface::Execute_TavrinRemoveItems(Plain, {}), "ImplementsInterface");
}
