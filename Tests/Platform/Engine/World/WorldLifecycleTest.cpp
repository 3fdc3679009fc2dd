/*
 * Follows actors, components, subsystems and worlds from creation to destruction. Journal lines
 * are compared in full where the order of engine callbacks matters; transforms, weak pointers and
 * iterators cover the rest. The two helpers build the actual and the expected lines for one actor,
 * so other actors' lines do not interfere. Tests that look at the state before play create the
 * world with play held back and call StartPlay themselves. Names needed after a world is destroyed
 * are copied first, because its objects are collected with it.
 */
#include "TestWorld.h"
#include "EngineUtils.h"
#include "Engine/Engine.h"
#include "Engine/EngineTypes.h"
#include "Components/BoxComponent.h"
#include "UObject/Package.h"
#include "Subsystems/WorldSubsystem.h"
#include "UObject/WeakObjectPtrTemplates.h"
#include <gtest/gtest.h>

namespace
{
	// The colon ends the name, so an actor whose name merely begins the same way is left out.
	TArray<FString> JournalOf(const AActor* Actor)
	{
		return FWorldTestJournal::Filter(Actor->GetName() + TEXT(":"));
	}

	// Uses the text format of FWorldTestJournal::Add; event names must match the journal's,
	// numbers in brackets included.
	TArray<FString> Lines(const AActor* Actor, std::initializer_list<const TCHAR*> Events)
	{
		TArray<FString> Result;
		for (const TCHAR* Event : Events)
		{
			Result.Add(Actor->GetName() + TEXT(":") + Event);
		}
		return Result;
	}
}

TEST(WorldSpawn, DeferredSpawnRunsConstructionAfterTheCallersSetUp)
{
	FTestWorld World;
	const FTransform Where(FRotator(0.f, 90.f, 0.f), FVector(10.f, 20.f, 30.f));
	// Returns after construction and registration; the rest of the sequence waits for
	// FinishSpawning.
	AJournalActor* Actor = World->SpawnActorDeferred<AJournalActor>(AJournalActor::StaticClass(), Where);
	ASSERT_NE(Actor, nullptr);
	// The spawn itself: constructor, root placed, components registered; nothing more yet.
	EXPECT_EQ(JournalOf(Actor), Lines(Actor, {TEXT("Constructor"), TEXT("RegisterComponent")}));
	EXPECT_TRUE(Actor->GetActorLocation().Equals(FVector(10.f, 20.f, 30.f)));
	EXPECT_FALSE(Actor->HasActorBegunPlay());

	// Set between the two halves of the spawn, so it reaches OnConstruction, which writes it as
	// "OnConstruction(7)".
	Actor->SetupValue = 7;
	FWorldTestJournal::Add(Actor, TEXT("CallerSetUp"));
	Actor->FinishSpawning(Where);

	EXPECT_EQ(JournalOf(Actor), Lines(Actor, {TEXT("Constructor"), TEXT("RegisterComponent"), TEXT("CallerSetUp"), TEXT("OnConstruction(7)"),
		TEXT("PreInitializeComponents"), TEXT("InitializeComponent"), TEXT("PostInitializeComponents"), TEXT("BeginPlay"), TEXT("ComponentBeginPlay")}));
	EXPECT_TRUE(Actor->HasActorBegunPlay());
	EXPECT_TRUE(Actor->Journal->HasBegunPlay());
}

TEST(WorldSpawn, FinishingADeferredSpawnPlacesTheActor)
{
	struct FCase
	{
		const TCHAR* Name;
		/** Where the caller's set-up moves the actor, if anywhere. */
		bool bCallerMoves;
		FVector CallerLocation;
		FVector FinishLocation;
		FVector Expected;
	};
	const FVector Spawned(10.f, 20.f, 30.f);
	// FinishSpawning moves the actor when its transform differs from the one given at the spawn.
	// When both are the same, a move by the caller stands: spawned at (10, 20, 30), moved to (1,
	// 2, 3), finished at (10, 20, 30), it stays at (1, 2, 3).
	const FCase Cases[] = {
		{TEXT("finished where it was spawned"), false, FVector::ZeroVector, Spawned, Spawned},
		{TEXT("finished somewhere else: it goes there"), false, FVector::ZeroVector, FVector(-50.f, 0.f, 5.f), FVector(-50.f, 0.f, 5.f)},
		{TEXT("moved by the caller, finished at the spawn transform: it stays moved"), true, FVector(1.f, 2.f, 3.f), Spawned, FVector(1.f, 2.f, 3.f)},
	};
	for (const FCase& Case : Cases)
	{
		FTestWorld World;
		AJournalActor* Actor = World->SpawnActorDeferred<AJournalActor>(AJournalActor::StaticClass(), FTransform(Spawned));
		ASSERT_NE(Actor, nullptr) << Case.Name;
		if (Case.bCallerMoves)
		{
			Actor->SetActorLocation(Case.CallerLocation);
		}
		Actor->FinishSpawning(FTransform(Case.FinishLocation));
		EXPECT_TRUE(Actor->GetActorLocation().Equals(Case.Expected, 1e-3f)) << Case.Name << ": at " << *Actor->GetActorLocation().ToString();
	}
}

TEST(WorldSpawn, TheSpawnTransformPlacesTheRootTheConstructorSetUp)
{
	FTestWorld World;
	const FTransform Where(FRotator(0.f, 90.f, 0.f), FVector(100.f, 0.f, 0.f));
	// Immediate and deferred spawns alike: the constructor's offset (50 up, turned 90) is kept, then placed.
	AActor* Spawned = World->SpawnActor<AOffsetRootTestActor>(AOffsetRootTestActor::StaticClass(), Where);
	AActor* Deferred = World->SpawnActorDeferred<AOffsetRootTestActor>(AOffsetRootTestActor::StaticClass(), Where);
	ASSERT_NE(Spawned, nullptr);
	ASSERT_NE(Deferred, nullptr);
	Deferred->FinishSpawning(Where);
	for (const AActor* Actor : {Spawned, Deferred})
	{
		// The root's offset is applied inside the spawn transform: (0, 0, 50) turned by yaw 90 is
		// unchanged, plus (100, 0, 0) gives (100, 0, 50). Yaw adds up to 90 + 90 = 180.
		EXPECT_TRUE(Actor->GetActorLocation().Equals(FVector(100.f, 0.f, 50.f), 1e-3f)) << *Actor->GetActorLocation().ToString();
		EXPECT_TRUE(Actor->GetActorRotation().Equals(FRotator(0.f, 180.f, 0.f), 1e-3f)) << *Actor->GetActorRotation().ToString();
	}
}

TEST(WorldSpawn, ActorsSpawnedBeforePlayInitialiseAndBeginWithTheWorld)
{
	FTestWorld World(EWorldType::Game, false);
	AJournalActor* Actor = World->SpawnActor<AJournalActor>();
	EXPECT_EQ(JournalOf(Actor), Lines(Actor, {TEXT("Constructor"), TEXT("RegisterComponent"), TEXT("OnConstruction(0)")}));
	// Starting play picks up where the spawn stopped, giving the same sequence as a spawn into a
	// running world.
	World.StartPlay();
	EXPECT_EQ(JournalOf(Actor), Lines(Actor, {TEXT("Constructor"), TEXT("RegisterComponent"), TEXT("OnConstruction(0)"),
		TEXT("PreInitializeComponents"), TEXT("InitializeComponent"), TEXT("PostInitializeComponents"), TEXT("BeginPlay"), TEXT("ComponentBeginPlay")}));
}

TEST(WorldSpawn, ParametersAreStoredAndNamesAreUnique)
{
	FTestWorld World;
	AActor* Owner = World->SpawnActor<AJournalActor>();
	FActorSpawnParameters Params;
	Params.Name = FName(TEXT("Named"));
	Params.Owner = Owner;
	Params.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
	Params.ObjectFlags = RF_Transient;
	AJournalActor* Actor = World->SpawnActor<AJournalActor>(Params);
	ASSERT_NE(Actor, nullptr);
	EXPECT_EQ(Actor->GetFName(), FName(TEXT("Named")));
	EXPECT_EQ(Actor->GetOwner(), Owner);
	EXPECT_EQ(Actor->SpawnCollisionHandlingMethod, ESpawnActorCollisionHandlingMethod::AlwaysSpawn);
	EXPECT_TRUE(Actor->HasAnyFlags(RF_Transient));
	EXPECT_EQ(Actor->GetWorld(), World.Get());
	EXPECT_TRUE(Actor->IsIn(World.Get()));
	EXPECT_TRUE(Actor->Journal->IsIn(World.Get()));

	// A second actor under a taken name is refused, as the engine refuses it.
	EXPECT_EQ(World->SpawnActor<AJournalActor>(Params), nullptr);
	EXPECT_EQ(World->SpawnActor(UObject::StaticClass()), nullptr);
}

TEST(WorldDestroy, EndPlayRunsInsideDestroyAndTheActorLeavesAtOnce)
{
	FTestWorld World;
	AJournalActor* First = World->SpawnActor<AJournalActor>();
	AJournalActor* Doomed = World->SpawnActor<AJournalActor>();
	AJournalActor* Last = World->SpawnActor<AJournalActor>();
	FWorldTestJournal::Reset();

	EXPECT_TRUE(Doomed->Destroy());
	EXPECT_EQ(JournalOf(Doomed), Lines(Doomed, {TEXT("Destroyed"), *FString::Printf(TEXT("EndPlay(%d)"), (int32)EEndPlayReason::Destroyed),
		TEXT("ComponentEndPlay"), TEXT("UnregisterComponent")}));
	// Pending kill marks the object while its memory stays until garbage collection, so the
	// pointer can still be read here.
	EXPECT_TRUE(Doomed->IsPendingKill());
	EXPECT_FALSE(IsValid(Doomed));
	EXPECT_FALSE(Doomed->Journal->IsRegistered());
	EXPECT_TRUE(Doomed->Journal->IsPendingKill());

	TArray<AActor*> Seen;
	for (AJournalActor* Actor : TActorRange<AJournalActor>(World.Get()))
	{
		Seen.Add(Actor);
	}
	EXPECT_EQ(Seen, (TArray<AActor*>{First, Last}));
	// A second destroy is harmless and says nothing new.
	FWorldTestJournal::Reset();
	EXPECT_TRUE(Doomed->Destroy());
	EXPECT_EQ(FWorldTestJournal::Get().Num(), 0);
	World.Tick();
	// The array itself has shrunk after the tick: an emptied slot left in Doomed's place would
	// make 5 instead of 4.
	EXPECT_EQ(World->PersistentLevel->Actors.Num(), 3 - 1 + 1 /* game mode */ + 1 /* game state */);
}

TEST(WorldDestroy, AttachedChildrenAreDetachedKeepingTheirWorldTransform)
{
	FTestWorld World;
	AJournalActor* Parent = World->SpawnActor<AJournalActor>(FVector(100.f, 0.f, 0.f), FRotator(0.f, 90.f, 0.f));
	AJournalActor* Child = World->SpawnActor<AJournalActor>(FVector(100.f, 50.f, 0.f), FRotator::ZeroRotator);
	// The parent is turned by 90 degrees, so while attached the child's relative location is (50,
	// 0, 0), not its world location (100, 50, 0). After detaching the two must be equal.
	Child->AttachToActor(Parent, FAttachmentTransformRules::KeepWorldTransform);
	ASSERT_EQ(Child->GetAttachParentActor(), Parent);
	const FTransform Before = Child->GetActorTransform();

	Parent->Destroy();
	EXPECT_EQ(Child->GetAttachParentActor(), nullptr);
	EXPECT_TRUE(IsValid(Child));
	EXPECT_TRUE(Child->GetActorTransform().Equals(Before, 1e-3f));
	EXPECT_TRUE(Child->GetRootComponent()->GetRelativeLocation().Equals(FVector(100.f, 50.f, 0.f), 1e-3f));
}

TEST(WorldDestroy, EndPlayStillSeesTheAttachment)
{
	FTestWorld World;
	AJournalActor* Parent = World->SpawnActor<AJournalActor>();
	AJournalActor* Child = World->SpawnActor<AJournalActor>(FVector(0.f, 50.f, 0.f), FRotator::ZeroRotator);
	Child->AttachToActor(Parent, FAttachmentTransformRules::KeepWorldTransform);
	Child->Destroy();
	// The flag is taken inside EndPlay, before the detachment that the next lines check.
	EXPECT_TRUE(Child->bWasAttachedAtEndPlay);
	EXPECT_EQ(Child->GetAttachParentActor(), nullptr);
	EXPECT_EQ(Parent->GetRootComponent()->GetAttachChildren().Num(), 0);
}

TEST(WorldDestroy, TearingDownEndsPlayWithTheWorldTypesReason)
{
	struct FCase
	{
		EWorldType::Type Type;
		EEndPlayReason::Type Reason;
	};
	const FCase Cases[] = {
		{EWorldType::Game, EEndPlayReason::Quit},
		{EWorldType::PIE, EEndPlayReason::EndPlayInEditor},
		{EWorldType::Editor, EEndPlayReason::RemovedFromWorld},
	};
	for (const FCase& Case : Cases)
	{
		FTestWorld World(Case.Type);
		AJournalActor* Actor = World->SpawnActor<AJournalActor>();
		// Copied now: the actor is gone once the world is destroyed, and the journal line is
		// looked up by this name.
		const FString Name = Actor->GetName();
		// Weak pointers do not keep their objects alive, so they can show that both were
		// collected.
		TWeakObjectPtr<AJournalActor> Weak(Actor);
		TWeakObjectPtr<UJournalComponent> WeakComponent(Actor->Journal);
		World.Destroy();
		EXPECT_TRUE(FWorldTestJournal::Get().Contains(Name + FString::Printf(TEXT(":EndPlay(%d)"), (int32)Case.Reason))) << (int32)Case.Type;
		EXPECT_FALSE(Weak.IsValid());
		EXPECT_FALSE(WeakComponent.IsValid());
	}
}

TEST(WorldDestroy, ComponentsRegisteredWithoutAnActorAreUnregistered)
{
	FTestWorld World;
	// A second world beside the test's own; FTestWorld does not manage it, so it is destroyed by
	// hand below.
	UWorld* Other = UWorld::CreateWorld(EWorldType::Game, false, FName(TEXT("OtherWorld")));
	auto MakeBox = [](UWorld* Into, const TCHAR* Name)
	{
		// Outside any world or actor, so the box outlives the world it was registered with.
		UBoxComponent* Box = NewObject<UBoxComponent>(GetTransientPackage(), FName(Name));
		Box->SetBoxExtent(FVector(50.f));
		Box->SetCollisionProfileName(FName(TEXT("BlockAll")));
		Box->RegisterComponentWithWorld(Into);
		return Box;
	};
	// Both boxes stand at the origin, each in its own world, so a trace finds the box of the world
	// it is run in.
	UBoxComponent* Doomed = MakeBox(World.Get(), TEXT("BoxInDoomedWorld"));
	UBoxComponent* Kept = MakeBox(Other, TEXT("BoxInOtherWorld"));
	FHitResult Hit;
	const FVector Above(0.f, 0.f, 1000.f);
	const FVector Below(0.f, 0.f, -1000.f);
	ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, Above, Below, ECC_Visibility));
	EXPECT_EQ(Hit.GetComponent(), Doomed);

	World.Destroy();
	// No actor owns the box, so the world cannot reach it through its actors and has to unregister
	// it separately.
	EXPECT_FALSE(Doomed->IsRegistered());
	EXPECT_EQ(Doomed->GetWorld(), nullptr);
	// Moving it afterwards must not reach for the freed scene.
	Doomed->SetWorldLocation(FVector(100.f, 0.f, 0.f));
	EXPECT_TRUE(Kept->IsRegistered());
	EXPECT_EQ(Kept->GetWorld(), Other);
	ASSERT_TRUE(Other->LineTraceSingleByChannel(Hit, Above, Below, ECC_Visibility));
	EXPECT_EQ(Hit.GetComponent(), Kept);

	Other->DestroyWorld(false);
	EXPECT_FALSE(Kept->IsRegistered());
	Doomed->DestroyComponent();
	Kept->DestroyComponent();
}

TEST(WorldSubsystems, LiveExactlyAsLongAsTheirWorld)
{
	struct FCase
	{
		EWorldType::Type Type;
		bool bJournal;
		bool bEditorOnly;
	};
	// UEditorOnlyTestSubsystem accepts Editor alone; UJournalWorldSubsystem keeps the base class's
	// choice, which takes in Game, PIE and Editor but not preview or inactive worlds.
	const FCase Cases[] = {
		{EWorldType::Game, true, false},
		{EWorldType::PIE, true, false},
		{EWorldType::Editor, true, true},
		{EWorldType::EditorPreview, false, false},
		{EWorldType::Inactive, false, false},
	};
	for (const FCase& Case : Cases)
	{
		// Play is held back, so that "Initialize" can be checked alone before StartPlay adds
		// "OnWorldBeginPlay".
		FTestWorld World(Case.Type, false);
		UJournalWorldSubsystem* Subsystem = World->GetSubsystem<UJournalWorldSubsystem>();
		EXPECT_EQ(Subsystem != nullptr, Case.bJournal) << (int32)Case.Type;
		EXPECT_EQ(World->GetSubsystem<UEditorOnlyTestSubsystem>() != nullptr, Case.bEditorOnly) << (int32)Case.Type;
		if (!Subsystem)
		{
			continue;
		}
		EXPECT_EQ(Subsystem->GetWorld(), World.Get());
		EXPECT_EQ(World->GetSubsystem<UWorldSubsystem>() != nullptr, true);
		const FString Prefix = Subsystem->GetName() + TEXT(":");
		EXPECT_EQ(FWorldTestJournal::Filter(Prefix), (TArray<FString>{Prefix + TEXT("Initialize")}));
		World.StartPlay();
		TWeakObjectPtr<UJournalWorldSubsystem> Weak(Subsystem);
		World.Destroy();
		EXPECT_EQ(FWorldTestJournal::Filter(Prefix), (TArray<FString>{Prefix + TEXT("Initialize"), Prefix + TEXT("OnWorldBeginPlay"), Prefix + TEXT("Deinitialize")}));
		EXPECT_FALSE(Weak.IsValid());
	}
}

TEST(WorldContext, ObjectsInsideAWorldFindIt)
{
	// Two worlds live at once, so a lookup that fell back on some current world would be wrong for
	// one of them.
	FTestWorld First;
	FTestWorld Second;
	AJournalActor* A = First->SpawnActor<AJournalActor>();
	AJournalActor* B = Second->SpawnActor<AJournalActor>();
	ASSERT_NE(GEngine, nullptr);
	EXPECT_EQ(GEngine->GetWorldFromContextObject(A->Journal, EGetWorldErrorMode::ReturnNull), First.Get());
	EXPECT_EQ(GEngine->GetWorldFromContextObject(B, EGetWorldErrorMode::ReturnNull), Second.Get());
	EXPECT_EQ(GEngine->GetWorldFromContextObject(First->GetSubsystem<UJournalWorldSubsystem>(), EGetWorldErrorMode::ReturnNull), First.Get());
	// A class default object is in no world; ReturnNull makes the lookup answer null for that.
	EXPECT_EQ(GEngine->GetWorldFromContextObject(AJournalActor::StaticClass()->GetDefaultObject(), EGetWorldErrorMode::ReturnNull), nullptr);
	EXPECT_NE(GEngine->GetWorldContextFromWorld(First.Get()), nullptr);
	EXPECT_NE(First->GetPackage(), Second->GetPackage());
}

TEST(WorldIteration, ActorIteratorsFollowSpawnOrderAndClass)
{
	FTestWorld World;
	TArray<AActor*> Spawned;
	for (int32 Index = 0; Index < 4; ++Index)
	{
		Spawned.Add(World->SpawnActor<AJournalActor>());
		// Mixed in between, so the iterator has to skip a foreign class each time without losing
		// the order.
		World->SpawnActor<ADamageTestActor>();
	}
	TArray<AActor*> Seen;
	for (TActorIterator<AJournalActor> It(World.Get()); It; ++It)
	{
		Seen.Add(*It);
	}
	EXPECT_EQ(Seen, Spawned);
	int32 All = 0;
	for (AActor* Actor : TActorRange<AActor>(World.Get()))
	{
		All += Actor != nullptr;
	}
	// Four rounds of two spawned actors, plus the game mode and the game state that the world
	// holds itself.
	EXPECT_EQ(All, 8 + 2);
}
