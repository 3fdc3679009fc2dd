// Colour conversions: HSV, sRGB and the byte layout of FColor.
#include "Math/Color.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(ColorHsv, KnownHuesAndRoundTrips)
{
	// Hue is in degrees; saturation and value run from 0 to 1.
	struct FCase
	{
		FLinearColor Rgb;
		float Hue, Saturation, Value;
	};
	// The last row is the general case. Its largest channel is green at 0.6 and its smallest is
	// red at 0.2, so saturation is 0.4 / 0.6 = 2/3 and hue is 120 + 60 * (0.4 - 0.2) / 0.4 = 150.
	// The grey row has no hue of its own, and 0 is expected for it.
	const FCase Cases[] = {
		{ FLinearColor(1.f, 0.f, 0.f), 0.f, 1.f, 1.f },
		{ FLinearColor(1.f, 1.f, 0.f), 60.f, 1.f, 1.f },
		{ FLinearColor(0.f, 1.f, 0.f), 120.f, 1.f, 1.f },
		{ FLinearColor(0.f, 0.5f, 0.5f), 180.f, 1.f, 0.5f },
		{ FLinearColor(0.f, 0.f, 1.f), 240.f, 1.f, 1.f },
		{ FLinearColor(1.f, 0.f, 0.5f), 330.f, 1.f, 1.f },
		{ FLinearColor(0.4f, 0.4f, 0.4f), 0.f, 0.f, 0.4f },
		{ FLinearColor(0.2f, 0.6f, 0.4f, 0.25f), 150.f, 2.f / 3.f, 0.6f },
	};
	for (const FCase& Case : Cases)
	{
		// The result reuses the colour type: R holds hue, G saturation, B value, and A passes
		// through unchanged.
		const FLinearColor Hsv = Case.Rgb.LinearRGBToHSV();
		EXPECT_NEAR(Hsv.R, Case.Hue, 1e-3f);
		EXPECT_NEAR(Hsv.G, Case.Saturation, 1e-5f);
		EXPECT_NEAR(Hsv.B, Case.Value, 1e-5f);
		EXPECT_FLOAT_EQ(Hsv.A, Case.Rgb.A);
		EXPECT_TRUE(Hsv.HSVToLinearRGB().Equals(Case.Rgb, 1e-5f)) << Case.Hue;
	}
	// Hues past a full turn wrap.
	EXPECT_TRUE(FLinearColor(480.f, 1.f, 1.f).HSVToLinearRGB().Equals(FLinearColor(0.f, 1.f, 0.f), 1e-5f));
	// Negative hues wrap upwards: -120 + 360 = 240, which is blue.
	EXPECT_TRUE(FLinearColor(-120.f, 1.f, 1.f).HSVToLinearRGB().Equals(FLinearColor(0.f, 0.f, 1.f), 1e-5f));
}

TEST(ColorHsv, LerpTakesTheHueTheShortWayAcrossZero)
{
	const FLinearColor From = FLinearColor(350.f, 1.f, 1.f).HSVToLinearRGB();
	const FLinearColor To = FLinearColor(30.f, 1.f, 1.f).HSVToLinearRGB();
	struct FCase
	{
		float Progress;
		float Hue;
	};
	// From 350 to 30 the short way is 40 degrees through zero, so a quarter of the way is 360,
	// that is 0, and half is 370, that is 10. Blending the plain numbers would give 190 at the
	// half.
	const FCase Cases[] = { { 0.f, 350.f }, { 0.25f, 0.f }, { 0.5f, 10.f }, { 1.f, 30.f } };
	for (const FCase& Case : Cases)
	{
		const float Hue = FLinearColor::LerpUsingHSV(From, To, Case.Progress).LinearRGBToHSV().R;
		// A hue expected at 0 may come back as 359.999, so the angular difference is compared, not
		// the raw values.
		const float Distance = FMath::Abs(FMath::FindDeltaAngleDegrees(Hue, Case.Hue));
		EXPECT_LT(Distance, 0.01f) << Case.Progress << " gave " << Hue;
	}
	// Both directions agree, and alpha blends linearly.
	const FLinearColor Back = FLinearColor::LerpUsingHSV(To.CopyWithNewOpacity(0.f), From, 0.5f);
	EXPECT_NEAR(FMath::FindDeltaAngleDegrees(Back.LinearRGBToHSV().R, 10.f), 0.f, 0.01f);
	EXPECT_FLOAT_EQ(Back.A, 0.5f);
	EXPECT_TRUE(FLinearColor::MakeFromHSV8(0, 255, 255).Equals(FLinearColor::Red));
}

TEST(ColorBytes, LayoutAndPackedValue)
{
	const FColor Color(0x11, 0x22, 0x33, 0x44);
	uint8 Bytes[4];
	std::memcpy(Bytes, &Color, 4);
	// Memory order is blue, green, red, alpha. Read as a little-endian word, that gives alpha in
	// the top byte and blue in the lowest.
	EXPECT_EQ(Bytes[0], 0x33);
	EXPECT_EQ(Bytes[1], 0x22);
	EXPECT_EQ(Bytes[2], 0x11);
	EXPECT_EQ(Bytes[3], 0x44);
	EXPECT_EQ(Color.DWColor(), 0x44112233u);
	EXPECT_EQ(FColor(0x44112233u), Color);
	EXPECT_EQ(sizeof(FColor), 4u);
	FColor Sum(200, 10, 0, 255);
	// Addition saturates per channel: 200 + 100 stops at 255 where a plain byte would wrap to 44,
	// and alpha stays at 255.
	Sum += FColor(100, 10, 0, 1);
	EXPECT_EQ(Sum, FColor(255, 20, 0, 255));
}

TEST(ColorConversion, SrgbEncodeDecode)
{
	struct FCase
	{
		uint8 Byte;
		float Linear;
	};
	// Byte 10 lies on the straight part of the sRGB curve near black: 10 / 255 / 12.92 =
	// 0.0030353. The larger ones use the power part.
	const FCase Cases[] = { { 0, 0.f }, { 255, 1.f }, { 128, 0.2158605f }, { 10, 0.0030352698f }, { 188, 0.5028865f } };
	for (const FCase& Case : Cases)
	{
		const FLinearColor Decoded(FColor(Case.Byte, Case.Byte, Case.Byte, Case.Byte));
		EXPECT_NEAR(Decoded.R, Case.Linear, 1e-6f) << int32(Case.Byte);
		// Alpha is not gamma encoded, so it is only divided by 255.
		EXPECT_NEAR(Decoded.A, Case.Byte / 255.f, 1e-6f);
	}
	// Every byte survives decoding and re-encoding.
	for (int32 Byte = 0; Byte < 256; ++Byte)
	{
		// Red and green run in opposite directions, so a swap of the two channels would show.
		const FColor Original(static_cast<uint8>(Byte), static_cast<uint8>(255 - Byte), 7, static_cast<uint8>(Byte));
		EXPECT_EQ(FLinearColor(Original).ToFColor(true), Original) << Byte;
	}
	// ToFColor truncates, 0.5 * 255 = 127.5 becoming 127, and clamps 2 and -1 to the ends of the
	// byte range. QuantizeRound below gives 128 for the same input.
	EXPECT_EQ(FLinearColor(0.5f, 2.f, -1.f, 1.f).ToFColor(false), FColor(127, 255, 0, 255));
	EXPECT_EQ(FLinearColor(0.5f, 0.f, 0.f, 1.f).QuantizeRound(), FColor(128, 0, 0, 255));
	// Reinterpreting skips the sRGB curve: 51 / 255 = 0.2.
	EXPECT_TRUE(FColor(255, 0, 51, 102).ReinterpretAsLinear().Equals(FLinearColor(1.f, 0.f, 0.2f, 0.4f)));
}

TEST(ColorLinear, OperatorsAndHelpers)
{
	const FLinearColor A(0.2f, 0.4f, 0.6f, 0.8f);
	EXPECT_TRUE((A + A).Equals(FLinearColor(0.4f, 0.8f, 1.2f, 1.6f)));
	EXPECT_TRUE((A * 0.5f).Equals(FLinearColor(0.1f, 0.2f, 0.3f, 0.4f)));
	EXPECT_TRUE((A * A).Equals(FLinearColor(0.04f, 0.16f, 0.36f, 0.64f)));
	EXPECT_TRUE(FLinearColor(-1.f, 0.5f, 2.f, 1.f).GetClamped().Equals(FLinearColor(0.f, 0.5f, 1.f, 1.f)));
	EXPECT_EQ(A.CopyWithNewOpacity(0.1f).A, 0.1f);
	EXPECT_EQ(A.CopyWithNewOpacity(0.1f).R, 0.2f);
	EXPECT_EQ(FLinearColor::Transparent.A, 0.f);
	EXPECT_EQ(FLinearColor::White, FLinearColor(1.f, 1.f, 1.f, 1.f));
	// Alpha takes part in the comparison, and a difference of 0.01 is beyond the default
	// tolerance.
	EXPECT_FALSE(A.Equals(FLinearColor(0.2f, 0.4f, 0.6f, 0.81f)));
}
