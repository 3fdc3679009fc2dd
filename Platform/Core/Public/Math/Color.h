// Colours: FLinearColor (linear float RGBA) and FColor (8-bit, stored B, G, R, A in memory as the
// engine's on little-endian machines, so that DWColor() reads 0xAARRGGBB).
#pragma once

#include "HAL/Platform.h"
#include "Math/UnrealMathUtility.h"
#include "Templates/TypeHash.h"

#include <cstring>

class FString;
struct FColor;
struct FVector;

struct FLinearColor
{
	float R;
	float G;
	float B;
	float A;

	static const FLinearColor White;
	static const FLinearColor Gray;
	static const FLinearColor Black;
	static const FLinearColor Transparent;
	static const FLinearColor Red;
	static const FLinearColor Green;
	static const FLinearColor Blue;
	static const FLinearColor Yellow;

	// Transparent black rather than left uninitialised as in the engine.
	constexpr FORCEINLINE FLinearColor() : R(0.f), G(0.f), B(0.f), A(0.f) {}
	constexpr explicit FORCEINLINE FLinearColor(EForceInit) : R(0.f), G(0.f), B(0.f), A(0.f) {}
	constexpr FORCEINLINE FLinearColor(float InR, float InG, float InB, float InA = 1.0f) : R(InR), G(InG), B(InB), A(InA) {}
	// Decodes the sRGB-encoded colour; alpha is linear.
	FLinearColor(const FColor& Color);
	explicit FLinearColor(const FVector& Vector);

	static FLinearColor FromSRGBColor(const FColor& Color);
	// Decodes with a plain 2.2 gamma curve instead of the sRGB one.
	static FLinearColor FromPow22Color(const FColor& Color);

	FORCEINLINE float& Component(int32 Index) { return (&R)[Index]; }
	FORCEINLINE const float& Component(int32 Index) const { return (&R)[Index]; }

	FORCEINLINE FLinearColor operator+(const FLinearColor& C) const { return FLinearColor(R + C.R, G + C.G, B + C.B, A + C.A); }
	FORCEINLINE FLinearColor& operator+=(const FLinearColor& C) { R += C.R; G += C.G; B += C.B; A += C.A; return *this; }
	FORCEINLINE FLinearColor operator-(const FLinearColor& C) const { return FLinearColor(R - C.R, G - C.G, B - C.B, A - C.A); }
	FORCEINLINE FLinearColor& operator-=(const FLinearColor& C) { R -= C.R; G -= C.G; B -= C.B; A -= C.A; return *this; }
	FORCEINLINE FLinearColor operator*(const FLinearColor& C) const { return FLinearColor(R * C.R, G * C.G, B * C.B, A * C.A); }
	FORCEINLINE FLinearColor& operator*=(const FLinearColor& C) { R *= C.R; G *= C.G; B *= C.B; A *= C.A; return *this; }
	FORCEINLINE FLinearColor operator*(float Scalar) const { return FLinearColor(R * Scalar, G * Scalar, B * Scalar, A * Scalar); }
	FORCEINLINE FLinearColor& operator*=(float Scalar) { R *= Scalar; G *= Scalar; B *= Scalar; A *= Scalar; return *this; }
	FORCEINLINE FLinearColor operator/(const FLinearColor& C) const { return FLinearColor(R / C.R, G / C.G, B / C.B, A / C.A); }
	FORCEINLINE FLinearColor& operator/=(const FLinearColor& C) { R /= C.R; G /= C.G; B /= C.B; A /= C.A; return *this; }
	FORCEINLINE FLinearColor operator/(float Scalar) const
	{
		const float InvScalar = 1.0f / Scalar;
		return FLinearColor(R * InvScalar, G * InvScalar, B * InvScalar, A * InvScalar);
	}
	FORCEINLINE FLinearColor& operator/=(float Scalar)
	{
		const float InvScalar = 1.0f / Scalar;
		R *= InvScalar;
		G *= InvScalar;
		B *= InvScalar;
		A *= InvScalar;
		return *this;
	}

	FORCEINLINE bool operator==(const FLinearColor& C) const { return R == C.R && G == C.G && B == C.B && A == C.A; }
	FORCEINLINE bool operator!=(const FLinearColor& C) const { return R != C.R || G != C.G || B != C.B || A != C.A; }

	FORCEINLINE bool Equals(const FLinearColor& C, float Tolerance = KINDA_SMALL_NUMBER) const
	{
		return FMath::Abs(R - C.R) < Tolerance && FMath::Abs(G - C.G) < Tolerance && FMath::Abs(B - C.B) < Tolerance && FMath::Abs(A - C.A) < Tolerance;
	}

	FORCEINLINE FLinearColor GetClamped(float InMin = 0.0f, float InMax = 1.0f) const
	{
		return FLinearColor(FMath::Clamp(R, InMin, InMax), FMath::Clamp(G, InMin, InMax), FMath::Clamp(B, InMin, InMax), FMath::Clamp(A, InMin, InMax));
	}

	FORCEINLINE FLinearColor CopyWithNewOpacity(float NewOpacicty) const
	{
		FLinearColor NewCopy = *this;
		NewCopy.A = NewOpacicty;
		return NewCopy;
	}

	FORCEINLINE float GetMax() const { return FMath::Max(FMath::Max(FMath::Max(R, G), B), A); }
	FORCEINLINE float GetMin() const { return FMath::Min(FMath::Min(FMath::Min(R, G), B), A); }
	FORCEINLINE float GetLuminance() const { return R * 0.3f + G * 0.59f + B * 0.11f; }
	FORCEINLINE bool IsAlmostBlack() const
	{
		return FMath::Square(R) < DELTA && FMath::Square(G) < DELTA && FMath::Square(B) < DELTA;
	}

	// Hue in degrees [0, 360) in R, saturation in G, value in B; alpha is kept.
	FLinearColor LinearRGBToHSV() const;
	// The reverse of LinearRGBToHSV: reads hue (degrees) from R, saturation from G, value from B.
	FLinearColor HSVToLinearRGB() const;
	// Interpolates in HSV space, taking the hue the short way round the circle.
	static FLinearColor LerpUsingHSV(const FLinearColor& From, const FLinearColor& To, float Progress);
	// Hue, saturation and value each as 0..255.
	static FLinearColor MakeFromHSV8(uint8 H, uint8 S, uint8 V);
	static FLinearColor MakeRandomColor();
	FLinearColor Desaturate(float Desaturation) const;

	// Encodes as sRGB (or not) into 8 bits per channel, clamping to [0, 1] first.
	FColor ToFColor(const bool bSRGB) const;
	FColor ToFColorSRGB() const;
	// 8 bits per channel without any curve: floor(C * 255.999).
	FColor Quantize() const;
	// 8 bits per channel without any curve: round(C * 255).
	FColor QuantizeRound() const;

	static float Dist(const FLinearColor& V1, const FLinearColor& V2)
	{
		return FMath::Sqrt(FMath::Square(V2.R - V1.R) + FMath::Square(V2.G - V1.G) + FMath::Square(V2.B - V1.B) + FMath::Square(V2.A - V1.A));
	}

	// "(R=1.000000,G=1.000000,B=1.000000,A=1.000000)", as the engine prints it.
	FString ToString() const;
	bool InitFromString(const FString& InSourceString);
};

FORCEINLINE FLinearColor operator*(float Scalar, const FLinearColor& Color)
{
	return Color.operator*(Scalar);
}

uint32 GetTypeHash(const FLinearColor& LinearColor);

struct alignas(4) FColor
{
#if PLATFORM_LITTLE_ENDIAN
	uint8 B;
	uint8 G;
	uint8 R;
	uint8 A;
#else
	uint8 A;
	uint8 R;
	uint8 G;
	uint8 B;
#endif

	static const FColor White;
	static const FColor Black;
	static const FColor Transparent;
	static const FColor Red;
	static const FColor Green;
	static const FColor Blue;
	static const FColor Yellow;
	static const FColor Cyan;
	static const FColor Magenta;
	static const FColor Orange;
	static const FColor Purple;
	static const FColor Turquoise;
	static const FColor Silver;
	static const FColor Emerald;

	// Transparent black rather than left uninitialised as in the engine.
	constexpr FORCEINLINE FColor() : B(0), G(0), R(0), A(0) {}
	constexpr explicit FORCEINLINE FColor(EForceInit) : B(0), G(0), R(0), A(0) {}
	constexpr FORCEINLINE FColor(uint8 InR, uint8 InG, uint8 InB, uint8 InA = 255) : B(InB), G(InG), R(InR), A(InA) {}
	// 0xAARRGGBB.
	explicit FORCEINLINE FColor(uint32 InColor) { std::memcpy(static_cast<void*>(this), &InColor, sizeof(uint32)); }

	// The four bytes read as one 0xAARRGGBB value.
	FORCEINLINE uint32 DWColor() const
	{
		uint32 Value;
		std::memcpy(&Value, static_cast<const void*>(this), sizeof(uint32));
		return Value;
	}

	FORCEINLINE bool operator==(const FColor& C) const { return DWColor() == C.DWColor(); }
	FORCEINLINE bool operator!=(const FColor& C) const { return DWColor() != C.DWColor(); }

	// Adds channel by channel, saturating at 255.
	FORCEINLINE void operator+=(const FColor& C)
	{
		R = static_cast<uint8>(FMath::Min(static_cast<int32>(R) + static_cast<int32>(C.R), 255));
		G = static_cast<uint8>(FMath::Min(static_cast<int32>(G) + static_cast<int32>(C.G), 255));
		B = static_cast<uint8>(FMath::Min(static_cast<int32>(B) + static_cast<int32>(C.B), 255));
		A = static_cast<uint8>(FMath::Min(static_cast<int32>(A) + static_cast<int32>(C.A), 255));
	}

	FORCEINLINE FColor WithAlpha(uint8 Alpha) const { return FColor(R, G, B, Alpha); }

	// The bytes divided by 255, with no sRGB decoding.
	FLinearColor ReinterpretAsLinear() const;

	// "RRGGBBAA" in upper-case hex.
	FString ToHex() const;
	// Reads "RRGGBB", "RRGGBBAA", "RGB" or "RGBA", with or without a leading '#' (a short form
	// repeats each digit); anything else gives transparent black.
	static FColor FromHex(const FString& HexString);
	static FColor MakeRandomColor();
	static FColor MakeRedToGreenColorFromScalar(float Scalar);

	// "(R=255,G=255,B=255,A=255)", as the engine prints it.
	FString ToString() const;
	bool InitFromString(const FString& InSourceString);
};

FORCEINLINE uint32 GetTypeHash(const FColor& Color)
{
	return Color.DWColor();
}
