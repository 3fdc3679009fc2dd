// Reverses a contiguous range in place, moving elements as bytes.
#pragma once

#include "HAL/Platform.h"
#include "Templates/UnrealTemplate.h"

namespace Algo
{
	template <typename T>
	void Reverse(T* Array, int32 ArraySize)
	{
		for (int32 Low = 0, High = ArraySize - 1; Low < High; ++Low, --High)
		{
			::Swap(Array[Low], Array[High]);
		}
	}

	template <typename RangeType>
	void Reverse(RangeType&& Range)
	{
		Reverse(GetData(Range), int32(GetNum(Range)));
	}
}
