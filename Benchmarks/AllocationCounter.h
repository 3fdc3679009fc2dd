// Heap allocations made by the benchmark program, for benchmarks that report allocations per call.
#pragma once

#include <cstdint>

namespace TavrinBenchmark
{
	// Every malloc, calloc, realloc and aligned allocation so far (operator new and the containers
	// come through these); -1 where the counter is not available (sanitizer builds keep their own
	// allocator).
	int64_t AllocationCount();
}
