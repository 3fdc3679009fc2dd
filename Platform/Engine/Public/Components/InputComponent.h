// Key and axis bindings of an actor: a pawn's are made by SetupPlayerInputComponent when a local
// player's controller takes it, and run from that controller's tick: first the key events it received
// since its last tick, in the order they came, then every axis binding with its key's value for the
// frame (0 when the device reported nothing).
#pragma once

#include "CoreMinimal.h"
#include "Components/ActorComponent.h"
#include "Engine/EngineBaseTypes.h"
#include "InputCoreTypes.h"
#include "InputComponent.generated.h"

DECLARE_DELEGATE(FInputActionHandlerSignature);
DECLARE_DELEGATE_OneParam(FInputActionHandlerWithKeySignature, FKey);
DECLARE_DELEGATE_OneParam(FInputAxisHandlerSignature, float);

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

/** An axis handler, told the axis value of the frame. */
struct FInputAxisUnifiedDelegate
{
	FInputAxisUnifiedDelegate() = default;
	explicit FInputAxisUnifiedDelegate(FInputAxisHandlerSignature D) : FuncDelegate(MoveTemp(D)) {}

	bool IsBound() const { return FuncDelegate.IsBound(); }
	bool IsBoundToObject(const void* Object) const { return FuncDelegate.IsBoundToObject(Object); }
	void Unbind() { FuncDelegate.Unbind(); }
	/** Runs the handler; one whose object is gone does nothing. */
	void Execute(const float AxisValue) const
	{
		if (FuncDelegate.IsBound())
		{
			FuncDelegate.Execute(AxisValue);
		}
	}

	template <class UserClass>
	void BindDelegate(UserClass* Object, typename TMemFunPtrType<false, UserClass, void(float)>::Type Func)
	{
		Unbind();
		FuncDelegate.BindUObject(Object, Func);
	}
	/** The delegate itself, for binding it in another way (a lambda, a raw object). */
	FInputAxisHandlerSignature& GetDelegateForManualSet() { return FuncDelegate; }

private:
	FInputAxisHandlerSignature FuncDelegate;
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

/** One axis key (mouse movement, a stick) bound to a handler, with the value it was given last. */
struct FInputAxisKeyBinding : public FInputBinding
{
	FInputAxisKeyBinding() = default;
	explicit FInputAxisKeyBinding(const FKey InAxisKey) : AxisKey(InAxisKey) {}

	/** The value handed to the handler in the last frame (0 while the key reported nothing). */
	float AxisValue = 0.f;
	FKey AxisKey;
	FInputAxisUnifiedDelegate AxisDelegate;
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

	/** The axis key bindings in the order they were made; each runs once every frame, in this order. */
	TArray<FInputAxisKeyBinding> AxisKeyBindings;

	template <class UserClass>
	FInputAxisKeyBinding& BindAxisKey(const FKey AxisKey, UserClass* Object, typename TMemFunPtrType<false, UserClass, void(float)>::Type Func)
	{
		FInputAxisKeyBinding Binding(AxisKey);
		Binding.AxisDelegate.BindDelegate(Object, Func);
		return AxisKeyBindings.Add_GetRef(MoveTemp(Binding));
	}
	/** A binding without a handler, whose value GetAxisKeyValue reads. */
	FInputAxisKeyBinding& BindAxisKey(const FKey AxisKey)
	{
		return AxisKeyBindings.Add_GetRef(FInputAxisKeyBinding(AxisKey));
	}

	/** The value the first binding of AxisKey was given in the last frame; 0 without one. */
	float GetAxisKeyValue(const FKey AxisKey) const;

	bool HasBindings() const { return KeyBindings.Num() > 0 || AxisKeyBindings.Num() > 0; }
};
