/*
 * Gives gameplay code static access to players, game mode, actors, damage, sounds, time and pause
 * through any object that belongs to a world. The world-based calls first resolve their context
 * object with WorldOf and fall back to null, zero, false or an empty array when there is no world.
 * Damage calls need no world: they build an event and pass it to the actor's TakeDamage. Sound
 * calls end in LogSound, which adds an entry to the world's sound log.
 */
#include "Kismet/GameplayStatics.h"
#include "Engine/Engine.h"
#include "EngineUtils.h"
#include "Engine/EngineTypes.h"
#include "Engine/WorldSoundLog.h"
#include "GameFramework/DamageType.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/GameStateBase.h"
#include "Sound/SoundBase.h"

namespace
{
	// Without an engine object the context's own GetWorld is asked instead, so the helpers still
	// work then. With one, a context that has no world is logged and gives null, which every
	// caller has to handle.
	UWorld* WorldOf(const UObject* WorldContextObject)
	{
		if (GEngine)
		{
			return GEngine->GetWorldFromContextObject(WorldContextObject, EGetWorldErrorMode::LogAndReturnNull);
		}
		return WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
	}

	// Drops the request silently when the sound or the world is missing. The entry is stamped with
	// the world's game time, the same clock GetTimeSeconds returns.
	void LogSound(const UObject* WorldContextObject, USoundBase* Sound, const FVector& Location, bool bIs2D, float Volume, float Pitch)
	{
		UWorld* World = WorldOf(WorldContextObject);
		if (!Sound || !World)
		{
			return;
		}
		FWorldSoundLogEntry Entry;
		Entry.Sound = Sound;
		Entry.Location = Location;
		Entry.bIs2D = bIs2D;
		Entry.Volume = Volume;
		Entry.Pitch = Pitch;
		Entry.Time = World->GetTimeSeconds();
		Entry.World = World;
		FWorldSoundLog::Get(World).Add(Entry);
	}
}

// The index counts live controllers only, not places in the world's list. With a list of one
// pending kill, A and B, index 0 gives A, index 1 gives B and index 2 gives null.
APlayerController* UGameplayStatics::GetPlayerController(const UObject* WorldContextObject, int32 PlayerIndex)
{
	UWorld* World = WorldOf(WorldContextObject);
	if (!World || PlayerIndex < 0)
	{
		return nullptr;
	}
	int32 Index = 0;
	for (UWorld::FConstPlayerControllerIterator It = World->GetPlayerControllerIterator(); It; ++It)
	{
		APlayerController* PlayerController = It->Get();
		if (PlayerController && !PlayerController->IsPendingKill())
		{
			if (Index == PlayerIndex)
			{
				return PlayerController;
			}
			++Index;
		}
	}
	return nullptr;
}

APawn* UGameplayStatics::GetPlayerPawn(const UObject* WorldContextObject, int32 PlayerIndex)
{
	APlayerController* PlayerController = GetPlayerController(WorldContextObject, PlayerIndex);
	return PlayerController ? PlayerController->GetPawn() : nullptr;
}

// Logs a local player in through the game mode, in the order login, local marking, listing,
// PostLogin. Null comes back when no controller is asked for, no game mode can be had, or the
// login yields no controller.
APlayerController* UGameplayStatics::CreatePlayer(const UObject* WorldContextObject, int32 ControllerId, bool bSpawnPlayerController)
{
	UWorld* World = WorldOf(WorldContextObject);
	if (!World || !bSpawnPlayerController)
	{
		return nullptr;
	}
	// Login needs a game mode, so a world that has none yet is given one from a default URL. It is
	// fetched again afterwards because setting it may not have produced one.
	if (!World->GetAuthGameMode())
	{
		World->SetGameMode(FURL());
	}
	AGameModeBase* GameMode = World->GetAuthGameMode();
	if (!GameMode)
	{
		return nullptr;
	}
	// Taken before the login so that the new controller cannot count itself. With two controllers
	// present the player logs in as "Local-2", and a negative ControllerId becomes 2.
	const int32 LocalIndex = World->GetNumPlayerControllers();
	FString Error;
	APlayerController* PlayerController = GameMode->Login(nullptr, ROLE_SimulatedProxy, FString(), FString(), FUniqueNetIdRepl(FString::Printf(TEXT("Local-%d"), LocalIndex)), Error);
	if (!PlayerController)
	{
		return nullptr;
	}
	// Marked local and numbered before PostLogin, so that code run from there already sees a local
	// player.
	PlayerController->SetIsLocalPlayerController(true);
	PlayerController->SetLocalPlayerControllerId(ControllerId < 0 ? LocalIndex : ControllerId);
	// Controllers join the world's list at BeginPlay; a player made before play is listed at once.
	World->AddController(PlayerController);
	GameMode->PostLogin(PlayerController);
	return PlayerController;
}

AGameModeBase* UGameplayStatics::GetGameMode(const UObject* WorldContextObject)
{
	UWorld* World = WorldOf(WorldContextObject);
	return World ? World->GetAuthGameMode() : nullptr;
}

AGameStateBase* UGameplayStatics::GetGameState(const UObject* WorldContextObject)
{
	UWorld* World = WorldOf(WorldContextObject);
	return World ? World->GetGameState() : nullptr;
}

void UGameplayStatics::GetAllActorsOfClass(const UObject* WorldContextObject, TSubclassOf<AActor> ActorClass, TArray<AActor*>& OutActors)
{
	// Cleared before the checks, so a caller's reused array never keeps actors from an earlier
	// query when this one fails.
	OutActors.Reset();
	UWorld* World = WorldOf(WorldContextObject);
	if (!World || !ActorClass.Get())
	{
		return;
	}
	for (TActorIterator<AActor> It(World, ActorClass); It; ++It)
	{
		OutActors.Add(*It);
	}
}

AActor* UGameplayStatics::GetActorOfClass(const UObject* WorldContextObject, TSubclassOf<AActor> ActorClass)
{
	UWorld* World = WorldOf(WorldContextObject);
	if (!World || !ActorClass.Get())
	{
		return nullptr;
	}
	// Stops at the first match; which one that is depends on the iterator's order, so callers
	// should not rely on it when several actors match.
	TActorIterator<AActor> It(World, ActorClass);
	return It ? *It : nullptr;
}

// Visits every actor the iterator yields, so the cost grows with the world and not with the number
// of matches. A none tag matches nothing instead of everything.
void UGameplayStatics::GetAllActorsWithTag(const UObject* WorldContextObject, FName Tag, TArray<AActor*>& OutActors)
{
	OutActors.Reset();
	UWorld* World = WorldOf(WorldContextObject);
	if (!World || Tag.IsNone())
	{
		return;
	}
	for (TActorIterator<AActor> It(World); It; ++It)
	{
		if (It->ActorHasTag(Tag))
		{
			OutActors.Add(*It);
		}
	}
}

// Returns what the actor's TakeDamage reports, which need not equal BaseDamage. Exactly zero
// damage never reaches the actor, while a negative amount is passed on.
float UGameplayStatics::ApplyDamage(AActor* DamagedActor, float BaseDamage, AController* EventInstigator, AActor* DamageCauser, TSubclassOf<UDamageType> DamageTypeClass)
{
	if (!DamagedActor || BaseDamage == 0.f)
	{
		return 0.f;
	}
	// A null class becomes the base UDamageType, so the receiver always finds a damage type in the
	// event.
	const FDamageEvent DamageEvent(DamageTypeClass.Get() ? DamageTypeClass : TSubclassOf<UDamageType>(UDamageType::StaticClass()));
	return DamagedActor->TakeDamage(BaseDamage, DamageEvent, EventInstigator, DamageCauser);
}

// Follows the same rules as ApplyDamage, but the event also carries the hit and the direction it
// came from. The amount goes both into the event and to TakeDamage, and the two must stay equal.
float UGameplayStatics::ApplyPointDamage(AActor* DamagedActor, float BaseDamage, const FVector& HitFromDirection, const FHitResult& HitInfo, AController* EventInstigator, AActor* DamageCauser, TSubclassOf<UDamageType> DamageTypeClass)
{
	if (!DamagedActor || BaseDamage == 0.f)
	{
		return 0.f;
	}
	const FPointDamageEvent PointDamageEvent(BaseDamage, HitInfo, HitFromDirection, DamageTypeClass.Get() ? DamageTypeClass : TSubclassOf<UDamageType>(UDamageType::StaticClass()));
	return DamagedActor->TakeDamage(BaseDamage, PointDamageEvent, EventInstigator, DamageCauser);
}

// A 2D sound has no place in the world: its entry carries the zero vector, and the 2D flag tells
// it from a sound really played at the origin.
void UGameplayStatics::PlaySound2D(const UObject* WorldContextObject, USoundBase* Sound, float VolumeMultiplier, float PitchMultiplier, float /*StartTime*/, USoundConcurrency* /*ConcurrencySettings*/, AActor* /*OwningActor*/, bool /*bIsUISound*/)
{
	LogSound(WorldContextObject, Sound, FVector::ZeroVector, true, VolumeMultiplier, PitchMultiplier);
}

void UGameplayStatics::PlaySoundAtLocation(const UObject* WorldContextObject, USoundBase* Sound, FVector Location, FRotator /*Rotation*/, float VolumeMultiplier, float PitchMultiplier, float /*StartTime*/, USoundAttenuation* /*AttenuationSettings*/, USoundConcurrency* /*ConcurrencySettings*/, AActor* /*OwningActor*/)
{
	LogSound(WorldContextObject, Sound, Location, false, VolumeMultiplier, PitchMultiplier);
}

void UGameplayStatics::PlaySoundAtLocation(const UObject* WorldContextObject, USoundBase* Sound, FVector Location, float VolumeMultiplier, float PitchMultiplier, float /*StartTime*/, USoundAttenuation* /*AttenuationSettings*/, USoundConcurrency* /*ConcurrencySettings*/)
{
	LogSound(WorldContextObject, Sound, Location, false, VolumeMultiplier, PitchMultiplier);
}

float UGameplayStatics::GetTimeSeconds(const UObject* WorldContextObject)
{
	UWorld* World = WorldOf(WorldContextObject);
	return World ? World->GetTimeSeconds() : 0.f;
}

float UGameplayStatics::GetUnpausedTimeSeconds(const UObject* WorldContextObject)
{
	UWorld* World = WorldOf(WorldContextObject);
	return World ? World->GetUnpausedTimeSeconds() : 0.f;
}

float UGameplayStatics::GetRealTimeSeconds(const UObject* WorldContextObject)
{
	UWorld* World = WorldOf(WorldContextObject);
	return World ? World->GetRealTimeSeconds() : 0.f;
}

float UGameplayStatics::GetWorldDeltaSeconds(const UObject* WorldContextObject)
{
	UWorld* World = WorldOf(WorldContextObject);
	return World ? World->GetDeltaSeconds() : 0.f;
}

// The result says only that a world was found to pass the request to, not that the pause state
// changed.
bool UGameplayStatics::SetGamePaused(const UObject* WorldContextObject, bool bPaused)
{
	UWorld* World = WorldOf(WorldContextObject);
	if (!World)
	{
		return false;
	}
	World->SetGamePaused(bPaused);
	return true;
}

bool UGameplayStatics::IsGamePaused(const UObject* WorldContextObject)
{
	UWorld* World = WorldOf(WorldContextObject);
	return World && World->IsPaused();
}
