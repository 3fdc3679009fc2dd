// The use key and gathering from resource piles.
#include "Player/TavrinExampleCharacter.h"

#include "CollisionQueryParams.h"
#include "Engine/EngineTypes.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Kismet/GameplayStatics.h"
#include "Data/TavrinSettings.h"
#include "Player/TavrinExampleResourcePile.h"

namespace
{
	// How far beyond the builder's reach the use key finds a pile.
	constexpr float GatherTraceMargin = 300.0f;

	// The server's limit between the gatherer's and the pile's root, squared (1200 units).
	constexpr float GatherReachSquared = 1440000.0f;
}

void ATavrinExampleCharacter::UseOrGather()
{
	if (IsUIOpen())
	{
		return;
	}
	UTavrinBuilderComponent* Found = GetLiveBuilder();
	if (Found && Found->UseAimed())
	{
		return;
	}
	APlayerController* PlayerController = GetPlayerController();
	UWorld* World = GetWorld();
	if (!PlayerController || !World)
	{
		return;
	}
	FVector ViewLocation = FVector::ZeroVector;
	FRotator ViewRotation = FRotator::ZeroRotator;
	PlayerController->GetPlayerViewPoint(ViewLocation, ViewRotation);
	// Without a builder the trace reaches as far as a builder with no reach of its own would.
	const float Reach = Found ? Found->GetReach() : UTavrinSettings::Get()->MaxBuildDistance;
	const FVector End = ViewLocation + ViewRotation.Vector() * (Reach + GatherTraceMargin);

	// Piles block the visibility channel whatever channel the building traces use.
	FCollisionQueryParams Params(FName(TEXT("TavrinExampleUse")), false, this);
	FHitResult Hit;
	if (!World->LineTraceSingleByChannel(Hit, ViewLocation, End, ECC_Visibility, Params))
	{
		return;
	}
	ATavrinExampleResourcePile* Pile = Cast<ATavrinExampleResourcePile>(Hit.GetActor());
	if (!Pile)
	{
		return;
	}
	// Always the server call, so that a server's own player and a client's are judged alike.
	ServerGather(Pile);
	// Heard at once, whatever the server decides.
	if (GatherSound)
	{
		UGameplayStatics::PlaySound2D(this, GatherSound, 1.0f, 1.0f);
	}
}

void ATavrinExampleCharacter::ServerGather_Implementation(AActor* Pile)
{
	const ATavrinExampleResourcePile* Found = Cast<ATavrinExampleResourcePile>(Pile);
	if (!IsValid(Found) || Found->IsActorBeingDestroyed() || !IsValid(Resources))
	{
		return;
	}
	if (FVector::DistSquared(GetActorLocation(), Found->GetActorLocation()) >= GatherReachSquared)
	{
		return;
	}
	Resources->AddResource(Found->ItemId, Found->Amount);
}
