// A client's requests on a dedicated server: what the client can refuse itself it answers at once
// and sends nothing; everything else leaves as the request's own server call, runs on the server,
// and comes back to the requesting player only.
#include "CoreMinimal.h"
#include "Net/NetworkHost.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinCodeLock.h"
#include "World/TavrinWard.h"
#include "FakeInventoryAdapter.h"
#include "RequestTestTypes.h"
#include "Data/TavrinBuildingTestUtils.h"
#include "World/TavrinToolActionsTestUtils.h"
#include "TavrinBuilderTestUtils.h"

#include <gtest/gtest.h>

namespace
{
	using TavrinToolTest::Line;

	FString Join(const TArray<FString>& Lines) { return FString::Join(Lines, TEXT(" | ")); }

	// Empties the listener as it reads, so each call returns just what was heard since the one
	// before. An empty string therefore means silence, which the tests rely on as much as on the
	// answers themselves.
	FString Take(URequestTestListener* Listener)
	{
		const FString Taken = Join(Listener->Heard);
		Listener->Heard.Reset();
		return Taken;
	}

	// Holds both ends of one connection. A test presses on OnClient, steps Host so that calls and
	// answers can travel, then compares what the two listeners heard with the state of the
	// server's own actors.
	class TavrinBuilderRequestNetwork : public ::testing::Test
	{
	protected:
		TavrinToolTest::FEconomyScope Economy;
		TavrinBuilderTest::FSettingsOverride Settings;
		// Declared after Economy and Settings, so the host is built once those scopes are in place
		// and is torn down before they are.
		FNetworkHost Host{ NM_DedicatedServer, TEXT("?game=/Script/TavrinBuildingTestTypes.RequestTestGameMode") };
		UTavrinPieceDefinition* Block = nullptr;
		// The player's builder as the server holds it, and as the player's own machine does.
		URequestTestBuilder* OnServer = nullptr;
		URequestTestBuilder* OnClient = nullptr;
		URequestTestListener* ServerAnswers = nullptr;
		URequestTestListener* ClientAnswers = nullptr;
		UFakeInventoryAdapter* Inventory = nullptr;
		ATavrinBuilding* Home = nullptr;
		ATavrinBuilding* ClientHome = nullptr;
		int32 PieceId = 0;
		ATavrinCodeLock* Lock = nullptr;
		ATavrinWard* Ward = nullptr;

		// The order matters: a client must have joined before it has a pawn on the server, and the
		// server's actors need further steps before the client has copies to find. A failed ASSERT
		// here ends the set-up, and gtest then skips the test body.
		void SetUp() override
		{
			// The project's configuration lets every player test; these players may not.
			Settings.Settings->bAllowTestResources = false;
			Host.AddClient();
			Host.Step(2);
			ARequestTestPawn* ServerPawn = Cast<ARequestTestPawn>(Host.GetServerControllerOf(0)->GetPawn());
			ASSERT_NE(ServerPawn, nullptr);
			OnServer = ServerPawn->Builder;
			// The id and the inventory are given to the server's builder alone. A result that
			// depends on "Alice" or on her Stone must therefore have been worked out on the
			// server.
			OnServer->PlayerIdOverride = TEXT("Alice");
			Inventory = NewObject<UFakeInventoryAdapter>(OnServer);
			Inventory->Counts.Add(FName(TEXT("Stone")), 10);
			OnServer->CostAdapter = Inventory;

			Block = TavrinToolTest::ThreeTiers(TEXT("PD_RequestNetBlock"));
			const FVector At = ServerPawn->GetActorLocation();
			UWorld* Server = Host.GetServerWorld();
			Home = Server->SpawnActor<ATavrinBuilding>(At, FRotator(0.0f, 0.0f, 0.0f));
			Home->SetOwnerInfo(TEXT("Alice"), -1);
			// The piece starts at tier 0, so one upgrade takes it to tier 1 at the price of that
			// tier, 3 Stone.
			PieceId = TavrinBuildingTest::Add(Home, Block, At + FVector(100.0f, 0.0f, 0.0f), 0.0f, 0, 0, -1.0f, true);
			Lock = Server->SpawnActor<ATavrinCodeLock>(At + FVector(0.0f, 100.0f, 0.0f), FRotator(0.0f, 0.0f, 0.0f));
			Lock->Lock->CodeLengthOverride = 4;
			Lock->Lock->SetCodeDirect(TEXT("4711"));
			Ward = Server->SpawnActor<ATavrinWard>(At + FVector(0.0f, -100.0f, 0.0f), FRotator(0.0f, 0.0f, 0.0f));
			// Gives the building, the lock and the ward time to replicate. The FindReplica checks
			// below would fail without it.
			Host.Step(3);

			ARequestTestPawn* ClientPawn = Host.FindReplica(0, ServerPawn);
			ASSERT_NE(ClientPawn, nullptr);
			OnClient = ClientPawn->Builder;
			// These two checks pin down the split the tests rest on: the same pawn's builder is
			// local on the client and not local on the server.
			ASSERT_TRUE(OnClient->IsLocalBuilder());
			ASSERT_FALSE(OnServer->IsLocalBuilder());
			ClientHome = Host.FindReplica(0, Home);
			ASSERT_NE(ClientHome, nullptr);
			ASSERT_NE(ClientHome->FindPiece(PieceId), nullptr);
			ASSERT_NE(Host.FindReplica(0, Lock), nullptr);
			ASSERT_NE(Host.FindReplica(0, Ward), nullptr);
			// The listeners are attached last, so nothing said during set-up can turn up in the
			// first answer a test takes.
			ServerAnswers = NewObject<URequestTestListener>();
			ServerAnswers->Listen(OnServer);
			ClientAnswers = NewObject<URequestTestListener>();
			ClientAnswers->Listen(OnClient);
		}

		// Reads the server's building, not the client's copy. The -1 keeps a missing piece apart
		// from one that is still at tier 0.
		int32 ServerTier() const
		{
			const FTavrinPiece* Piece = Home->FindPiece(PieceId);
			return Piece ? (int32)Piece->Tier : -1;
		}
	};
}

TEST_F(TavrinBuilderRequestNetwork, LocalRefusalsAnswerOnTheClientAndSendNothing)
{
	OnClient->SelectPiece(Block);
	// A placement that already carries a refusal, so the client has its answer before anything is
	// sent.
	FTavrinPlacement Red;
	Red.Piece = Block;
	Red.Kind = ETavrinPlacementKind::Ground;
	Red.Result = ETavrinResult::Blocked;
	const FString Named = Block->GetName();
	// Press makes the request on the client; Answer is the exact text its listener must hear at
	// once, empty where the request is dropped without a word.
	struct FCase
	{
		const TCHAR* Name;
		TFunction<void()> Press;
		FString Answer;
	};
	// The cases share one builder and run in order, so build mode, tool and aim carry over from
	// one to the next. A case that depends on the aim sets it first. An answer ends in the piece's
	// name when a piece was involved and in "none" when nothing was aimed at.
	const FCase Cases[] = {
		{ TEXT("place on a red ghost"), [&]() { OnClient->SetBuildMode(true); OnClient->SetPlacement(Red); OnClient->PlaceSelected(); }, TEXT("result Place Blocked ") + Named },
		{ TEXT("a tool aimed at nothing"), [&]() { OnClient->SetAim(nullptr, 0, ETavrinResult::NoPiece); OnClient->ApplyToolToAimed(ETavrinToolMode::Demolish); }, TEXT("result Demolish NoPiece none") },
		{ TEXT("the current tool after its check failed"), [&]() { OnClient->SetToolMode(ETavrinToolMode::Upgrade); OnClient->SetAim(ClientHome, PieceId, ETavrinResult::CannotAfford); OnClient->ApplyToolToAimed(ETavrinToolMode::Upgrade); }, TEXT("result Upgrade CannotAfford ") + Named },
		{ TEXT("a lock request without a lock"), [&]() { OnClient->RequestLockAction(nullptr, ETavrinLockAction::EnterCode, TEXT("4711")); }, TEXT("") },
		{ TEXT("a cupboard request without a cupboard"), [&]() { OnClient->RequestWardAction(nullptr, ETavrinWardAction::Authorize, NAME_None, 0); }, TEXT("") },
		{ TEXT("a keypad asked for"), [&]() { OnClient->RequestKeypad(Host.FindReplica(0, Lock)->Lock); }, TEXT("keypad ") + Host.FindReplica(0, Lock)->GetName() },
		{ TEXT("nothing aimed at to use"), [&]() { OnClient->SetAim(nullptr, 0, ETavrinResult::NoPiece); OnClient->SetAimedLock(nullptr); OnClient->UseAimed(); }, TEXT("") },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		OnClient->SentCalls.Reset();
		Case.Press();
		// Checked before the host steps, so both the refusal and its answer are shown to come from
		// the client by itself.
		EXPECT_EQ(OnClient->SentCalls.Num(), 0);
		EXPECT_EQ(Take(ClientAnswers), Case.Answer);
		// The same three steps are enough for a full round trip in the next test. Silence on both
		// sides after them shows that no call was under way.
		Host.Step(3);
		EXPECT_EQ(Take(ClientAnswers), TEXT(""));
		EXPECT_EQ(Take(ServerAnswers), TEXT(""));
		EXPECT_EQ(ServerTier(), 0);
	}
}

TEST_F(TavrinBuilderRequestNetwork, EachRequestGoesAsItsOwnCallAndIsAnsweredToTheRequesterOnly)
{
	// The client has to name its own copies of the lock and the ward in a request; the checks at
	// the end look at the server's originals.
	ATavrinCodeLock* ClientLock = Host.FindReplica(0, Lock);
	ATavrinWard* ClientWard = Host.FindReplica(0, Ward);
	const FString Named = Block->GetName();
	// Call is the one server call the press must send, and Answer is what comes back for it. An
	// empty Answer means that the server stays silent.
	struct FCase
	{
		const TCHAR* Name;
		TFunction<void()> Press;
		const TCHAR* Call;
		FString Answer;
	};
	// The last three cases are refused because the set-up turned test resources off. Of these,
	// just the request for resources gets an answer; the other two can be judged by the server's
	// state alone.
	const FCase Cases[] = {
		// The client's check was for another tool: the server decides.
		{ TEXT("an upgrade"), [&]() { OnClient->SetToolMode(ETavrinToolMode::Repair); OnClient->SetAim(ClientHome, PieceId, ETavrinResult::NotDamaged); OnClient->ApplyToolToAimed(ETavrinToolMode::Upgrade); }, TEXT("ServerTool"), TEXT("result Upgrade Ok ") + Named },
		{ TEXT("a code"), [&]() { OnClient->RequestLockAction(ClientLock->Lock, ETavrinLockAction::EnterCode, TEXT("4711")); }, TEXT("ServerLockAction"), TEXT("lock Ok 0") },
		{ TEXT("a cupboard action"), [&]() { OnClient->RequestWardAction(ClientWard, ETavrinWardAction::Authorize, NAME_None, 0); }, TEXT("ServerWardAction"), TEXT("ward Authorize Ok") },
		{ TEXT("test resources without permission"), [&]() { OnClient->RequestTestResources(); }, TEXT("ServerTestResources"), TEXT("result Use NoPermission none") },
		{ TEXT("free building without permission"), [&]() { OnClient->RequestFreeBuild(true); }, TEXT("ServerFreeBuild"), TEXT("") },
		{ TEXT("skipped upkeep without permission"), [&]() { OnClient->RequestSkipUpkeepTime(5.0f); }, TEXT("ServerSkipUpkeepTime"), TEXT("") },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		OnClient->SentCalls.Reset();
		Case.Press();
		// Compares the whole list, so a second call or one under another name fails as well as a
		// missing one.
		EXPECT_EQ(OnClient->SentCalls, TArray<FName>({ FName(Case.Call) }));
		// Nothing ran on the client: the answer is the server's.
		EXPECT_EQ(Take(ClientAnswers), TEXT(""));
		Host.Step(3);
		EXPECT_EQ(Take(ClientAnswers), Case.Answer);
		// The server's builder belongs to the same player, yet its listener must stay silent: the
		// answer is raised on the client's builder.
		EXPECT_EQ(Take(ServerAnswers), TEXT(""));
	}
	// The cases are judged together here. The upgrade raised tier 0 to 1 and took 3 of the 10
	// Stone, which leaves 7. Had a second upgrade run, both numbers would be off.
	EXPECT_EQ(ServerTier(), 1);
	EXPECT_EQ(Inventory->CountOf(FName(TEXT("Stone"))), 7);
	EXPECT_TRUE(Lock->Lock->IsAuthorized(OnServer->GetBuilderId()));
	// The request carried no player id, so "Alice" comes from the server's builder.
	EXPECT_EQ(Ward->GetAuthorizedIds(), TArray<FString>({ TEXT("Alice") }));
	// Free building and skipped upkeep were refused in silence, so these unchanged values are the
	// proof that neither took effect.
	EXPECT_FALSE(OnServer->IsFreeBuild());
	EXPECT_EQ(Inventory->AddRequests.Num(), 0);
	EXPECT_EQ(UTavrinBuildingSubsystem::Get(Host.GetServerWorld())->GetUpkeepClockOffset(), 0.0);
}
