/*
 * Hosts the build HUD on a networked test pawn and drives it from key presses. The pawn tries to
 * make its HUD on each tick until one exists, because the conditions for it may be met only after
 * the pawn has spawned. Key handlers then pass through the builder or the widget, and the HUD is
 * taken down when play ends.
 */
#include "HudNetworkTestTypes.h"

#include "Blueprint/UserWidget.h"
#include "Components/InputComponent.h"
#include "Components/SceneComponent.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "InputCoreTypes.h"

AHudNetworkTestPawn::AHudNetworkTestPawn()
{
	PrimaryActorTick.bCanEverTick = true;
	RootComponent = CreateDefaultSubobject<USceneComponent>(TEXT("Root"));
	Builder = CreateDefaultSubobject<UHudTestBuilder>(TEXT("Builder"));
	Melee = CreateDefaultSubobject<UHudTestMelee>(TEXT("Melee"));
	HUDClass = UTavrinBuildHUDWidget::StaticClass();
}

void AHudNetworkTestPawn::Tick(float DeltaSeconds)
{
	Super::Tick(DeltaSeconds);
	// Possession can reach a client later than the pawn itself, so creation is retried here and
	// stops once HUDWidget is set.
	if (!HUDWidget)
	{
		MakeHUD();
	}
}

void AHudNetworkTestPawn::MakeHUD()
{
	UWorld* World = GetWorld();
	APlayerController* Player = Cast<APlayerController>(GetController());
	// A HUD needs a local player's controller to own it. Pawns of other players, and any pawn on a
	// dedicated server, leave here without one.
	if (!IsLocallyControlled() || !HUDClass || !World || World->GetNetMode() == NM_DedicatedServer || !Player)
	{
		return;
	}
	HUDWidget = CreateWidget<UTavrinBuildHUDWidget>(Player, HUDClass.Get());
	if (!HUDWidget)
	{
		return;
	}
	++HUDsMade;
	// The tutorial flag and builder are handed over before AddToViewport, so they are set when the
	// widget goes on screen.
	HUDWidget->bShowTutorial = bShowTutorial;
	HUDWidget->SetBuilder(Builder);
	// Steps that the widget already has are kept, and the default tutorial fills in only when
	// there are none.
	if (bShowTutorial && HUDWidget->TutorialSteps.Num() == 0)
	{
		HUDWidget->UseDefaultTutorial();
	}
	HUDWidget->AddToViewport(0);
	Player->SetInputMode(FInputModeGameOnly());
	Player->bShowMouseCursor = false;
}

void AHudNetworkTestPawn::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	if (HUDWidget)
	{
		HUDWidget->RemoveFromParent();
		HUDWidget = nullptr;
	}
	Super::EndPlay(EndPlayReason);
}

void AHudNetworkTestPawn::SetupPlayerInputComponent(UInputComponent* PlayerInputComponent)
{
	Super::SetupPlayerInputComponent(PlayerInputComponent);
	if (PlayerInputComponent)
	{
		PlayerInputComponent->BindKey(EKeys::B, IE_Pressed, this, &AHudNetworkTestPawn::BuildModeKey);
		PlayerInputComponent->BindKey(EKeys::E, IE_Pressed, this, &AHudNetworkTestPawn::UseAimedKey);
		PlayerInputComponent->BindKey(EKeys::LeftAlt, IE_Pressed, this, &AHudNetworkTestPawn::PointerKeyPressed);
		PlayerInputComponent->BindKey(EKeys::LeftAlt, IE_Released, this, &AHudNetworkTestPawn::PointerKeyReleased);
	}
}

void AHudNetworkTestPawn::UseAimedKey()
{
	// An open UI blocks the use key, while the build mode key has no such guard.
	if (Builder && !Builder->IsUIOpen())
	{
		Builder->UseAimed();
	}
}

void AHudNetworkTestPawn::BuildModeKey()
{
	if (Builder)
	{
		Builder->ToggleBuildMode();
	}
}

void AHudNetworkTestPawn::PointerKeyPressed()
{
	if (HUDWidget && Builder && Builder->CanUseTestResources() && !Builder->IsWheelOpen())
	{
		HUDWidget->SetPointerMode(true);
	}
}

void AHudNetworkTestPawn::PointerKeyReleased()
{
	// Release has fewer conditions than press, so pointer mode ends even if a wheel has opened or
	// the builder's answer has changed in between.
	if (HUDWidget)
	{
		HUDWidget->SetPointerMode(false);
	}
}

AHudNetworkTestGameMode::AHudNetworkTestGameMode()
{
	DefaultPawnClass = AHudNetworkTestPawn::StaticClass();
}
