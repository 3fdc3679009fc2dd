// Sorting of contiguous ranges (arrays, array views, C arrays). Unlike TArray::Sort, these compare
// the elements themselves: a range of pointers is ordered by address unless the predicate says
// otherwise.
#pragma once

#include "Algo/IntroSort.h"
#include "Algo/StableSort.h"
#include "Templates/Invoke.h"
#include "Templates/UnrealTemplate.h"

namespace Algo
{
	// Equal elements may change their relative order; use StableSort where that matters.
	template <typename RangeType>
	FORCEINLINE void Sort(RangeType&& Range)
	{
		AlgoImpl::IntroSortInternal(GetData(Range), int32(GetNum(Range)), TLess<>());
	}

	// The predicate must be a strict weak ordering. The partition scans in IntroSortRange have no
	// bounds test and rely on a pivot not preceding itself to stop.
	template <typename RangeType, typename PredicateType>
	FORCEINLINE void Sort(RangeType&& Range, PredicateType Predicate)
	{
		AlgoImpl::IntroSortInternal(GetData(Range), int32(GetNum(Range)), Predicate);
	}

	template <typename RangeType, typename ProjectionType>
	FORCEINLINE void SortBy(RangeType&& Range, ProjectionType Projection)
	{
		// The projection is evaluated anew for both sides of a comparison, so it must give the
		// same key for an element throughout the sort.
		AlgoImpl::IntroSortInternal(GetData(Range), int32(GetNum(Range)), [&Projection](const auto& A, const auto& B)
		{
			return Invoke(Projection, A) < Invoke(Projection, B);
		});
	}

	template <typename RangeType, typename ProjectionType, typename PredicateType>
	FORCEINLINE void SortBy(RangeType&& Range, ProjectionType Projection, PredicateType Predicate)
	{
		AlgoImpl::IntroSortInternal(GetData(Range), int32(GetNum(Range)), [&Projection, &Predicate](const auto& A, const auto& B)
		{
			// Predicate receives the projected keys, not the elements, and is called directly, so
			// it has to be callable with plain call syntax.
			return Predicate(Invoke(Projection, A), Invoke(Projection, B));
		});
	}

	// Allocates scratch space for Num / 2 + 1 elements when there are at least two, for example 6
	// slots for 10 elements.
	template <typename RangeType>
	FORCEINLINE void StableSort(RangeType&& Range)
	{
		AlgoImpl::StableSortInternal(GetData(Range), int32(GetNum(Range)), TLess<>());
	}

	template <typename RangeType, typename PredicateType>
	FORCEINLINE void StableSort(RangeType&& Range, PredicateType Predicate)
	{
		AlgoImpl::StableSortInternal(GetData(Range), int32(GetNum(Range)), Predicate);
	}

	// Elements with equal projected keys keep their original order, so sorting by a secondary key
	// first and a primary key second combines both.
	template <typename RangeType, typename ProjectionType>
	FORCEINLINE void StableSortBy(RangeType&& Range, ProjectionType Projection)
	{
		AlgoImpl::StableSortInternal(GetData(Range), int32(GetNum(Range)), [&Projection](const auto& A, const auto& B)
		{
			return Invoke(Projection, A) < Invoke(Projection, B);
		});
	}
}
