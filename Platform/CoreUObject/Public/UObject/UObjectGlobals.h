// Creating, finding and loading objects; the registration of compiled-in types.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"

class UObject;
class UClass;
class UPackage;

/** What a constructor is told about the object being constructed. */
class COREUOBJECT_API FObjectInitializer
{
public:
	FObjectInitializer() = default;
	FObjectInitializer(UObject* InObj, UClass* InClass, UObject* InOuter, FName InName, EObjectFlags InFlags)
		: Obj(InObj)
		, Class(InClass)
		, Outer(InOuter)
		, Name(InName)
		, Flags(InFlags)
	{
	}

	UObject* GetObj() const { return Obj; }
	UClass* GetClass() const { return Class; }
	UObject* GetOuter() const { return Outer; }
	FName GetName() const { return Name; }
	EObjectFlags GetFlags() const { return Flags; }
	UObject* GetArchetype() const { return nullptr; }

	template <class TReturnType>
	TReturnType* CreateDefaultSubobject(UObject* SubobjectOuter, FName SubobjectName, bool bTransient = false) const;

	/** The initializer of the innermost construction under way, or nullptr. */
	static FObjectInitializer* Get();

private:
	UObject* Obj = nullptr;
	UClass* Class = nullptr;
	UObject* Outer = nullptr;
	FName Name;
	EObjectFlags Flags = RF_NoFlags;
};

struct COREUOBJECT_API FStaticConstructObjectParameters
{
	explicit FStaticConstructObjectParameters(const UClass* InClass)
		: Class(InClass)
	{
	}

	const UClass* Class;
	UObject* Outer = nullptr;
	FName Name;
	EObjectFlags SetFlags = RF_NoFlags;
	UObject* Template = nullptr;
};

COREUOBJECT_API UPackage* GetTransientPackage();

/** Allocates and constructs an object; the class's constructor runs, then PostInitProperties. */
COREUOBJECT_API UObject* StaticConstructObject_Internal(const FStaticConstructObjectParameters& Params);

/** A name not used by any object of the outer: "<Class>_<N>". */
COREUOBJECT_API FName MakeUniqueObjectName(UObject* Outer, const UClass* Class, FName BaseName = NAME_None);

template <class T>
T* NewObject(UObject* Outer, const UClass* Class, FName Name = NAME_None, EObjectFlags Flags = RF_NoFlags, UObject* Template = nullptr)
{
	FStaticConstructObjectParameters Params(Class);
	Params.Outer = Outer;
	Params.Name = Name;
	Params.SetFlags = Flags;
	Params.Template = Template;
	return static_cast<T*>(StaticConstructObject_Internal(Params));
}

template <class T>
T* NewObject(UObject* Outer = (UObject*)GetTransientPackage())
{
	return NewObject<T>(Outer, T::StaticClass());
}

template <class T>
T* NewObject(UObject* Outer, FName Name, EObjectFlags Flags = RF_NoFlags)
{
	return NewObject<T>(Outer, T::StaticClass(), Name, Flags);
}

/** The package of that name, made when there is none yet. */
COREUOBJECT_API UPackage* CreatePackage(const TCHAR* PackageName);
COREUOBJECT_API UPackage* FindPackage(UObject* InOuter, const TCHAR* PackageName);

/**
 * Finds an object by name below an outer, or by its full path ("/Script/M.Foo",
 * "/Game/Map.Map:Level.Actor") with a null outer. Objects marked pending kill are not found.
 */
COREUOBJECT_API UObject* StaticFindObject(UClass* Class, UObject* InOuter, const TCHAR* Name, bool bExactClass = false);
COREUOBJECT_API UObject* StaticFindObjectFast(UClass* Class, UObject* InOuter, FName InName, bool bExactClass = false);

namespace UE::CoreUObject::Private
{
	/**
	 * A path as StaticFindObject reads it, decoration stripped: the names between its '.' and ':'
	 * separators, or bNone for a path that names nothing. Code that looks the same path up again
	 * and again keeps this and skips reading the text each time.
	 */
	struct FParsedObjectPath
	{
		TArray<FName> Parts;
		bool bNone = true;
	};

	COREUOBJECT_API void ParseObjectPath(const TCHAR* Name, FParsedObjectPath& OutPath);
	/** StaticFindObject(Class, InOuter, Name) for the parsed form of Name. */
	COREUOBJECT_API UObject* FindObjectByParsedPath(UClass* Class, UObject* InOuter, const FParsedObjectPath& Path, bool bExactClass = false);
}

/** Flags of StaticLoadObject and LoadObject. */
enum ELoadFlags
{
	LOAD_None = 0x00000000,
	/** A missing object is no problem worth a message. */
	LOAD_NoWarn = 0x00000008,
	/** The caller reports failures itself. */
	LOAD_Quiet = 0x00002000,
};

/**
 * An object in memory, else its asset loaded from the content mounts (docs/ASSETS.md). None when
 * there is neither or the object is not of the class; why is said once on standard error unless
 * LOAD_Quiet or LOAD_NoWarn is given (a broken asset file is always reported).
 */
COREUOBJECT_API UObject* StaticLoadObject(UClass* Class, UObject* InOuter, const TCHAR* Name, const TCHAR* Filename = nullptr, uint32 LoadFlags = 0);
COREUOBJECT_API UClass* StaticLoadClass(UClass* BaseClass, UObject* InOuter, const TCHAR* Name, const TCHAR* Filename = nullptr, uint32 LoadFlags = 0);

template <class T>
T* FindObject(UObject* Outer, const TCHAR* Name, bool bExactClass = false)
{
	return static_cast<T*>(StaticFindObject(T::StaticClass(), Outer, Name, bExactClass));
}

template <class T>
T* FindObjectFast(UObject* Outer, FName Name, bool bExactClass = false)
{
	return static_cast<T*>(StaticFindObjectFast(T::StaticClass(), Outer, Name, bExactClass));
}

template <class T>
T* FindObjectChecked(UObject* Outer, const TCHAR* Name, bool bExactClass = false)
{
	T* Result = FindObject<T>(Outer, Name, bExactClass);
	checkf(Result, TEXT("Failed to find object '%s'"), Name);
	return Result;
}

template <class T>
T* LoadObject(UObject* Outer, const TCHAR* Name, const TCHAR* Filename = nullptr, uint32 LoadFlags = 0)
{
	return static_cast<T*>(StaticLoadObject(T::StaticClass(), Outer, Name, Filename, LoadFlags));
}

template <class T>
UClass* LoadClass(UObject* Outer, const TCHAR* Name, const TCHAR* Filename = nullptr, uint32 LoadFlags = 0)
{
	return StaticLoadClass(T::StaticClass(), Outer, Name, Filename, LoadFlags);
}

/** Marks and frees every object inside Outer (its outer chain reaches it), and Outer itself. */
COREUOBJECT_API void DestroyObjectsWithOuter(UObject* Outer);

/** Runs the queued registrations of compiled-in types; idempotent. */
COREUOBJECT_API void ProcessNewlyLoadedUObjects(FName Package = NAME_None, bool bCanProcessNewlyLoadedObjects = true);

/** Destroys every object and all reflection data; runs at process exit too. */
COREUOBJECT_API void UObjectSystemShutdown();

/** Queues the compiled-in types of one module for ProcessNewlyLoadedUObjects. */
struct COREUOBJECT_API FRegisterCompiledInInfo
{
	FRegisterCompiledInInfo(const TCHAR* PackageName,
		UClass* (*const* Classes)(), int32 NumClasses,
		UScriptStruct* (*const* Structs)(), int32 NumStructs,
		UEnum* (*const* Enums)(), int32 NumEnums);
};
