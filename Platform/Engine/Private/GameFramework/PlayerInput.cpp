#include "GameFramework/PlayerController.h"
#include "GameFramework/Pawn.h"
#include "Components/InputComponent.h"
#include "Engine/World.h"

// ---- the pawn's input component

void APawn::PawnClientRestart()
{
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
	if (APlayerController* PlayerController = Cast<APlayerController>(Controller))
	{
		PlayerController->UpdatePawnInput();
	}
}

// ---- the player controller's keys

void APlayerController::OnPossess(APawn* InPawn)
{
	Super::OnPossess(InPawn);
	UpdatePawnInput();
}

void APlayerController::OnUnPossess()
{
	Super::OnUnPossess();
	UpdatePawnInput();
}

void APlayerController::OnRep_Pawn()
{
	Super::OnRep_Pawn();
	UpdatePawnInput();
}

void APlayerController::UpdatePawnInput()
{
	APawn* Held = IsLocalPlayerController() && Pawn && Pawn->Controller == this ? Pawn : nullptr;
	APawn* Previous = InputPawn.Get();
	if (Previous == Held)
	{
		return;
	}
	if (Previous && Previous->Controller != this)
	{
		Previous->DestroyPlayerInputComponent();
	}
	InputPawn = Held;
	if (Held)
	{
		Held->PawnClientRestart();
	}
}

bool APlayerController::InputKey(FKey Key, EInputEvent EventType, float /*AmountDepressed*/, bool /*bGamepad*/)
{
	if (!IsLocalPlayerController() || !Key.IsValid())
	{
		return false;
	}
	FKeptKeyEvent& Kept = KeptKeyEvents.AddDefaulted_GetRef();
	Kept.Key = Key;
	Kept.Event = EventType;
	return true;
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
	const UWorld* World = GetWorld();
	ProcessPlayerInput(DeltaTime, World && World->IsPaused());
}

void APlayerController::ProcessPlayerInput(const float /*DeltaTime*/, const bool bGamePaused)
{
	TArray<FKeptKeyEvent> Events = MoveTemp(KeptKeyEvents);
	KeptKeyEvents.Reset();
	APawn* InputPawnNow = InputPawn.Get();
	UInputComponent* Component = InputPawnNow && InputPawnNow == Pawn ? InputPawnNow->InputComponent : nullptr;
	if (!Component || Events.Num() == 0)
	{
		return;
	}
	// The handlers are gathered before any runs, so that one which rebinds keys or lets the pawn go
	// changes nothing about this frame's events.
	struct FCall
	{
		FInputActionUnifiedDelegate Delegate;
		FKey Key;
	};
	TArray<FCall> Calls;
	for (const FKeptKeyEvent& Event : Events)
	{
		for (const FInputKeyBinding& Binding : Component->KeyBindings)
		{
			if (Binding.Key == Event.Key && Binding.KeyEvent == Event.Event && (!bGamePaused || Binding.bExecuteWhenPaused))
			{
				Calls.Add({Binding.KeyDelegate, Event.Key});
			}
		}
	}
	for (const FCall& Call : Calls)
	{
		Call.Delegate.Execute(Call.Key);
	}
}

UInputComponent::UInputComponent()
{
}
