// Where a container keeps its elements. An allocator only provides raw storage; the container
// constructs and destroys the elements. Growing the storage moves the bytes of the live elements
// (realloc or memcpy), never calling their constructors, which is why every element type must be
// bitwise relocatable.
#pragma once

#include "HAL/Platform.h"
#include "Misc/AssertionMacros.h"
#include "Templates/UnrealTemplate.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace UE::Core::Private::Allocation
{
	// The first growth reserves a few elements; later ones grow by about a third plus a constant, so
	// that adding N elements one by one costs O(N) copies in total.
	inline int32 DefaultCalculateSlackGrow(int32 NumElements, int32 NumAllocatedElements)
	{
		constexpr int64 FirstGrow = 4;
		constexpr int64 ConstantGrow = 16;
		checkf(NumElements > NumAllocatedElements && NumElements > 0, "Growth asked for no new elements");
		int64 Grow = FirstGrow;
		if (NumAllocatedElements || int64(NumElements) > FirstGrow)
		{
			Grow = int64(NumElements) + 3 * int64(NumElements) / 8 + ConstantGrow;
		}
		if (Grow > int64(0x7fffffff))
		{
			Grow = 0x7fffffff;
		}
		return int32(Grow);
	}

	// Gives memory back only when the slack is large both relatively and absolutely, so that a
	// container that shrinks a little and grows again does not reallocate each time.
	inline int32 DefaultCalculateSlackShrink(int32 NumElements, int32 NumAllocatedElements, SIZE_T BytesPerElement)
	{
		const int64 CurrentSlackElements = int64(NumAllocatedElements) - NumElements;
		const bool bTooManySlackBytes = SIZE_T(CurrentSlackElements) * BytesPerElement >= 16384;
		const bool bTooManySlackElements = 3 * int64(NumElements) < 2 * int64(NumAllocatedElements);
		if ((bTooManySlackBytes || bTooManySlackElements) && (CurrentSlackElements > 64 || NumElements == 0))
		{
			return NumElements;
		}
		return NumAllocatedElements;
	}

	void* Realloc(void* Original, SIZE_T PreviousBytes, SIZE_T NewBytes, SIZE_T Alignment);
	void Free(void* Original);
}

class FHeapAllocator
{
public:
	typedef int32 SizeType;

	enum { NeedsElementType = true };
	enum { RequireRangeCheck = true };

	template <typename ElementType>
	class ForElementType
	{
	public:
		ForElementType() = default;
		ForElementType(const ForElementType&) = delete;
		ForElementType& operator=(const ForElementType&) = delete;

		~ForElementType()
		{
			UE::Core::Private::Allocation::Free(Data);
		}

		// Takes over another allocator's storage; this one must have none.
		void MoveToEmpty(ForElementType& Other)
		{
			check(this != &Other && Data == nullptr);
			Data = Other.Data;
			Other.Data = nullptr;
		}

		ElementType* GetAllocation() const
		{
			return Data;
		}

		void ResizeAllocation(SizeType PreviousNumElements, SizeType NumElements)
		{
			if (NumElements == 0)
			{
				UE::Core::Private::Allocation::Free(Data);
				Data = nullptr;
				return;
			}
			Data = static_cast<ElementType*>(UE::Core::Private::Allocation::Realloc(Data, SIZE_T(PreviousNumElements) * sizeof(ElementType), SIZE_T(NumElements) * sizeof(ElementType), alignof(ElementType)));
		}

		SizeType CalculateSlackReserve(SizeType NumElements) const
		{
			return NumElements;
		}

		SizeType CalculateSlackShrink(SizeType NumElements, SizeType NumAllocatedElements) const
		{
			return UE::Core::Private::Allocation::DefaultCalculateSlackShrink(NumElements, NumAllocatedElements, sizeof(ElementType));
		}

		SizeType CalculateSlackGrow(SizeType NumElements, SizeType NumAllocatedElements) const
		{
			return UE::Core::Private::Allocation::DefaultCalculateSlackGrow(NumElements, NumAllocatedElements);
		}

		SIZE_T GetAllocatedSize(SizeType NumAllocatedElements) const
		{
			return SIZE_T(NumAllocatedElements) * sizeof(ElementType);
		}

		bool HasAllocation() const
		{
			return Data != nullptr;
		}

		SizeType GetInitialCapacity() const
		{
			return 0;
		}

	private:
		ElementType* Data = nullptr;
	};
};

// A distinct class rather than an alias, so that other code may forward-declare it.
class FDefaultAllocator : public FHeapAllocator
{
};

template <int IndexSize>
class TSizedDefaultAllocator : public FHeapAllocator
{
};

// The first NumInlineElements live inside the container itself; beyond that every element moves to
// the secondary allocator. The inline storage is found from the allocator's own address each time,
// never through a stored pointer, so a container using it is still bitwise relocatable.
template <uint32 NumInlineElements, typename SecondaryAllocator = FDefaultAllocator>
class TInlineAllocator
{
public:
	typedef int32 SizeType;

	enum { NeedsElementType = true };
	enum { RequireRangeCheck = true };

	template <typename ElementType>
	class ForElementType
	{
	public:
		ForElementType() = default;
		ForElementType(const ForElementType&) = delete;
		ForElementType& operator=(const ForElementType&) = delete;

		void MoveToEmpty(ForElementType& Other)
		{
			check(this != &Other);
			if (Other.Secondary.HasAllocation())
			{
				Secondary.MoveToEmpty(Other.Secondary);
			}
			else
			{
				std::memcpy(static_cast<void*>(InlineData), static_cast<const void*>(Other.InlineData), sizeof(InlineData));
			}
		}

		ElementType* GetAllocation() const
		{
			ElementType* SecondaryData = Secondary.GetAllocation();
			return SecondaryData ? SecondaryData : GetInlineElements();
		}

		void ResizeAllocation(SizeType PreviousNumElements, SizeType NumElements)
		{
			if (SizeType(NumElements) <= SizeType(NumInlineElements))
			{
				if (Secondary.HasAllocation())
				{
					RelocateBytes(GetInlineElements(), Secondary.GetAllocation(), PreviousNumElements);
					Secondary.ResizeAllocation(0, 0);
				}
			}
			else if (!Secondary.HasAllocation())
			{
				Secondary.ResizeAllocation(0, NumElements);
				RelocateBytes(Secondary.GetAllocation(), GetInlineElements(), PreviousNumElements);
			}
			else
			{
				Secondary.ResizeAllocation(PreviousNumElements, NumElements);
			}
		}

		SizeType CalculateSlackReserve(SizeType NumElements) const
		{
			return NumElements <= SizeType(NumInlineElements) ? SizeType(NumInlineElements) : Secondary.CalculateSlackReserve(NumElements);
		}

		SizeType CalculateSlackShrink(SizeType NumElements, SizeType NumAllocatedElements) const
		{
			return NumElements <= SizeType(NumInlineElements) ? SizeType(NumInlineElements) : Secondary.CalculateSlackShrink(NumElements, NumAllocatedElements);
		}

		SizeType CalculateSlackGrow(SizeType NumElements, SizeType NumAllocatedElements) const
		{
			return NumElements <= SizeType(NumInlineElements) ? SizeType(NumInlineElements) : Secondary.CalculateSlackGrow(NumElements, NumAllocatedElements);
		}

		SIZE_T GetAllocatedSize(SizeType NumAllocatedElements) const
		{
			return NumAllocatedElements > SizeType(NumInlineElements) ? Secondary.GetAllocatedSize(NumAllocatedElements) : 0;
		}

		bool HasAllocation() const
		{
			return Secondary.HasAllocation();
		}

		SizeType GetInitialCapacity() const
		{
			return SizeType(NumInlineElements);
		}

	private:
		ElementType* GetInlineElements() const
		{
			return reinterpret_cast<ElementType*>(const_cast<unsigned char*>(InlineData));
		}

		alignas(ElementType) unsigned char InlineData[sizeof(ElementType) * NumInlineElements];
		typename SecondaryAllocator::template ForElementType<ElementType> Secondary;
	};
};

// A fixed number of elements inside the container and never more.
template <uint32 NumInlineElements>
class TFixedAllocator
{
public:
	typedef int32 SizeType;

	enum { NeedsElementType = true };
	enum { RequireRangeCheck = true };

	template <typename ElementType>
	class ForElementType
	{
	public:
		ForElementType() = default;
		ForElementType(const ForElementType&) = delete;
		ForElementType& operator=(const ForElementType&) = delete;

		void MoveToEmpty(ForElementType& Other)
		{
			std::memcpy(static_cast<void*>(InlineData), static_cast<const void*>(Other.InlineData), sizeof(InlineData));
		}

		ElementType* GetAllocation() const
		{
			return reinterpret_cast<ElementType*>(const_cast<unsigned char*>(InlineData));
		}

		void ResizeAllocation(SizeType, SizeType NumElements)
		{
			checkf(NumElements <= SizeType(NumInlineElements), "A fixed allocator cannot hold %d elements", int(NumElements));
		}

		SizeType CalculateSlackReserve(SizeType NumElements) const
		{
			checkf(NumElements <= SizeType(NumInlineElements), "A fixed allocator cannot hold %d elements", int(NumElements));
			return SizeType(NumInlineElements);
		}

		SizeType CalculateSlackShrink(SizeType, SizeType) const { return SizeType(NumInlineElements); }

		SizeType CalculateSlackGrow(SizeType NumElements, SizeType) const
		{
			checkf(NumElements <= SizeType(NumInlineElements), "A fixed allocator cannot hold %d elements", int(NumElements));
			return SizeType(NumInlineElements);
		}

		SIZE_T GetAllocatedSize(SizeType) const { return 0; }
		bool HasAllocation() const { return false; }
		SizeType GetInitialCapacity() const { return SizeType(NumInlineElements); }

	private:
		alignas(ElementType) unsigned char InlineData[sizeof(ElementType) * NumInlineElements];
	};
};

// Names the hashed and sparse containers accept for their storage. They keep their elements in
// heap arrays whatever is named here.
class FDefaultSparseArrayAllocator
{
};

class FDefaultSetAllocator
{
};

class FDefaultBitArrayAllocator
{
};

template <uint32 NumInlineElements>
class TInlineSetAllocator
{
};
