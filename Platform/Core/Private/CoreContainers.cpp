/*
 * Grows, shrinks and releases raw container storage on the C heap, choosing plain realloc or a
 * manual aligned move by the requested alignment.
 */
#include "Containers/ContainerAllocationPolicies.h"

#include <cstdlib>
#include <cstring>

namespace UE::Core::Private::Allocation
{
	void* Realloc(void* Original, SIZE_T PreviousBytes, SIZE_T NewBytes, SIZE_T Alignment)
	{
		if (Alignment <= alignof(std::max_align_t))
		{
			void* Result = std::realloc(Original, NewBytes);
			checkf(Result != nullptr, "Out of memory allocating %zu bytes", NewBytes);
			return Result;
		}

		// realloc does not keep an alignment beyond the fundamental one, so such storage moves by hand.
		const SIZE_T RoundedBytes = (NewBytes + Alignment - 1) / Alignment * Alignment;
		// aligned_alloc wants a size that is a multiple of the alignment: 100 bytes at 32 become
		// 131 / 32 * 32 = 128.
		void* Result = std::aligned_alloc(Alignment, RoundedBytes);
		checkf(Result != nullptr, "Out of memory allocating %zu bytes", NewBytes);
		if (Original)
		{
			std::memcpy(Result, Original, PreviousBytes < NewBytes ? PreviousBytes : NewBytes);
			std::free(Original);
		}
		return Result;
	}

	void Free(void* Original)
	{
		// Storage from either branch of Realloc can be released this way.
		std::free(Original);
	}
}
