#include "GameFramework/PlayerInput.h"
#include "GameFramework/PlayerController.h"
#include "Components/InputComponent.h"

UPlayerInput::UPlayerInput()
{
}

APlayerController* UPlayerInput::GetOuterAPlayerController() const
{
	return Cast<APlayerController>(GetOuter());
}

bool UPlayerInput::InputKey(FKey Key, EInputEvent Event, float /*AmountDepressed*/, bool /*bGamepad*/)
{
	if (!Key.IsValid())
	{
		return false;
	}
	KeptEvents.Add({Key, Event});
	return true;
}

bool UPlayerInput::InputAxis(FKey Key, float Delta, float /*DeltaTime*/, int32 /*NumSamples*/, bool /*bGamepad*/)
{
	// A broken device value would otherwise turn the view or the movement into NaN for good.
	if (!Key.IsValid() || !FMath::IsFinite(Delta))
	{
		return false;
	}
	float& Sum = AxisSums.FindOrAdd(Key);
	const float NewSum = Sum + Delta;
	Sum = FMath::IsFinite(NewSum) ? NewSum : Sum;
	return true;
}

bool UPlayerInput::IsPressed(FKey InKey) const
{
	const FKeyState* State = KeyStates.Find(InKey);
	return State && State->bDown;
}

float UPlayerInput::GetKeyValue(FKey InKey) const
{
	const FKeyState* State = KeyStates.Find(InKey);
	return State ? State->Value : 0.f;
}

void UPlayerInput::FlushPressedKeys()
{
	// A press still kept counts as held: its bindings run, then its release's.
	TArray<FKey> Held;
	for (const TPair<FKey, FKeyState>& Pair : KeyStates)
	{
		if (Pair.Value.bDown)
		{
			Held.Add(Pair.Key);
		}
	}
	for (const FKeptEvent& Event : KeptEvents)
	{
		if (Event.Event == IE_Pressed || Event.Event == IE_Repeat)
		{
			Held.AddUnique(Event.Key);
		}
		else if (Event.Event == IE_Released)
		{
			Held.Remove(Event.Key);
		}
	}
	for (const FKey& Key : Held)
	{
		KeptEvents.Add({Key, IE_Released});
	}
	AxisSums.Reset();
	for (TPair<FKey, FKeyState>& Pair : KeyStates)
	{
		Pair.Value = FKeyState();
	}
}

void UPlayerInput::ProcessInputStack(const TArray<UInputComponent*>& InputComponentStack, const float /*DeltaTime*/, const bool bGamePaused)
{
	TArray<FKeptEvent> Events = MoveTemp(KeptEvents);
	KeptEvents.Reset();
	TMap<FKey, float> Sums = MoveTemp(AxisSums);
	AxisSums.Reset();

	// Key states first, so that every handler of the frame sees the keys as the frame leaves them.
	for (const FKeptEvent& Event : Events)
	{
		if (Event.Event == IE_Pressed || Event.Event == IE_Repeat || Event.Event == IE_Released)
		{
			FKeyState& State = KeyStates.FindOrAdd(Event.Key);
			State.bDown = Event.Event != IE_Released;
			if (!Event.Key.IsAxis1D())
			{
				State.Value = State.bDown ? 1.f : 0.f;
			}
		}
	}
	for (TPair<FKey, FKeyState>& Pair : KeyStates)
	{
		if (Pair.Key.IsAxis1D())
		{
			Pair.Value.Value = 0.f;
		}
	}
	for (const TPair<FKey, float>& Sum : Sums)
	{
		KeyStates.FindOrAdd(Sum.Key).Value = Sum.Value;
	}

	// The handlers are gathered before any runs, so that one which rebinds keys or lets the pawn go
	// changes nothing about this frame's input.
	struct FKeyCall
	{
		FInputActionUnifiedDelegate Delegate;
		FKey Key;
	};
	struct FAxisCall
	{
		FInputAxisUnifiedDelegate Delegate;
		float Value;
	};
	TArray<FKeyCall> KeyCalls;
	TArray<FAxisCall> AxisCalls;
	for (int32 Index = InputComponentStack.Num() - 1; Index >= 0; --Index)
	{
		UInputComponent* Component = InputComponentStack[Index];
		if (!IsValid(Component))
		{
			continue;
		}
		for (const FKeptEvent& Event : Events)
		{
			for (const FInputKeyBinding& Binding : Component->KeyBindings)
			{
				if (Binding.Key == Event.Key && Binding.KeyEvent == Event.Event && (!bGamePaused || Binding.bExecuteWhenPaused))
				{
					KeyCalls.Add({Binding.KeyDelegate, Event.Key});
				}
			}
		}
		for (FInputAxisKeyBinding& Binding : Component->AxisKeyBindings)
		{
			Binding.AxisValue = GetKeyValue(Binding.AxisKey);
			if (!bGamePaused || Binding.bExecuteWhenPaused)
			{
				AxisCalls.Add({Binding.AxisDelegate, Binding.AxisValue});
			}
		}
	}
	for (const FKeyCall& Call : KeyCalls)
	{
		Call.Delegate.Execute(Call.Key);
	}
	for (const FAxisCall& Call : AxisCalls)
	{
		Call.Delegate.Execute(Call.Value);
	}
}

// ---- input component

UInputComponent::UInputComponent()
{
}

float UInputComponent::GetAxisKeyValue(const FKey AxisKey) const
{
	for (const FInputAxisKeyBinding& Binding : AxisKeyBindings)
	{
		if (Binding.AxisKey == AxisKey)
		{
			return Binding.AxisValue;
		}
	}
	return 0.f;
}
