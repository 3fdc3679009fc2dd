// The build HUD on real machines: a dedicated server with clients A and B, and a listen host with
// one client. Each local player's HUD is made for its own controller and bound to the builder on
// its own pawn; what each one shows comes from its own world's copies of the server's buildings.
#include <gtest/gtest.h>

#include "CoreMinimal.h"
#include "Misc/DateTime.h"
#include "Misc/UtcClockTestAccess.h"
#include "Net/NetworkHost.h"
#include "Blueprint/UserWidget.h"
#include "Components/TextBlock.h"
#include "GameFramework/PlayerController.h"
#include "UObject/UnrealType.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinSettings.h"
#include "World/TavrinBuildingSubsystem.h"
#include "HudTestTypes.h"
#include "Data/TavrinBuildingTestUtils.h"
#include "Player/TavrinBuilderTestUtils.h"

namespace
{
	using namespace TavrinBuilderTest;

	struct FTopology
	{
		const char* Name;
		ENetMode Mode;
		int32 Clients;
	};

	// One local player of one machine: its controller, its pawn's builder and its HUD.
	struct FLocalPlayer
	{
		FString Name;
		APlayerController* Controller = nullptr;
		UHudTestBuilder* Builder = nullptr;
		UHudTestWidget* HUD = nullptr;
		UWorld* World = nullptr;
	};

	class TavrinBuildHUDNetwork : public ::testing::TestWithParam<FTopology>
	{
	protected:
		TSettingScope<ETavrinUpkeepClock> UpkeepClock{ &UTavrinSettings::UpkeepClock, ETavrinUpkeepClock::RealTime };
		TSettingScope<bool> UpkeepEnabled{ &UTavrinSettings::bUpkeepEnabled, true };
		TSettingScope<bool> DecayEnabled{ &UTavrinSettings::bDecayEnabled, true };
		TSettingScope<bool> DecayOutside{ &UTavrinSettings::bDecayOutsideCupboards, true };
		TSettingScope<float> GraceHours{ &UTavrinSettings::DecayGraceHours, 4.0f };
		TSettingScope<TArray<float>> DecayHours{ &UTavrinSettings::DecayHoursPerTier, TArray<float>{ 24.0f, 48.0f, 96.0f } };
		TSettingScope<ETavrinStabilityMode> Stability{ &UTavrinSettings::StabilityMode, ETavrinStabilityMode::Off };
		TUniquePtr<FNetworkHost> Host;
		TArray<FLocalPlayer> Players;
		UTavrinPieceDefinition* WallPiece = nullptr;

		void SetUp() override
		{
			FUtcClockTestAccess::Freeze(FDateTime(2026, 3, 1, 12, 0, 0));
			Host = MakeUnique<FNetworkHost>(GetParam().Mode, TEXT("?game=/Script/TavrinBuildingTestTypes.HudTestGameMode"));
			for (int32 Client = 0; Client < GetParam().Clients; ++Client)
			{
				Host->AddClient();
			}
			Host->Step(2);
			if (Host->GetHostController())
			{
				AddPlayer(TEXT("host"), Host->GetHostController());
			}
			for (int32 Client = 0; Client < GetParam().Clients; ++Client)
			{
				AddPlayer(*FString::Printf(TEXT("client %d"), Client), Host->GetClientController(Client));
			}
			TavrinBuildingTest::FTierSetup Wood;
			Wood.Mesh = TavrinBuildingTest::Mesh(TEXT("SM_HudNetWall"));
			WallPiece = TavrinBuildingTest::Definition(TEXT("PD_HudNetWall"), { Wood }, FVector(150.0f, 10.0f, 150.0f));
			WallPiece->DisplayName = FText::FromString(TEXT("Wall"));
			WallPiece->Tiers[0].DisplayName = FText::FromString(TEXT("Wood"));
		}

		void TearDown() override
		{
			Players.Reset();
			Host.Reset();
			FUtcClockTestAccess::Unfreeze();
		}

		void AddPlayer(const TCHAR* Name, APlayerController* Controller)
		{
			ASSERT_NE(Controller, nullptr) << Name;
			FLocalPlayer& Player = Players.AddDefaulted_GetRef();
			Player.Name = Name;
			Player.Controller = Controller;
			Player.World = Controller->GetWorld();
			AHudTestPawn* Pawn = Cast<AHudTestPawn>(Controller->GetPawn());
			ASSERT_NE(Pawn, nullptr) << Name;
			Player.Builder = Pawn->Builder;
			Player.HUD = CreateWidget<UHudTestWidget>(Controller, UHudTestWidget::StaticClass());
			ASSERT_NE(Player.HUD, nullptr) << Name;
			Player.HUD->SetBuilder(Player.Builder);
		}

		// The server's building as this player's machine holds it.
		ATavrinBuilding* CopyOf(const FLocalPlayer& Player, ATavrinBuilding* OnServer) const
		{
			if (Player.World == Host->GetServerWorld())
			{
				return OnServer;
			}
			for (int32 Client = 0; Client < Host->GetNumClients(); ++Client)
			{
				if (Host->GetClientWorld(Client) == Player.World)
				{
					return Host->FindReplica(Client, OnServer);
				}
			}
			return nullptr;
		}

		static FString TextOf(const UTavrinBuildHUDWidget* HUD, const TCHAR* Member)
		{
			const FObjectPropertyBase* Property = FindFProperty<FObjectPropertyBase>(UTavrinBuildHUDWidget::StaticClass(), Member);
			const UTextBlock* Block = Property ? Cast<UTextBlock>(*Property->ContainerPtrToValuePtr<UObject*>(HUD)) : nullptr;
			return Block ? Block->GetText().ToString() : TEXT("none");
		}

		// Aims the player's builder at the piece in build mode, as its own frame would, and lets
		// its HUD refresh.
		void ShowAimed(FLocalPlayer& Player, ATavrinBuilding* OnServer, int32 PieceId)
		{
			ATavrinBuilding* Copy = CopyOf(Player, OnServer);
			ASSERT_NE(Copy, nullptr) << Player.Name;
			Player.Builder->SetModes(true, false, ETavrinToolMode::Repair);
			Player.Builder->SetAim(Copy, PieceId, ETavrinResult::Ok);
			Player.HUD->RunRefresh();
		}
	};
}

// Before the grace reached clients, a remote client said "decaying" from the start.
TEST_P(TavrinBuildHUDNetwork, EveryHUDCountsTheDecayGraceDown)
{
	UWorld* Server = Host->GetServerWorld();
	ATavrinBuilding* Building = Server->SpawnActor<ATavrinBuilding>(FVector(0.0f, 0.0f, 0.0f), FRotator(0.0f, 0.0f, 0.0f));
	ASSERT_NE(Building, nullptr);
	Building->SetOwnerInfo(TEXT("Owner"), 9);
	const int32 PieceId = TavrinBuildingTest::Add(Building, WallPiece, FVector(0.0f, 0.0f, 150.0f), 0.0f, 0, 0, -1.0f, true);
	ASSERT_GT(PieceId, 0);
	Host->Step(2);
	for (FLocalPlayer& Player : Players)
	{
		SCOPED_TRACE(Player.Name);
		ShowAimed(Player, Building, PieceId);
		EXPECT_TRUE(TextOf(Player.HUD, TEXT("AimDetails")).EndsWith(TEXT("\nNo cupboard: decay starts in 4 h 0 min, gone 24 h 0 min later"))) << TextOf(Player.HUD, TEXT("AimDetails"));
	}

	// Three hours on, every clock agrees on the hour left.
	FUtcClockTestAccess::Advance(FTimespan::FromHours(3.0));
	for (FLocalPlayer& Player : Players)
	{
		SCOPED_TRACE(Player.Name);
		ShowAimed(Player, Building, PieceId);
		EXPECT_TRUE(TextOf(Player.HUD, TEXT("AimDetails")).EndsWith(TEXT("\nNo cupboard: decay starts in 1 h 0 min, gone 24 h 0 min later"))) << TextOf(Player.HUD, TEXT("AimDetails"));
	}
}

TEST_P(TavrinBuildHUDNetwork, AnotherPlayersWallAndItsDamageTheFrameAfterTheUpdate)
{
	UWorld* Server = Host->GetServerWorld();
	ATavrinBuilding* Building = Server->SpawnActor<ATavrinBuilding>(FVector(0.0f, 0.0f, 0.0f), FRotator(0.0f, 0.0f, 0.0f));
	ASSERT_NE(Building, nullptr);
	Building->SetOwnerInfo(TEXT("Somebody else"), 9);
	Building->bExemptFromUpkeep = true;
	const int32 PieceId = TavrinBuildingTest::Add(Building, WallPiece, FVector(0.0f, 0.0f, 150.0f), 0.0f, 0, 0, -1.0f, true);
	ASSERT_GT(PieceId, 0);
	Host->Step(2);
	for (FLocalPlayer& Player : Players)
	{
		SCOPED_TRACE(Player.Name);
		ShowAimed(Player, Building, PieceId);
		EXPECT_EQ(TextOf(Player.HUD, TEXT("AimTitle")), TEXT("Wall  -  Wood"));
		EXPECT_EQ(TextOf(Player.HUD, TEXT("AimDetails")), TEXT("250 / 250 hp    Another player"));
	}

	ASSERT_FLOAT_EQ(Building->DamagePiece(PieceId, 90.0f, nullptr, nullptr), 90.0f);
	Host->Step();
	for (FLocalPlayer& Player : Players)
	{
		SCOPED_TRACE(Player.Name);
		ShowAimed(Player, Building, PieceId);
		EXPECT_EQ(TextOf(Player.HUD, TEXT("AimDetails")), TEXT("160 / 250 hp    Another player"));
	}
}

INSTANTIATE_TEST_SUITE_P(Topologies, TavrinBuildHUDNetwork,
	::testing::Values(FTopology{ "DedicatedServer", NM_DedicatedServer, 2 }, FTopology{ "ListenHost", NM_ListenServer, 1 }),
	[](const ::testing::TestParamInfo<FTopology>& Info) { return std::string(Info.param.Name); });
