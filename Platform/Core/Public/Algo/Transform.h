// Appends the image of each element of a range to an output container.
#pragma once

#include "HAL/Platform.h"
#include "Templates/Invoke.h"

namespace Algo
{
	// Existing contents of Output are kept. Output must not be the container being iterated,
	// because Add may move the elements under the loop.
	template <typename InputRangeType, typename OutputType, typename TransformType>
	void Transform(const InputRangeType& Input, OutputType& Output, TransformType Operation)
	{
		for (const auto& Element : Input)
		{
			Output.Add(Invoke(Operation, Element));
		}
	}

	template <typename InputRangeType, typename OutputType, typename PredicateType, typename TransformType>
	void TransformIf(const InputRangeType& Input, OutputType& Output, PredicateType Predicate, TransformType Operation)
	{
		for (const auto& Element : Input)
		{
			// The predicate tests the input element, not its image, so Operation runs only for
			// accepted elements and may rely on what the predicate established.
			if (Invoke(Predicate, Element))
			{
				Output.Add(Invoke(Operation, Element));
			}
		}
	}

	// Adds element by element through Output.Add, so the containers may be of different kinds.
	template <typename InputRangeType, typename OutputType>
	void Copy(const InputRangeType& Input, OutputType& Output)
	{
		for (const auto& Element : Input)
		{
			Output.Add(Element);
		}
	}

	// Keeps the input order among the accepted elements, as far as Output's Add does.
	template <typename InputRangeType, typename OutputType, typename PredicateType>
	void CopyIf(const InputRangeType& Input, OutputType& Output, PredicateType Predicate)
	{
		for (const auto& Element : Input)
		{
			if (Invoke(Predicate, Element))
			{
				Output.Add(Element);
			}
		}
	}
}
