// A world: its level and actors, time, ticking, timers, subsystems, players and physics scene.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/WeakObjectPtrTemplates.h"
#include "Templates/SubclassOf.h"
#include "Templates/Casts.h"
#include "Templates/UniquePtr.h"
#include "Engine/EngineBaseTypes.h"
#include "Engine/EngineTypes.h"
#include "CollisionQueryParams.h"
#include "Subsystems/SubsystemCollection.h"
#include "World.generated.h"

class AActor;
class APawn;
class AController;
class APlayerController;
class AGameModeBase;
class AGameStateBase;
class ULevel;
class UPackage;
class FPhysScene;
class FTimerManager;
class FTickTaskManager;
class FWorldSoundLog;
class UWorldSubsystem;
class UNetDriver;
class UGameViewportClient;

/** Raised by a world for every actor it spawns. */
DECLARE_MULTICAST_DELEGATE_OneParam(FOnActorSpawned, AActor*);

UENUM()
namespace EWorldType
{
	enum Type
	{
		None,
		Game,
		Editor,
		PIE,
		EditorPreview,
		GamePreview,
		GameRPC,
		Inactive,
	};
}

struct ENGINE_API FActorSpawnParameters
{
	FActorSpawnParameters() = default;

	FName Name;
	AActor* Template = nullptr;
	AActor* Owner = nullptr;
	APawn* Instigator = nullptr;
	ULevel* OverrideLevel = nullptr;
	ESpawnActorCollisionHandlingMethod SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::Undefined;
	bool bNoFail = false;
	/** Leaves FinishSpawning to the caller. */
	bool bDeferConstruction = false;
	EObjectFlags ObjectFlags = RF_Transactional;
};

UCLASS()
class ENGINE_API UWorld : public UObject
{
	GENERATED_BODY()

public:
	UWorld();
	virtual ~UWorld();

	// ---- life of a world

	/** Makes a world in a new package "/Temp/<Name>" with its level, physics scene and subsystems. */
	static UWorld* CreateWorld(EWorldType::Type InWorldType, bool bInformEngineOfWorld, FName WorldName = NAME_None, UPackage* InWorldPackage = nullptr, bool bAddToRoot = true);
	/**
	 * Ends play for every actor (reason: Quit for game worlds, EndPlayInEditor for play-in-editor,
	 * RemovedFromWorld otherwise), unregisters every component registered with it (an actor's or not),
	 * deinitialises the subsystems and frees every object of the world, the world included: no pointer
	 * into it may be used afterwards.
	 */
	void DestroyWorld(bool bInformEngineOfWorld, UWorld* NewWorld = nullptr);
	/** Initialises the components of the actors spawned so far; later spawns initialise at once. */
	void InitializeActorsForPlay(const FURL& InURL, bool bResetTime = true);
	/** Begins play for every actor in spawn order, then tells the subsystems. */
	void BeginPlay();
	void Tick(ELevelTick TickType, float DeltaSeconds);

	bool AreActorsInitialized() const { return bActorsInitialized; }
	bool HasBegunPlay() const { return bBegunPlay; }
	bool IsGameWorld() const { return WorldType == EWorldType::Game || WorldType == EWorldType::PIE || WorldType == EWorldType::GamePreview; }
	ENetMode GetNetMode() const { return NetMode; }
	bool IsNetMode(ENetMode Mode) const { return NetMode == Mode; }
	/** Set once, by whoever makes the world a server or a client (the network host). */
	void SetNetMode(ENetMode InNetMode) { NetMode = InNetMode; }
	UNetDriver* GetNetDriver() const { return NetDriver; }
	FString GetMapName() const;
	/**
	 * Source without the "UEDPIE_<n>_" that play-in-editor puts before map and package names;
	 * OutPIEInstanceID gets n, or INDEX_NONE when there is no prefix.
	 */
	static FString RemovePIEPrefix(const FString& Source, int32* OutPIEInstanceID = nullptr);
	virtual UWorld* GetWorld() const override { return const_cast<UWorld*>(this); }

	// ---- time

	float GetTimeSeconds() const { return TimeSeconds; }
	float GetUnpausedTimeSeconds() const { return UnpausedTimeSeconds; }
	float GetRealTimeSeconds() const { return RealTimeSeconds; }
	float GetDeltaSeconds() const { return DeltaTimeSeconds; }
	float TimeSince(float Time) const { return GetTimeSeconds() - Time; }
	bool IsPaused() const { return bGamePaused; }
	/** Pausing stops game time, ticks (except those that tick when paused) and timers; real time runs on. */
	void SetGamePaused(bool bPaused) { bGamePaused = bPaused; }

	// ---- actors

	AActor* SpawnActor(UClass* Class, const FTransform* Transform, const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters());
	AActor* SpawnActor(UClass* Class, const FVector* Location = nullptr, const FRotator* Rotation = nullptr, const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters());

	template <class T>
	T* SpawnActor(const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters())
	{
		return Cast<T>(SpawnActor(T::StaticClass(), (const FTransform*)nullptr, SpawnParameters));
	}
	template <class T>
	T* SpawnActor(const FVector& Location, const FRotator& Rotation, const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters())
	{
		return Cast<T>(SpawnActor(T::StaticClass(), &Location, &Rotation, SpawnParameters));
	}
	template <class T>
	T* SpawnActor(UClass* Class, const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters())
	{
		return Cast<T>(SpawnActor(Class, (const FTransform*)nullptr, SpawnParameters));
	}
	template <class T>
	T* SpawnActor(UClass* Class, const FVector& Location, const FRotator& Rotation, const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters())
	{
		return Cast<T>(SpawnActor(Class, &Location, &Rotation, SpawnParameters));
	}
	template <class T>
	T* SpawnActor(UClass* Class, const FTransform& Transform, const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters())
	{
		return Cast<T>(SpawnActor(Class, &Transform, SpawnParameters));
	}
	/** Spawns without construction; the caller sets the actor up and calls FinishSpawning. */
	template <class T>
	T* SpawnActorDeferred(UClass* Class, const FTransform& Transform, AActor* Owner = nullptr, APawn* Instigator = nullptr, ESpawnActorCollisionHandlingMethod CollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::Undefined)
	{
		FActorSpawnParameters Params;
		Params.Owner = Owner;
		Params.Instigator = Instigator;
		Params.SpawnCollisionHandlingOverride = CollisionHandlingOverride;
		Params.bDeferConstruction = true;
		return Cast<T>(SpawnActor(Class, &Transform, Params));
	}

	/**
	 * Listeners of every spawn in this world. A spawn tells them once it is done: after BeginPlay
	 * for an actor spawned in a world that has begun play, before FinishSpawning for a deferred one.
	 */
	FDelegateHandle AddOnActorSpawnedHandler(const FOnActorSpawned::FDelegate& InHandler);
	void RemoveOnActorSpawnedHandler(FDelegateHandle InHandle);

	/** EndPlay runs inside; the actor leaves iteration at once and its slot is compacted at the end of the frame. */
	bool DestroyActor(AActor* Actor, bool bNetForce = false, bool bShouldModifyLevel = true);

	ULevel* GetCurrentLevel() const { return PersistentLevel; }

	// ---- services

	FTimerManager& GetTimerManager() const { return *TimerManager; }
	FPhysScene* GetPhysicsScene() const { return PhysicsScene; }
	FTickTaskManager& GetTickTaskManager() const { return *TickTaskManager; }

	template <class T>
	T* GetSubsystem() const
	{
		return static_cast<T*>(Subsystems.GetSubsystemInternal(T::StaticClass()));
	}
	const TArray<USubsystem*>& GetSubsystemArray() const { return Subsystems.GetSubsystems(); }

	// ---- collision queries, answered by the physics scene

	bool LineTraceSingleByChannel(struct FHitResult& OutHit, const FVector& Start, const FVector& End, ECollisionChannel TraceChannel, const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam, const FCollisionResponseParams& ResponseParam = FCollisionResponseParams::DefaultResponseParam) const;
	bool LineTraceMultiByChannel(TArray<struct FHitResult>& OutHits, const FVector& Start, const FVector& End, ECollisionChannel TraceChannel, const struct FCollisionQueryParams& Params, const struct FCollisionResponseParams& ResponseParam) const;
	bool LineTraceMultiByChannel(TArray<struct FHitResult>& OutHits, const FVector& Start, const FVector& End, ECollisionChannel TraceChannel) const;
	bool OverlapMultiByChannel(TArray<struct FOverlapResult>& OutOverlaps, const FVector& Pos, const FQuat& Rot, ECollisionChannel TraceChannel, const struct FCollisionShape& CollisionShape, const struct FCollisionQueryParams& Params, const struct FCollisionResponseParams& ResponseParam) const;
	bool OverlapMultiByChannel(TArray<struct FOverlapResult>& OutOverlaps, const FVector& Pos, const FQuat& Rot, ECollisionChannel TraceChannel, const struct FCollisionShape& CollisionShape) const;
	bool OverlapMultiByObjectType(TArray<struct FOverlapResult>& OutOverlaps, const FVector& Pos, const FQuat& Rot, const struct FCollisionObjectQueryParams& ObjectQueryParams, const struct FCollisionShape& CollisionShape, const struct FCollisionQueryParams& Params) const;
	/**
	 * Sweeps a sphere, capsule or box from Start to End and returns the first blocking hit; a shape
	 * that starts inside a blocking body reports it with bStartPenetrating, its penetration depth and
	 * the normal to move out along. A line shape is a line trace.
	 */
	bool SweepSingleByChannel(struct FHitResult& OutHit, const FVector& Start, const FVector& End, const FQuat& Rot, ECollisionChannel TraceChannel, const struct FCollisionShape& CollisionShape, const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam, const FCollisionResponseParams& ResponseParam = FCollisionResponseParams::DefaultResponseParam) const;

	// ---- game mode and players

	/**
	 * Spawns the game mode and its game state. The class is the URL's "game=" option (a class path),
	 * else the config value GlobalDefaultGameMode of [/Script/EngineSettings.GameMapsSettings],
	 * else AGameModeBase.
	 */
	bool SetGameMode(const FURL& InURL);
	AGameModeBase* GetAuthGameMode() const { return AuthorityGameMode; }
	template <class T>
	T* GetAuthGameMode() const
	{
		return Cast<T>(AuthorityGameMode);
	}
	AGameStateBase* GetGameState() const { return GameState; }
	template <class T>
	T* GetGameState() const
	{
		return Cast<T>(GameState);
	}
	void SetGameState(AGameStateBase* NewGameState) { GameState = NewGameState; }

	void AddController(AController* Controller);
	void RemoveController(AController* Controller);
	using FConstPlayerControllerIterator = TArray<TWeakObjectPtr<APlayerController>>::TConstIterator;
	FConstPlayerControllerIterator GetPlayerControllerIterator() const { return PlayerControllerList.CreateConstIterator(); }
	int32 GetNumPlayerControllers() const { return PlayerControllerList.Num(); }
	APlayerController* GetFirstPlayerController() const;
	/**
	 * The viewport of this machine's local player: made the first time it is asked for while a local
	 * player controller is in the world, kept until the world goes; none where no player is local (a
	 * dedicated server, or a listen server's world before its own player joins).
	 */
	UGameViewportClient* GetGameViewport() const;

	UPROPERTY(Transient)
	ULevel* PersistentLevel = nullptr;

	TEnumAsByte<EWorldType::Type> WorldType = EWorldType::None;

	/** The world's network layer; none in standalone. */
	UNetDriver* NetDriver = nullptr;

	float TimeSeconds = 0.f;
	float UnpausedTimeSeconds = 0.f;
	float RealTimeSeconds = 0.f;
	float DeltaTimeSeconds = 0.f;

	/** Frames ticked so far. */
	int64 GetFrameCounter() const { return FrameCounter; }

private:
	friend class AActor;
	/** The headless platform's sound log (Engine/WorldSoundLog.h) reads the world's own. */
	friend class FWorldSoundLog;
	/** Tests' fault switches (Engine/WorldTestAccess.h of the headless platform). */
	friend struct FWorldTestAccess;
	void AddActorToLevel(AActor* Actor);
	void CompactDestroyedActors();
	EEndPlayReason::Type GetEndPlayReasonForTeardown() const;

	TUniquePtr<FTimerManager> TimerManager;
	/** Owned; made and freed through the world's physics bridge. */
	FPhysScene* PhysicsScene = nullptr;
	TUniquePtr<FWorldSoundLog> SoundLog;
	TUniquePtr<FTickTaskManager> TickTaskManager;
	FSubsystemCollectionBase Subsystems;
	FOnActorSpawned OnActorSpawned;
	/** A test switch: the next spawn of each class listed here (or of a subclass) fails, and is taken off the list. */
	TArray<TWeakObjectPtr<UClass>> FailNextSpawnClasses;

	AGameModeBase* AuthorityGameMode = nullptr;
	AGameStateBase* GameState = nullptr;
	TArray<TWeakObjectPtr<AController>> ControllerList;
	TArray<TWeakObjectPtr<APlayerController>> PlayerControllerList;
	mutable UGameViewportClient* GameViewport = nullptr;

	ENetMode NetMode = NM_Standalone;
	bool bActorsInitialized = false;
	bool bBegunPlay = false;
	bool bGamePaused = false;
	bool bTearingDown = false;
	bool bOwnsPackage = false;
	bool bInformedEngine = false;
	bool bHasDestroyedActors = false;
	int64 FrameCounter = 0;
};
