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
#include "MeleeTestTypes.h"
#include "Components/SceneComponent.h"
#include "Engine/WorldSoundLog.h"
#include "Player/TavrinBuilderComponent.h"
#include "Sound/SoundWave.h"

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
	// The component's timing before any swing, which the first case has to replace.
	EXPECT_EQ(Melee->SwingInterval, 0.7f);
	EXPECT_EQ(Melee->HitDelay, 0.25f);

	// Without a controller the harvester's event would start no swing.
	Controller->Possess(Pawn);
	struct FCase
	{
		float Interval;
		float Delay;
		float ExpectedInterval;
		float ExpectedDelay;
	};
	// The square root of a negative number is NaN.
	const float NaN = FMath::Sqrt(-1.0f);
	// Doubling the largest float overflows to infinity.
	const float Infinite = TNumericLimits<float>::Max() * 2.0f;
	// The rows share one component, so a refused value leaves what an earlier row set, and each
	// value is judged alone. Row two drops the NaN interval and keeps 0.9 but takes delay 0.4; row
	// three takes 0.5 and keeps 0.4; row four changes neither.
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
		// One second outlasts the longest interval here, 0.9, so the next case starts from an idle
		// swing.
		World.Tick(1.0f);
		EXPECT_EQ(Melee->GetSwingAlpha(), 0.0f) << "the swing went idle";
	}
}

TEST_F(FMeleeHarvesterTest, TheHarvestersSwingSwingsOnlyAControlledPawn)
{
	Harvester->OnSwing.Broadcast();
	// Time has to pass before the alpha tells anything; the same step after possession gives a
	// value above zero.
	World.Tick(0.125f);
	EXPECT_EQ(Melee->GetSwingAlpha(), 0.0f) << "nobody controls the pawn";

	Controller->Possess(Pawn);
	Harvester->OnSwing.Broadcast();
	World.Tick(0.125f);
	EXPECT_GT(Melee->GetSwingAlpha(), 0.0f);
}

TEST(TavrinMeleeSwingSound, PlayedAtThePawnUnlessAHarvesterIsFollowedAndTheSwingAlwaysRaised)
{
	struct FCase
	{
		bool bHarvester;
		bool bFollow;
		bool bBuildMode;
		int32 Sounds;
		int32 Swings;
	};
	// Every swing here comes from the harvester's event when there is one, else from Swing.
	const FCase Cases[] = {
		{ false, true, false, 1, 1 },
		{ true, true, false, 0, 1 },
		{ true, false, false, 1, 1 },
		{ true, true, true, 0, 0 },
	};
	// A followed harvester still raises the swing but leaves the melee silent; one that is not
	// followed changes nothing; build mode stops both the swing and its sound.
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FString::Printf(TEXT("harvester %d follow %d build mode %d"), (int32)Case.bHarvester, (int32)Case.bFollow, (int32)Case.bBuildMode));
		FWorld World;
		APlayerController* Controller = World.Get()->SpawnActor<APlayerController>();
		APawn* Pawn = World.Get()->SpawnActor<APawn>(FVector(10.0f, 20.0f, 30.0f), FRotator::ZeroRotator);
		ASSERT_NE(Pawn, nullptr);
		USceneComponent* Root = NewObject<USceneComponent>(Pawn, FName(TEXT("Root")));
		Pawn->SetRootComponent(Root);
		Root->RegisterComponent();
		// A plain pawn has no root component to hold the location it was spawned with, so the
		// location is set again once the root exists.
		Pawn->SetActorLocation(FVector(10.0f, 20.0f, 30.0f));
		Controller->Possess(Pawn);
		UTavrinBuilderComponent* Builder = NewObject<UTavrinBuilderComponent>(Pawn, TEXT("Builder"));
		Builder->RegisterComponent();
		Builder->SetBuildMode(Case.bBuildMode);
		UFakeSorvaneHarvesterComponent* Harvester = nullptr;
		if (Case.bHarvester)
		{
			Harvester = NewObject<UFakeSorvaneHarvesterComponent>(Pawn, TEXT("Harvester"));
			Harvester->RegisterComponent();
		}
		UTavrinMeleeComponent* Melee = NewObject<UTavrinMeleeComponent>(Pawn, TEXT("Melee"));
		// Set before registration, so the component enters the world with its final settings.
		Melee->bFollowSorvaneHarvester = Case.bFollow;
		Melee->SwingSound = NewObject<USoundWave>();
		Melee->RegisterComponent();
		UMeleeTestListener* Listener = NewObject<UMeleeTestListener>();
		Melee->OnSwing.AddDynamic(Listener, &UMeleeTestListener::HandleSwing);
		// Cleared last, so the log holds only what the swing below plays.
		FWorldSoundLog::Get(World.Get()).Reset();

		// The third row has a harvester but does not follow it, so it swings through Swing as the
		// first row does.
		if (Harvester && Case.bFollow)
		{
			Harvester->OnSwing.Broadcast();
		}
		else
		{
			Melee->Swing();
		}

		int32 Sounds = 0;
		for (const FWorldSoundLogEntry& Entry : FWorldSoundLog::Get(World.Get()).GetEntries())
		{
			// Other sounds in the log are passed over; only the melee's own is counted and checked
			// for the pawn's location.
			if (Entry.Sound == Melee->SwingSound)
			{
				EXPECT_EQ(Entry.Location, FVector(10.0f, 20.0f, 30.0f));
				++Sounds;
			}
		}
		EXPECT_EQ(Sounds, Case.Sounds);
		EXPECT_EQ(Listener->Swings, Case.Swings);
	}
}
