// A fixed-size array held inline: the engine's TStaticArray.
#pragma once

#include "HAL/Platform.h"
#include "Misc/AssertionMacros.h"
#include "Templates/TypeHash.h"

// Wraps a plain C array in a class, so that it can be copied, compared, hashed and looped over as
// a value without heap memory. Indexed access is checked against the compile-time size, while
// GetData and the iterators hand out raw pointers without a check. Comparison and hashing both go
// through the elements in order, so equal arrays hash alike as long as equal elements do.
template <typename InElementType, uint32 NumElements, uint32 Alignment = alignof(InElementType)>
class alignas(Alignment) TStaticArray
{
public:
	typedef InElementType ElementType;

	// The empty initializer value-initializes the elements, so numbers and pointers start at zero.
	TStaticArray() : Elements() {}

	explicit TStaticArray(const InElementType& DefaultElement)
	{
		// The elements are default-constructed first and then assigned, so the type needs both
		// operations.
		for (InElementType& Element : Elements)
		{
			Element = DefaultElement;
		}
	}

	InElementType& operator[](uint32 Index)
	{
		// The unsigned index lets one comparison catch negative values too: -1 arrives as
		// 4294967295 and fails.
		checkf(Index < NumElements, "Static array index out of bounds: %u from an array of size %u", Index, NumElements);
		return Elements[Index];
	}

	const InElementType& operator[](uint32 Index) const
	{
		checkf(Index < NumElements, "Static array index out of bounds: %u from an array of size %u", Index, NumElements);
		return Elements[Index];
	}

	static constexpr int32 Num() { return int32(NumElements); }
	// Takes a signed index, unlike operator[], so it needs the explicit test for negatives.
	bool IsValidIndex(int32 Index) const { return Index >= 0 && Index < int32(NumElements); }
	InElementType* GetData() { return Elements; }
	const InElementType* GetData() const { return Elements; }

	InElementType* begin() { return Elements; }
	InElementType* end() { return Elements + NumElements; }
	const InElementType* begin() const { return Elements; }
	const InElementType* end() const { return Elements + NumElements; }

	friend bool operator==(const TStaticArray& A, const TStaticArray& B)
	{
		for (uint32 Index = 0; Index < NumElements; ++Index)
		{
			if (!(A.Elements[Index] == B.Elements[Index]))
			{
				return false;
			}
		}
		return true;
	}

	friend bool operator!=(const TStaticArray& A, const TStaticArray& B) { return !(A == B); }

	friend uint32 GetTypeHash(const TStaticArray& Array)
	{
		uint32 Hash = 0;
		for (const InElementType& Element : Array.Elements)
		{
			// Each element needs its own GetTypeHash overload; the running value feeds into the
			// next step.
			Hash = HashCombine(Hash, GetTypeHash(Element));
		}
		return Hash;
	}

private:
	InElementType Elements[NumElements];
};

template <typename ElementType, uint32 NumElements, uint32 Alignment>
ElementType* GetData(TStaticArray<ElementType, NumElements, Alignment>& Array) { return Array.GetData(); }

template <typename ElementType, uint32 NumElements, uint32 Alignment>
const ElementType* GetData(const TStaticArray<ElementType, NumElements, Alignment>& Array) { return Array.GetData(); }

// The count comes from the type alone, so the argument is not read.
template <typename ElementType, uint32 NumElements, uint32 Alignment>
constexpr int32 GetNum(const TStaticArray<ElementType, NumElements, Alignment>&) { return int32(NumElements); }
