// Creating, finding and destroying objects; the class objects of native classes and the
// registration of compiled-in types.
#include "UObject/UObjectGlobals.h"
#include "UObject/UObjectHash.h"

#include "ObjectSystemInternals.h"
#include "Loading/AssetLoader.h"
#include "UObject/Class.h"
#include "UObject/Package.h"
#include "UObject/UObjectArray.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_map>
#include <vector>

namespace UE::CoreUObject::Private
{
	// Calls must pair and nest: the initializer is pushed just before the constructor it serves
	// and popped right after, and one construction can start another.
	void PushInitializer(FObjectInitializer* Initializer);
	void PopInitializer();
}

namespace
{
	// Every object is allocated with one alignment, so that freeing one never needs its class
	// (which may be gone already during teardown).
	constexpr std::size_t ObjectAlignment = 16;

	// An object is identified by its outer and its name together, so the same name may occur under
	// different outers. A null outer is a valid key; packages are looked up that way.
	struct FNameKey
	{
		const UObject* Outer;
		FName Name;
		bool operator==(const FNameKey& Other) const { return Outer == Other.Outer && Name == Other.Name; }
	};

	struct FNameKeyHash
	{
		std::size_t operator()(const FNameKey& Key) const
		{
			// The odd multiplier keeps distinct name hashes distinct while spreading them over the
			// high bits, before the outer's address is mixed in.
			return std::hash<const void*>()(Key.Outer) ^ (std::size_t(GetTypeHash(Key.Name)) * 0x9E3779B97F4A7C15ull);
		}
	};

	struct FObjectTables
	{
		// Holds one object per outer and name: a later one with the same key replaces the earlier
		// entry, though both may still be in memory.
		std::unordered_map<FNameKey, UObject*, FNameKeyHash> NameHash;
		// Lets an address be tested without dereferencing it, which matters when the pointer may
		// already be dangling.
		std::unordered_map<const UObject*, int32> LiveAddresses;
		std::unordered_map<const UClass*, int32> UniqueNameCounters;
	};

	// Made on first use and freed by the shutdown; a plain pointer has no destructor that could
	// run before the shutdown at process exit.
	FObjectTables* GTables = nullptr;
	// True while UObjectSystemShutdown tears everything down. It stops the shutdown from
	// re-entering itself and makes DestroyObjectsWithOuter do nothing meanwhile.
	bool GShuttingDown = false;
	// Stays true after a shutdown, so tables made again later do not register a second exit
	// handler.
	bool GExitHandlerRegistered = false;

	// Creates the tables on demand. Look-ups and removals test GTables directly instead, so they
	// neither bring the tables back after a shutdown nor create them just to find nothing.
	FObjectTables& Tables()
	{
		if (!GTables)
		{
			GTables = new FObjectTables();
		}
		if (!GExitHandlerRegistered)
		{
			GExitHandlerRegistered = true;
			// Exit handlers and static destructors run in reverse order of registration, so the
			// shutdown runs before statics constructed earlier than this point are destroyed.
			std::atexit(&UObjectSystemShutdown);
		}
		return *GTables;
	}

	// Only pointers are kept, so the name and the arrays must stay valid until
	// ProcessNewlyLoadedUObjects has run them. Each array holds functions that return the type
	// object.
	struct FPendingRegistration
	{
		const TCHAR* PackageName;
		UClass* (*const* Classes)();
		int32 NumClasses;
		UScriptStruct* (*const* Structs)();
		int32 NumStructs;
		UEnum* (*const* Enums)();
		int32 NumEnums;
	};

	// Filled during static initialisation, so a function-local static.
	std::vector<FPendingRegistration>& PendingRegistrations()
	{
		// Constructed by the first registration that asks for it, whichever source file that comes
		// from, so the order of static initialisation does not matter.
		static std::vector<FPendingRegistration> Pending;
		return Pending;
	}

	UPackage* GTransientPackage = nullptr;

	void* AllocateObjectMemory(std::size_t Size)
	{
		// This form of operator new throws on failure rather than returning null, so the memory
		// can be cleared at once. It must be released with the same alignment, as DestroyAndFree
		// does.
		void* Memory = ::operator new(Size, std::align_val_t(ObjectAlignment));
		std::memset(Memory, 0, Size);
		return Memory;
	}
}

// ---- internals

void FObjectSystemInternals::Register(UObject* Object)
{
	// Gives the object its array slot, then records its address and name. An object without a name
	// still counts as live but cannot be found through the hash.
	FObjectTables& T = Tables();
	Object->InternalIndex = GUObjectArray.AllocateIndex(Object);
	T.LiveAddresses[Object] = Object->InternalIndex;
	AddToHash(Object);
}

void FObjectSystemInternals::AddToHash(UObject* Object)
{
	if (!Object->NamePrivate.IsNone())
	{
		// Assignment overwrites, so the newest object with this outer and name is the one later
		// look-ups find.
		Tables().NameHash[FNameKey{ Object->OuterPrivate, Object->NamePrivate }] = Object;
	}
}

// The key is built from the object's current outer and name, so this must be called before either
// changes; afterwards the old entry would no longer be found.
void FObjectSystemInternals::RemoveFromHash(UObject* Object)
{
	if (!GTables)
	{
		return;
	}
	auto Found = GTables->NameHash.find(FNameKey{ Object->OuterPrivate, Object->NamePrivate });
	// The entry may already belong to a newer object that took over the name. Comparing the
	// pointer keeps the old object from removing its replacement.
	if (Found != GTables->NameHash.end() && Found->second == Object)
	{
		GTables->NameHash.erase(Found);
	}
}

// May return an object that is pending kill; StaticFindObjectFast filters those out, while callers
// that use the hash directly get them as they are.
UObject* FObjectSystemInternals::FindInHash(const UObject* Outer, FName Name)
{
	if (!GTables)
	{
		return nullptr;
	}
	auto Found = GTables->NameHash.find(FNameKey{ Outer, Name });
	return Found != GTables->NameHash.end() ? Found->second : nullptr;
}

// Does not touch the object array: both the shutdown and DestroyObjectsWithOuter clear the slot
// first, so that it never points at freed memory.
void FObjectSystemInternals::DestroyAndFree(UObject* Object)
{
	if (GTables)
	{
		// Erased before the destructor runs, so IsLiveAddress already answers false for this
		// object while it is being destroyed.
		GTables->LiveAddresses.erase(Object);
	}
	Object->~UObject();
	::operator delete((void*)Object, std::align_val_t(ObjectAlignment));
}

// The shutdown calls this after marking the objects and before freeing them, so destructors find
// nothing by name. LiveAddresses is kept, so address checks still work.
void FObjectSystemInternals::ClearHash()
{
	if (GTables)
	{
		GTables->NameHash.clear();
	}
}

bool FObjectSystemInternals::IsLiveAddress(const UObject* Object)
{
	return GTables && GTables->LiveAddresses.count(Object) != 0;
}

bool FObjectSystemInternals::IsShuttingDown()
{
	return GShuttingDown;
}

// ---- construction

FName MakeUniqueObjectName(UObject* Outer, const UClass* Class, FName BaseName)
{
	const FString Base = BaseName.IsNone() ? (Class ? Class->GetName() : FString(TEXT("Object"))) : BaseName.ToString();
	// The counter belongs to the class, not to the outer or base name. With a fresh counter, base
	// names A and then B for the same class give "A_0" and "B_1".
	int32& Counter = Tables().UniqueNameCounters[Class];
	for (;;)
	{
		// The counter advances even when the candidate is taken, so the loop moves on to the next
		// number and later calls do not retry the ones already used.
		const FName Candidate(*FString::Printf(TEXT("%s_%d"), *Base, Counter++));
		if (!FObjectSystemInternals::FindInHash(Outer, Candidate))
		{
			return Candidate;
		}
	}
}

// Builds an object in four steps: settle outer and name, retire a namesake, run the class
// constructor on zeroed memory, then call PostInitProperties on the finished object.
UObject* StaticConstructObject_Internal(const FStaticConstructObjectParameters& Params)
{
	UClass* const Class = const_cast<UClass*>(Params.Class);
	checkf(Class, TEXT("NewObject needs a class"));
	checkf(Class->ClassConstructor, TEXT("Class %s has no constructor"), *Class->GetName());
	// An abstract class may still be constructed for its class default object, which is what the
	// RF_ClassDefaultObject exception is for.
	checkf(!Class->HasAnyClassFlags(CLASS_Abstract) || (Params.SetFlags & RF_ClassDefaultObject) != 0,
		TEXT("Cannot create an object of the abstract class %s"), *Class->GetName());
	UObject* Outer = Params.Outer;
	// Packages may stay without an outer. This also ends the recursion: the transient package is
	// itself made here with the class UPackage, so it does not ask for the transient package
	// again.
	if (!Outer && Class != UPackage::StaticClass())
	{
		Outer = GetTransientPackage();
	}
	const FName Name = Params.Name.IsNone() ? MakeUniqueObjectName(Outer, Class) : Params.Name;
	if (UObject* Existing = FObjectSystemInternals::FindInHash(Outer, Name))
	{
		// The engine reconstructs in place; here the old object is marked dead and keeps its memory.
		Existing->MarkPendingKill();
	}
	// For a native class this is the size passed to GetPrivateStaticClassBody, so it has to cover
	// the whole C++ object the constructor will build.
	void* Memory = AllocateObjectMemory((std::size_t)Class->GetPropertiesSize());
	checkf(Class->ClassAlignment <= (int32)ObjectAlignment, TEXT("Class %s needs more alignment than objects get"), *Class->GetName());
	FObjectInitializer Initializer((UObject*)Memory, Class, Outer, Name, Params.SetFlags);
	UE::CoreUObject::Private::PushInitializer(&Initializer);
	Class->ClassConstructor(Initializer);
	UE::CoreUObject::Private::PopInitializer();
	UObject* Object = (UObject*)Memory;
	Object->PostInitProperties();
	return Object;
}

// ---- class objects of native classes

void GetPrivateStaticClassBody(
	const TCHAR* PackageName,
	const TCHAR* Name,
	UClass*& ReturnClass,
	void (*RegisterNativeFunc)(),
	uint32 InSize,
	uint32 InAlignment,
	EClassFlags InClassFlags,
	EClassCastFlags InClassCastFlags,
	const TCHAR* InConfigName,
	void (*InClassConstructor)(const FObjectInitializer&),
	UClass* (*InSuperClassFn)(),
	UClass* (*InWithinClassFn)())
{
	// Class objects cannot go through StaticConstructObject_Internal, because that needs a
	// finished class. The UClass is built by hand, with no class and no outer yet; both are filled
	// in further down.
	void* Memory = AllocateObjectMemory(sizeof(UClass));
	FObjectInitializer Initializer((UObject*)Memory, nullptr, nullptr, FName(Name), (EObjectFlags)(RF_Public | RF_Standalone | RF_Transient | RF_MarkAsNative));
	UE::CoreUObject::Private::PushInitializer(&Initializer);
	UClass* Class = ::new (Memory) UClass(Initializer);
	UE::CoreUObject::Private::PopInitializer();

	// Size, alignment, flags and constructor must be set before the class is published: creating
	// the package below may construct a UPackage from this very class object.
	Class->SetPropertiesSize((int32)InSize);
	Class->ClassAlignment = (int32)InAlignment;
	Class->ClassFlags = InClassFlags;
	Class->ClassCastFlags = InClassCastFlags;
	Class->ClassConfigName = FName(InConfigName);
	Class->ClassConstructor = InClassConstructor;
	// Published before anything below can ask for it again: super classes, the class of class
	// objects and the package all come back here.
	ReturnClass = Class;

	UClass* Super = InSuperClassFn();
	// A root class names itself as its super class. Storing null instead ends the chain; a
	// self-reference would make any walk up the super classes endless.
	Class->SetSuperStruct(Super != Class ? Super : nullptr);
	UClass* Within = InWithinClassFn();
	Class->ClassWithin = Within;
	// When UClass itself is being built, StaticClass gives back the pointer published above, so
	// UClass becomes its own class.
	FObjectSystemInternals::SetClass(Class, UClass::StaticClass());

	UPackage* Package = CreatePackage(PackageName);
	// The outer is part of the hash key, so the entry is removed under the old outer and added
	// again under the package. Changing the outer alone would leave the class unreachable by its
	// path.
	FObjectSystemInternals::RemoveFromHash(Class);
	FObjectSystemInternals::SetOuter(Class, Package);
	FObjectSystemInternals::AddToHash(Class);

	RegisterNativeFunc();
}

// ---- packages

UPackage* CreatePackage(const TCHAR* PackageName)
{
	checkf(PackageName && *PackageName, TEXT("A package needs a name"));
	const FName Name(PackageName);
	// Calling this again with the same name returns the existing package, so callers need not
	// check first.
	if (UObject* Existing = FObjectSystemInternals::FindInHash(nullptr, Name))
	{
		return static_cast<UPackage*>(Existing);
	}
	return NewObject<UPackage>(nullptr, UPackage::StaticClass(), Name, RF_Public);
}

// Unlike CreatePackage this never creates anything, and it returns null when the name belongs to
// an object that is not a package.
UPackage* FindPackage(UObject* InOuter, const TCHAR* PackageName)
{
	UObject* Found = FObjectSystemInternals::FindInHash(InOuter, FName(PackageName));
	return (Found && Found->IsA(UPackage::StaticClass())) ? static_cast<UPackage*>(Found) : nullptr;
}

UPackage* GetTransientPackage()
{
	if (!GTransientPackage || !IsValid(GTransientPackage))
	{
		GTransientPackage = CreatePackage(TEXT("/Engine/Transient"));
		GTransientPackage->SetFlags(RF_Transient);
	}
	return GTransientPackage;
}

// ---- finding and loading

namespace
{
	bool ClassMatches(const UObject* Object, const UClass* Class, bool bExactClass)
	{
		// A null class means that any object is accepted.
		if (!Class)
		{
			return true;
		}
		return bExactClass ? Object->GetClass() == Class : Object->IsA(Class);
	}

	/** "Class'/Path.Obj'" or a quoted path gives the bare path. */
	FString StripPathDecoration(const FString& In)
	{
		FString Path = In.TrimStartAndEnd();
		int32 Quote = INDEX_NONE;
		// In "Class'/P.O'" the length is 11 and the first quote is at 5, so Mid(6, 4) gives
		// "/P.O". A single quote at the very end is not a pair and is left alone.
		if (Path.FindChar(TEXT('\''), Quote) && Path.EndsWith(TEXT("'")) && Quote < Path.Len() - 1)
		{
			Path = Path.Mid(Quote + 1, Path.Len() - Quote - 2);
		}
		// Runs after the class prefix is gone, so a path wrapped in both kinds of quotes loses
		// both.
		if (Path.Len() >= 2 && Path[0] == TEXT('"') && Path[Path.Len() - 1] == TEXT('"'))
		{
			Path = Path.Mid(1, Path.Len() - 2);
		}
		return Path;
	}
}

UObject* StaticFindObjectFast(UClass* Class, UObject* InOuter, FName InName, bool bExactClass)
{
	UObject* Found = FObjectSystemInternals::FindInHash(InOuter, InName);
	return (Found && !Found->IsPendingKill() && ClassMatches(Found, Class, bExactClass)) ? Found : nullptr;
}

namespace UE::CoreUObject::Private
{
	void ParseObjectPath(const TCHAR* Name, FParsedObjectPath& OutPath)
	{
		// Both fields are reset first, so a caller may reuse the same structure and an early
		// return leaves it meaning "no object".
		OutPath.Parts.Reset();
		OutPath.bNone = true;
		if (!Name || !*Name)
		{
			return;
		}
		// Most paths come bare: they are read in place, without a copy.
		const int32 NameLen = FCString::Strlen(Name);
		const bool bDecorated = FChar::IsWhitespace(Name[0]) || FChar::IsWhitespace(Name[NameLen - 1]) || Name[0] == TEXT('"') || FCString::Strchr(Name, TEXT('\'')) != nullptr;
		FString Stripped;
		const TCHAR* Path = Name;
		int32 PathLen = NameLen;
		if (bDecorated)
		{
			Stripped = StripPathDecoration(FString(Name));
			// Path now points into Stripped, which is declared outside this block so that the
			// characters outlive it.
			Path = *Stripped;
			PathLen = Stripped.Len();
		}
		if (PathLen == 0 || (PathLen == 4 && FCString::Stricmp(Path, TEXT("None")) == 0))
		{
			return;
		}
		OutPath.bNone = false;
		// The package, then the '.' or ':' separated names below it; a separator at either end leaves an empty name.
		int32 Start = 0;
		while (true)
		{
			int32 End = Start;
			while (End < PathLen && Path[End] != TEXT('.') && Path[End] != TEXT(':'))
			{
				++End;
			}
			// A slash does not separate: "/Game/A.B:C" gives the three names "/Game/A", "B" and
			// "C".
			OutPath.Parts.Add(FName(End - Start, Path + Start));
			if (End >= PathLen)
			{
				break;
			}
			Start = End + 1;
		}
	}

	// Walks down one name at a time, each found object becoming the outer of the next. Class is
	// tested against the last object alone, and a missing or pending-kill object on the way ends
	// the search with null.
	UObject* FindObjectByParsedPath(UClass* Class, UObject* InOuter, const FParsedObjectPath& Path, bool bExactClass)
	{
		ProcessNewlyLoadedUObjects();
		if (Path.bNone || Path.Parts.Num() == 0)
		{
			return nullptr;
		}
		// Without an outer, the first name is the package's.
		int32 First = 0;
		UObject* Current = InOuter;
		if (!InOuter)
		{
			Current = StaticFindObjectFast(nullptr, nullptr, Path.Parts[0]);
			// A single name without an outer refers to the outermost object itself, normally a
			// package.
			if (Path.Parts.Num() == 1)
			{
				return (Current && ClassMatches(Current, Class, bExactClass)) ? Current : nullptr;
			}
			if (!Current)
			{
				return nullptr;
			}
			First = 1;
		}
		for (int32 Index = First; Index < Path.Parts.Num(); ++Index)
		{
			Current = StaticFindObjectFast(nullptr, Current, Path.Parts[Index]);
			if (!Current)
			{
				return nullptr;
			}
		}
		return (Current && Current != InOuter && ClassMatches(Current, Class, bExactClass)) ? Current : nullptr;
	}
}

UObject* StaticFindObject(UClass* Class, UObject* InOuter, const TCHAR* Name, bool bExactClass)
{
	if (!Name || !*Name)
	{
		return nullptr;
	}
	ProcessNewlyLoadedUObjects();
	UE::CoreUObject::Private::FParsedObjectPath Path;
	UE::CoreUObject::Private::ParseObjectPath(Name, Path);
	return UE::CoreUObject::Private::FindObjectByParsedPath(Class, InOuter, Path, bExactClass);
}

UObject* StaticLoadObject(UClass* Class, UObject* InOuter, const TCHAR* Name, const TCHAR* Filename, uint32 LoadFlags)
{
	(void)Filename;
	// Names relative to an outer only ever name objects in memory: assets are found by their full path.
	if (InOuter || !Name || !*Name)
	{
		// With an outer this is a search in memory, and nothing is loaded when it fails.
		return StaticFindObject(Class, InOuter, Name);
	}
	const bool bQuiet = (LoadFlags & (LOAD_Quiet | LOAD_NoWarn)) != 0;
	// "/Game/A" asks for the asset "/Game/A.A" unless a package is wanted.
	const FString Path = StripPathDecoration(FString(Name));
	int32 Separator = INDEX_NONE;
	const bool bPackageName = !Path.FindChar('.', Separator) && !Path.FindChar(':', Separator);
	const bool bWantsPackage = Class && Class->IsChildOf(UPackage::StaticClass());
	// A bare package name skips the search, since "/Game/A" would find the package rather than the
	// asset inside it. The search accepts any class, so an object of the wrong type is reported
	// below instead of being loaded again.
	UObject* Object = (bPackageName && !bWantsPackage) ? nullptr : StaticFindObject(UObject::StaticClass(), nullptr, *Path);
	// A request for a package is answered from memory only.
	if (!Object && !bWantsPackage)
	{
		Object = UE::CoreUObject::Loading::LoadAssetObject(Path, bQuiet);
	}
	if (Object && Class && !Object->IsA(Class))
	{
		if (!bQuiet)
		{
			UE::CoreUObject::Loading::ReportAssetProblem(Object->GetPathName(), 0, FString::Printf(TEXT("is a %s, not a %s"), *Object->GetClass()->GetName(), *Class->GetName()));
		}
		return nullptr;
	}
	return Object;
}

UClass* StaticLoadClass(UClass* BaseClass, UObject* InOuter, const TCHAR* Name, const TCHAR* Filename, uint32 LoadFlags)
{
	// Asking for UClass makes the cast below valid: anything else comes back as null.
	UObject* Found = StaticLoadObject(UClass::StaticClass(), InOuter, Name, Filename, LoadFlags);
	UClass* Class = static_cast<UClass*>(Found);
	return (Class && (!BaseClass || Class->IsChildOf(BaseClass))) ? Class : nullptr;
}

// ---- iteration

namespace
{
	// Visits objects in index order and skips freed slots and pending-kill objects. The count is
	// read once, so objects created by the visitor are not visited; slots are not reused, so
	// indices stay put meanwhile.
	template <typename Visitor>
	void ForEachLiveObject(Visitor&& Visit)
	{
		const int32 Num = GUObjectArray.GetObjectArrayNum();
		for (int32 Index = 0; Index < Num; ++Index)
		{
			const FUObjectItem* Item = GUObjectArray.IndexToObject(Index);
			if (Item && Item->Object && !Item->Object->IsPendingKill())
			{
				Visit(Item->Object);
			}
		}
	}
}

void ForEachObjectWithOuter(const UObject* Outer, TFunctionRef<void(UObject*)> Operation, bool bIncludeNestedObjects)
{
	TArray<UObject*> Found;
	// Collected first, so Operation may create objects freely. The list holds raw pointers, so it
	// must not free an object that is still ahead in it.
	GetObjectsWithOuter(Outer, Found, bIncludeNestedObjects);
	for (UObject* Object : Found)
	{
		Operation(Object);
	}
}

void GetObjectsWithOuter(const UObject* Outer, TArray<UObject*>& Results, bool bIncludeNestedObjects)
{
	ForEachLiveObject([&](UObject* Object)
	{
		// The two modes treat a null outer differently: the direct one finds objects without an
		// outer, the nested one finds nothing. Results are appended to what the array already
		// holds.
		if (bIncludeNestedObjects ? (Object != Outer && Outer && Object->IsIn(Outer)) : Object->GetOuter() == Outer)
		{
			Results.Add(Object);
		}
	});
}

void GetObjectsOfClass(const UClass* ClassToLookFor, TArray<UObject*>& Results, bool bIncludeDerivedClasses)
{
	// Class objects of compiled-in types exist once their registrations ran.
	ProcessNewlyLoadedUObjects();
	ForEachLiveObject([&](UObject* Object)
	{
		if (bIncludeDerivedClasses ? Object->IsA(ClassToLookFor) : Object->GetClass() == ClassToLookFor)
		{
			Results.Add(Object);
		}
	});
}

void GetDerivedClasses(const UClass* ClassToLookFor, TArray<UClass*>& Results, bool bRecursive)
{
	ProcessNewlyLoadedUObjects();
	ForEachLiveObject([&](UObject* Object)
	{
		// Only objects whose class is exactly UClass pass, which makes the cast below valid. The
		// class asked about is left out of its own results.
		if (Object->GetClass() != UClass::StaticClass() || Object == ClassToLookFor)
		{
			return;
		}
		UClass* Class = static_cast<UClass*>(Object);
		if (bRecursive ? Class->IsChildOf(ClassToLookFor) : Class->GetSuperClass() == ClassToLookFor)
		{
			Results.Add(Class);
		}
	});
}

// ---- destruction

void DestroyObjectsWithOuter(UObject* Outer)
{
	if (!Outer || GShuttingDown)
	{
		return;
	}
	TArray<UObject*> Doomed;
	const int32 Num = GUObjectArray.GetObjectArrayNum();
	for (int32 Index = 0; Index < Num; ++Index)
	{
		const FUObjectItem* Item = GUObjectArray.IndexToObject(Index);
		// Takes the outer itself and everything nested in it. Pending-kill objects are included,
		// unlike in the other iterations here, because their memory still has to be freed.
		if (Item && Item->Object && (Item->Object == Outer || Item->Object->IsIn(Outer)))
		{
			Doomed.Add(Item->Object);
		}
	}
	// All are dead before any is freed, so destructors see their neighbours dead, not dangling.
	for (UObject* Object : Doomed)
	{
		Object->ConditionalBeginDestroy();
	}
	for (UObject* Object : Doomed)
	{
		Object->FinishDestroy();
	}
	// Doomed is in index order, so going backwards frees the newest objects first.
	for (int32 Index = Doomed.Num() - 1; Index >= 0; --Index)
	{
		UObject* Object = Doomed[Index];
		// The index is stored in the object, so the slot has to be released before the memory is.
		GUObjectArray.FreeIndex(FObjectSystemInternals::GetIndex(Object));
		FObjectSystemInternals::DestroyAndFree(Object);
	}
}

void UObjectSystemShutdown()
{
	if (GShuttingDown)
	{
		return;
	}
	GShuttingDown = true;
	// Must come before the tables are deleted, because destroying each object still erases its
	// address from them.
	GUObjectArray.ShutdownUObjectArray();
	// The package was freed with the rest; clearing the pointer makes the next request create a
	// new one.
	GTransientPackage = nullptr;
	delete GTables;
	GTables = nullptr;
	GShuttingDown = false;
}

// ---- compiled-in types

FRegisterCompiledInInfo::FRegisterCompiledInInfo(const TCHAR* PackageName,
	UClass* (*const* Classes)(), int32 NumClasses,
	UScriptStruct* (*const* Structs)(), int32 NumStructs,
	UEnum* (*const* Enums)(), int32 NumEnums)
{
	// Only queues the request. No type object is created during static initialisation, when other
	// statics may not be constructed yet.
	PendingRegistrations().push_back(FPendingRegistration{ PackageName, Classes, NumClasses, Structs, NumStructs, Enums, NumEnums });
}

void ProcessNewlyLoadedUObjects(FName Package, bool bCanProcessNewlyLoadedObjects)
{
	(void)Package;
	if (!bCanProcessNewlyLoadedObjects)
	{
		return;
	}
	std::vector<FPendingRegistration>& Pending = PendingRegistrations();
	// A singleton may make more types known; keep going until the queue is empty.
	while (!Pending.empty())
	{
		std::vector<FPendingRegistration> Batch;
		// The batch is moved out first: a singleton may add registrations or call this function
		// again, and either would disturb a loop over the queue itself. A nested call sees only
		// what was queued since.
		Batch.swap(Pending);
		for (const FPendingRegistration& Registration : Batch)
		{
			CreatePackage(Registration.PackageName);
			for (int32 Index = 0; Index < Registration.NumEnums; ++Index)
			{
				Registration.Enums[Index]();
			}
			for (int32 Index = 0; Index < Registration.NumStructs; ++Index)
			{
				Registration.Structs[Index]();
			}
			for (int32 Index = 0; Index < Registration.NumClasses; ++Index)
			{
				Registration.Classes[Index]();
			}
		}
	}
}
