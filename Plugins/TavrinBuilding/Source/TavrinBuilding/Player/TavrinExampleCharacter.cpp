/*
 * Assembles the player from its components and runs its per-frame work. The constructor sets the
 * defaults, BeginPlay records the axe's rest pose and picks the view, and Tick then retries the
 * HUD, poses the axe, polls the movement keys and steers the open wheel. The look handlers store
 * the stick in GamepadWheelStick, which Tick hands to the wheel and then clears. Questions about
 * the builder go through GetLiveBuilder, which turns a builder pending destruction into null, so
 * callers need just one null test.
 */
#include "Player/TavrinExampleCharacter.h"

#include "Components/CapsuleComponent.h"
#include "Engine/EngineTypes.h"
#include "Engine/World.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/PlayerController.h"

namespace
{
	// The swing angle in degrees along the melee swing: a wind-up to -35, a strike to 46 at 0.45,
	// then a cubic that settles back to 0 at the swing's end.
	float GetAxeSwingAngle(float Alpha)
	{
		// Both ends give 0, so an idle or finished swing leaves the axe exactly at rest.
		if (Alpha <= 0.0f || Alpha >= 1.0f)
		{
			return 0.0f;
		}
		if (Alpha < 0.25f)
		{
			// Linear: 0.1 gives -14, and the branch ends at -140 * 0.25 = -35, where the next one
			// begins.
			return -140.0f * Alpha;
		}
		if (Alpha < 0.45f)
		{
			// Rises 81 degrees over 0.2 of the swing: -35 at 0.25, 5.5 at 0.35, 46 at 0.45.
			return 405.0f * (Alpha - 0.25f) - 35.0f;
		}
		const float T = Alpha - 0.45f;
		// T runs from 0 to 0.55. At 0.55 the bracket is about 152.07, which times 0.3025 is 46, so
		// the angle reaches 0. The cubic's slope is 0 there too, so the axe stops without a jolt.
		// The two constants follow from 46 and 0.55 and must change with them.
		return 46.0f - (456.1983f - 552.96765f * T) * T * T;
	}
}

ATavrinExampleCharacter::ATavrinExampleCharacter()
{
	PrimaryActorTick.bCanEverTick = true;

	UCapsuleComponent* Capsule = GetCapsuleComponent();
	Capsule->InitCapsuleSize(38.0f, 92.0f);
	bUseControllerRotationYaw = true;

	UCharacterMovementComponent* Movement = GetCharacterMovement();
	Movement->MaxWalkSpeed = 520.0f;
	Movement->JumpZVelocity = 520.0f;
	Movement->AirControl = 0.4f;
	Movement->SetWalkableFloorAngle(50.0f);
	Movement->MaxStepHeight = 50.0f;

	FirstPersonCamera = CreateDefaultSubobject<UCameraComponent>(TEXT("FirstPersonCamera"));
	FirstPersonCamera->SetupAttachment(Capsule);
	FirstPersonCamera->SetRelativeLocation(FVector(0.0f, 0.0f, 70.0f));
	FirstPersonCamera->bUsePawnControlRotation = true;

	CameraBoom = CreateDefaultSubobject<USpringArmComponent>(TEXT("CameraBoom"));
	CameraBoom->SetupAttachment(Capsule);
	CameraBoom->SetRelativeLocation(FVector(0.0f, 0.0f, 60.0f));
	CameraBoom->TargetArmLength = 340.0f;
	CameraBoom->SocketOffset = FVector(0.0f, 55.0f, 30.0f);
	CameraBoom->bUsePawnControlRotation = true;

	ThirdPersonCamera = CreateDefaultSubobject<UCameraComponent>(TEXT("ThirdPersonCamera"));
	ThirdPersonCamera->SetupAttachment(CameraBoom, USpringArmComponent::SocketName);
	// The engine views a pawn through the first active camera component it finds, so two active
	// cameras would leave the choice to component order.
	ThirdPersonCamera->bAutoActivate = false;

	Body = CreateDefaultSubobject<UStaticMeshComponent>(TEXT("Body"));
	Body->SetupAttachment(Capsule);
	// Minus the capsule's half height, so a mesh with its origin at the feet stands on the floor.
	// Change both together.
	Body->SetRelativeLocation(FVector(0.0f, 0.0f, -92.0f));
	Body->SetCollisionEnabled(ECollisionEnabled::NoCollision);

	Axe = CreateDefaultSubobject<UStaticMeshComponent>(TEXT("Axe"));
	Axe->SetupAttachment(FirstPersonCamera);
	Axe->SetRelativeLocation(FVector(85.0f, 50.0f, -66.0f));
	Axe->SetRelativeRotation(FRotator(-30.0f, -55.0f, 0.0f));
	Axe->SetRelativeScale3D(FVector(0.8f));
	Axe->SetCollisionEnabled(ECollisionEnabled::NoCollision);
	Axe->SetCastShadow(false);

	Melee = CreateDefaultSubobject<UTavrinMeleeComponent>(TEXT("Melee"));
	Builder = CreateDefaultSubobject<UTavrinBuilderComponent>(TEXT("Builder"));
	Resources = CreateDefaultSubobject<UTavrinResourceComponent>(TEXT("Resources"));
	const TPair<const TCHAR*, int32> Starting[] = { { TEXT("Wood"), 600 }, { TEXT("Stone"), 300 }, { TEXT("IronIngot"), 80 } };
	for (const TPair<const TCHAR*, int32>& Line : Starting)
	{
		FTavrinItemCost& Item = Resources->StartingResources.AddDefaulted_GetRef();
		Item.ItemId = FName(Line.Key);
		Item.Count = Line.Value;
	}

	HUDClass = UTavrinBuildHUDWidget::StaticClass();
}

bool ATavrinExampleCharacter::IsCreative() const
{
	const UTavrinBuilderComponent* Found = GetLiveBuilder();
	return Found && Found->IsFreeBuild();
}

void ATavrinExampleCharacter::SetThirdPerson(bool bEnabled)
{
	// Recorded even when a component is missing, because ToggleViewKey flips this flag.
	bThirdPerson = bEnabled;
	if (IsValid(FirstPersonCamera))
	{
		FirstPersonCamera->SetActive(!bEnabled);
	}
	if (IsValid(ThirdPersonCamera))
	{
		ThirdPersonCamera->SetActive(bEnabled);
	}
	if (IsValid(Body))
	{
		Body->SetOwnerNoSee(!bEnabled);
	}
}

void ATavrinExampleCharacter::BeginPlay()
{
	Super::BeginPlay();
	if (IsValid(Axe))
	{
		// Read from the component, not from the constructor's numbers, so a pose edited in a
		// subclass becomes the rest pose. UpdateAxePose would pose about the identity without it.
		AxeRestTransform = Axe->GetRelativeTransform();
	}
	SetThirdPerson(bStartThirdPerson);
}

void ATavrinExampleCharacter::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	if (HUDWidget)
	{
		HUDWidget->RemoveFromParent();
		HUDWidget = nullptr;
	}
	Super::EndPlay(EndPlayReason);
}

void ATavrinExampleCharacter::Tick(float DeltaSeconds)
{
	Super::Tick(DeltaSeconds);
	// Retried every frame because the controller may not have arrived by BeginPlay; once HUDWidget
	// is set the call returns at once.
	CreateHUD();
	UpdateAxePose();
	MovePolled();
	SteerWheel();
	// Cleared after SteerWheel has read it, so an old stick position cannot steer the wheel in a
	// later frame.
	GamepadWheelStick = FVector2D(0.0f, 0.0f);
}

void ATavrinExampleCharacter::CreateHUD()
{
	if (HUDWidget || !IsLocallyControlled() || !HUDClass || !HUDClass->IsChildOf(UTavrinBuildHUDWidget::StaticClass()))
	{
		return;
	}
	const UWorld* World = GetWorld();
	APlayerController* PlayerController = GetPlayerController();
	if (!World || World->GetNetMode() == NM_DedicatedServer || !PlayerController)
	{
		return;
	}
	UTavrinBuildHUDWidget* Made = CreateWidget<UTavrinBuildHUDWidget>(PlayerController, HUDClass);
	if (!Made)
	{
		return;
	}
	HUDWidget = Made;
	// The flag, the builder and the steps are set before AddToViewport, so they are in place when
	// the widget is constructed on screen.
	HUDWidget->bShowTutorial = bShowTutorial;
	HUDWidget->SetBuilder(GetLiveBuilder());
	if (bShowTutorial && HUDWidget->TutorialSteps.Num() == 0)
	{
		HUDWidget->UseDefaultTutorial();
	}
	HUDWidget->AddToViewport(0);
	PlayerController->SetInputMode(FInputModeGameOnly());
	PlayerController->bShowMouseCursor = false;
}

void ATavrinExampleCharacter::MovePolled()
{
	APlayerController* PlayerController = GetPlayerController();
	if (!IsLocallyControlled() || IsUIOpen() || !PlayerController)
	{
		return;
	}
	// W alone gives 0.7, about 364 of the 520 walk speed; with LeftShift it gives 1.0. Opposite
	// keys cancel to 0, which the move functions drop.
	const float Scale = PlayerController->IsInputKeyDown(EKeys::LeftShift) ? 1.0f : 0.7f;
	const auto Held = [PlayerController](const FKey& Key)
	{
		return PlayerController->IsInputKeyDown(Key) ? 1.0f : 0.0f;
	};
	MoveForward(Scale * (Held(EKeys::W) - Held(EKeys::S)));
	MoveRight(Scale * (Held(EKeys::D) - Held(EKeys::A)));
}

void ATavrinExampleCharacter::SteerWheel()
{
	UTavrinBuilderComponent* Found = GetLiveBuilder();
	if (!Found || !Found->IsWheelOpen())
	{
		return;
	}
	// Either axis off centre sends the whole position. Otherwise the wheel hears that the stick is
	// centred in every frame it is open, even while the mouse steers it.
	if (FMath::Abs(GamepadWheelStick.X) > 1e-4f || FMath::Abs(GamepadWheelStick.Y) > 1e-4f)
	{
		Found->AddWheelInput(GamepadWheelStick, true);
	}
	else
	{
		Found->WheelStickCentered();
	}
}

void ATavrinExampleCharacter::MoveForward(float Value)
{
	if (FMath::Abs(Value) <= 0.05f)
	{
		return;
	}
	// Pitch is left out, since looking down would tilt the forward axis into the ground and weaken
	// the walk.
	const FRotator Yaw(0.0f, GetControlRotation().Yaw, 0.0f);
	AddMovementInput(FRotationMatrix(Yaw).GetUnitAxis(EAxis::X), Value);
}

void ATavrinExampleCharacter::MoveRight(float Value)
{
	if (FMath::Abs(Value) <= 0.05f)
	{
		return;
	}
	const FRotator Yaw(0.0f, GetControlRotation().Yaw, 0.0f);
	AddMovementInput(FRotationMatrix(Yaw).GetUnitAxis(EAxis::Y), Value);
}

void ATavrinExampleCharacter::UpdateAxePose()
{
	if (!IsValid(Axe))
	{
		return;
	}
	Axe->SetVisibility(bShowAxe && !IsInBuildMode() && Axe->GetStaticMesh() != nullptr, true);

	const float Alpha = IsValid(Melee) ? Melee->GetSwingAlpha() : 0.0f;
	const float Angle = GetAxeSwingAngle(Alpha);
	// Computed from the rest pose each time, so nothing accumulates. At 46 the offset is (8.28,
	// -5.52, 23) in the camera's space; Abs lifts the axe in the wind-up too, by 17.5 at -35.
	const FVector Location = AxeRestTransform.GetLocation() + FVector(0.18f * Angle, -0.12f * Angle, 0.5f * FMath::Abs(Angle));
	// The swing stands on the right of the product, so it turns the axe about its own axes before
	// the rest rotation applies.
	const FQuat Rotation = AxeRestTransform.GetRotation() * FRotator(-Angle, -0.2f * Angle, 0.0f).Quaternion();
	Axe->SetRelativeLocation(Location);
	Axe->SetRelativeRotation(Rotation);
}

UTavrinBuilderComponent* ATavrinExampleCharacter::GetLiveBuilder() const
{
	return IsValid(Builder) ? Builder : nullptr;
}

bool ATavrinExampleCharacter::IsUIOpen() const
{
	const UTavrinBuilderComponent* Found = GetLiveBuilder();
	return Found && Found->IsUIOpen();
}

bool ATavrinExampleCharacter::IsWheelOpen() const
{
	const UTavrinBuilderComponent* Found = GetLiveBuilder();
	return Found && Found->IsWheelOpen();
}

bool ATavrinExampleCharacter::IsInBuildMode() const
{
	const UTavrinBuilderComponent* Found = GetLiveBuilder();
	return Found && Found->IsInBuildMode();
}

APlayerController* ATavrinExampleCharacter::GetPlayerController() const
{
	return Cast<APlayerController>(GetController());
}

int32 ATavrinExampleCharacter::GetShiftDirection() const
{
	const APlayerController* PlayerController = GetPlayerController();
	return PlayerController && PlayerController->IsInputKeyDown(EKeys::LeftShift) ? -1 : 1;
}
