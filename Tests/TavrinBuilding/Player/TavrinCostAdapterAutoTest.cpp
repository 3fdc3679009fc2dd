// Which inventory the automatic adapter finds around a builder, and how it talks to each kind: an
// interface inventory (native or script-only) through the dispatchers, another product's inventory
// through its functions by name (never one of the wrong shape), and none at all as the settings say.
#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "UObject/Package.h"
#include "Data/TavrinSettings.h"
#include "Player/TavrinCostAdapter_Auto.h"
#include "Player/TavrinInventoryInterface.h"
#include "Player/TavrinResourceComponent.h"
#include "InventoryTestTypes.h"
#include "Data/TavrinBuildingTestUtils.h"
#include "Player/TavrinInventoryTestUtils.h"
#include "TestScriptClass.h"

#include <gtest/gtest.h>

using namespace TavrinBuildingTest;
using namespace TavrinInventoryTest;

namespace
{
	// The one item the single-item checks ask for. It is an FName, like the ids the inventories
	// log, so it appears as "Wood" in the expected call strings.
	const FName Wood(TEXT("Wood"));

	// A player as the game mode makes one: a pawn possessed by a controller, one player state.
	struct FPlayer
	{
		FWorld World;
		APawn* Pawn = nullptr;
		APlayerController* Controller = nullptr;
		APlayerState* State = nullptr;

		// The controller is given its player state before it possesses the pawn, because
		// possession hands the pawn the state the controller holds at that moment. With the two
		// steps swapped the pawn would have no player state, and the cases that put an inventory
		// on State and build with the pawn would not find it.
		FPlayer()
		{
			UWorld* W = World.Get();
			Pawn = W->SpawnActor<APawn>();
			Controller = W->SpawnActor<APlayerController>();
			State = W->SpawnActor<APlayerState>();
			Controller->PlayerState = State;
			Controller->Possess(Pawn);
		}

		// Class may be narrower than T: a class built at run time has no C++ type, so the caller
		// passes it here and gets the component back as its native parent. The actor is the
		// component's outer, and components land on it in the order of the calls, which the "added
		// before it" cases depend on.
		template <class T>
		T* Add(AActor* Actor, UClass* Class = T::StaticClass())
		{
			T* Component = NewObject<T>(Actor, Class);
			Component->RegisterComponent();
			return Component;
		}

		UTavrinResourceComponent* Resources(AActor* Actor, int32 WoodCount)
		{
			UTavrinResourceComponent* Component = Add<UTavrinResourceComponent>(Actor);
			Component->AddResource(Wood, WoodCount);
			return Component;
		}

		// Answer is the number this inventory reports for a count, so a test can tell from the
		// count alone which inventory was asked.
		UFakeInterfaceInventory* Interface(AActor* Actor, int32 Answer)
		{
			UFakeInterfaceInventory* Component = Add<UFakeInterfaceInventory>(Actor);
			Component->Answer = Answer;
			return Component;
		}

		UFakeNamedInventory* Named(AActor* Actor, int32 WoodCount)
		{
			UFakeNamedInventory* Component = Add<UFakeNamedInventory>(Actor);
			Component->Counts.Add(Wood, WoodCount);
			return Component;
		}

		// The owner goes in through the spawn parameters and is the tool's only link to the
		// player. The adapter has to follow it to get from the tool to the pawn or controller.
		AActor* Tool(AActor* Owner)
		{
			FActorSpawnParameters Params;
			Params.Owner = Owner;
			return World.Get()->SpawnActor<AActor>(FVector::ZeroVector, FRotator::ZeroRotator, Params);
		}
	};

	// Restores the settings' free building for pawns without inventory after each test.
	class TavrinCostAdapterAuto : public ::testing::Test
	{
	protected:
		UTavrinCostAdapter* Adapter = nullptr;
		// This is the class default object, shared by the whole process, so a value left changed
		// would reach the tests that run afterwards.
		UTavrinSettings* Settings = nullptr;
		bool bSavedFree = true;

		void SetUp() override
		{
			Adapter = NewObject<UTavrinCostAdapter_Auto>();
			Settings = GetMutableDefault<UTavrinSettings>();
			bSavedFree = Settings->bFreeBuildWithoutInventory;
		}

		void TearDown() override
		{
			Settings->bFreeBuildWithoutInventory = bSavedFree;
		}
	};
}

TEST_F(TavrinCostAdapterAuto, InterfaceInventoriesComeFirstThenByNameThenResourceComponents)
{
	// Arrange is a plain function pointer, so the lambdas in the table capture nothing and work
	// only on the player passed in. Expected serves two checks: the count, and through the value
	// 999999 whether building should be free.
	struct FCase
	{
		const char* Name;
		// Sets the inventories up and answers the builder.
		AActor* (*Arrange)(FPlayer& Player);
		int32 Expected;
	};
	// Rows that set up several inventories give each its own count, so the number returned names
	// the one that was found. Kind is decided before place: an interface inventory on the player
	// state (21) beats a by-name one on the pawn (30), although the pawn is searched first. Place
	// only decides between inventories of the same kind. The 999999 rows need free building to be
	// switched on in the settings, which this test reads as it finds them.
	const FCase Cases[] = {
		{ "a resource component alone", [](FPlayer& P) -> AActor* { P.Resources(P.Pawn, 10); return P.Pawn; }, 10 },
		{ "an interface inventory over a resource component added before it",
			[](FPlayer& P) -> AActor* { P.Resources(P.Pawn, 10); P.Interface(P.Pawn, 20); return P.Pawn; }, 20 },
		{ "a by-name inventory over a resource component added before it",
			[](FPlayer& P) -> AActor* { P.Resources(P.Pawn, 10); P.Named(P.Pawn, 30); return P.Pawn; }, 30 },
		{ "an interface inventory later in the order over a by-name one",
			[](FPlayer& P) -> AActor* { P.Named(P.Pawn, 30); P.Interface(P.State, 21); return P.Pawn; }, 21 },
		{ "a by-name inventory later in the order over a resource component",
			[](FPlayer& P) -> AActor* { P.Resources(P.Pawn, 10); P.Named(P.State, 31); return P.Pawn; }, 31 },
		{ "the pawn's before the controller's",
			[](FPlayer& P) -> AActor* { P.Interface(P.Controller, 22); P.Interface(P.Pawn, 23); return P.Pawn; }, 23 },
		{ "the controller's before the player state's",
			[](FPlayer& P) -> AActor* { P.Interface(P.State, 24); P.Interface(P.Controller, 25); return P.Pawn; }, 25 },
		{ "a controller as builder: its own before its pawn's",
			[](FPlayer& P) -> AActor* { P.Interface(P.Pawn, 26); P.Interface(P.Controller, 27); return P.Controller; }, 27 },
		{ "a tool of the pawn: its own before the pawn's",
			[](FPlayer& P) -> AActor* { AActor* Tool = P.Tool(P.Pawn); P.Interface(P.Pawn, 28); P.Interface(Tool, 29); return Tool; }, 29 },
		{ "a tool of the pawn reaches the pawn's controller", [](FPlayer& P) -> AActor* { P.Interface(P.Controller, 30); return P.Tool(P.Pawn); }, 30 },
		{ "a tool of the controller reaches the controller's pawn", [](FPlayer& P) -> AActor* { P.Interface(P.Pawn, 31); return P.Tool(P.Controller); }, 31 },
		{ "a component pending destruction is passed over",
			[](FPlayer& P) -> AActor* { P.Resources(P.Pawn, 10); P.Interface(P.Pawn, 32)->MarkPendingKill(); return P.Pawn; }, 10 },
		{ "an actor pending destruction is passed over with its components",
			[](FPlayer& P) -> AActor* { P.Resources(P.Pawn, 10); P.Interface(P.State, 33); P.State->Destroy(); return P.Pawn; }, 10 },
		{ "the pawn's player state, not the controller's",
			[](FPlayer& P) -> AActor* {
				// The controller's state is replaced after possession, so the pawn still holds
				// State while the controller points at Other. Getting 35 rather than 34 shows that
				// the search from a pawn takes the pawn's own reference.
				APlayerState* Other = P.World.Get()->SpawnActor<APlayerState>();
				P.Interface(Other, 34);
				P.Interface(P.State, 35);
				P.Controller->PlayerState = Other;
				return P.Pawn;
			}, 35 },
		{ "a pawn without player state: not the controller's",
			[](FPlayer& P) -> AActor* { P.Interface(P.State, 38); P.Pawn->SetPlayerState(nullptr); return P.Pawn; }, 999999 },
		{ "a controller without pawn: its player state",
			[](FPlayer& P) -> AActor* { P.Interface(P.Pawn, 36); P.Interface(P.State, 37); P.Controller->UnPossess(); return P.Controller; }, 37 },
		{ "no inventory", [](FPlayer& P) -> AActor* { return P.Pawn; }, 999999 },
		{ "no builder", [](FPlayer& P) -> AActor* { P.Resources(P.Pawn, 10); return nullptr; }, 999999 },
	};
	for (const FCase& Case : Cases)
	{
		// A new player and world for each row keep one row's inventories out of the next. The
		// adapter is the same object throughout, so a result it remembered from an earlier row
		// would show up as a wrong count.
		FPlayer Player;
		AActor* Builder = Case.Arrange(Player);
		EXPECT_EQ(Adapter->GetItemCount(Builder, Wood), Case.Expected) << Case.Name;
		EXPECT_EQ(Adapter->IsFree(Builder), Case.Expected == 999999) << Case.Name << ": free only without inventory";
	}
}

TEST_F(TavrinCostAdapterAuto, AScriptOnlyImplementerIsReachedThroughTheDispatcher)
{
	TArray<FString> Calls;
	// The class gains the interface at run time only, so its instances have no C++ interface part
	// to call through. Each function logs its call and then sets the return value. TavrinAddItems
	// is not given a body.
	UClass* ScriptInventory = FTestScriptClass(UActorComponent::StaticClass())
		.Implement(UTavrinInventoryInterface::StaticClass())
		.Function(TEXT("TavrinGetItemCount"), [&Calls](const FTestScriptCall& Call)
		{
			Calls.Add(TEXT("Count:") + Call.Param<FName>(TEXT("ItemId")).ToString());
			Call.Return<int32>(70);
		})
		.Function(TEXT("TavrinRemoveItems"), [&Calls](const FTestScriptCall& Call)
		{
			Calls.Add(TEXT("Remove:") + Listed(Call.Param<TArray<FTavrinItemCost>>(TEXT("Items"))));
			Call.Return<bool>(true);
		})
		.Create();
	// A resource component whose count a script overrides is still found as a resource component.
	UClass* ScriptResources = FTestScriptClass(UTavrinResourceComponent::StaticClass())
		.Function(TEXT("TavrinGetItemCount"), [](const FTestScriptCall& Call) { Call.Return<int32>(55); })
		.Create();

	{
		FPlayer Player;
		// These 10 are a decoy on the pawn: the 70 expected below must come from the script
		// inventory on the player state.
		Player.Resources(Player.Pawn, 10);
		UActorComponent* Inventory = Player.Add<UActorComponent>(Player.State, ScriptInventory);
		ASSERT_EQ(Cast<ITavrinInventoryInterface>(Inventory), nullptr) << "no native part";
		EXPECT_EQ(Adapter->GetItemCount(Player.Pawn, Wood), 70);
		// The two lines add up to exactly the 70 in stock. Pay counts Wood once for both, then
		// removes them in one call. Together with the direct count above, that makes the two Count
		// entries in the log.
		EXPECT_TRUE(Adapter->Pay(Player.Pawn, { Line(Wood, 30), Line(Wood, 40) }));
		// Left out by the script: its empty body runs, not the interface's native thunk.
		Adapter->AddItems(Player.Pawn, { Line(Wood, 5) });
		EXPECT_EQ(FString::Join(Calls, TEXT("|")), FString(TEXT("Count:Wood|Count:Wood|Remove:Wood=30,Wood=40")));
	}
	{
		FPlayer Player;
		UTavrinResourceComponent* Resources = Player.Add<UTavrinResourceComponent>(Player.Pawn, ScriptResources);
		Resources->AddResource(Wood, 10);
		EXPECT_EQ(Adapter->GetItemCount(Player.Pawn, Wood), 55);
		// Calling the native body directly skips the script override and shows the real stock of
		// 10, so the 55 above can only have come through the dispatcher.
		EXPECT_EQ(Resources->TavrinGetItemCount_Implementation(Wood), 10);
	}
}

TEST_F(TavrinCostAdapterAuto, WithoutInventoryTheSettingsDecide)
{
	for (const bool bFree : { true, false })
	{
		Settings->bFreeBuildWithoutInventory = bFree;
		// The player is made inside the loop so that the second setting also starts without an
		// inventory.
		FPlayer Player;
		const char* Name = bFree ? "free without inventory" : "nothing without inventory";
		EXPECT_EQ(Adapter->IsFree(Player.Pawn), bFree) << Name;
		EXPECT_EQ(Adapter->GetItemCount(Player.Pawn, Wood), bFree ? 999999 : 0) << Name;
		EXPECT_EQ(Adapter->CanAfford(Player.Pawn, { Line(Wood, 1) }), bFree) << Name;
		// An empty cost can be afforded under either setting, even where the count is 0.
		EXPECT_TRUE(Adapter->CanAfford(Player.Pawn, {})) << Name;
		EXPECT_EQ(Adapter->Pay(Player.Pawn, { Line(Wood, 1) }), bFree) << Name;
		EXPECT_EQ(Adapter->RemoveItems(Player.Pawn, { Line(Wood, 1) }), bFree) << Name;
		// There is nothing to receive the items, so the check is only that the call returns.
		Adapter->AddItems(Player.Pawn, { Line(Wood, 1) });

		// Nothing is kept between calls: an inventory added is used at once, and gone once removed.
		UTavrinResourceComponent* Resources = Player.Resources(Player.Pawn, 4);
		// Once an inventory exists the setting no longer matters: four Wood are counted as four,
		// even where free building is on.
		EXPECT_FALSE(Adapter->IsFree(Player.Pawn)) << Name;
		EXPECT_EQ(Adapter->GetItemCount(Player.Pawn, Wood), 4) << Name;
		Resources->DestroyComponent();
		EXPECT_EQ(Adapter->GetItemCount(Player.Pawn, Wood), bFree ? 999999 : 0) << Name;
	}
}

TEST_F(TavrinCostAdapterAuto, EachKindOfInventoryPaysTheLinesAsTheyStand)
{
	// Wood stands twice so that its lines must be summed: 30 + 40 = 70. The None line and the zero
	// line cost nothing and must not stop a payment.
	const TArray<FTavrinItemCost> Cost = { Line(Wood, 30), Line(NAME_None, 5), Line(TEXT("Stone"), 0), Line(Wood, 40) };
	{
		FPlayer Player;
		UFakeInterfaceInventory* Inventory = Player.Interface(Player.Pawn, 70);
		EXPECT_TRUE(Adapter->Pay(Player.Pawn, Cost));
		Adapter->AddItems(Player.Pawn, Cost);
		Inventory->bRemoveSucceeds = false;
		EXPECT_FALSE(Adapter->RemoveItems(Player.Pawn, { Line(Wood, 1) }));
		// Pay drops the None and zero lines before it removes, while AddItems hands its list over
		// unfiltered. The last Remove has no Count before it: RemoveItems does not check the stock
		// first and passes on the inventory's own answer.
		EXPECT_EQ(FString::Join(Inventory->Calls, TEXT("|")),
			FString(TEXT("Count:Wood|Remove:Wood=30,Wood=40|Add:Wood=30,None=5,Stone=0,Wood=40|Remove:Wood=1"))) << "the interface gets the lists whole";
	}
	{
		FPlayer Player;
		// One short of the 70 needed, so the first Pay must stop after counting. The log shows
		// this as a Count with no Remove after it.
		UFakeNamedInventory* Inventory = Player.Named(Player.Pawn, 69);
		EXPECT_FALSE(Adapter->Pay(Player.Pawn, Cost));
		Inventory->Counts[Wood] = 70;
		EXPECT_TRUE(Adapter->Pay(Player.Pawn, Cost));
		EXPECT_EQ(Inventory->Counts[Wood], 0);
		Adapter->AddItems(Player.Pawn, { Line(Wood, 5), Line(TEXT("Stone"), 0), Line(NAME_None, 3), Line(TEXT("Stone"), -2), Line(TEXT("IronIngot"), 1) });
		// Asking for None gives 0 without reaching the inventory, so the log below has no entry
		// for it.
		EXPECT_EQ(Adapter->GetItemCount(Player.Pawn, NAME_None), 0);
		EXPECT_EQ(FString::Join(Inventory->Calls, TEXT("|")),
			FString(TEXT("Count:Wood|Count:Wood|Remove:Wood=30|Remove:Wood=40|Add:Wood=5|Add:IronIngot=1"))) << "by name: line by line, None never passed";

		// A short line fails the removal; the later lines are still asked and what was taken stays taken.
		Inventory->Calls.Reset();
		// Wood stands at 5 and IronIngot at 1 after the additions above. Removing 3 leaves 2, the
		// request for 4 falls short but still takes those 2, and the ingot goes as well. Both
		// counts end at 0 although the call as a whole reports failure.
		EXPECT_FALSE(Adapter->RemoveItems(Player.Pawn, { Line(Wood, 3), Line(Wood, 4), Line(TEXT("IronIngot"), 1) }));
		EXPECT_EQ(FString::Join(Inventory->Calls, TEXT("|")), FString(TEXT("Remove:Wood=3|Remove:Wood=4|Remove:IronIngot=1")));
		EXPECT_EQ(Inventory->Counts[Wood], 0);
		EXPECT_EQ(Inventory->Counts[FName(TEXT("IronIngot"))], 0);
		EXPECT_FALSE(Adapter->RemoveItems(Player.Pawn, { Line(NAME_None, 1) })) << "None holds nothing";
		EXPECT_TRUE(Adapter->RemoveItems(Player.Pawn, { Line(NAME_None, 0) }));
	}
}

TEST_F(TavrinCostAdapterAuto, ByNameFunctionsOfTheWrongShapeAreNeverCalled)
{
	{
		FPlayer Player;
		// An inventory is recognised by its function names, and the parameters are checked only
		// when a call is due. This one therefore ends free building, yet counts as empty and
		// refuses each payment.
		UFakeNamedInventoryWithStringIds* Inventory = Player.Add<UFakeNamedInventoryWithStringIds>(Player.Pawn);
		EXPECT_FALSE(Adapter->IsFree(Player.Pawn)) << "it is still the inventory found";
		EXPECT_EQ(Adapter->GetItemCount(Player.Pawn, Wood), 0);
		EXPECT_FALSE(Adapter->CanAfford(Player.Pawn, { Line(Wood, 1) }));
		EXPECT_FALSE(Adapter->Pay(Player.Pawn, { Line(Wood, 1) }));
		EXPECT_FALSE(Adapter->RemoveItems(Player.Pawn, { Line(Wood, 1) }));
		Adapter->AddItems(Player.Pawn, { Line(Wood, 1) });
		EXPECT_EQ(FString::Join(Inventory->Calls, TEXT("|")), FString()) << "an item that is not a name";
	}
	{
		FPlayer Player;
		UFakeNamedInventoryWithoutCounts* Inventory = Player.Add<UFakeNamedInventoryWithoutCounts>(Player.Pawn);
		EXPECT_EQ(Adapter->GetItemCount(Player.Pawn, Wood), 1000) << "counting takes no count";
		EXPECT_FALSE(Adapter->RemoveItems(Player.Pawn, { Line(Wood, 1) }));
		// The stock of 1000 would cover the cost, so Pay gets past its count, the second entry in
		// the log, and fails only at the removal.
		EXPECT_FALSE(Adapter->Pay(Player.Pawn, { Line(Wood, 1) }));
		Adapter->AddItems(Player.Pawn, { Line(Wood, 1) });
		EXPECT_EQ(FString::Join(Inventory->Calls, TEXT("|")), FString(TEXT("Count:Wood|Count:Wood"))) << "adding and removing need a count";
	}
}

TEST_F(TavrinCostAdapterAuto, ByNameFunctionsTakeTheFirstNameAndTheFirstIntegerWhereverTheyStand)
{
	FPlayer Player;
	UFakeNamedInventoryOfOtherLayout* Inventory = Player.Add<UFakeNamedInventoryOfOtherLayout>(Player.Pawn);
	// The function is called, as the log shows, but its result is discarded because of its type.
	EXPECT_EQ(Adapter->GetItemCount(Player.Pawn, Wood), 0) << "a result that is not an int32 is no count";
	// Removal succeeds although the count just read as 0, since RemoveItems relies on the
	// inventory's answer and not on a count.
	EXPECT_TRUE(Adapter->RemoveItems(Player.Pawn, { Line(Wood, 3) }));
	Adapter->AddItems(Player.Pawn, { Line(Wood, 5) });
	EXPECT_EQ(FString::Join(Inventory->Calls, TEXT("|")), FString(TEXT("Count:Wood/None|Remove:Wood=3/0|Add:Wood=5/None/0"))) << "the other parameters stay zeroed";
}
