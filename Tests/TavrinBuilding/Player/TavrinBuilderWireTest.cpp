// What one of a client's placements costs in time, through the builder's own requests on a
// dedicated server: the host steps from the client's tick that places to the tick in which the
// client sees the piece.
#include "CoreMinimal.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "Net/NetTestAccess.h"
#include "Net/NetworkHost.h"
#include "UObject/UnrealType.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPiece.h"
#include "Data/TavrinPieceDefinition.h"
#include "Player/TavrinBuilderComponent.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinPlacementRecords.h"
#include "PlacementNetworkTestTypes.h"
#include "World/TavrinPlacementNetworkTestUtils.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace TavrinPlacementNetworkTest;

namespace
{
	constexpr int32 Player = 0;
	constexpr int32 Machine = 1;

	// The player's foundation, its top at this point; the player stands at the origin.
	const FVector FoundationTop(400.0f, 0.0f, 20.0f);

	class TavrinBuilderWire : public ::testing::Test
	{
	protected:
		FPlacementSession Session{ NM_DedicatedServer, 1 };
		ATavrinBuilding* Building = nullptr;
		int32 FoundationId = 0;

		void SetUp() override
		{
			ASSERT_NE(Session.Players[Player], nullptr);
			Building = Session.SpawnFoundation(Player, FoundationTop, FoundationId);
			ASSERT_NE(Building, nullptr);
			Session.Host.Step(3);
			ASSERT_NE(Session.Copy(Machine, Building), nullptr);
		}

		UTavrinBuilderComponent* OwnBuilder() const { return Session.OwnPawn(Player)->Builder; }

		// The request the player's builder packs from its own search for a wall aimed at Target.
		FTavrinPlaceRequest WallRequest(const FVector& Target) const
		{
			const FTavrinPlacementQuery Query = Session.Aim(Machine, Player, Session.Wall, Target);
			const FTavrinPlacement Found = Session.Subsystem(Machine)->FindPlacement(Query, OwnBuilder()->MakePlacementContext());
			EXPECT_EQ(Found.Result, ETavrinResult::Ok);
			EXPECT_EQ(Found.Kind, ETavrinPlacementKind::Socket);
			return Pack(Found, 0.0f, 0);
		}

		int32 PiecesOnClient() const
		{
			const ATavrinBuilding* Copy = Session.Copy(Machine, Building);
			return Copy ? Copy->GetPieceCount() : 0;
		}

		bool LastAnswerWasOk() const
		{
			float Age = 0.0f;
			bool bSuccess = false;
			OwnBuilder()->GetLastMessage(Age, bSuccess);
			return bSuccess;
		}
	};
}

TEST_F(TavrinBuilderWire, APlacementIsSeenOneStepAfterThePlacingTickPlusBothLinksLatency)
{
	// A call made between steps leaves with the client's sends of the next step, so that step's
	// tick is the one that places. 100 ms each way at 1/30 s steps is 3 steps of latency.
	const struct
	{
		int32 LatencySteps;
		FVector Aim;
	} Cases[] = {
		{ 0, FoundationTop + FVector(-150.0f, 0.0f, 0.0f) },
		{ 1, FoundationTop + FVector(0.0f, -150.0f, 0.0f) },
		{ 3, FoundationTop + FVector(0.0f, 150.0f, 0.0f) },
	};
	UNetConnection* ToServer = Session.World(Machine)->GetNetDriver()->GetServerConnection();
	UNetConnection* ToClient = Session.Host.GetServerControllerOf(0)->GetNetConnection();
	ASSERT_NE(ToServer, nullptr);
	ASSERT_NE(ToClient, nullptr);
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.LatencySteps);
		FNetTestAccess::SetLatencyFrames(ToServer, Case.LatencySteps);
		FNetTestAccess::SetLatencyFrames(ToClient, Case.LatencySteps);
		const int32 Before = PiecesOnClient();
		OwnBuilder()->PlaceRequest(WallRequest(Case.Aim));
		int32 Steps = 0;
		while (PiecesOnClient() == Before && Steps < 20)
		{
			Session.Host.Step();
			++Steps;
		}
		EXPECT_EQ(PiecesOnClient(), Before + 1);
		EXPECT_EQ(Steps - 1, 1 + 2 * Case.LatencySteps);
		// The answer travels with the piece's update, so it has settled the request by then.
		EXPECT_TRUE(LastAnswerWasOk());
		Session.Host.Step(2 * Case.LatencySteps + 2);
	}
}
