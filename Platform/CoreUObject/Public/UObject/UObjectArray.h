// The global object array: every object by index, with the serial numbers weak pointers check.
#pragma once

#include "CoreMinimal.h"

class UObject;

struct FUObjectItem
{
	UObject* Object = nullptr;
	int32 SerialNumber = 0;
};

/**
 * Objects are never collected: they live until DestroyObjectsWithOuter reaches them or the
 * object system shuts down. Indices are not reused, so a weak pointer to a freed object reads null.
 */
class COREUOBJECT_API FUObjectArray
{
public:
	/** Adds an object; returns its index. */
	int32 AllocateIndex(UObject* Object);
	/** Forgets the object at an index (its memory is freed by the caller). */
	void FreeIndex(int32 Index);

	const FUObjectItem* IndexToObject(int32 Index) const;
	int32 GetObjectArrayNum() const { return Items.Num(); }
	/** Live objects, pending kill ones included. */
	int32 GetObjectArrayNumLive() const { return NumLive; }

	/** Destroys every object, newest first; the array is empty afterwards and may be used again. */
	void ShutdownUObjectArray();

private:
	TArray<FUObjectItem> Items;
	int32 NextSerialNumber = 1;
	int32 NumLive = 0;
};

COREUOBJECT_API extern FUObjectArray GUObjectArray;
