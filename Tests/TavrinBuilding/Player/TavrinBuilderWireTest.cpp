// What one of a client's placements costs on the wire and in time, through the builder's own
// requests on a dedicated server: the bytes of a place request, of a tool request and of the
// answer once the piece's asset is known to the connection, framing and parameters apart (each
// counted as its connection counts a call: the message with its kind byte, without the asset paths
// a packet may open with), and the host steps from the client's tick that places to the tick in
// which the client sees the piece.
#include "CoreMinimal.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "Net/NetTestAccess.h"
#include "Net/NetworkHost.h"
#include "UObject/StructOnScope.h"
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

	// What the sender charged to the pawn's class while Call ran: one call message, made at once.
	struct FCallCost
	{
		int64 Bytes = 0;
		int64 Parameters = 0;

		int64 Framing() const { return Bytes - Parameters; }
	};

	FCallCost CallCost(const UWorld* Sender, const TFunction<void()>& Call)
	{
		const UNetDriver* Driver = Sender->GetNetDriver();
		const FNetTrafficStats Before = FNetTestAccess::GetClassStats(Driver, APlacementTestPawn::StaticClass());
		Call();
		const FNetTrafficStats After = FNetTestAccess::GetClassStats(Driver, APlacementTestPawn::StaticClass());
		EXPECT_EQ(After.Messages - Before.Messages, 1);
		FCallCost Cost;
		Cost.Bytes = After.Bytes - Before.Bytes;
		Cost.Parameters = After.ParameterBytes - Before.ParameterBytes;
		return Cost;
	}

	template <typename T>
	void SetParm(UFunction* Function, FStructOnScope& Parms, const TCHAR* Name, const T& Value)
	{
		FProperty* Property = FindFProperty<FProperty>(Function, Name);
		ASSERT_NE(Property, nullptr) << Name;
		ASSERT_EQ(Property->GetSize(), (int32)sizeof(T)) << Name;
		*Property->ContainerPtrToValuePtr<T>(Parms.GetStructMemory()) = Value;
	}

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
		ASSERT_EQ(OwnBuilder()->MakePlacementContext().Predicted.Num(), 1);
		int32 Steps = 0;
		while (PiecesOnClient() == Before && Steps < 20)
		{
			Session.Host.Step();
			++Steps;
		}
		EXPECT_EQ(PiecesOnClient(), Before + 1);
		EXPECT_EQ(Steps - 1, 1 + 2 * Case.LatencySteps);
		// The answer travels with the piece's update: the prediction was confirmed in time to go in
		// the frame that saw the piece (an unconfirmed one would have stayed).
		EXPECT_EQ(OwnBuilder()->MakePlacementContext().Predicted.Num(), 0);
		EXPECT_TRUE(LastAnswerWasOk());
		Session.Host.Step(2 * Case.LatencySteps + 2);
	}
}

TEST_F(TavrinBuilderWire, RequestsAndAnswersFitTheirBudgetOnceThePieceIsKnownToTheConnection)
{
	// The first wall makes the wall's asset known on both connections.
	OwnBuilder()->PlaceRequest(WallRequest(FoundationTop + FVector(-150.0f, 0.0f, 0.0f)));
	Session.Host.Step(3);
	ASSERT_TRUE(LastAnswerWasOk());
	ASSERT_EQ(PiecesOnClient(), 2);

	UWorld* Client = Session.World(Machine);
	UWorld* Server = Session.World(0);
	UTavrinBuilderComponent* ServerBuilder = Session.Players[Player]->Builder;

	const FTavrinPlaceRequest Request = WallRequest(FoundationTop + FVector(0.0f, -150.0f, 0.0f));
	const FCallCost Place = CallCost(Client, [this, &Request]() { OwnBuilder()->PlaceRequest(Request); });

	ATavrinBuilding* ClientBuilding = Session.Copy(Machine, Building);
	const FCallCost Tool = CallCost(Client, [this, ClientBuilding]()
	{
		UFunction* Function = OwnBuilder()->FindFunctionChecked(TEXT("ServerTool"));
		FStructOnScope Parms(Function);
		SetParm(Function, Parms, TEXT("Mode"), ETavrinToolMode::Upgrade);
		SetParm(Function, Parms, TEXT("Building"), ClientBuilding);
		SetParm(Function, Parms, TEXT("PieceId"), FoundationId);
		SetParm(Function, Parms, TEXT("TargetTier"), 1);
		OwnBuilder()->ProcessEvent(Function, Parms.GetStructMemory());
	});

	// The answer the server body sends for that placement (its request took id 2), made on the
	// server as the body makes it.
	const FCallCost Result = CallCost(Server, [this, ServerBuilder]()
	{
		UFunction* Function = ServerBuilder->FindFunctionChecked(TEXT("ClientResult"));
		FStructOnScope Parms(Function);
		SetParm(Function, Parms, TEXT("RequestId"), 2);
		SetParm(Function, Parms, TEXT("Action"), ETavrinAction::Place);
		SetParm(Function, Parms, TEXT("Result"), ETavrinResult::Ok);
		SetParm(Function, Parms, TEXT("Piece"), Session.Wall);
		ServerBuilder->ProcessEvent(Function, Parms.GetStructMemory());
	});

	std::printf("[ wire ] ServerPlace %lld (framing %lld, parameters %lld); ServerTool %lld (framing %lld, parameters %lld); ClientResult %lld (framing %lld, parameters %lld)\n",
		(long long)Place.Bytes, (long long)Place.Framing(), (long long)Place.Parameters, (long long)Tool.Bytes, (long long)Tool.Framing(), (long long)Tool.Parameters,
		(long long)Result.Bytes, (long long)Result.Framing(), (long long)Result.Parameters);
	// One builder on one pawn: every call is framed alike, whichever way it goes.
	EXPECT_EQ(Place.Framing(), Tool.Framing());
	EXPECT_EQ(Place.Framing(), Result.Framing());
	EXPECT_LE(Place.Bytes, 48);
	EXPECT_LE(Result.Bytes, 24);

	// The measured calls were real ones: the wall stands and the foundation went up a tier.
	Session.Host.Step(3);
	EXPECT_EQ(PiecesOnClient(), 3);
	FTavrinPiece Foundation;
	ASSERT_TRUE(ClientBuilding->GetPiece(FoundationId, Foundation));
	EXPECT_EQ(Foundation.Tier, 1);
}
