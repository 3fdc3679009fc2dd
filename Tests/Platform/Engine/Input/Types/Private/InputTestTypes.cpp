/*
 * Binds keys of a test pawn straight to handlers that append to its log, so the log's order shows
 * which bindings ran; the game mode makes that pawn the default.
 */
#include "InputTestTypes.h"
#include "Components/InputComponent.h"

void AInputTestPawn::SetupPlayerInputComponent(UInputComponent* PlayerInputComponent)
{
	++SetupCount;
	PlayerInputComponent->BindKey(EKeys::E, IE_Pressed, this, &AInputTestPawn::PressedE);
	PlayerInputComponent->BindKey(EKeys::E, IE_Released, this, &AInputTestPawn::ReleasedE);
	PlayerInputComponent->BindKey(EKeys::E, IE_Repeat, this, &AInputTestPawn::RepeatedE);
	PlayerInputComponent->BindKey(EKeys::E, IE_Pressed, this, &AInputTestPawn::PressedE2);
	PlayerInputComponent->BindKey(EKeys::SpaceBar, IE_Pressed, this, &AInputTestPawn::KeyWithName);
	PlayerInputComponent->BindKey(EKeys::LeftMouseButton, IE_Pressed, this, &AInputTestPawn::KeyWithName);
	PlayerInputComponent->BindKey(EKeys::LeftMouseButton, IE_Released, this, &AInputTestPawn::KeyWithName);
	// BindKey returns the new binding by reference, so the flag marks P alone to run during a
	// pause.
	PlayerInputComponent->BindKey(EKeys::P, IE_Pressed, this, &AInputTestPawn::PausedP).bExecuteWhenPaused = true;
}

AInputTestGameMode::AInputTestGameMode()
{
	DefaultPawnClass = AInputTestPawn::StaticClass();
}
