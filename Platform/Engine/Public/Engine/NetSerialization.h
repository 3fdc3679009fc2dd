// Vectors as the network sends them: each type stands for a quantisation applied on the wire.
// The value semantics and the wire form live here (header-only, Core types only); the Engine
// module registers the types as reflected structs (Private/Net/NetSerializationStructs.h), which
// the replication layer then sends through their NetSerialize.
//
//   FVector_NetQuantize       whole units, up to 20 bits per component
//   FVector_NetQuantize10     1/10 of a unit, up to 24 bits per component
//   FVector_NetQuantize100    1/100 of a unit, up to 30 bits per component
//   FVector_NetQuantizeNormal a unit vector, 16 bits per component in [-1, 1]
//
// A sender stores n = RoundToInt(V * Scale) per axis (that is floor(V * Scale + 0.5), in float);
// a receiver rebuilds n * (1 / Scale) with the reciprocal as a float constant (0.1f, 0.01f): a
// multiplication, not n / Scale, which differs in the last bit for about a fifth of the values.
// Components beyond the representable range saturate and the writer reports the clamp.
//
// On the wire (NetSerialize) a packed vector is a 5-bit count B (bits per component less one, below
// MaxBitsPerComponent) and the three integers biased by 2^(B+1) in B+2 bits each, packed low bit
// first into whole bytes: a small vector costs 2 bytes, tenths of a coordinate in the tens of
// thousands 8, at most 10 for tenths and 9 for whole units (3 raw floats are 12). A normal is three
// 16-bit integers.
//
// What a receiver holds is always exactly Quantized(V) of the sender's V, bit for bit. For tenths,
// below 2^19 in magnitude n is V's true rounding to tenths and n * 0.1f lies within 0.05 of V (plus
// float rounding); from there up to 2^24 / 10 = 1677721.6 the integers still fit, but float spacing
// makes both coarser (the rebuilt values are 0.125 apart from 2^20). A component beyond that
// saturates (n = -2^24 or 2^24 - 1, about -1677721.6 and 1677721.5) and the writer reports the clamp; the
// sender's own value is never changed.
#pragma once

#include "HAL/Platform.h"
#include "Serialization/Archive.h"
#include "Math/Vector.h"
#include "Math/IntVector.h"
#include "Math/UnrealMathUtility.h"

namespace UE::Net::Quantize
{
	// Quantises and rebuilds a vector in steps of 1 / ScaleFactor with at most MaxBitsPerComponent
	// bits of magnitude per axis, sharing one bit count between the three axes.
	template <int32 ScaleFactor, int32 MaxBitsPerComponent>
	struct TPackedVector
	{
		static_assert(ScaleFactor > 0 && MaxBitsPerComponent > 0 && MaxBitsPerComponent <= 30, "Unsupported quantisation");

		// Largest magnitude the integers may take before the writer clamps.
		static constexpr int64 MaxMagnitude = int64(1) << MaxBitsPerComponent;

		// The integers sent for Value; returns false when a component had to be clamped (or was NaN,
		// which is sent as zero).
		static bool Write(const FVector& Value, FIntVector& OutQuantized)
		{
			const FVector Scaled = Value * static_cast<float>(ScaleFactor);
			bool bClamped = false;
			FVector Safe = Scaled;
			for (int32 Axis = 0; Axis < 3; ++Axis)
			{
				if (FMath::IsNaN(Safe[Axis]))
				{
					Safe[Axis] = 0.f;
					bClamped = true;
				}
			}
			// RoundToInt saturates, so only the shared bit budget can clamp further.
			const float Limit = static_cast<float>(1 << 30);
			const FVector Bounded = ClampVector(Safe, FVector(-Limit), FVector(Limit));
			bClamped |= (Bounded != Safe);

			const int64 IntX = FMath::RoundToInt(Bounded.X);
			const int64 IntY = FMath::RoundToInt(Bounded.Y);
			const int64 IntZ = FMath::RoundToInt(Bounded.Z);

			// Bits for the largest component, as the packed form spends the same on all three.
			const int64 MaxAbs = FMath::Max3(IntX < 0 ? -IntX : IntX, IntY < 0 ? -IntY : IntY, IntZ < 0 ? -IntZ : IntZ);
			const uint32 Needed = FMath::CeilLogTwo(static_cast<uint32>(FMath::Min<int64>(1 + MaxAbs, int64(1) << 31)));
			const uint32 Bits = FMath::Clamp<uint32>(Needed, 1, MaxBitsPerComponent) - 1;
			const int64 Bias = int64(1) << (Bits + 1);
			const int64 Max = int64(1) << (Bits + 2);

			int64 Biased[3] = { IntX + Bias, IntY + Bias, IntZ + Bias };
			for (int64& Component : Biased)
			{
				if (Component < 0 || Component >= Max)
				{
					bClamped = true;
					Component = Component > 0 ? Max - 1 : 0;
				}
			}
			OutQuantized = FIntVector(static_cast<int32>(Biased[0] - Bias), static_cast<int32>(Biased[1] - Bias), static_cast<int32>(Biased[2] - Bias));
			return !bClamped;
		}

		static FVector Read(const FIntVector& Quantized)
		{
			constexpr float InvScale = 1.0f / static_cast<float>(ScaleFactor);
			return FVector(static_cast<float>(Quantized.X) * InvScale, static_cast<float>(Quantized.Y) * InvScale, static_cast<float>(Quantized.Z) * InvScale);
		}

		// What a receiver ends up with.
		static FVector RoundTrip(const FVector& Value)
		{
			FIntVector Quantized;
			Write(Value, Quantized);
			return Read(Quantized);
		}

		static constexpr int32 HeaderBits = 5;
		static_assert(MaxBitsPerComponent <= (1 << HeaderBits), "The bit count must fit its header");

		// Writes Value in the packed form, or reads one into it. Saving: false when a component was
		// clamped (what is sent is still the clamped vector). Loading: false, with the archive marked
		// bad, for a truncated vector or a bit count out of range; Value is then left as it was.
		static bool Serialize(FVector& Value, FArchive& Ar)
		{
			if (Ar.IsSaving())
			{
				FIntVector Quantized;
				const bool bExact = Write(Value, Quantized);
				const int64 Ints[3] = { Quantized.X, Quantized.Y, Quantized.Z };
				const int64 MaxAbs = FMath::Max3(Ints[0] < 0 ? -Ints[0] : Ints[0], Ints[1] < 0 ? -Ints[1] : Ints[1], Ints[2] < 0 ? -Ints[2] : Ints[2]);
				const uint32 Needed = FMath::CeilLogTwo(static_cast<uint32>(FMath::Min<int64>(1 + MaxAbs, int64(1) << 31)));
				const uint32 Bits = FMath::Clamp<uint32>(Needed, 1, MaxBitsPerComponent) - 1;
				uint8 Bytes[MaxPackedBytes] = {};
				int32 Cursor = 0;
				PutBits(Bytes, Cursor, Bits, HeaderBits);
				for (int64 Int : Ints)
				{
					PutBits(Bytes, Cursor, static_cast<uint64>(Int + (int64(1) << (Bits + 1))), Bits + 2);
				}
				Ar.Serialize(Bytes, (Cursor + 7) / 8);
				return bExact;
			}
			uint8 Bytes[MaxPackedBytes] = {};
			Ar.Serialize(Bytes, 1);
			const uint32 Bits = Bytes[0] & ((1u << HeaderBits) - 1);
			if (Ar.IsError() || Bits >= static_cast<uint32>(MaxBitsPerComponent))
			{
				Ar.SetError();
				return false;
			}
			const int32 TotalBits = HeaderBits + 3 * static_cast<int32>(Bits + 2);
			Ar.Serialize(Bytes + 1, (TotalBits + 7) / 8 - 1);
			if (Ar.IsError())
			{
				return false;
			}
			int32 Cursor = HeaderBits;
			int32 Ints[3];
			for (int32& Int : Ints)
			{
				Int = static_cast<int32>(static_cast<int64>(GetBits(Bytes, Cursor, Bits + 2)) - (int64(1) << (Bits + 1)));
			}
			Value = Read(FIntVector(Ints[0], Ints[1], Ints[2]));
			return true;
		}

	private:
		static constexpr int32 MaxPackedBytes = (HeaderBits + 3 * (MaxBitsPerComponent + 1) + 7) / 8;

		static void PutBits(uint8* Bytes, int32& Cursor, uint64 Value, uint32 NumBits)
		{
			for (uint32 Bit = 0; Bit < NumBits; ++Bit, ++Cursor)
			{
				if ((Value >> Bit) & 1)
				{
					Bytes[Cursor / 8] |= static_cast<uint8>(1 << (Cursor % 8));
				}
			}
		}

		static uint64 GetBits(const uint8* Bytes, int32& Cursor, uint32 NumBits)
		{
			uint64 Value = 0;
			for (uint32 Bit = 0; Bit < NumBits; ++Bit, ++Cursor)
			{
				Value |= static_cast<uint64>((Bytes[Cursor / 8] >> (Cursor % 8)) & 1) << Bit;
			}
			return Value;
		}
	};

	// One float in [-MaxValue, MaxValue] as an unsigned NumBits-bit integer around a bias.
	template <int32 MaxValue, int32 NumBits>
	struct TFixedCompressedFloat
	{
		static_assert(NumBits > 1 && NumBits <= 31, "Unsupported bit count");

		static constexpr int32 MaxBitValue = (1 << (NumBits - 1)) - 1;
		static constexpr int32 Bias = (1 << (NumBits - 1));
		static constexpr int64 MaxDelta = (int64(1) << NumBits) - 1;

		// The integer sent for Value; returns false when it had to be clamped.
		static bool Write(float Value, uint32& OutDelta)
		{
			int32 ScaledValue;
			if constexpr (MaxValue > MaxBitValue)
			{
				// Scaling down: the scale is fractional and the value truncates.
				constexpr float Scale = static_cast<float>(MaxBitValue) / static_cast<float>(MaxValue);
				ScaledValue = FMath::TruncToInt(Scale * Value);
			}
			else
			{
				// Scaling up by a whole factor so that whole values stay exact.
				constexpr int32 Scale = MaxBitValue / MaxValue;
				ScaledValue = FMath::RoundToInt(static_cast<float>(Scale) * Value);
			}

			int64 Delta = static_cast<int64>(ScaledValue) + Bias;
			bool bClamped = false;
			if (Delta < 0 || Delta > MaxDelta)
			{
				bClamped = true;
				Delta = Delta > 0 ? MaxDelta : 0;
			}
			OutDelta = static_cast<uint32>(Delta);
			return !bClamped;
		}

		static float Read(uint32 Delta)
		{
			const float UnscaledValue = static_cast<float>(static_cast<int64>(Delta) - Bias);
			if constexpr (MaxValue > MaxBitValue)
			{
				constexpr float InvScale = MaxValue / static_cast<float>(MaxBitValue);
				return UnscaledValue * InvScale;
			}
			else
			{
				constexpr int32 Scale = MaxBitValue / MaxValue;
				constexpr float InvScale = 1.f / static_cast<float>(Scale);
				return UnscaledValue * InvScale;
			}
		}

		static float RoundTrip(float Value)
		{
			uint32 Delta = 0;
			Write(Value, Delta);
			return Read(Delta);
		}
	};

	using FWholeUnits = TPackedVector<1, 20>;
	using FTenths = TPackedVector<10, 24>;
	using FHundredths = TPackedVector<100, 30>;
	using FNormalComponent = TFixedCompressedFloat<1, 16>;
}

// Free helpers: Quantize* give the integers sent (false on clamp), ReadQuantized* rebuild the
// received vector, and the *RoundTrip forms do both.
inline bool QuantizeVector(const FVector& Value, FIntVector& Out) { return UE::Net::Quantize::FWholeUnits::Write(Value, Out); }
inline FVector ReadQuantizedVector(const FIntVector& Quantized) { return UE::Net::Quantize::FWholeUnits::Read(Quantized); }
inline bool QuantizeVector10(const FVector& Value, FIntVector& Out) { return UE::Net::Quantize::FTenths::Write(Value, Out); }
inline FVector ReadQuantizedVector10(const FIntVector& Quantized) { return UE::Net::Quantize::FTenths::Read(Quantized); }
inline bool QuantizeVector100(const FVector& Value, FIntVector& Out) { return UE::Net::Quantize::FHundredths::Write(Value, Out); }
inline FVector ReadQuantizedVector100(const FIntVector& Quantized) { return UE::Net::Quantize::FHundredths::Read(Quantized); }

// The three 16-bit integers sent for a normal (each in [0, 65535]); false on clamp.
inline bool QuantizeNormal(const FVector& Value, uint32 OutDeltas[3])
{
	bool bOk = true;
	for (int32 Axis = 0; Axis < 3; ++Axis)
	{
		bOk &= UE::Net::Quantize::FNormalComponent::Write(Value[Axis], OutDeltas[Axis]);
	}
	return bOk;
}

inline FVector ReadQuantizedNormal(const uint32 Deltas[3])
{
	using UE::Net::Quantize::FNormalComponent;
	return FVector(FNormalComponent::Read(Deltas[0]), FNormalComponent::Read(Deltas[1]), FNormalComponent::Read(Deltas[2]));
}

namespace UE::Net::Quantize
{
	// A normal on the wire: its three 16-bit integers. Every pair of bytes is a valid component.
	inline bool SerializeNormal(FVector& Value, FArchive& Ar)
	{
		uint32 Deltas[3] = {};
		const bool bExact = Ar.IsSaving() ? QuantizeNormal(Value, Deltas) : true;
		uint16 Shorts[3] = { static_cast<uint16>(Deltas[0]), static_cast<uint16>(Deltas[1]), static_cast<uint16>(Deltas[2]) };
		Ar << Shorts[0] << Shorts[1] << Shorts[2];
		if (Ar.IsLoading())
		{
			if (Ar.IsError())
			{
				return false;
			}
			const uint32 Received[3] = { Shorts[0], Shorts[1], Shorts[2] };
			Value = ReadQuantizedNormal(Received);
		}
		return bExact;
	}
}

class UPackageMap;

struct FVector_NetQuantize : public FVector
{
	FORCEINLINE FVector_NetQuantize() {}
	explicit FORCEINLINE FVector_NetQuantize(EForceInit E) : FVector(E) {}
	FORCEINLINE FVector_NetQuantize(float InX, float InY, float InZ) : FVector(InX, InY, InZ) {}
	FORCEINLINE FVector_NetQuantize(const FVector& InVec) : FVector(InVec) {}

	/** The compact wire form; saving, false when a component had to be clamped. */
	bool NetSerialize(FArchive& Ar, UPackageMap* /*Map*/, bool& bOutSuccess)
	{
		bOutSuccess = UE::Net::Quantize::FWholeUnits::Serialize(*this, Ar);
		return true;
	}

	// The value a receiver rebuilds from InVec.
	static FVector_NetQuantize Quantized(const FVector& InVec) { return FVector_NetQuantize(UE::Net::Quantize::FWholeUnits::RoundTrip(InVec)); }
};

struct FVector_NetQuantize10 : public FVector
{
	FORCEINLINE FVector_NetQuantize10() {}
	explicit FORCEINLINE FVector_NetQuantize10(EForceInit E) : FVector(E) {}
	FORCEINLINE FVector_NetQuantize10(float InX, float InY, float InZ) : FVector(InX, InY, InZ) {}
	FORCEINLINE FVector_NetQuantize10(const FVector& InVec) : FVector(InVec) {}

	/** The compact wire form; saving, false when a component had to be clamped. */
	bool NetSerialize(FArchive& Ar, UPackageMap* /*Map*/, bool& bOutSuccess)
	{
		bOutSuccess = UE::Net::Quantize::FTenths::Serialize(*this, Ar);
		return true;
	}

	static FVector_NetQuantize10 Quantized(const FVector& InVec) { return FVector_NetQuantize10(UE::Net::Quantize::FTenths::RoundTrip(InVec)); }
};

struct FVector_NetQuantize100 : public FVector
{
	FORCEINLINE FVector_NetQuantize100() {}
	explicit FORCEINLINE FVector_NetQuantize100(EForceInit E) : FVector(E) {}
	FORCEINLINE FVector_NetQuantize100(float InX, float InY, float InZ) : FVector(InX, InY, InZ) {}
	FORCEINLINE FVector_NetQuantize100(const FVector& InVec) : FVector(InVec) {}

	/** The compact wire form; saving, false when a component had to be clamped. */
	bool NetSerialize(FArchive& Ar, UPackageMap* /*Map*/, bool& bOutSuccess)
	{
		bOutSuccess = UE::Net::Quantize::FHundredths::Serialize(*this, Ar);
		return true;
	}

	static FVector_NetQuantize100 Quantized(const FVector& InVec) { return FVector_NetQuantize100(UE::Net::Quantize::FHundredths::RoundTrip(InVec)); }
};

struct FVector_NetQuantizeNormal : public FVector
{
	FORCEINLINE FVector_NetQuantizeNormal() {}
	explicit FORCEINLINE FVector_NetQuantizeNormal(EForceInit E) : FVector(E) {}
	FORCEINLINE FVector_NetQuantizeNormal(float InX, float InY, float InZ) : FVector(InX, InY, InZ) {}
	FORCEINLINE FVector_NetQuantizeNormal(const FVector& InVec) : FVector(InVec) {}

	/** The compact wire form; saving, false when a component had to be clamped. */
	bool NetSerialize(FArchive& Ar, UPackageMap* /*Map*/, bool& bOutSuccess)
	{
		bOutSuccess = UE::Net::Quantize::SerializeNormal(*this, Ar);
		return true;
	}

	static FVector_NetQuantizeNormal Quantized(const FVector& InVec)
	{
		uint32 Deltas[3];
		QuantizeNormal(InVec, Deltas);
		return FVector_NetQuantizeNormal(ReadQuantizedNormal(Deltas));
	}
};
