// Key bindings of an actor: a pawn's are made by SetupPlayerInputComponent when a local player's
// controller takes it, and run from that controller's tick for the key events it received since.
#pragma once

#include "CoreMinimal.h"
#include "Components/ActorComponent.h"
#include "Engine/EngineBaseTypes.h"
#include "InputCoreTypes.h"
#include "InputComponent.generated.h"

DECLARE_DELEGATE(FInputActionHandlerSignature);
DECLARE_DELEGATE_OneParam(FInputActionHandlerWithKeySignature, FKey);

/** A handler of either form: without parameters, or told the key. */
struct FInputActionUnifiedDelegate
{
	FInputActionUnifiedDelegate() = default;
	explicit FInputActionUnifiedDelegate(FInputActionHandlerSignature D) : FuncDelegate(MoveTemp(D)) {}
	explicit FInputActionUnifiedDelegate(FInputActionHandlerWithKeySignature D) : FuncDelegateWithKey(MoveTemp(D)) {}

	bool IsBound() const { return FuncDelegate.IsBound() || FuncDelegateWithKey.IsBound(); }
	bool IsBoundToObject(const void* Object) const { return FuncDelegate.IsBoundToObject(Object) || FuncDelegateWithKey.IsBoundToObject(Object); }
	void Unbind()
	{
		FuncDelegate.Unbind();
		FuncDelegateWithKey.Unbind();
	}
	/** Runs the handler; one whose object is gone does nothing. */
	void Execute(const FKey Key) const
	{
		if (FuncDelegate.IsBound())
		{
			FuncDelegate.Execute();
		}
		else if (FuncDelegateWithKey.IsBound())
		{
			FuncDelegateWithKey.Execute(Key);
		}
	}

	template <class UserClass>
	void BindDelegate(UserClass* Object, typename TMemFunPtrType<false, UserClass, void()>::Type Func)
	{
		Unbind();
		FuncDelegate.BindUObject(Object, Func);
	}
	template <class UserClass>
	void BindDelegate(UserClass* Object, typename TMemFunPtrType<false, UserClass, void(FKey)>::Type Func)
	{
		Unbind();
		FuncDelegateWithKey.BindUObject(Object, Func);
	}

private:
	FInputActionHandlerSignature FuncDelegate;
	FInputActionHandlerWithKeySignature FuncDelegateWithKey;
};

struct FInputBinding
{
	/** A consumed key is not seen by the input components below this one. */
	bool bConsumeInput = true;
	/** Whether the binding runs while the game is paused. */
	bool bExecuteWhenPaused = false;
};

/** One key and event bound to a handler. */
struct FInputKeyBinding : public FInputBinding
{
	FInputKeyBinding() = default;
	FInputKeyBinding(const FKey InKey, const EInputEvent InKeyEvent) : Key(InKey), KeyEvent(InKeyEvent) {}

	FKey Key;
	TEnumAsByte<EInputEvent> KeyEvent = IE_Pressed;
	FInputActionUnifiedDelegate KeyDelegate;
};

UCLASS(Transient)
class ENGINE_API UInputComponent : public UActorComponent
{
	GENERATED_BODY()

public:
	UInputComponent();

	/** The key bindings in the order they were made; every one that matches an event runs, in this order. */
	TArray<FInputKeyBinding> KeyBindings;

	template <class UserClass>
	FInputKeyBinding& BindKey(const FKey Key, const EInputEvent KeyEvent, UserClass* Object, typename TMemFunPtrType<false, UserClass, void()>::Type Func)
	{
		FInputKeyBinding Binding(Key, KeyEvent);
		Binding.KeyDelegate.BindDelegate(Object, Func);
		return KeyBindings.Add_GetRef(MoveTemp(Binding));
	}
	template <class UserClass>
	FInputKeyBinding& BindKey(const FKey Key, const EInputEvent KeyEvent, UserClass* Object, typename TMemFunPtrType<false, UserClass, void(FKey)>::Type Func)
	{
		FInputKeyBinding Binding(Key, KeyEvent);
		Binding.KeyDelegate.BindDelegate(Object, Func);
		return KeyBindings.Add_GetRef(MoveTemp(Binding));
	}

	bool HasBindings() const { return KeyBindings.Num() > 0; }
};
