// UObject itself: construction from the object initializer, names and paths, flags, lifetime and
// reflected function calls.
#include "UObject/Object.h"

#include "ObjectSystemInternals.h"
#include "UObject/Class.h"
#include "UObject/Package.h"
#include "UObject/Stack.h"
#include "UObject/UObjectArray.h"
#include "UObject/UnrealType.h"

#include <cstdio>

namespace
{
	// Initializers of the objects now under construction, innermost last, which is how a
	// constructor without arguments finds its own. The pointers are borrowed, and
	// GInitializerDepth is both the count and the next free slot: at depth 2 the current one is in
	// slot 1.
	constexpr int32 MaxConstructionDepth = 256;
	FObjectInitializer* GInitializerStack[MaxConstructionDepth];
	int32 GInitializerDepth = 0;
}

FObjectInitializer* FObjectInitializer::Get()
{
	return GInitializerDepth > 0 ? GInitializerStack[GInitializerDepth - 1] : nullptr;
}

namespace UE::CoreUObject::Private
{
	void PushInitializer(FObjectInitializer* Initializer)
	{
		// Tested before the write, so a push at depth 256 fails here instead of storing past slot
		// 255.
		checkf(GInitializerDepth < MaxConstructionDepth, TEXT("Objects constructed inside each other too deeply"));
		GInitializerStack[GInitializerDepth++] = Initializer;
	}

	void PopInitializer()
	{
		// A pop must pair with an earlier push. The slot keeps its old pointer, which Get no
		// longer reaches.
		check(GInitializerDepth > 0);
		--GInitializerDepth;
	}
}

void ReportAbstractConstruction(const FObjectInitializer& X)
{
	checkf(false, TEXT("Cannot construct '%s': its class is abstract in C++"), *X.GetName().ToString());
}

UObject::UObject()
{
	FObjectInitializer* Initializer = FObjectInitializer::Get();
	// Comparing with this also catches a plain new run while another object is being built: an
	// initializer exists then, but it belongs to that other object.
	checkf(Initializer && Initializer->GetObj() == this, TEXT("Objects are made with NewObject, not with new"));
	InitFromInitializer(*Initializer);
}

UObject::UObject(const FObjectInitializer& ObjectInitializer)
{
	checkf(ObjectInitializer.GetObj() == this, TEXT("Objects are made with NewObject, not with new"));
	InitFromInitializer(ObjectInitializer);
}

void UObject::InitFromInitializer(const FObjectInitializer& Initializer)
{
	ObjectFlags = Initializer.GetFlags();
	ClassPrivate = Initializer.GetClass();
	NamePrivate = Initializer.GetName();
	OuterPrivate = Initializer.GetOuter();
	// Comes last so that the object is registered with its flags, class, name and outer already
	// set.
	FObjectSystemInternals::Register(this);
}

UObject::~UObject() = default;

// Climbs to the object that has no outer, which may be this one. The downcast is unchecked, so the
// chain has to end in a UPackage.
UPackage* UObject::GetOutermost() const
{
	const UObject* Top = this;
	while (Top->GetOuter())
	{
		Top = Top->GetOuter();
	}
	return static_cast<UPackage*>(const_cast<UObject*>(Top));
}

namespace
{
	bool IsPackage(const UObject* Object)
	{
		return Object && Object->GetClass() == UPackage::StaticClass();
	}
}

// Recursion puts the outermost name first. Actor in Level in World in the package /Game/Map gives
// "/Game/Map.World:Level.Actor"; with World as StopOuter the result is "Level.Actor".
FString UObject::GetPathName(const UObject* StopOuter) const
{
	if (this == StopOuter)
	{
		return FString(TEXT("None"));
	}
	FString Result;
	if (OuterPrivate && OuterPrivate != StopOuter)
	{
		Result = OuterPrivate->GetPathName(StopOuter);
		// The first object below a package follows a '.'; what is inside that object follows a ':'.
		const bool bSubObjectOfTopLevel = !IsPackage(OuterPrivate) && IsPackage(OuterPrivate->GetOuter());
		Result += bSubObjectOfTopLevel ? TEXT(":") : TEXT(".");
	}
	Result += GetName();
	return Result;
}

FString UObject::GetFullName(const UObject* StopOuter) const
{
	return (ClassPrivate ? ClassPrivate->GetName() : FString(TEXT("None"))) + TEXT(" ") + GetPathName(StopOuter);
}

// An object is not in itself. A null SomeOuter gives true.
bool UObject::IsIn(const UObject* SomeOuter) const
{
	for (const UObject* Outer = GetOuter(); Outer; Outer = Outer->GetOuter())
	{
		if (Outer == SomeOuter)
		{
			return true;
		}
	}
	return SomeOuter == nullptr;
}

// A null NewOuter keeps the present outer, and a null or empty NewName asks for a unique name in
// the target outer. If another object holds the target name there, nothing changes and the result
// is false.
bool UObject::Rename(const TCHAR* NewName, UObject* NewOuter)
{
	UObject* const TargetOuter = NewOuter ? NewOuter : OuterPrivate;
	const FName TargetName = (NewName && *NewName) ? FName(NewName) : MakeUniqueObjectName(TargetOuter, ClassPrivate);
	UObject* Existing = FObjectSystemInternals::FindInHash(TargetOuter, TargetName);
	if (Existing && Existing != this)
	{
		return false;
	}
	// The hash is searched by outer and name, so the entry has to go before either field changes.
	FObjectSystemInternals::RemoveFromHash(this);
	NamePrivate = TargetName;
	OuterPrivate = TargetOuter;
	// A pending-kill object has given up its name and stays out of the hash.
	if (!IsPendingKill())
	{
		FObjectSystemInternals::AddToHash(this);
	}
	return true;
}

bool UObject::IsA(const UClass* SomeBase) const
{
	return SomeBase && ClassPrivate && ClassPrivate->IsChildOf(SomeBase);
}

// Flags on an outer count too, so an object inside a template is one as well without carrying the
// flag itself.
bool UObject::IsTemplate(EObjectFlags TemplateTypes) const
{
	for (const UObject* Test = this; Test; Test = Test->GetOuter())
	{
		if (Test->HasAnyFlags(TemplateTypes))
		{
			return true;
		}
	}
	return false;
}

// With class B derived from A, an ordinary B object gets B's default object, while B's default
// object gets A's. The default object of a class without a parent gets null.
UObject* UObject::GetArchetype() const
{
	if (HasAnyFlags(RF_ClassDefaultObject))
	{
		UClass* Super = ClassPrivate ? ClassPrivate->GetSuperClass() : nullptr;
		return Super ? Super->GetDefaultObject() : nullptr;
	}
	return ClassPrivate ? ClassPrivate->GetDefaultObject() : nullptr;
}

void UObject::MarkPendingKill()
{
	if (IsPendingKill())
	{
		return;
	}
	SetFlags(RF_PendingKill);
	// Its name is free again; its memory lives until teardown.
	FObjectSystemInternals::RemoveFromHash(this);
}

bool UObject::ConditionalBeginDestroy()
{
	if (HasAnyFlags(RF_BeginDestroyed))
	{
		return false;
	}
	MarkPendingKill();
	// Set before BeginDestroy runs, so an override that comes back here gets false and the
	// teardown is not started twice.
	SetFlags(RF_BeginDestroyed);
	BeginDestroy();
	return true;
}

void UObject::BeginDestroy()
{
}

void UObject::FinishDestroy()
{
	SetFlags(RF_FinishDestroyed);
}

void UObject::PostInitProperties()
{
}

void UObject::PostLoad()
{
}

UFunction* UObject::FindFunction(FName InName) const
{
	return ClassPrivate ? ClassPrivate->FindFunctionByName(InName) : nullptr;
}

UFunction* UObject::FindFunctionChecked(FName InName) const
{
	UFunction* Result = FindFunction(InName);
	checkf(Result, TEXT("Failed to find function %s in %s"), *InName.ToString(), *GetFullName());
	return Result;
}

void UObject::ProcessEvent(UFunction* Function, void* Parms)
{
	if (!Function || IsPendingKill())
	{
		return;
	}
	// The two bits are tested separately: with both set the remote call goes first and the local
	// body still runs, whatever CallRemoteFunction returned.
	const int32 Callspace = GetFunctionCallspace(Function, nullptr);
	if (Callspace & FunctionCallspace::Remote)
	{
		CallRemoteFunction(Function, Parms, nullptr, nullptr);
	}
	if ((Callspace & FunctionCallspace::Local) == 0)
	{
		return;
	}
	// An implementable event without a script body has no thunk: the zeroed result stands.
	if (Function->GetNativeFunc())
	{
		FFrame Stack(this, Function, Parms);
		// The return value lives inside the caller's parameter block: offset 8 means eight bytes
		// past Parms. MAX_uint16 marks a function without one, and Result is then null.
		void* const Result = (Parms && Function->ReturnValueOffset != MAX_uint16) ? (uint8*)Parms + Function->ReturnValueOffset : nullptr;
		Function->Invoke(this, Stack, Result);
	}
}

int32 UObject::GetFunctionCallspace(UFunction* Function, FFrame* Stack)
{
	(void)Function;
	(void)Stack;
	return FunctionCallspace::Local;
}

bool UObject::CallRemoteFunction(UFunction* Function, void* Parms, FOutParmRec* OutParms, FFrame* Stack)
{
	(void)Function;
	(void)Parms;
	(void)OutParms;
	(void)Stack;
	return false;
}

FunctionCallspace::Type UObject::GetFunctionCallspaceForRole(const UFunction* Function, bool bHasAuthority)
{
	if (!Function)
	{
		return FunctionCallspace::Absorbed;
	}
	// Must come before the net test below, which would answer Local for an authority-only function
	// that lacks FUNC_Net.
	if (Function->HasAnyFunctionFlags(FUNC_BlueprintAuthorityOnly) && !bHasAuthority)
	{
		return FunctionCallspace::Absorbed;
	}
	if (!Function->HasAnyFunctionFlags(FUNC_Net) || bHasAuthority)
	{
		return FunctionCallspace::Local;
	}
	// No connection yet: a request to the server from a client goes nowhere; what the server
	// would send to clients is what a client runs itself.
	if (Function->HasAnyFunctionFlags(FUNC_NetServer))
	{
		return FunctionCallspace::Absorbed;
	}
	return FunctionCallspace::Local;
}

bool UObject::IsNameStableForNetworking() const
{
	return HasAnyFlags((EObjectFlags)(RF_WasLoaded | RF_DefaultSubObject));
}

bool UObject::IsFullNameStableForNetworking() const
{
	const UObject* Outer = GetOuter();
	if (Outer && !Outer->IsNameStableForNetworking())
	{
		return false;
	}
	return IsNameStableForNetworking();
}

bool UObject::IsSupportedForNetworking() const
{
	return IsFullNameStableForNetworking();
}

UObject* UObject::CreateDefaultSubobject(FName SubobjectName, UClass* ReturnType, UClass* ClassToCreateByDefault, bool bIsRequired, bool bIsTransient)
{
	(void)bIsRequired;
	UClass* const Class = ClassToCreateByDefault ? ClassToCreateByDefault : ReturnType;
	checkf(Class && (!ReturnType || Class->IsChildOf(ReturnType)), TEXT("Sub-object %s has no usable class"), *SubobjectName.ToString());
	// Public and transient carry over from the owner. A public, non-transient template gives its
	// sub-object RF_DefaultSubObject, RF_Public and, from the test below, RF_ArchetypeObject.
	EObjectFlags Flags = (EObjectFlags)(RF_DefaultSubObject | (ObjectFlags & (RF_Public | RF_Transient)));
	if (IsTemplate())
	{
		Flags |= RF_ArchetypeObject;
	}
	if (bIsTransient)
	{
		Flags |= RF_Transient;
	}
	return NewObject<UObject>(this, Class, SubobjectName, Flags);
}

void* UObject::GetInterfaceAddress(UClass* InterfaceClass)
{
	// The implemented interfaces come from the registrations, which may still be queued.
	ProcessNewlyLoadedUObjects();
	if (!InterfaceClass || !ClassPrivate)
	{
		return nullptr;
	}
	// Searches the object's own class before its parents. PointerOffset counts from the start of
	// this object: 0x28 on an object at 0x1000 gives 0x1028.
	for (const UClass* Class = ClassPrivate; Class; Class = Class->GetSuperClass())
	{
		for (const FImplementedInterface& Implemented : Class->Interfaces)
		{
			if (Implemented.Class && Implemented.Class->IsChildOf(InterfaceClass) && !Implemented.bImplementedByK2)
			{
				return (uint8*)this + Implemented.PointerOffset;
			}
		}
	}
	return nullptr;
}

void* FindNativeInterfaceAddress(UObject* Object, const UClass* InterfaceClass)
{
	return Object ? Object->GetInterfaceAddress(const_cast<UClass*>(InterfaceClass)) : nullptr;
}

bool IsValid(const UObject* Test)
{
	// Reads the object's flags, so a non-null pointer must still lead to allocated memory;
	// IsValidDelegateObject takes pointers that may not.
	return Test != nullptr && !Test->IsPendingKill();
}

bool IsValidDelegateObject(const UObject* Object)
{
	if (!Object)
	{
		return false;
	}
	// The object may have been freed already: only a live address may be read through.
	return FObjectSystemInternals::IsLiveAddress(Object) && !Object->IsPendingKill();
}

// ---- the object system's own classes

IMPLEMENT_CLASS(UObject, 0)
IMPLEMENT_CLASS(UPackage, 0)

UClass* Z_Construct_UClass_UObject()
{
	UClass* Class = UObject::StaticClass();
	if (!Class->IsLinked())
	{
		Class->Link();
	}
	return Class;
}

UClass* Z_Construct_UClass_UPackage()
{
	UClass* Class = UPackage::StaticClass();
	if (!Class->IsLinked())
	{
		Class->Link();
	}
	return Class;
}
