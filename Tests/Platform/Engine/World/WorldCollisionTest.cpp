/*
 * Checks that line traces see the right collision state after components are registered, moved,
 * changed or removed. Tests place boxes with a half size of 50, trace straight down through them
 * and compare the hit's component, actor, instance index or height. The expected height is the box
 * centre plus 50. Steps within a test build on the state left by earlier ones, so their order
 * matters.
 */
#include "TestWorld.h"
#include "Components/BoxComponent.h"
#include "Components/InstancedStaticMeshComponent.h"
#include "Engine/EngineTypes.h"
#include "CollisionQueryParams.h"
#include "Engine/StaticMesh.h"
#include <gtest/gtest.h>

namespace
{
	/** A downward visibility trace at (X, Y) from z 1000 to -1000. */
	bool TraceDown(UWorld* World, float X, float Y, FHitResult& Hit)
	{
		return World->LineTraceSingleByChannel(Hit, FVector(X, Y, 1000.f), FVector(X, Y, -1000.f), ECC_Visibility);
	}

	// Sets extent and profile before registering, so the box enters the scene with them. Extent is
	// half the size: 50 at the origin puts the top at z 50. The actor needs a root to attach to.
	UBoxComponent* AddBlockingBox(AActor* Actor, const FVector& Extent)
	{
		UBoxComponent* Box = NewObject<UBoxComponent>(Actor);
		Box->SetupAttachment(Actor->GetRootComponent());
		Box->SetBoxExtent(Extent);
		Box->SetCollisionProfileName(FName(TEXT("BlockAll")));
		Box->RegisterComponent();
		return Box;
	}
}

TEST(WorldCollision, TheSceneFollowsRegistrationMovesSettingsAndDestruction)
{
	FTestWorld World;
	AJournalActor* Actor = World->SpawnActor<AJournalActor>(FVector(0.f, 0.f, 0.f), FRotator::ZeroRotator);
	UBoxComponent* Box = AddBlockingBox(Actor, FVector(50.f, 50.f, 50.f));
	FHitResult Hit;
	ASSERT_TRUE(TraceDown(World.Get(), 0.f, 0.f, Hit));
	EXPECT_NEAR(Hit.ImpactPoint.Z, 50.f, 0.01f);
	EXPECT_EQ(Hit.GetActor(), Actor);
	EXPECT_EQ(Hit.GetComponent(), Box);

	// Moving the parent moves the child's body.
	Actor->SetActorLocation(FVector(500.f, 0.f, 100.f));
	// The old place must be empty as well, or a body left behind would go unnoticed.
	EXPECT_FALSE(TraceDown(World.Get(), 0.f, 0.f, Hit));
	ASSERT_TRUE(TraceDown(World.Get(), 500.f, 0.f, Hit));
	EXPECT_NEAR(Hit.ImpactPoint.Z, 150.f, 0.01f);

	struct FCase
	{
		const TCHAR* Name;
		TFunction<void()> Change;
		bool bHits;
	};
	// Runs in order on the same box: a change that hides it is followed by one that brings it
	// back, so each miss comes from its own step. Destroying the actor cannot be undone and has to
	// stay last.
	const FCase Cases[] = {
		{TEXT("visibility ignored"), [&]() { Box->SetCollisionResponseToChannel(ECC_Visibility, ECR_Ignore); }, false},
		{TEXT("visibility blocks again"), [&]() { Box->SetCollisionResponseToChannel(ECC_Visibility, ECR_Block); }, true},
		{TEXT("actor collision off"), [&]() { Actor->SetActorEnableCollision(false); }, false},
		{TEXT("actor collision on"), [&]() { Actor->SetActorEnableCollision(true); }, true},
		{TEXT("no collision"), [&]() { Box->SetCollisionEnabled(ECollisionEnabled::NoCollision); }, false},
		{TEXT("query collision"), [&]() { Box->SetCollisionEnabled(ECollisionEnabled::QueryOnly); }, true},
		{TEXT("unregistered"), [&]() { Box->UnregisterComponent(); }, false},
		{TEXT("registered again"), [&]() { Box->RegisterComponent(); }, true},
		{TEXT("actor destroyed"), [&]() { Actor->Destroy(); }, false},
	};
	for (const FCase& Case : Cases)
	{
		Case.Change();
		EXPECT_EQ(TraceDown(World.Get(), 500.f, 0.f, Hit), Case.bHits) << Case.Name;
	}
}

TEST(WorldCollision, IgnoredActorsAreNotHit)
{
	FTestWorld World;
	AJournalActor* Low = World->SpawnActor<AJournalActor>(FVector(0.f, 0.f, 0.f), FRotator::ZeroRotator);
	AJournalActor* High = World->SpawnActor<AJournalActor>(FVector(0.f, 0.f, 300.f), FRotator::ZeroRotator);
	AddBlockingBox(Low, FVector(50.f));
	AddBlockingBox(High, FVector(50.f));
	// High's box spans z 250 to 350 and lies first on the way down; ignoring it lets the trace
	// reach Low.
	FCollisionQueryParams Params(FName(TEXT("Test")), false, High);
	FHitResult Hit;
	ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, FVector(0.f, 0.f, 1000.f), FVector(0.f, 0.f, -1000.f), ECC_Visibility, Params, FCollisionResponseParams::DefaultResponseParam));
	EXPECT_EQ(Hit.GetActor(), Low);
	TArray<FHitResult> Hits;
	// Without the parameters High counts again, and the nearest hit comes first.
	EXPECT_TRUE(World->LineTraceMultiByChannel(Hits, FVector(0.f, 0.f, 1000.f), FVector(0.f, 0.f, -1000.f), ECC_Visibility));
	ASSERT_GE(Hits.Num(), 1);
	EXPECT_EQ(Hits[0].GetActor(), High);
}

TEST(WorldCollision, InstanceHitsReportTheirIndexAndFollowChanges)
{
	// Lives in the transient package, outside the world, so the world's end does not dispose of
	// it; the test marks it for collection itself.
	UStaticMesh* Cube = NewObject<UStaticMesh>((UObject*)GetTransientPackage(), FName(TEXT("SM_TestCube")));
	// The box element takes full edge lengths, unlike SetBoxExtent: 100 gives a top at z 50.
	Cube->CollisionBoxes.Add(FKBoxElem(100.f));
	FTestWorld World;
	AJournalActor* Actor = World->SpawnActor<AJournalActor>(FVector(0.f, 0.f, 0.f), FRotator::ZeroRotator);
	UInstancedStaticMeshComponent* Instances = NewObject<UInstancedStaticMeshComponent>(Actor);
	Instances->SetupAttachment(Actor->GetRootComponent());
	Instances->SetStaticMesh(Cube);
	Instances->SetCollisionProfileName(FName(TEXT("BlockAll")));
	Instances->RegisterComponent();
	for (int32 Index = 0; Index < 3; ++Index)
	{
		// Added after registration, at x 0, 300 and 600, so the scene has to pick up each new
		// instance.
		Instances->AddInstance(FTransform(FVector(300.f * Index, 0.f, 0.f)));
	}
	FHitResult Hit;
	ASSERT_TRUE(TraceDown(World.Get(), 600.f, 0.f, Hit));
	EXPECT_EQ(Hit.Item, 2);
	EXPECT_EQ(Hit.GetComponent(), Instances);
	EXPECT_NEAR(Hit.ImpactPoint.Z, 50.f, 0.01f);

	// The actor sits at the origin, so the instance's local position is also its world position:
	// the top is at 200 + 50 = 250.
	Instances->UpdateInstanceTransform(2, FTransform(FVector(600.f, 0.f, 200.f)));
	ASSERT_TRUE(TraceDown(World.Get(), 600.f, 0.f, Hit));
	EXPECT_NEAR(Hit.ImpactPoint.Z, 250.f, 0.01f);
	// Removing index 0 shifts the others down: the instance at x 600 now answers as 1.
	Instances->RemoveInstance(0);
	EXPECT_FALSE(TraceDown(World.Get(), 0.f, 0.f, Hit));
	ASSERT_TRUE(TraceDown(World.Get(), 600.f, 0.f, Hit));
	EXPECT_EQ(Hit.Item, 1);
	Instances->ClearInstances();
	EXPECT_FALSE(TraceDown(World.Get(), 600.f, 0.f, Hit));
	Cube->MarkPendingKill();
}
