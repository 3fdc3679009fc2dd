// A tool cupboard over the network, on a dedicated server with two clients and on a listen host
// with one: what the server changes reaches every client, each change asks for an immediate
// update, and nothing a client does to its copy goes anywhere.
#include "CoreMinimal.h"
#include "Net/NetTestAccess.h"
#include "Net/NetworkHost.h"
#include "UObject/StructOnScope.h"
#include "UObject/UnrealType.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "Player/TavrinBuilderComponent.h"
#include "World/TavrinUsableComponent.h"
#include "World/TavrinWard.h"
#include "Data/TavrinBuildingTestUtils.h"
#include "TavrinWardTestUtils.h"

#include <gtest/gtest.h>

using namespace TavrinBuildingTest;
using namespace TavrinWardTest;

namespace
{
	// Changes a ward on the server, or a client's copy of it, and checks which machines see the
	// change. SetUp connects the clients of an FTopology row, places a ward on a building owned by
	// "Owner" with team 3 and waits until each client has a replica. The tests then edit, step the
	// host so that replication can run, and compare the copies with the server's ward.
	// CallAsScript goes through reflection, where calls without authority are dropped, while
	// direct C++ calls skip that check; the tests rely on this difference.
	struct FTopology
	{
		const char* Name;
		ENetMode Mode;
		int32 Clients;
	};

	class TavrinWardNetwork : public ::testing::TestWithParam<FTopology>
	{
	protected:
		TUniquePtr<FNetworkHost> Host;
		ATavrinBuilding* Building = nullptr;
		ATavrinWard* Ward = nullptr;
		const FName Wood = FName(TEXT("Wood"));
		const FName Stone = FName(TEXT("Stone"));

		void SetUp() override
		{
			Host = MakeUnique<FNetworkHost>(GetParam().Mode);
			for (int32 Client = 0; Client < GetParam().Clients; ++Client)
			{
				Host->AddClient();
			}
			Host->Step();
			UTavrinPieceDefinition* Cupboard = SimpleDefinition(TEXT("PD_NetWard"));
			Cupboard->ActorClass = ATavrinWard::StaticClass();
			Building = Host->GetServerWorld()->SpawnActor<ATavrinBuilding>(FVector(300.0f, 0.0f, 0.0f), FRotator(0.0f, 0.0f, 0.0f));
			ASSERT_NE(Building, nullptr);
			// The tests lean on this owner and team: "owner" passes in another case, a stranger of
			// team 3 passes on a client, and Carol, who has neither, is refused.
			Building->SetOwnerInfo(TEXT("Owner"), 3);
			const int32 Id = Add(Building, Cupboard, FVector(300.0f, 0.0f, 0.0f), 0.0f, 0, 0, -1.0f, true);
			Ward = Cast<ATavrinWard>(Building->GetPieceActor(Id));
			ASSERT_NE(Ward, nullptr);
			Host->Step(3);
			for (int32 Client = 0; Client < GetParam().Clients; ++Client)
			{
				// Checked here for each client, so that the tests may use a found replica without
				// testing it for null each time.
				ASSERT_NE(Host->FindReplica(Client, Ward), nullptr) << Client;
			}
		}

		void TearDown() override
		{
			Host.Reset();
		}

		// Calls a script function on one copy the way a script node does, with a name argument
		// where it takes one.
		static void CallAsScript(ATavrinWard* Copy, const TCHAR* FunctionName, const FString& Text, int32 Count = 0)
		{
			// The checked look-up halts on a name that does not exist, so a misspelt function
			// cannot pass for a skipped call.
			UFunction* Function = Copy->FindFunctionChecked(FName(FunctionName));
			// Allocates and initialises the parameter block and destroys it at the end of the
			// scope, which also frees the string put into it.
			FStructOnScope Parms(Function);
			// Parameters are found by name and left out where the function has none, so one helper
			// serves list calls, stock calls and ClearAuthorized, which takes no argument.
			if (FStrProperty* Id = FindFProperty<FStrProperty>(Function, TEXT("PlayerId")))
			{
				Id->SetPropertyValue_InContainer(Parms.GetStructMemory(), Text);
			}
			if (FNameProperty* Item = FindFProperty<FNameProperty>(Function, TEXT("ItemId")))
			{
				Item->SetPropertyValue_InContainer(Parms.GetStructMemory(), FName(*Text));
			}
			if (FIntProperty* Amount = FindFProperty<FIntProperty>(Function, TEXT("Count")))
			{
				Amount->SetPropertyValue_InContainer(Parms.GetStructMemory(), Count);
			}
			// ProcessEvent is the path on which the engine checks authority for a script call;
			// calling the C++ method directly would bypass it.
			Copy->ProcessEvent(Function, Parms.GetStructMemory());
		}
	};
}

TEST_P(TavrinWardNetwork, ServerChangesReachEveryClientAndEachAsksForAnUpdate)
{
	int32 Updates = FNetTestAccess::GetForceNetUpdateCount(Ward);
	// Compares with the count at the last check and then moves that mark forward, so a check
	// cannot pass on a rise that an earlier one already saw.
	auto ExpectRaised = [&](const char* What)
	{
		EXPECT_GT(FNetTestAccess::GetForceNetUpdateCount(Ward), Updates) << What;
		Updates = FNetTestAccess::GetForceNetUpdateCount(Ward);
	};

	Ward->Radius = 2400.0f;
	// Set on the server only to show that this value does not travel: the clients below still have
	// 2500.
	Ward->HalfHeight = 900.0f;
	Ward->bAnyoneCanAuthorize = false;
	Ward->Authorize(TEXT("Alice"));
	ExpectRaised("Authorize");
	CallAsScript(Ward, TEXT("Authorize"), TEXT("Bob"));
	ExpectRaised("Authorize as a script call with authority");
	Ward->AddStored(Wood, 10);
	ExpectRaised("AddStored");
	Ward->AddStored(Stone, 3);
	TMap<FName, float> Rates;
	Rates.Add(Wood, 2.5f);
	Rates.Add(Stone, 0.5f);
	Ward->SetUpkeep(Rates, 4);
	ExpectRaised("SetUpkeep");
	// The return value is the time paid for, here the full day. The stock falls by whole items,
	// with 2.5 Wood taken as 3 and 0.5 Stone as 1, leaving 10 - 3 = 7 Wood and 3 - 1 = 2 Stone.
	EXPECT_FLOAT_EQ(Ward->ChargeUpkeep(86400.0f), 86400.0f);
	ExpectRaised("ChargeUpkeep");
	// Leaves 2 - 1 = 1 Stone, the amount the clients are expected to show.
	Ward->RemoveStored(Stone, 1);
	ExpectRaised("RemoveStored");
	// With newcomers shut out, Carol fails the rules for listed players, owner and team alike.
	EXPECT_EQ(Ward->PerformAction(Who(TEXT("Carol")), nullptr, nullptr, ETavrinWardAction::Authorize, NAME_None, 0), ETavrinResult::NoPermission);
	EXPECT_EQ(Ward->PerformAction(Who(TEXT("owner")), nullptr, nullptr, ETavrinWardAction::Authorize, NAME_None, 0), ETavrinResult::Ok);
	ExpectRaised("PerformAction");
	Host->Step(2);

	// Ids stand in the order they were added, each spelled as it was given, hence "owner" and not
	// the building's "Owner".
	const TArray<FString> Ids = { TEXT("Alice"), TEXT("Bob"), TEXT("owner") };
	for (int32 Client = 0; Client < GetParam().Clients; ++Client)
	{
		SCOPED_TRACE(Client);
		const ATavrinWard* Copy = Host->FindReplica(Client, Ward);
		ASSERT_NE(Copy, nullptr);
		EXPECT_EQ(Copy->GetAuthorizedIds(), Ids);
		EXPECT_EQ(Lines(Copy->GetStored()), TEXT("Wood=7 Stone=1"));
		// The daily rates are reported as whole items, rounded up from 0.5 and 2.5.
		EXPECT_EQ(Lines(Copy->GetUpkeepPerDay()), TEXT("Stone=1 Wood=3"));
		EXPECT_FLOAT_EQ(Copy->GetProtectedSeconds(), Ward->GetProtectedSeconds());
		EXPECT_EQ(Copy->GetCoveredPieces(), 4);
		EXPECT_EQ(Copy->Radius, 2400.0f);
		EXPECT_FALSE(Copy->bAnyoneCanAuthorize);
		EXPECT_EQ(Copy->HalfHeight, 2500.0f) << "the half height stays the class value";
		// The client's own look-ups answer as the server's do.
		EXPECT_TRUE(Copy->IsAuthorized(Who(TEXT("ALICE"))));
		EXPECT_TRUE(Copy->IsAuthorized(Who(TEXT("Stranger"), 3))) << "the building arrived with its team";
		EXPECT_FALSE(Copy->IsAuthorized(Who(TEXT("Stranger"))));
		// The ward stands at X = 300, so a radius of 2400 ends at 2700. With the default of 1800
		// it would end at 2100, so 2650 is covered only if the new radius arrived.
		EXPECT_TRUE(Copy->CoversLocation(FVector(2650.0f, 0.0f, 0.0f)));
		EXPECT_FALSE(Copy->CoversLocation(FVector(2750.0f, 0.0f, 0.0f)));
	}

	// Taking everything out and clearing the list reaches the clients too.
	Ward->ClearStored();
	ExpectRaised("ClearStored");
	Ward->ClearAuthorized();
	ExpectRaised("ClearAuthorized");
	Host->Step(2);
	for (int32 Client = 0; Client < GetParam().Clients; ++Client)
	{
		const ATavrinWard* Copy = Host->FindReplica(Client, Ward);
		EXPECT_TRUE(Copy->GetStored().IsEmpty()) << Client;
		EXPECT_TRUE(Copy->GetAuthorizedIds().IsEmpty()) << Client;
		// The upkeep rates are still set, so an empty stock means that nothing is paid for.
		EXPECT_TRUE(Copy->IsOutOfUpkeep()) << Client;
	}
}

TEST_P(TavrinWardNetwork, AClientChangesNothingBeyondItsOwnCopy)
{
	Ward->Authorize(TEXT("Alice"));
	Ward->AddStored(Wood, 10);
	Host->Step(2);
	ATavrinWard* Copy = Host->FindReplica(0, Ward);
	ASSERT_NE(Copy, nullptr);
	// The copy must hold the server's state first, or the checks for "unchanged" below would prove
	// nothing.
	ASSERT_EQ(Copy->GetAuthorizedIds(), TArray<FString>({ TEXT("Alice") }));

	// Script calls on a copy without authority are skipped.
	CallAsScript(Copy, TEXT("Authorize"), TEXT("Mallory"));
	CallAsScript(Copy, TEXT("ClearAuthorized"), FString());
	CallAsScript(Copy, TEXT("AddStored"), TEXT("Stone"), 50);
	CallAsScript(Copy, TEXT("RemoveStored"), TEXT("Wood"), 10);
	EXPECT_EQ(Copy->GetAuthorizedIds(), TArray<FString>({ TEXT("Alice") }));
	EXPECT_EQ(Lines(Copy->GetStored()), TEXT("Wood=10"));

	// Native edits change the copy alone.
	Copy->Authorize(TEXT("Mallory"));
	// A direct C++ call is not filtered by authority, so the copy now really differs from the
	// server.
	Copy->AddStored(Stone, 50);
	// Gives anything the client might have sent time to arrive before the server is checked.
	Host->Step(3);
	EXPECT_EQ(Ward->GetAuthorizedIds(), TArray<FString>({ TEXT("Alice") }));
	EXPECT_EQ(Lines(Ward->GetStored()), TEXT("Wood=10"));
	// Starts past the edited copy; on the listen host, with its single client, the loop has no
	// passes.
	for (int32 Client = 1; Client < GetParam().Clients; ++Client)
	{
		const ATavrinWard* Other = Host->FindReplica(Client, Ward);
		EXPECT_EQ(Other->GetAuthorizedIds(), TArray<FString>({ TEXT("Alice") })) << Client;
		EXPECT_EQ(Lines(Other->GetStored()), TEXT("Wood=10")) << Client;
	}

	// The server's next change puts the copy right again.
	Ward->Authorize(TEXT("Bob"));
	// The list and the stock each need a change of their own, because the server does not resend a
	// property that has stayed the same. The new values replace Mallory and the 50 Stone on the
	// copy.
	Ward->AddStored(Wood, 1);
	Host->Step(2);
	EXPECT_EQ(Copy->GetAuthorizedIds(), TArray<FString>({ TEXT("Alice"), TEXT("Bob") }));
	EXPECT_EQ(Lines(Copy->GetStored()), TEXT("Wood=11"));
}

// Another product's interaction system uses the cupboard through its usable component: on a client
// nothing happens anywhere, on the server the player goes on the list and off it again.
TEST_P(TavrinWardNetwork, UseThroughTheUsableComponentTogglesThePlayerOnlyOnTheServer)
{
	ATavrinWard* Copy = Host->FindReplica(0, Ward);
	ASSERT_NE(Copy, nullptr);
	APlayerController* ClientController = Host->GetClientController(0);
	ASSERT_NE(ClientController, nullptr);
	APawn* ClientPawn = ClientController->GetPawn();
	APawn* ServerPawn = Host->GetServerControllerOf(0)->GetPawn();
	ASSERT_TRUE(ClientPawn && ServerPawn);
	// The id is read from the server's pawn, since that is the pawn used on the server's ward
	// below.
	const FString PlayerId = UTavrinBuilderComponent::GetBuilderIdForActor(ServerPawn).PlayerId;
	ASSERT_FALSE(PlayerId.IsEmpty());

	Copy->FindComponentByClass<UTavrinUsableComponent>()->SorvaneInteract(ClientPawn);
	EXPECT_TRUE(Copy->GetAuthorizedIds().IsEmpty());
	// The steps let a request from the client reach the server, so the empty list after them shows
	// that none had an effect.
	Host->Step(2);
	EXPECT_TRUE(Ward->GetAuthorizedIds().IsEmpty());

	UTavrinUsableComponent* Usable = Ward->FindComponentByClass<UTavrinUsableComponent>();
	ASSERT_NE(Usable, nullptr);
	Usable->SorvaneInteract(ServerPawn);
	EXPECT_EQ(Ward->GetAuthorizedIds(), TArray<FString>({ PlayerId }));
	Host->Step(2);
	for (int32 Client = 0; Client < GetParam().Clients; ++Client)
	{
		EXPECT_EQ(Host->FindReplica(Client, Ward)->GetAuthorizedIds(), TArray<FString>({ PlayerId })) << Client;
	}
	// The second use finds the player listed and takes him off, where the first one added him.
	Usable->SorvaneInteract(ServerPawn);
	EXPECT_TRUE(Ward->GetAuthorizedIds().IsEmpty());
}

// The listen host row repeats the tests where the server is itself a player's machine and the
// client is a remote one.
INSTANTIATE_TEST_SUITE_P(Topologies, TavrinWardNetwork,
	::testing::Values(FTopology{ "DedicatedServer", NM_DedicatedServer, 2 }, FTopology{ "ListenHost", NM_ListenServer, 1 }),
	[](const ::testing::TestParamInfo<FTopology>& Info) { return std::string(Info.param.Name); });
