// An orientation as three angles in degrees, as the engine's FRotator.
//
// Yaw turns about +Z (+X towards +Y), pitch about +Y (positive lifts +X towards +Z), roll about +X
// (positive turns +Z towards +Y, the head tilting clockwise as seen from behind). The composite
// rotation applies roll first, then pitch, then yaw.
#pragma once

#include "HAL/Platform.h"
#include "Math/UnrealMathUtility.h"
#include "Math/Vector.h"

class FString;
class FArchive;
class UPackageMap;
struct FQuat;

struct FRotator
{
	float Pitch;
	float Yaw;
	float Roll;

	static const FRotator ZeroRotator;

	constexpr FORCEINLINE FRotator() : Pitch(0.0f), Yaw(0.0f), Roll(0.0f) {}
	constexpr explicit FORCEINLINE FRotator(float InF) : Pitch(InF), Yaw(InF), Roll(InF) {}
	constexpr FORCEINLINE FRotator(float InPitch, float InYaw, float InRoll) : Pitch(InPitch), Yaw(InYaw), Roll(InRoll) {}
	constexpr explicit FORCEINLINE FRotator(EForceInit) : Pitch(0.0f), Yaw(0.0f), Roll(0.0f) {}
	explicit FRotator(const FQuat& Quat);

	FORCEINLINE FRotator operator+(const FRotator& R) const { return FRotator(Pitch + R.Pitch, Yaw + R.Yaw, Roll + R.Roll); }
	FORCEINLINE FRotator operator-(const FRotator& R) const { return FRotator(Pitch - R.Pitch, Yaw - R.Yaw, Roll - R.Roll); }
	FORCEINLINE FRotator operator*(float Scale) const { return FRotator(Pitch * Scale, Yaw * Scale, Roll * Scale); }
	FORCEINLINE FRotator operator*=(float Scale) { Pitch *= Scale; Yaw *= Scale; Roll *= Scale; return *this; }
	FORCEINLINE FRotator operator+=(const FRotator& R) { Pitch += R.Pitch; Yaw += R.Yaw; Roll += R.Roll; return *this; }
	FORCEINLINE FRotator operator-=(const FRotator& R) { Pitch -= R.Pitch; Yaw -= R.Yaw; Roll -= R.Roll; return *this; }
	FORCEINLINE bool operator==(const FRotator& R) const { return Pitch == R.Pitch && Yaw == R.Yaw && Roll == R.Roll; }
	FORCEINLINE bool operator!=(const FRotator& V) const { return Pitch != V.Pitch || Yaw != V.Yaw || Roll != V.Roll; }

	// Zero and equality compare the wound angles, so 360 equals 0.
	FORCEINLINE bool IsNearlyZero(float Tolerance = KINDA_SMALL_NUMBER) const
	{
		return FMath::Abs(NormalizeAxis(Pitch)) <= Tolerance && FMath::Abs(NormalizeAxis(Yaw)) <= Tolerance && FMath::Abs(NormalizeAxis(Roll)) <= Tolerance;
	}

	FORCEINLINE bool IsZero() const
	{
		return ClampAxis(Pitch) == 0.f && ClampAxis(Yaw) == 0.f && ClampAxis(Roll) == 0.f;
	}

	FORCEINLINE bool Equals(const FRotator& R, float Tolerance = KINDA_SMALL_NUMBER) const
	{
		return FMath::Abs(NormalizeAxis(Pitch - R.Pitch)) <= Tolerance && FMath::Abs(NormalizeAxis(Yaw - R.Yaw)) <= Tolerance && FMath::Abs(NormalizeAxis(Roll - R.Roll)) <= Tolerance;
	}

	FORCEINLINE FRotator Add(float DeltaPitch, float DeltaYaw, float DeltaRoll)
	{
		Yaw += DeltaYaw;
		Pitch += DeltaPitch;
		Roll += DeltaRoll;
		return *this;
	}

	FORCEINLINE bool ContainsNaN() const { return !FMath::IsFinite(Pitch) || !FMath::IsFinite(Yaw) || !FMath::IsFinite(Roll); }

	// --- Winding ----------------------------------------------------------------------------

	// Into [0, 360).
	static FORCEINLINE float ClampAxis(float Angle)
	{
		Angle = FMath::Fmod(Angle, 360.f);
		if (Angle < 0.f)
		{
			Angle += 360.f;
		}
		return Angle;
	}

	// Into (-180, 180].
	static FORCEINLINE float NormalizeAxis(float Angle)
	{
		Angle = ClampAxis(Angle);
		if (Angle > 180.f)
		{
			Angle -= 360.f;
		}
		return Angle;
	}

	FORCEINLINE FRotator Clamp() const { return FRotator(ClampAxis(Pitch), ClampAxis(Yaw), ClampAxis(Roll)); }
	FORCEINLINE FRotator GetDenormalized() const { return Clamp(); }

	FORCEINLINE FRotator GetNormalized() const
	{
		FRotator Rot = *this;
		Rot.Normalize();
		return Rot;
	}

	FORCEINLINE void Normalize()
	{
		Pitch = NormalizeAxis(Pitch);
		Yaw = NormalizeAxis(Yaw);
		Roll = NormalizeAxis(Roll);
	}

	// --- Network compression ----------------------------------------------------------------

	static FORCEINLINE uint16 CompressAxisToShort(float Angle)
	{
		return static_cast<uint16>(FMath::RoundToInt(Angle * 65536.f / 360.f) & 0xFFFF);
	}

	static FORCEINLINE float DecompressAxisFromShort(uint16 Angle)
	{
		return (Angle * 360.f / 65536.f);
	}

	/**
	 * The network form: a byte saying which axes are not zero, then each such axis as its 16-bit
	 * compressed angle. A received rotator is the decompressed angles, in [0, 360), not normalised.
	 * A reader given flags for axes that do not exist marks the archive bad.
	 */
	void SerializeCompressedShort(FArchive& Ar);
	bool NetSerialize(FArchive& Ar, UPackageMap* Map, bool& bOutSuccess);

	static FORCEINLINE uint8 CompressAxisToByte(float Angle)
	{
		return static_cast<uint8>(FMath::RoundToInt(Angle * 256.f / 360.f) & 0xFF);
	}

	static FORCEINLINE float DecompressAxisFromByte(uint8 Angle)
	{
		return (Angle * 360.f / 256.f);
	}

	// --- Conversions and rotation -----------------------------------------------------------

	// The direction +X turns into.
	FVector Vector() const;
	FQuat Quaternion() const;
	// (Roll, Pitch, Yaw) in degrees, as the engine's Euler form.
	FVector Euler() const;
	static FRotator MakeFromEuler(const FVector& Euler);
	FVector RotateVector(const FVector& V) const;
	FVector UnrotateVector(const FVector& V) const;
	FRotator GetInverse() const;
	// The same orientation expressed with the other pitch branch (180 - Pitch).
	FRotator GetEquivalentRotator() const;
	float GetManhattanDistance(const FRotator& Rotator) const;

	// "P=0.000000 Y=0.000000 R=0.000000", as the engine prints it.
	FString ToString() const;
	FString ToCompactString() const;
	bool InitFromString(const FString& InSourceString);
};

FORCEINLINE FRotator operator*(float Scale, const FRotator& R)
{
	return R.operator*(Scale);
}
