// Searches of sorted contiguous ranges.
#pragma once

#include "HAL/Platform.h"
#include "Templates/Invoke.h"
#include "Templates/UnrealTemplate.h"

namespace Algo
{
	// The first index whose element does not precede Value.
	template <typename RangeType, typename ValueType, typename PredicateType>
	int32 LowerBound(RangeType&& Range, const ValueType& Value, PredicateType SortPredicate)
	{
		auto* Data = GetData(Range);
		int32 Low = 0;
		int32 Count = int32(GetNum(Range));
		// The answer stays within [Low, Low + Count], and the range must already be ordered by
		// SortPredicate. Searching 5 in {1, 3, 5, 5, 9}: index 2 is not less, so Count becomes 2;
		// index 1 is less, so Low becomes 2 and Count 0.
		while (Count > 0)
		{
			const int32 Half = Count / 2;
			if (Invoke(SortPredicate, Data[Low + Half], Value))
			{
				Low += Half + 1;
				Count -= Half + 1;
			}
			else
			{
				Count = Half;
			}
		}
		return Low;
	}

	template <typename RangeType, typename ValueType>
	int32 LowerBound(RangeType&& Range, const ValueType& Value)
	{
		return LowerBound(Range, Value, TLess<>());
	}

	// The first index whose element Value precedes.
	template <typename RangeType, typename ValueType, typename PredicateType>
	int32 UpperBound(RangeType&& Range, const ValueType& Value, PredicateType SortPredicate)
	{
		auto* Data = GetData(Range);
		int32 Low = 0;
		int32 Count = int32(GetNum(Range));
		// The operands are swapped against LowerBound, so equal elements are stepped over. For 5
		// in {1, 3, 5, 5, 9} the result is 4, and UpperBound minus LowerBound gives the number of
		// equal elements.
		while (Count > 0)
		{
			const int32 Half = Count / 2;
			if (!Invoke(SortPredicate, Value, Data[Low + Half]))
			{
				Low += Half + 1;
				Count -= Half + 1;
			}
			else
			{
				Count = Half;
			}
		}
		return Low;
	}

	template <typename RangeType, typename ValueType>
	int32 UpperBound(RangeType&& Range, const ValueType& Value)
	{
		return UpperBound(Range, Value, TLess<>());
	}

	template <typename RangeType, typename ValueType, typename PredicateType>
	int32 BinarySearch(RangeType&& Range, const ValueType& Value, PredicateType SortPredicate)
	{
		const int32 Index = LowerBound(Range, Value, SortPredicate);
		// LowerBound may return the element count, so the index is tested before the read. The
		// element there is known not to precede Value; if Value does not precede it either, the
		// two are equivalent.
		if (Index < int32(GetNum(Range)) && !Invoke(SortPredicate, Value, GetData(Range)[Index]))
		{
			return Index;
		}
		return INDEX_NONE;
	}

	template <typename RangeType, typename ValueType>
	int32 BinarySearch(RangeType&& Range, const ValueType& Value)
	{
		return BinarySearch(Range, Value, TLess<>());
	}
}
