// A tool cupboard over the network, on a dedicated server with two clients and on a listen host
// with one: what the server changes reaches every client, each change asks for an immediate
// update, and nothing a client does to its copy goes anywhere; a player's use through the usable
// component toggles his entry on the server alone, as far as the cupboard's rules allow.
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
			Building->SetOwnerInfo(TEXT("Owner"), 3);
			const int32 Id = Add(Building, Cupboard, FVector(300.0f, 0.0f, 0.0f), 0.0f, 0, 0, -1.0f, true);
			Ward = Cast<ATavrinWard>(Building->GetPieceActor(Id));
			ASSERT_NE(Ward, nullptr);
			Host->Step(3);
			for (int32 Client = 0; Client < GetParam().Clients; ++Client)
			{
				ASSERT_NE(Host->FindReplica(Client, Ward), nullptr) << Client;
			}
		}

		void TearDown() override
		{
			Host.Reset();
		}

		// Every player's pawn as the server has it: the host's own first, then the clients' in order.
		TArray<APawn*> ServerPawns() const
		{
			TArray<APawn*> Pawns;
			if (const APlayerController* HostController = Host->GetHostController())
			{
				Pawns.Add(HostController->GetPawn());
			}
			for (int32 Client = 0; Client < Host->GetNumClients(); ++Client)
			{
				Pawns.Add(Host->GetServerControllerOf(Client)->GetPawn());
			}
			return Pawns;
		}

		static UTavrinUsableComponent* UsableOf(const ATavrinWard* Copy)
		{
			return Copy ? Copy->FindComponentByClass<UTavrinUsableComponent>() : nullptr;
		}

		// The list on the server and on every client, after the clients have had a step to catch up.
		void ExpectListEverywhere(const TArray<FString>& Expected, const char* When)
		{
			EXPECT_EQ(Ward->GetAuthorizedIds(), Expected) << When << ": server";
			Host->Step(2);
			for (int32 Client = 0; Client < Host->GetNumClients(); ++Client)
			{
				const ATavrinWard* Copy = Host->FindReplica(Client, Ward);
				ASSERT_NE(Copy, nullptr) << When;
				EXPECT_EQ(Copy->GetAuthorizedIds(), Expected) << When << ": client " << Client;
			}
		}

		// Calls a script function on one copy the way a script node does, with a name argument
		// where it takes one.
		static void CallAsScript(ATavrinWard* Copy, const TCHAR* FunctionName, const FString& Text, int32 Count = 0)
		{
			UFunction* Function = Copy->FindFunctionChecked(FName(FunctionName));
			FStructOnScope Parms(Function);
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
			Copy->ProcessEvent(Function, Parms.GetStructMemory());
		}
	};
}

TEST_P(TavrinWardNetwork, ServerChangesReachEveryClientAndEachAsksForAnUpdate)
{
	int32 Updates = FNetTestAccess::GetForceNetUpdateCount(Ward);
	auto ExpectRaised = [&](const char* What)
	{
		EXPECT_GT(FNetTestAccess::GetForceNetUpdateCount(Ward), Updates) << What;
		Updates = FNetTestAccess::GetForceNetUpdateCount(Ward);
	};

	Ward->Radius = 2400.0f;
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
	EXPECT_FLOAT_EQ(Ward->ChargeUpkeep(86400.0f), 86400.0f);
	ExpectRaised("ChargeUpkeep");
	Ward->RemoveStored(Stone, 1);
	ExpectRaised("RemoveStored");
	EXPECT_EQ(Ward->PerformAction(Who(TEXT("Carol")), nullptr, nullptr, ETavrinWardAction::Authorize, NAME_None, 0), ETavrinResult::NoPermission);
	EXPECT_EQ(Ward->PerformAction(Who(TEXT("owner")), nullptr, nullptr, ETavrinWardAction::Authorize, NAME_None, 0), ETavrinResult::Ok);
	ExpectRaised("PerformAction");
	Host->Step(2);

	const TArray<FString> Ids = { TEXT("Alice"), TEXT("Bob"), TEXT("owner") };
	for (int32 Client = 0; Client < GetParam().Clients; ++Client)
	{
		SCOPED_TRACE(Client);
		const ATavrinWard* Copy = Host->FindReplica(Client, Ward);
		ASSERT_NE(Copy, nullptr);
		EXPECT_EQ(Copy->GetAuthorizedIds(), Ids);
		EXPECT_EQ(Lines(Copy->GetStored()), TEXT("Wood=7 Stone=1"));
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
	Copy->AddStored(Stone, 50);
	Host->Step(3);
	EXPECT_EQ(Ward->GetAuthorizedIds(), TArray<FString>({ TEXT("Alice") }));
	EXPECT_EQ(Lines(Ward->GetStored()), TEXT("Wood=10"));
	for (int32 Client = 1; Client < GetParam().Clients; ++Client)
	{
		const ATavrinWard* Other = Host->FindReplica(Client, Ward);
		EXPECT_EQ(Other->GetAuthorizedIds(), TArray<FString>({ TEXT("Alice") })) << Client;
		EXPECT_EQ(Lines(Other->GetStored()), TEXT("Wood=10")) << Client;
	}

	// The server's next change puts the copy right again.
	Ward->Authorize(TEXT("Bob"));
	Ward->AddStored(Wood, 1);
	Host->Step(2);
	EXPECT_EQ(Copy->GetAuthorizedIds(), TArray<FString>({ TEXT("Alice"), TEXT("Bob") }));
	EXPECT_EQ(Lines(Copy->GetStored()), TEXT("Wood=11"));
}

TEST_P(TavrinWardNetwork, UseThroughTheUsableComponentTogglesThePlayerOnTheServerAlone)
{
	APawn* User = Host->GetServerControllerOf(0)->GetPawn();
	ASSERT_NE(User, nullptr);
	const FString UserId = UTavrinBuilderComponent::GetBuilderIdForActor(User).PlayerId;
	ASSERT_FALSE(UserId.IsEmpty());

	// Each client uses its copy with its own pawn: nothing changes on any machine, and no machine
	// asks for an update.
	TArray<int32> CopyUpdates;
	for (int32 Client = 0; Client < Host->GetNumClients(); ++Client)
	{
		CopyUpdates.Add(FNetTestAccess::GetForceNetUpdateCount(Host->FindReplica(Client, Ward)));
	}
	const int32 ServerUpdates = FNetTestAccess::GetForceNetUpdateCount(Ward);
	for (int32 Client = 0; Client < Host->GetNumClients(); ++Client)
	{
		ATavrinWard* Copy = Host->FindReplica(Client, Ward);
		APawn* ClientPawn = Host->GetClientController(Client)->GetPawn();
		ASSERT_NE(ClientPawn, nullptr) << Client;
		ASSERT_NE(UsableOf(Copy), nullptr) << Client;
		FText Prompt;
		EXPECT_TRUE(UsableOf(Copy)->SorvaneGetInteraction(ClientPawn, Prompt)) << "the client still shows the prompt";
		EXPECT_EQ(Prompt.ToString(), TEXT("Open Cupboard")) << Client;
		UsableOf(Copy)->SorvaneInteract(ClientPawn);
		EXPECT_TRUE(Copy->GetAuthorizedIds().IsEmpty()) << Client;
	}
	ExpectListEverywhere({}, "used on the clients");
	EXPECT_EQ(FNetTestAccess::GetForceNetUpdateCount(Ward), ServerUpdates);
	for (int32 Client = 0; Client < Host->GetNumClients(); ++Client)
	{
		EXPECT_EQ(FNetTestAccess::GetForceNetUpdateCount(Host->FindReplica(Client, Ward)), CopyUpdates[Client]) << Client;
	}

	// On the server the first use adds the player and the second takes him off; the clients follow.
	UsableOf(Ward)->SorvaneInteract(User);
	EXPECT_GT(FNetTestAccess::GetForceNetUpdateCount(Ward), ServerUpdates);
	ExpectListEverywhere({ UserId }, "first use on the server");
	const int32 AfterFirst = FNetTestAccess::GetForceNetUpdateCount(Ward);
	UsableOf(Ward)->SorvaneInteract(User);
	EXPECT_GT(FNetTestAccess::GetForceNetUpdateCount(Ward), AfterFirst);
	ExpectListEverywhere({}, "second use on the server");
}

TEST_P(TavrinWardNetwork, ThroughUseOnAClosedCupboardOnlyTheBuildingsOwnerAddsHimself)
{
	const TArray<APawn*> Pawns = ServerPawns();
	ASSERT_GE(Pawns.Num(), 2);
	APawn* OwnerPawn = Pawns[0];
	APawn* StrangerPawn = Pawns[1];
	const FString OwnerId = UTavrinBuilderComponent::GetBuilderIdForActor(OwnerPawn).PlayerId;
	const FString StrangerId = UTavrinBuilderComponent::GetBuilderIdForActor(StrangerPawn).PlayerId;
	ASSERT_FALSE(OwnerId.IsEmpty());
	ASSERT_NE(OwnerId, StrangerId);
	Building->SetOwnerInfo(OwnerId, -1);
	Ward->bAnyoneCanAuthorize = false;
	Host->Step(2);

	const int32 Updates = FNetTestAccess::GetForceNetUpdateCount(Ward);
	UsableOf(Ward)->SorvaneInteract(StrangerPawn);
	EXPECT_EQ(FNetTestAccess::GetForceNetUpdateCount(Ward), Updates) << "a refused use changes nothing";
	ExpectListEverywhere({}, "the stranger's use");

	UsableOf(Ward)->SorvaneInteract(OwnerPawn);
	ExpectListEverywhere({ OwnerId }, "the owner's use");

	// A listed owner does not open the list to others.
	UsableOf(Ward)->SorvaneInteract(StrangerPawn);
	ExpectListEverywhere({ OwnerId }, "the stranger again");
}

INSTANTIATE_TEST_SUITE_P(Topologies, TavrinWardNetwork,
	::testing::Values(FTopology{ "DedicatedServer", NM_DedicatedServer, 2 }, FTopology{ "ListenHost", NM_ListenServer, 1 }),
	[](const ::testing::TestParamInfo<FTopology>& Info) { return std::string(Info.param.Name); });
