// Iterating over every live object of a class (and its subclasses), in creation order.
#pragma once

#include "CoreMinimal.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UObjectHash.h"
#include "UObject/Class.h"

template <class T>
class TObjectIterator
{
public:
	TObjectIterator()
	{
		TArray<UObject*> Found;
		GetObjectsOfClass(T::StaticClass(), Found, true);
		for (UObject* Object : Found)
		{
			Objects.Add(static_cast<T*>(Object));
		}
	}

	explicit operator bool() const { return Index < Objects.Num(); }
	bool operator!() const { return !(bool)*this; }
	TObjectIterator& operator++()
	{
		++Index;
		return *this;
	}
	T* operator*() const { return Objects[Index]; }
	T* operator->() const { return Objects[Index]; }

private:
	TArray<T*> Objects;
	int32 Index = 0;
};
