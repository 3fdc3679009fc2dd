#include "Data/TavrinEffects.h"

#include "Components/SceneComponent.h"

// Debris animates every frame from the moment the actor exists, and each machine keeps its own.
ATavrinEffects::ATavrinEffects()
{
	RootComponent = CreateDefaultSubobject<USceneComponent>(TEXT("Root"));
	PrimaryActorTick.bCanEverTick = true;
	PrimaryActorTick.bStartWithTickEnabled = true;
	bReplicates = false;
}

namespace
{
	constexpr int32 ChipsPerHit = 7;
	constexpr float ChipLift = 4.0f;
	constexpr float Gravity = 980.0f;
	// A piece of debris keeps its size this share of its life, then shrinks to MinScaleFactor.
	constexpr float FullSizeShare = 0.32f;
	constexpr float MinScaleFactor = 0.02f;

	// Uniform in [0, 1] from the platform's standard generator, so that seeding it replays a hit.
	float Draw()
	{
		return static_cast<float>(FMath::Rand() & 32767) / 32767.0f;
	}

	// A uniform direction from the unit ball; the bound only guards a degenerate generator, whose
	// chips then fly straight along the normal.
	FVector DrawDirection()
	{
		for (int32 Attempt = 0; Attempt < 64; ++Attempt)
		{
			const float X = 2.0f * Draw() - 1.0f;
			const float Y = 2.0f * Draw() - 1.0f;
			const float Z = 2.0f * Draw() - 1.0f;
			const FVector Drawn(X, Y, Z);
			const float SizeSquared = Drawn.SizeSquared();
			if (SizeSquared >= 0.0001f && SizeSquared <= 1.0f)
			{
				return Drawn.GetSafeNormal();
			}
		}
		return FVector::ZeroVector;
	}
}

UStaticMeshComponent* ATavrinEffects::CreateDebrisComponent(UStaticMesh* Mesh)
{
	UStaticMeshComponent* Component = NewObject<UStaticMeshComponent>(this, NAME_None, RF_Transient);
	Component->SetMobility(EComponentMobility::Movable);
	Component->SetStaticMesh(Mesh);
	Component->SetCollisionEnabled(ECollisionEnabled::NoCollision);
	Component->SetCanEverAffectNavigation(false);
	Component->SetupAttachment(GetRootComponent());
	Component->RegisterComponent();
	return Component;
}

void ATavrinEffects::RemoveDebrisAt(int32 Index)
{
	UStaticMeshComponent* Component = Debris[Index].Component;
	if (Component)
	{
		Components.Remove(Component);
		if (!Component->IsBeingDestroyed())
		{
			Component->DestroyComponent();
		}
	}
	Debris.RemoveAt(Index);
}

void ATavrinEffects::RemoveOldestWhenFull()
{
	if (Debris.Num() >= MaxDebris)
	{
		RemoveDebrisAt(0);
	}
}

void ATavrinEffects::SpawnDebris(UStaticMesh* Mesh, const FVector& Location, const FVector& Normal)
{
	if (!Mesh)
	{
		return;
	}
	const FVector Away = Normal.IsNearlyZero(0.0001f) ? FVector(0.0f, 0.0f, 1.0f) : Normal.GetSafeNormal();
	const FVector Origin = Location + ChipLift * Away;
	for (int32 Chip = 0; Chip < ChipsPerHit; ++Chip)
	{
		RemoveOldestWhenFull();
		UStaticMeshComponent* Component = CreateDebrisComponent(Mesh);
		// Chips are too small and short-lived to be worth a shadow.
		Component->SetCastShadow(false);
		const float Scale = 0.6f + 0.65f * Draw();
		const float Pitch = 360.0f * Draw();
		const float Yaw = 360.0f * Draw();
		Component->SetWorldTransform(FTransform(FRotator(Pitch, Yaw, 0.0f), Origin, FVector(Scale, Scale, Scale)));
		Components.Add(Component);

		FTavrinDebris& Record = Debris.AddDefaulted_GetRef();
		Record.Component = Component;
		const float Speed = 180.0f + 240.0f * Draw();
		const FVector Direction = (DrawDirection() * 0.75f + Away).GetSafeNormal();
		Record.Velocity = Direction * Speed;
		Record.Velocity.Z += 120.0f;
		const float SpinPitch = 1400.0f * Draw() - 700.0f;
		const float SpinYaw = 1400.0f * Draw() - 700.0f;
		const float SpinRoll = 1400.0f * Draw() - 700.0f;
		Record.Spin = FRotator(SpinPitch, SpinYaw, SpinRoll);
		Record.BaseScale = FVector(Scale, Scale, Scale);
		Record.Age = 0.0f;
		Record.Lifetime = 0.5f + 0.3f * Draw();
	}
}

void ATavrinEffects::SpawnPieceDebris(UStaticMesh* Mesh, const FTransform& Transform, bool bCollapse)
{
	if (!Mesh)
	{
		return;
	}
	RemoveOldestWhenFull();
	UStaticMeshComponent* Component = CreateDebrisComponent(Mesh);
	Component->SetWorldTransform(Transform);
	Components.Add(Component);

	FTavrinDebris& Record = Debris.AddDefaulted_GetRef();
	Record.Component = Component;
	// Spread by the count rather than drawn, so that pieces falling together drift apart.
	const float X = static_cast<float>((Components.Num() * 37) % 11) / 11.0f;
	Record.Velocity = FVector((X - 0.5f) * 80.0f, (0.5f - X) * 60.0f, bCollapse ? -50.0f : 120.0f);
	Record.Spin = FRotator((X - 0.5f) * 50.0f, (X - 0.3f) * 30.0f, (0.6f - X) * 60.0f);
	Record.BaseScale = Transform.GetScale3D();
}

int32 ATavrinEffects::GetActiveDebrisCount() const
{
	return Debris.Num();
}

void ATavrinEffects::Tick(float DeltaSeconds)
{
	Super::Tick(DeltaSeconds);
	for (int32 Index = Debris.Num() - 1; Index >= 0; --Index)
	{
		FTavrinDebris& Record = Debris[Index];
		Record.Age += DeltaSeconds;
		// A component destroyed from outside only takes its record with it.
		if (Record.Age >= Record.Lifetime || !Record.Component || Record.Component->IsBeingDestroyed())
		{
			RemoveDebrisAt(Index);
			continue;
		}
		Record.Velocity.Z -= Gravity * DeltaSeconds;
		Record.Component->AddWorldOffset(Record.Velocity * DeltaSeconds);
		Record.Component->AddLocalRotation(Record.Spin * DeltaSeconds);
		const float Shrink = FMath::Clamp((Record.Age - FullSizeShare * Record.Lifetime) / ((1.0f - FullSizeShare) * Record.Lifetime), 0.0f, 1.0f);
		Record.Component->SetWorldScale3D(Record.BaseScale * FMath::Max(1.0f - Shrink * Shrink, MinScaleFactor));
	}
}
