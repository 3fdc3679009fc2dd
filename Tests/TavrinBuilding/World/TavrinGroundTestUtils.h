// Set-up of the ground placement tests: world geometry that the ground traces really hit (boxes
// and ramps registered in the world's collision scene), shaped definitions with the default
// content's ground limits, and meshes that collide with given boxes.
#pragma once

#include "CoreMinimal.h"
#include "Components/BoxComponent.h"
#include "Engine/StaticMesh.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "PhysicsEngine/BoxElem.h"
#include "UObject/Package.h"
#include "Data/TavrinPieceDefinition.h"

namespace TavrinGroundTest
{
	// A slab of ground whose top face passes through Top; Pitch tilts it about its centre.
	inline UBoxComponent* SpawnGround(UWorld* World, const FVector& Top, const FVector& HalfExtent = FVector(5000.0f, 5000.0f, 50.0f), float Pitch = 0.0f)
	{
		AActor* Actor = World->SpawnActor<AActor>();
		UBoxComponent* Box = NewObject<UBoxComponent>(Actor, FName(TEXT("Ground")));
		Box->SetBoxExtent(HalfExtent);
		Box->SetCollisionProfileName(FName(TEXT("BlockAll")));
		Actor->SetRootComponent(Box);
		Box->RegisterComponent();
		const FRotator Rotation(Pitch, 0.0f, 0.0f);
		// The centre sits half a thickness below the top, along the slab's own up axis.
		Box->SetWorldLocationAndRotation(Top - Rotation.RotateVector(FVector(0.0f, 0.0f, HalfExtent.Z)), Rotation);
		return Box;
	}

	// A mesh whose collision is the given boxes (centre, half extent).
	inline UStaticMesh* CollidingMesh(const TCHAR* Name, const TArray<TPair<FVector, FVector>>& Boxes)
	{
		static int32 Counter = 0;
		const FString Unique = FString::Printf(TEXT("%s_%d"), Name, ++Counter);
		UPackage* Package = CreatePackage(*FString::Printf(TEXT("/Game/TavrinGroundTests/%s"), *Unique));
		UStaticMesh* Mesh = NewObject<UStaticMesh>(Package, FName(*Unique), RF_Public | RF_Standalone);
		FBox Bounds(ForceInit);
		for (const TPair<FVector, FVector>& Box : Boxes)
		{
			FKBoxElem& Elem = Mesh->CollisionBoxes.AddDefaulted_GetRef();
			Elem.Center = Box.Key;
			Elem.X = Box.Value.X * 2.0f;
			Elem.Y = Box.Value.Y * 2.0f;
			Elem.Z = Box.Value.Z * 2.0f;
			Bounds += Elem.CalcAABB(FTransform::Identity, 1.0f);
		}
		Mesh->LocalBounds = Bounds;
		return Mesh;
	}

	// A definition with the automatic layout of Shape and every other field at its default.
	inline UTavrinPieceDefinition* Shaped(const TCHAR* Name, ETavrinShape Shape)
	{
		static int32 Counter = 0;
		const FString Unique = FString::Printf(TEXT("%s_%d"), Name, ++Counter);
		UPackage* Package = CreatePackage(*FString::Printf(TEXT("/Game/TavrinGroundTests/%s"), *Unique));
		UTavrinPieceDefinition* Made = NewObject<UTavrinPieceDefinition>(Package, FName(*Unique), RF_Public | RF_Standalone);
		Made->PieceId = FName(*Unique);
		Made->Shape = Shape;
		Made->ApplyShape();
		FTavrinTier& Tier = Made->Tiers.AddDefaulted_GetRef();
		Tier.TierId = FName(TEXT("Wood"));
		return Made;
	}

	// A hand-made definition: no layout, ground limits at their defaults.
	inline UTavrinPieceDefinition* Custom(const TCHAR* Name, bool bFoundation)
	{
		UTavrinPieceDefinition* Made = Shaped(Name, ETavrinShape::Custom);
		Made->bIsFoundation = bFoundation;
		Made->bCanPlaceOnGround = true;
		return Made;
	}
}
