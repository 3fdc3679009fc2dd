// Linear searches over any range with begin/end; each returns a pointer to the element or null.
#pragma once

#include "HAL/Platform.h"
#include "Templates/Invoke.h"

namespace Algo
{
	// The result points into the range itself and is const when the range's elements are. It is
	// valid only as long as that element stays in place, so a temporary range must not be passed
	// if the pointer is kept.
	template <typename RangeType, typename ValueType>
	auto Find(RangeType&& Range, const ValueType& Value) -> decltype(&*Range.begin())
	{
		for (auto& Element : Range)
		{
			if (Element == Value)
			{
				return &Element;
			}
		}
		return nullptr;
	}

	// Compares the projected value of an element with Value, but returns the element and not the
	// projection.
	template <typename RangeType, typename ValueType, typename ProjectionType>
	auto FindBy(RangeType&& Range, const ValueType& Value, ProjectionType Projection) -> decltype(&*Range.begin())
	{
		for (auto& Element : Range)
		{
			if (Invoke(Projection, Element) == Value)
			{
				return &Element;
			}
		}
		return nullptr;
	}

	template <typename RangeType, typename PredicateType>
	auto FindByPredicate(RangeType&& Range, PredicateType Predicate) -> decltype(&*Range.begin())
	{
		for (auto& Element : Range)
		{
			if (Invoke(Predicate, Element))
			{
				return &Element;
			}
		}
		return nullptr;
	}
}
