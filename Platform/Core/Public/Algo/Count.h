// Counting the elements of a range that match.
#pragma once

#include "HAL/Platform.h"
#include "Templates/Invoke.h"

namespace Algo
{
	// Needs operator== between the element and Value, and visits the whole range.
	template <typename RangeType, typename ValueType>
	SIZE_T Count(const RangeType& Range, const ValueType& Value)
	{
		SIZE_T Result = 0;
		for (const auto& Element : Range)
		{
			Result += (Element == Value) ? 1 : 0;
		}
		return Result;
	}

	template <typename RangeType, typename PredicateType>
	SIZE_T CountIf(const RangeType& Range, PredicateType Predicate)
	{
		SIZE_T Result = 0;
		for (const auto& Element : Range)
		{
			// The conditional turns a truthy result into exactly one, so a predicate returning 4
			// still adds 1 to the count.
			Result += Invoke(Predicate, Element) ? 1 : 0;
		}
		return Result;
	}
}
