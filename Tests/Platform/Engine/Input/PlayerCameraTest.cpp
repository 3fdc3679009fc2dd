// Where a player sees from: the view target's first active camera (a first-person camera turning with
// the view, a boom's end pulled in by what blocks it), else the pawn's eyes; the tests' fixed view wins.
#include "Camera/CameraComponent.h"
#include "Camera/PlayerCameraManager.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerTestAccess.h"
#include "GameFramework/SpringArmComponent.h"
#include "Kismet/GameplayStatics.h"
#include "LookTestTypes.h"
#include <gtest/gtest.h>

namespace
{
	FVector ViewLocation(const APlayerController* Player, FRotator* OutRotation = nullptr)
	{
		FVector Location;
		FRotator Rotation;
		Player->GetPlayerViewPoint(Location, Rotation);
		if (OutRotation)
		{
			*OutRotation = Rotation;
		}
		return Location;
	}
}

TEST(PlayerCamera, TheViewTargetsActiveCameraElseItsEyes)
{
	UWorld* World = UWorld::CreateWorld(EWorldType::Game, true, FName(TEXT("CameraWorld")));
	World->SetGameMode(FURL(TEXT("?game=/Script/TavrinInputTestTypes.LookTestGameMode")));
	World->InitializeActorsForPlay(FURL());
	World->BeginPlay();
	APlayerController* Player = UGameplayStatics::CreatePlayer(World);
	ALookTestPawn* Pawn = Player->GetPawn<ALookTestPawn>();
	ASSERT_NE(Pawn, nullptr);
	ASSERT_NE(Player->PlayerCameraManager, nullptr);
	EXPECT_EQ(Player->GetViewTarget(), Pawn);
	Pawn->SetActorLocation(FVector(100.f, 200.f, 0.f));
	const FRotator View(340.f, 30.f, 0.f);
	Player->SetControlRotation(View);
	World->Tick(LEVELTICK_All, 1.f / 30.f);

	EXPECT_TRUE(Pawn->FirstPersonCamera->IsActive());
	EXPECT_FALSE(Pawn->ThirdPersonCamera->IsActive()) << "a camera that does not activate itself starts inactive";
	FRotator Rotation;
	EXPECT_TRUE(ViewLocation(Player, &Rotation).Equals(FVector(100.f, 200.f, 70.f), 1e-3f));
	EXPECT_TRUE(Rotation.Equals(View, 1e-3f)) << "the first-person camera looks along the view: " << *Rotation.ToString();

	// The boom's end: TargetArmLength back along the view from the boom, then SocketOffset in the view's frame.
	Pawn->FirstPersonCamera->SetActive(false);
	Pawn->ThirdPersonCamera->SetActive(true);
	World->Tick(LEVELTICK_All, 1.f / 30.f);
	const FVector BoomOrigin(100.f, 200.f, 60.f);
	const FVector Expected = BoomOrigin - View.Vector() * 340.f + View.RotateVector(FVector(0.f, 55.f, 30.f));
	EXPECT_TRUE(ViewLocation(Player, &Rotation).Equals(Expected, 1e-2f)) << *ViewLocation(Player).ToString() << " vs " << *Expected.ToString();
	EXPECT_TRUE(Rotation.Equals(View, 1e-2f)) << *Rotation.ToString();
	EXPECT_FALSE(Pawn->CameraBoom->IsCollisionFixApplied());
	EXPECT_NEAR(FVector::Dist(Expected, BoomOrigin), FMath::Sqrt(340.f * 340.f + 55.f * 55.f + 30.f * 30.f), 1e-2f);

	// Something behind the pawn blocks the boom: the end stops where the probe's sphere touches it, on the way out.
	Player->SetControlRotation(FRotator::ZeroRotator);
	World->SpawnActor<ALookTestWall>(FVector(-100.f, 200.f, 60.f), FRotator::ZeroRotator);
	World->Tick(LEVELTICK_All, 1.f / 30.f);
	const FVector Unblocked = BoomOrigin + FVector(-340.f, 55.f, 30.f);
	EXPECT_TRUE(Pawn->CameraBoom->IsCollisionFixApplied());
	EXPECT_TRUE(Pawn->CameraBoom->GetUnfixedCameraPosition().Equals(Unblocked, 1e-2f));
	const FVector Pulled = ViewLocation(Player);
	EXPECT_NEAR(Pulled.X, -50.f + Pawn->CameraBoom->ProbeSize, 1e-2f) << "ProbeSize in front of the wall's face: " << *Pulled.ToString();
	EXPECT_NEAR(FVector::CrossProduct((Pulled - BoomOrigin).GetSafeNormal(), (Unblocked - BoomOrigin).GetSafeNormal()).Size(), 0.f, 1e-3f) << "on the way from the boom to its end";

	// No active camera: the pawn's eyes, looking along the view.
	Pawn->ThirdPersonCamera->SetActive(false);
	Player->SetControlRotation(View);
	EXPECT_TRUE(ViewLocation(Player, &Rotation).Equals(FVector(100.f, 200.f, Pawn->BaseEyeHeight), 1e-3f));
	EXPECT_TRUE(Rotation.Equals(View, 1e-3f));

	// A view point fixed by a test wins until cleared.
	FPlayerTestAccess::SetViewPointOverride(Player, FVector(1.f, 2.f, 3.f), FRotator(0.f, 45.f, 0.f));
	EXPECT_TRUE(ViewLocation(Player).Equals(FVector(1.f, 2.f, 3.f)));
	FPlayerTestAccess::ClearViewPointOverride(Player);

	// Without a pawn the controller is its own view target.
	Player->UnPossess();
	EXPECT_EQ(Player->GetViewTarget(), Player);
	EXPECT_TRUE(ViewLocation(Player, &Rotation).Equals(Player->GetActorLocation(), 1e-3f));
	EXPECT_TRUE(Rotation.Equals(Player->GetControlRotation(), 1e-3f));
	Player->Possess(Pawn);
	EXPECT_EQ(Player->GetViewTarget(), Pawn);
	Pawn->Destroy();
	EXPECT_EQ(Player->GetViewTarget(), Player) << "a pawn that is gone is no view target";
	World->DestroyWorld(true);
}
