// Double-precision vectors and oriented frames for the exact shape tests: float sums lose the
// hundredth of a unit that placement relies on a few thousand units from the origin.
#pragma once

#include "CoreMinimal.h"
#include <cmath>

namespace TavrinCollision
{
	struct FDVec
	{
		double X = 0.0;
		double Y = 0.0;
		double Z = 0.0;

		FDVec() = default;
		FDVec(double InX, double InY, double InZ) : X(InX), Y(InY), Z(InZ) {}
		explicit FDVec(const FVector& V) : X(V.X), Y(V.Y), Z(V.Z) {}

		FDVec operator+(const FDVec& V) const { return FDVec(X + V.X, Y + V.Y, Z + V.Z); }
		FDVec operator-(const FDVec& V) const { return FDVec(X - V.X, Y - V.Y, Z - V.Z); }
		FDVec operator*(double S) const { return FDVec(X * S, Y * S, Z * S); }
		FDVec operator-() const { return FDVec(-X, -Y, -Z); }
		double operator[](int32 Index) const { return Index == 0 ? X : (Index == 1 ? Y : Z); }
		double& operator[](int32 Index) { return Index == 0 ? X : (Index == 1 ? Y : Z); }

		double Dot(const FDVec& V) const { return X * V.X + Y * V.Y + Z * V.Z; }
		FDVec Cross(const FDVec& V) const { return FDVec(Y * V.Z - Z * V.Y, Z * V.X - X * V.Z, X * V.Y - Y * V.X); }
		double SizeSquared() const { return Dot(*this); }
		double Size() const { return std::sqrt(SizeSquared()); }
		FDVec GetSafeNormal() const
		{
			const double Length = Size();
			return Length > 1e-12 ? *this * (1.0 / Length) : FDVec();
		}
		FVector ToFVector() const { return FVector(static_cast<float>(X), static_cast<float>(Y), static_cast<float>(Z)); }
	};

	/** A rigid placement: an origin and three unit axes (the columns of the rotation). */
	struct FShapeFrame
	{
		FDVec Origin;
		FDVec Axes[3] = { FDVec(1.0, 0.0, 0.0), FDVec(0.0, 1.0, 0.0), FDVec(0.0, 0.0, 1.0) };

		static FShapeFrame FromRotationTranslation(const FQuat& Rotation, const FVector& Translation)
		{
			// Normalised in double so that the axes stay orthonormal to 1e-12.
			const double QX = Rotation.X, QY = Rotation.Y, QZ = Rotation.Z, QW = Rotation.W;
			const double Length = std::sqrt(QX * QX + QY * QY + QZ * QZ + QW * QW);
			const double X = QX / Length, Y = QY / Length, Z = QZ / Length, W = QW / Length;
			FShapeFrame Frame;
			Frame.Origin = FDVec(Translation);
			Frame.Axes[0] = FDVec(1.0 - 2.0 * (Y * Y + Z * Z), 2.0 * (X * Y + W * Z), 2.0 * (X * Z - W * Y));
			Frame.Axes[1] = FDVec(2.0 * (X * Y - W * Z), 1.0 - 2.0 * (X * X + Z * Z), 2.0 * (Y * Z + W * X));
			Frame.Axes[2] = FDVec(2.0 * (X * Z + W * Y), 2.0 * (Y * Z - W * X), 1.0 - 2.0 * (X * X + Y * Y));
			return Frame;
		}

		FDVec ToLocalPoint(const FDVec& P) const { return ToLocalVector(P - Origin); }
		FDVec ToLocalVector(const FDVec& V) const { return FDVec(V.Dot(Axes[0]), V.Dot(Axes[1]), V.Dot(Axes[2])); }
		FDVec ToWorldVector(const FDVec& V) const { return Axes[0] * V.X + Axes[1] * V.Y + Axes[2] * V.Z; }
		FDVec ToWorldPoint(const FDVec& P) const { return Origin + ToWorldVector(P); }
	};
}
