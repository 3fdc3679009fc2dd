// Hashes of the built-in types, found by argument-dependent lookup so that the hashed containers
// can hash any type whose header provides a GetTypeHash overload beside it.
#pragma once

#include "HAL/Platform.h"

#include <cstring>
#include <type_traits>

// Mixes two hashes into one (Bob Jenkins' 96-bit mix), so that combining is order-sensitive.
FORCEINLINE constexpr uint32 HashCombine(uint32 A, uint32 C)
{
	uint32 B = 0x9e3779b9u;
	A += B;

	A -= B; A -= C; A ^= (C >> 13);
	B -= C; B -= A; B ^= (A << 8);
	C -= A; C -= B; C ^= (B >> 13);
	A -= B; A -= C; A ^= (C >> 12);
	B -= C; B -= A; B ^= (A << 16);
	C -= A; C -= B; C ^= (B >> 5);
	A -= B; A -= C; A ^= (C >> 3);
	B -= C; B -= A; B ^= (A << 10);
	C -= A; C -= B; C ^= (B >> 15);

	return C;
}

FORCEINLINE constexpr uint32 HashCombineFast(uint32 A, uint32 B)
{
	return A ^ (B + 0x9e3779b9u + (A << 6) + (A >> 2));
}

// Mixes every bit of the address (a 64-bit finaliser), so that neighbouring objects, whatever
// their alignment, land in different buckets.
FORCEINLINE uint32 PointerHash(const void* Key, uint32 C = 0)
{
	uint64 Bits = uint64(reinterpret_cast<UPTRINT>(Key));
	Bits ^= Bits >> 33;
	Bits *= 0xff51afd7ed558ccdull;
	Bits ^= Bits >> 33;
	Bits *= 0xc4ceb9fe1a85ec53ull;
	Bits ^= Bits >> 33;
	const uint32 Hash = uint32(Bits) ^ uint32(Bits >> 32);
	return C ? HashCombine(Hash, C) : Hash;
}

FORCEINLINE constexpr uint32 GetTypeHash(const uint8 A) { return A; }
FORCEINLINE constexpr uint32 GetTypeHash(const int8 A) { return uint32(uint8(A)); }
FORCEINLINE constexpr uint32 GetTypeHash(const uint16 A) { return A; }
FORCEINLINE constexpr uint32 GetTypeHash(const int16 A) { return uint32(uint16(A)); }
FORCEINLINE constexpr uint32 GetTypeHash(const int32 A) { return uint32(A); }
FORCEINLINE constexpr uint32 GetTypeHash(const uint32 A) { return A; }
FORCEINLINE constexpr uint32 GetTypeHash(const uint64 A) { return uint32(A) + (uint32(A >> 32) * 23u); }
FORCEINLINE constexpr uint32 GetTypeHash(const int64 A) { return GetTypeHash(uint64(A)); }
FORCEINLINE constexpr uint32 GetTypeHash(const char A) { return uint32(uint8(A)); }
FORCEINLINE constexpr uint32 GetTypeHash(const char16_t A) { return uint32(A); }
FORCEINLINE constexpr uint32 GetTypeHash(const char32_t A) { return uint32(A); }
FORCEINLINE constexpr uint32 GetTypeHash(const bool A) { return A ? 1u : 0u; }

#if defined(__linux__) && defined(__LP64__)
// long long is distinct from int64 (long) on this platform; both must hash.
FORCEINLINE constexpr uint32 GetTypeHash(const long long A) { return GetTypeHash(uint64(A)); }
FORCEINLINE constexpr uint32 GetTypeHash(const unsigned long long A) { return GetTypeHash(uint64(A)); }
#endif

// Floats hash their bit pattern, so +0 and -0 hash differently while comparing equal; the engine
// accepts the same.
inline uint32 GetTypeHash(const float Value)
{
	uint32 Bits;
	std::memcpy(&Bits, &Value, sizeof(Bits));
	return Bits;
}

inline uint32 GetTypeHash(const double Value)
{
	uint64 Bits;
	std::memcpy(&Bits, &Value, sizeof(Bits));
	return GetTypeHash(Bits);
}

inline uint32 GetTypeHash(const void* A)
{
	return PointerHash(A);
}

inline uint32 GetTypeHash(void* A)
{
	return PointerHash(A);
}

template <typename EnumType, typename = std::enable_if_t<std::is_enum_v<EnumType>>>
FORCEINLINE constexpr uint32 GetTypeHash(EnumType E)
{
	return GetTypeHash(static_cast<std::underlying_type_t<EnumType>>(E));
}

template <typename T>
FORCEINLINE uint32 GetTypeHash(T* const Pointer)
{
	return PointerHash(static_cast<const void*>(Pointer));
}

template <typename T>
FORCEINLINE uint32 GetArrayHash(const T* Ptr, int32 Size, uint32 PreviousHash = 0)
{
	uint32 Result = PreviousHash;
	for (int32 Index = 0; Index < Size; ++Index)
	{
		Result = HashCombine(Result, GetTypeHash(Ptr[Index]));
	}
	return Result;
}
