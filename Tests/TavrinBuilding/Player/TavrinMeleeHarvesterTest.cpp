// Following the other product's harvester: its timing, taken again at every swing it makes, and
// its swing event, which swings the melee only where the pawn is controlled.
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

	class FMeleeHarvesterTest : public ::testing::Test
	{
	protected:
		FWorld World;
		APlayerController* Controller = nullptr;
		APawn* Pawn = nullptr;
		UFakeSorvaneHarvesterComponent* Harvester = nullptr;
		UTavrinMeleeComponent* Melee = nullptr;

		void SetUp() override
		{
			Controller = World.Get()->SpawnActor<APlayerController>();
			Pawn = World.Get()->SpawnActor<APawn>();
			ASSERT_NE(Controller, nullptr);
			ASSERT_NE(Pawn, nullptr);
			Harvester = NewObject<UFakeSorvaneHarvesterComponent>(Pawn, TEXT("Harvester"));
			Harvester->RegisterComponent();
			Melee = NewObject<UTavrinMeleeComponent>(Pawn, TEXT("Melee"));
			Melee->RegisterComponent();
		}
	};
}

TEST_F(FMeleeHarvesterTest, TakesTheHarvestersTimingButNoValueThatIsNotFinite)
{
	EXPECT_EQ(Melee->SwingInterval, 0.7f);
	EXPECT_EQ(Melee->HitDelay, 0.25f);

	Controller->Possess(Pawn);
	struct FCase
	{
		float Interval;
		float Delay;
		float ExpectedInterval;
		float ExpectedDelay;
	};
	const float NaN = FMath::Sqrt(-1.0f);
	const float Infinite = TNumericLimits<float>::Max() * 2.0f;
	const FCase Cases[] = {
		{ 0.9f, 0.3f, 0.9f, 0.3f },
		{ NaN, 0.4f, 0.9f, 0.4f },
		{ 0.5f, Infinite, 0.5f, 0.4f },
		{ -Infinite, NaN, 0.5f, 0.4f },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FString::Printf(TEXT("interval %f delay %f"), Case.Interval, Case.Delay));
		Harvester->SwingInterval = Case.Interval;
		Harvester->HitDelay = Case.Delay;
		Harvester->OnSwing.Broadcast();
		EXPECT_EQ(Melee->SwingInterval, Case.ExpectedInterval);
		EXPECT_EQ(Melee->HitDelay, Case.ExpectedDelay);
		World.Tick(1.0f);
		EXPECT_EQ(Melee->GetSwingAlpha(), 0.0f) << "the swing went idle";
	}
}

TEST_F(FMeleeHarvesterTest, TheHarvestersSwingSwingsOnlyAControlledPawn)
{
	Harvester->OnSwing.Broadcast();
	World.Tick(0.125f);
	EXPECT_EQ(Melee->GetSwingAlpha(), 0.0f) << "nobody controls the pawn";

	Controller->Possess(Pawn);
	Harvester->OnSwing.Broadcast();
	World.Tick(0.125f);
	EXPECT_GT(Melee->GetSwingAlpha(), 0.0f);
}
