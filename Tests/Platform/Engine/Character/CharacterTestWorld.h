// A standalone game world with one local player's character, blocks to put in its way, and frames
// of 1/30 s with the movement input held for each.
#pragma once

#include "CoreMinimal.h"
#include "Engine/World.h"
#include "Components/BoxComponent.h"
#include "Components/CapsuleComponent.h"
#include "Engine/HeightField.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/PlayerController.h"
#include "Kismet/GameplayStatics.h"
#include "CollisionQueryParams.h"
#include "CollisionShape.h"
#include "CharacterTestTypes.h"

namespace CharacterTest
{
	constexpr float FrameSeconds = 1.f / 30.f;
	constexpr float HalfHeight = 92.f;
	constexpr float Radius = 38.f;
	/** The gap the movement keeps between the capsule's bottom and its floor. */
	constexpr float FloorGap = 2.15f;
	/** Where the capsule's centre stands on a floor at height Z. */
	inline float StandingZ(float FloorZ) { return FloorZ + HalfHeight + FloorGap; }
}

class FCharacterTestWorld
{
public:
	FCharacterTestWorld()
	{
		World = UWorld::CreateWorld(EWorldType::Game, true, FName(TEXT("CharacterWorld")));
		World->SetGameMode(FURL(TEXT("?game=/Script/TavrinCharacterTestTypes.CharacterTestGameMode")));
		World->InitializeActorsForPlay(FURL());
		World->BeginPlay();
		// The ground: a slab whose top is at Z 0.
		AddBlock(FVector(0.f, 0.f, -50.f), FVector(5000.f, 5000.f, 50.f));
		Controller = UGameplayStatics::CreatePlayer(World);
		Character = Cast<ACharacterTestCharacter>(Controller->GetPawn());
		Character->SetActorLocation(FVector(0.f, 0.f, CharacterTest::StandingZ(0.f)));
	}
	~FCharacterTestWorld() { World->DestroyWorld(true); }
	FCharacterTestWorld(const FCharacterTestWorld&) = delete;
	FCharacterTestWorld& operator=(const FCharacterTestWorld&) = delete;

	ACharacterTestBlock* AddBlock(const FVector& Center, const FVector& Extent, const FRotator& Rotation = FRotator::ZeroRotator)
	{
		ACharacterTestBlock* Block = World->SpawnActor<ACharacterTestBlock>(Center, Rotation);
		Block->GetBox()->SetBoxExtent(Extent);
		return Block;
	}

	/** Frames with the same movement input added before each. */
	void Walk(const FVector& Input, int32 Frames, ACharacter* Walker = nullptr)
	{
		ACharacter* Target = Walker ? Walker : Character;
		for (int32 Frame = 0; Frame < Frames; ++Frame)
		{
			if (!Input.IsZero())
			{
				Target->AddMovementInput(Input.GetSafeNormal(), Input.Size());
			}
			World->Tick(LEVELTICK_All, CharacterTest::FrameSeconds);
		}
	}

	UCharacterMovementComponent* Movement() const { return Character->GetCharacterMovement(); }
	FVector Location() const { return Character->GetActorLocation(); }

	UWorld* World = nullptr;
	APlayerController* Controller = nullptr;
	ACharacterTestCharacter* Character = nullptr;
};
