// The axe in the first-person view: posed from the melee swing about its pose at begin play, and
// shown only when it may be, has a mesh and the player is not building. Nothing orders the
// character's tick against the melee component's, so the tests set the swing's progress and pose
// the axe themselves.
#include "TavrinExampleCharacterTestUtils.h"

using namespace TavrinExampleCharacterTest;

namespace
{
	class TavrinExampleCharacterAxe : public ::testing::Test
	{
	protected:
		TUniquePtr<FCharacterScene> Scene;
		ATavrinExampleCharacter* Character = nullptr;

		void SetUp() override
		{
			Scene = MakeUnique<FCharacterScene>();
			ASSERT_TRUE(Scene->IsReady());
			Character = Scene->Character;
			// One second of swing, kept going past its end, so that the alpha is the time swung.
			Character->Melee->SwingDuration = 1.0f;
			Character->Melee->SwingInterval = 2.0f;
			Character->Melee->HitDelay = 5.0f;
		}

		// The swing at Alpha, then the pose the character's tick would give it.
		void PoseAt(float Alpha)
		{
			ASSERT_TRUE(Character->Melee->Swing());
			Character->Melee->TickComponent(Alpha, LEVELTICK_All, nullptr);
			ASSERT_NEAR(Character->Melee->GetSwingAlpha(), Alpha, 1e-6f);
			Character->UpdateAxePose();
		}

		// The swing angle as the pose shows it: the location moves 0.18 units along X per degree.
		float ShownAngle() const
		{
			return (Character->Axe->GetRelativeLocation().X - 85.0f) / 0.18f;
		}
	};
}

TEST_F(TavrinExampleCharacterAxe, FollowsTheSwingCurve)
{
	const struct
	{
		float Alpha;
		float Angle;
	} Cases[] = {
		{ 0.1f, -14.0f },
		{ 0.25f, -35.0f },
		{ 0.35f, 5.5f },
		{ 0.45f, 46.0f },
		{ 0.7f, 26.128f },
		{ 1.0f, 0.0f },
	};
	const FQuat Rest = FRotator(-30.0f, -55.0f, 0.0f).Quaternion();
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(FString::Printf(TEXT("alpha %.2f"), Case.Alpha));
		// Every case starts a new swing from idle.
		Character->Melee->TickComponent(5.0f, LEVELTICK_All, nullptr);
		PoseAt(Case.Alpha);
		EXPECT_NEAR(ShownAngle(), Case.Angle, 2e-3f);
		const float A = Case.Angle;
		const FVector Location = Character->Axe->GetRelativeLocation();
		EXPECT_NEAR(Location.Y, 50.0f - 0.12f * A, 1e-3f);
		EXPECT_NEAR(Location.Z, -66.0f + 0.5f * FMath::Abs(A), 1e-3f);
		// The swing turns the axe about its rest axes.
		const FQuat Expected = Rest * FRotator(-A, -0.2f * A, 0.0f).Quaternion();
		EXPECT_TRUE(Character->Axe->GetRelativeRotation().Quaternion().Equals(Expected, 1e-4f)) << *Character->Axe->GetRelativeRotation().ToString();
		// The scale is the constructor's.
		EXPECT_TRUE(Character->Axe->GetRelativeScale3D().Equals(FVector(0.8f), 1e-6f));
	}
}

TEST_F(TavrinExampleCharacterAxe, StrikesToItsFurthestPoseAndRestsWhenIdle)
{
	PoseAt(0.45f);
	EXPECT_TRUE(Character->Axe->GetRelativeLocation().Equals(FVector(93.28f, 44.48f, -43.0f), 1e-3f)) << *Character->Axe->GetRelativeLocation().ToString();

	// The swing ends and the axe goes back to its rest pose.
	Character->Melee->TickComponent(5.0f, LEVELTICK_All, nullptr);
	EXPECT_EQ(Character->Melee->GetSwingAlpha(), 0.0f);
	Character->UpdateAxePose();
	EXPECT_TRUE(Character->Axe->GetRelativeLocation().Equals(FVector(85.0f, 50.0f, -66.0f), 1e-4f));
	EXPECT_TRUE(Character->Axe->GetRelativeRotation().Quaternion().Equals(FRotator(-30.0f, -55.0f, 0.0f).Quaternion(), 1e-5f));
}

TEST_F(TavrinExampleCharacterAxe, PosesAboutWhereItWasAtBeginPlay)
{
	ATavrinExampleCharacter* Moved = Scene->World.Get()->SpawnActorDeferred<ATavrinExampleCharacter>(ATavrinExampleCharacter::StaticClass(), FTransform(StandingAt(400.0f, 0.0f)));
	ASSERT_NE(Moved, nullptr);
	Moved->Axe->SetRelativeLocation(FVector(10.0f, 20.0f, 30.0f));
	Moved->FinishSpawning(FTransform(StandingAt(400.0f, 0.0f)));
	Moved->Melee->SwingDuration = 1.0f;
	Moved->Melee->SwingInterval = 2.0f;
	Moved->Melee->HitDelay = 5.0f;
	ASSERT_TRUE(Moved->Melee->Swing());
	Moved->Melee->TickComponent(0.45f, LEVELTICK_All, nullptr);
	Moved->UpdateAxePose();
	EXPECT_TRUE(Moved->Axe->GetRelativeLocation().Equals(FVector(18.28f, 14.48f, 53.0f), 1e-3f)) << *Moved->Axe->GetRelativeLocation().ToString();
}

TEST_F(TavrinExampleCharacterAxe, IsShownOnlyWithAMeshWhenAllowedAndNotBuilding)
{
	UStaticMesh* AxeMesh = TavrinBuildingTest::Mesh(TEXT("SM_ExampleAxe"));
	const struct
	{
		bool bMesh;
		bool bShowAxe;
		bool bBuildMode;
		bool bVisible;
	} Cases[] = {
		{ true, true, false, true },
		{ false, true, false, false },
		{ true, false, false, false },
		{ true, true, true, false },
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(FString::Printf(TEXT("mesh %d show %d build %d"), Case.bMesh, Case.bShowAxe, Case.bBuildMode));
		Character->Axe->SetStaticMesh(Case.bMesh ? AxeMesh : nullptr);
		Character->bShowAxe = Case.bShowAxe;
		Character->Builder->SetBuildMode(Case.bBuildMode);
		// The character's own tick poses and shows the axe.
		Scene->Frame();
		EXPECT_EQ(Character->Axe->IsVisible(), Case.bVisible);
	}
}
