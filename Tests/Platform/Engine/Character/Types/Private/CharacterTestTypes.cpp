/*
 * Sets up the pawn, game mode and block the movement tests run on.
 */
#include "CharacterTestTypes.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Components/CapsuleComponent.h"
#include "Components/BoxComponent.h"

ACharacterTestCharacter::ACharacterTestCharacter()
{
	// Radius and HalfHeight in CharacterTestWorld.h repeat these sizes, so change both together.
	GetCapsuleComponent()->InitCapsuleSize(38.f, 92.f);
	UCharacterMovementComponent* Movement = GetCharacterMovement();
	Movement->MaxWalkSpeed = 520.f;
	Movement->JumpZVelocity = 520.f;
	Movement->AirControl = 0.4f;
	Movement->SetWalkableFloorAngle(50.f);
	Movement->MaxStepHeight = 50.f;
}

ACharacterTestGameMode::ACharacterTestGameMode()
{
	DefaultPawnClass = ACharacterTestCharacter::StaticClass();
}

ACharacterTestBlock::ACharacterTestBlock()
{
	Box = CreateDefaultSubobject<UBoxComponent>(TEXT("Box"));
	Box->SetCollisionProfileName(TEXT("BlockAll"));
	// As root, Box sits at the spawn location: centre Z -50, extent 50, top at 0.
	RootComponent = Box;
}
