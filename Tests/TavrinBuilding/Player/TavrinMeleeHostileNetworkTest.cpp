// Hit claims as a modified client sends them: by name, on its own melee component, through the
// network to a dedicated server. A refused claim is counted, damages nothing and, when it is
// InvalidRequest, replays no swing; what the client changed on its own copy of the component
// never reaches the server's check or damage.
#include <gtest/gtest.h>

#include "CoreMinimal.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerTestAccess.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinSettings.h"
#include "Player/TavrinMeleeComponent.h"
#include "MeleeTestTypes.h"
#include "TavrinBuilderHostileTestUtils.h"

namespace
{
	using TavrinBuilderHostileTest::FCall;

	constexpr int32 Attacker = 0;
	constexpr int32 Defender = 1;
	// The wall's near face is at X 190, 300 wide along Y and 300 high from the ground.
	const FVector WallAt(200.0f, 0.0f, 0.0f);
	const FVector Eye(0.0f, 0.0f, 150.0f);
	const FVector Ahead(1.0f, 0.0f, 0.0f);

	// The attacker plays on client 1 (machine 1), the defender on client 2 (machine 2); the wall
	// is the defender's. Every machine's copy of the attacker's melee counts the swings it plays.
	class FMeleeHostileNetworkTest : public ::testing::Test
	{
	protected:
		TavrinPlacementNetworkTest::TPawnSession<AMeleeTestPawn> Session{ NM_DedicatedServer, 2, TEXT("MeleeTestGameMode") };
		ATavrinBuilding* Building = nullptr;
		int32 WallId = 0;
		UMeleeTestListener* Swings[3] = {};

		void SetUp() override
		{
			ASSERT_EQ(Session.PlayedOn[Attacker], 1);
			ASSERT_EQ(Session.PlayedOn[Defender], 2);
			Session.MovePawn(Attacker, FVector::ZeroVector);
			Session.MovePawn(Defender, FVector(0.0f, 2000.0f, 0.0f));
			Building = Session.SpawnBuilding(Defender, Session.Wall, WallAt, WallId);
			ASSERT_NE(Building, nullptr);
			ASSERT_GT(WallId, 0);
			Session.Host.Step(10);
			for (int32 Machine = 0; Machine < Session.Machines(); ++Machine)
			{
				ASSERT_NE(Session.Copy(Machine, Building), nullptr) << Machine;
				Swings[Machine] = NewObject<UMeleeTestListener>();
				Session.Pawn(Machine, Attacker)->Melee->OnSwing.AddDynamic(Swings[Machine], &UMeleeTestListener::HandleSwing);
			}
		}

		UTavrinMeleeComponent* Own() const { return Session.OwnPawn(Attacker)->Melee; }
		UTavrinMeleeComponent* OnServer() const { return Session.Players[Attacker]->Melee; }

		float Health(int32 Machine, int32 PieceId) const
		{
			const FTavrinPiece* Piece = Session.Copy(Machine, Building)->FindPiece(PieceId);
			return Piece ? Piece->Health : 0.0f;
		}

		// The server call made on the attacker's own component with any values a client can write.
		void Send(const FVector& ViewLocation, const FVector& ViewDirection, UObject* ClaimedBuilding, int32 ClaimedPiece) const
		{
			FCall Call(Own(), TEXT("ServerHit"));
			Call.Set(TEXT("ViewLocation"), ViewLocation).Set(TEXT("ViewDirection"), ViewDirection).SetObject(TEXT("ClaimedBuilding"), ClaimedBuilding).Set(TEXT("ClaimedPiece"), ClaimedPiece);
			Own()->ProcessEvent(Call.GetFunction(), Call.Memory());
		}

		// The attacker's copy of the building, which is what its claims name.
		ATavrinBuilding* Claimed() const { return Session.Copy(1, Building); }

		void Settle() { Session.Host.Step(4); }

		// Past the rate window of the last accepted claim.
		void Wait() { Session.Host.Step(24); }
	};
}

TEST_F(FMeleeHostileNetworkTest, ClaimsTheServerRefusesOrSettlesWithItsOwnTrace)
{
	// A second building of the defender's, going away as the claim naming it travels, and a piece
	// of the wall's building out of reach.
	int32 DoomedId = 0;
	ATavrinBuilding* Doomed = Session.SpawnBuilding(Defender, Session.Wall, FVector(0.0f, -3000.0f, 0.0f), DoomedId);
	const int32 FarId = Building->AddPiece(Session.Wall, 0, FTransform(FVector(2000.0f, 0.0f, 0.0f)), TArray<float>(), true, -1.0f, 0);
	ASSERT_NE(Doomed, nullptr);
	ASSERT_GT(FarId, 0);
	Session.Host.Step(10);
	ASSERT_NE(Session.Copy(1, Doomed), nullptr);

	enum class EClaim
	{
		Wall,
		None,
		AnotherClass,
		BeingDestroyed,
	};
	struct FCase
	{
		const TCHAR* Name;
		FVector ViewLocation;
		FVector ViewDirection;
		EClaim Building;
		int32 Piece;
		ETavrinResult Expected;
		int32 Rejected;
		float Damage;
	};
	const int32 Unheld = Building->GetNextPieceId();
	const FCase Cases[] = {
		{ TEXT("a fair claim"), Eye, Ahead, EClaim::Wall, WallId, ETavrinResult::Ok, 0, 40.0f },
		{ TEXT("a view point far out, saturated on the wire"), FVector(1e9f, 0.0f, 150.0f), Ahead, EClaim::Wall, WallId, ETavrinResult::InvalidRequest, 1, 0.0f },
		{ TEXT("a view point 600.4 above, 600 on the wire"), FVector(0.0f, 0.0f, 600.4f), FVector(0.0f, 0.0f, 1.0f), EClaim::None, 0, ETavrinResult::NoTarget, 0, 0.0f },
		{ TEXT("a view point 600.6 above, 601 on the wire"), FVector(0.0f, 0.0f, 600.6f), FVector(0.0f, 0.0f, 1.0f), EClaim::None, 0, ETavrinResult::InvalidRequest, 1, 0.0f },
		{ TEXT("no building claimed"), Eye, Ahead, EClaim::None, WallId, ETavrinResult::Ok, 0, 40.0f },
		{ TEXT("a pawn claimed as the building"), Eye, Ahead, EClaim::AnotherClass, WallId, ETavrinResult::Ok, 0, 40.0f },
		{ TEXT("a building being destroyed"), Eye, Ahead, EClaim::BeingDestroyed, DoomedId, ETavrinResult::Ok, 0, 40.0f },
		{ TEXT("piece 0"), Eye, Ahead, EClaim::Wall, 0, ETavrinResult::Ok, 0, 40.0f },
		{ TEXT("piece -1"), Eye, Ahead, EClaim::Wall, -1, ETavrinResult::Ok, 0, 40.0f },
		{ TEXT("the lowest id"), Eye, Ahead, EClaim::Wall, TNumericLimits<int32>::Min(), ETavrinResult::Ok, 0, 40.0f },
		{ TEXT("an id the building has not given"), Eye, Ahead, EClaim::Wall, Unheld, ETavrinResult::TooFar, 1, 0.0f },
		{ TEXT("a piece out of reach"), Eye, Ahead, EClaim::Wall, FarId, ETavrinResult::TooFar, 1, 0.0f },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		ASSERT_TRUE(Building->SetPieceHealth(WallId, 250.0f));
		Wait();
		const int32 Rejected = OnServer()->GetRejectedHits();
		const float AnsweredAt = Own()->GetLastHitTime();
		int32 Played[3];
		for (int32 Machine = 0; Machine < 3; ++Machine)
		{
			Played[Machine] = Swings[Machine]->Swings;
		}
		UObject* ClaimedBuilding = nullptr;
		switch (Case.Building)
		{
		case EClaim::Wall: ClaimedBuilding = Claimed(); break;
		case EClaim::None: break;
		case EClaim::AnotherClass: ClaimedBuilding = Session.OwnPawn(Attacker); break;
		case EClaim::BeingDestroyed:
			ClaimedBuilding = Session.Copy(1, Doomed);
			ASSERT_NE(ClaimedBuilding, nullptr);
			Doomed->Destroy();
			break;
		}

		Send(Case.ViewLocation, Case.ViewDirection, ClaimedBuilding, Case.Piece);
		Settle();

		EXPECT_NE(Own()->GetLastHitTime(), AnsweredAt) << "answered";
		EXPECT_EQ(Own()->GetLastHit().Result, Case.Expected);
		EXPECT_EQ(Own()->GetLastHit().Damage, Case.Damage);
		EXPECT_EQ(OnServer()->GetRejectedHits(), Rejected + Case.Rejected);
		for (int32 Machine = 0; Machine < 3; ++Machine)
		{
			EXPECT_EQ(Health(Machine, WallId), 250.0f - Case.Damage) << "machine " << Machine;
		}
		EXPECT_EQ(Health(0, FarId), 250.0f);
		const int32 Replays = Case.Expected == ETavrinResult::InvalidRequest ? 0 : 1;
		EXPECT_EQ(Swings[0]->Swings - Played[0], Replays) << "on the server";
		EXPECT_EQ(Swings[2]->Swings - Played[2], Replays) << "on the other client";
		EXPECT_EQ(Swings[1]->Swings, Played[1]) << "a claim alone swings nothing on its sender";
	}
}

TEST_F(FMeleeHostileNetworkTest, ClaimsTooSoonOrRepeatedAreRefusedAndCounted)
{
	Send(Eye, Ahead, Claimed(), WallId);
	Send(Eye, Ahead, Claimed(), WallId);
	Settle();
	EXPECT_EQ(Own()->GetLastHit().Result, ETavrinResult::InvalidRequest) << "the same claim replayed";
	EXPECT_EQ(OnServer()->GetRejectedHits(), 1);

	// 0.5 s after the accepted one, then 0.6 s after it: both travel alike, so they arrive as far apart.
	Session.Host.Step(11);
	Send(Eye, Ahead, Claimed(), WallId);
	Session.Host.Step(3);
	Send(Eye, Ahead, Claimed(), WallId);
	Settle();
	EXPECT_EQ(Own()->GetLastHit().Result, ETavrinResult::Ok);
	EXPECT_EQ(OnServer()->GetRejectedHits(), 2);

	EXPECT_EQ(Health(0, WallId), 170.0f) << "two accepted hits";
	EXPECT_EQ(Health(2, WallId), 170.0f);
	EXPECT_EQ(Swings[0]->Swings, 2) << "replayed for the accepted claims only";
	EXPECT_EQ(Swings[2]->Swings, 2);
}

TEST_F(FMeleeHostileNetworkTest, TheClientsOwnCopyOfTheToolIsNotTheServers)
{
	UTavrinMeleeComponent* Mine = Own();
	Mine->Damage = 9999.0f;
	Mine->ToolTag = FName(TEXT("Explosive"));
	Mine->DamageType = nullptr;
	Mine->SwingInterval = 0.0f;
	Mine->Reach = 100000.0f;

	// Its own swings: a fresh one may start at once, and each claims the wall it looks at.
	FPlayerTestAccess::SetViewPointOverride(Cast<APlayerController>(Session.OwnPawn(Attacker)->GetController()), Eye, FRotator::ZeroRotator);
	ASSERT_TRUE(Mine->Swing());
	Session.Host.Step(9);
	ASSERT_TRUE(Mine->Swing());
	Session.Host.Step(12);

	EXPECT_EQ(Health(0, WallId), 210.0f) << "one hit of the server's 40; the second came too soon for it";
	EXPECT_EQ(OnServer()->GetRejectedHits(), 1);
	EXPECT_EQ(Mine->GetLastHit().Result, ETavrinResult::InvalidRequest);

	// Far beyond the server's reach, whatever the client's is.
	Session.MovePawn(Attacker, FVector(-1000.0f, 0.0f, 0.0f));
	Wait();
	Send(FVector(-1000.0f, 0.0f, 150.0f), Ahead, Claimed(), WallId);
	Settle();
	EXPECT_EQ(Mine->GetLastHit().Result, ETavrinResult::TooFar);
	EXPECT_EQ(Health(0, WallId), 210.0f);
	EXPECT_EQ(Health(1, WallId), 210.0f);
}

TEST_F(FMeleeHostileNetworkTest, AHitTheRaidRuleRefusesIsNotBroadcastButItsSwingIs)
{
	TavrinBuilderTest::TSettingScope<ETavrinRaidRule> Rule(&UTavrinSettings::RaidRule, ETavrinRaidRule::OwnerAndTeamOnly);
	const FNetTrafficStats Before = FNetTestAccess::GetClassStats(Session.World(0)->GetNetDriver(), ATavrinBuilding::StaticClass());

	Send(Eye, Ahead, Claimed(), WallId);
	Settle();

	EXPECT_EQ(Own()->GetLastHit().Result, ETavrinResult::RaidingDisabled);
	EXPECT_EQ(Own()->GetLastHit().Piece, Session.Wall);
	EXPECT_EQ(OnServer()->GetRejectedHits(), 0) << "the damage rule's answer is no refused claim";
	const FNetTrafficStats After = FNetTestAccess::GetClassStats(Session.World(0)->GetNetDriver(), ATavrinBuilding::StaticClass());
	EXPECT_EQ(After.Messages, Before.Messages) << "no hit broadcast, no change of the building";
	for (int32 Machine = 0; Machine < 3; ++Machine)
	{
		EXPECT_EQ(Health(Machine, WallId), 250.0f) << "machine " << Machine;
	}
	EXPECT_EQ(Swings[0]->Swings, 1);
	EXPECT_EQ(Swings[2]->Swings, 1);

	// The same hit allowed is broadcast, for contrast.
	Wait();
	TavrinBuilderTest::TSettingScope<ETavrinRaidRule> Allowed(&UTavrinSettings::RaidRule, ETavrinRaidRule::Always);
	const FNetTrafficStats Quiet = FNetTestAccess::GetClassStats(Session.World(0)->GetNetDriver(), ATavrinBuilding::StaticClass());
	Send(Eye, Ahead, Claimed(), WallId);
	Settle();
	EXPECT_EQ(Own()->GetLastHit().Result, ETavrinResult::Ok);
	EXPECT_GT(FNetTestAccess::GetClassStats(Session.World(0)->GetNetDriver(), ATavrinBuilding::StaticClass()).Messages, Quiet.Messages);
}
