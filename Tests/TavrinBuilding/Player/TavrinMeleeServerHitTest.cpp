// The server's check of a hit claim on the authority path (the listen host's or a standalone
// player's own claims run the server body at once): the rate window and the view point, which
// refuse and count, and directions that cannot trace, which find nothing.
#include <gtest/gtest.h>

#include "CoreMinimal.h"
#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "Player/TavrinMeleeComponent.h"
#include "Data/TavrinBuildingTestUtils.h"
#include "WorldSeamTestTypes.h"

namespace
{
	using namespace TavrinBuildingTest;

	const float NaN = FMath::Sqrt(-1.0f);
	const float Infinite = TNumericLimits<float>::Max() * 2.0f;

	class FMeleeServerHitTest : public ::testing::Test
	{
	protected:
		FWorld World;
		APawn* Pawn = nullptr;

		void SetUp() override
		{
			APlayerController* Controller = World.Get()->SpawnActor<APlayerController>();
			Pawn = World.Get()->SpawnActor<APawn>();
			ASSERT_NE(Controller, nullptr);
			ASSERT_NE(Pawn, nullptr);
			Controller->Possess(Pawn);
		}

		UTavrinMeleeComponent* AddMelee()
		{
			static int32 Counter = 0;
			UTavrinMeleeComponent* Melee = NewObject<UTavrinMeleeComponent>(Pawn, *FString::Printf(TEXT("Melee%d"), ++Counter));
			Melee->RegisterComponent();
			return Melee;
		}
	};
}

TEST_F(FMeleeServerHitTest, ViewPointAndDirectionOfAClaim)
{
	struct FCase
	{
		FVector ViewLocation;
		FVector Direction;
		ETavrinResult Expected;
		int32 Rejected;
	};
	// The pawn stands at the origin; nothing is there to hit.
	const FCase Cases[] = {
		{ FVector(600.0f, 0.0f, 0.0f), FVector(1.0f, 0.0f, 0.0f), ETavrinResult::NoTarget, 0 },
		{ FVector(0.0f, 0.0f, -600.0f), FVector(0.0f, 0.0f, 1.0f), ETavrinResult::NoTarget, 0 },
		{ FVector(601.0f, 0.0f, 0.0f), FVector(1.0f, 0.0f, 0.0f), ETavrinResult::InvalidRequest, 1 },
		{ FVector(NaN, 0.0f, 0.0f), FVector(1.0f, 0.0f, 0.0f), ETavrinResult::InvalidRequest, 1 },
		{ FVector(0.0f, Infinite, 0.0f), FVector(1.0f, 0.0f, 0.0f), ETavrinResult::InvalidRequest, 1 },
		{ FVector(0.0f, 0.0f, 0.0f), FVector::ZeroVector, ETavrinResult::NoTarget, 0 },
		{ FVector(0.0f, 0.0f, 0.0f), FVector(NaN, 0.0f, 0.0f), ETavrinResult::NoTarget, 0 },
		{ FVector(0.0f, 0.0f, 0.0f), FVector(0.0f, -Infinite, 0.0f), ETavrinResult::NoTarget, 0 },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FString::Printf(TEXT("view %s direction %s"), *Case.ViewLocation.ToString(), *Case.Direction.ToString()));
		UTavrinMeleeComponent* Melee = AddMelee();
		Melee->SendHit(Case.ViewLocation, Case.Direction, nullptr, 0);
		EXPECT_EQ(Melee->GetLastHit().Result, Case.Expected);
		EXPECT_EQ(Melee->GetRejectedHits(), Case.Rejected);
		EXPECT_EQ(Melee->GetLastHit().Damage, 0.0f);
	}
}

TEST_F(FMeleeServerHitTest, AClaimThatFindsNothingStillTakesTheRateWindow)
{
	// Interval 0.8: claims closer than 0.56 s are refused; times are sums of exact eighths.
	UTavrinMeleeComponent* Melee = AddMelee();
	Melee->SendHit(FVector::ZeroVector, FVector::ZeroVector, nullptr, 0);
	ASSERT_EQ(Melee->GetLastHit().Result, ETavrinResult::NoTarget);

	World.Tick(0.125f, 4);
	Melee->SendHit(FVector::ZeroVector, FVector(1.0f, 0.0f, 0.0f), nullptr, 0);
	EXPECT_EQ(Melee->GetLastHit().Result, ETavrinResult::InvalidRequest) << "0.5 s after";
	EXPECT_EQ(Melee->GetRejectedHits(), 1);

	World.Tick(0.125f);
	Melee->SendHit(FVector::ZeroVector, FVector(1.0f, 0.0f, 0.0f), nullptr, 0);
	EXPECT_EQ(Melee->GetLastHit().Result, ETavrinResult::NoTarget) << "0.625 s after the accepted one";
	EXPECT_EQ(Melee->GetRejectedHits(), 1);

	// A refused claim does not move the window: 0.625 s after the last accepted one is accepted.
	World.Tick(0.125f, 2);
	Melee->SendHit(FVector(700.0f, 0.0f, 0.0f), FVector(1.0f, 0.0f, 0.0f), nullptr, 0);
	EXPECT_EQ(Melee->GetLastHit().Result, ETavrinResult::InvalidRequest);
	World.Tick(0.125f, 3);
	Melee->SendHit(FVector::ZeroVector, FVector(1.0f, 0.0f, 0.0f), nullptr, 0);
	EXPECT_EQ(Melee->GetLastHit().Result, ETavrinResult::NoTarget);
	EXPECT_EQ(Melee->GetRejectedHits(), 2);
}

TEST_F(FMeleeServerHitTest, TheRateWindowIsSevenTenthsOfTheServersInterval)
{
	struct FCase
	{
		const TCHAR* Name;
		bool bHarvester;
		int32 GapTenths;
		ETavrinResult Expected;
	};
	// 0.56 s with the component's own 0.8; 0.49 s with the harvester's 0.7, which the server takes
	// even though the component still holds 0.8 when the claim arrives.
	const FCase Cases[] = {
		{ TEXT("own interval, 0.5 s"), false, 5, ETavrinResult::InvalidRequest },
		{ TEXT("own interval, 0.6 s"), false, 6, ETavrinResult::NoTarget },
		{ TEXT("harvester's interval, 0.5 s"), true, 5, ETavrinResult::NoTarget },
		{ TEXT("harvester's interval, 0.4 s"), true, 4, ETavrinResult::InvalidRequest },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		if (Case.bHarvester && !UTavrinMeleeComponent::FindSorvaneHarvester(Pawn))
		{
			NewObject<UFakeSorvaneHarvesterComponent>(Pawn, TEXT("Harvester"))->RegisterComponent();
		}
		UTavrinMeleeComponent* Melee = AddMelee();
		Melee->SwingInterval = 0.8f;
		Melee->SendHit(FVector::ZeroVector, FVector(1.0f, 0.0f, 0.0f), nullptr, 0);
		ASSERT_EQ(Melee->GetLastHit().Result, ETavrinResult::NoTarget);
		Melee->SwingInterval = 0.8f;
		World.Tick(0.1f, Case.GapTenths);
		Melee->SendHit(FVector::ZeroVector, FVector(1.0f, 0.0f, 0.0f), nullptr, 0);
		EXPECT_EQ(Melee->GetLastHit().Result, Case.Expected);
		EXPECT_EQ(Melee->GetRejectedHits(), Case.Expected == ETavrinResult::InvalidRequest ? 1 : 0);
	}
}
