// Quantised network vectors: what a receiver rebuilds from what a sender stores.
#include "../../../Platform/Engine/Public/Engine/NetSerialization.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
	// Copies the float's bytes into an integer so that comparisons are exact to the last bit.
	// Unlike ==, this also tells 0.f from -0.f, and memcpy reads the bytes without breaking the
	// aliasing rules.
	uint32 Bits(float Value)
	{
		uint32 Result;
		std::memcpy(&Result, &Value, sizeof(Result));
		return Result;
	}
}

TEST(NetQuantize, TenthsStoreRoundedIntegersAndRebuildByMultiplying)
{
	struct FCase
	{
		float Input;
		int32 Stored;
	};
	// Halves round up towards positive infinity, not away from zero: -4.25 gives -42.5 + 0.5 =
	// -42, and -0.05 gives 0, while -0.06 gives floor(-0.1) = -1.
	const FCase Cases[] = {
		{ 0.f, 0 }, { 0.05f, 1 }, { 0.04f, 0 }, { -0.05f, 0 }, { -0.06f, -1 }, { 123.45f, 1235 }, { -123.45f, -1234 },
		{ 1.f, 10 }, { 0.3f, 3 }, { 250.f, 2500 }, { 99999.99f, 1000000 }, { -4.25f, -42 },
	};
	for (const FCase& Case : Cases)
	{
		FIntVector Stored;
		EXPECT_TRUE(QuantizeVector10(FVector(Case.Input, 0.f, 0.f), Stored)) << Case.Input;
		EXPECT_EQ(Stored.X, Case.Stored) << Case.Input;
		// Recomputes the table's expected integer from the rule itself, so a wrong table entry
		// shows up as well.
		EXPECT_EQ(Stored.X, static_cast<int32>(std::floor(Case.Input * 10.f + 0.5f))) << Case.Input;
		const FVector Rebuilt = ReadQuantizedVector10(Stored);
		EXPECT_EQ(Bits(Rebuilt.X), Bits(static_cast<float>(Case.Stored) * 0.1f)) << Case.Input;
		// The one-step Quantized must give the same bits as storing and then reading, so a sender
		// can know what the receiver will hold.
		EXPECT_EQ(Bits(FVector_NetQuantize10::Quantized(FVector(Case.Input, 0.f, 0.f)).X), Bits(Rebuilt.X)) << Case.Input;
	}
}

TEST(NetQuantize, MultiplyingDiffersFromDividingForAboutAFifthOfValues)
{
	// The rebuild must be n * 0.1f exactly; n / 10.0f would differ in the last bit here.
	int32 Differing = 0;
	const int32 Count = 10000;
	for (int32 N = 0; N < Count; ++N)
	{
		// X and Y cover both signs in one call. At N = 0 the negation is done on an integer, so no
		// negative zero arises.
		const FVector Rebuilt = ReadQuantizedVector10(FIntVector(N, -N, 0));
		const float Multiplied = static_cast<float>(N) * 0.1f;
		EXPECT_EQ(Bits(Rebuilt.X), Bits(Multiplied)) << N;
		EXPECT_EQ(Bits(Rebuilt.Y), Bits(static_cast<float>(-N) * 0.1f)) << N;
		if (Bits(Multiplied) != Bits(static_cast<float>(N) / 10.0f))
		{
			++Differing;
		}
	}
	// The bounds are 1000 and 4000 of the 10000 values. They prove that the loop meets many values
	// where the two formulas disagree, so the bit checks above can tell them apart.
	EXPECT_GT(Differing, Count / 10);
	EXPECT_LT(Differing, Count * 2 / 5);
}

TEST(NetQuantize, WholeUnitsAndHundredths)
{
	struct FCase
	{
		FVector Input;
		FIntVector Whole;
		FIntVector Hundredths;
	};
	// The same rounding applies at each scale: -0.5 becomes 0 in whole units but -50 in
	// hundredths, and -7.005 becomes floor(-700.5 + 0.5) = -700.
	const FCase Cases[] = {
		{ FVector(0.5f, -0.5f, 1.49f), FIntVector(1, 0, 1), FIntVector(50, -50, 149) },
		{ FVector(12.345f, -7.005f, 0.f), FIntVector(12, -7, 0), FIntVector(1235, -700, 0) },
	};
	for (const FCase& Case : Cases)
	{
		FIntVector Whole, Hundredths;
		EXPECT_TRUE(QuantizeVector(Case.Input, Whole));
		EXPECT_TRUE(QuantizeVector100(Case.Input, Hundredths));
		EXPECT_EQ(Whole, Case.Whole);
		EXPECT_EQ(Hundredths, Case.Hundredths);
		EXPECT_EQ(Bits(ReadQuantizedVector100(Hundredths).X), Bits(static_cast<float>(Hundredths.X) * 0.01f));
		EXPECT_EQ(ReadQuantizedVector(Whole), FVector(Whole));
	}
}

TEST(NetQuantize, OutOfRangeComponentsSaturateAndReportTheClamp)
{
	// Whole units carry at most 20 bits of magnitude: [-2^20, 2^20 - 1].
	FIntVector Stored;
	// One component out of range makes the result false, yet each component is stored on its own:
	// the 5 comes through unchanged.
	EXPECT_FALSE(QuantizeVector(FVector(3e6f, -3e6f, 5.f), Stored));
	EXPECT_EQ(Stored, FIntVector((1 << 20) - 1, -(1 << 20), 5));
	// Both ends of the range are themselves legal, so nothing is clamped and the result is true.
	EXPECT_TRUE(QuantizeVector(FVector(float((1 << 20) - 1), float(-(1 << 20)), 0.f), Stored));
	// Tenths: 24 bits, so 1677721.6 units.
	EXPECT_FALSE(QuantizeVector10(FVector(1e7f, 0.f, 0.f), Stored));
	EXPECT_EQ(Stored.X, (1 << 24) - 1);
	// NaN and infinity never reach an undefined conversion.
	EXPECT_FALSE(QuantizeVector100(FVector(std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -1.f), Stored));
	// NaN has no nearest limit and is stored as 0, infinity takes the upper limit, and the
	// ordinary -1 beside them still becomes -100.
	EXPECT_EQ(Stored.X, 0);
	EXPECT_EQ(Stored.Y, (1 << 30) - 1);
	EXPECT_EQ(Stored.Z, -100);
}

TEST(NetQuantize, NormalsUseSixteenBitsAroundABias)
{
	struct FCase
	{
		float Input;
		uint32 Delta;
	};
	// The stored value is floor(x * 32767 + 0.5) + 32768. For 0.5 that is 16384 + 32768 = 49152,
	// for -0.5 it is -16383 + 32768 = 16385.
	const FCase Cases[] = { { 0.f, 32768 }, { 1.f, 65535 }, { -1.f, 1 }, { 0.5f, 49152 }, { -0.5f, 16385 } };
	for (const FCase& Case : Cases)
	{
		uint32 Deltas[3];
		EXPECT_TRUE(QuantizeNormal(FVector(Case.Input, 0.f, 0.f), Deltas)) << Case.Input;
		EXPECT_EQ(Deltas[0], Case.Delta) << Case.Input;
		EXPECT_EQ(Deltas[1], 32768u);
		const FVector Rebuilt = ReadQuantizedNormal(Deltas);
		// The bias is subtracted as a signed integer, because 1 - 32768 would wrap around in
		// uint32.
		EXPECT_EQ(Bits(Rebuilt.X), Bits(static_cast<float>(static_cast<int32>(Case.Delta) - 32768) * (1.f / 32767.f))) << Case.Input;
	}
	uint32 Deltas[3];
	EXPECT_FALSE(QuantizeNormal(FVector(2.f, 0.f, 0.f), Deltas));
	EXPECT_EQ(Deltas[0], 65535u);
	const FVector Unit = FVector(1.f, 2.f, 2.f).GetSafeNormal();
	// The tolerance is one whole step. Rounding moves a component by about half a step at most.
	EXPECT_TRUE(FVector_NetQuantizeNormal::Quantized(Unit).Equals(Unit, 1.f / 32767.f));
	EXPECT_FLOAT_EQ(FVector_NetQuantizeNormal::Quantized(FVector(1.f, -1.f, 0.f)).X, 1.f);
}
