// Placement as it runs over the network: a dedicated server with two strangers, A and B, and a
// listen host with one client. Every request goes through a reliable server call of the player's
// own request component, whose body places through the building subsystem and answers the player.
#include "CoreMinimal.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "Engine/WorldSoundLog.h"
#include "Net/NetTestAccess.h"
#include "Net/NetworkHost.h"
#include "UObject/UnrealType.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinPlacementRecords.h"
#include "PlacementNetworkTestTypes.h"
#include "Data/TavrinBuildingTestUtils.h"
#include "World/TavrinPlacementNetworkTestUtils.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

using namespace TavrinPlacementNetworkTest;

namespace
{
	const float NaN = std::numeric_limits<float>::quiet_NaN();
	const float Inf = std::numeric_limits<float>::infinity();

	constexpr int32 PlayerA = 0;
	constexpr int32 PlayerB = 1;
	constexpr int32 MachineA = 1;
	constexpr int32 MachineB = 2;

	// A's foundation, its top at this point; both players stand at the origin.
	const FVector FoundationTop(400.0f, 0.0f, 20.0f);

	class TavrinPlacementNetwork : public ::testing::Test
	{
	protected:
		FPlacementSession Session{ NM_DedicatedServer, 2 };
		ATavrinBuilding* Building = nullptr;
		int32 FoundationId = 0;
		UPlacedEventListener* Placed = nullptr;

		void SetUp() override
		{
			ASSERT_NE(Session.Foundation, nullptr);
			ASSERT_NE(Session.Wall, nullptr);
			for (const APlacementTestPawn* Pawn : Session.Players)
			{
				ASSERT_NE(Pawn, nullptr);
			}
			Building = Session.SpawnFoundation(PlayerA, FoundationTop, FoundationId);
			ASSERT_NE(Building, nullptr);
			ASSERT_GT(FoundationId, 0);
			Placed = NewObject<UPlacedEventListener>();
			Placed->Listen(Session.Subsystem(0));
			Session.Host.Step(3);
			ASSERT_NE(Session.Copy(MachineA, Building), nullptr);
			ASSERT_NE(Session.Copy(MachineB, Building), nullptr);
		}

		UNetDriver* ServerDriver() const { return Session.World(0)->GetNetDriver(); }

		UPlacementRequestTestComponent* ServerRequests(int32 Player) const { return Session.Players[Player]->Requests; }

		UPlacementRequestTestComponent* OwnRequests(int32 Player) const { return Session.OwnPawn(Player)->Requests; }

		// Where A aims to put a wall on the foundation's edge nearest to it.
		FVector EdgeAim() const { return FoundationTop + FVector(-150.0f, 0.0f, 0.0f); }

		// A's own search on A's own world, with its own context, as A's builder runs it.
		FTavrinPlacement SearchOnA(UTavrinPieceDefinition* Piece, const FVector& Target) const
		{
			return Session.Subsystem(MachineA)->FindPlacement(Session.Aim(MachineA, PlayerA, Piece, Target), Session.Context(MachineA, PlayerA));
		}

		int32 Held(int32 Machine, int32 Player, const TCHAR* Item) const { return Session.Pawn(Machine, Player)->Resources->GetResource(FName(Item)); }

		// A ground foundation of A's, away from its building.
		FTavrinPlaceRequest GroundFoundation(int32 RequestId) const
		{
			FTavrinPlaceRequest Request;
			Request.Piece = Session.Foundation;
			Request.Kind = ETavrinPlacementKind::Ground;
			Request.Location = FVector(-400.0f, 0.0f, 20.0f);
			Request.RequestId = RequestId;
			return Request;
		}
	};

	// Writes a reference the property's type would never hold, as a modified client's memory
	// would before the call is sent.
	void SetReferenceRaw(FTavrinPlaceRequest& Request, const TCHAR* Field, UObject* Object)
	{
		const FObjectPropertyBase* Property = FindFProperty<FObjectPropertyBase>(FTavrinPlaceRequest::StaticStruct(), Field);
		ASSERT_NE(Property, nullptr);
		Property->SetObjectPropertyValue_InContainer(&Request, Object);
	}
}

TEST_F(TavrinPlacementNetwork, TheWireDeliversEachLieAsItWasSentOrAsNoneAndTheServerRefusesIt)
{
	// A definition this process holds but the server does not: references to it reach the server
	// as none, and the server never loads what a client names.
	UTavrinPieceDefinition* Unloaded = TavrinBuildingTest::SimpleDefinition(TEXT("PD_NeverOnTheServer"));
	FNetTestAccess::MakeAssetPathUnavailable(ServerDriver(), Unloaded->GetPathName());
	AActor* NotABuilding = Session.Players[PlayerA];

	struct FCase
	{
		const char* Name;
		TFunction<void(FTavrinPlaceRequest&)> Lie;
		TFunction<void(const FTavrinPlaceRequest&)> ExpectArrived;
	};
	const FCase Cases[] = {
		{ "HeightOffset NaN", [](FTavrinPlaceRequest& R) { R.HeightOffset = NaN; },
			[](const FTavrinPlaceRequest& R) { EXPECT_TRUE(FMath::IsNaN(R.HeightOffset)); } },
		{ "HeightOffset +Inf", [](FTavrinPlaceRequest& R) { R.HeightOffset = Inf; },
			[](const FTavrinPlaceRequest& R) { EXPECT_EQ(R.HeightOffset, Inf); } },
		{ "HeightOffset -Inf", [](FTavrinPlaceRequest& R) { R.HeightOffset = -Inf; },
			[](const FTavrinPlaceRequest& R) { EXPECT_EQ(R.HeightOffset, -Inf); } },
		{ "Kind byte 9", [](FTavrinPlaceRequest& R) { R.Kind = (ETavrinPlacementKind)9; },
			[](const FTavrinPlaceRequest& R) { EXPECT_EQ((uint8)R.Kind, 9); } },
		{ "socket on a pawn", [this, NotABuilding](FTavrinPlaceRequest& R)
			{
				R.Piece = Session.Wall;
				R.Kind = ETavrinPlacementKind::Socket;
				R.AttachedTo = FoundationId;
				SetReferenceRaw(R, TEXT("Building"), NotABuilding);
			},
			[this](const FTavrinPlaceRequest& R)
			{
				EXPECT_EQ(R.Building, nullptr);
				EXPECT_EQ(R.AttachedTo, FoundationId);
			} },
		{ "surface on a pawn", [this, NotABuilding](FTavrinPlaceRequest& R)
			{
				R.Kind = ETavrinPlacementKind::Surface;
				R.Location = FoundationTop;
				R.AttachedTo = FoundationId;
				SetReferenceRaw(R, TEXT("Building"), NotABuilding);
			},
			[](const FTavrinPlaceRequest& R) { EXPECT_EQ(R.Building, nullptr); } },
		{ "a piece the server never loaded", [Unloaded](FTavrinPlaceRequest& R) { R.Piece = Unloaded; },
			[](const FTavrinPlaceRequest& R) { EXPECT_EQ(R.Piece, nullptr); } },
		{ "a piece that is a mesh", [this](FTavrinPlaceRequest& R) { SetReferenceRaw(R, TEXT("Piece"), Session.Foundation->GetTier(0).Mesh); },
			[](const FTavrinPlaceRequest& R) { EXPECT_EQ(R.Piece, nullptr); } },
	};

	UPlacementRequestTestComponent* Own = Session.OwnPawn(PlayerA)->Requests;
	const FString Before = Session.Describe();
	int32 RequestId = 100;
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FTavrinPlaceRequest Request = GroundFoundation(++RequestId);
		Case.Lie(Request);
		const int32 Arrived = ServerRequests(PlayerA)->Received.Num();
		Own->ServerPlaceTest(Request);
		Session.Host.Step(3);

		ASSERT_EQ(ServerRequests(PlayerA)->Received.Num(), Arrived + 1);
		const FTavrinPlaceRequest& Received = ServerRequests(PlayerA)->Received.Last();
		EXPECT_EQ(Received.RequestId, RequestId);
		Case.ExpectArrived(Received);
		ASSERT_FALSE(Own->Answers.IsEmpty());
		EXPECT_EQ(Own->Answers.Last().RequestId, RequestId);
		EXPECT_EQ(Own->Answers.Last().Result, ETavrinResult::InvalidRequest);
	}
	EXPECT_EQ(Session.Describe(), Before);
	EXPECT_TRUE(Placed->Placed.IsEmpty());
	EXPECT_TRUE(ServerRequests(PlayerA)->Answers.IsEmpty()) << "answered to A's machine only";
	EXPECT_TRUE(Session.Pawn(MachineB, PlayerA)->Requests->Answers.IsEmpty());

	// Without the lie the same request is placed.
	Own->ServerPlaceTest(GroundFoundation(++RequestId));
	Session.Host.Step(3);
	EXPECT_EQ(Own->Answers.Last().Result, ETavrinResult::Ok);
	EXPECT_EQ(Placed->Placed.Num(), 1);
}

TEST_F(TavrinPlacementNetwork, ANonFiniteLocationOrRotationArrivesFinite)
{
	// The quantised location and the compressed angles have no form for them: the server gets
	// numbers, and judges those like any others.
	FTavrinPlaceRequest Request = GroundFoundation(1);
	Request.Location = FVector(NaN, -Inf, Inf);
	Request.Rotation = FRotator(NaN, Inf, -Inf);
	OwnRequests(PlayerA)->ServerPlaceTest(Request);
	Session.Host.Step(3);
	ASSERT_EQ(ServerRequests(PlayerA)->Received.Num(), 1);
	const FTavrinPlaceRequest& Received = ServerRequests(PlayerA)->Received[0];
	EXPECT_FALSE(FVector(Received.Location).ContainsNaN()) << *FVector(Received.Location).ToString();
	EXPECT_FALSE(Received.Rotation.ContainsNaN()) << *Received.Rotation.ToString();
	ASSERT_EQ(OwnRequests(PlayerA)->Answers.Num(), 1);
	EXPECT_EQ(OwnRequests(PlayerA)->Answers[0].RequestId, 1);
}

TEST_F(TavrinPlacementNetwork, APlaceCallFromAClientNotOwningTheComponentIsDropped)
{
	UPlacementRequestTestComponent* AsBSeesIt = Session.Pawn(MachineB, PlayerA)->Requests;
	FTavrinPlaceRequest Request = GroundFoundation(7);
	const FString Before = Session.Describe();

	// B's machine keeps its own rule: a call on what B does not own never leaves it.
	AsBSeesIt->ServerPlaceTest(Request);
	// Past that rule, as a modified client would send it: the server refuses it.
	UFunction* Function = AsBSeesIt->FindFunctionChecked(FName(TEXT("ServerPlaceTest")));
	Session.World(MachineB)->GetNetDriver()->ProcessRemoteFunction(AsBSeesIt->GetOwner(), Function, &Request, nullptr, nullptr, AsBSeesIt);
	Session.Host.Step(3);

	EXPECT_TRUE(ServerRequests(PlayerA)->Received.IsEmpty());
	EXPECT_TRUE(ServerRequests(PlayerB)->Received.IsEmpty());
	EXPECT_EQ(FNetTestAccess::GetRejectedCallCount(ServerDriver()), 1);
	EXPECT_TRUE(AsBSeesIt->Answers.IsEmpty());
	EXPECT_EQ(Session.Describe(), Before);
	EXPECT_TRUE(Placed->Placed.IsEmpty());
}
