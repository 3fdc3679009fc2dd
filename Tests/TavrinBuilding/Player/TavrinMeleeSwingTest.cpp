// The swing's clock on the machine that controls the pawn: when the hit goes out, when the swing
// goes idle, when the next one may start, and the animation's alpha.
#include <gtest/gtest.h>

#include "CoreMinimal.h"
#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "Player/TavrinMeleeComponent.h"
#include "Data/TavrinBuildingTestUtils.h"

namespace
{
	using namespace TavrinBuildingTest;

	constexpr float FrameSeconds = 1.0f / 8.0f;
	constexpr float NotRecorded = -100.0f;

	class FMeleeSwingTest : public ::testing::Test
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
			ASSERT_TRUE(Pawn->IsLocallyControlled());
		}

		UTavrinMeleeComponent* AddMelee(float SwingDuration, float HitDelay)
		{
			static int32 Counter = 0;
			UTavrinMeleeComponent* Melee = NewObject<UTavrinMeleeComponent>(Pawn, *FString::Printf(TEXT("Melee%d"), ++Counter));
			Melee->SwingDuration = SwingDuration;
			Melee->HitDelay = HitDelay;
			Melee->RegisterComponent();
			return Melee;
		}
	};
}

TEST_F(FMeleeSwingTest, HitAndIdleTicksAtAnEighthOfASecond)
{
	struct FCase
	{
		float SwingDuration;
		float HitDelay;
		int32 HitTick;       // 0: no hit is sent
		int32 IdleTick;
	};
	// Interval 0.8 throughout. The hit goes at 0.25 >= 0.22; idle comes at the larger of
	// duration and interval; a hit due after idle is never sent.
	const FCase Cases[] = {
		{ 0.55f, 0.22f, 2, 7 },
		{ 1.0f, 0.22f, 2, 8 },
		{ 0.55f, 2.0f, 0, 7 },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FString::Printf(TEXT("duration %.2f delay %.2f"), Case.SwingDuration, Case.HitDelay));
		UTavrinMeleeComponent* Melee = AddMelee(Case.SwingDuration, Case.HitDelay);
		ASSERT_TRUE(Melee->Swing());
		int32 HitTick = 0;
		int32 IdleTick = 0;
		for (int32 Tick = 1; Tick <= 12; ++Tick)
		{
			World.Tick(FrameSeconds);
			if (HitTick == 0 && Melee->GetLastHitTime() != NotRecorded)
			{
				HitTick = Tick;
			}
			if (IdleTick == 0 && Melee->GetSwingAlpha() == 0.0f)
			{
				IdleTick = Tick;
			}
		}
		EXPECT_EQ(HitTick, Case.HitTick);
		EXPECT_EQ(IdleTick, Case.IdleTick);
		EXPECT_EQ(Melee->GetRejectedHits(), 0) << "one hit per swing at most";
	}
}

TEST_F(FMeleeSwingTest, AlphaAndTheNextSwing)
{
	UTavrinMeleeComponent* Melee = AddMelee(0.55f, 0.22f);
	EXPECT_EQ(Melee->GetSwingAlpha(), 0.0f);
	ASSERT_TRUE(Melee->Swing());
	World.Tick(FrameSeconds, 2);
	EXPECT_NEAR(Melee->GetSwingAlpha(), 0.4545f, 1e-4f);
	World.Tick(FrameSeconds, 4);
	EXPECT_FALSE(Melee->Swing()) << "0.75 s into a swing of interval 0.8";
	World.Tick(FrameSeconds);
	EXPECT_TRUE(Melee->Swing());

	// With a longer animation the next swing starts at 0.875 while the last is still running.
	UTavrinMeleeComponent* Long = AddMelee(1.0f, 0.22f);
	ASSERT_TRUE(Long->Swing());
	World.Tick(FrameSeconds, 7);
	EXPECT_GT(Long->GetSwingAlpha(), 0.0f) << "still swinging";
	EXPECT_TRUE(Long->Swing());
	EXPECT_EQ(Long->GetSwingAlpha(), 0.0f) << "a fresh swing at its start";
	World.Tick(FrameSeconds);
	EXPECT_NEAR(Long->GetSwingAlpha(), 0.125f, 1e-6f);
}

TEST_F(FMeleeSwingTest, OnlyAPawnSwings)
{
	AActor* NotAPawn = World.Get()->SpawnActor<AActor>();
	ASSERT_NE(NotAPawn, nullptr);
	UTavrinMeleeComponent* Melee = NewObject<UTavrinMeleeComponent>(NotAPawn, TEXT("Melee"));
	Melee->RegisterComponent();
	EXPECT_FALSE(Melee->Swing());
	EXPECT_EQ(Melee->GetSwingAlpha(), 0.0f);
}
