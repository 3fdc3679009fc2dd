// Upkeep over the network, on a dedicated server with two clients and on a listen host with one:
// only the server arms the timer, its passes charge the cupboard and decay the pieces, and the
// cupboard's figures, the decayed health and the decayed removals reach every client; a client's
// own pass changes nothing.
#include "CoreMinimal.h"
#include "Net/NetworkHost.h"
#include "Engine/World.h"
#include "TimerManager.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinSettings.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinWard.h"
#include "TavrinWardTestUtils.h"
#include "TavrinUpkeepTestUtils.h"

#include <gtest/gtest.h>

using namespace TavrinBuildingTest;
using namespace TavrinWardTest;
using namespace TavrinUpkeepTest;

namespace
{
	struct FTopology
	{
		const char* Name;
		ENetMode Mode;
		int32 Clients;
	};

	class TavrinUpkeepNetwork : public ::testing::TestWithParam<FTopology>
	{
	protected:
		// First, so that every world's clock starts on game time.
		FUpkeepSettings Settings;
		TUniquePtr<FNetworkHost> Host;
		UTavrinBuildingSubsystem* Subsystem = nullptr;
		ATavrinBuilding* Building = nullptr;
		ATavrinWard* Ward = nullptr;
		int32 CoveredId = 0;
		int32 UncoveredId = 0;

		void SetUp() override
		{
			Host = MakeUnique<FNetworkHost>(GetParam().Mode);
			for (int32 Client = 0; Client < GetParam().Clients; ++Client)
			{
				Host->AddClient();
			}
			Host->Step();
			UWorld* Server = Host->GetServerWorld();
			Subsystem = UTavrinBuildingSubsystem::Get(Server);
			ASSERT_NE(Subsystem, nullptr);
			UTavrinPieceDefinition* Cupboard = SimpleDefinition(TEXT("PD_NetUpkeepWard"));
			Cupboard->ActorClass = ATavrinWard::StaticClass();
			Building = Server->SpawnActor<ATavrinBuilding>(FVector(300.0f, 0.0f, 0.0f), FRotator(0.0f, 0.0f, 0.0f));
			ASSERT_NE(Building, nullptr);
			Building->SetOwnerInfo(TEXT("Owner"), 3);
			const int32 WardId = Add(Building, Cupboard, FVector(300.0f, 0.0f, 0.0f), 0.0f, 0, 0, -1.0f, true);
			Ward = Cast<ATavrinWard>(Building->GetPieceActor(WardId));
			ASSERT_NE(Ward, nullptr);
			CoveredId = Add(Building, Wall({ Item(TEXT("Wood"), 24) }), FVector(700.0f, 0.0f, 0.0f), 0.0f, 0, 0, -1.0f, true);
			UncoveredId = Add(Building, Wall({ Item(TEXT("Wood"), 24) }), FVector(6000.0f, 0.0f, 0.0f), 0.0f, 0, 0, -1.0f, true);
			Building->DecayGraceUntil = 0.0;
			// Half a day of upkeep.
			Ward->AddStored(FName(TEXT("Wood")), 12);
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

		// Until the server's timer has ticked at least once and the clients have caught up.
		void StepPastATimerTick()
		{
			Host->Step(75);
		}

		// A piece's health on every client; -1 where the client holds no such piece. The steps'
		// own few seconds of game time count too, a hundredth of health or two when unpaid.
		void ExpectHealthEverywhere(int32 Id, float Expected, const char* When)
		{
			for (int32 Client = 0; Client < Host->GetNumClients(); ++Client)
			{
				const ATavrinBuilding* Copy = Host->FindReplica(Client, Building);
				ASSERT_NE(Copy, nullptr) << When;
				const FTavrinPiece* Piece = Copy->FindPiece(Id);
				EXPECT_NEAR(Piece ? Piece->Health : -1.0f, Expected, 0.05f) << When << ": client " << Client;
			}
		}

		void ExpectWardEverywhere(const TCHAR* Stored, float ProtectedSeconds, const char* When)
		{
			EXPECT_EQ(Lines(Ward->GetStored()), Stored) << When << ": server";
			EXPECT_FLOAT_EQ(Ward->GetProtectedSeconds(), ProtectedSeconds) << When << ": server";
			for (int32 Client = 0; Client < Host->GetNumClients(); ++Client)
			{
				const ATavrinWard* Copy = Host->FindReplica(Client, Ward);
				ASSERT_NE(Copy, nullptr) << When;
				EXPECT_EQ(Lines(Copy->GetStored()), Stored) << When << ": client " << Client;
				EXPECT_EQ(Lines(Copy->GetUpkeepPerDay()), TEXT("Wood=24")) << When << ": client " << Client;
				EXPECT_FLOAT_EQ(Copy->GetProtectedSeconds(), ProtectedSeconds) << When << ": client " << Client;
				EXPECT_EQ(Copy->GetCoveredPieces(), 2) << When << ": the cupboard and one wall, client " << Client;
			}
		}
	};
}

TEST_P(TavrinUpkeepNetwork, TheServersPassesReachEveryClientAndOnlyTheServerArmsTheTimer)
{
	EXPECT_TRUE(Host->GetServerWorld()->GetTimerManager().TimerExists(Subsystem->GetUpkeepTimerHandle()));
	for (int32 Client = 0; Client < Host->GetNumClients(); ++Client)
	{
		const UTavrinBuildingSubsystem* OnClient = UTavrinBuildingSubsystem::Get(Host->GetClientWorld(Client));
		ASSERT_NE(OnClient, nullptr);
		EXPECT_EQ(OnClient->GetAllBuildings().Num(), 1) << "the building began play there too";
		EXPECT_FALSE(OnClient->GetUpkeepTimerHandle().IsValid()) << Client;
		EXPECT_FALSE(OnClient->IsUpkeepClockSeeded()) << Client;
	}

	// Half a day: the stock pays for all of it, the wall outside loses half its health.
	Subsystem->AdvanceUpkeepClock(Day / 2.0f);
	StepPastATimerTick();
	ExpectWardEverywhere(TEXT(""), 0.0f, "after half a day");
	ExpectHealthEverywhere(CoveredId, 250.0f, "paid");
	ExpectHealthEverywhere(UncoveredId, 125.0f, "half a day outside");

	// Another half day, unpaid: the covered pieces lose half, the wall outside is gone.
	Subsystem->AdvanceUpkeepClock(Day / 2.0f);
	StepPastATimerTick();
	ExpectWardEverywhere(TEXT(""), 0.0f, "after a day");
	ExpectHealthEverywhere(CoveredId, 125.0f, "half a day unpaid");
	ExpectHealthEverywhere(Ward->GetPieceId(), 125.0f, "the cupboard's own piece");
	ExpectHealthEverywhere(UncoveredId, -1.0f, "decayed away");
	EXPECT_EQ(Building->FindPiece(UncoveredId), nullptr);
}

TEST_P(TavrinUpkeepNetwork, AClientsOwnPassChangesNothing)
{
	Subsystem->RefreshUpkeepInfo();
	Host->Step(3);
	for (int32 Client = 0; Client < Host->GetNumClients(); ++Client)
	{
		UTavrinBuildingSubsystem* OnClient = UTavrinBuildingSubsystem::Get(Host->GetClientWorld(Client));
		ASSERT_NE(OnClient, nullptr);
		const ATavrinWard* Copy = Host->FindReplica(Client, Ward);
		ASSERT_NE(Copy, nullptr);
		const float Protected = Copy->GetProtectedSeconds();
		OnClient->SetUpkeepInfoDirty(true);
		OnClient->AdvanceUpkeepClock(2.0f * Day);
		OnClient->RunUpkeepNow();
		OnClient->RefreshUpkeepInfo();
		EXPECT_FALSE(OnClient->IsUpkeepClockSeeded()) << Client;
		EXPECT_TRUE(OnClient->IsUpkeepInfoDirty()) << Client;
		EXPECT_EQ(Lines(Copy->GetStored()), TEXT("Wood=12")) << Client;
		EXPECT_FLOAT_EQ(Copy->GetProtectedSeconds(), Protected) << Client;
		EXPECT_EQ(Copy->GetCoveredPieces(), 2) << Client;
		ExpectHealthEverywhere(UncoveredId, 250.0f, "after a client's pass");
	}
	Host->Step(3);
	EXPECT_EQ(Lines(Ward->GetStored()), TEXT("Wood=12"));
	ExpectHealthEverywhere(UncoveredId, 250.0f, "after the server's next steps");
}

// The grace a new piece starts is the server's clock plus the settings' hours, and every client
// holds the same figure, so that a client's HUD tells the same time as the host's.
TEST_P(TavrinUpkeepNetwork, TheDecayGraceOfANewPieceReachesEveryClient)
{
	for (int32 Client = 0; Client < Host->GetNumClients(); ++Client)
	{
		const ATavrinBuilding* Copy = Host->FindReplica(Client, Building);
		ASSERT_NE(Copy, nullptr);
		EXPECT_EQ(Copy->DecayGraceUntil, 0.0) << "the cleared grace, client " << Client;
	}
	GetMutableDefault<UTavrinSettings>()->DecayGraceHours = 4.0f;
	Subsystem->AdvanceUpkeepClock(Day / 4.0f);
	const double Clock = Subsystem->GetUpkeepClock();
	ASSERT_GT(Add(Building, Wall({ Item(TEXT("Wood"), 24) }), FVector(6000.0f, 400.0f, 0.0f), 0.0f, 0, 0, -1.0f, true), 0);
	const double Expected = Clock + 4.0 * 3600.0;
	EXPECT_DOUBLE_EQ(Building->DecayGraceUntil, Expected);
	Host->Step(2);
	for (int32 Client = 0; Client < Host->GetNumClients(); ++Client)
	{
		const ATavrinBuilding* Copy = Host->FindReplica(Client, Building);
		ASSERT_NE(Copy, nullptr);
		EXPECT_EQ(Copy->DecayGraceUntil, Building->DecayGraceUntil) << "client " << Client;
	}
}

INSTANTIATE_TEST_SUITE_P(Topologies, TavrinUpkeepNetwork,
	::testing::Values(FTopology{ "DedicatedServer", NM_DedicatedServer, 2 }, FTopology{ "ListenHost", NM_ListenServer, 1 }),
	[](const ::testing::TestParamInfo<FTopology>& Info) { return std::string(Info.param.Name); });
