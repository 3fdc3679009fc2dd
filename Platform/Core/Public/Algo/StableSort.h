// Stable sorting: a top-down merge sort. Elements are moved as bytes into a scratch buffer and back,
// so no constructor or assignment operator runs and the element types need only be bitwise
// relocatable.
#pragma once

#include "HAL/Platform.h"
#include "Templates/UnrealTemplate.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace AlgoImpl
{
	template <typename T>
	FORCEINLINE void RelocateOne(T* Dest, T* Source)
	{
		std::memcpy(static_cast<void*>(Dest), static_cast<const void*>(Source), sizeof(T));
	}

	template <typename T, typename PredicateType>
	void StableInsertionSort(T* First, int32 Num, const PredicateType& Predicate)
	{
		for (int32 Index = 1; Index < Num; ++Index)
		{
			for (int32 Back = Index; Back > 0 && Predicate(First[Back], First[Back - 1]); --Back)
			{
				::Swap(First[Back], First[Back - 1]);
			}
		}
	}

	template <typename T, typename PredicateType>
	void MergeSortRange(T* First, T* Scratch, int32 Num, const PredicateType& Predicate)
	{
		if (Num <= 16)
		{
			StableInsertionSort(First, Num, Predicate);
			return;
		}
		const int32 Mid = Num / 2;
		MergeSortRange(First, Scratch, Mid, Predicate);
		MergeSortRange(First + Mid, Scratch, Num - Mid, Predicate);
		if (!Predicate(First[Mid], First[Mid - 1]))
		{
			return;
		}

		std::memcpy(static_cast<void*>(Scratch), static_cast<const void*>(First), sizeof(T) * SIZE_T(Mid));
		int32 Left = 0;
		int32 Right = Mid;
		int32 Out = 0;
		// An element of the right half goes first only when strictly less, which keeps equal
		// elements in their original order.
		while (Left < Mid && Right < Num)
		{
			if (Predicate(First[Right], Scratch[Left]))
			{
				RelocateOne(First + Out, First + Right);
				++Right;
			}
			else
			{
				RelocateOne(First + Out, Scratch + Left);
				++Left;
			}
			++Out;
		}
		if (Left < Mid)
		{
			std::memcpy(static_cast<void*>(First + Out), static_cast<const void*>(Scratch + Left), sizeof(T) * SIZE_T(Mid - Left));
		}
	}

	template <typename T, typename PredicateType>
	void StableSortInternal(T* First, int32 Num, const PredicateType& Predicate)
	{
		if (Num < 2)
		{
			return;
		}
		void* Scratch = ::operator new(sizeof(T) * SIZE_T(Num / 2 + 1), std::align_val_t(alignof(T)));
		MergeSortRange(First, static_cast<T*>(Scratch), Num, Predicate);
		::operator delete(Scratch, std::align_val_t(alignof(T)));
	}
}
