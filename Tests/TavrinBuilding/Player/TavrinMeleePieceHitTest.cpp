// The server's check of a claim against the pieces it names and meets: the claimed piece's bounds,
// an id the building does not hold, an empty claim that the server's own trace settles, and the
// wall's health going down hit by hit on the authority path.
#include <gtest/gtest.h>

#include "CoreMinimal.h"
#include "Components/SceneComponent.h"
#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "Data/TavrinBuilding.h"
#include "Player/TavrinMeleeComponent.h"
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
			const FTavrinPiece* Piece = Building->FindPiece(WallId);
			return Piece ? Piece->Health : 0.0f;
		}
	};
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
