// A client's keypad on a dedicated server: the code leaves the player's machine only inside the
// lock request it sends, the answers come back to that player, and the lock-out counts down on
// the client's own clock.
#include "CoreMinimal.h"
#include "Net/NetworkHost.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "UObject/UnrealType.h"
#include "World/TavrinCodeLock.h"
#include "World/TavrinCodeLockComponent.h"
#include "RequestTestTypes.h"
#include "ScreenTestTypes.h"
#include "Player/TavrinBuilderTestUtils.h"
#include "World/TavrinToolActionsTestUtils.h"
#include "World/TavrinWardTestUtils.h"
#include "TavrinScreenTestUtils.h"

#include <gtest/gtest.h>

using namespace TavrinScreenTest;

namespace
{
	class TavrinKeypadNetwork : public ::testing::Test
	{
	protected:
		TavrinToolTest::FEconomyScope Economy;
		TavrinBuilderTest::FSettingsOverride Settings;
		TavrinBuilderTest::TSettingScope<int32> MaxAttempts{ &UTavrinSettings::LockMaxAttempts, 3 };
		TavrinBuilderTest::TSettingScope<float> LockoutSeconds{ &UTavrinSettings::LockLockoutSeconds, 30.0f };
		TavrinBuilderTest::TSettingScope<float> LockoutMax{ &UTavrinSettings::LockLockoutMaxSeconds, 900.0f };
		FNetworkHost Host{ NM_DedicatedServer, TEXT("?game=/Script/TavrinBuildingTestTypes.RequestTestGameMode") };
		URequestTestBuilder* OnClient = nullptr;
		ATavrinCodeLock* Lock = nullptr;
		UTavrinCodeLockComponent* ClientLock = nullptr;
		UTavrinKeypadWidget* Screen = nullptr;
		UScreenTestListener* Heard = nullptr;

		void SetUp() override
		{
			Host.AddClient();
			Host.Step(2);
			ARequestTestPawn* ServerPawn = Cast<ARequestTestPawn>(Host.GetServerControllerOf(0)->GetPawn());
			ASSERT_NE(ServerPawn, nullptr);
			ServerPawn->Builder->PlayerIdOverride = TEXT("Alice");
			// Bob's locked door lock, right beside Alice.
			Lock = Host.GetServerWorld()->SpawnActor<ATavrinCodeLock>(ServerPawn->GetActorLocation() + FVector(0.0f, 100.0f, 0.0f), FRotator(0.0f, 0.0f, 0.0f));
			Lock->Lock->CodeLengthOverride = 4;
			Lock->Lock->InstallerId = TEXT("Bob");
			Lock->Lock->SetCodeDirect(TEXT("4711"));
			Host.Step(3);

			ARequestTestPawn* ClientPawn = Host.FindReplica(0, ServerPawn);
			ASSERT_NE(ClientPawn, nullptr);
			OnClient = ClientPawn->Builder;
			ASSERT_TRUE(OnClient->IsLocalBuilder());
			ATavrinCodeLock* Replica = Host.FindReplica(0, Lock);
			ASSERT_NE(Replica, nullptr);
			ClientLock = Replica->Lock;
			ASSERT_TRUE(ClientLock->HasCode());

			Screen = CreateWidget<UTavrinKeypadWidget>(Host.GetClientController(0));
			ASSERT_NE(Screen, nullptr);
			Screen->AddToViewport();
			Heard = NewObject<UScreenTestListener>();
			Heard->ListenToScreen(Screen);
			Heard->ListenToBuilder(OnClient);
			Screen->Setup(OnClient, ClientLock);
		}

		void Type(const TCHAR* Digits)
		{
			for (const TCHAR* Digit = Digits; *Digit; ++Digit)
			{
				Click(ButtonLabelled(Screen, FString::Chr(*Digit)));
			}
		}

		FString Message() const { return TextOf(Member<UTextBlock>(Screen, TEXT("MessageText"))); }
		FString Shown() const { return TextOf(Member<UTextBlock>(Screen, TEXT("Display"))); }

		// Every reflected value the screen holds, as text.
		FString ReflectedState() const
		{
			FString State;
			for (TFieldIterator<FProperty> It(Screen->GetClass()); It; ++It)
			{
				FString Value;
				It->ExportTextItem(Value, It->ContainerPtrToValuePtr<void>(Screen), nullptr, Screen, PPF_None);
				State += Value;
			}
			return State;
		}
	};
}

TEST_F(TavrinKeypadNetwork, TheTypedCodeTravelsOnlyInTheRequestAndTheAnswerClosesTheScreen)
{
	Type(TEXT("4711"));
	OnClient->SentCalls.Reset();
	EXPECT_TRUE(PressKey(Screen, EKeys::Enter));
	EXPECT_EQ(OnClient->SentCalls, TArray<FName>({ FName(TEXT("ServerLockAction")) }));
	EXPECT_EQ(Shown(), TEXT("_ _ _ _"));
	EXPECT_FALSE(ReflectedState().Contains(TEXT("4711")));
	EXPECT_EQ(Heard->Take(), TEXT(""));

	Host.Step(3);
	EXPECT_EQ(Heard->Take(), TEXT("lock EnterCode Ok 0 | closed"));
	EXPECT_TRUE(Lock->Lock->IsManager(TavrinWardTest::Who(TEXT("Alice"))));
	// The screen learnt no code from the answer either.
	EXPECT_FALSE(ReflectedState().Contains(TEXT("4711")));
}

TEST_F(TavrinKeypadNetwork, ThreeWrongCodesCountTheLockoutDownOnTheClientsClock)
{
	for (const TCHAR* Guess : { TEXT("1111"), TEXT("2222"), TEXT("3333") })
	{
		Type(Guess);
		Click(ButtonLabelled(Screen, TEXT("OK")));
		Host.Step(3);
	}
	EXPECT_EQ(Heard->Take(), TEXT("lock EnterCode WrongCode 0 | lock EnterCode WrongCode 0 | lock EnterCode WrongCode 30"));
	Tick(Screen);
	EXPECT_EQ(Message(), TEXT("Locked out for 30 s"));

	// Ten and a half seconds of the client's own frames later.
	Host.Step(315);
	Tick(Screen);
	EXPECT_EQ(Message(), TEXT("Locked out for 20 s"));
	Host.Step(600);
	Tick(Screen);
	EXPECT_EQ(Message(), TEXT("Wrong code"));

	Type(TEXT("4711"));
	Click(ButtonLabelled(Screen, TEXT("OK")));
	Host.Step(3);
	EXPECT_EQ(Heard->Take(), TEXT("lock EnterCode Ok 0 | closed"));
}

// The listen host's own keypad runs the lock's rules at once and is answered directly: nothing
// goes over the network.
TEST(TavrinKeypadListenHost, TheHostsKeypadSendsNoCallAndIsAnsweredAtOnce)
{
	TavrinToolTest::FEconomyScope Economy;
	TavrinBuilderTest::FSettingsOverride Settings;
	FNetworkHost Host(NM_ListenServer, TEXT("?game=/Script/TavrinBuildingTestTypes.RequestTestGameMode"));
	Host.AddClient();
	Host.Step(2);
	APlayerController* HostPlayer = Host.GetHostController();
	ASSERT_NE(HostPlayer, nullptr);
	ARequestTestPawn* HostPawn = Cast<ARequestTestPawn>(HostPlayer->GetPawn());
	ASSERT_NE(HostPawn, nullptr);
	URequestTestBuilder* Builder = HostPawn->Builder;
	Builder->PlayerIdOverride = TEXT("Host");
	ASSERT_TRUE(Builder->IsLocalBuilder());
	ATavrinCodeLock* Lock = Host.GetServerWorld()->SpawnActor<ATavrinCodeLock>(HostPawn->GetActorLocation() + FVector(0.0f, 100.0f, 0.0f), FRotator(0.0f, 0.0f, 0.0f));
	Lock->Lock->CodeLengthOverride = 4;
	Lock->Lock->InstallerId = TEXT("Host");

	UTavrinKeypadWidget* Screen = CreateWidget<UTavrinKeypadWidget>(HostPlayer);
	ASSERT_NE(Screen, nullptr);
	Screen->AddToViewport();
	UScreenTestListener* Heard = NewObject<UScreenTestListener>();
	Heard->ListenToScreen(Screen);
	Heard->ListenToBuilder(Builder);
	Screen->Setup(Builder, Lock->Lock);
	EXPECT_EQ(TextOf(Member<UTextBlock>(Screen, TEXT("Title"))), TEXT("SET A CODE"));

	Builder->SentCalls.Reset();
	for (const TCHAR* Digit : { TEXT("4"), TEXT("7"), TEXT("1"), TEXT("1"), TEXT("OK") })
	{
		Click(ButtonLabelled(Screen, Digit));
	}
	EXPECT_EQ(Builder->SentCalls.Num(), 0);
	EXPECT_EQ(Heard->Take(), TEXT("lock SetCode Ok 0"));
	EXPECT_EQ(TextOf(Member<UTextBlock>(Screen, TEXT("Title"))), TEXT("CODE LOCK - LOCKED"));
	EXPECT_TRUE(Lock->Lock->HasCode());
}
