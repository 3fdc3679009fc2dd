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

	// Players are counted from 0 and machines too, but machine 0 is the server. A client's machine
	// number is therefore one above its player number, and the two must not be swapped in the
	// calls below.
	constexpr int32 PlayerA = 0;
	constexpr int32 PlayerB = 1;
	constexpr int32 MachineA = 1;
	constexpr int32 MachineB = 2;

	// A's foundation, its top at this point; both players stand at the origin.
	const FVector FoundationTop(400.0f, 0.0f, 20.0f);

	// Two machines' records of one piece hold the same bits.
	void ExpectSameRecord(const FTavrinPiece* Expected, const FTavrinPiece* Actual, const TCHAR* Where)
	{
		// These asserts leave this helper only; the calling test goes on. They protect the reads
		// below from a piece that has not arrived.
		ASSERT_NE(Expected, nullptr) << Where;
		ASSERT_NE(Actual, nullptr) << Where;
		EXPECT_EQ(Actual->Id, Expected->Id) << Where;
		EXPECT_EQ(Actual->Piece, Expected->Piece) << Where;
		EXPECT_EQ(Actual->Tier, Expected->Tier) << Where;
		// Comparing bytes is stricter than comparing vectors, where 0 and -0 count as equal.
		EXPECT_EQ(std::memcmp(&Actual->Location, &Expected->Location, sizeof(FVector)), 0) << Where << " " << *FVector(Actual->Location).ToString() << " vs " << *FVector(Expected->Location).ToString();
		EXPECT_EQ(Actual->Pitch, Expected->Pitch) << Where;
		EXPECT_EQ(Actual->Yaw, Expected->Yaw) << Where;
		EXPECT_EQ(Actual->Roll, Expected->Roll) << Where;
		EXPECT_EQ(Actual->Stilts, Expected->Stilts) << Where;
		EXPECT_EQ(Actual->Flags, Expected->Flags) << Where;
	}

	void ExpectSameTransform(const FTransform& Expected, const FTransform& Actual, const TCHAR* Where)
	{
		const FVector ExpectedLocation = Expected.GetTranslation();
		const FVector ActualLocation = Actual.GetTranslation();
		const FQuat ExpectedRotation = Expected.GetRotation();
		const FQuat ActualRotation = Actual.GetRotation();
		EXPECT_EQ(std::memcmp(&ActualLocation, &ExpectedLocation, sizeof(FVector)), 0) << Where << " " << *ActualLocation.ToString() << " vs " << *ExpectedLocation.ToString();
		// A quaternion and its negative describe the same rotation but differ in their bytes, so
		// this also demands that both worlds reached the rotation in the same way. Scale is not
		// compared.
		EXPECT_EQ(std::memcmp(&ActualRotation, &ExpectedRotation, sizeof(FQuat)), 0) << Where << " " << *Actual.Rotator().ToString() << " vs " << *Expected.Rotator().ToString();
	}

	// Positional sounds a world played within a unit of Location.
	int32 SoundsAt(const UWorld* World, const FVector& Location)
	{
		int32 Count = 0;
		for (const FWorldSoundLogEntry& Entry : FWorldSoundLog::Get(World).GetEntries())
		{
			// Sounds played in 2D have no place in the world, so they are left out rather than
			// matched by a location that means nothing.
			Count += (!Entry.bIs2D && FVector::Dist(Entry.Location, Location) <= 1.0f) ? 1 : 0;
		}
		return Count;
	}

	// The first of the server's own socket transforms that the request matches (3 units, 2 degrees).
	const FTransform* ServerCandidateFor(const TArray<FTransform>& Candidates, const FTavrinPlaceRequest& Request)
	{
		// The result points into the Candidates array and is good only as long as that array is
		// neither changed nor destroyed. Null means that no candidate is near enough.
		const FQuat Rotation = Request.Rotation.Quaternion();
		for (const FTransform& Candidate : Candidates)
		{
			// The distance is compared squared, so 9 stands for 3 units. The angle is turned from
			// radians into degrees first.
			if (FVector::DistSquared(Candidate.GetTranslation(), Request.Location) <= 9.0f && FMath::RadiansToDegrees(Candidate.GetRotation().AngularDistance(Rotation)) <= 2.0f)
			{
				return &Candidate;
			}
		}
		return nullptr;
	}

	// One dedicated server and two clients, with a foundation of A's already known to all three
	// machines. Tests send through a player's own component and step the session so that the call,
	// its answer and the replicated changes can travel. They then compare the machines.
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
			// Listens on the server's subsystem, so what it records is what the server placed.
			// Tests that care about events on the clients make listeners of their own.
			Placed->Listen(Session.Subsystem(0));
			// The foundation was spawned on the server and has to reach both clients before a test
			// can search on their worlds or name the building from there.
			Session.Host.Step(3);
			ASSERT_NE(Session.Copy(MachineA, Building), nullptr);
			ASSERT_NE(Session.Copy(MachineB, Building), nullptr);
		}

		UNetDriver* ServerDriver() const { return Session.World(0)->GetNetDriver(); }

		// The server's instance of the player's component. It records the requests that arrived
		// and the outcomes of placing them, and stays without answers, because those go to the
		// owning machine.
		UPlacementRequestTestComponent* ServerRequests(int32 Player) const { return Session.Players[Player]->Requests; }

		// The instance on the player's own machine. Requests are sent through it and the answers
		// are collected in it.
		UPlacementRequestTestComponent* OwnRequests(int32 Player) const { return Session.OwnPawn(Player)->Requests; }

		// Where A aims to put a wall on the foundation's edge nearest to it.
		FVector EdgeAim() const { return FoundationTop + FVector(-150.0f, 0.0f, 0.0f); }

		// A's own search on A's own world, with its own context, as A's builder runs it.
		FTavrinPlacement SearchOnA(UTavrinPieceDefinition* Piece, const FVector& Target) const
		{
			// The target and the context are both taken for machine 1, so the result names A's
			// copy of the building and not the server's.
			return Session.Subsystem(MachineA)->FindPlacement(Session.Aim(MachineA, PlayerA, Piece, Target), Session.Context(MachineA, PlayerA));
		}

		// What one machine believes a player holds. The machine matters, because B's machine does
		// not know A's resources.
		int32 Held(int32 Machine, int32 Player, const TCHAR* Item) const { return Session.Pawn(Machine, Player)->Resources->GetResource(FName(Item)); }

		// A ground foundation of A's, away from its building.
		FTavrinPlaceRequest GroundFoundation(int32 RequestId) const
		{
			// Building and AttachedTo stay unset, since a ground placement starts a building
			// instead of joining one. The spot is 800 from A's foundation, so the two cannot
			// overlap.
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
		// Going through the property's reflection data gets round the member's C++ type, which
		// would not accept a pawn as a building. A misspelt or renamed field is caught by the
		// assert below instead of leaving the request honest.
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
	// The machines of the session share one process, so the server would otherwise find the
	// definition by its path like the client does.
	FNetTestAccess::MakeAssetPathUnavailable(ServerDriver(), Unloaded->GetPathName());
	AActor* NotABuilding = Session.Players[PlayerA];

	// Lie spoils one thing in a request that would otherwise be placed. ExpectArrived then looks
	// at the server's received copy, which separates what the wire changed from what the server's
	// own check refused.
	struct FCase
	{
		const char* Name;
		TFunction<void(FTavrinPlaceRequest&)> Lie;
		TFunction<void(const FTavrinPlaceRequest&)> ExpectArrived;
	};
	// Plain floats and the kind byte arrive with the value that was sent, however odd, so the
	// server itself has to refuse them. A reference of the wrong type or to an unknown object
	// arrives as null. NaN needs IsNaN because it is not equal even to itself.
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
	// Taken before the first lie and compared after the last, so a change made by any of the
	// requests would show.
	const FString Before = Session.Describe();
	int32 RequestId = 100;
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FTavrinPlaceRequest Request = GroundFoundation(++RequestId);
		Case.Lie(Request);
		// Received keeps growing through the loop. The count before the call proves that this
		// request arrived, since otherwise Last would quietly return the previous case's request.
		const int32 Arrived = ServerRequests(PlayerA)->Received.Num();
		Own->ServerPlaceTest(Request);
		Session.Host.Step(3);

		ASSERT_EQ(ServerRequests(PlayerA)->Received.Num(), Arrived + 1);
		const FTavrinPlaceRequest& Received = ServerRequests(PlayerA)->Received.Last();
		EXPECT_EQ(Received.RequestId, RequestId);
		Case.ExpectArrived(Received);
		ASSERT_FALSE(Own->Answers.IsEmpty());
		// Each case has its own id, so an answer left over from an earlier case cannot pass for
		// this one.
		EXPECT_EQ(Own->Answers.Last().RequestId, RequestId);
		EXPECT_EQ(Own->Answers.Last().Result, ETavrinResult::InvalidRequest);
	}
	EXPECT_EQ(Session.Describe(), Before);
	EXPECT_TRUE(Placed->Placed.IsEmpty());
	EXPECT_TRUE(ServerRequests(PlayerA)->Answers.IsEmpty()) << "answered to A's machine only";
	// B's machine has a copy of A's component too, and the answer must not be sent there.
	EXPECT_TRUE(Session.Pawn(MachineB, PlayerA)->Requests->Answers.IsEmpty());

	// Without the lie the same request is placed.
	Own->ServerPlaceTest(GroundFoundation(++RequestId));
	Session.Host.Step(3);
	// The counterproof: reach, cost and ground were fine all along, so the refusals above came
	// from the lies and nothing else.
	EXPECT_EQ(Own->Answers.Last().Result, ETavrinResult::Ok);
	EXPECT_EQ(Placed->Placed.Num(), 1);
}

TEST_F(TavrinPlacementNetwork, ANonFiniteLocationOrRotationArrivesFinite)
{
	// The quantised location and the compressed angles have no form for them: the server gets
	// numbers, and judges those like any others.
	FTavrinPlaceRequest Request = GroundFoundation(1);
	// Different bad values on each axis, and in another order in the rotation below, so that one
	// axis handled differently would be noticed.
	Request.Location = FVector(NaN, -Inf, Inf);
	Request.Rotation = FRotator(NaN, Inf, -Inf);
	OwnRequests(PlayerA)->ServerPlaceTest(Request);
	Session.Host.Step(3);
	ASSERT_EQ(ServerRequests(PlayerA)->Received.Num(), 1);
	const FTavrinPlaceRequest& Received = ServerRequests(PlayerA)->Received[0];
	EXPECT_FALSE(FVector(Received.Location).ContainsNaN()) << *FVector(Received.Location).ToString();
	EXPECT_FALSE(Received.Rotation.ContainsNaN()) << *Received.Rotation.ToString();
	ASSERT_EQ(OwnRequests(PlayerA)->Answers.Num(), 1);
	// No result is demanded, only an answer with the right id. What the server decides depends on
	// the finite numbers the conversion happened to yield.
	EXPECT_EQ(OwnRequests(PlayerA)->Answers[0].RequestId, 1);
}

TEST_F(TavrinPlacementNetwork, APlaceCallFromAClientNotOwningTheComponentIsDropped)
{
	// B's copy of the component that belongs to A. B's connection does not own it, which is the
	// whole point of both calls below.
	UPlacementRequestTestComponent* AsBSeesIt = Session.Pawn(MachineB, PlayerA)->Requests;
	FTavrinPlaceRequest Request = GroundFoundation(7);
	const FString Before = Session.Describe();

	// B's machine keeps its own rule: a call on what B does not own never leaves it.
	AsBSeesIt->ServerPlaceTest(Request);
	// Past that rule, as a modified client would send it: the server refuses it.
	UFunction* Function = AsBSeesIt->FindFunctionChecked(FName(TEXT("ServerPlaceTest")));
	// Hands the call straight to B's net driver, past the ownership check on B's side. The address
	// of Request serves as the function's parameter block, which works because the request is its
	// single parameter; with a second one this would have to become a full parameter struct.
	Session.World(MachineB)->GetNetDriver()->ProcessRemoteFunction(AsBSeesIt->GetOwner(), Function, &Request, nullptr, nullptr, AsBSeesIt);
	Session.Host.Step(3);

	EXPECT_TRUE(ServerRequests(PlayerA)->Received.IsEmpty());
	EXPECT_TRUE(ServerRequests(PlayerB)->Received.IsEmpty());
	// Exactly one: 0 would mean that the second call never reached the server, and 2 that the
	// first one had left B's machine after all.
	EXPECT_EQ(FNetTestAccess::GetRejectedCallCount(ServerDriver()), 1);
	EXPECT_TRUE(AsBSeesIt->Answers.IsEmpty());
	EXPECT_EQ(Session.Describe(), Before);
	EXPECT_TRUE(Placed->Placed.IsEmpty());
}

TEST_F(TavrinPlacementNetwork, AsRequestFromItsOwnSearchLandsEverywhereAtTheServersCandidate)
{
	// The clients' subsystems are watched as well, because the placed event is expected on the
	// server alone, even though the piece itself appears everywhere.
	UPlacedEventListener* OnA = NewObject<UPlacedEventListener>();
	OnA->Listen(Session.Subsystem(MachineA));
	UPlacedEventListener* OnB = NewObject<UPlacedEventListener>();
	OnB->Listen(Session.Subsystem(MachineB));
	// Balances from before the request, so the price can be checked as a difference on the server
	// and on A's machine, and B's can be shown not to move.
	const int32 Wood = Held(0, PlayerA, TEXT("Wood"));
	const int32 WoodOfB = Held(0, PlayerB, TEXT("Wood"));
	const int32 Cost = Session.Wall->GetTier(0).Cost[0].Count;

	const FTavrinPlacement Found = SearchOnA(Session.Wall, EdgeAim());
	ASSERT_EQ(Found.Result, ETavrinResult::Ok);
	ASSERT_EQ(Found.Kind, ETavrinPlacementKind::Socket);
	EXPECT_EQ(Found.Building, Session.Copy(MachineA, Building));
	EXPECT_EQ(Found.AttachedTo, FoundationId);
	// A's search named A's copy of the building. On the way the reference is translated, and the
	// server sees its own building, as the outcome below confirms.
	OwnRequests(PlayerA)->ServerPlaceTest(Pack(Found, 0.0f, 1));
	Session.Host.Step(4);

	ASSERT_EQ(ServerRequests(PlayerA)->Outcomes.Num(), 1);
	const UPlacementRequestTestComponent::FOutcome& Outcome = ServerRequests(PlayerA)->Outcomes[0];
	ASSERT_EQ(Outcome.Result, ETavrinResult::Ok);
	EXPECT_EQ(Outcome.Building, Building);
	ASSERT_GT(Outcome.PieceId, 0);

	// The server's own candidate, not A's numbers.
	TArray<FTransform> Candidates;
	Session.Subsystem(0)->GetSocketCandidates(Session.Wall, Building, FoundationId, Candidates);
	// Uses the request as it arrived, after the wire's rounding, because that is what the server
	// had to match.
	const FTransform* Candidate = ServerCandidateFor(Candidates, ServerRequests(PlayerA)->Received[0]);
	ASSERT_NE(Candidate, nullptr);
	const FTransform Stored = Building->GetPieceTransform(Outcome.PieceId);
	// The stored piece may differ from the candidate by little more than half a step of a tenth
	// grid, far less than the 3 units by which a request may miss it.
	EXPECT_TRUE(Stored.GetTranslation().Equals(Candidate->GetTranslation(), 0.051f)) << *Stored.GetTranslation().ToString() << " vs " << *Candidate->GetTranslation().ToString();
	EXPECT_LE(FMath::RadiansToDegrees(Stored.GetRotation().AngularDistance(Candidate->GetRotation())), 0.01f);

	const FTavrinPiece* OnServer = Building->FindPiece(Outcome.PieceId);
	// The server's record is the reference for both clients. They must hold the same bits, because
	// later searches on those worlds start from this piece.
	ExpectSameRecord(OnServer, Session.Copy(MachineA, Building)->FindPiece(Outcome.PieceId), TEXT("A"));
	ExpectSameRecord(OnServer, Session.Copy(MachineB, Building)->FindPiece(Outcome.PieceId), TEXT("B"));

	// Answered to A alone, with A's request id.
	ASSERT_EQ(OwnRequests(PlayerA)->Answers.Num(), 1);
	EXPECT_EQ(OwnRequests(PlayerA)->Answers[0].RequestId, 1);
	EXPECT_EQ(OwnRequests(PlayerA)->Answers[0].Result, ETavrinResult::Ok);
	EXPECT_TRUE(Session.Pawn(MachineB, PlayerA)->Requests->Answers.IsEmpty());
	EXPECT_TRUE(ServerRequests(PlayerA)->Answers.IsEmpty());

	// The placed event reached both clients in the building's batch, which a dedicated server never plays.
	const FVector WallLocation = Stored.GetTranslation();
	// Exactly one: none would mean that the event was lost, and two that it was played twice, for
	// instance for the event and again for the arriving piece.
	EXPECT_EQ(SoundsAt(Session.World(MachineA), WallLocation), 1);
	EXPECT_EQ(SoundsAt(Session.World(MachineB), WallLocation), 1);
	EXPECT_EQ(SoundsAt(Session.World(0), WallLocation), 0);

	ASSERT_EQ(Placed->Placed.Num(), 1);
	EXPECT_EQ(Placed->Placed[0].Building, Building);
	EXPECT_EQ(Placed->Placed[0].PieceId, Outcome.PieceId);
	EXPECT_EQ(Placed->Placed[0].Instigator, Session.Host.GetServerControllerOf(0));
	EXPECT_TRUE(OnA->Placed.IsEmpty());
	EXPECT_TRUE(OnB->Placed.IsEmpty());

	// The price is taken once and from the player who asked. Should the request be charged on A's
	// machine and on the server, the second check would catch it.
	EXPECT_EQ(Held(0, PlayerA, TEXT("Wood")), Wood - Cost);
	EXPECT_EQ(Held(MachineA, PlayerA, TEXT("Wood")), Wood - Cost) << "A's own copy follows";
	EXPECT_EQ(Held(0, PlayerB, TEXT("Wood")), WoodOfB);
}

TEST_F(TavrinPlacementNetwork, TheSameQueryAndContextGiveTheSameAnswerOnEveryWorld)
{
	// Between them the cases cover the three kinds of placement, socket, ground and surface, and
	// both a wall and a foundation on a socket.
	const struct
	{
		const char* Name;
		UTavrinPieceDefinition* Piece;
		FVector Target;
		ETavrinPlacementKind Kind;
	} Cases[] = {
		{ "a wall at the foundation's edge", Session.Wall, EdgeAim(), ETavrinPlacementKind::Socket },
		{ "a foundation beside it", Session.Foundation, FoundationTop + FVector(0.0f, 200.0f, -20.0f), ETavrinPlacementKind::Socket },
		{ "a foundation on open ground", Session.Foundation, FVector(-300.0f, -200.0f, 0.0f), ETavrinPlacementKind::Ground },
		{ "a box on the foundation", Session.Box, FoundationTop + FVector(-60.0f, 40.0f, 0.0f), ETavrinPlacementKind::Surface },
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FTavrinPlacement OnServer;
		for (int32 Machine = 0; Machine < Session.Machines(); ++Machine)
		{
			FTavrinPlacementContext Context = Session.Context(Machine, PlayerA);
			// B's machine does not hold A's resources, so with the cost counted its answer would
			// have to differ. Without it, the three worlds can be compared in full.
			Context.bCheckCost = false;
			const FTavrinPlacement Found = Session.Subsystem(Machine)->FindPlacement(Session.Aim(Machine, PlayerA, Case.Piece, Case.Target), Context);
			if (Machine == 0)
			{
				// Machine 0 goes first and its answer becomes the reference. The loop must
				// therefore start at the server.
				OnServer = Found;
				EXPECT_EQ(Found.Kind, Case.Kind);
				EXPECT_EQ(Found.Result, ETavrinResult::Ok);
				continue;
			}
			const FString Where = FString::Printf(TEXT("machine %d"), Machine);
			EXPECT_EQ(Found.Kind, OnServer.Kind) << *Where;
			EXPECT_EQ(Found.Result, OnServer.Result) << *Where;
			// Bitwise equality is wanted because a client shows its own result before the server
			// has answered; a difference would make the piece jump.
			ExpectSameTransform(OnServer.Transform, Found.Transform, *Where);
		}

		// Counted against A's resources, which only A's own machine and the server hold.
		const ETavrinResult Expected[] = { ETavrinResult::Ok, ETavrinResult::Ok, ETavrinResult::CannotAfford };
		// The same search with the cost counted. Expected is indexed by machine: server, A, B. It
		// has three entries, so a session with more machines needs more of them.
		for (int32 Machine = 0; Machine < Session.Machines(); ++Machine)
		{
			const FTavrinPlacement Found = Session.Subsystem(Machine)->FindPlacement(Session.Aim(Machine, PlayerA, Case.Piece, Case.Target), Session.Context(Machine, PlayerA));
			EXPECT_EQ(Found.Result, Expected[Machine]) << "machine " << Machine;
		}
	}
}

TEST_F(TavrinPlacementNetwork, APlacementBlockedOnlyByAsPredictedPieceIsBlockedOnAAndAcceptedByTheServer)
{
	FTavrinPlacement Found = SearchOnA(Session.Wall, EdgeAim());
	ASSERT_EQ(Found.Result, ETavrinResult::Ok);
	FTavrinPlacementContext Predicting = Session.Context(MachineA, PlayerA);
	// A wall that A has asked for but not yet been answered about. At the transform just found it
	// overlaps the new wall completely.
	FTavrinPredictedPiece& Pending = Predicting.Predicted.AddDefaulted_GetRef();
	Pending.Piece = Session.Wall;
	Pending.Transform = Found.Transform;
	// The context belongs to A's machine and the prediction lives in it alone, so the world itself
	// is still free at that spot.
	EXPECT_EQ(Session.Subsystem(MachineA)->EvaluatePlacement(Found, Predicting, TArray<UPrimitiveComponent*>()), ETavrinResult::Blocked);

	// Pack sends the placement and not the context, so the server knows nothing of the prediction
	// and judges the spot by its own pieces.
	OwnRequests(PlayerA)->ServerPlaceTest(Pack(Found, 0.0f, 3));
	Session.Host.Step(4);
	ASSERT_EQ(OwnRequests(PlayerA)->Answers.Num(), 1);
	EXPECT_EQ(OwnRequests(PlayerA)->Answers[0].Result, ETavrinResult::Ok);
	// The foundation and the one wall. The predicted wall was never a piece of the building.
	EXPECT_EQ(Building->GetPieceCount(), 2);
}

TEST_F(TavrinPlacementNetwork, AStrangersRequestsOnAsBuildingChangeNothingAndCostHimNothing)
{
	int32 OwnFoundationOfB = 0;
	// B needs a building of its own, so that the second request can name one on which B does have
	// the right to build.
	ATavrinBuilding* BuildingOfB = Session.SpawnFoundation(PlayerB, FVector(-400.0f, 600.0f, 20.0f), OwnFoundationOfB);
	ASSERT_NE(BuildingOfB, nullptr);
	Session.Host.Step(3);
	const FString Before = Session.Describe();

	// B's own search finds A's edge and refuses it already; a modified client sends it anyway.
	const FTavrinPlacement OnAsEdge = Session.Subsystem(MachineB)->FindPlacement(Session.Aim(MachineB, PlayerB, Session.Wall, EdgeAim()), Session.Context(MachineB, PlayerB));
	// The socket is still found and reported with its kind. It is the rights test that refuses it,
	// so B's machine and the server come to the same answer.
	EXPECT_EQ(OnAsEdge.Kind, ETavrinPlacementKind::Socket);
	EXPECT_EQ(OnAsEdge.Result, ETavrinResult::NoPermission);
	OwnRequests(PlayerB)->ServerPlaceTest(Pack(OnAsEdge, 0.0f, 1));

	// A surface request that names B's own building and foundation, at a spot on A's foundation.
	FTavrinPlaceRequest Disguised;
	// The building named here would pass the rights test, but the spot at (340, 40, 20) lies on
	// A's foundation. The server has to notice that the named piece is not what is under that
	// spot, and answers InvalidRequest and not NoPermission.
	Disguised.Piece = Session.Box;
	Disguised.Kind = ETavrinPlacementKind::Surface;
	Disguised.Location = FoundationTop + FVector(-60.0f, 40.0f, 0.0f);
	Disguised.Building = Session.Copy(MachineB, BuildingOfB);
	Disguised.AttachedTo = OwnFoundationOfB;
	Disguised.RequestId = 2;
	OwnRequests(PlayerB)->ServerPlaceTest(Disguised);
	Session.Host.Step(4);

	// Reliable calls on one component arrive in the order in which they were sent, so the answers
	// can be told apart by position as well as by id.
	ASSERT_EQ(OwnRequests(PlayerB)->Answers.Num(), 2);
	EXPECT_EQ(OwnRequests(PlayerB)->Answers[0].RequestId, 1);
	EXPECT_EQ(OwnRequests(PlayerB)->Answers[0].Result, ETavrinResult::NoPermission);
	EXPECT_EQ(OwnRequests(PlayerB)->Answers[1].RequestId, 2);
	EXPECT_EQ(OwnRequests(PlayerB)->Answers[1].Result, ETavrinResult::InvalidRequest);
	EXPECT_EQ(ServerRequests(PlayerB)->Received[1].Building, BuildingOfB) << "the building B named arrived as itself";
	EXPECT_EQ(Session.Describe(), Before);
	EXPECT_TRUE(Placed->Placed.IsEmpty());
}

TEST_F(TavrinPlacementNetwork, ASocketRequestStillMatchesAfterTheWiresRoundingAndIsBlockedWhenSentAgain)
{
	const FTavrinPlacement Found = SearchOnA(Session.Wall, EdgeAim());
	ASSERT_EQ(Found.Result, ETavrinResult::Ok);
	FTavrinPlaceRequest Request = Pack(Found, 0.0f, 5);
	// Off the tenth grid by just under half a step on every axis, and the yaw a whole turn below.
	const FVector Sent = Found.Transform.GetTranslation() + FVector(0.049f, -0.049f, 0.049f);
	// 0.049 is just below the 0.05 at which a tenth grid rounds to the next step, which makes this
	// close to the largest error that rounding can add or hide.
	Request.Location = Sent;
	// The same rotation written differently: a yaw of 90 goes out as -270 and comes back within 0
	// to 360, as checked below. The match has to compare rotations and not yaw numbers.
	Request.Rotation.Yaw -= 360.0f;
	OwnRequests(PlayerA)->ServerPlaceTest(Request);
	Session.Host.Step(4);

	ASSERT_EQ(ServerRequests(PlayerA)->Received.Num(), 1);
	const FTavrinPlaceRequest& Received = ServerRequests(PlayerA)->Received[0];
	EXPECT_EQ(FVector(Received.Location), FVector(FVector_NetQuantize10::Quantized(Sent)));
	EXPECT_GE(Received.Rotation.Yaw, 0.0f);
	EXPECT_LT(Received.Rotation.Yaw, 360.0f);
	ASSERT_EQ(OwnRequests(PlayerA)->Answers.Num(), 1);
	EXPECT_EQ(OwnRequests(PlayerA)->Answers[0].Result, ETavrinResult::Ok);
	// This local hides the fixture's listener of the same name until the end of the test.
	const FString Placed = Session.Describe();

	// The same request once more: the wall it asked for is there.
	Request.RequestId = 6;
	// A new id does not make it a new wall. The server judges the request against the world as it
	// is now, so a repeated call cannot place or charge twice.
	OwnRequests(PlayerA)->ServerPlaceTest(Request);
	Session.Host.Step(4);
	ASSERT_EQ(OwnRequests(PlayerA)->Answers.Num(), 2);
	EXPECT_EQ(OwnRequests(PlayerA)->Answers[1].RequestId, 6);
	EXPECT_EQ(OwnRequests(PlayerA)->Answers[1].Result, ETavrinResult::Blocked);
	EXPECT_EQ(Session.Describe(), Placed);
}

TEST_F(TavrinPlacementNetwork, AClientNeverPlacesAndItsSearchChangesNothingAnywhere)
{
	UWorld* ClientWorld = Session.World(MachineA);
	UTavrinBuildingSubsystem* OnA = Session.Subsystem(MachineA);
	const FTavrinPlacement Found = SearchOnA(Session.Wall, EdgeAim());
	ASSERT_EQ(Found.Result, ETavrinResult::Ok);
	const FString Before = Session.Describe();
	UNetConnection* ToServer = ClientWorld->GetNetDriver()->GetServerConnection();
	// Counted before the refused calls and the searches, so that anything they sent to the server
	// would show.
	const int64 BytesBefore = FNetTestAccess::GetBytesSent(ToServer);

	ATavrinBuilding* OutBuilding = nullptr;
	// Starts at -1 so that the 0 expected below must have been written by the refused call.
	int32 OutPieceId = -1;
	EXPECT_EQ(OnA->ServerPlace(Pack(Found, 0.0f, 1), Session.Context(MachineA, PlayerA), Session.Host.GetClientController(0), OutBuilding, OutPieceId), ETavrinResult::InvalidRequest);
	EXPECT_EQ(OutBuilding, nullptr);
	EXPECT_EQ(OutPieceId, 0);
	// Starts as Ok for the same reason: a refusal that forgot to write its result would be
	// mistaken for a success.
	ETavrinResult Result = ETavrinResult::Ok;
	const FTransform OnGround(FVector(-400.0f, 0.0f, 20.0f));
	EXPECT_EQ(OnA->PlacePiece(Session.Foundation, 0, OnGround, nullptr, false, OutBuilding, Result), 0);
	EXPECT_EQ(Result, ETavrinResult::InvalidRequest);
	EXPECT_EQ(OutBuilding, nullptr);
	EXPECT_EQ(OnA->SpawnBuilding(OnGround, Session.Context(MachineA, PlayerA)), nullptr);

	// Every world's search, for every kind of aim, sky included.
	for (int32 Machine = 0; Machine < Session.Machines(); ++Machine)
	{
		// An edge, open ground, the foundation's top and the empty sky, so the searches end in
		// finds of different kinds and in failures.
		for (const FVector& Target : { EdgeAim(), FVector(-300.0f, -200.0f, 0.0f), FoundationTop + FVector(-60.0f, 40.0f, 0.0f), FVector(0.0f, 0.0f, 5000.0f) })
		{
			for (UTavrinPieceDefinition* Piece : { Session.Wall, Session.Foundation, Session.Box })
			{
				// The result is ignored on purpose. What counts is that neither a successful nor a
				// failed search leaves anything behind in any world.
				Session.Subsystem(Machine)->FindPlacement(Session.Aim(Machine, PlayerA, Piece, Target), Session.Context(Machine, PlayerA));
			}
		}
	}
	Session.Host.Step(3);
	EXPECT_EQ(Session.Describe(), Before);
	EXPECT_EQ(FNetTestAccess::GetBytesSent(ToServer), BytesBefore) << "nothing was asked of the server";
	EXPECT_TRUE(Placed->Placed.IsEmpty());

	// What the client may not do, the server does.
	FTavrinPlaceRequest OnServer = Pack(Found, 0.0f, 1);
	// This call does not pass over the wire, so nothing translates the reference. Found names A's
	// copy, and the server must be given its own building.
	OnServer.Building = Building;
	EXPECT_EQ(Session.Subsystem(0)->ServerPlace(OnServer, Session.Context(0, PlayerA), Session.Host.GetServerControllerOf(0), OutBuilding, OutPieceId), ETavrinResult::Ok);
	// The same arguments as in the refused call on the client, so authority is the difference that
	// decides.
	EXPECT_GT(Session.Subsystem(0)->PlacePiece(Session.Foundation, 0, OnGround, nullptr, false, OutBuilding, Result), 0);
	EXPECT_EQ(Result, ETavrinResult::Ok);
	EXPECT_NE(Session.Subsystem(0)->SpawnBuilding(FTransform(FVector(-2000.0f, 0.0f, 0.0f)), Session.Context(0, PlayerA)), nullptr);
}

TEST(TavrinPlacementListenHost, TheHostsDirectPlacementAndTheClientsRequestBothLandAndReplicate)
{
	// A listen server is player and server in one. The host is player 0 on machine 0 and the
	// client is player 1 on machine 1, so unlike in the fixture above, the two numberings coincide
	// here.
	FPlacementSession Session(NM_ListenServer, 1);
	constexpr int32 HostPlayer = 0;
	constexpr int32 ClientPlayer = 1;
	constexpr int32 ClientMachine = 1;
	int32 FoundationId = 0;
	ATavrinBuilding* Building = Session.SpawnFoundation(HostPlayer, FoundationTop, FoundationId);
	ASSERT_NE(Building, nullptr);
	Session.Host.Step(3);

	// The host places on its own world, with authority: the body runs at once and answers directly.
	const FTavrinPlacement OnHost = Session.Subsystem(0)->FindPlacement(Session.Aim(0, HostPlayer, Session.Wall, FoundationTop + FVector(-150.0f, 0.0f, 0.0f)), Session.Context(0, HostPlayer));
	ASSERT_EQ(OnHost.Result, ETavrinResult::Ok);
	UPlacementRequestTestComponent* HostRequests = Session.Players[HostPlayer]->Requests;
	// No step is taken before the answer is checked, so the host's placement has to finish within
	// this call.
	HostRequests->ExecutePlace(Pack(OnHost, 0.0f, 1));
	ASSERT_EQ(HostRequests->Answers.Num(), 1);
	EXPECT_EQ(HostRequests->Answers[0].Result, ETavrinResult::Ok);

	// The client starts a building of its own on open ground.
	const FTavrinPlacement OnClient = Session.Subsystem(ClientMachine)->FindPlacement(Session.Aim(ClientMachine, ClientPlayer, Session.Foundation, FVector(-300.0f, -200.0f, 0.0f)), Session.Context(ClientMachine, ClientPlayer));
	ASSERT_EQ(OnClient.Result, ETavrinResult::Ok);
	ASSERT_EQ(OnClient.Kind, ETavrinPlacementKind::Ground);
	UPlacementRequestTestComponent* ClientRequests = Session.OwnPawn(ClientPlayer)->Requests;
	ClientRequests->ServerPlaceTest(Pack(OnClient, 0.0f, 1));
	Session.Host.Step(4);
	ASSERT_EQ(ClientRequests->Answers.Num(), 1);
	EXPECT_EQ(ClientRequests->Answers[0].Result, ETavrinResult::Ok);
	// Still the one from its own placement. The server's body ran for the client as well, and its
	// answer must not end up at the host.
	EXPECT_EQ(HostRequests->Answers.Num(), 1) << "the client's answer went to the client";

	const UPlacementRequestTestComponent::FOutcome& Hosts = HostRequests->Outcomes[0];
	const UPlacementRequestTestComponent::FOutcome& Clients = Session.Players[ClientPlayer]->Requests->Outcomes[0];
	ASSERT_EQ(Hosts.Building, Building);
	ASSERT_NE(Clients.Building, nullptr);
	// A ground placement starts a new building, owned by the client and not joined to the host's.
	EXPECT_NE(Clients.Building, Building);
	EXPECT_EQ(Clients.Building->GetOwnerId(), Session.Players[ClientPlayer]->Builder->GetBuilderId().PlayerId);
	// The host's wall and the client's foundation are both compared between the host's records and
	// the client's copies, which shows that the two ways of placing replicate alike.
	for (const UPlacementRequestTestComponent::FOutcome* Outcome : { &Hosts, &Clients })
	{
		ATavrinBuilding* Copy = Session.Copy(ClientMachine, Outcome->Building);
		ASSERT_NE(Copy, nullptr);
		ExpectSameRecord(Outcome->Building->FindPiece(Outcome->PieceId), Copy->FindPiece(Outcome->PieceId), TEXT("client"));
	}
}
