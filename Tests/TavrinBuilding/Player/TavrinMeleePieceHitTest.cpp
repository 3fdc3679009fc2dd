// The server's check of a claim against the pieces it names and meets: the claimed piece's bounds,
// an id the building does not hold, an empty claim that the server's own trace settles, the wall's
// health going down hit by hit, the impact's distance from the pawn, what the trace meets that is
// no piece, and a hit on a door's lock, on the authority path.
#include <gtest/gtest.h>

#include "CoreMinimal.h"
#include "Components/SceneComponent.h"
#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "Components/BoxComponent.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "Player/TavrinMeleeComponent.h"
#include "World/TavrinCodeLock.h"
#include "World/TavrinDoor.h"
#include "AimTestTypes.h"
#include "TavrinBuilderAimTestUtils.h"
#include "MeleeTestTypes.h"
#include "WorldSeamTestTypes.h"

namespace
{
	using namespace TavrinBuilderAimTest;

	// Faces of a 100-unit cube centred this far along X lie 50 nearer the pawn at the origin;
	// the pieces stand on the ground so that none collapses under the hits.
	constexpr float WallX = 300.0f;

	class FMeleePieceHitTest : public ::testing::Test
	{
	protected:
		FWorld World;
		APawn* Pawn = nullptr;
		ATavrinBuilding* Building = nullptr;
		UTavrinPieceDefinition* Wall = nullptr;
		int32 WallId = 0;

		void SetUp() override
		{
			APlayerController* Controller = World.Get()->SpawnActor<APlayerController>();
			Pawn = World.Get()->SpawnActor<APawn>();
			ASSERT_NE(Controller, nullptr);
			ASSERT_NE(Pawn, nullptr);
			USceneComponent* Root = NewObject<USceneComponent>(Pawn, FName(TEXT("Root")));
			Pawn->SetRootComponent(Root);
			Root->RegisterComponent();
			Controller->Possess(Pawn);
			Building = World.SpawnBuilding();
			ASSERT_NE(Building, nullptr);
			Wall = PieceWith(TEXT("PD_MeleeWall"), { CollidingMesh(TEXT("SM_MeleeWall")) });
			Wall->Tiers[0].MaxHealth = 200.0f;
			WallId = Add(Building, Wall, FVector(WallX, 0.0f, 0.0f), 0.0f, 0, 0, -1.0f, true);
			ASSERT_GT(WallId, 0);
			World.Tick(0.125f);
		}

		UTavrinMeleeComponent* AddMelee()
		{
			static int32 Counter = 0;
			UTavrinMeleeComponent* Melee = NewObject<UTavrinMeleeComponent>(Pawn, *FString::Printf(TEXT("Melee%d"), ++Counter));
			Melee->DamageType = nullptr;
			Melee->RegisterComponent();
			return Melee;
		}

		float WallHealth() const
		{
			return Health(WallId);
		}

		float Health(int32 PieceId) const
		{
			const FTavrinPiece* Piece = Building->FindPiece(PieceId);
			return Piece ? Piece->Health : 0.0f;
		}

		// The pawn stands where it looks from.
		FTavrinMeleeHit HitFrom(const FVector& Location, const FVector& Direction, ATavrinBuilding* Claimed = nullptr, int32 ClaimedPiece = 0)
		{
			Pawn->SetActorLocation(Location);
			UTavrinMeleeComponent* Melee = AddMelee();
			Melee->SendHit(Location, Direction, Claimed, ClaimedPiece);
			LastRejected = Melee->GetRejectedHits();
			return Melee->GetLastHit();
		}

		int32 LastRejected = 0;
	};

	UTavrinPieceDefinition* ShippedPiece(const TCHAR* Name)
	{
		return LoadObject<UTavrinPieceDefinition>(nullptr, *FString::Printf(TEXT("/TavrinBuilding/Pieces/%s.%s"), Name, Name));
	}

	// An actor that blocks every trace and is no piece.
	AActor* SpawnBlocker(UWorld* World, const FVector& Location)
	{
		AActor* Actor = World->SpawnActor<AActor>(Location, FRotator::ZeroRotator);
		UBoxComponent* Box = NewObject<UBoxComponent>(Actor, FName(TEXT("Blocker")));
		Box->SetBoxExtent(FVector(10.0f, 50.0f, 50.0f));
		Box->SetCollisionProfileName(FName(TEXT("BlockAll")));
		Actor->SetRootComponent(Box);
		Box->RegisterComponent();
		Box->SetWorldLocation(Location);
		return Actor;
	}
}

TEST_F(FMeleePieceHitTest, AnEmptyClaimDamagesTheWallTheServerMeets)
{
	UTavrinMeleeComponent* Melee = AddMelee();
	const float Expected[] = { 160.0f, 120.0f, 80.0f, 40.0f, 0.0f };
	for (const float Health : Expected)
	{
		SCOPED_TRACE(FString::Printf(TEXT("health %.0f"), Health));
		Melee->SendHit(FVector::ZeroVector, FVector(1.0f, 0.0f, 0.0f), nullptr, 0);
		const FTavrinMeleeHit& Hit = Melee->GetLastHit();
		EXPECT_EQ(Hit.Result, ETavrinResult::Ok);
		EXPECT_EQ(Hit.Piece, Wall);
		EXPECT_EQ(Hit.Damage, 40.0f);
		EXPECT_EQ(Hit.MaxHealth, 200.0f);
		EXPECT_EQ(Hit.Health, Health);
		EXPECT_EQ(WallHealth(), Health);
		World.Tick(0.125f, 8);
	}
	EXPECT_EQ(Building->FindPiece(WallId), nullptr) << "the fifth hit broke the wall";
	EXPECT_EQ(Melee->GetRejectedHits(), 0);
}

TEST_F(FMeleePieceHitTest, AClaimedPieceMustBeHeldAndWithinReach)
{
	// Reach 280 + 120: a claimed piece's bounds may lie 400 from the pawn. The claims look along
	// +Y, where the server's trace meets nothing, so only the claim decides. The piece behind the
	// pawn has its near face at X -400.
	const int32 Behind = Add(Building, Wall, FVector(-450.0f, 0.0f, 0.0f), 0.0f, 0, 0, -1.0f, true);
	ASSERT_GT(Behind, 0);
	struct FCase
	{
		float PawnX;
		int32 ClaimedPiece;
		ETavrinResult Expected;
		int32 Rejected;
	};
	const FCase Cases[] = {
		{ 0.0f, WallId, ETavrinResult::NoTarget, 0 },
		{ 0.0f, Behind, ETavrinResult::NoTarget, 0 },
		{ 0.01f, Behind, ETavrinResult::TooFar, 1 },
		{ 0.0f, Building->GetNextPieceId(), ETavrinResult::TooFar, 1 },
		{ 0.0f, 0, ETavrinResult::NoTarget, 0 },
		{ 0.0f, -1, ETavrinResult::NoTarget, 0 },
		{ 0.0f, TNumericLimits<int32>::Min(), ETavrinResult::NoTarget, 0 },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FString::Printf(TEXT("pawn at %.2f, claimed %d"), Case.PawnX, Case.ClaimedPiece));
		const FVector PawnLocation(Case.PawnX, 0.0f, 0.0f);
		Pawn->SetActorLocation(PawnLocation);
		UTavrinMeleeComponent* Melee = AddMelee();
		Melee->SendHit(PawnLocation, FVector(0.0f, 1.0f, 0.0f), Building, Case.ClaimedPiece);
		EXPECT_EQ(Melee->GetLastHit().Result, Case.Expected);
		EXPECT_EQ(Melee->GetRejectedHits(), Case.Rejected);
	}
	EXPECT_EQ(WallHealth(), 200.0f);
}

TEST_F(FMeleePieceHitTest, AHarvesterToolWithoutAToolTagHitsAsHandsAndIsWornOnlyWhenItDealtDamage)
{
	// The default table: "Hands" deals a quarter on Wood and nothing on Stone.
	Wall->Tiers.Add(Wall->Tiers[0]);
	Wall->Tiers[1].TierId = FName(TEXT("Stone"));
	UMeleeTestCountInventory* OtherKind = NewObject<UMeleeTestCountInventory>(Pawn, TEXT("CountInventory"));
	OtherKind->RegisterComponent();
	UMeleeTestInventory* Inventory = NewObject<UMeleeTestInventory>(Pawn, TEXT("Inventory"));
	Inventory->RegisterComponent();
	UFakeSorvaneHarvesterComponent* Harvester = NewObject<UFakeSorvaneHarvesterComponent>(Pawn, TEXT("Harvester"));
	Harvester->Tool.Tags = { FName(TEXT("Weapon.Axe")) };
	Harvester->Tool.Damage = 10.0f;
	Harvester->RegisterComponent();

	struct FCase
	{
		int32 Tier;
		bool bUse;
		bool bWear;
		float Damage;
		int32 Worn;
	};
	const FCase Cases[] = {
		{ 0, true, true, 2.5f, 1 },
		{ 1, true, true, 0.0f, 0 },
		{ 0, false, true, 2.5f, 0 },
		{ 0, true, false, 2.5f, 0 },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FString::Printf(TEXT("tier %d use %d wear %d"), Case.Tier, (int32)Case.bUse, (int32)Case.bWear));
		Building->FindPiece(WallId)->Tier = (uint8)Case.Tier;
		Harvester->bUseInventoryTool = Case.bUse;
		Harvester->bDamageInventoryTool = Case.bWear;
		Inventory->Worn.Reset();
		UTavrinMeleeComponent* Melee = AddMelee();
		Melee->SendHit(FVector::ZeroVector, FVector(1.0f, 0.0f, 0.0f), nullptr, 0);
		EXPECT_EQ(Melee->GetLastHit().Result, ETavrinResult::Ok);
		EXPECT_EQ(Melee->GetLastHit().Damage, Case.Damage);
		ASSERT_EQ(Inventory->Worn.Num(), Case.Worn);
		if (Case.Worn > 0)
		{
			EXPECT_EQ(Inventory->Worn[0], 1.0f);
		}
		EXPECT_EQ(OtherKind->Worn.Num(), 0) << "its first parameter is not a float";
	}
}

TEST_F(FMeleePieceHitTest, AClaimOnABuildingBeingDestroyedIsNoClaim)
{
	for (const bool bDestroyed : { false, true })
	{
		SCOPED_TRACE(bDestroyed ? TEXT("destroyed") : TEXT("standing"));
		ATavrinBuilding* FarAway = World.SpawnBuilding(FVector(5000.0f, 0.0f, 0.0f));
		ASSERT_NE(FarAway, nullptr);
		const int32 FarId = Add(FarAway, Wall, FVector(5000.0f, 0.0f, 0.0f), 0.0f, 0, 0, -1.0f, true);
		ASSERT_GT(FarId, 0);
		if (bDestroyed)
		{
			FarAway->Destroy();
		}
		UTavrinMeleeComponent* Melee = AddMelee();
		Melee->SendHit(FVector::ZeroVector, FVector(1.0f, 0.0f, 0.0f), FarAway, FarId);
		// Standing, its piece is out of reach; going, the server's own trace meets the wall.
		EXPECT_EQ(Melee->GetLastHit().Result, bDestroyed ? ETavrinResult::Ok : ETavrinResult::TooFar);
		EXPECT_EQ(Melee->GetRejectedHits(), bDestroyed ? 0 : 1);
		EXPECT_EQ(WallHealth(), bDestroyed ? 160.0f : 200.0f);
	}
}

TEST_F(FMeleePieceHitTest, TheImpactMustLieWithinReachOfThePawnAndOnAPiece)
{
	// The wall's near face is at X 250; the view point stays at the origin while the pawn steps
	// back, so the trace (its length grows with the view's distance) still reaches the face.
	struct FCase
	{
		const TCHAR* Name;
		float PawnX;
		bool bBlocker;
		bool bLoosePieceActor;
		ETavrinResult Expected;
		int32 Rejected;
		float Health;
	};
	const FCase Cases[] = {
		{ TEXT("impact at 400"), -150.0f, false, false, ETavrinResult::Ok, 0, 160.0f },
		{ TEXT("impact at 400.01"), -150.01f, false, false, ETavrinResult::TooFar, 1, 200.0f },
		{ TEXT("impact at 450"), -200.0f, false, false, ETavrinResult::TooFar, 1, 200.0f },
		{ TEXT("an actor that is no piece"), 0.0f, true, false, ETavrinResult::NoTarget, 0, 200.0f },
		{ TEXT("a piece actor of no building"), 0.0f, false, true, ETavrinResult::NoTarget, 0, 200.0f },
	};
	UTavrinPieceDefinition* Loose = PieceWith(TEXT("PD_MeleeLoose"), { CollidingMesh(TEXT("SM_MeleeLoose"), FVector(10.0f, 50.0f, 50.0f)) }, AAimTestPieceActor::StaticClass());
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		ASSERT_TRUE(Building->SetPieceHealth(WallId, 200.0f));
		AActor* InTheWay = nullptr;
		if (Case.bBlocker)
		{
			InTheWay = SpawnBlocker(World.Get(), FVector(150.0f, 0.0f, 0.0f));
		}
		if (Case.bLoosePieceActor)
		{
			AAimTestPieceActor* PieceActor = World.Get()->SpawnActor<AAimTestPieceActor>(FVector(150.0f, 0.0f, 0.0f), FRotator::ZeroRotator);
			ASSERT_NE(PieceActor, nullptr);
			PieceActor->Mesh->SetStaticMesh(Loose->Tiers[0].Mesh);
			InTheWay = PieceActor;
		}
		Pawn->SetActorLocation(FVector(Case.PawnX, 0.0f, 0.0f));
		UTavrinMeleeComponent* Melee = AddMelee();
		Melee->SendHit(FVector::ZeroVector, FVector(1.0f, 0.0f, 0.0f), nullptr, 0);
		EXPECT_EQ(Melee->GetLastHit().Result, Case.Expected);
		EXPECT_EQ(Melee->GetRejectedHits(), Case.Rejected);
		EXPECT_EQ(WallHealth(), Case.Health);
		if (Case.Expected != ETavrinResult::Ok)
		{
			EXPECT_EQ(Melee->GetLastHit().Piece, nullptr);
			EXPECT_EQ(Melee->GetLastHit().Damage, 0.0f);
		}
		if (InTheWay)
		{
			InTheWay->Destroy();
		}
	}
}

TEST_F(FMeleePieceHitTest, AHitOnADoorsLockIsReportedAsTheDoorAndDamagesIt)
{
	UTavrinPieceDefinition* DoorPiece = ShippedPiece(TEXT("PD_Door"));
	UTavrinPieceDefinition* LockPiece = ShippedPiece(TEXT("PD_CodeLock"));
	ASSERT_NE(DoorPiece, nullptr);
	ASSERT_NE(LockPiece, nullptr);
	const FTavrinSocket* Slot = DoorPiece->Sockets.FindByPredicate([](const FTavrinSocket& Socket) { return Socket.Type == FName(TEXT("LockSlot")) && Socket.Transform.GetLocation().X > 0.0f; });
	ASSERT_NE(Slot, nullptr);
	const FVector DoorAt(0.0f, 1000.0f, 0.0f);
	const FVector SlotAt = DoorAt + Slot->Transform.GetLocation();
	const int32 DoorId = Add(Building, DoorPiece, DoorAt, 0.0f, 0, 0, -1.0f, true);
	const int32 LockId = Add(Building, LockPiece, SlotAt, 0.0f, 0, 0, -1.0f, true);
	ATavrinCodeLock* Lock = Cast<ATavrinCodeLock>(Building->GetPieceActor(LockId));
	ASSERT_NE(Lock, nullptr);
	ASSERT_NE(Building->GetPieceActor(DoorId), nullptr);
	ASSERT_EQ(Lock->GetTarget(), Building->GetPieceActor(DoorId)) << "fitted to the door";
	World.Tick(0.125f);

	// From in front of the lock, looking back at its face; the door's leaf lies behind it.
	const float LockHealth = Health(LockId);
	const float Expected[] = { 160.0f, 120.0f };
	for (const float DoorHealth : Expected)
	{
		SCOPED_TRACE(FString::Printf(TEXT("door health %.0f"), DoorHealth));
		const FTavrinMeleeHit Hit = HitFrom(SlotAt + FVector(150.0f, 0.0f, 0.0f), FVector(-1.0f, 0.0f, 0.0f), Building, LockId);
		EXPECT_EQ(Hit.Result, ETavrinResult::Ok);
		EXPECT_EQ(Hit.Piece, DoorPiece);
		EXPECT_EQ(Hit.Tier, 0);
		EXPECT_EQ(Hit.Damage, 40.0f);
		EXPECT_EQ(Hit.Health, DoorHealth);
		EXPECT_EQ(Hit.MaxHealth, 200.0f);
		EXPECT_EQ(LastRejected, 0);
		EXPECT_EQ(Health(DoorId), DoorHealth);
		EXPECT_EQ(Health(LockId), LockHealth) << "the lock passes its damage on";
	}
}

TEST_F(FMeleePieceHitTest, TheDamageRuleIsGivenThePieceTheTraceMet)
{
	// Struck passes damage to Guarded, which would pass it on to Beyond. The hit reports Guarded;
	// the damage rule redirects once, from the id it is given: handing it Guarded would reach Beyond.
	UTavrinPieceDefinition* Redirecting = PieceWith(TEXT("PD_MeleeRedirect"), { CollidingMesh(TEXT("SM_MeleeRedirect")) }, AAimTestPieceActor::StaticClass());
	Redirecting->Tiers[0].MaxHealth = 200.0f;
	const int32 Beyond = Add(Building, Wall, FVector(0.0f, 2000.0f, 0.0f), 0.0f, 0, 0, -1.0f, true);
	const int32 Guarded = Add(Building, Redirecting, FVector(0.0f, 1000.0f, 0.0f), 0.0f, 0, 0, -1.0f, true);
	const int32 Struck = Add(Building, Redirecting, FVector(0.0f, -1000.0f, 0.0f), 0.0f, 0, 0, -1.0f, true);
	AAimTestPieceActor* StruckActor = Cast<AAimTestPieceActor>(Building->GetPieceActor(Struck));
	AAimTestPieceActor* GuardedActor = Cast<AAimTestPieceActor>(Building->GetPieceActor(Guarded));
	ASSERT_NE(StruckActor, nullptr);
	ASSERT_NE(GuardedActor, nullptr);
	StruckActor->DamagePieceId = Guarded;
	GuardedActor->DamagePieceId = Beyond;
	World.Tick(0.125f);

	const FTavrinMeleeHit Hit = HitFrom(FVector(0.0f, -800.0f, 0.0f), FVector(0.0f, -1.0f, 0.0f));
	EXPECT_EQ(Hit.Result, ETavrinResult::Ok);
	EXPECT_EQ(Hit.Piece, Redirecting);
	EXPECT_EQ(Hit.Health, 160.0f);
	EXPECT_EQ(Health(Guarded), 160.0f);
	EXPECT_EQ(Health(Beyond), 200.0f);
	EXPECT_EQ(Health(Struck), 200.0f);
}
