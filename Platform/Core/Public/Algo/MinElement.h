// The first smallest / largest element of a range, or null when it is empty.
#pragma once

#include "HAL/Platform.h"
#include "Templates/Invoke.h"
#include "Templates/UnrealTemplate.h"

namespace Algo
{
	template <typename RangeType, typename PredicateType>
	auto MinElement(RangeType&& Range, PredicateType Predicate) -> decltype(&*Range.begin())
	{
		decltype(&*Range.begin()) Result = nullptr;
		for (auto& Element : Range)
		{
			// The null test comes first because Result has nothing to point at until the first
			// element is taken. The predicate must be strict for ties to keep the earlier element:
			// {3, 1, 1} yields index 1.
			if (!Result || Invoke(Predicate, Element, *Result))
			{
				Result = &Element;
			}
		}
		return Result;
	}

	template <typename RangeType>
	auto MinElement(RangeType&& Range) -> decltype(&*Range.begin())
	{
		return MinElement(Range, TLess<>());
	}

	// The projection runs on both operands of a comparison, so it is evaluated repeatedly for the
	// same element and should be cheap and consistent.
	template <typename RangeType, typename ProjectionType>
	auto MinElementBy(RangeType&& Range, ProjectionType Projection) -> decltype(&*Range.begin())
	{
		return MinElement(Range, [&Projection](const auto& A, const auto& B) { return Invoke(Projection, A) < Invoke(Projection, B); });
	}

	template <typename RangeType, typename PredicateType>
	auto MaxElement(RangeType&& Range, PredicateType Predicate) -> decltype(&*Range.begin())
	{
		decltype(&*Range.begin()) Result = nullptr;
		for (auto& Element : Range)
		{
			// The operands are reversed against MinElement, so a later element wins only if the
			// current best precedes it. In {2, 7, 7} the result is index 1, not 2.
			if (!Result || Invoke(Predicate, *Result, Element))
			{
				Result = &Element;
			}
		}
		return Result;
	}

	template <typename RangeType>
	auto MaxElement(RangeType&& Range) -> decltype(&*Range.begin())
	{
		return MaxElement(Range, TLess<>());
	}

	// Returns the element whose projected value is largest, not that value.
	template <typename RangeType, typename ProjectionType>
	auto MaxElementBy(RangeType&& Range, ProjectionType Projection) -> decltype(&*Range.begin())
	{
		return MaxElement(Range, [&Projection](const auto& A, const auto& B) { return Invoke(Projection, A) < Invoke(Projection, B); });
	}
}
