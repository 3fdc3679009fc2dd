// Counts the program's heap allocations by standing in for the C allocator's entry points and
// handing every call on to glibc's own allocator. The sanitizers bring an allocator of their own,
// so there the counter is off.
#include "AllocationCounter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define TAVRIN_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVRIN_COUNT_ALLOCATIONS 0
#endif
#endif
#if !defined(TAVRIN_COUNT_ALLOCATIONS) && defined(__GLIBC__)
#define TAVRIN_COUNT_ALLOCATIONS 1
#endif
#if !defined(TAVRIN_COUNT_ALLOCATIONS)
#define TAVRIN_COUNT_ALLOCATIONS 0
#endif

#if TAVRIN_COUNT_ALLOCATIONS
namespace
{
	std::atomic<int64_t> GAllocations{ 0 };

	void Count()
	{
		GAllocations.fetch_add(1, std::memory_order_relaxed);
	}
}

extern "C"
{
	void* __libc_malloc(size_t Size);
	void* __libc_calloc(size_t Count, size_t Size);
	void* __libc_realloc(void* Original, size_t Size);
	void* __libc_memalign(size_t Alignment, size_t Size);
	void __libc_free(void* Memory);

	void* malloc(size_t Size) noexcept
	{
		Count();
		return __libc_malloc(Size);
	}

	void* calloc(size_t Number, size_t Size) noexcept
	{
		Count();
		return __libc_calloc(Number, Size);
	}

	void* realloc(void* Original, size_t Size) noexcept
	{
		Count();
		return __libc_realloc(Original, Size);
	}

	void* aligned_alloc(size_t Alignment, size_t Size) noexcept
	{
		Count();
		return __libc_memalign(Alignment, Size);
	}

	void* memalign(size_t Alignment, size_t Size) noexcept
	{
		Count();
		return __libc_memalign(Alignment, Size);
	}

	int posix_memalign(void** Result, size_t Alignment, size_t Size) noexcept
	{
		Count();
		void* Memory = __libc_memalign(Alignment, Size);
		if (!Memory)
		{
			return ENOMEM;
		}
		*Result = Memory;
		return 0;
	}

	void free(void* Memory) noexcept
	{
		__libc_free(Memory);
	}
}

int64_t TavrinBenchmark::AllocationCount()
{
	return GAllocations.load(std::memory_order_relaxed);
}
#else
int64_t TavrinBenchmark::AllocationCount()
{
	return -1;
}
#endif
