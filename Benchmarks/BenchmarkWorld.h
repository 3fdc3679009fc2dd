// A standalone game world that has begun play, for the length of one benchmark; scenes that need
// more derive from it.
#pragma once

#include "CoreMinimal.h"
#include "Components/BoxComponent.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"

namespace TavrinBenchmark
{
	class FGameWorld
	{
	public:
		explicit FGameWorld(const TCHAR* Name)
		{
			World = UWorld::CreateWorld(EWorldType::Game, true, FName(Name));
			World->SetGameMode(FURL(TEXT("")));
			World->InitializeActorsForPlay(FURL());
			World->BeginPlay();
		}
		~FGameWorld()
		{
			World->DestroyWorld(true);
		}
		FGameWorld(const FGameWorld&) = delete;
		FGameWorld& operator=(const FGameWorld&) = delete;

		UWorld* World = nullptr;

	protected:
		// Flat ground far beyond any scene, its top at Top.
		void SpawnGround(float Top)
		{
			AActor* Ground = World->SpawnActor<AActor>();
			UBoxComponent* Box = NewObject<UBoxComponent>(Ground, FName(TEXT("Ground")));
			Box->SetBoxExtent(FVector(400000.0f, 400000.0f, 100.0f));
			Box->SetCollisionProfileName(FName(TEXT("BlockAll")));
			Ground->SetRootComponent(Box);
			Box->RegisterComponent();
			Box->SetWorldLocation(FVector(0.0f, 0.0f, Top - 100.0f));
		}
	};
}
