// The root's movement as the server sends it to the machines that simulate an actor.
#include "GameFramework/Actor.h"
#include "Components/SceneComponent.h"
#include "Engine/NetSerialization.h"

namespace
{
	uint8 CompressAxisToByte(float Angle)
	{
		// One step is 360 / 256, about 1.41 degrees. The mask wraps whole turns and negatives: 90
		// becomes 64, 360 becomes 0, and -90 becomes 192, which is read back as 270.
		return static_cast<uint8>(FMath::RoundToInt(Angle * 256.f / 360.f) & 0xFF);
	}

	float DecompressAxisFromByte(uint8 Angle)
	{
		return Angle * 360.f / 256.f;
	}
}

bool FRepMovement::NetSerialize(FArchive& Ar, UPackageMap* /*Map*/, bool& bOutSuccess)
{
	// Filled on loading too, where Serialize then overwrites the bytes. Axes, location and
	// velocity must keep this order, because both directions share the code.
	uint8 Axes[3] = { CompressAxisToByte(Rotation.Pitch), CompressAxisToByte(Rotation.Yaw), CompressAxisToByte(Rotation.Roll) };
	Ar.Serialize(Axes, 3);
	const bool bLocation = UE::Net::Quantize::FWholeUnits::Serialize(Location, Ar);
	const bool bVelocity = UE::Net::Quantize::FWholeUnits::Serialize(LinearVelocity, Ar);
	if (Ar.IsLoading())
	{
		Rotation = FRotator(DecompressAxisFromByte(Axes[0]), DecompressAxisFromByte(Axes[1]), DecompressAxisFromByte(Axes[2]));
		// Angular velocity isn't sent, so the receiver clears it rather than keep an old value.
		AngularVelocity = FVector::ZeroVector;
		bOutSuccess = bLocation && bVelocity && !Ar.IsError();
	}
	else
	{
		bOutSuccess = true;
	}
	return true;
}

void AActor::GatherCurrentMovement()
{
	if (!RootComponent)
	{
		return;
	}
	// What the receiver will hold, so that an unchanged actor compares equal and costs nothing.
	FRepMovement Movement;
	Movement.Location = FVector_NetQuantize::Quantized(RootComponent->GetComponentLocation());
	const FRotator Rotation = RootComponent->GetComponentRotation();
	Movement.Rotation = FRotator(DecompressAxisFromByte(CompressAxisToByte(Rotation.Pitch)), DecompressAxisFromByte(CompressAxisToByte(Rotation.Yaw)), DecompressAxisFromByte(CompressAxisToByte(Rotation.Roll)));
	Movement.LinearVelocity = FVector_NetQuantize::Quantized(GetVelocity());
	ReplicatedMovement = Movement;
}

void AActor::OnRep_ReplicatedMovement()
{
	// An autonomous proxy moves itself, so only simulated proxies take their placement from here.
	if (GetLocalRole() != ROLE_SimulatedProxy)
	{
		return;
	}
	PostNetReceiveVelocity(ReplicatedMovement.LinearVelocity);
	PostNetReceiveLocationAndRotation();
}

void AActor::PostNetReceiveLocationAndRotation()
{
	if (!RootComponent)
	{
		return;
	}
	const FVector Location = ReplicatedMovement.Location;
	const FRotator Rotation = ReplicatedMovement.Rotation;
	// Zero tolerance: the smallest difference moves the actor, and an exact match skips the move.
	if (!Location.Equals(RootComponent->GetComponentLocation(), 0.f) || !Rotation.Equals(RootComponent->GetComponentRotation(), 0.f))
	{
		SetActorLocationAndRotation(Location, Rotation);
	}
}
