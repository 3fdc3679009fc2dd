// Whether a predicate holds for every / some / no element of a range (true / false / true when empty).
#pragma once

#include "HAL/Platform.h"
#include "Templates/Invoke.h"

namespace Algo
{
	// Stops at the first element that fails the predicate, so later elements are not visited and a
	// predicate with side effects may see part of the range.
	template <typename RangeType, typename PredicateType>
	bool AllOf(const RangeType& Range, PredicateType Predicate)
	{
		for (const auto& Element : Range)
		{
			if (!Invoke(Predicate, Element))
			{
				return false;
			}
		}
		return true;
	}

	template <typename RangeType>
	bool AllOf(const RangeType& Range)
	{
		// The explicit bool conversion also accepts element types whose operator bool is explicit,
		// such as smart pointers.
		return AllOf(Range, [](const auto& Element) { return bool(Element); });
	}

	template <typename RangeType, typename PredicateType>
	bool AnyOf(const RangeType& Range, PredicateType Predicate)
	{
		for (const auto& Element : Range)
		{
			if (Invoke(Predicate, Element))
			{
				return true;
			}
		}
		return false;
	}

	template <typename RangeType>
	bool AnyOf(const RangeType& Range)
	{
		// Tests truthiness as the one-argument AllOf does.
		return AnyOf(Range, [](const auto& Element) { return bool(Element); });
	}

	// Negates AnyOf, so the scan ends at the first match and an empty range gives true.
	template <typename RangeType, typename PredicateType>
	bool NoneOf(const RangeType& Range, PredicateType Predicate)
	{
		return !AnyOf(Range, Predicate);
	}

	template <typename RangeType>
	bool NoneOf(const RangeType& Range)
	{
		return !AnyOf(Range);
	}
}
