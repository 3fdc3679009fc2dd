// A client's cupboard screen on a dedicated server: each button sends one cupboard request, the
// screen learns the outcome from the cupboard's replicated stock, and a refused request changes
// nothing it shows.
#include "CoreMinimal.h"
#include "Net/NetworkHost.h"
#include "Components/HorizontalBox.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "World/TavrinWard.h"
#include "FakeInventoryAdapter.h"
#include "RequestTestTypes.h"
#include "ScreenTestTypes.h"
#include "Player/TavrinBuilderTestUtils.h"
#include "World/TavrinToolActionsTestUtils.h"
#include "TavrinScreenTestUtils.h"

#include <gtest/gtest.h>

using namespace TavrinScreenTest;

namespace
{
	const FName Wood(TEXT("Wood"));

	class TavrinCupboardNetwork : public ::testing::Test
	{
	protected:
		TavrinToolTest::FEconomyScope Economy;
		TavrinBuilderTest::FSettingsOverride Settings;
		FNetworkHost Host{ NM_DedicatedServer, TEXT("?game=/Script/TavrinBuildingTestTypes.RequestTestGameMode") };
		URequestTestBuilder* OnServer = nullptr;
		URequestTestBuilder* OnClient = nullptr;
		UFakeInventoryAdapter* Inventory = nullptr;
		URequestTestListener* ClientAnswers = nullptr;
		ATavrinWard* Ward = nullptr;
		UTavrinCupboardWidget* Screen = nullptr;

		void SetUp() override
		{
			Host.AddClient();
			Host.Step(2);
			ARequestTestPawn* ServerPawn = Cast<ARequestTestPawn>(Host.GetServerControllerOf(0)->GetPawn());
			ASSERT_NE(ServerPawn, nullptr);
			OnServer = ServerPawn->Builder;
			OnServer->PlayerIdOverride = TEXT("Alice");
			Inventory = NewObject<UFakeInventoryAdapter>(OnServer);
			Inventory->Counts.Add(Wood, 100);
			OnServer->CostAdapter = Inventory;
			// A cupboard on no building that does not list Alice: she may stock it, not take from it.
			Ward = Host.GetServerWorld()->SpawnActor<ATavrinWard>(ServerPawn->GetActorLocation() + FVector(0.0f, 100.0f, 0.0f), FRotator(0.0f, 0.0f, 0.0f));
			Ward->AddStored(Wood, 50);
			Host.Step(3);

			ARequestTestPawn* ClientPawn = Host.FindReplica(0, ServerPawn);
			ASSERT_NE(ClientPawn, nullptr);
			OnClient = ClientPawn->Builder;
			ATavrinWard* ClientWard = Host.FindReplica(0, Ward);
			ASSERT_NE(ClientWard, nullptr);
			ClientAnswers = NewObject<URequestTestListener>();
			ClientAnswers->Listen(OnClient);
			Screen = CreateWidget<UTavrinCupboardWidget>(Host.GetClientController(0));
			ASSERT_NE(Screen, nullptr);
			Screen->AddToViewport();
			Screen->Setup(OnClient, ClientWard);
		}

		// The first row as the player reads it.
		FString FirstRow() const
		{
			for (UWidget* Widget : WidgetsOf(Screen))
			{
				const UHorizontalBox* Row = Cast<UHorizontalBox>(Widget);
				if (Row && Row->GetChildrenCount() == 5)
				{
					return TextOf(Cast<UTextBlock>(Row->GetChildAt(0))) + TEXT("=") + TextOf(Cast<UTextBlock>(Row->GetChildAt(1)));
				}
			}
			return TEXT("<no row>");
		}

		FString TakeAnswers()
		{
			const FString Taken = FString::Join(ClientAnswers->Heard, TEXT(" | "));
			ClientAnswers->Heard.Reset();
			return Taken;
		}
	};
}

TEST_F(TavrinCupboardNetwork, EachClickSendsOneRequestAndTheRowFollowsTheReplicatedStock)
{
	Tick(Screen);
	EXPECT_EQ(FirstRow(), TEXT("Wood=50"));

	struct FStep
	{
		const TCHAR* Button;
		const TCHAR* Answers;
		int32 ServerStock;
		const TCHAR* Row;
	};
	const FStep Steps[] = {
		{ TEXT("+10"), TEXT("ward Deposit Ok"), 60, TEXT("Wood=60") },
		{ TEXT("-100"), TEXT("result Use NoPermission none | ward Withdraw NoPermission"), 60, TEXT("Wood=60") },
	};
	for (const FStep& Step : Steps)
	{
		SCOPED_TRACE(Step.Button);
		const FString Before = FirstRow();
		OnClient->SentCalls.Reset();
		Click(ButtonLabelled(Screen, Step.Button));
		EXPECT_EQ(OnClient->SentCalls, TArray<FName>({ FName(TEXT("ServerWardAction")) }));
		// The screen changes nothing itself: the row waits for the server's stock.
		Tick(Screen);
		EXPECT_EQ(FirstRow(), Before);
		Host.Step(3);
		Tick(Screen);
		EXPECT_EQ(TakeAnswers(), Step.Answers);
		EXPECT_EQ(Ward->GetStoredCount(Wood), Step.ServerStock);
		EXPECT_EQ(FirstRow(), Step.Row);
	}
	EXPECT_EQ(Inventory->CountOf(Wood), 90);
	float Age = 0.0f;
	bool bSuccess = true;
	EXPECT_EQ(OnClient->GetLastMessage(Age, bSuccess).ToString(), TEXT("Not your building"));
}
