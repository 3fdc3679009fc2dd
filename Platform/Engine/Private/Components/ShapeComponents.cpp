/*
 * Gives box, sphere and capsule components their dimensions and describes each as a single
 * FBodyShape. The shapes carry unscaled sizes, while the GetScaled methods apply the component's
 * world scale. The Set methods end in RecreatePhysicsState so that registered bodies follow a new
 * size.
 */
#include "Components/ShapeComponent.h"
#include "Components/BoxComponent.h"
#include "Components/SphereComponent.h"
#include "Components/CapsuleComponent.h"

UShapeComponent::UShapeComponent()
{
	SetCollisionProfileName(FName(TEXT("OverlapAllDynamic")));
	bCanEverAffectNavigation = false;
	CastShadow = false;
}

void UBoxComponent::SetBoxExtent(FVector InBoxExtent, bool /*bUpdateOverlaps*/)
{
	BoxExtent = InBoxExtent;
	RecreatePhysicsState();
}

void UBoxComponent::GetBodyShapes(TArray<FBodyShape>& Out) const
{
	FBodyShape& Shape = Out.AddDefaulted_GetRef();
	Shape.Kind = FBodyShape::EKind::Box;
	Shape.BoxExtent = BoxExtent;
}

void USphereComponent::SetSphereRadius(float InSphereRadius, bool /*bUpdateOverlaps*/)
{
	SphereRadius = InSphereRadius;
	RecreatePhysicsState();
}

float USphereComponent::GetScaledSphereRadius() const
{
	// The smallest axis decides, so a radius of 50 at scale (2, 1, 3) stays 50.
	return SphereRadius * GetComponentTransform().GetMinimumAxisScale();
}

void USphereComponent::GetBodyShapes(TArray<FBodyShape>& Out) const
{
	FBodyShape& Shape = Out.AddDefaulted_GetRef();
	Shape.Kind = FBodyShape::EKind::Sphere;
	Shape.Radius = SphereRadius;
}

void UCapsuleComponent::InitCapsuleSize(float InRadius, float InHalfHeight)
{
	// Stores the size without a rebuild, unlike SetCapsuleSize, so existing bodies keep their old
	// shape.
	CapsuleRadius = FMath::Max(0.f, InRadius);
	CapsuleHalfHeight = FMath::Max(CapsuleRadius, InHalfHeight);
}

void UCapsuleComponent::SetCapsuleSize(float InRadius, float InHalfHeight, bool /*bUpdateOverlaps*/)
{
	CapsuleRadius = FMath::Max(0.f, InRadius);
	// The half height is held at the radius or above: a radius of 40 with a half height of 20
	// becomes 40 and 40.
	CapsuleHalfHeight = FMath::Max(CapsuleRadius, InHalfHeight);
	RecreatePhysicsState();
}

float UCapsuleComponent::GetScaledCapsuleRadius() const
{
	const FVector Scale = GetComponentTransform().GetScale3D();
	// Z is left to the half height, and signs are dropped so that mirroring gives no negative
	// size. At scale (2, -1, 3), radius 30 stays 30 and half height 80 becomes 240.
	return CapsuleRadius * FMath::Min(FMath::Abs(Scale.X), FMath::Abs(Scale.Y));
}

float UCapsuleComponent::GetScaledCapsuleHalfHeight() const
{
	return CapsuleHalfHeight * FMath::Abs(GetComponentTransform().GetScale3D().Z);
}

void UCapsuleComponent::GetBodyShapes(TArray<FBodyShape>& Out) const
{
	FBodyShape& Shape = Out.AddDefaulted_GetRef();
	Shape.Kind = FBodyShape::EKind::Capsule;
	Shape.Radius = CapsuleRadius;
	Shape.HalfHeight = CapsuleHalfHeight;
}
