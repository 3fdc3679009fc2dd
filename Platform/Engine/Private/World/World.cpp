/*
 * Carries a world from creation through play to teardown, and spawns and destroys the actors in
 * it. CreateWorld builds the level, physics scene and subsystems; InitializeActorsForPlay must
 * come before BeginPlay, which starts only initialized actors, and SetGameMode must come before it
 * too if the game mode is to get StartPlay. Tick then advances the clocks, the tick tasks and the
 * timers. The persistent level's actor list is shared by all of these: destroying an actor empties
 * its slot, and the slots are removed at the end of a full Tick.
 */
#include "Engine/World.h"
#include "Engine/Engine.h"
#include "Engine/Level.h"
#include "Engine/WorldSoundLog.h"
#include "GameFramework/Actor.h"
#include "GameFramework/PlayerController.h"
#include "Engine/GameViewportClient.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/GameStateBase.h"
#include "Components/SceneComponent.h"
#include "Subsystems/WorldSubsystem.h"
#include "TimerManager.h"
#include "TickTaskManager.h"
#include "WorldPhysics.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UObjectIterator.h"
#include "Misc/ConfigCacheIni.h"
#include <cstdio>

UWorld::UWorld()
	: TimerManager(MakeUnique<FTimerManager>())
	, SoundLog(MakeUnique<FWorldSoundLog>())
	, TickTaskManager(MakeUnique<FTickTaskManager>(this))
{
}

UWorld::~UWorld()
{
	// DestroyWorld has already freed the scene and nulled the pointer, so this delete does nothing
	// then; it frees the scene of a world that goes another way.
	TavrinWorldPhysics::DestroyScene(PhysicsScene);
}

UWorld* UWorld::CreateWorld(EWorldType::Type InWorldType, bool bInformEngineOfWorld, FName WorldName, UPackage* InWorldPackage, bool /*bAddToRoot*/)
{
	static int32 UntitledCount = 0;
	// One counter serves unnamed worlds and repeated package names: if it stands at 0 and
	// /Temp/Arena is taken, a second Arena goes into /Temp/Arena_0.
	FString Name = WorldName.IsNone() ? FString::Printf(TEXT("Untitled_%d"), UntitledCount++) : WorldName.ToString();
	UPackage* Package = InWorldPackage;
	if (!Package)
	{
		FString PackageName = FString(TEXT("/Temp/")) + Name;
		// A world name used again gets a package of its own, so earlier worlds are left alone.
		while (FindPackage(nullptr, *PackageName))
		{
			PackageName = FString::Printf(TEXT("/Temp/%s_%d"), *Name, UntitledCount++);
		}
		Package = CreatePackage(*PackageName);
	}
	UWorld* World = NewObject<UWorld>((UObject*)Package, FName(*Name));
	// Decides what DestroyWorld frees: a package made here goes with the world, one passed in by
	// the caller stays.
	World->bOwnsPackage = InWorldPackage == nullptr;
	World->WorldType = InWorldType;
	World->PersistentLevel = NewObject<ULevel>(World, FName(TEXT("PersistentLevel")));
	World->PersistentLevel->OwningWorld = World;
	World->PhysicsScene = TavrinWorldPhysics::CreateScene(World);
	if (bInformEngineOfWorld)
	{
		if (!GEngine)
		{
			GEngine = NewObject<UEngine>(GetTransientPackage(), FName(TEXT("GameEngine")));
		}
		GEngine->CreateNewWorldContext(InWorldType).SetCurrentWorld(World);
		// Remembered so that DestroyWorld removes the engine's context even when its caller passes
		// false.
		World->bInformedEngine = true;
	}
	// Comes last, so subsystems start in a world that already has its level, its scene and, if
	// asked for, its engine context.
	World->Subsystems.Initialize(World, UWorldSubsystem::StaticClass());
	return World;
}

EEndPlayReason::Type UWorld::GetEndPlayReasonForTeardown() const
{
	switch (WorldType)
	{
	case EWorldType::Game:
		return EEndPlayReason::Quit;
	case EWorldType::PIE:
		return EEndPlayReason::EndPlayInEditor;
	default:
		return EEndPlayReason::RemovedFromWorld;
	}
}

void UWorld::DestroyWorld(bool bInformEngineOfWorld, UWorld* /*NewWorld*/)
{
	// From here SpawnActor returns null and GetGameViewport makes no new viewport, so end-of-play
	// code cannot add actors to a dying world.
	bTearingDown = true;
	const EEndPlayReason::Type Reason = GetEndPlayReasonForTeardown();
	// A copy, since end-of-play code may change the level's list during the walk.
	TArray<AActor*> Actors = PersistentLevel->Actors;
	for (AActor* Actor : Actors)
	{
		if (IsValid(Actor))
		{
			Actor->RouteEndPlay(Reason);
		}
	}
	// A second pass, so that ending play for one actor does not find another's components already
	// unregistered by this teardown.
	for (AActor* Actor : Actors)
	{
		if (IsValid(Actor))
		{
			Actor->UnregisterAllComponents();
		}
	}
	// Components registered straight into the world, with no actor to unregister them, must leave too:
	// their bodies would otherwise stay in the scene freed below.
	for (TObjectIterator<UActorComponent> It; It; ++It)
	{
		if (It->IsRegistered() && It->GetWorld() == this)
		{
			It->UnregisterComponent();
		}
	}
	TickTaskManager->UnregisterAll();
	Subsystems.Deinitialize();
	// An empty manager takes the old one's place: pending timers are dropped, yet the pointer
	// stays usable for code that runs during the rest of the teardown.
	TimerManager = MakeUnique<FTimerManager>();
	if ((bInformEngineOfWorld || bInformedEngine) && GEngine)
	{
		GEngine->DestroyWorldContext(this);
	}
	TavrinWorldPhysics::DestroyScene(PhysicsScene);
	// Keeps the destructor from deleting the scene a second time.
	PhysicsScene = nullptr;

	// Read before the free below, and null when the caller supplied the package; then only the
	// world and what it contains are destroyed.
	UPackage* Package = bOwnsPackage ? GetPackage() : nullptr;
	// Frees the world itself: nothing of this object may be touched after this line.
	DestroyObjectsWithOuter(Package ? (UObject*)Package : (UObject*)this);
}

void UWorld::InitializeActorsForPlay(const FURL& /*InURL*/, bool bResetTime)
{
	if (bResetTime)
	{
		TimeSeconds = 0.f;
		UnpausedTimeSeconds = 0.f;
		RealTimeSeconds = 0.f;
		DeltaTimeSeconds = 0.f;
	}
	bActorsInitialized = true;
	TArray<AActor*> Actors = PersistentLevel->Actors;
	for (AActor* Actor : Actors)
	{
		// Skips emptied slots, deferred actors whose spawning is unfinished, and actors
		// initialized earlier, so calling this again does not initialize an actor twice.
		if (IsValid(Actor) && Actor->bHasFinishedSpawning && !Actor->IsActorInitialized())
		{
			Actor->PreInitializeComponents();
			Actor->InitializeComponents();
			Actor->PostInitializeComponents();
		}
	}
}

void UWorld::BeginPlay()
{
	if (bBegunPlay)
	{
		return;
	}
	// Set before any handler runs, so a nested call returns at once. Subsystems hear first, then
	// the game mode, then the actors.
	bBegunPlay = true;
	for (USubsystem* Subsystem : Subsystems.GetSubsystems())
	{
		if (UWorldSubsystem* WorldSubsystem = Cast<UWorldSubsystem>(Subsystem))
		{
			WorldSubsystem->OnWorldBeginPlay(*this);
		}
	}
	if (AuthorityGameMode)
	{
		AuthorityGameMode->StartPlay();
	}
	// Actors spawned from a BeginPlay begin at their spawn; the index walk reaches them too, harmlessly.
	for (int32 Index = 0; Index < PersistentLevel->Actors.Num(); ++Index)
	{
		AActor* Actor = PersistentLevel->Actors[Index];
		if (IsValid(Actor) && Actor->IsActorInitialized())
		{
			Actor->DispatchBeginPlay();
		}
	}
}

void UWorld::Tick(ELevelTick TickType, float DeltaSeconds)
{
	++FrameCounter;
	// Bodies of cleared instances wait one frame for a refill; what none took back goes now.
	TavrinWorldPhysics::ReleaseUnusedBodies(PhysicsScene);
	// Read once, so a pause or unpause made by an actor during this frame takes effect in the next
	// one.
	const bool bPaused = IsPaused();
	// These two clocks run on through a pause; only TimeSeconds stops.
	RealTimeSeconds += DeltaSeconds;
	UnpausedTimeSeconds += DeltaSeconds;
	DeltaTimeSeconds = DeltaSeconds;
	if (!bPaused)
	{
		TimeSeconds += DeltaSeconds;
	}
	// A time-only tick ends here: no tick tasks, no timers, and destroyed actors' slots stay until
	// a later full tick.
	if (TickType == LEVELTICK_TimeOnly)
	{
		return;
	}
	if (TickType == LEVELTICK_All || TickType == LEVELTICK_PauseTick)
	{
		TickTaskManager->RunFrame(DeltaSeconds, TickType, bPaused || TickType == LEVELTICK_PauseTick);
	}
	if (!bPaused && TickType != LEVELTICK_PauseTick)
	{
		// Runs after the tick tasks, so a timer set by an actor's tick already sees this frame's
		// time and may fire in the same frame if it is short enough.
		TimerManager->Tick(DeltaSeconds);
	}
	// Last, when this frame's ticks and timers are done, because removing slots shifts the indexes
	// of the actors behind them.
	CompactDestroyedActors();
}

FString UWorld::GetMapName() const
{
	return GetName();
}

// Cuts the play-in-editor marker out of a name: /Game/UEDPIE_3_Arena becomes /Game/Arena and the
// id is 3. A name without a complete marker comes back unchanged, with INDEX_NONE as the id.
FString UWorld::RemovePIEPrefix(const FString& Source, int32* OutPIEInstanceID)
{
	if (OutPIEInstanceID)
	{
		*OutPIEInstanceID = INDEX_NONE;
	}
	static const TCHAR Prefix[] = TEXT("UEDPIE_");
	// The array's size counts the terminating zero, so one is taken off, leaving 7.
	const int32 PrefixLength = (int32)(sizeof(Prefix) / sizeof(TCHAR)) - 1;
	const int32 Start = Source.Find(Prefix, ESearchCase::CaseSensitive);
	if (Start == INDEX_NONE)
	{
		return Source;
	}
	int32 Cursor = Start + PrefixLength;
	int64 Instance = 0;
	// The bound is tested before each digit is added: at most 214748363 * 10 + 9 = 2147483639,
	// which still fits an int32. A longer number leaves a digit at the cursor and is rejected
	// below.
	while (Cursor < Source.Len() && Source[Cursor] >= '0' && Source[Cursor] <= '9' && Instance < MAX_int32 / 10)
	{
		Instance = Instance * 10 + (Source[Cursor] - '0');
		++Cursor;
	}
	// Rejects a marker with no digits, as in UEDPIE_Arena, and one whose number is not followed by
	// an underscore.
	if (Cursor == Start + PrefixLength || Cursor >= Source.Len() || Source[Cursor] != '_')
	{
		return Source;
	}
	if (OutPIEInstanceID)
	{
		*OutPIEInstanceID = (int32)Instance;
	}
	return Source.Left(Start) + Source.Mid(Cursor + 1);
}

void UWorld::AddActorToLevel(AActor* Actor)
{
	PersistentLevel->Actors.Add(Actor);
}

void UWorld::CompactDestroyedActors()
{
	if (bHasDestroyedActors)
	{
		PersistentLevel->Actors.RemoveAll([](const AActor* Actor) { return Actor == nullptr; });
		bHasDestroyedActors = false;
	}
}

// A null location or rotation leaves that part of the transform at its default.
AActor* UWorld::SpawnActor(UClass* Class, const FVector* Location, const FRotator* Rotation, const FActorSpawnParameters& SpawnParameters)
{
	FTransform Transform;
	if (Location)
	{
		Transform.SetLocation(*Location);
	}
	if (Rotation)
	{
		Transform.SetRotation(Rotation->Quaternion());
	}
	return SpawnActor(Class, &Transform, SpawnParameters);
}

// Returns null when the class is unusable, the world is being torn down, or the requested name is
// taken. The actor is listed in the level before its components register, so code run by
// registration can already find it there.
AActor* UWorld::SpawnActor(UClass* Class, const FTransform* UserTransformPtr, const FActorSpawnParameters& SpawnParameters)
{
	if (!Class || !Class->IsChildOf(AActor::StaticClass()))
	{
		std::fprintf(stderr, "SpawnActor failed: %s is not an actor class\n", Class ? *Class->GetName() : "None");
		return nullptr;
	}
	if (Class->HasAnyClassFlags(CLASS_Abstract))
	{
		std::fprintf(stderr, "SpawnActor failed: class %s is abstract\n", *Class->GetName());
		return nullptr;
	}
	if (bTearingDown)
	{
		return nullptr;
	}
	// A test's switch: this spawn fails as if the engine had refused it, before anything exists.
	const int32 FailIndex = FailNextSpawnClasses.IndexOfByPredicate([Class](const TWeakObjectPtr<UClass>& Entry)
	{
		// An entry also matches subclasses of its class, and is used up by the first spawn it
		// refuses.
		return Entry.IsValid() && Class->IsChildOf(Entry.Get());
	});
	if (FailIndex != INDEX_NONE)
	{
		FailNextSpawnClasses.RemoveAt(FailIndex);
		return nullptr;
	}
	ULevel* Level = SpawnParameters.OverrideLevel ? SpawnParameters.OverrideLevel : PersistentLevel;
	FName Name = SpawnParameters.Name;
	// Without a name a unique one is made; a name the caller asked for is never altered, so a
	// clash fails the spawn.
	if (Name.IsNone())
	{
		Name = MakeUniqueObjectName(Level, Class);
	}
	else if (StaticFindObjectFast(nullptr, Level, Name))
	{
		std::fprintf(stderr, "SpawnActor failed: an object named %s already exists in the level\n", *Name.ToString());
		return nullptr;
	}

	const FTransform UserTransform = UserTransformPtr ? *UserTransformPtr : FTransform::Identity;
	AActor* Actor = NewObject<AActor>(Level, Class, Name, SpawnParameters.ObjectFlags);
	Actor->SetOwner(SpawnParameters.Owner);
	Actor->SetInstigator(SpawnParameters.Instigator);
	if (SpawnParameters.SpawnCollisionHandlingOverride != ESpawnActorCollisionHandlingMethod::Undefined)
	{
		Actor->SpawnCollisionHandlingMethod = SpawnParameters.SpawnCollisionHandlingOverride;
	}
	Actor->CreationTime = TimeSeconds;
	Actor->SpawnTransform = UserTransform;
	AddActorToLevel(Actor);

	if (USceneComponent* Root = Actor->GetRootComponent())
	{
		// What the constructor gave the root stays, placed by the spawn transform.
		Root->SetRelativeTransform(Root->GetRelativeTransform() * UserTransform);
	}
	Actor->RegisterAllComponents();

	// With deferred construction the caller must call FinishSpawning itself; until then
	// InitializeActorsForPlay passes the actor over.
	if (!SpawnParameters.bDeferConstruction)
	{
		Actor->FinishSpawning(UserTransform);
	}
	// An actor destroyed during its own spawning is not announced, though its pointer is still
	// returned, so callers that care must check it.
	if (!Actor->IsPendingKill())
	{
		OnActorSpawned.Broadcast(Actor);
	}
	return Actor;
}

FDelegateHandle UWorld::AddOnActorSpawnedHandler(const FOnActorSpawned::FDelegate& InHandler)
{
	return OnActorSpawned.Add(InHandler);
}

void UWorld::RemoveOnActorSpawnedHandler(FDelegateHandle InHandle)
{
	OnActorSpawned.Remove(InHandle);
}

// Returns true for null or an actor already destroyed, and false when called again from within the
// actor's own destruction. Attached and owned actors survive: they are detached where they stand
// and lose their owner.
bool UWorld::DestroyActor(AActor* Actor, bool /*bNetForce*/, bool /*bShouldModifyLevel*/)
{
	if (!Actor || Actor->IsPendingKill())
	{
		return true;
	}
	if (Actor->bActorIsBeingDestroyed)
	{
		return false;
	}
	Actor->bActorIsBeingDestroyed = true;
	Actor->Destroyed();
	// Play ends first, while the actor still has its attachments, its owner and its place in the level.
	Actor->RouteEndPlay(EEndPlayReason::Destroyed);

	TArray<AActor*> Attached;
	Actor->GetAttachedActors(Attached);
	for (AActor* Child : Attached)
	{
		Child->DetachFromActor(FDetachmentTransformRules::KeepWorldTransform);
	}
	if (Actor->GetAttachParentActor())
	{
		Actor->DetachFromActor(FDetachmentTransformRules::KeepWorldTransform);
	}

	// A copy, because changing a child's owner can edit the Children list being walked.
	TArray<AActor*> Owned = Actor->Children;
	for (AActor* Child : Owned)
	{
		Child->SetOwner(nullptr);
	}
	Actor->SetOwner(nullptr);

	const int32 Index = PersistentLevel->Actors.Find(Actor);
	if (Index != INDEX_NONE)
	{
		// The slot is emptied, not removed, so that BeginPlay's index walk does not skip the next
		// actor when one is destroyed during it.
		PersistentLevel->Actors[Index] = nullptr;
		bHasDestroyedActors = true;
	}
	Actor->UnregisterAllComponents();
	for (UActorComponent* Component : Actor->GetOwnedComponentsInOrder())
	{
		Component->MarkPendingKill();
	}
	Actor->MarkPendingKill();
	return true;
}

// Tries the URL's game option, then the configured default, then AGameModeBase. An existing game
// mode is kept, whatever the URL says.
bool UWorld::SetGameMode(const FURL& InURL)
{
	if (AuthorityGameMode)
	{
		return true;
	}
	UClass* GameModeClass = nullptr;
	FString ClassPath = InURL.GetOption(TEXT("game="), TEXT(""));
	if (ClassPath.IsEmpty() && GConfig)
	{
		GConfig->GetString(TEXT("/Script/EngineSettings.GameMapsSettings"), TEXT("GlobalDefaultGameMode"), ClassPath, GEngineIni);
	}
	if (!ClassPath.IsEmpty())
	{
		GameModeClass = StaticLoadClass(AGameModeBase::StaticClass(), nullptr, *ClassPath);
		if (!GameModeClass)
		{
			std::fprintf(stderr, "SetGameMode: no game mode class %s, using AGameModeBase\n", *ClassPath);
		}
	}
	if (!GameModeClass)
	{
		GameModeClass = AGameModeBase::StaticClass();
	}
	FActorSpawnParameters Params;
	Params.ObjectFlags = RF_Transient;
	AuthorityGameMode = Cast<AGameModeBase>(SpawnActor(GameModeClass, (const FTransform*)nullptr, Params));
	if (AuthorityGameMode)
	{
		// Waits until the member is assigned, so code reached from here can find the game mode
		// through the world.
		AuthorityGameMode->InitGameState();
	}
	return AuthorityGameMode != nullptr;
}

void UWorld::AddController(AController* Controller)
{
	// Adding a controller twice leaves one entry in each list.
	ControllerList.AddUnique(Controller);
	if (APlayerController* PlayerController = Cast<APlayerController>(Controller))
	{
		PlayerControllerList.AddUnique(PlayerController);
	}
}

void UWorld::RemoveController(AController* Controller)
{
	ControllerList.Remove(Controller);
	if (APlayerController* PlayerController = Cast<APlayerController>(Controller))
	{
		PlayerControllerList.Remove(PlayerController);
	}
}

APlayerController* UWorld::GetFirstPlayerController() const
{
	for (const TWeakObjectPtr<APlayerController>& PlayerController : PlayerControllerList)
	{
		// The list holds weak pointers, so a controller that has gone is passed over.
		if (PlayerController.IsValid())
		{
			return PlayerController.Get();
		}
	}
	return nullptr;
}

UGameViewportClient* UWorld::GetGameViewport() const
{
	// A viewport that exists is still returned during teardown; only making one is barred. The
	// result can be null while no local player has joined.
	if (GameViewport || bTearingDown)
	{
		return GameViewport;
	}
	// Who logs a player in decides whether it is local only after its controller has joined the
	// list, so the viewport is made when it is first asked for rather than when a controller joins.
	for (const TWeakObjectPtr<APlayerController>& PlayerController : PlayerControllerList)
	{
		if (PlayerController.IsValid() && PlayerController->IsLocalPlayerController())
		{
			GameViewport = NewObject<UGameViewportClient>(const_cast<UWorld*>(this), NAME_None, RF_Transient);
			break;
		}
	}
	return GameViewport;
}
