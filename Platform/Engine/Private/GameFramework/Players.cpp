/*
 * Keeps the link between a controller and its pawn consistent on both sides, and lists player
 * states in the game state. Possess first frees both parties from earlier partners, then OnPossess
 * sets the controller's side and has the pawn set its own through PossessedBy. UnPossess undoes
 * both, and destroying either one goes through it too, so neither keeps a pointer to the other.
 */
#include "GameFramework/Pawn.h"
#include "GameFramework/Controller.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "GameFramework/GameStateBase.h"
#include "Engine/World.h"

// ---- pawn

APawn::APawn()
{
}

bool APawn::IsLocallyControlled() const
{
	return Controller && Controller->IsLocalController();
}

bool APawn::IsPlayerControlled() const
{
	return Controller && Controller->IsPlayerController();
}

void APawn::PossessedBy(AController* NewController)
{
	SetOwner(NewController);
	Controller = NewController;
	ForceNetUpdate();
	if (NewController && NewController->PlayerState)
	{
		SetPlayerState(NewController->PlayerState);
	}
	if (NewController && NewController->IsPlayerController())
	{
		// A player's pawn is that player's autonomous proxy, and so it must replicate.
		if (GetNetMode() != NM_Standalone)
		{
			SetReplicates(true);
			SetAutonomousProxy(true);
		}
	}
	else
	{
		SetAutonomousProxy(false);
	}
}

void APawn::UnPossessed()
{
	ForceNetUpdate();
	SetPlayerState(nullptr);
	SetOwner(nullptr);
	Controller = nullptr;
}

void APawn::Destroyed()
{
	// The controller is released only if it still holds this pawn; it may already have moved to
	// another.
	if (Controller && Controller->GetPawn() == this)
	{
		Controller->UnPossess();
	}
	Super::Destroyed();
}

FVector APawn::GetPawnViewLocation() const
{
	// With the actor at height 100 and BaseEyeHeight 64, the eyes are at 164.
	return GetActorLocation() + FVector(0.f, 0.f, BaseEyeHeight);
}

FRotator APawn::GetViewRotation() const
{
	// Without a controller this gives the actor's own facing, while GetControlRotation below gives
	// zero.
	return Controller ? Controller->GetControlRotation() : GetActorRotation();
}

FRotator APawn::GetControlRotation() const
{
	return Controller ? Controller->GetControlRotation() : FRotator::ZeroRotator;
}

void APawn::GetActorEyesViewPoint(FVector& OutLocation, FRotator& OutRotation) const
{
	OutLocation = GetPawnViewLocation();
	OutRotation = GetViewRotation();
}

// ---- controller

AController::AController()
{
}

void AController::BeginPlay()
{
	Super::BeginPlay();
	if (UWorld* World = GetWorld())
	{
		World->AddController(this);
	}
}

void AController::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	if (UWorld* World = GetWorld())
	{
		World->RemoveController(this);
	}
	Super::EndPlay(EndPlayReason);
}

void AController::Destroyed()
{
	if (Pawn)
	{
		UnPossess();
	}
	Super::Destroyed();
}

void AController::Possess(APawn* InPawn)
{
	if (!HasAuthority() || !InPawn)
	{
		return;
	}
	// Possessing the pawn already held skips the release but still runs OnPossess, which resets
	// the control rotation to the pawn's.
	if (Pawn && Pawn != InPawn)
	{
		UnPossess();
	}
	// A pawn has one controller at a time, so the previous one lets go before the new link is
	// made.
	if (AController* Previous = InPawn->GetController())
	{
		if (Previous != this)
		{
			Previous->UnPossess();
		}
	}
	OnPossess(InPawn);
}

void AController::UnPossess()
{
	// Makes a second release harmless, and OnUnPossess runs only when there is a pawn to let go.
	if (Pawn)
	{
		OnUnPossess();
	}
}

void AController::OnPossess(APawn* InPawn)
{
	// InPawn must not be null here; Possess has checked it. Pawn is set before PossessedBy, so
	// code reached from there already sees the link from the controller's side.
	Pawn = InPawn;
	InPawn->PossessedBy(this);
	// The view starts out facing the way the pawn faces.
	ControlRotation = InPawn->GetActorRotation();
	if (PlayerState)
	{
		PlayerState->SetPawnPrivate(InPawn);
	}
}

void AController::OnUnPossess()
{
	APawn* Old = Pawn;
	// Cleared before the pawn is told, so anything that asks during UnPossessed finds no pawn
	// held; Old keeps the pointer for that call.
	Pawn = nullptr;
	if (PlayerState)
	{
		PlayerState->SetPawnPrivate(nullptr);
	}
	if (Old)
	{
		Old->UnPossessed();
	}
}

bool AController::IsLocalController() const
{
	// Unless a subclass overrides this, its pawns are not locally controlled and get no input
	// component.
	return false;
}

bool AController::IsPlayerController() const
{
	return IsA<APlayerController>();
}

void AController::GetPlayerViewPoint(FVector& OutLocation, FRotator& OutRotation) const
{
	if (Pawn)
	{
		Pawn->GetActorEyesViewPoint(OutLocation, OutRotation);
	}
	else
	{
		OutLocation = GetActorLocation();
		OutRotation = GetControlRotation();
	}
}

// ---- player controller

APlayerController::APlayerController()
{
	// A local player's keys run from this tick, paused or not (bindings choose whether they run paused).
	PrimaryActorTick.bCanEverTick = true;
	PrimaryActorTick.bTickEvenWhenPaused = true;
}

// ---- player state

APlayerState::APlayerState()
{
}

void APlayerState::PostInitializeComponents()
{
	Super::PostInitializeComponents();
	if (UWorld* World = GetWorld())
	{
		// With no game state yet, the player state is not listed by this call.
		if (AGameStateBase* GameState = World->GetGameState())
		{
			GameState->AddPlayerState(this);
		}
	}
}

void APlayerState::Destroyed()
{
	if (UWorld* World = GetWorld())
	{
		if (AGameStateBase* GameState = World->GetGameState())
		{
			GameState->RemovePlayerState(this);
		}
	}
	Super::Destroyed();
}

// ---- game state

AGameStateBase::AGameStateBase()
{
}

void AGameStateBase::AddPlayerState(APlayerState* PlayerState)
{
	if (PlayerState && !PlayerState->IsTemplate())
	{
		// Adding the same state again changes nothing, so one Remove is enough to take it out.
		PlayerArray.AddUnique(PlayerState);
	}
}

void AGameStateBase::RemovePlayerState(APlayerState* PlayerState)
{
	PlayerArray.Remove(PlayerState);
}

float AGameStateBase::GetServerWorldTimeSeconds() const
{
	const UWorld* World = GetWorld();
	return World ? World->GetTimeSeconds() : 0.f;
}
