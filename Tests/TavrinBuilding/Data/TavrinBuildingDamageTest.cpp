// Damage reaching a building through the engine's damage events, and the pieces that have actors
// of their own: their spawning, their fitted locks and their removal.
#include "CoreMinimal.h"
#include "Engine/EngineTypes.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceActor.h"
#include "Data/TavrinPieceDefinition.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinCodeLock.h"
#include "World/TavrinSaveRecords.h"
#include "World/TavrinWard.h"
#include "TavrinBuildingTestUtils.h"

#include <gtest/gtest.h>

using namespace TavrinBuildingTest;

namespace
{
	// Gives each test a new world with one empty building, then checks which pieces an event
	// reaches and what it leaves in their records. The tests add pieces, flush the pending work so
	// that render batches and stability are up to date, act on the building, and read the records
	// back by id. Since the fixture is built anew for each test, ids start at 1 again, and the
	// save test counts on that when it asks for piece 2.
	class TavrinBuildingDamage : public ::testing::Test
	{
	protected:
		FWorld World;
		ATavrinBuilding* Building = nullptr;

		void SetUp() override
		{
			// A failed assertion here keeps the test body from running, so the tests can use
			// Building without checking it.
			ASSERT_NE(UTavrinBuildingSubsystem::Get(World.Get()), nullptr);
			Building = World.SpawnBuilding();
			ASSERT_NE(Building, nullptr);
		}

		// Extent is half the size along each axis, so 50 gives a side of 100. The 1000 health is
		// well above any damage dealt here, so pieces survive and their loss can be read from what
		// remains.
		UTavrinPieceDefinition* Boxed(const TCHAR* Name, const FVector& Extent)
		{
			FTierSetup Tier;
			Tier.Mesh = Mesh(TEXT("SM_Block"));
			Tier.MaxHealth = 1000.0f;
			return Definition(Name, { Tier }, Extent);
		}
	};
}

TEST_F(TavrinBuildingDamage, RadialDamageMeasuresToThePieceBoxAndFallsOff)
{
	UTavrinPieceDefinition* Small = Boxed(TEXT("PD_Small"), FVector(50, 50, 50));
	UTavrinPieceDefinition* Long = Boxed(TEXT("PD_Long"), FVector(800, 10, 50));
	const int32 Inside = Add(Building, Small, FVector(300, 0, 0), 0, 0, 0, -1.0f, true);
	// The near face is at 370 - 50 = 320, just past the outer radius of 300, while the first
	// piece's near face is at 300 - 50 = 250.
	const int32 Outside = Add(Building, Small, FVector(0, 370, 0), 0, 0, 0, -1.0f, true);
	// Its origin is 1000 units away, but its box reaches to 200 units from the blast.
	const int32 LongWall = Add(Building, Long, FVector(-1000, 0, 0), 0, 0, 0, -1.0f, true);
	Building->FlushPendingWork();

	FRadialDamageEvent Blast;
	Blast.Origin = FVector(0, 0, 0);
	Blast.Params = FRadialDamageParams(100.0f, 0.0f, 300.0f, 1.0f);
	const float Dealt = Building->TakeDamage(100.0f, Blast, nullptr, nullptr);

	// With an inner radius of 0 and a falloff exponent of 1, damage drops in a straight line from
	// 100 at the centre to 0 at 300. A distance of 250 leaves about 16.67 and a distance of 200
	// about 33.33.
	const float AtInside = 100.0f * (1.0f - 250.0f / 300.0f);
	const float AtLongWall = 100.0f * (1.0f - 200.0f / 300.0f);
	EXPECT_NEAR(Building->FindPiece(Inside)->Health, 1000.0f - AtInside, 1e-3f);
	EXPECT_EQ(Building->FindPiece(Outside)->Health, 1000.0f) << "320 units away";
	EXPECT_NEAR(Building->FindPiece(LongWall)->Health, 1000.0f - AtLongWall, 1e-3f);
	// The return value is the sum over the pieces, 16.67 + 33.33 = 50, not the 100 that was passed
	// in.
	EXPECT_NEAR(Dealt, AtInside + AtLongWall, 1e-3f);
}

TEST_F(TavrinBuildingDamage, PointDamageFindsTheInstanceThatWasHit)
{
	UTavrinPieceDefinition* Small = Boxed(TEXT("PD_Hit"), FVector(50, 50, 50));
	Add(Building, Small, FVector(0, 0, 0), 0, 0, 0, -1.0f, true);
	const int32 Second = Add(Building, Small, FVector(400, 0, 0), 0, 0, 0, -1.0f, true);
	// The batch's component is needed for the hit below, so the render work has to be done first.
	Building->FlushPendingWork();
	ASSERT_EQ(Building->GetRenderBatches().Num(), 1);

	FHitResult Hit;
	Hit.Actor = Building;
	Hit.Component = Building->GetRenderBatches()[0].Component;
	// Both pieces share one batch and are drawn in the order they were added, so instance 1 is the
	// second piece. The impact point lies on its near face, 400 - 50 = 350.
	Hit.Item = 1;
	Hit.ImpactPoint = FVector(350, 0, 0);
	Hit.ImpactNormal = FVector(-2, 0, 0);
	EXPECT_EQ(Building->FindPieceFromHit(Hit), Second);
	const FPointDamageEvent Point(30.0f, Hit, FVector(1, 0, 0), nullptr);
	EXPECT_EQ(Building->TakeDamage(30.0f, Point, nullptr, nullptr), 30.0f);
	EXPECT_EQ(Building->FindPiece(Second)->Health, 970.0f);

	// Two pieces fill instances 0 and 1, so 2 is the first index past the end.
	Hit.Item = 2;
	EXPECT_EQ(Building->FindPieceFromHit(Hit), 0) << "an instance index beyond the batch";
	ETavrinResult Result = ETavrinResult::Ok;
	// An amount of 0 deals nothing and reports NoPiece although the piece exists. Result starts as
	// Ok, so the next check shows that the call wrote it.
	EXPECT_EQ(Building->ApplyToolToPiece(Second, 0.0f, NAME_None, nullptr, nullptr, nullptr, FVector(0, 0, 0), FVector(0, 0, 1), &Result), 0.0f);
	EXPECT_EQ(Result, ETavrinResult::NoPiece);
	// The last vector is zero and gives no direction, yet the full 10 is still dealt.
	EXPECT_EQ(Building->ApplyToolToPiece(Second, 10.0f, NAME_None, nullptr, nullptr, nullptr, FVector(0, 0, 0), FVector(0, 0, 0), &Result), 10.0f);
	EXPECT_EQ(Result, ETavrinResult::Ok);
}

TEST_F(TavrinBuildingDamage, RemovingAPieceTakesItsFittedLockAlong)
{
	UTavrinPieceDefinition* Cupboard = Boxed(TEXT("PD_ActorCupboard"), FVector(50, 50, 100));
	Cupboard->ActorClass = ATavrinWard::StaticClass();
	UTavrinPieceDefinition* Lock = Boxed(TEXT("PD_ActorLock"), FVector(5, 5, 5));
	Lock->ActorClass = ATavrinCodeLock::StaticClass();
	const int32 Guarded = Add(Building, Cupboard, FVector(0, 0, 0), 0, 0, 0, -1.0f, true);
	const int32 Fitted = Add(Building, Lock, FVector(60, 0, 50), 0, 0, 0, -1.0f, true);
	// The actors can be looked up as soon as the pieces are added, before any flush.
	ATavrinPieceActor* GuardedActor = Building->GetPieceActor(Guarded);
	ATavrinCodeLock* LockActor = Cast<ATavrinCodeLock>(Building->GetPieceActor(Fitted));
	ASSERT_NE(GuardedActor, nullptr);
	ASSERT_NE(LockActor, nullptr);
	// Compared for equality, so no other flag may be set.
	EXPECT_EQ(Building->FindPiece(Guarded)->Flags, FTavrinPiece::FlagGrounded | FTavrinPiece::FlagActorBacked);
	EXPECT_EQ(GuardedActor->GetBuilding(), Building);
	EXPECT_EQ(GuardedActor->GetPieceId(), Guarded);
	EXPECT_EQ(GuardedActor->GetOwner(), Building);
	// The removal below names only the cupboard; this link is what takes the lock along. Both
	// pieces are grounded, so lost support cannot explain it.
	GuardedActor->SetFittedLock(LockActor);
	Building->FlushPendingWork();
	EXPECT_EQ(Building->GetRenderComponentCount(), 0) << "actor-backed pieces get no instances";

	ASSERT_TRUE(Building->RemovePiece(Guarded, ETavrinPieceEventType::Destroyed));
	EXPECT_FALSE(Building->HasPiece(Guarded));
	EXPECT_FALSE(Building->HasPiece(Fitted));
	// One event for each removed piece; the flush above has already dealt with the earlier
	// changes.
	EXPECT_EQ(Building->GetPendingEventCount(), 2);
	EXPECT_TRUE(GuardedActor->IsActorBeingDestroyed());
	EXPECT_TRUE(LockActor->IsActorBeingDestroyed());
	EXPECT_EQ(Building->GetPieceActor(Fitted), nullptr);
}

TEST_F(TavrinBuildingDamage, SaveDataSkipsCollapsingPiecesAndUnpacksStilts)
{
	UTavrinPieceDefinition* Small = Boxed(TEXT("PD_Saved"), FVector(50, 50, 50));
	Building->SetOwnerInfo(TEXT("Alice"), 2);
	const int32 Kept = Building->AddPiece(Small, 0, FTransform(FVector(10, 20, 30)), { 20.0f, 0.0f, 4.0f }, true, 400.0f, 0);
	// Not grounded, and its underside at 250 is far above the first piece's top at 80, so nothing
	// holds it up.
	Add(Building, Small, FVector(0, 0, 300));
	Building->FlushPendingWork();
	ASSERT_TRUE(Building->IsCollapsing(2)) << "the unsupported piece is scheduled to fall";
	const FTavrinBuildingSaveData Data = Building->GetSaveData();
	EXPECT_EQ(Data.OwnerId, TEXT("Alice"));
	EXPECT_EQ(Data.OwnerTeam, 2);
	// The skipped piece had id 2, and the counter is saved past it, so its id is not handed out
	// again.
	EXPECT_EQ(Data.NextPieceId, 3);
	ASSERT_EQ(Data.Pieces.Num(), 1);
	const FTavrinPieceSaveData& Piece = Data.Pieces[0];
	EXPECT_EQ(Piece.Id, Kept);
	EXPECT_EQ(Piece.PieceId, Small->PieceId);
	EXPECT_EQ(Piece.PieceAsset.ToString(), Small->GetPathName());
	EXPECT_EQ(Piece.TierId, FName(TEXT("Wood")));
	EXPECT_EQ(Piece.Health, 400.0f);
	// Three lengths went in and four come out, the missing one as 0.
	EXPECT_EQ(Piece.Stilts, (TArray<float>{ 20.0f, 0.0f, 4.0f, 0.0f }));
	EXPECT_TRUE(Piece.bGrounded);
	EXPECT_NEAR(Piece.Transform.GetTranslation().Y, 20.0f, 1e-4f);
}
