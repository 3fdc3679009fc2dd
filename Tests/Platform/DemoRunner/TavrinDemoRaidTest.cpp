// The demonstration's raid on a listen server with one and with two clients, under a project whose
// raid rule would protect the defender: the stage's own rule lets the attacker's axe break the door,
// which is gone with its lock from every world while the rest of the base stands; none of the
// attacker's claims or calls is refused; no code is printed; and the project's rule is back after.
#include "CoreMinimal.h"
#include "Components/BoxComponent.h"
#include "EngineUtils.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "Net/NetTestAccess.h"
#include "Net/NetworkHost.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinSettings.h"
#include "Player/TavrinMeleeComponent.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinCodeLock.h"
#include "World/TavrinCodeLockComponent.h"
#include "World/TavrinDoor.h"
#include "TavrinDemoRaid.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

namespace
{
	// The flat ground with its top at Z 0 that the earlier stages give every world.
	void SpawnGround(UWorld* World)
	{
		AActor* Ground = World->SpawnActor<AActor>(FVector(0.0f, 0.0f, -10.0f), FRotator(0.0f, 0.0f, 0.0f));
		UBoxComponent* Slab = NewObject<UBoxComponent>(Ground, UBoxComponent::StaticClass(), FName(TEXT("Ground")));
		Slab->SetBoxExtent(FVector(50000.0f, 50000.0f, 10.0f));
		Slab->SetCollisionProfileName(FName(TEXT("BlockAll")));
		Ground->SetRootComponent(Slab);
		Slab->RegisterComponent();
		Slab->SetWorldLocation(FVector(0.0f, 0.0f, -10.0f));
	}

	template <class T>
	int32 LiveActors(UWorld* World)
	{
		int32 Count = 0;
		for (TActorIterator<T> It(World); It; ++It)
		{
			Count += It->IsPendingKill() ? 0 : 1;
		}
		return Count;
	}

	class TavrinDemoRaidStage : public ::testing::TestWithParam<int32>
	{
	protected:
		FNetworkHost Host{ NM_ListenServer, TEXT("?game=/Script/DemoRunner.TavrinDemoGameMode") };
		ETavrinRaidRule ConfiguredRule = ETavrinRaidRule::Always;
		std::string Text;

		void SetUp() override
		{
			for (int32 Client = 0; Client < GetParam(); ++Client)
			{
				Host.AddClient();
			}
			Host.Step();
			SpawnGround(Host.GetServerWorld());
			for (int32 Client = 0; Client < GetParam(); ++Client)
			{
				SpawnGround(Host.GetClientWorld(Client));
			}
			UTavrinSettings* Settings = GetMutableDefault<UTavrinSettings>();
			ConfiguredRule = Settings->RaidRule;
			Settings->RaidRule = ETavrinRaidRule::OwnerAndTeamOnly;
			Text = *TavrinDemoRaid::Describe(Host);
		}

		void TearDown() override
		{
			GetMutableDefault<UTavrinSettings>()->RaidRule = ConfiguredRule;
		}
	};
}

TEST_P(TavrinDemoRaidStage, TheAxeBreaksTheLockedDoorOnEveryWorldAndTheProjectsRaidRuleIsKept)
{
	EXPECT_EQ(GetMutableDefault<UTavrinSettings>()->RaidRule, ETavrinRaidRule::OwnerAndTeamOnly) << "the stage puts the project's rule back";

	const std::regex Answer("^  blow \\d+: client 0's answer \\(OnHitResult\\): Ok, .*$");
	std::istringstream Stream(Text);
	std::string Line;
	int32 Blows = 0;
	while (std::getline(Stream, Line))
	{
		Blows += std::regex_match(Line, Answer) ? 1 : 0;
	}
	EXPECT_EQ(Blows, 5) << Text;

	const TArray<ATavrinBuilding*> Buildings = UTavrinBuildingSubsystem::Get(Host.GetServerWorld())->GetAllBuildings();
	ASSERT_EQ(Buildings.Num(), 1) << Text;
	ATavrinBuilding* Base = Buildings[0];
	TArray<FName> Standing;
	for (const FTavrinPiece& Piece : Base->Pieces.Items)
	{
		Standing.Add(Piece.Piece ? Piece.Piece->PieceId : NAME_None);
	}
	EXPECT_EQ(Standing, TArray<FName>({ FName(TEXT("Foundation")), FName(TEXT("Doorway")) }));
	EXPECT_EQ(LiveActors<ATavrinDoor>(Host.GetServerWorld()), 0);
	EXPECT_EQ(LiveActors<ATavrinCodeLock>(Host.GetServerWorld()), 0);
	for (int32 Client = 0; Client < GetParam(); ++Client)
	{
		const ATavrinBuilding* Copy = Host.FindReplica(Client, Base);
		ASSERT_NE(Copy, nullptr) << Client;
		EXPECT_EQ(Copy->GetPieceCount(), 2) << Client;
		EXPECT_EQ(LiveActors<ATavrinDoor>(Host.GetClientWorld(Client)), 0) << Client;
		EXPECT_EQ(LiveActors<ATavrinCodeLock>(Host.GetClientWorld(Client)), 0) << Client;
	}

	// The refusals were answers to requests the server took, not calls it dropped, and every blow
	// was a claim it accepted.
	const APawn* Attacker = Host.GetServerControllerOf(0)->GetPawn();
	const UTavrinMeleeComponent* Axe = Attacker ? Attacker->FindComponentByClass<UTavrinMeleeComponent>() : nullptr;
	ASSERT_NE(Axe, nullptr);
	EXPECT_EQ(Axe->GetRejectedHits(), 0);
	EXPECT_EQ(FNetTestAccess::GetRejectedCallCount(Host.GetServerWorld()->GetNetDriver()), 0);

	// The defender's code and the attacker's guess travel only in their requests.
	const std::regex Code("(^|[^0-9A-Za-z])[0-9]{" + std::to_string(GetDefault<UTavrinCodeLockComponent>()->GetCodeLength()) + "}([^0-9A-Za-z]|$)");
	EXPECT_FALSE(std::regex_search(Text, Code)) << Text;
}

INSTANTIATE_TEST_SUITE_P(Clients, TavrinDemoRaidStage, ::testing::Values(1, 2));
