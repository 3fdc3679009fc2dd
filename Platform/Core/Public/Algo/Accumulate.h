// Folds a range into one value, starting from Init.
#pragma once

#include "HAL/Platform.h"
#include "Templates/Invoke.h"
#include "Templates/UnrealTemplate.h"

namespace Algo
{
	template <typename T, typename RangeType, typename OperationType>
	T Accumulate(const RangeType& Range, T Init, OperationType Operation)
	{
		for (const auto& Element : Range)
		{
			// Init is moved into the operation and replaced by its result, element by element in
			// range order. An empty range returns Init unchanged.
			Init = Invoke(Operation, MoveTemp(Init), Element);
		}
		return Init;
	}

	template <typename T, typename RangeType>
	T Accumulate(const RangeType& Range, T Init)
	{
		// The sum is converted back to T after each step, so the type of Init matters: an integer
		// 0 over 0.5 and 0.5 stays 0.
		return Accumulate(Range, MoveTemp(Init), [](T&& Sum, const auto& Element) { return Sum + Element; });
	}

	template <typename T, typename RangeType, typename MapType, typename OperationType>
	T TransformAccumulate(const RangeType& Range, MapType MapOperation, T Init, OperationType Operation)
	{
		for (const auto& Element : Range)
		{
			// Each element is mapped before it is folded in: squaring 1, 2, 3 from 0 gives 1, 5,
			// 14.
			Init = Invoke(Operation, MoveTemp(Init), Invoke(MapOperation, Element));
		}
		return Init;
	}

	template <typename T, typename RangeType, typename MapType>
	T TransformAccumulate(const RangeType& Range, MapType MapOperation, T Init)
	{
		return TransformAccumulate(Range, MapOperation, MoveTemp(Init), [](T&& Sum, const auto& Element) { return Sum + Element; });
	}
}
