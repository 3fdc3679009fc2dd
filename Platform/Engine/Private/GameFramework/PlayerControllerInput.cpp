/*
 * Carries a local player's input from the controller to the pawn it holds, then turns the frame's
 * look input into control rotation and a camera view. Possession changes and replication both end
 * in UpdatePawnInput, which decides which pawn owns a live input component. Device input is kept
 * in PlayerInput until the controller ticks; PlayerTick then runs the bindings first and applies
 * the rotation they added second. The pawn and its movement tick after the controller, so they see
 * that frame's result.
 */
#include "GameFramework/PlayerController.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerInput.h"
#include "GameFramework/PawnMovementComponent.h"
#include "Camera/PlayerCameraManager.h"
#include "Components/InputComponent.h"
#include "Engine/World.h"

// ---- the pawn's input component and look input

void APawn::PawnClientRestart()
{
	// An existing InputComponent ends the call, so repeated restarts cannot bind the same handlers
	// twice. DestroyPlayerInputComponent clears the pointer, which is what lets a later restart
	// build a new one.
	APlayerController* PlayerController = Cast<APlayerController>(Controller);
	if (!PlayerController || !PlayerController->IsLocalController() || InputComponent)
	{
		return;
	}
	InputComponent = CreatePlayerInputComponent();
	if (InputComponent)
	{
		SetupPlayerInputComponent(InputComponent);
		InputComponent->RegisterComponent();
	}
}

UInputComponent* APawn::CreatePlayerInputComponent()
{
	return NewObject<UInputComponent>(this, UInputComponent::StaticClass(), FName(TEXT("PawnInputComponent0")), RF_Transient);
}

void APawn::DestroyPlayerInputComponent()
{
	if (InputComponent)
	{
		InputComponent->DestroyComponent();
		InputComponent = nullptr;
	}
}

void APawn::OnRep_Controller()
{
	// On a client the controller's Pawn and the pawn's Controller can replicate in either order.
	// UpdatePawnInput needs both to agree, so each side's notification calls it and whichever
	// comes last completes the setup.
	if (APlayerController* PlayerController = Cast<APlayerController>(Controller))
	{
		PlayerController->UpdatePawnInput();
	}
}

void APawn::AddControllerYawInput(float Val)
{
	APlayerController* PlayerController = Cast<APlayerController>(Controller);
	// Look input reaches only a local player's controller; with any other controller, or none, the
	// value is dropped.
	if (Val != 0.f && PlayerController && PlayerController->IsLocalPlayerController())
	{
		PlayerController->AddYawInput(Val);
	}
}

void APawn::AddControllerPitchInput(float Val)
{
	APlayerController* PlayerController = Cast<APlayerController>(Controller);
	if (Val != 0.f && PlayerController && PlayerController->IsLocalPlayerController())
	{
		PlayerController->AddPitchInput(Val);
	}
}

void APawn::AddControllerRollInput(float Val)
{
	APlayerController* PlayerController = Cast<APlayerController>(Controller);
	if (Val != 0.f && PlayerController && PlayerController->IsLocalPlayerController())
	{
		PlayerController->AddRollInput(Val);
	}
}

// ---- the controller's hold on its pawn's tick

void AController::AddPawnTickDependency(APawn* NewPawn)
{
	if (!NewPawn)
	{
		return;
	}
	// The movement that spends the frame's input, and the pawn that reads it, both come after.
	if (UPawnMovementComponent* PawnMovement = NewPawn->GetMovementComponent())
	{
		// A movement component that cannot tick gets no prerequisite; the pawn itself gets one
		// regardless.
		if (PawnMovement->PrimaryComponentTick.bCanEverTick)
		{
			PawnMovement->PrimaryComponentTick.AddPrerequisite(this, PrimaryActorTick);
		}
	}
	NewPawn->PrimaryActorTick.AddPrerequisite(this, PrimaryActorTick);
}

void AController::RemovePawnTickDependency(APawn* InOldPawn)
{
	if (!InOldPawn)
	{
		return;
	}
	// Removal does not look at bCanEverTick, so a component whose flag changed since the
	// prerequisite was added still loses it.
	if (UPawnMovementComponent* PawnMovement = InOldPawn->GetMovementComponent())
	{
		PawnMovement->PrimaryComponentTick.RemovePrerequisite(this, PrimaryActorTick);
	}
	InOldPawn->PrimaryActorTick.RemovePrerequisite(this, PrimaryActorTick);
}

// ---- the player controller's input

void APlayerController::OnPossess(APawn* InPawn)
{
	// Super must run first: it sets Pawn and the pawn's Controller, and UpdatePawnInput compares
	// the two.
	Super::OnPossess(InPawn);
	UpdatePawnFollowing();
}

void APlayerController::OnUnPossess()
{
	Super::OnUnPossess();
	UpdatePawnFollowing();
}

void APlayerController::OnRep_Pawn()
{
	Super::OnRep_Pawn();
	UpdatePawnFollowing();
}

void APlayerController::UpdatePawnFollowing()
{
	// Runs even when Pawn is unchanged, because the pawn's Controller may have changed on its own.
	// The tick order and view target below are touched only on a real change of pawn.
	UpdatePawnInput();
	APawn* Previous = TickDependencyPawn.Get();
	if (Previous != Pawn)
	{
		RemovePawnTickDependency(Previous);
		AddPawnTickDependency(Pawn);
		TickDependencyPawn = Pawn;
		// The camera follows the pawn it was viewing through, as the engine manages the view target.
		if (Pawn)
		{
			SetViewTarget(Pawn);
		}
		else if (Previous && GetViewTarget() == Previous)
		{
			// The view returns to the controller only if it was still on the released pawn, so a
			// view target chosen elsewhere is kept.
			SetViewTarget(this);
		}
	}
}

void APlayerController::UpdatePawnInput()
{
	// A pawn counts as held only when the link is mutual and this player is local. While
	// replication has delivered just one side, Held is null and no input component is built.
	APawn* Held = IsLocalPlayerController() && Pawn && Pawn->Controller == this ? Pawn : nullptr;
	APawn* Previous = InputPawn.Get();
	if (Previous == Held)
	{
		return;
	}
	// The old pawn loses its input component only once its Controller points elsewhere.
	if (Previous && Previous->Controller != this)
	{
		Previous->DestroyPlayerInputComponent();
	}
	// Stored before the restart, so a nested call made during the pawn's input setup finds
	// Previous equal to Held and returns.
	InputPawn = Held;
	if (Held)
	{
		Held->PawnClientRestart();
	}
}

void APlayerController::InitInputSystem()
{
	// Created on first need, from either an input event or a tick, so a key arriving before the
	// first PlayerTick is still kept.
	if (!PlayerInput && IsLocalPlayerController())
	{
		PlayerInput = NewObject<UPlayerInput>(this, UPlayerInput::StaticClass(), NAME_None, RF_Transient);
	}
}

bool APlayerController::InputKey(FKey Key, EInputEvent EventType, float AmountDepressed, bool bGamepad)
{
	if (!IsLocalPlayerController() || !Key.IsValid())
	{
		return false;
	}
	InitInputSystem();
	return PlayerInput && PlayerInput->InputKey(Key, EventType, AmountDepressed, bGamepad);
}

bool APlayerController::InputAxis(FKey Key, float Delta, float DeltaTime, int32 NumSamples, bool bGamepad)
{
	if (!IsLocalPlayerController() || !Key.IsValid())
	{
		return false;
	}
	InitInputSystem();
	return PlayerInput && PlayerInput->InputAxis(Key, Delta, DeltaTime, NumSamples, bGamepad);
}

bool APlayerController::IsInputKeyDown(FKey Key) const
{
	// Reads the state left by the last processed frame: a press taken by InputKey since then does
	// not show until ProcessInputStack runs.
	return PlayerInput && PlayerInput->IsPressed(Key);
}

void APlayerController::FlushPressedKeys()
{
	if (PlayerInput)
	{
		PlayerInput->FlushPressedKeys();
	}
}

void APlayerController::AddYawInput(float Val)
{
	// Calls add up until UpdateRotation takes the sum. With a scale of 2, values of 1 and 0.5 in
	// one frame give 3 degrees of yaw.
	RotationInput.Yaw += Val * InputYawScale;
}

void APlayerController::AddPitchInput(float Val)
{
	RotationInput.Pitch += Val * InputPitchScale;
}

void APlayerController::AddRollInput(float Val)
{
	RotationInput.Roll += Val * InputRollScale;
}

void APlayerController::TickActor(float DeltaTime, ELevelTick TickType, FActorTickFunction& ThisTickFunction)
{
	if (IsLocalPlayerController())
	{
		PlayerTick(DeltaTime);
	}
	Super::TickActor(DeltaTime, TickType, ThisTickFunction);
}

void APlayerController::PlayerTick(float DeltaTime)
{
	InitInputSystem();
	const UWorld* World = GetWorld();
	// Handlers run before UpdateRotation, so look input they add turns the view in the same frame.
	ProcessPlayerInput(DeltaTime, World && World->IsPaused());
	UpdateRotation(DeltaTime);
}

void APlayerController::ProcessPlayerInput(const float DeltaTime, const bool bGamePaused)
{
	if (!PlayerInput)
	{
		return;
	}
	TArray<UInputComponent*> Stack;
	APawn* InputPawnNow = InputPawn.Get();
	// InputPawn can lag behind Pawn during a change, so a pawn's bindings run only when both name
	// the same one.
	if (InputPawnNow && InputPawnNow == Pawn && InputPawnNow->InputComponent)
	{
		Stack.Add(InputPawnNow->InputComponent);
	}
	// Called even with an empty stack: the kept events are still consumed and key states updated,
	// so old presses do not fire on the next pawn.
	PlayerInput->ProcessInputStack(Stack, DeltaTime, bGamePaused);
}

void APlayerController::UpdateRotation(float DeltaTime)
{
	FRotator DeltaRot = RotationInput;
	// Cleared as soon as it is copied, so each frame's input is applied once and anything added
	// during the calls below waits for the next frame.
	RotationInput = FRotator::ZeroRotator;
	FRotator ViewRotation = GetControlRotation();
	if (PlayerCameraManager)
	{
		// The camera manager receives both rotations and may change the view rotation; without one
		// the delta is simply added.
		PlayerCameraManager->ProcessViewRotation(DeltaTime, ViewRotation, DeltaRot);
	}
	else
	{
		ViewRotation += DeltaRot;
	}
	SetControlRotation(ViewRotation);
	if (APawn* const P = GetPawn())
	{
		P->FaceRotation(ViewRotation, DeltaTime);
	}
}

// ---- the camera and the view

void APlayerController::PostInitializeComponents()
{
	Super::PostInitializeComponents();
	if (!IsPendingKill())
	{
		SpawnPlayerCameraManager();
	}
}

void APlayerController::SpawnPlayerCameraManager()
{
	UWorld* World = GetWorld();
	if (!World || PlayerCameraManager)
	{
		return;
	}
	FActorSpawnParameters Params;
	Params.Owner = this;
	Params.ObjectFlags |= RF_Transient;
	UClass* Class = PlayerCameraManagerClass ? PlayerCameraManagerClass.Get() : APlayerCameraManager::StaticClass();
	// Until this is set, SetViewTarget does nothing, which is why the pawn has to be handed over
	// again below.
	PlayerCameraManager = Cast<APlayerCameraManager>(World->SpawnActor(Class, (const FTransform*)nullptr, Params));
	if (PlayerCameraManager)
	{
		PlayerCameraManager->InitializeFor(this);
		// A pawn that arrived with the controller's first properties is viewed through at once.
		if (Pawn)
		{
			PlayerCameraManager->SetViewTarget(Pawn);
		}
	}
}

AActor* APlayerController::GetViewTarget() const
{
	AActor* Target = PlayerCameraManager ? PlayerCameraManager->GetViewTarget() : nullptr;
	// Falls back to the controller itself, so callers get a non-null target even without a camera
	// manager.
	return Target ? Target : const_cast<APlayerController*>(this);
}

void APlayerController::SetViewTarget(AActor* NewViewTarget)
{
	if (PlayerCameraManager)
	{
		PlayerCameraManager->SetViewTarget(NewViewTarget);
	}
}

void APlayerController::GetPlayerViewPoint(FVector& OutLocation, FRotator& OutRotation) const
{
	// An override wins over everything. Next comes the camera, if it views something other than
	// this controller, and last the base class's pawn eyes or own location.
	if (bHasViewPointOverride)
	{
		OutLocation = ViewPointLocation;
		OutRotation = ViewPointRotation;
		return;
	}
	const AActor* Target = GetViewTarget();
	if (PlayerCameraManager && Target && Target != this)
	{
		PlayerCameraManager->GetCameraViewPoint(OutLocation, OutRotation);
		return;
	}
	Super::GetPlayerViewPoint(OutLocation, OutRotation);
}

void APlayerController::SetViewPointOverride(const FVector& Location, const FRotator& Rotation)
{
	bHasViewPointOverride = true;
	ViewPointLocation = Location;
	ViewPointRotation = Rotation;
}
