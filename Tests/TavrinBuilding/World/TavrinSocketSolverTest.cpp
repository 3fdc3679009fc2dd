// The socket solver: how a plug's offset, its turn and the socket combine; which sockets near an aim
// are offered and how they are scored; and every transform a new piece can take on one placed
// piece, with the default content's foundations and walls, in buildings that stand anywhere.
#include "CoreMinimal.h"
#include "Engine/World.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinPieceSet.h"
#include "Data/TavrinSettings.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinPlacementRecords.h"
#include "Data/TavrinBuildingTestUtils.h"

#include <gtest/gtest.h>

#include <limits>

using namespace TavrinBuildingTest;

namespace
{
	// Plugs and sockets pair up by this name. Most tests give both sides TestSocketType.
	// OtherSocketType goes on a socket that no plug names, so a candidate from it would mean the
	// type was ignored.
	const FName TestSocketType(TEXT("TestSocket"));
	const FName OtherSocketType(TEXT("OtherSocket"));

	// The offset has no rotation and unit scale, so every turn in a result comes from
	// RotationSteps or the socket. Steps is the number of equal turns in a full circle: 4 gives
	// quarter turns, 2 gives half turns, and 0 or 1 gives a single pose.
	FTavrinPlug MakePlug(FName Type, const FVector& Offset, int32 Steps)
	{
		FTavrinPlug Plug;
		Plug.SocketType = Type;
		Plug.Offset = FTransform(Offset);
		Plug.RotationSteps = Steps;
		return Plug;
	}

	// The location and yaw are relative to the piece that carries the socket, not to the world.
	FTavrinSocket MakeSocket(FName Type, const FVector& Location, float Yaw = 0.0f)
	{
		FTavrinSocket Socket;
		Socket.Type = Type;
		Socket.Transform = FTransform(FRotator(0.0f, Yaw, 0.0f), Location);
		return Socket;
	}

	// Location within 0.01 and rotation within about a thousandth of a degree of a yaw-only pose.
	::testing::AssertionResult IsPose(const FTransform& Transform, const FVector& Location, float Yaw)
	{
		const float Distance = FVector::Dist(Transform.GetTranslation(), Location);
		// Quaternion Equals accepts either sign of the same rotation, so a yaw of 270 matches -90
		// and 360 matches 0. A NaN location fails the distance comparison and is reported as a
		// failure instead of slipping through. Scale is not compared.
		if (Distance <= 0.01f && Transform.GetRotation().Equals(FQuat(FRotator(0.0f, Yaw, 0.0f)), 1e-5f))
		{
			return ::testing::AssertionSuccess();
		}
		return ::testing::AssertionFailure() << "at " << *Transform.GetTranslation().ToString() << " yaw " << Transform.Rotator().Yaw
			<< ", expected " << *Location.ToString() << " yaw " << Yaw;
	}

	// Finds a pose wherever it stands in the list, for tests that must not depend on order. Only
	// the yaw of Wanted is used, so a Wanted with pitch or roll would be compared as if it stood
	// upright.
	bool ContainsPose(const TArray<FTransform>& Transforms, const FTransform& Wanted)
	{
		for (const FTransform& Transform : Transforms)
		{
			if (IsPose(Transform, Wanted.GetTranslation(), Wanted.Rotator().Yaw))
			{
				return true;
			}
		}
		return false;
	}

	// Gives null when the piece set cannot be loaded, so callers assert on the result before they
	// read Size or Height from it.
	UTavrinPieceDefinition* DefaultPiece(const TCHAR* PieceId)
	{
		const UTavrinPieceSet* Set = UTavrinSettings::Get()->DefaultPieceSet.LoadSynchronous();
		return Set ? Set->FindPiece(FName(PieceId)) : nullptr;
	}

	// GoogleTest builds a new fixture for each test, so buildings left standing by one test cannot
	// add candidates to the next. Within one test they all share World, which matters to tests
	// that build repeatedly in a loop.
	class TavrinSocketSolver : public ::testing::Test
	{
	protected:
		FWorld World;
		UTavrinBuildingSubsystem* Subsystem = nullptr;
		// The snap radius from the settings. Distance cases are written in terms of it, so they
		// follow the setting instead of a fixed number.
		float S = 0.0f;

		void SetUp() override
		{
			Subsystem = UTavrinBuildingSubsystem::Get(World.Get());
			// A fatal failure in SetUp keeps the test body from running, so the tests use
			// Subsystem without checking it again.
			ASSERT_NE(Subsystem, nullptr);
			S = UTavrinSettings::Get()->SnapRadius;
			ASSERT_GT(S, 0.0f);
		}

		// A placed piece that offers the given sockets; its box is a 100-unit cube on its origin.
		UTavrinPieceDefinition* TargetDefinition(const TArray<FTavrinSocket>& Sockets)
		{
			FTierSetup Tier;
			Tier.Mesh = Mesh(TEXT("SM_SocketTarget"));
			UTavrinPieceDefinition* Made = Definition(TEXT("PD_SocketTarget"), { Tier }, FVector(50.0f, 50.0f, 50.0f));
			Made->Sockets = Sockets;
			return Made;
		}

		// A new piece with the given plugs and one box centred at BoxCenter.
		UTavrinPieceDefinition* NewDefinition(const TArray<FTavrinPlug>& Plugs, const FVector& BoxCenter = FVector(0.0f, 0.0f, 0.0f))
		{
			FTierSetup Tier;
			Tier.Mesh = Mesh(TEXT("SM_SocketNew"));
			UTavrinPieceDefinition* Made = Definition(TEXT("PD_SocketNew"), { Tier }, FVector(50.0f, 50.0f, 50.0f));
			Made->Plugs = Plugs;
			// Moves the box off the piece's origin. The score measures to the body and not only to
			// the socket, so a test needs to set the two apart.
			Made->Boxes[0].Center = BoxCenter;
			return Made;
		}

		// A flushed building holding one piece of Target at each location, with its bounds and
		// spatial cells derived.
		ATavrinBuilding* Build(UTavrinPieceDefinition* Target, const TArray<FVector>& Locations, TArray<int32>* OutIds = nullptr)
		{
			ATavrinBuilding* Building = World.SpawnBuilding();
			for (const FVector& Location : Locations)
			{
				const int32 Id = Add(Building, Target, Location);
				// EXPECT and not ASSERT, because the ASSERT macros return without a value and
				// cannot be used in a function that returns a pointer.
				EXPECT_GT(Id, 0);
				if (OutIds)
				{
					// Ids are stored in the order of Locations, so a test can match OutIds[N] to
					// the N-th location.
					OutIds->Add(Id);
				}
			}
			Building->FlushPendingWork();
			return Building;
		}

		// Runs the aim search along the segment from Start to Aim and returns the candidates in
		// the solver's own order, which several tests index directly. The defaults ask for the
		// first tier in the unturned pose.
		TArray<FTavrinSocketCandidate> Candidates(UTavrinPieceDefinition* Piece, const FVector& Start, const FVector& Aim, float MaxDistance = 650.0f, int32 RotationIndex = 0, int32 Tier = 0) const
		{
			FTavrinPlacementQuery Query;
			Query.Piece = Piece;
			Query.Tier = Tier;
			Query.ViewLocation = Start;
			// Not normalized: its length is that of the aim, and it is not finite when either end
			// is not.
			Query.ViewDirection = Aim - Start;
			Query.MaxDistance = MaxDistance;
			Query.RotationIndex = RotationIndex;
			TArray<FTavrinSocketCandidate> Found;
			Subsystem->AddSocketCandidates(Query, Start, Aim, Found);
			return Found;
		}
	};
}

// With the socket at (100, 0, 0) facing 90, index 1 turns the offset (10, 0, 0) to (0, 10, 0), and
// the socket turns that to (-10, 0, 0), giving (90, 0, 0) at yaw 180. If the turn came before the
// offset, the piece would spin about its own origin and stay at (100, 10, 0) in every row.
TEST(TavrinSocketAttach, OffsetThenTurnThenSocket)
{
	const FTransform Socket(FRotator(0.0f, 90.0f, 0.0f), FVector(100.0f, 0.0f, 0.0f));
	const struct
	{
		int32 Steps;
		// Wraps into 0 to Steps - 1, negatives included: with 4 steps, -1 becomes 3, 5 becomes 1
		// and -6 becomes 2. The largest int32 leaves 3 and the smallest is a multiple of 4, so it
		// leaves 0.
		int32 RotationIndex;
		FVector Location;
		float Yaw;
	} Cases[] = {
		{ 4, 0, FVector(100.0f, 10.0f, 0.0f), 90.0f },
		{ 4, 1, FVector(90.0f, 0.0f, 0.0f), 180.0f },
		{ 4, 2, FVector(100.0f, -10.0f, 0.0f), 270.0f },
		{ 4, -1, FVector(110.0f, 0.0f, 0.0f), 0.0f },
		{ 4, 5, FVector(90.0f, 0.0f, 0.0f), 180.0f },
		{ 4, -6, FVector(100.0f, -10.0f, 0.0f), 270.0f },
		{ 4, std::numeric_limits<int32>::max(), FVector(110.0f, 0.0f, 0.0f), 0.0f },
		{ 4, std::numeric_limits<int32>::min(), FVector(100.0f, 10.0f, 0.0f), 90.0f },
		// Plugs of no or one step never turn.
		{ 0, 3, FVector(100.0f, 10.0f, 0.0f), 90.0f },
		{ 1, -7, FVector(100.0f, 10.0f, 0.0f), 90.0f },
		{ -5, 2, FVector(100.0f, 10.0f, 0.0f), 90.0f },
		// The wrap of the largest counts must not overflow: one step short of a full turn.
		{ std::numeric_limits<int32>::max(), std::numeric_limits<int32>::max() - 1, FVector(100.0f, 10.0f, 0.0f), 90.0f },
	};
	for (const auto& Case : Cases)
	{
		FTavrinPlug Plug = MakePlug(TestSocketType, FVector(10.0f, 0.0f, 0.0f), Case.Steps);
		const FTransform Result = UTavrinBuildingSubsystem::AttachToSocket(Socket, Plug, Case.RotationIndex);
		EXPECT_TRUE(IsPose(Result, Case.Location, Case.Yaw)) << Case.Steps << " steps, index " << Case.RotationIndex;
	}
}

TEST(TavrinSocketAttach, TheResultHasUnitScale)
{
	FTavrinPlug Plug = MakePlug(TestSocketType, FVector(10.0f, 0.0f, 0.0f), 1);
	// Composing transforms multiplies their scales, so this 2 and the socket's 3 would leave the
	// piece at scale 6 if they were carried through.
	Plug.Offset.SetScale3D(FVector(2.0f, 2.0f, 2.0f));
	const FTransform Socket(FRotator(0.0f, 0.0f, 0.0f), FVector(0.0f, 0.0f, 50.0f), FVector(3.0f, 3.0f, 3.0f));
	const FTransform Result = UTavrinBuildingSubsystem::AttachToSocket(Socket, Plug, 0);
	EXPECT_TRUE(Result.GetScale3D().Equals(FVector(1.0f, 1.0f, 1.0f)));
}

TEST_F(TavrinSocketSolver, SocketsFartherThanTheSnapRadiusOrBeyondReachAreNotOffered)
{
	// The piece stands on the aim's middle; its one socket is placed by the case. Sockets carry
	// the hair of distance because piece locations are stored in tenths.
	const FVector PieceAt(500.0f, 0.0f, 0.0f);
	// One plug with one step yields one candidate per offered socket, so the count below is a
	// plain yes or no.
	UTavrinPieceDefinition* NewPiece = NewDefinition({ MakePlug(TestSocketType, FVector(0.0f, 0.0f, 0.0f), 1) });
	const FVector Start(0.0f, 0.0f, 0.0f);
	// The aim runs past the reach of 900 that a MaxDistance of 650 gives. The sockets at 899 and
	// 901 therefore both lie on the aim, and only the reach can tell them apart.
	const FVector Aim(1000.0f, 0.0f, 0.0f);
	const struct
	{
		FVector SocketAt;
		float MaxDistance;
		bool bOffered;
	} Cases[] = {
		{ FVector(500.0f, S, 0.0f), 650.0f, true },
		{ FVector(500.0f, S + 0.01f, 0.0f), 650.0f, false },
		{ FVector(500.0f, 0.0f, -S), 650.0f, true },
		{ FVector(500.0f, 0.0f, -S - 0.01f), 650.0f, false },
		{ FVector(-S, 0.0f, 0.0f), 650.0f, true },         // behind the start, measured to it
		{ FVector(-S - 0.01f, 0.0f, 0.0f), 650.0f, false },
		{ FVector(899.0f, 0.0f, 0.0f), 650.0f, true },     // reach is MaxDistance + 250
		{ FVector(901.0f, 0.0f, 0.0f), 650.0f, false },
		{ FVector(901.0f, 0.0f, 0.0f), 660.0f, true },
	};
	for (const auto& Case : Cases)
	{
		// The case gives a world position and the socket needs one relative to its piece: 899 on
		// the aim becomes 399 from the piece at 500.
		UTavrinPieceDefinition* Target = TargetDefinition({ MakeSocket(TestSocketType, Case.SocketAt - PieceAt) });
		ATavrinBuilding* Building = Build(Target, { PieceAt });
		const TArray<FTavrinSocketCandidate> Found = Candidates(NewPiece, Start, Aim, Case.MaxDistance);
		EXPECT_EQ(Found.Num(), Case.bOffered ? 1 : 0) << "socket at " << *Case.SocketAt.ToString() << ", reach " << Case.MaxDistance;
		// All cases share one world. A building left from an offered case would still be found in
		// the next one and spoil its count.
		Building->Destroy();
	}
}

TEST_F(TavrinSocketSolver, TheChosenTurnIsPreferredAndTheBodyNearTheAimScoresBetter)
{
	// The socket is 100 units beside the aim; the new piece's box sits 50 above its origin, so
	// its centre is sqrt(100^2 + 50^2) from the aim whatever the turn.
	const FVector SocketAt(500.0f, 100.0f, 0.0f);
	UTavrinPieceDefinition* Target = TargetDefinition({ MakeSocket(TestSocketType, FVector(0.0f, 0.0f, 0.0f)) });
	UTavrinPieceDefinition* NewPiece = NewDefinition({ MakePlug(TestSocketType, FVector(0.0f, 0.0f, 0.0f), 4) }, FVector(0.0f, 0.0f, 50.0f));
	TArray<int32> Ids;
	ATavrinBuilding* Building = Build(Target, { SocketAt }, &Ids);
	// The score adds the socket's distance from the aim, 100, to half the distance of the body's
	// centre, 0.5 * 111.8 = 55.9, which makes about 155.9. The box is centred on the turning axis,
	// so all four turns share this value.
	const float Best = 0.5f * FMath::Sqrt(100.0f * 100.0f + 50.0f * 50.0f) + 100.0f;

	const struct
	{
		int32 RotationIndex;
		// RotationIndex wrapped by the plug's four steps: -1 gives 3, 5 gives 1 and -6 gives 2.
		int32 PreferredTurn;
	} Cases[] = { { 0, 0 }, { 1, 1 }, { -1, 3 }, { 5, 1 }, { 4, 0 }, { -6, 2 }, { std::numeric_limits<int32>::min(), 0 } };
	for (const auto& Case : Cases)
	{
		const TArray<FTavrinSocketCandidate> Found = Candidates(NewPiece, FVector(0.0f, 0.0f, 0.0f), FVector(1000.0f, 0.0f, 0.0f), 650.0f, Case.RotationIndex, 2);
		// Fatal, because the loop below reads Found[0] to Found[3].
		ASSERT_EQ(Found.Num(), 4) << "one candidate per turn";
		for (int32 Turn = 0; Turn < 4; ++Turn)
		{
			// Candidates come in ascending order of turn whatever RotationIndex is. The index
			// changes the scores, not the order.
			const FTavrinSocketCandidate& Candidate = Found[Turn];
			EXPECT_TRUE(IsPose(Candidate.Placement.Transform, SocketAt, 90.0f * (float)Turn)) << "turn " << Turn;
			// A lower score is better. Each turn other than the chosen one costs a flat 0.75, here
			// about 156.65 against 155.9, however far it is from the chosen one.
			const float Expected = Best + (Turn == Case.PreferredTurn ? 0.0f : 0.75f);
			EXPECT_NEAR(Candidate.Score, Expected, 1e-3f) << "index " << Case.RotationIndex << " turn " << Turn;
		}
	}

	const TArray<FTavrinSocketCandidate> AtTier = Candidates(NewPiece, FVector(0.0f, 0.0f, 0.0f), FVector(1000.0f, 0.0f, 0.0f), 650.0f, 0, 2);
	ASSERT_FALSE(AtTier.IsEmpty());
	const FTavrinPlacement& Placement = AtTier[0].Placement;
	EXPECT_EQ(Placement.Piece, NewPiece);
	// The tier is carried over from the query as it is: the definition was made with a single
	// tier, yet 2 comes back.
	EXPECT_EQ(Placement.Tier, 2);
	EXPECT_EQ(Placement.Kind, ETavrinPlacementKind::Socket);
	EXPECT_EQ(Placement.Building, Building);
	// The id of the piece that owns the socket, counted within Placement.Building.
	EXPECT_EQ(Placement.AttachedTo, Ids[0]);
	EXPECT_TRUE(Placement.Stilts.IsEmpty());
	// The solver only proposes poses. A candidate leaves it with full stability and the result
	// NoPiece, so neither field is a verdict on whether the piece may be placed.
	EXPECT_EQ(Placement.Stability, 1.0f);
	EXPECT_FALSE(Placement.bGrounded);
	EXPECT_EQ(Placement.Result, ETavrinResult::NoPiece);

	// The flag is changed on the definition already in use, so the second search must read it
	// afresh to mark the candidate grounded.
	NewPiece->bIsFoundation = true;
	EXPECT_TRUE(Candidates(NewPiece, FVector(0.0f, 0.0f, 0.0f), FVector(1000.0f, 0.0f, 0.0f))[0].Placement.bGrounded) << "a foundation stands by itself";
}

TEST_F(TavrinSocketSolver, ALongAimIsSampledAtThirteenPoints)
{
	// Every piece stands L beside the aim, L just inside the sample radius, and carries its socket
	// on the aim. A piece at a sample point is found; one halfway between two is too far from both.
	const FVector Start(0.0f, 0.0f, 0.0f);
	const FVector Aim(4000.0f, 0.0f, 0.0f);
	// Samples lie 4000 / 12 = 333.3 apart, so a piece halfway between two is 166.7 along the aim
	// from each. With S at 100, L is 549 and such a piece is about 573.7 from the nearest samples.
	const float L = S + 449.0f;
	// The offset of -L brings the socket back to Y 0, right on the aim. Snap distance then rules
	// out no piece, and only the sampling decides which are found.
	UTavrinPieceDefinition* Target = TargetDefinition({ MakeSocket(TestSocketType, FVector(0.0f, -L, 0.0f)) });
	UTavrinPieceDefinition* NewPiece = NewDefinition({ MakePlug(TestSocketType, FVector(0.0f, 0.0f, 0.0f), 1) });

	TArray<FVector> AtSamples;
	TArray<FVector> Between;
	for (int32 Index = 0; Index <= 12; ++Index)
	{
		AtSamples.Add(FVector(4000.0f * (float)Index / 12.0f, L, 0.0f));
		// Thirteen samples leave twelve gaps, so there is no midpoint after the last one.
		if (Index < 12)
		{
			Between.Add(FVector(4000.0f * ((float)Index + 0.5f) / 12.0f, L, 0.0f));
		}
	}
	TArray<int32> SampledIds;
	Build(Target, AtSamples, &SampledIds);
	// The second group goes into a building of its own with 12 pieces, so the piece count of 13
	// checked below tells which building a candidate came from.
	Build(Target, Between);

	// MaxDistance covers the whole aim. The default of 650 would drop the sockets at the far
	// samples for being out of reach.
	const TArray<FTavrinSocketCandidate> Found = Candidates(NewPiece, Start, Aim, 4000.0f);
	TArray<int32> FoundIds;
	for (const FTavrinSocketCandidate& Candidate : Found)
	{
		FoundIds.Add(Candidate.Placement.AttachedTo);
		EXPECT_EQ(Candidate.Placement.Building->GetPieceCount(), 13) << "nothing from the pieces between the samples";
	}
	FoundIds.Sort();
	// SampledIds needs no sorting because ids rise in the order pieces are added. Equal arrays
	// also prove that no sampled piece was found twice or missed.
	EXPECT_EQ(FoundIds, SampledIds);
}

TEST_F(TavrinSocketSolver, APieceNearSeveralSamplesIsVisitedOnce)
{
	// A 600-unit aim has three samples, all within the sample radius of the piece in its middle.
	UTavrinPieceDefinition* Target = TargetDefinition({ MakeSocket(TestSocketType, FVector(0.0f, 0.0f, 0.0f)) });
	UTavrinPieceDefinition* NewPiece = NewDefinition({ MakePlug(TestSocketType, FVector(0.0f, 0.0f, 0.0f), 1) });
	TArray<int32> Ids;
	// Both sockets must lie within the snap radius for this test: the first is on the aim, the
	// second 100 beside it.
	Build(Target, { FVector(300.0f, 0.0f, 0.0f), FVector(300.0f, 100.0f, 0.0f) }, &Ids);
	const TArray<FTavrinSocketCandidate> Found = Candidates(NewPiece, FVector(0.0f, 0.0f, 0.0f), FVector(600.0f, 0.0f, 0.0f));
	// One candidate per piece. A visit for each of the three samples would give six.
	ASSERT_EQ(Found.Num(), 2);
	EXPECT_EQ(Found[0].Placement.AttachedTo, Ids[0]) << "pieces are visited by ascending id";
	EXPECT_EQ(Found[1].Placement.AttachedTo, Ids[1]);
}

TEST_F(TavrinSocketSolver, EveryPlugOfTheSocketsTypeYieldsCandidates)
{
	// Both sockets share one spot, so distance cannot separate them and only the type can.
	UTavrinPieceDefinition* Target = TargetDefinition({ MakeSocket(TestSocketType, FVector(0.0f, 0.0f, 0.0f)), MakeSocket(OtherSocketType, FVector(0.0f, 0.0f, 0.0f)) });
	// The three plugs have 1, 4 and 2 steps, so a solver that ignored the type would return more
	// than the expected three. The last plug's offset of 50 makes its two turns land on opposite
	// sides of the socket.
	UTavrinPieceDefinition* NewPiece = NewDefinition({
		MakePlug(TestSocketType, FVector(0.0f, 0.0f, 0.0f), 1),
		MakePlug(FName(TEXT("UnusedSocket")), FVector(0.0f, 0.0f, 0.0f), 4),
		MakePlug(TestSocketType, FVector(50.0f, 0.0f, 0.0f), 2),
	});
	const FVector SocketAt(300.0f, 0.0f, 0.0f);
	Build(Target, { SocketAt });
	const TArray<FTavrinSocketCandidate> Found = Candidates(NewPiece, FVector(0.0f, 0.0f, 0.0f), FVector(600.0f, 0.0f, 0.0f));
	ASSERT_EQ(Found.Num(), 3) << "one turn of the first plug and two of the last; no socket of the other type";
	// Candidates follow the order of the plugs in the definition, then the turns of each plug.
	EXPECT_TRUE(IsPose(Found[0].Placement.Transform, SocketAt, 0.0f));
	EXPECT_TRUE(IsPose(Found[1].Placement.Transform, SocketAt + FVector(50.0f, 0.0f, 0.0f), 0.0f));
	// The half turn swings the offset from (50, 0, 0) to (-50, 0, 0), so the piece moves across
	// the socket as well as turning round.
	EXPECT_TRUE(IsPose(Found[2].Placement.Transform, SocketAt - FVector(50.0f, 0.0f, 0.0f), 180.0f));

	TArray<FTransform> OnTarget;
	// The lookup for one placed piece takes no aim, yet must apply the same rule of types and
	// turns. The only building in this test's world is at index 0.
	Subsystem->GetSocketCandidates(NewPiece, Subsystem->GetAllBuildings()[0], Found[0].Placement.AttachedTo, OnTarget);
	EXPECT_EQ(OnTarget.Num(), 3);
}

TEST_F(TavrinSocketSolver, NoCandidatesWithoutAPieceOrForAnAimThatIsNotFinite)
{
	UTavrinPieceDefinition* Target = TargetDefinition({ MakeSocket(TestSocketType, FVector(0.0f, 0.0f, 0.0f)) });
	UTavrinPieceDefinition* NewPiece = NewDefinition({ MakePlug(TestSocketType, FVector(0.0f, 0.0f, 0.0f), 1) });
	Build(Target, { FVector(300.0f, 0.0f, 0.0f) });
	const float NaN = std::numeric_limits<float>::quiet_NaN();
	const float Inf = std::numeric_limits<float>::infinity();
	// The control case: the same pieces with a finite aim give one candidate, so the zeros below
	// come from the bad input and not from the setup.
	EXPECT_EQ(Candidates(NewPiece, FVector(0.0f, 0.0f, 0.0f), FVector(600.0f, 0.0f, 0.0f)).Num(), 1);
	EXPECT_EQ(Candidates(nullptr, FVector(0.0f, 0.0f, 0.0f), FVector(600.0f, 0.0f, 0.0f)).Num(), 0);
	EXPECT_EQ(Candidates(NewPiece, FVector(0.0f, 0.0f, 0.0f), FVector(NaN, 0.0f, 0.0f)).Num(), 0);
	// Here the start is infinite and the aim finite, so both ends of the segment have to be
	// checked.
	EXPECT_EQ(Candidates(NewPiece, FVector(0.0f, -Inf, 0.0f), FVector(600.0f, 0.0f, 0.0f)).Num(), 0);

	TArray<FTavrinSocketCandidate> Kept;
	// Two entries are already in the array, so a search that cleared it first would leave 1
	// instead of 3.
	Kept.AddDefaulted(2);
	FTavrinPlacementQuery Query;
	// Only the piece is set. The segment is passed as arguments, and the remaining fields keep the
	// query's defaults.
	Query.Piece = NewPiece;
	Subsystem->AddSocketCandidates(Query, FVector(0.0f, 0.0f, 0.0f), FVector(600.0f, 0.0f, 0.0f), Kept);
	EXPECT_EQ(Kept.Num(), 3) << "candidates are appended";
}

TEST_F(TavrinSocketSolver, DefaultFoundationsAndWallsFitTheirSockets)
{
	UTavrinPieceDefinition* Foundation = DefaultPiece(TEXT("Foundation"));
	UTavrinPieceDefinition* Wall = DefaultPiece(TEXT("Wall"));
	ASSERT_NE(Foundation, nullptr);
	ASSERT_NE(Wall, nullptr);
	const float Size = Foundation->Size;

	// A building moved and turned 30 degrees, holding a foundation away from its origin and
	// turned a further 90, and a wall on that foundation's first edge.
	ATavrinBuilding* Building = World.SpawnBuilding(FVector(1000.0f, 500.0f, 20.0f), 30.0f);
	const FTransform Root = Building->GetActorTransform();
	// AddPiece takes a world transform, so the pose inside the building is multiplied by Root. At
	// yaw 30, the local (300, 0, 0) lands near (1259.8, 650, 20), and the foundation faces 30 + 90
	// = 120.
	const int32 FoundationId = Building->AddPiece(Foundation, 0, FTransform(FRotator(0.0f, 90.0f, 0.0f), FVector(300.0f, 0.0f, 0.0f)) * Root, TArray<float>(), true, -1.0f, 0);
	ASSERT_GT(FoundationId, 0);
	// Read back instead of reusing the pose passed in: stored locations are rounded to tenths,
	// which can exceed the 0.01 that IsPose allows.
	const FTransform FoundationWorld = Building->GetPieceTransform(FoundationId);
	const int32 WallId = Building->AddPiece(Wall, 0, FTransform(FVector(Size / 2.0f, 0.0f, 0.0f)) * FoundationWorld, TArray<float>(), false, -1.0f, 0);
	ASSERT_GT(WallId, 0);
	const FTransform WallWorld = Building->GetPieceTransform(WallId);
	Building->FlushPendingWork();

	const float Base = FoundationWorld.Rotator().Yaw;
	// The outward yaw of each edge relative to the foundation, in the order of the default
	// foundation's sockets. The index checks below depend on that order, so reordering the sockets
	// in the content breaks them.
	const float EdgeYaws[] = { 0.0f, 90.0f, 180.0f, -90.0f };

	TArray<FTransform> Transforms;
	Subsystem->GetSocketCandidates(Foundation, Building, FoundationId, Transforms);
	ASSERT_EQ(Transforms.Num(), 4) << "a foundation on each edge";
	for (int32 Edge = 0; Edge < 4; ++Edge)
	{
		const FVector Direction = FRotator(0.0f, Base + EdgeYaws[Edge], 0.0f).Vector();
		// The new foundation's centre lies a full Size out, half of it from each piece, and it
		// turns to face the same way as the edge.
		EXPECT_TRUE(IsPose(Transforms[Edge], FoundationWorld.GetTranslation() + Direction * Size, Base + EdgeYaws[Edge])) << "edge " << Edge;
	}

	// The same array is reused without a reset. The call replaces its contents, or the count would
	// be 12 instead of 8.
	Subsystem->GetSocketCandidates(Wall, Building, FoundationId, Transforms);
	ASSERT_EQ(Transforms.Num(), 8) << "a wall on each edge, facing either way";
	for (int32 Edge = 0; Edge < 4; ++Edge)
	{
		const FVector Direction = FRotator(0.0f, Base + EdgeYaws[Edge], 0.0f).Vector();
		const FVector Middle = FoundationWorld.GetTranslation() + Direction * (Size / 2.0f);
		// The wall's plug has two steps, so results come in pairs: 2 * Edge faces outward and 2 *
		// Edge + 1 is turned by 180.
		EXPECT_TRUE(IsPose(Transforms[2 * Edge], Middle, Base + EdgeYaws[Edge])) << "edge " << Edge;
		EXPECT_TRUE(IsPose(Transforms[2 * Edge + 1], Middle, Base + EdgeYaws[Edge] + 180.0f)) << "edge " << Edge;
	}
	// A socket that already carries a wall is still offered. This list does not look at what
	// occupies the place, so callers must not read it as a list of free spots.
	EXPECT_TRUE(ContainsPose(Transforms, WallWorld)) << "the wall placed there is one of them";

	Subsystem->GetSocketCandidates(Wall, Building, WallId, Transforms);
	ASSERT_EQ(Transforms.Num(), 2) << "a wall on a wall's top, facing either way";
	// The two walls' origins lie exactly one Height apart, and the upper wall takes its yaw from
	// the lower one, here the foundation's Base.
	const FVector Top = WallWorld.GetTranslation() + FVector(0.0f, 0.0f, Wall->Height);
	EXPECT_TRUE(IsPose(Transforms[0], Top, Base));
	EXPECT_TRUE(IsPose(Transforms[1], Top, Base + 180.0f));

	const struct
	{
		const UTavrinPieceDefinition* Piece;
		const ATavrinBuilding* Target;
		int32 TargetId;
		const TCHAR* What;
	} Empty[] = {
		{ Foundation, Building, WallId, "no plug of a foundation fits a wall" },
		{ Foundation, Building, 9999, "no such piece" },
		{ Foundation, Building, 0, "id 0 is no piece" },
		{ Foundation, nullptr, FoundationId, "no building" },
		{ nullptr, Building, FoundationId, "no new piece" },
	};
	for (const auto& Case : Empty)
	{
		// Filled with three entries before each call, so an early return that left the old
		// contents in place would be caught.
		Transforms.Init(FTransform::Identity, 3);
		Subsystem->GetSocketCandidates(Case.Piece, Case.Target, Case.TargetId, Transforms);
		EXPECT_TRUE(Transforms.IsEmpty()) << Case.What;
	}
}

TEST_F(TavrinSocketSolver, TheSearchsCandidatesAreAmongTheServersInATurnedBuilding)
{
	UTavrinPieceDefinition* Foundation = DefaultPiece(TEXT("Foundation"));
	UTavrinPieceDefinition* Wall = DefaultPiece(TEXT("Wall"));
	ASSERT_NE(Foundation, nullptr);
	ASSERT_NE(Wall, nullptr);
	ATavrinBuilding* Building = World.SpawnBuilding(FVector(-2000.0f, 700.0f, 35.0f), -50.0f);
	// The building's -50 and the piece's 180 add up to a world yaw of 130, so mixing up local and
	// world space, or the order of the two transforms, shows in the poses.
	const int32 FoundationId = Building->AddPiece(Foundation, 0, FTransform(FRotator(0.0f, 180.0f, 0.0f), FVector(0.0f, 300.0f, 0.0f)) * Building->GetActorTransform(), TArray<float>(), true, -1.0f, 0);
	ASSERT_GT(FoundationId, 0);
	const FTransform FoundationWorld = Building->GetPieceTransform(FoundationId);
	Building->FlushPendingWork();

	// Looking down from outside at the middle of the foundation's first edge.
	const FVector Edge = FoundationWorld.TransformPosition(FVector(Foundation->Size / 2.0f, 0.0f, 0.0f));
	// Turns the direction without moving or scaling it, so it stays one unit long and the 200
	// below is a true distance.
	const FVector Outward = FoundationWorld.TransformVectorNoScale(FVector(1.0f, 0.0f, 0.0f));
	const FVector Start = Edge + Outward * 200.0f + FVector(0.0f, 0.0f, 170.0f);
	// The aim is about 262 units long, sqrt(200^2 + 170^2), well within the default reach, and it
	// ends on the edge's socket. RotationIndex stays 0.
	const TArray<FTavrinSocketCandidate> Found = Candidates(Wall, Start, Edge);
	// Fatal, because Best starts as a pointer to the first element.
	ASSERT_FALSE(Found.IsEmpty());
	TArray<FTransform> OnTarget;
	Subsystem->GetSocketCandidates(Wall, Building, FoundationId, OnTarget);
	const FTavrinSocketCandidate* Best = &Found[0];
	for (const FTavrinSocketCandidate& Candidate : Found)
	{
		EXPECT_EQ(Candidate.Placement.AttachedTo, FoundationId);
		// The search may return fewer poses than the lookup, since it also filters by distance,
		// but never one the lookup lacks. The two must keep building poses the same way.
		EXPECT_TRUE(ContainsPose(OnTarget, Candidate.Placement.Transform));
		// The lowest score wins, and on a tie the earlier candidate stays. Best points into Found,
		// so the array must not change while it is in use.
		Best = Candidate.Score < Best->Score ? &Candidate : Best;
	}
	EXPECT_TRUE(IsPose(Best->Placement.Transform, Edge, FoundationWorld.Rotator().Yaw)) << "the aimed edge in the chosen turn wins";
}
