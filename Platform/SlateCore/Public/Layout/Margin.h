// Space around a widget or inside a slot: left, top, right and bottom, in slate units.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Margin.generated.h"

// Four independent sides, none of them clamped or checked, so negative values are kept as they
// are.
USTRUCT(BlueprintType)
struct SLATECORE_API FMargin
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Appearance")
	float Left = 0.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Appearance")
	float Top = 0.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Appearance")
	float Right = 0.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Appearance")
	float Bottom = 0.0f;

	FMargin() {}
	// Not explicit, so a plain number converts where a margin is expected: 4 becomes 4 on all four
	// sides.
	FMargin(float UniformMargin) : Left(UniformMargin), Top(UniformMargin), Right(UniformMargin), Bottom(UniformMargin) {}
	// Each value serves two opposite sides: (8, 2) gives left 8, top 2, right 8, bottom 2, and so
	// a desired size of (16, 4).
	FMargin(float Horizontal, float Vertical) : Left(Horizontal), Top(Vertical), Right(Horizontal), Bottom(Vertical) {}
	FMargin(const FVector2D& InVector) : Left(InVector.X), Top(InVector.Y), Right(InVector.X), Bottom(InVector.Y) {}
	// The order is clockwise from the left, so swapping arguments compiles without complaint.
	FMargin(float InLeft, float InTop, float InRight, float InBottom) : Left(InLeft), Top(InTop), Right(InRight), Bottom(InBottom) {}

	FMargin operator*(float Scale) const { return FMargin(Left * Scale, Top * Scale, Right * Scale, Bottom * Scale); }
	// Multiplies side by side, which lets each side scale by its own factor.
	FMargin operator*(const FMargin& Other) const { return FMargin(Left * Other.Left, Top * Other.Top, Right * Other.Right, Bottom * Other.Bottom); }
	FMargin operator+(const FMargin& Other) const { return FMargin(Left + Other.Left, Top + Other.Top, Right + Other.Right, Bottom + Other.Bottom); }
	// A side goes negative when the other margin's is larger: 2 - 5 gives -3.
	FMargin operator-(const FMargin& Other) const { return FMargin(Left - Other.Left, Top - Other.Top, Right - Other.Right, Bottom - Other.Bottom); }
	// Compares floats exactly, so margins that differ only by rounding count as different.
	bool operator==(const FMargin& Other) const { return Left == Other.Left && Top == Other.Top && Right == Other.Right && Bottom == Other.Bottom; }
	bool operator!=(const FMargin& Other) const { return !(*this == Other); }

	/** The space the margin takes: (Left + Right, Top + Bottom). */
	FVector2D GetDesiredSize() const { return FVector2D(Left + Right, Top + Bottom); }
	FVector2D GetTopLeft() const { return FVector2D(Left, Top); }
};
