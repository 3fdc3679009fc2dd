// UObject: the base of every reflected class: its name, outer, class, flags and function calls.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "UObject/Script.h"
#include "UObject/UObjectGlobals.h"

class FProperty;
struct FFrame;
struct FOutParmRec;

class COREUOBJECT_API UObject
{
	DECLARE_INTRINSIC_CLASS_BODY(UObject, UObject, CLASS_Native)
	DEFINE_DEFAULT_OBJECT_INITIALIZER_CONSTRUCTOR_CALL(UObject)
	static const TCHAR* StaticConfigName() { return TEXT("Engine"); }

public:
	/** Takes name, outer, class and flags from the object initializer of the construction under way. */
	UObject();
	explicit UObject(const FObjectInitializer& ObjectInitializer);
	virtual ~UObject();

	UObject(const UObject&) = delete;

	// ---- identity

	UClass* GetClass() const { return ClassPrivate; }
	FName GetFName() const { return NamePrivate; }
	FString GetName() const { return NamePrivate.ToString(); }
	UObject* GetOuter() const { return OuterPrivate; }
	/** The package at the end of the outer chain (the object itself when it is a package). */
	UPackage* GetOutermost() const;
	UPackage* GetPackage() const { return GetOutermost(); }
	/** "/Script/M.Default__Foo"; ':' follows the first object below a package: "/Game/Map.Map:Level.Actor". */
	FString GetPathName(const UObject* StopOuter = nullptr) const;
	/** "Class Path". */
	FString GetFullName(const UObject* StopOuter = nullptr) const;
	int32 GetUniqueID() const { return InternalIndex; }
	/** Renames within the same or a new outer; returns false when the name is taken. */
	bool Rename(const TCHAR* NewName = nullptr, UObject* NewOuter = nullptr);

	template <typename T>
	T* GetTypedOuter() const
	{
		for (UObject* Outer = GetOuter(); Outer; Outer = Outer->GetOuter())
		{
			if (Outer->IsA(T::StaticClass()))
			{
				return static_cast<T*>(Outer);
			}
		}
		return nullptr;
	}

	bool IsIn(const UObject* SomeOuter) const;

	// ---- flags

	EObjectFlags GetFlags() const { return ObjectFlags; }
	bool HasAnyFlags(EObjectFlags Flags) const { return (ObjectFlags & Flags) != 0; }
	bool HasAllFlags(EObjectFlags Flags) const { return (ObjectFlags & Flags) == Flags; }
	void SetFlags(EObjectFlags Flags) { ObjectFlags |= Flags; }
	void ClearFlags(EObjectFlags Flags) { ObjectFlags &= ~Flags; }

	// ---- type tests

	bool IsA(const UClass* SomeBase) const;
	template <typename T>
	bool IsA() const
	{
		return IsA(T::StaticClass());
	}
	template <typename InterfaceType>
	bool Implements() const;

	/** The class default object or an archetype, or an object inside one. */
	bool IsTemplate(EObjectFlags TemplateTypes = (EObjectFlags)(RF_ArchetypeObject | RF_ClassDefaultObject)) const;
	UObject* GetArchetype() const;

	// ---- lifetime

	bool IsPendingKill() const { return HasAnyFlags(RF_PendingKill); }
	/** Marks the object dead at once: weak pointers read null; the memory lives until teardown. */
	void MarkPendingKill();
	bool ConditionalBeginDestroy();
	virtual void BeginDestroy();
	virtual void FinishDestroy();
	bool IsPendingKillOrUnreachable() const { return IsPendingKill(); }

	virtual void PostInitProperties();
	virtual void PostLoad();
	virtual void PostCDOContruct() {}

	virtual class UWorld* GetWorld() const { return nullptr; }

	// ---- functions and remote calls

	UFunction* FindFunction(FName InName) const;
	UFunction* FindFunctionChecked(FName InName) const;
	/** Runs a reflected function with a parameter block laid out as its parameters. */
	virtual void ProcessEvent(UFunction* Function, void* Parms);
	/** Where a call of the function runs; the object system answers Local. */
	virtual int32 GetFunctionCallspace(UFunction* Function, FFrame* Stack);
	/** Hands a call to the network layer; without one nothing is sent. */
	virtual bool CallRemoteFunction(UFunction* Function, void* Parms, FOutParmRec* OutParms, FFrame* Stack);
	/** Whether every machine gives this object the same name under its outer (loaded, or a default subobject). */
	virtual bool IsNameStableForNetworking() const;
	/** The same for this object and its whole outer chain. */
	virtual bool IsFullNameStableForNetworking() const;
	/** Whether a reference to this object can travel over the network. */
	virtual bool IsSupportedForNetworking() const;
	/**
	 * The role rule of remote and authority-only calls before a network layer exists: an
	 * authority-only function is absorbed without authority; with authority every call runs
	 * locally; without it a Server call is dropped and Client or NetMulticast calls run locally.
	 */
	static FunctionCallspace::Type GetFunctionCallspaceForRole(const UFunction* Function, bool bHasAuthority);

	// ---- configuration (defined with the config system)

	void LoadConfig(UClass* ConfigClass = nullptr, const TCHAR* Filename = nullptr, uint32 PropagationFlags = 0, FProperty* PropertyToLoad = nullptr);
	void ReloadConfig(UClass* ConfigClass = nullptr, const TCHAR* Filename = nullptr, uint32 PropagationFlags = 0, FProperty* PropertyToLoad = nullptr);

	// ---- sub-objects

	UObject* CreateDefaultSubobject(FName SubobjectName, UClass* ReturnType, UClass* ClassToCreateByDefault, bool bIsRequired, bool bIsTransient);
	template <class TReturnType>
	TReturnType* CreateDefaultSubobject(FName SubobjectName, bool bTransient = false)
	{
		UClass* ReturnType = TReturnType::StaticClass();
		return static_cast<TReturnType*>(CreateDefaultSubobject(SubobjectName, ReturnType, ReturnType, true, bTransient));
	}

	/** The native interface inside this object for an interface class, or nullptr. */
	void* GetInterfaceAddress(UClass* InterfaceClass);
	const void* GetInterfaceAddress(UClass* InterfaceClass) const { return const_cast<UObject*>(this)->GetInterfaceAddress(InterfaceClass); }

private:
	void InitFromInitializer(const FObjectInitializer& Initializer);

	friend class FUObjectArray;
	friend class UClass;
	friend struct FObjectSystemInternals;

	EObjectFlags ObjectFlags = RF_NoFlags;
	int32 InternalIndex = -1;
	UClass* ClassPrivate = nullptr;
	FName NamePrivate;
	UObject* OuterPrivate = nullptr;
};

template <class TReturnType>
TReturnType* FObjectInitializer::CreateDefaultSubobject(UObject* SubobjectOuter, FName SubobjectName, bool bTransient) const
{
	return SubobjectOuter->CreateDefaultSubobject<TReturnType>(SubobjectName, bTransient);
}

/** False for null and for objects marked pending kill. */
COREUOBJECT_API bool IsValid(const UObject* Test);

COREUOBJECT_API UClass* Z_Construct_UClass_UObject();

#include "UObject/Class.h"
