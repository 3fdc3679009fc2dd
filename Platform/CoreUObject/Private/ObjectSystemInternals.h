// What the object system's sources share: the name hash and object destruction.
#pragma once

#include "UObject/Object.h"

struct FObjectSystemInternals
{
	/** Puts a new object in the array and in the name hash. */
	static void Register(UObject* Object);
	/** Takes an object out of the name hash (it keeps its place in the array). */
	static void RemoveFromHash(UObject* Object);
	static void AddToHash(UObject* Object);
	static UObject* FindInHash(const UObject* Outer, FName Name);
	/** Runs the destructor and frees the memory. */
	static void DestroyAndFree(UObject* Object);
	static void SetClass(UObject* Object, UClass* Class) { Object->ClassPrivate = Class; }
	static void SetOuter(UObject* Object, UObject* Outer) { Object->OuterPrivate = Outer; }
	static void SetName(UObject* Object, FName Name) { Object->NamePrivate = Name; }
	static int32 GetIndex(const UObject* Object) { return Object->InternalIndex; }
	static void ClearHash();
	static bool IsLiveAddress(const UObject* Object);
	static bool IsShuttingDown();
};
