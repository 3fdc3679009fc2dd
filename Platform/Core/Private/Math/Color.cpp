// Colour conversions: sRGB encoding and decoding, HSV, and 8-bit quantisation.
#include "Math/Color.h"
#include "Math/Vector.h"

#include <cmath>

// Converts colours between linear floats, 8-bit channels and hue, saturation and value. Bytes are
// decoded through tables built on first use, and floats go back to bytes by clamping, optional
// sRGB encoding and quantising. HSV colours travel in an ordinary FLinearColor, with hue in
// degrees in R, saturation in G and value in B, so the caller must keep track of which form it
// holds. Alpha stays linear in all the byte conversions.
const FLinearColor FLinearColor::White(1.f, 1.f, 1.f);
const FLinearColor FLinearColor::Gray(0.5f, 0.5f, 0.5f);
const FLinearColor FLinearColor::Black(0, 0, 0);
const FLinearColor FLinearColor::Transparent(0, 0, 0, 0);
const FLinearColor FLinearColor::Red(1.f, 0, 0);
const FLinearColor FLinearColor::Green(0, 1.f, 0);
const FLinearColor FLinearColor::Blue(0, 0, 1.f);
const FLinearColor FLinearColor::Yellow(1.f, 1.f, 0);

const FColor FColor::White(255, 255, 255);
const FColor FColor::Black(0, 0, 0);
const FColor FColor::Transparent(0, 0, 0, 0);
const FColor FColor::Red(255, 0, 0);
const FColor FColor::Green(0, 255, 0);
const FColor FColor::Blue(0, 0, 255);
const FColor FColor::Yellow(255, 255, 0);
const FColor FColor::Cyan(0, 255, 255);
const FColor FColor::Magenta(255, 0, 255);
const FColor FColor::Orange(243, 156, 18);
const FColor FColor::Purple(169, 7, 228);
const FColor FColor::Turquoise(26, 188, 156);
const FColor FColor::Silver(189, 195, 199);
const FColor FColor::Emerald(46, 204, 113);

namespace
{
	// Decoding tables for the 256 byte values, computed once in double precision.
	struct FColorDecodeTables
	{
		float SRGBToLinear[256];
		float Pow22ToLinear[256];

		FColorDecodeTables()
		{
			for (int32 Index = 0; Index < 256; ++Index)
			{
				const double C = Index / 255.0;
				// The sRGB curve is linear near black and a power curve above it. Byte 10 (0.0392)
				// takes the division by 12.92, byte 11 (0.0431) takes the power.
				SRGBToLinear[Index] = static_cast<float>(C <= 0.04045 ? C / 12.92 : std::pow((C + 0.055) / 1.055, 2.4));
				Pow22ToLinear[Index] = static_cast<float>(std::pow(C, 2.2));
			}
		}
	};

	const FColorDecodeTables& GetDecodeTables()
	{
		// A function-local static is built on the first call and its initialisation is
		// thread-safe, so colours converted during static initialisation elsewhere also find
		// filled tables.
		static const FColorDecodeTables Tables;
		return Tables;
	}

	constexpr float OneOver255 = 1.0f / 255.0f;

	// Inverse of the sRGB decoding curve, for one channel. The power needs a non-negative input,
	// which ToFColor ensures by clamping first.
	float EncodeSRGB(float Linear)
	{
		return Linear <= 0.0031308f ? Linear * 12.92f : FMath::Pow(Linear, 1.0f / 2.4f) * 1.055f - 0.055f;
	}

	// Splits 0 to 1 into 256 nearly equal bands, so 1.0 gives 255 and 0.25 gives floor(63.9997) =
	// 63, where QuantizeRound gives 64. A byte read as n / 255 comes back unchanged: 128 / 255
	// scales to about 128.50 and floors to 128. The clamp runs on the integer before the cast, so
	// out-of-range values saturate instead of wrapping.
	uint8 QuantizeFloor(float Value)
	{
		return static_cast<uint8>(FMath::Clamp(FMath::FloorToInt(Value * 255.999f), 0, 255));
	}
}

FLinearColor::FLinearColor(const FColor& Color)
{
	const FColorDecodeTables& Tables = GetDecodeTables();
	R = Tables.SRGBToLinear[Color.R];
	G = Tables.SRGBToLinear[Color.G];
	B = Tables.SRGBToLinear[Color.B];
	A = static_cast<float>(Color.A) * OneOver255;
}

FLinearColor::FLinearColor(const FVector& Vector)
	: R(Vector.X), G(Vector.Y), B(Vector.Z), A(1.0f)
{
}

FLinearColor FLinearColor::FromSRGBColor(const FColor& Color)
{
	return FLinearColor(Color);
}

// Decodes with a plain 2.2 power instead of the piecewise sRGB curve. The two differ most visibly
// in dark tones, so the choice must match how the bytes were encoded.
FLinearColor FLinearColor::FromPow22Color(const FColor& Color)
{
	const FColorDecodeTables& Tables = GetDecodeTables();
	return FLinearColor(Tables.Pow22ToLinear[Color.R], Tables.Pow22ToLinear[Color.G], Tables.Pow22ToLinear[Color.B], static_cast<float>(Color.A) * OneOver255);
}

FLinearColor FLinearColor::LinearRGBToHSV() const
{
	const float RGBMin = FMath::Min3(R, G, B);
	const float RGBMax = FMath::Max3(R, G, B);
	const float RGBRange = RGBMax - RGBMin;

	// Equal channels have no hue, and returning 0 for them avoids dividing by a zero range. With
	// red largest the angle can be negative, so a full turn is added before the modulo: (1, 0,
	// 0.5) gives -30, then 330. The exact comparisons work because RGBMax is a copy of one
	// channel.
	const float Hue = (RGBMax == RGBMin ? 0.0f :
		RGBMax == R ? FMath::Fmod((((G - B) / RGBRange) * 60.0f) + 360.0f, 360.0f) :
		RGBMax == G ? (((B - R) / RGBRange) * 60.0f) + 120.0f :
		RGBMax == B ? (((R - G) / RGBRange) * 60.0f) + 240.0f :
		0.0f);

	// Black would divide by zero here, so its saturation is defined as 0.
	const float Saturation = (RGBMax == 0.0f ? 0.0f : RGBRange / RGBMax);
	const float Value = RGBMax;
	return FLinearColor(Hue, Saturation, Value, A);
}

FLinearColor FLinearColor::HSVToLinearRGB() const
{
	const float Hue = R;
	const float Saturation = G;
	const float Value = B;

	const float HDiv60 = Hue / 60.0f;
	const float HDiv60Floor = FMath::FloorToFloat(HDiv60);
	const float HDiv60Fraction = HDiv60 - HDiv60Floor;

	// The four levels a channel can take within a 60 degree sector: the maximum, the minimum, one
	// falling and one rising with the fraction. Each row of RGBSwizzle assigns three of them to R,
	// G and B. Hue 90 at full saturation and value has sector 1 and fraction 0.5, so row { 2, 0, 1
	// } gives (0.5, 1, 0).
	const float RGBValues[4] = {
		Value,
		Value * (1.0f - Saturation),
		Value * (1.0f - (HDiv60Fraction * Saturation)),
		Value * (1.0f - ((1.0f - HDiv60Fraction) * Saturation)),
	};
	static const int32 RGBSwizzle[6][3] = {
		{ 0, 3, 1 },
		{ 2, 0, 1 },
		{ 1, 0, 3 },
		{ 1, 2, 0 },
		{ 3, 1, 0 },
		{ 0, 1, 2 },
	};
	// Hues outside [0, 360) wrap round the circle.
	int32 SwizzleIndex = FMath::TruncToInt(FMath::Fmod(HDiv60Floor, 6.0f));
	// Fmod keeps the sign of its dividend. Hue -30 floors to sector -1 and becomes 5, with
	// fraction 0.5, the same as hue 330.
	if (SwizzleIndex < 0)
	{
		SwizzleIndex += 6;
	}
	// Keeps the table lookup in bounds even if a non-finite hue converts to an arbitrary integer.
	SwizzleIndex = FMath::Clamp(SwizzleIndex, 0, 5);

	return FLinearColor(RGBValues[RGBSwizzle[SwizzleIndex][0]], RGBValues[RGBSwizzle[SwizzleIndex][1]], RGBValues[RGBSwizzle[SwizzleIndex][2]], A);
}

FLinearColor FLinearColor::LerpUsingHSV(const FLinearColor& From, const FLinearColor& To, float Progress)
{
	const FLinearColor FromHSV = From.LinearRGBToHSV();
	const FLinearColor ToHSV = To.LinearRGBToHSV();

	float FromHue = FromHSV.R;
	float ToHue = ToHSV.R;

	// Going through 0 is shorter when the hues are more than half a turn apart.
	if (FMath::Abs(FromHue - ToHue) > 180.0f)
	{
		// The smaller hue is lifted by a full turn so that the blend crosses 0. From 350 to 10,
		// ToHue becomes 370, and halfway gives 360, which the modulo brings back to 0.
		if (ToHue > FromHue)
		{
			FromHue += 360.0f;
		}
		else
		{
			ToHue += 360.0f;
		}
	}

	float NewHue = FMath::Lerp(FromHue, ToHue, Progress);
	NewHue = FMath::Fmod(NewHue, 360.0f);
	// A Progress outside 0 to 1 can push the hue below zero: from 10 to 50 at -1 gives -30, which
	// becomes 330.
	if (NewHue < 0.0f)
	{
		NewHue += 360.0f;
	}

	const float NewSaturation = FMath::Lerp(FromHSV.G, ToHSV.G, Progress);
	const float NewValue = FMath::Lerp(FromHSV.B, ToHSV.B, Progress);
	FLinearColor Interpolated = FLinearColor(NewHue, NewSaturation, NewValue).HSVToLinearRGB();
	// The HSV temporary was built without an alpha, so alpha is blended here straight from the two
	// inputs.
	Interpolated.A = FMath::Lerp(From.A, To.A, Progress);
	return Interpolated;
}

FLinearColor FLinearColor::MakeFromHSV8(uint8 H, uint8 S, uint8 V)
{
	// The byte hue spans the whole circle, so 85 becomes 120 degrees (green), and 255 becomes 360,
	// which wraps to the same red as 0.
	const FLinearColor ColorHSV(static_cast<float>(H) * 360.0f / 255.0f, static_cast<float>(S) / 255.0f, static_cast<float>(V) / 255.0f);
	return ColorHSV.HSVToLinearRGB();
}

FLinearColor FLinearColor::MakeRandomColor()
{
	const uint8 Hue = static_cast<uint8>(FMath::FRand() * 255.f);
	return MakeFromHSV8(Hue, 255, 255);
}

FLinearColor FLinearColor::Desaturate(float Desaturation) const
{
	const float Lum = GetLuminance();
	// The grey target has alpha 0, so alpha is blended along with the colour: 1 becomes 0.75 at a
	// Desaturation of 0.25.
	return FMath::Lerp(*this, FLinearColor(Lum, Lum, Lum, 0), Desaturation);
}

FColor FLinearColor::ToFColor(const bool bSRGB) const
{
	float FloatR = FMath::Clamp(R, 0.0f, 1.0f);
	float FloatG = FMath::Clamp(G, 0.0f, 1.0f);
	float FloatB = FMath::Clamp(B, 0.0f, 1.0f);
	const float FloatA = FMath::Clamp(A, 0.0f, 1.0f);

	if (bSRGB)
	{
		FloatR = EncodeSRGB(FloatR);
		FloatG = EncodeSRGB(FloatG);
		FloatB = EncodeSRGB(FloatB);
	}

	return FColor(QuantizeFloor(FloatR), QuantizeFloor(FloatG), QuantizeFloor(FloatB), QuantizeFloor(FloatA));
}

FColor FLinearColor::ToFColorSRGB() const
{
	return ToFColor(true);
}

FColor FLinearColor::Quantize() const
{
	return FColor(QuantizeFloor(R), QuantizeFloor(G), QuantizeFloor(B), QuantizeFloor(A));
}

FColor FLinearColor::QuantizeRound() const
{
	auto Round = [](float Value) { return static_cast<uint8>(FMath::Clamp(FMath::RoundToInt(Value * 255.f), 0, 255)); };
	return FColor(Round(R), Round(G), Round(B), Round(A));
}

uint32 GetTypeHash(const FLinearColor& LinearColor)
{
	return HashCombine(HashCombine(GetTypeHash(LinearColor.R), GetTypeHash(LinearColor.G)), HashCombine(GetTypeHash(LinearColor.B), GetTypeHash(LinearColor.A)));
}

FLinearColor FColor::ReinterpretAsLinear() const
{
	return FLinearColor(R / 255.f, G / 255.f, B / 255.f, A / 255.f);
}

FColor FColor::MakeRandomColor()
{
	return FLinearColor::MakeRandomColor().ToFColor(true);
}

// Red stays full over the lower half while green rises, then green stays full while red falls: 0
// is red, 0.25 is (255, 127, 0), 0.5 is yellow and 1 is green. Scalars outside 0 to 1 clamp to the
// end colours.
FColor FColor::MakeRedToGreenColorFromScalar(float Scalar)
{
	const float RedSclr = FMath::Clamp<float>((1.0f - Scalar) / 0.5f, 0.f, 1.f);
	const float GreenSclr = FMath::Clamp<float>((Scalar / 0.5f), 0.f, 1.f);
	const uint8 R = static_cast<uint8>(FMath::TruncToInt(255 * RedSclr));
	const uint8 G = static_cast<uint8>(FMath::TruncToInt(255 * GreenSclr));
	const uint8 B = 0;
	return FColor(R, G, B);
}
