// One box of a mesh's simple collision, in the mesh's space.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "BoxElem.generated.h"

USTRUCT()
struct ENGINE_API FKBoxElem
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, Category=Box)
	FVector Center = FVector(0.f, 0.f, 0.f);

	UPROPERTY(EditAnywhere, Category=Box)
	FRotator Rotation = FRotator(0.f, 0.f, 0.f);

	/** Full length along the box's own X axis (twice its half extent). */
	UPROPERTY(EditAnywhere, Category=Box)
	float X = 1.f;

	UPROPERTY(EditAnywhere, Category=Box)
	float Y = 1.f;

	UPROPERTY(EditAnywhere, Category=Box)
	float Z = 1.f;

	FKBoxElem() = default;
	explicit FKBoxElem(float S) : X(S), Y(S), Z(S) {}
	FKBoxElem(float InX, float InY, float InZ) : X(InX), Y(InY), Z(InZ) {}

	/** The box's placement in the mesh: its rotation about and offset to its centre. */
	FTransform GetTransform() const { return FTransform(Rotation, Center); }

	/** Half of X, Y and Z. */
	FVector GetHalfExtent() const { return FVector(X * 0.5f, Y * 0.5f, Z * 0.5f); }

	/** The axis-aligned box around this box once placed by BoneTM and scaled uniformly. */
	FBox CalcAABB(const FTransform& BoneTM, float Scale) const;
};
