/*
 * Sets up two test pawns, their game modes and a blocking box for checks of looking around,
 * cameras and walking. Axis and key bindings of the first pawn log the value or key they received,
 * and mouse movement also feeds the controller's yaw and pitch. That rotation then turns the
 * cameras, and both the pawn's tick and its movement component's tick record it, so the two
 * records can be compared for tick order. The walker logs nothing and polls its movement keys each
 * tick instead.
 */
#include "LookTestTypes.h"
#include "Camera/CameraComponent.h"
#include "Components/BoxComponent.h"
#include "Components/CapsuleComponent.h"
#include "Components/InputComponent.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/SpringArmComponent.h"

ALookTestPawn::ALookTestPawn()
{
	// Without this flag Tick is not called and the pawn's own rotation record stays empty.
	PrimaryActorTick.bCanEverTick = true;
	Root = CreateDefaultSubobject<USceneComponent>(TEXT("Root"));
	SetRootComponent(Root);
	FirstPersonCamera = CreateDefaultSubobject<UCameraComponent>(TEXT("FirstPersonCamera"));
	FirstPersonCamera->SetupAttachment(Root);
	FirstPersonCamera->SetRelativeLocation(FVector(0.f, 0.f, 70.f));
	FirstPersonCamera->bUsePawnControlRotation = true;
	CameraBoom = CreateDefaultSubobject<USpringArmComponent>(TEXT("CameraBoom"));
	CameraBoom->SetupAttachment(Root);
	CameraBoom->SetRelativeLocation(FVector(0.f, 0.f, 60.f));
	CameraBoom->TargetArmLength = 340.f;
	CameraBoom->SocketOffset = FVector(0.f, 55.f, 30.f);
	CameraBoom->bUsePawnControlRotation = true;
	ThirdPersonCamera = CreateDefaultSubobject<UCameraComponent>(TEXT("ThirdPersonCamera"));
	// Attaching to the boom's end socket lets arm length and offset place the camera. With no
	// rotation and nothing in the way it sits at (-340, 55, 90) from Root: 340 back, 55 right, 60
	// + 30 up.
	ThirdPersonCamera->SetupAttachment(CameraBoom, USpringArmComponent::SocketName);
	// Leaves the first-person camera as the active one when the pawn becomes the view target.
	ThirdPersonCamera->bAutoActivate = false;
	Movement = CreateDefaultSubobject<ULookTestMovement>(TEXT("Movement"));
}

void ULookTestMovement::TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction)
{
	Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
	// An owner that is not a pawn yields null here, and the tick records nothing.
	if (const APawn* Pawn = GetOwner<APawn>())
	{
		TickControlRotations.Add(Pawn->GetControlRotation());
	}
}

void ALookTestPawn::Tick(float DeltaSeconds)
{
	Super::Tick(DeltaSeconds);
	TickControlRotations.Add(GetControlRotation());
}

void ALookTestPawn::SetupPlayerInputComponent(UInputComponent* PlayerInputComponent)
{
	PlayerInputComponent->BindAxisKey(EKeys::MouseX, this, &ALookTestPawn::Turn);
	PlayerInputComponent->BindAxisKey(EKeys::MouseY, this, &ALookTestPawn::LookUp);
	// Of the axis bindings, only this one also runs while the game is paused.
	PlayerInputComponent->BindAxisKey(EKeys::Gamepad_RightX, this, &ALookTestPawn::StickX).bExecuteWhenPaused = true;
	PlayerInputComponent->BindAxisKey(EKeys::Gamepad_RightY, this, &ALookTestPawn::StickY);
	PlayerInputComponent->BindKey(EKeys::E, IE_Pressed, this, &ALookTestPawn::Pressed);
	PlayerInputComponent->BindKey(EKeys::E, IE_Released, this, &ALookTestPawn::Released);
	PlayerInputComponent->BindKey(EKeys::MouseScrollUp, IE_Pressed, this, &ALookTestPawn::Pressed);
	PlayerInputComponent->BindKey(EKeys::MouseScrollUp, IE_Released, this, &ALookTestPawn::Released);
	PlayerInputComponent->BindKey(EKeys::Q, IE_Pressed, this, &ALookTestPawn::Pressed);
	PlayerInputComponent->BindKey(EKeys::Q, IE_Released, this, &ALookTestPawn::Released);
	PlayerInputComponent->BindKey(EKeys::Gamepad_FaceButton_Bottom, IE_Pressed, this, &ALookTestPawn::Pressed);
	PlayerInputComponent->BindKey(EKeys::R, IE_Pressed, this, &ALookTestPawn::RotatePressed);
}

void ALookTestPawn::RotatePressed()
{
	const APlayerController* PlayerController = GetController<APlayerController>();
	// Shift is read when the handler runs, not when the key is bound; without a player controller
	// the entry says 0.
	Log.Add(FString::Printf(TEXT("R shift=%d"), PlayerController && PlayerController->IsInputKeyDown(EKeys::LeftShift) ? 1 : 0));
}

void ALookTestPawn::Turn(float Value)
{
	Log.Add(FString::Printf(TEXT("MouseX=%g"), Value));
	AddControllerYawInput(Value);
}

void ALookTestPawn::LookUp(float Value)
{
	Log.Add(FString::Printf(TEXT("MouseY=%g"), Value));
	// The log keeps the raw value while the pitch gets its negative: 2 logs "MouseY=2" and adds
	// -2.
	AddControllerPitchInput(-Value);
}

void ALookTestPawn::StickX(float Value)
{
	Log.Add(FString::Printf(TEXT("RightX=%g"), Value));
}

void ALookTestPawn::StickY(float Value)
{
	Log.Add(FString::Printf(TEXT("RightY=%g"), Value));
}

ALookTestGameMode::ALookTestGameMode()
{
	DefaultPawnClass = ALookTestPawn::StaticClass();
}

ALookTestWall::ALookTestWall()
{
	Box = CreateDefaultSubobject<UBoxComponent>(TEXT("Box"));
	SetRootComponent(Box);
	// Extents are half sizes, measured from the centre.
	Box->SetBoxExtent(FVector(50.f, 200.f, 200.f));
	Box->SetCollisionProfileName(FName(TEXT("BlockAll")));
}

ALookTestWalker::ALookTestWalker()
{
	PrimaryActorTick.bCanEverTick = true;
	GetCapsuleComponent()->InitCapsuleSize(38.f, 92.f);
	GetCharacterMovement()->MaxWalkSpeed = 520.f;
}

void ALookTestWalker::Tick(float DeltaSeconds)
{
	Super::Tick(DeltaSeconds);
	const APlayerController* PlayerController = GetController<APlayerController>();
	// Key state exists only on the machine whose player holds the keys, so other copies of the
	// walker add no input here.
	if (!PlayerController || !IsLocallyControlled())
	{
		return;
	}
	// Opposite keys cancel out: W and S held together give 1 - 1 = 0.
	const float Forward = (PlayerController->IsInputKeyDown(EKeys::W) ? 1.f : 0.f) - (PlayerController->IsInputKeyDown(EKeys::S) ? 1.f : 0.f);
	const float Right = (PlayerController->IsInputKeyDown(EKeys::D) ? 1.f : 0.f) - (PlayerController->IsInputKeyDown(EKeys::A) ? 1.f : 0.f);
	// Only yaw is kept, so looking up or down neither tilts nor shortens the walking direction. At
	// yaw 90, forward (1, 0, 0) becomes (0, 1, 0).
	const FRotator Yaw(0.f, PlayerController->GetControlRotation().Yaw, 0.f);
	AddMovementInput(Yaw.RotateVector(FVector::ForwardVector), Forward);
	AddMovementInput(Yaw.RotateVector(FVector::RightVector), Right);
}

void ALookTestWalker::SetupPlayerInputComponent(UInputComponent* PlayerInputComponent)
{
	PlayerInputComponent->BindAxisKey(EKeys::MouseX, this, &APawn::AddControllerYawInput);
}

ALookTestWalkerGameMode::ALookTestWalkerGameMode()
{
	DefaultPawnClass = ALookTestWalker::StaticClass();
}
