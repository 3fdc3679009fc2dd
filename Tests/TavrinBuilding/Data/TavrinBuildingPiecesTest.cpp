// A building's piece records on the server: ids, the stored grid transform, tier and health
// clamps, refused input, look-ups by radius and the removal and self-destruction that follow.
#include "CoreMinimal.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "TavrinBuildingTestUtils.h"

#include <gtest/gtest.h>
#include <limits>

using namespace TavrinBuildingTest;

namespace
{
	class TavrinBuildingPieces : public FOneBuildingTest
	{
	protected:
		// A one-tier piece with a maximum health of 250, used wherever the definition itself does
		// not matter.
		UTavrinPieceDefinition* Block = nullptr;

		void SetUp() override
		{
			FOneBuildingTest::SetUp();
			Block = SimpleDefinition();
		}
	};
}

TEST_F(TavrinBuildingPieces, RequestedFreeIdsAreTakenAndOthersGetTheNextId)
{
	// After the position, Add takes the yaw and then the requested id, where 0 asks for none.
	// Taking 5 moves the sequence on to 6.
	EXPECT_EQ(Add(Building, Block, FVector(0, 0, 0), 0, 5), 5);
	EXPECT_EQ(Building->GetNextPieceId(), 6);
	EXPECT_EQ(Add(Building, Block, FVector(400, 0, 0)), 6);
	EXPECT_EQ(Add(Building, Block, FVector(800, 0, 0), 0, 5), 7) << "a taken id gives the next one";
	EXPECT_EQ(Add(Building, Block, FVector(1200, 0, 0), 0, 2), 2) << "a free id below the sequence is still taken";
	// Taking id 2 did not pull the sequence back: the last id it gave was 7, so this piece gets 8.
	EXPECT_EQ(Add(Building, Block, FVector(1600, 0, 0)), 8);

	TArray<int32> Ids = Building->GetPieceIds();
	// The ids come in the order of adding, not sorted, which is why 2 stands after 7.
	EXPECT_EQ(Ids, (TArray<int32>{ 5, 6, 7, 2, 8 }));
}

TEST_F(TavrinBuildingPieces, IdsAreNeverRepeatedOnceTheSequenceIsExhausted)
{
	const int32 Largest = std::numeric_limits<int32>::max();
	// The last id that can still move the sequence: the next one becomes the largest int32, and
	// there it stops instead of wrapping to a negative number.
	EXPECT_EQ(Add(Building, Block, FVector(0, 0, 0), 0, Largest - 1), Largest - 1);
	EXPECT_EQ(Building->GetNextPieceId(), Largest);
	// 0 is the answer for a refused add, so it can never be a piece's id.
	EXPECT_EQ(Add(Building, Block, FVector(400, 0, 0)), 0) << "the sequence is used up";
	EXPECT_EQ(Add(Building, Block, FVector(400, 0, 0), 0, Largest), Largest) << "a free requested id is still taken";
	EXPECT_EQ(Building->GetNextPieceId(), Largest);
	// The id is taken and the sequence has no other to offer, so the piece is refused. A free id
	// such as 9 needs no sequence and still works.
	EXPECT_EQ(Add(Building, Block, FVector(800, 0, 0), 0, Largest), 0);
	EXPECT_EQ(Add(Building, Block, FVector(800, 0, 0), 0, 9), 9);
	// The pieces are Largest - 1, Largest and 9; the two refused adds left no record behind.
	EXPECT_EQ(Building->GetPieceCount(), 3);
}

TEST_F(TavrinBuildingPieces, StoresTheBuildingSpaceTransformOnTheGrid)
{
	// A full turn is 65536 steps, about 182.04 a degree. 90.002 gives 16384.36 and rounds down,
	// 90.004 gives 16384.73 and rounds up, and -90 wraps to 65536 - 16384 = 49152. Positions are
	// kept in tenths of a unit, and the tie at -12.35 goes up to -12.3, not away from zero to
	// -12.4.
	const struct
	{
		float Yaw;
		float X;
		uint16 ExpectedYaw;
		float ExpectedX;
	} Cases[] = {
		{ 90.002f, 12.345f, 16384, 12.3f },
		{ 90.004f, 12.36f, 16385, 12.4f },
		{ -90.0f, -12.35f, 49152, -12.3f },
	};
	for (const auto& Case : Cases)
	{
		const int32 Id = Add(Building, Block, FVector(Case.X, 0.0f, 0.0f), Case.Yaw);
		const FTavrinPiece* Piece = Building->FindPiece(Id);
		ASSERT_NE(Piece, nullptr);
		EXPECT_EQ(Piece->Yaw, Case.ExpectedYaw) << Case.Yaw;
		EXPECT_EQ(Piece->Pitch, 0);
		EXPECT_NEAR(Piece->Location.X, Case.ExpectedX, 1e-4f) << Case.X;
	}
}

TEST_F(TavrinBuildingPieces, PiecesAreStoredRelativeToTheBuilding)
{
	ATavrinBuilding* Turned = World.SpawnBuilding(FVector(1000.0f, 0.0f, 0.0f), 90.0f);
	// The piece lies (0, 200, 50) from the building in world axes. The building's 90 degree turn
	// points its own X along world Y, so this becomes (200, 0, 50), and the piece's yaw of 90 less
	// the building's 90 leaves 0.
	const int32 Id = Add(Turned, Block, FVector(1000.0f, 200.0f, 50.0f), 90.0f);
	const FTavrinPiece* Piece = Turned->FindPiece(Id);
	ASSERT_NE(Piece, nullptr);
	EXPECT_NEAR(Piece->Location.X, 200.0f, 0.05f);
	EXPECT_NEAR(Piece->Location.Y, 0.0f, 0.05f);
	EXPECT_NEAR(Piece->Location.Z, 50.0f, 0.05f);
	EXPECT_EQ(Piece->Yaw, 0);
	// Turns the stored record back into world space, which must give the position passed in, to
	// within half a grid step of 0.1. The local name hides the fixture's World from here on.
	const FTransform World = Turned->GetPieceTransform(Id);
	EXPECT_NEAR(World.GetTranslation().Y, 200.0f, 0.05f);
	EXPECT_NEAR(World.GetTranslation().X, 1000.0f, 0.05f);
}

TEST_F(TavrinBuildingPieces, TierAndHealthAreClamped)
{
	FTierSetup Wood;
	Wood.MaxHealth = 250.0f;
	FTierSetup Stone;
	Stone.MaxHealth = 500.0f;
	FTierSetup Metal;
	Metal.MaxHealth = 1000.0f;
	UTavrinPieceDefinition* ThreeTiers = Definition(TEXT("PD_ThreeTiers"), { Wood, Stone, Metal });
	UTavrinPieceDefinition* NoTiers = Definition(TEXT("PD_NoTiers"), {});

	// The tier is clamped first, and the health is then held to that tier's maximum: tier 7
	// becomes 2, so full health is 1000. Zero or a negative health asks for full health. A
	// definition without tiers gives tier 0 and a maximum of 250.
	const struct
	{
		const char* Name;
		UTavrinPieceDefinition* Def;
		int32 Tier;
		float Health;
		uint8 ExpectedTier;
		float ExpectedHealth;
	} Cases[] = {
		{ "tier beyond the last", ThreeTiers, 7, -1.0f, 2, 1000.0f },
		{ "negative tier", ThreeTiers, -1, -1.0f, 0, 250.0f },
		{ "no tiers", NoTiers, 3, -1.0f, 0, 250.0f },
		{ "health below the maximum", ThreeTiers, 0, 40.0f, 0, 40.0f },
		{ "health above the maximum", ThreeTiers, 0, 400.0f, 0, 250.0f },
		{ "zero health means full", ThreeTiers, 0, 0.0f, 0, 250.0f },
	};
	float X = 0.0f;
	for (const auto& Case : Cases)
	{
		// X grows inside the call, so each piece stands 400 units further along than the one
		// before.
		const int32 Id = Add(Building, Case.Def, FVector(X += 400.0f, 0, 0), 0, 0, Case.Tier, Case.Health);
		const FTavrinPiece* Piece = Building->FindPiece(Id);
		ASSERT_NE(Piece, nullptr) << Case.Name;
		EXPECT_EQ(Piece->Tier, Case.ExpectedTier) << Case.Name;
		EXPECT_EQ(Piece->Health, Case.ExpectedHealth) << Case.Name;
	}
}

TEST_F(TavrinBuildingPieces, UpgradeKeepsTheHealthFractionAndAtLeastOne)
{
	FTierSetup Wood;
	Wood.MaxHealth = 250.0f;
	FTierSetup Stone;
	Stone.MaxHealth = 500.0f;
	UTavrinPieceDefinition* TwoTiers = Definition(TEXT("PD_TwoTiers"), { Wood, Stone });
	const int32 Half = Add(Building, TwoTiers, FVector(0, 0, 0), 0, 0, 0, 125.0f);
	// Just above zero on purpose, since 0 would be read as full health.
	const int32 Scratched = Add(Building, TwoTiers, FVector(400, 0, 0), 0, 0, 0, 0.001f);

	EXPECT_TRUE(Building->SetPieceTier(Half, 1));
	// 125 of 250 is one half, and half of the new maximum of 500 is 250.
	EXPECT_FLOAT_EQ(Building->FindPiece(Half)->Health, 250.0f);
	// Tier 5 is clamped to the last tier, 1. The fraction alone would leave 0.001 / 250 x 500 =
	// 0.002, so the floor of 1 applies.
	EXPECT_TRUE(Building->SetPieceTier(Scratched, 5));
	EXPECT_EQ(Building->FindPiece(Scratched)->Tier, 1);
	EXPECT_FLOAT_EQ(Building->FindPiece(Scratched)->Health, 1.0f);
	EXPECT_FALSE(Building->SetPieceTier(Half, 1)) << "already at that tier";
	EXPECT_FALSE(Building->SetPieceTier(999, 1));
}

TEST_F(TavrinBuildingPieces, SetPieceHealthClampsAndRemovesNothing)
{
	const int32 Id = Add(Building, Block, FVector(0, 0, 0));
	// Clears the event queued by the add, so that the count of 0 further down shows that setting
	// health queues none.
	Building->FlushPendingWork();
	const struct
	{
		// Values are clamped to the range from 0 to the maximum of 250. A negative health means 0
		// here, while the same value passed to an add means full health.
		float Health;
		float Expected;
	} Cases[] = { { 100.0f, 100.0f }, { 1000.0f, 250.0f }, { -5.0f, 0.0f } };
	for (const auto& Case : Cases)
	{
		EXPECT_TRUE(Building->SetPieceHealth(Id, Case.Health));
		EXPECT_EQ(Building->FindPiece(Id)->Health, Case.Expected) << Case.Health;
	}
	EXPECT_TRUE(Building->HasPiece(Id)) << "health 0 through this operation removes nothing";
	EXPECT_EQ(Building->GetPendingEventCount(), 0);
	// NaN is refused outright, as is an id that the building does not have.
	EXPECT_FALSE(Building->SetPieceHealth(Id, std::numeric_limits<float>::quiet_NaN()));
	EXPECT_FALSE(Building->SetPieceHealth(12345, 10.0f));
}

TEST_F(TavrinBuildingPieces, DamageUsesTheTierMultiplierAndRemovesAtZero)
{
	FTierSetup Soft;
	Soft.DamageMultiplier = 0.5f;
	UTavrinPieceDefinition* Def = Definition(TEXT("PD_Soft"), { Soft });
	const int32 Id = Add(Building, Def, FVector(0, 0, 0), 0, 0, 0, 40.0f);
	const int32 Other = Add(Building, Def, FVector(400, 0, 0));

	// The result is the damage after the tier's multiplier: 100 x 0.5 = 50, which takes the piece
	// from 250 to 200.
	EXPECT_EQ(Building->DamagePiece(Other, 100.0f, nullptr, nullptr), 50.0f);
	EXPECT_EQ(Building->FindPiece(Other)->Health, 200.0f);
	// Only 40 health is left, yet the full 50 is returned: the result is not cut to what the piece
	// had. At zero the piece is removed within the call, without a flush.
	EXPECT_EQ(Building->DamagePiece(Id, 100.0f, nullptr, nullptr), 50.0f);
	EXPECT_FALSE(Building->HasPiece(Id));
	EXPECT_EQ(Building->DamagePiece(Other, 0.0f, nullptr, nullptr), 0.0f);
	// Negative damage does not heal: the call returns 0 and the health stays at 200.
	EXPECT_EQ(Building->DamagePiece(Other, -3.0f, nullptr, nullptr), 0.0f);
	EXPECT_EQ(Building->FindPiece(Other)->Health, 200.0f);
}

TEST_F(TavrinBuildingPieces, TransformsThatAreNotFiniteAreRefusedWithoutSpendingAnId)
{
	const float NaN = std::numeric_limits<float>::quiet_NaN();
	const float Infinity = std::numeric_limits<float>::infinity();
	// The last transform is built from two finite ones: 3.0e38 + 3.0e38 passes the largest float,
	// about 3.4e38. It stands for an overflow that happens while transforms are combined, not in a
	// value given directly.
	const FTransform Bad[] = {
		FTransform(FVector(NaN, 0.0f, 0.0f)),
		FTransform(FVector(0.0f, Infinity, 0.0f)),
		FTransform(FRotator(0.0f, NaN, 0.0f), FVector(0.0f, 0.0f, 0.0f)),
		FTransform(FVector(3.0e38f, 0.0f, 0.0f)) * FTransform(FVector(3.0e38f, 0.0f, 0.0f)),
	};
	for (const FTransform& Transform : Bad)
	{
		EXPECT_EQ(Building->AddPiece(Block, 0, Transform, TArray<float>(), false, -1.0f, 0), 0);
	}
	EXPECT_EQ(Building->GetPieceCount(), 0);
	// Getting id 1 shows that none of the refused adds used up a number.
	EXPECT_EQ(Add(Building, Block, FVector(0, 0, 0)), 1);
}

TEST_F(TavrinBuildingPieces, StiltsAndFlagsAreStored)
{
	UTavrinPieceDefinition* Foundation = SimpleDefinition(TEXT("PD_Foundation"));
	Foundation->bIsFoundation = true;
	const int32 Id = Building->AddPiece(Foundation, 0, FTransform::Identity, { 0.4f, 1.0f, 300.0f, 600.0f, 80.0f }, false, -1.0f, 0);
	const FTavrinPiece* Piece = Building->FindPiece(Id);
	ASSERT_NE(Piece, nullptr);
	// Lengths are halved, rounded and held to 255, with the first in the lowest byte: 0.4 gives 0,
	// 1.0 gives 1, 300 gives 150 (0x96), and 600 would give 300 and is cut to 255 (0xFF). The
	// fifth length has no byte and is dropped.
	EXPECT_EQ(Piece->Stilts, 0xFF960100u);
	// The add passed false for grounded; being a foundation is enough to set the flag.
	EXPECT_EQ(Piece->Flags, FTavrinPiece::FlagGrounded);
	const int32 Loose = Add(Building, Block, FVector(400, 0, 0));
	EXPECT_EQ(Building->FindPiece(Loose)->Flags, 0);
	const int32 Grounded = Add(Building, Block, FVector(800, 0, 0), 0, 0, 0, -1.0f, true);
	EXPECT_EQ(Building->FindPiece(Grounded)->Flags, FTavrinPiece::FlagGrounded);
}

TEST_F(TavrinBuildingPieces, RadiusQueriesVisitCellsInOrderAndRejectNonFiniteInput)
{
	// One piece per cell along X, including negative cells (-0.1 lies in cell -1).
	const float Xs[] = { -0.1f, 0.0f, 399.9f, 400.0f, -400.1f, 5000.0f };
	for (const float X : Xs)
	{
		Add(Building, Block, FVector(X, 0, 0));
	}
	TArray<int32> Near;
	Building->QueryPiecesInRadius(FVector(0, 0, 0), 450.0f, Near);
	// The order follows the cells, not the distance or the ids: the piece at -400.1 comes first
	// although it is the farthest one found. The piece at 5000 is out of reach.
	EXPECT_EQ(Near, (TArray<int32>{ 5, 1, 2, 3, 4 })) << "x cells ascending: -2, -1, 0, 1";

	const float NaN = std::numeric_limits<float>::quiet_NaN();
	const float Infinity = std::numeric_limits<float>::infinity();
	const struct
	{
		const char* Name;
		FVector Point;
		float Radius;
	} Refused[] = {
		{ "NaN radius", FVector(0, 0, 0), NaN },
		{ "infinite radius", FVector(0, 0, 0), Infinity },
		{ "NaN point", FVector(NaN, 0, 0), 100.0f },
		{ "infinite point", FVector(0, -Infinity, 0), 100.0f },
	};
	for (const auto& Case : Refused)
	{
		TArray<int32> Out;
		Building->QueryPiecesInRadius(Case.Point, Case.Radius, Out);
		EXPECT_EQ(Out.Num(), 0) << Case.Name;
	}

	// A huge finite radius walks the occupied cells and keeps the box walk's order.
	TArray<int32> All;
	// A box of this radius would span about 2.5e27 cells each way, far too many to visit one by
	// one. The result must not depend on which walk is taken, so the order is the same as above
	// with id 6 added at the end.
	Building->QueryPiecesInRadius(FVector(0, 0, 0), 1.0e30f, All);
	EXPECT_EQ(All, (TArray<int32>{ 5, 1, 2, 3, 4, 6 }));

	// The query appends to the array and does not clear it, so a caller who reuses one has to
	// empty it first.
	TArray<int32> Appended = { 99 };
	Building->QueryPiecesInRadius(FVector(5000, 0, 0), 1.0f, Appended);
	EXPECT_EQ(Appended, (TArray<int32>{ 99, 6 }));
}

TEST_F(TavrinBuildingPieces, RemovingTheLastPieceSchedulesSelfDestructionThatAnAddCancels)
{
	// Grounded, so that the piece cannot collapse for lack of support and empty the building by
	// itself.
	const int32 Id = Add(Building, Block, FVector(0, 0, 0), 0, 0, 0, -1.0f, true);
	// -1 means that no destruction is scheduled.
	EXPECT_EQ(Building->GetDestroyAt(), -1.0f);
	const float Before = World.Get()->GetTimeSeconds();
	EXPECT_TRUE(Building->RemovePiece(Id, ETavrinPieceEventType::Demolished));
	EXPECT_FLOAT_EQ(Building->GetDestroyAt(), Before + 1.5f);
	EXPECT_FALSE(Building->RemovePiece(Id, ETavrinPieceEventType::Demolished));

	// One second in all, which is short of the 1.5, so the building is still there to take the new
	// piece.
	World.Tick(0.5f, 2);
	Add(Building, Block, FVector(0, 0, 0), 0, 0, 0, -1.0f, true);
	EXPECT_EQ(Building->GetDestroyAt(), -1.0f);
	// Three more seconds run well past the cancelled time; a schedule left in place would have
	// destroyed the building by now.
	World.Tick(0.5f, 6);
	EXPECT_FALSE(Building->IsActorBeingDestroyed());
}

TEST_F(TavrinBuildingPieces, AnEmptyBuildingDestroysItselfOneAndAHalfSecondsLater)
{
	// The building may be gone by the end of the test, and a weak pointer can be asked about that
	// where a plain one would dangle.
	const TWeakObjectPtr<ATavrinBuilding> Weak = Building;
	const int32 Id = Add(Building, Block, FVector(0, 0, 0), 0, 0, 0, -1.0f, true);
	World.Tick(0.1f);
	Building->RemovePiece(Id, ETavrinPieceEventType::Demolished);
	World.Tick(0.25f, 5);
	ASSERT_TRUE(Weak.IsValid());
	EXPECT_FALSE(Weak->IsActorBeingDestroyed()) << "1.25 s after the removal";
	World.Tick(0.25f, 2);
	// Both outcomes count, since a destroyed actor may already have been collected or may still be
	// waiting for it.
	EXPECT_TRUE(!Weak.IsValid() || Weak->IsActorBeingDestroyed()) << "1.75 s after the removal";
}

TEST_F(TavrinBuildingPieces, TheTickRunsOnlyWhileWorkIsPending)
{
	// Grounded pieces: nothing collapses, so nothing stays pending.
	World.Tick(0.1f);
	EXPECT_FALSE(Building->IsActorTickEnabled()) << "a new building has nothing to do after one flush";
	Add(Building, Block, FVector(0, 0, 0), 0, 0, 0, -1.0f, true);
	EXPECT_TRUE(Building->IsActorTickEnabled());
	World.Tick(0.1f);
	EXPECT_FALSE(Building->IsActorTickEnabled());
	// The one instance shows that the tick really did the flush before it switched itself off.
	EXPECT_EQ(Building->GetRenderStats(), TEXT("SM_Block:1 "));
}

TEST_F(TavrinBuildingPieces, AccessFollowsThePermissionLevels)
{
	FTavrinBuilderId Owner;
	Owner.PlayerId = TEXT("Alice");
	Owner.TeamId = 3;
	FTavrinBuilderId OwnerOtherCase = Owner;
	OwnerOtherCase.PlayerId = TEXT("ALICE");
	// The team is made to differ, so this id can pass only through the name, compared without
	// case.
	OwnerOtherCase.TeamId = -1;
	FTavrinBuilderId Mate;
	Mate.PlayerId = TEXT("Bob");
	Mate.TeamId = 3;
	FTavrinBuilderId Stranger;
	Stranger.PlayerId = TEXT("Carol");
	FTavrinBuilderId Admin;
	Admin.bAdmin = true;
	FTavrinBuilderId Anonymous;

	// Admin is let in before the level is looked at, so it passes even Nobody, which shuts out the
	// owner too. The team counts only at OwnerAndTeam, and there two sides without a team do not
	// match each other.
	const struct
	{
		const char* Name;
		ETavrinAccess Access;
		const FTavrinBuilderId& Who;
		const TCHAR* OwnerId;
		int32 Team;
		bool bExpected;
	} Cases[] = {
		{ "admin passes Nobody", ETavrinAccess::Nobody, Admin, TEXT("Alice"), 3, true },
		{ "owner fails Nobody", ETavrinAccess::Nobody, Owner, TEXT("Alice"), 3, false },
		{ "everyone", ETavrinAccess::Everyone, Stranger, TEXT("Alice"), 3, true },
		{ "owner ignoring case", ETavrinAccess::OwnerOnly, OwnerOtherCase, TEXT("Alice"), 3, true },
		{ "team mate not for owner only", ETavrinAccess::OwnerOnly, Mate, TEXT("Alice"), 3, false },
		{ "team mate", ETavrinAccess::OwnerAndTeam, Mate, TEXT("Alice"), 3, true },
		{ "no team matches no team", ETavrinAccess::OwnerAndTeam, Stranger, TEXT("Alice"), -1, false },
		{ "empty owner matches an empty id", ETavrinAccess::OwnerOnly, Anonymous, TEXT(""), -1, false },
	};
	for (const auto& Case : Cases)
	{
		EXPECT_EQ(ATavrinBuilding::TestAccess(Case.Access, Case.Who, Case.OwnerId, Case.Team), Case.bExpected) << Case.Name;
	}

	FTavrinPermissions Permissions;
	// Place is governed by the Build level. Demolish has no level set here, so the last check
	// below rests on the default, which lets in a member of the owner's team.
	Permissions.Build = ETavrinAccess::Nobody;
	Permissions.Use = ETavrinAccess::Everyone;
	Building->SetPermissions(Permissions);
	Building->SetOwnerInfo(TEXT("Alice"), 3);
	EXPECT_TRUE(Building->CanAccess(ETavrinAction::Place, Admin));
	EXPECT_FALSE(Building->CanAccess(ETavrinAction::Place, Owner));
	EXPECT_TRUE(Building->CanAccess(ETavrinAction::Use, Stranger));
	EXPECT_TRUE(Building->CanAccess(ETavrinAction::Demolish, Mate));
}
