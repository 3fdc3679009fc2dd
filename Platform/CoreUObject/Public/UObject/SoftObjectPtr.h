// Soft references: a path plus the object it resolved to while that object lives.
#pragma once

#include "CoreMinimal.h"
#include "UObject/SoftObjectPath.h"
#include "UObject/WeakObjectPtr.h"

#include <type_traits>

// Refers to an object by path, so the reference can exist before the object is loaded. The untyped
// struct holds the path and a weak pointer; the two templates wrap it and check what comes back,
// one for instances of T, the other for T's class and its subclasses. Get only looks in memory,
// while LoadSynchronous may load, and in the templates a failed type check gives null from either.
// Comparison and hashing use the path alone.
struct COREUOBJECT_API FSoftObjectPtr
{
	FSoftObjectPtr() = default;
	FSoftObjectPtr(const FSoftObjectPath& InPath)
		: ObjectPath(InPath)
	{
	}
	FSoftObjectPtr(const UObject* Object);

	/** The object if it is in memory; remembers it weakly. */
	UObject* Get() const;
	UObject* LoadSynchronous() const;
	const FSoftObjectPath& GetUniqueID() const { return ObjectPath; }
	const FSoftObjectPath& ToSoftObjectPath() const { return ObjectPath; }
	FString ToString() const { return ObjectPath.ToString(); }
	bool IsNull() const { return ObjectPath.IsNull(); }
	bool IsValid() const { return Get() != nullptr; }
	bool IsPending() const { return !IsNull() && Get() == nullptr; }
	// Both members are cleared together, so the remembered object cannot outlast the path it was
	// found by.
	void Reset()
	{
		ObjectPath.Reset();
		WeakPtr.Reset();
	}

	// The weak pointer takes no part, so resolving a reference changes neither its equality nor
	// its hash, and it can stay a map key.
	friend bool operator==(const FSoftObjectPtr& A, const FSoftObjectPtr& B) { return A.ObjectPath == B.ObjectPath; }
	friend bool operator!=(const FSoftObjectPtr& A, const FSoftObjectPtr& B) { return !(A == B); }
	friend uint32 GetTypeHash(const FSoftObjectPtr& Ptr) { return GetTypeHash(Ptr.ObjectPath); }

private:
	FSoftObjectPath ObjectPath;
	// Mutable because Get is const yet remembers the object it found.
	mutable FWeakObjectPtr WeakPtr;
};

/** The loaded object if it is a Class; otherwise none, and says so once on standard error. */
COREUOBJECT_API UObject* SoftObjectPtrLoadedAs(UObject* Object, UClass* Class);

template <class T>
struct TSoftObjectPtr
{
	TSoftObjectPtr() = default;
	TSoftObjectPtr(std::nullptr_t) {}
	TSoftObjectPtr(const FSoftObjectPath& Path)
		: SoftPtr(Path)
	{
	}
	// Takes part in overload resolution only when U* converts to T*, so a pointer to an unrelated
	// type is rejected at compile time.
	template <class U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
	TSoftObjectPtr(U* Object)
		: SoftPtr((const UObject*)static_cast<const T*>(Object))
	{
	}

	T* Get() const { return dynamic_cast<T*>(SoftPtr.Get()); }
	// The helper checks the reflected class and reports a mismatch; the dynamic_cast then turns
	// the untyped result into a T*, passing null through.
	T* LoadSynchronous() const { return dynamic_cast<T*>(SoftObjectPtrLoadedAs(SoftPtr.LoadSynchronous(), T::StaticClass())); }
	bool IsNull() const { return SoftPtr.IsNull(); }
	bool IsValid() const { return Get() != nullptr; }
	// Built on the typed Get, so a set path counts as pending until it yields a T; an object of
	// another type in memory does not end that.
	bool IsPending() const { return !IsNull() && !IsValid(); }
	void Reset() { SoftPtr.Reset(); }
	const FSoftObjectPath& ToSoftObjectPath() const { return SoftPtr.ToSoftObjectPath(); }
	FString ToString() const { return SoftPtr.ToString(); }
	FString GetAssetName() const { return SoftPtr.ToSoftObjectPath().GetAssetName(); }
	FString GetLongPackageName() const { return SoftPtr.ToSoftObjectPath().GetLongPackageName(); }
	// Resolves again on each use and is null while the object is not in memory, so test the
	// pointer first.
	T* operator->() const { return Get(); }
	explicit operator bool() const { return IsValid(); }

	friend bool operator==(const TSoftObjectPtr& A, const TSoftObjectPtr& B) { return A.SoftPtr == B.SoftPtr; }
	friend bool operator!=(const TSoftObjectPtr& A, const TSoftObjectPtr& B) { return !(A == B); }
	friend uint32 GetTypeHash(const TSoftObjectPtr& Ptr) { return GetTypeHash(Ptr.SoftPtr); }

private:
	FSoftObjectPtr SoftPtr;
};

template <class T>
struct TSoftClassPtr
{
	TSoftClassPtr() = default;
	TSoftClassPtr(std::nullptr_t) {}
	TSoftClassPtr(const FSoftObjectPath& Path)
		: SoftPtr(Path)
	{
	}
	TSoftClassPtr(const UClass* Class)
		: SoftPtr((const UObject*)Class)
	{
	}

	UClass* Get() const { return Filter(SoftPtr.Get()); }
	UClass* LoadSynchronous() const { return Filter(SoftPtr.LoadSynchronous()); }
	bool IsNull() const { return SoftPtr.IsNull(); }
	bool IsValid() const { return Get() != nullptr; }
	bool IsPending() const { return !IsNull() && !IsValid(); }
	void Reset() { SoftPtr.Reset(); }
	const FSoftObjectPath& ToSoftObjectPath() const { return SoftPtr.ToSoftObjectPath(); }
	FString ToString() const { return SoftPtr.ToString(); }
	FString GetAssetName() const { return SoftPtr.ToSoftObjectPath().GetAssetName(); }
	explicit operator bool() const { return IsValid(); }

	friend bool operator==(const TSoftClassPtr& A, const TSoftClassPtr& B) { return A.SoftPtr == B.SoftPtr; }
	friend bool operator!=(const TSoftClassPtr& A, const TSoftClassPtr& B) { return !(A == B); }
	friend uint32 GetTypeHash(const TSoftClassPtr& Ptr) { return GetTypeHash(Ptr.SoftPtr); }

private:
	// Get and LoadSynchronous both pass through here. T::StaticClass() is named only in this body,
	// so T has to be a complete type only where one of them is used.
	static UClass* Filter(UObject* Object)
	{
		return SoftClassPtrFilter(Object, T::StaticClass());
	}
	FSoftObjectPtr SoftPtr;
};

/** The object as a class when it is T's class or a subclass of it, else null. */
COREUOBJECT_API UClass* SoftClassPtrFilter(UObject* Object, UClass* BaseClass);
