// The index of the first match in a range, or INDEX_NONE.
#pragma once

#include "HAL/Platform.h"
#include "Templates/Invoke.h"

namespace Algo
{
	// Counts positions while iterating, so the range needs begin and end but no indexing; the
	// position is an int32.
	template <typename RangeType, typename ValueType>
	int32 IndexOf(const RangeType& Range, const ValueType& Value)
	{
		int32 Index = 0;
		for (const auto& Element : Range)
		{
			if (Element == Value)
			{
				return Index;
			}
			++Index;
		}
		return INDEX_NONE;
	}

	// Returns at the first match, so the predicate is not run on the elements after it.
	template <typename RangeType, typename PredicateType>
	int32 IndexOfByPredicate(const RangeType& Range, PredicateType Predicate)
	{
		int32 Index = 0;
		for (const auto& Element : Range)
		{
			if (Invoke(Predicate, Element))
			{
				return Index;
			}
			++Index;
		}
		return INDEX_NONE;
	}
}
