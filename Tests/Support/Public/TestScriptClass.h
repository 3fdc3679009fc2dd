// Script classes for tests: a class made at run time from a reflected class, as a script subclass
// of it would be, whose functions are C++ bodies over the call's parameter block.
//
// What the object system sees is what it sees of a script subclass:
// - the class derives from the reflected class (IsA, Cast to the parent and CDOs work) and is not native;
// - each named function is a function of the new class, found before the parent's by FindFunction and
//   so by the generated event wrappers, the interface dispatchers (Execute_) and ProcessEvent by name,
//   while a direct _Implementation call still runs the native body;
// - an interface added with Implement is implemented in script only: ImplementsInterface holds, a
//   native Cast to the interface gives null, and every interface function the class does not name gets
//   a body that does nothing, so the call answers the zeroed result (false, 0, None, empty) instead
//   of reaching the interface's native thunk, which needs a native implementer;
// - a named function keeps the parent's flags, so an authority-only one is still skipped without
//   authority and a const or pure one stays so.
//
//     UClass* Adapter = FTestScriptClass(UTavrinCostAdapter_Auto::StaticClass())
//         .Function(TEXT("IsFree"), [](const FTestScriptCall& Call) { Call.Return(false); })
//         .Function(TEXT("GetItemCount"), [](const FTestScriptCall& Call)
//         {
//             Call.Return<int32>(Call.Param<FName>(TEXT("ItemId")) == FName(TEXT("Wood")) ? 50 : 0);
//         })
//         .Create();
//     UTavrinCostAdapter* Object = NewObject<UTavrinCostAdapter>(GetTransientPackage(), Adapter);
//
//     UClass* Inventory = FTestScriptClass(UActorComponent::StaticClass())
//         .Implement(UTavrinInventoryInterface::StaticClass())
//         .Function(TEXT("TavrinGetItemCount"), [](const FTestScriptCall& Call) { Call.Return<int32>(7); })
//         .Create();
//
// Classes live until the object system shuts down, like the compiled-in ones; every Create makes a
// new class, so each test may make its own. A body that captures a test's locals by reference must
// not run after the test: make objects of the class only inside it.
#pragma once

#include "CoreMinimal.h"
#include "Templates/Function.h"
#include "UObject/Class.h"
#include "UObject/UnrealType.h"

/** One call of a script body: the object it runs on, the function called and its parameter block. */
struct FTestScriptCall
{
	UObject* Self = nullptr;
	UFunction* Function = nullptr;
	void* Parms = nullptr;

	/** The parameter of that name ("ReturnValue" for the result); it must exist and be the size of T. */
	template <class T>
	T& Param(const TCHAR* Name) const
	{
		return *static_cast<T*>(ParamAddress(Name, sizeof(T)));
	}

	template <class T>
	void Return(const T& Value) const
	{
		Param<T>(TEXT("ReturnValue")) = Value;
	}

	/** The object as T; it must be one. */
	template <class T>
	T* SelfAs() const
	{
		T* Typed = Cast<T>(Self);
		checkf(Typed, TEXT("A script body ran on an object of another class"));
		return Typed;
	}

private:
	void* ParamAddress(const TCHAR* Name, int32 Size) const;
};

using FTestScriptBody = TFunction<void(const FTestScriptCall& Call)>;

class FTestScriptClass
{
public:
	/** Name defaults to a unique one; the class is named "<Name>_C", as script classes are. */
	explicit FTestScriptClass(UClass* InParentClass, const TCHAR* InName = nullptr);

	/**
	 * Gives the function of that name a body: an event of the parent class (native or script-only)
	 * or a function of an interface the parent or this class implements.
	 */
	FTestScriptClass& Function(const TCHAR* FunctionName, FTestScriptBody Body);

	/** The class implements the interface in script only. */
	FTestScriptClass& Implement(UClass* InterfaceClass);

	/** Makes the class; once per builder. */
	UClass* Create();

private:
	struct FNamedBody
	{
		FName Name;
		FTestScriptBody Body;
	};

	UFunction* FindOverridden(FName FunctionName) const;

	UClass* ParentClass = nullptr;
	FString Name;
	TArray<FNamedBody> Bodies;
	TArray<UClass*> Interfaces;
	bool bCreated = false;
};
