// Unstable in-place sorting: quicksort that falls back to heap sort when partitions stay unbalanced,
// and insertion sort for short runs. Elements are exchanged with ::Swap, which moves class types
// byte-wise, as the engine's sort does.
#pragma once

#include "HAL/Platform.h"
#include "Templates/UnrealTemplate.h"

#include <utility>

namespace AlgoImpl
{
	template <typename T, typename PredicateType>
	void InsertionSort(T* First, int32 Num, const PredicateType& Predicate)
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
	void SiftDown(T* First, int32 Root, int32 Num, const PredicateType& Predicate)
	{
		for (;;)
		{
			int32 Largest = Root;
			const int32 Left = 2 * Root + 1;
			const int32 Right = Left + 1;
			if (Left < Num && Predicate(First[Largest], First[Left]))
			{
				Largest = Left;
			}
			if (Right < Num && Predicate(First[Largest], First[Right]))
			{
				Largest = Right;
			}
			if (Largest == Root)
			{
				return;
			}
			::Swap(First[Root], First[Largest]);
			Root = Largest;
		}
	}

	template <typename T, typename PredicateType>
	void HeapSort(T* First, int32 Num, const PredicateType& Predicate)
	{
		for (int32 Index = Num / 2 - 1; Index >= 0; --Index)
		{
			SiftDown(First, Index, Num, Predicate);
		}
		for (int32 End = Num - 1; End > 0; --End)
		{
			::Swap(First[0], First[End]);
			SiftDown(First, 0, End, Predicate);
		}
	}

	template <typename T, typename PredicateType>
	void IntroSortRange(T* First, int32 Num, const PredicateType& Predicate, int32 DepthLimit)
	{
		while (Num > 16)
		{
			if (DepthLimit == 0)
			{
				HeapSort(First, Num, Predicate);
				return;
			}
			--DepthLimit;

			// Median of three: the pivot ends at First[0], a value not above it in the middle and one
			// not below it at the end, which bounds both scans below.
			const int32 Mid = Num / 2;
			T* Last = First + Num - 1;
			if (Predicate(First[Mid], First[0]))
			{
				::Swap(First[Mid], First[0]);
			}
			if (Predicate(*Last, First[Mid]))
			{
				::Swap(*Last, First[Mid]);
				if (Predicate(First[Mid], First[0]))
				{
					::Swap(First[Mid], First[0]);
				}
			}
			::Swap(First[0], First[Mid]);

			int32 Low = 1;
			int32 High = Num - 1;
			for (;;)
			{
				while (Predicate(First[Low], First[0]))
				{
					++Low;
				}
				while (Predicate(First[0], First[High]))
				{
					--High;
				}
				if (Low >= High)
				{
					break;
				}
				::Swap(First[Low], First[High]);
				++Low;
				--High;
			}
			::Swap(First[0], First[High]);

			// Recurse into the smaller side and loop on the larger, so the stack stays logarithmic.
			const int32 LeftNum = High;
			const int32 RightNum = Num - High - 1;
			if (LeftNum < RightNum)
			{
				IntroSortRange(First, LeftNum, Predicate, DepthLimit);
				First += High + 1;
				Num = RightNum;
			}
			else
			{
				IntroSortRange(First + High + 1, RightNum, Predicate, DepthLimit);
				Num = LeftNum;
			}
		}
		InsertionSort(First, Num, Predicate);
	}

	template <typename T, typename PredicateType>
	void IntroSortInternal(T* First, int32 Num, const PredicateType& Predicate)
	{
		if (Num < 2)
		{
			return;
		}
		int32 DepthLimit = 0;
		for (int32 Count = Num; Count > 0; Count >>= 1)
		{
			DepthLimit += 2;
		}
		IntroSortRange(First, Num, Predicate, DepthLimit);
	}
}
