/*
 * Creates the pawn's components and turns key presses into calls on its builder. Each handler
 * checks the builder first, and all but the build mode toggle also do nothing while a screen is
 * open. The game mode at the end makes this pawn the default for joining players.
 */
#include "TavrinDemoPawn.h"

#include "Components/InputComponent.h"
#include "Components/SceneComponent.h"
#include "InputCoreTypes.h"

ATavrinDemoPawn::ATavrinDemoPawn()
{
	RootComponent = CreateDefaultSubobject<USceneComponent>(TEXT("Root"));
	Builder = CreateDefaultSubobject<UTavrinBuilderComponent>(TEXT("Builder"));
	Melee = CreateDefaultSubobject<UTavrinMeleeComponent>(TEXT("Melee"));
}

void ATavrinDemoPawn::SetupPlayerInputComponent(UInputComponent* PlayerInputComponent)
{
	Super::SetupPlayerInputComponent(PlayerInputComponent);
	if (!PlayerInputComponent)
	{
		return;
	}
	PlayerInputComponent->BindKey(EKeys::B, IE_Pressed, this, &ATavrinDemoPawn::ToggleBuildMode);
	PlayerInputComponent->BindKey(EKeys::E, IE_Pressed, this, &ATavrinDemoPawn::UseAimed);
	PlayerInputComponent->BindKey(EKeys::F, IE_Pressed, this, &ATavrinDemoPawn::OpenKeypadOnAim);
	PlayerInputComponent->BindKey(EKeys::Q, IE_Pressed, this, &ATavrinDemoPawn::OpenOrCloseWheel);
}

void ATavrinDemoPawn::ToggleBuildMode()
{
	if (Builder)
	{
		Builder->ToggleBuildMode();
	}
}

// While a screen holds the pointer the other keys are the screen's, as for the example character.
void ATavrinDemoPawn::UseAimed()
{
	if (Builder && !Builder->IsUIOpen())
	{
		Builder->UseAimed();
	}
}

void ATavrinDemoPawn::OpenKeypadOnAim()
{
	if (Builder && !Builder->IsUIOpen())
	{
		Builder->OpenKeypadOnAim();
	}
}

void ATavrinDemoPawn::OpenOrCloseWheel()
{
	// An open screen blocks closing the wheel as well as opening it; otherwise Q alternates
	// between the two, going by the builder's own state.
	if (!Builder || Builder->IsUIOpen())
	{
		return;
	}
	if (Builder->IsWheelOpen())
	{
		Builder->CloseWheel(false);
	}
	else
	{
		Builder->OpenWheel();
	}
}

ATavrinDemoGameMode::ATavrinDemoGameMode()
{
	DefaultPawnClass = ATavrinDemoPawn::StaticClass();
}
