// Shared by the painter's tests: probes that say which pixel and what it held.
#pragma once

#include "CoreMinimal.h"
#include "Paint/PaintCanvas.h"

#include <gtest/gtest.h>

#include <string>

namespace PaintTests
{
	inline std::string Describe(const FColor& Colour)
	{
		return std::string(*Colour.ToString());
	}

	/** Each channel within Tolerance of the expected byte. */
	inline testing::AssertionResult PixelNear(const FPaintCanvas& Canvas, int32 X, int32 Y, const FColor& Expected, int32 Tolerance = 1)
	{
		const FColor Actual = Canvas.GetPixel(X, Y);
		const bool bNear = FMath::Abs(Actual.R - Expected.R) <= Tolerance && FMath::Abs(Actual.G - Expected.G) <= Tolerance
			&& FMath::Abs(Actual.B - Expected.B) <= Tolerance && FMath::Abs(Actual.A - Expected.A) <= Tolerance;
		if (bNear)
		{
			return testing::AssertionSuccess();
		}
		return testing::AssertionFailure() << "pixel (" << X << ", " << Y << ") is " << Describe(Actual) << ", expected " << Describe(Expected) << " within " << Tolerance;
	}

	/** One sRGB byte of a colour drawn over another with the drawn colour's alpha byte, as source-over blends. */
	inline uint8 Over(uint8 Source, uint8 Alpha, uint8 Destination)
	{
		return static_cast<uint8>(FMath::RoundToInt((Source * Alpha + Destination * (255 - Alpha)) / 255.f));
	}

	inline FColor Over(const FLinearColor& Colour, const FColor& Background)
	{
		const FColor Source = Colour.ToFColor(true);
		return FColor(Over(Source.R, Source.A, Background.R), Over(Source.G, Source.A, Background.G), Over(Source.B, Source.A, Background.B), 255);
	}
}
