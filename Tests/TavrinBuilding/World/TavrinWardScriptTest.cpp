// A tool cupboard among script subclasses, as a game's scripts would make them: a cupboard whose
// use rule is a script's, a builder whose identity a script decides, and a cost adapter written in
// script. The cupboard reaches each of them through the reflected event, so the script is what it
// hears.
#include "CoreMinimal.h"
#include "Net/NetTestAccess.h"
#include "UObject/Package.h"
#include "Player/TavrinBuilderComponent.h"
#include "Player/TavrinCostAdapter.h"
#include "World/TavrinUsableComponent.h"
#include "TestScriptClass.h"
#include "Player/TavrinInventoryTestUtils.h"
#include "TavrinWardTestUtils.h"

#include <gtest/gtest.h>

using namespace TavrinWardTest;

namespace
{
	class TavrinWardScript : public FWardTest
	{
	};

	FText PromptOf(UTavrinUsableComponent* Usable, APawn* Pawn, bool& bUsable)
	{
		FText Prompt;
		bUsable = Usable->SorvaneGetInteraction(Pawn, Prompt);
		return Prompt;
	}
}

TEST_F(TavrinWardScript, AScriptsUseRuleDecidesWhetherUseRuns)
{
	struct FScript
	{
		bool bAllow = false;
		TArray<APawn*> Asked;
	};
	FScript Script;
	UClass* Class = FTestScriptClass(ATavrinWard::StaticClass())
		.Function(TEXT("CanUse"), [&Script](const FTestScriptCall& Call)
		{
			Script.Asked.Add(Call.Param<APawn*>(TEXT("Interactor")));
			Call.Param<FText>(TEXT("Prompt")) = FText::FromString(Script.bAllow ? TEXT("Script: open") : TEXT("Script: closed"));
			Call.Return<bool>(Script.bAllow);
		})
		.Create();
	CupboardPiece->ActorClass = Class;
	ATavrinWard* Ward = PlaceWard();
	ASSERT_NE(Ward, nullptr);
	ASSERT_EQ(Ward->GetClass(), Class);
	APawn* Alice = Player(TEXT("Alice"));
	UTavrinUsableComponent* Usable = Ward->FindComponentByClass<UTavrinUsableComponent>();
	ASSERT_NE(Usable, nullptr);

	// Refused by the script, although the cupboard's own rule would let her in: nothing changes.
	FText Native;
	ASSERT_TRUE(Ward->CanUse_Implementation(Alice, Native));
	const int32 Updates = FNetTestAccess::GetForceNetUpdateCount(Ward);
	Ward->Use(Alice);
	Usable->SorvaneInteract(Alice);
	EXPECT_TRUE(Ward->GetAuthorizedIds().IsEmpty());
	EXPECT_EQ(FNetTestAccess::GetForceNetUpdateCount(Ward), Updates);
	EXPECT_EQ(Script.Asked, TArray<APawn*>({ Alice, Alice })) << "Use and the usable component both ask the script";
	bool bUsable = true;
	EXPECT_EQ(PromptOf(Usable, Alice, bUsable).ToString(), TEXT("Script: closed"));
	EXPECT_FALSE(bUsable);

	// Allowed by the script: each use toggles her entry.
	Script.bAllow = true;
	EXPECT_EQ(PromptOf(Usable, Alice, bUsable).ToString(), TEXT("Script: open"));
	EXPECT_TRUE(bUsable);
	Ward->Use(Alice);
	EXPECT_EQ(Ward->GetAuthorizedIds(), TArray<FString>({ TEXT("Alice") }));
	Usable->SorvaneInteract(Alice);
	EXPECT_TRUE(Ward->GetAuthorizedIds().IsEmpty());

	// A script that lets a player through does not open a locked lock: the action still answers it.
	FitLockedLock(Ward, { TEXT("Manager") });
	Ward->Use(Alice);
	Usable->SorvaneInteract(Alice);
	EXPECT_TRUE(Ward->GetAuthorizedIds().IsEmpty());
}

TEST_F(TavrinWardScript, AScriptedIdentityIsWhoTheCupboardAuthorizesAndAdmits)
{
	UClass* Class = FTestScriptClass(UTavrinBuilderComponent::StaticClass())
		.Function(TEXT("GetBuilderId"), [](const FTestScriptCall& Call)
		{
			FTavrinBuilderId Who = Call.SelfAs<UTavrinBuilderComponent>()->GetBuilderId_Implementation();
			Who.PlayerId = TEXT("Scripted_") + Who.PlayerId;
			Who.bAdmin = Who.TeamId == 7;
			Call.Return(Who);
		})
		.Create();
	ATavrinWard* Ward = PlaceWard();
	ASSERT_NE(Ward, nullptr);
	APawn* Alice = Player(TEXT("Alice"));
	UTavrinBuilderComponent* Builder = NewObject<UTavrinBuilderComponent>(Alice, Class, FName(TEXT("Builder")));
	Builder->RegisterComponent();

	Ward->Use(Alice);
	EXPECT_EQ(Ward->GetAuthorizedIds(), TArray<FString>({ TEXT("Scripted_Alice") }));
	Ward->Use(Alice);
	EXPECT_TRUE(Ward->GetAuthorizedIds().IsEmpty());

	// The admin right only a script can grant takes a player past the lock and the closed list.
	FitLockedLock(Ward, { TEXT("Manager") });
	Ward->bAnyoneCanAuthorize = false;
	UTavrinUsableComponent* Usable = Ward->FindComponentByClass<UTavrinUsableComponent>();
	bool bUsable = true;
	EXPECT_EQ(PromptOf(Usable, Alice, bUsable).ToString(), TEXT("Locked"));
	EXPECT_FALSE(bUsable);
	Builder->TeamId = 7;
	EXPECT_EQ(PromptOf(Usable, Alice, bUsable).ToString(), TEXT("Open Cupboard"));
	EXPECT_TRUE(bUsable);
	Usable->SorvaneInteract(Alice);
	EXPECT_EQ(Ward->GetAuthorizedIds(), TArray<FString>({ TEXT("Scripted_Alice") }));
}

namespace
{
	// The inventory behind a cost adapter written in script, and what the cupboard asked of it.
	struct FScriptInventory
	{
		bool bFree = false;
		// How many more items arrive in all; negative means no limit.
		int32 Room = -1;
		TMap<FName, int32> Counts;
		TArray<FString> Calls;

		UTavrinCostAdapter* MakeAdapter()
		{
			UClass* Class = FTestScriptClass(UTavrinCostAdapter::StaticClass())
				.Function(TEXT("IsFree"), [this](const FTestScriptCall& Call)
				{
					Calls.Add(TEXT("IsFree"));
					Call.Return<bool>(bFree);
				})
				.Function(TEXT("GetItemCount"), [this](const FTestScriptCall& Call)
				{
					const FName Item = Call.Param<FName>(TEXT("ItemId"));
					Calls.Add(TEXT("Count:") + Item.ToString());
					const int32* Held = Counts.Find(Item);
					Call.Return<int32>(Held ? *Held : 0);
				})
				.Function(TEXT("AddItems"), [this](const FTestScriptCall& Call)
				{
					const TArray<FTavrinItemCost>& Items = Call.Param<TArray<FTavrinItemCost>>(TEXT("Items"));
					Calls.Add(TEXT("Add:") + TavrinInventoryTest::Listed(Items));
					for (const FTavrinItemCost& Item : Items)
					{
						const int32 Arrived = Room < 0 ? Item.Count : FMath::Min(Item.Count, Room);
						Room = Room < 0 ? Room : Room - Arrived;
						Counts.FindOrAdd(Item.ItemId) += Arrived;
					}
				})
				.Function(TEXT("RemoveItems"), [this](const FTestScriptCall& Call)
				{
					const TArray<FTavrinItemCost>& Items = Call.Param<TArray<FTavrinItemCost>>(TEXT("Items"));
					Calls.Add(TEXT("Remove:") + TavrinInventoryTest::Listed(Items));
					for (const FTavrinItemCost& Item : Items)
					{
						Counts.FindOrAdd(Item.ItemId) -= Item.Count;
					}
					Call.Return<bool>(true);
				})
				.Create();
			return NewObject<UTavrinCostAdapter>(GetTransientPackage(), Class);
		}

		FString TakeCalls()
		{
			const FString Joined = FString::Join(Calls, TEXT(" "));
			Calls.Reset();
			return Joined;
		}
	};
}

TEST_F(TavrinWardScript, DepositsAndWithdrawalsGoThroughAScriptCostAdapter)
{
	ATavrinWard* Ward = PlaceWard();
	ASSERT_NE(Ward, nullptr);
	FScriptInventory Script;
	UTavrinCostAdapter* Adapter = Script.MakeAdapter();
	Script.Counts.Add(Wood, 30);
	const FTavrinBuilderId Owner = Who(TEXT("Owner"));
	APawn* Pawn = Player(TEXT("Owner"));
	auto Act = [&](ETavrinWardAction Action, int32 Count)
	{
		return Ward->PerformAction(Owner, Pawn, Adapter, Action, Wood, Count);
	};

	// The native base owns nothing; the script's count is what the deposit takes from.
	EXPECT_EQ(Act(ETavrinWardAction::Deposit, 50), ETavrinResult::Ok);
	EXPECT_EQ(Script.TakeCalls(), TEXT("Count:Wood Remove:Wood=30"));
	EXPECT_EQ(Ward->GetStoredCount(Wood), 30);
	EXPECT_EQ(Script.Counts.FindRef(Wood), 0);
	EXPECT_EQ(Act(ETavrinWardAction::Deposit, 5), ETavrinResult::CannotAfford);
	EXPECT_EQ(Script.TakeCalls(), TEXT("Count:Wood"));

	// Not free: the arrival is measured with the script's counts, and what did not arrive goes back.
	Script.Room = 4;
	EXPECT_EQ(Act(ETavrinWardAction::Withdraw, 10), ETavrinResult::Ok);
	EXPECT_EQ(Script.TakeCalls(), TEXT("Count:Wood Add:Wood=10 IsFree Count:Wood"));
	EXPECT_EQ(Script.Counts.FindRef(Wood), 4);
	EXPECT_EQ(Ward->GetStoredCount(Wood), 26);
	EXPECT_EQ(Act(ETavrinWardAction::Withdraw, 10), ETavrinResult::InventoryFull);
	EXPECT_EQ(Ward->GetStoredCount(Wood), 26);

	// Free: the script's word is taken, and what its inventory did not keep is gone.
	Script.bFree = true;
	Script.TakeCalls();
	EXPECT_EQ(Act(ETavrinWardAction::Withdraw, 15), ETavrinResult::Ok);
	EXPECT_EQ(Script.TakeCalls(), TEXT("Count:Wood Add:Wood=15 IsFree"));
	EXPECT_EQ(Ward->GetStoredCount(Wood), 11);
	EXPECT_EQ(Script.Counts.FindRef(Wood), 4);
}
