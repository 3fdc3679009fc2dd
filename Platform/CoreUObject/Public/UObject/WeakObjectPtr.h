// A reference that reads null once its object is marked pending kill or destroyed.
#pragma once

#include "CoreMinimal.h"

class UObject;

struct COREUOBJECT_API FWeakObjectPtr
{
	FWeakObjectPtr() = default;
	FWeakObjectPtr(std::nullptr_t) {}
	FWeakObjectPtr(const UObject* Object) { *this = Object; }

	FWeakObjectPtr& operator=(const UObject* Object);

	void Reset()
	{
		ObjectIndex = INDEX_NONE;
		ObjectSerialNumber = 0;
	}

	/** The object while it lives and is not marked pending kill. */
	UObject* Get() const;
	/** The object even when marked pending kill (its memory stays valid until teardown). */
	UObject* GetEvenIfUnreachable() const;
	bool IsValid() const { return Get() != nullptr; }
	/** Once set to an object that is now dead. */
	bool IsStale() const { return ObjectSerialNumber != 0 && Get() == nullptr; }
	bool IsExplicitlyNull() const { return ObjectIndex == INDEX_NONE; }

	friend bool operator==(const FWeakObjectPtr& A, const FWeakObjectPtr& B)
	{
		return (A.ObjectIndex == B.ObjectIndex && A.ObjectSerialNumber == B.ObjectSerialNumber) || (!A.IsValid() && !B.IsValid());
	}
	friend bool operator!=(const FWeakObjectPtr& A, const FWeakObjectPtr& B) { return !(A == B); }
	friend uint32 GetTypeHash(const FWeakObjectPtr& Ptr) { return uint32(Ptr.ObjectIndex) ^ uint32(Ptr.ObjectSerialNumber); }

	int32 ObjectIndex = INDEX_NONE;
	int32 ObjectSerialNumber = 0;
};
