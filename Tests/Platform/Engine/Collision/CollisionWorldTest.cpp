// Queries through a world: components register, move, change settings and go, and the scene follows.
#include "CoreMinimal.h"
#include "Engine/World.h"
#include "Engine/HeightField.h"
#include "Components/BoxComponent.h"
#include "Components/InstancedStaticMeshComponent.h"
#include "Engine/StaticMesh.h"
#include "PhysicsEngine/BoxElem.h"
#include "GameFramework/Actor.h"
#include "CollisionQueryParams.h"
#include "CollisionShape.h"
#include "WorldCollision.h"
#include "Physics/PhysicsTestAccess.h"
#include <gtest/gtest.h>

namespace
{
	// Gives each test a world of its own, so bodies and query counts of one test cannot reach
	// another. SpawnBox fills it and TraceDown asks it. Every test changes components and queries
	// straight away, with no tick in between.
	class FCollisionWorldTest : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			// The world is created first, then its actors are initialised, and only then does play
			// begin.
			World = UWorld::CreateWorld(EWorldType::Game, true, FName(TEXT("CollisionWorld")));
			World->InitializeActorsForPlay(FURL());
			World->BeginPlay();
		}

		void TearDown() override
		{
			World->DestroyWorld(true);
		}

		/** An actor whose root is a registered box blocking everything. */
		UBoxComponent* SpawnBox(const FVector& Location, const FVector& Extent)
		{
			// The box is made the root before it registers and is placed only afterwards. A test
			// therefore reads the right position only if the scene follows a move of a registered
			// component. Extent holds half sizes: 50 makes a box 100 units wide.
			AActor* Actor = World->SpawnActor<AActor>();
			UBoxComponent* Box = NewObject<UBoxComponent>(Actor, FName(TEXT("Box")));
			Box->SetBoxExtent(Extent);
			Box->SetCollisionProfileName(FName(TEXT("BlockAll")));
			Actor->SetRootComponent(Box);
			Box->RegisterComponent();
			Box->SetWorldLocation(Location);
			return Box;
		}

		// Traces straight down through 2000 units, so the hit is the highest blocking surface at
		// X, Y between Z 1000 and -1000. Tests read ImpactPoint.Z as the height of that surface.
		bool TraceDown(FHitResult& Hit, float X, float Y, const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam) const
		{
			return World->LineTraceSingleByChannel(Hit, FVector(X, Y, 1000.f), FVector(X, Y, -1000.f), ECC_Visibility, Params, FCollisionResponseParams::DefaultResponseParam);
		}

		// Usable from SetUp until TearDown destroys it.
		UWorld* World = nullptr;
	};
}

TEST_F(FCollisionWorldTest, HitsNameTheActorAndComponentAndFollowMoves)
{
	UBoxComponent* Box = SpawnBox(FVector(0.f, 0.f, 0.f), FVector(50.f));
	FHitResult Hit;
	ASSERT_TRUE(TraceDown(Hit, 0.f, 0.f));
	EXPECT_EQ(Hit.GetComponent(), Box);
	EXPECT_EQ(Hit.GetActor(), Box->GetOwner());
	EXPECT_NEAR(Hit.ImpactPoint.Z, 50.f, 0.01f);

	// Moved through its actor, in the same frame: the old place is empty, the new one answers.
	Box->GetOwner()->SetActorLocation(FVector(400.f, 0.f, 100.f));
	EXPECT_FALSE(TraceDown(Hit, 0.f, 0.f));
	ASSERT_TRUE(TraceDown(Hit, 400.f, 0.f));
	// The centre is now at Z 100 and the half height is 50. The box was its actor's root, so
	// moving the actor moved it.
	EXPECT_NEAR(Hit.ImpactPoint.Z, 150.f, 0.01f);

	// A bigger box, a rotated box.
	Box->SetBoxExtent(FVector(50.f, 50.f, 80.f));
	ASSERT_TRUE(TraceDown(Hit, 400.f, 0.f));
	// The resize keeps the centre at Z 100, so the top rises to 100 + 80.
	EXPECT_NEAR(Hit.ImpactPoint.Z, 180.f, 0.01f);
	Box->SetWorldRotation(FRotator(0.f, 45.f, 0.f));
	// Turned by 45 degrees, the square reaches 50 * 1.414 = 70.7 along X, so an offset of 65 hits,
	// though it lay outside before the turn. The point (60, 60) lies within the axis-aligned
	// bounds of the turned box but outside the box, so a test against bounds alone would wrongly
	// hit there.
	EXPECT_TRUE(TraceDown(Hit, 400.f + 65.f, 0.f));
	EXPECT_FALSE(TraceDown(Hit, 400.f + 60.f, 60.f));
}

TEST_F(FCollisionWorldTest, SettingsAndLifetimeDecideWhatAnswers)
{
	UBoxComponent* Box = SpawnBox(FVector(0.f, 0.f, 0.f), FVector(50.f));
	FHitResult Hit;

	Box->SetCollisionResponseToChannel(ECC_Visibility, ECR_Ignore);
	EXPECT_FALSE(TraceDown(Hit, 0.f, 0.f));
	// Only the visibility response was changed, so the same line on the camera channel must still
	// hit.
	EXPECT_TRUE(World->LineTraceSingleByChannel(Hit, FVector(0.f, 0.f, 1000.f), FVector(0.f, 0.f, -1000.f), ECC_Camera));
	Box->SetCollisionResponseToChannel(ECC_Visibility, ECR_Block);
	EXPECT_TRUE(TraceDown(Hit, 0.f, 0.f));

	Box->SetCollisionEnabled(ECollisionEnabled::NoCollision);
	EXPECT_FALSE(TraceDown(Hit, 0.f, 0.f));
	// Switching collision off must not lose the component for good: once enabled again for queries
	// it answers without being registered anew.
	Box->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
	EXPECT_TRUE(TraceDown(Hit, 0.f, 0.f));

	Box->GetOwner()->Destroy();
	EXPECT_FALSE(TraceDown(Hit, 0.f, 0.f));
	TArray<FOverlapResult> Overlaps;
	// The sphere sits where the centre of the destroyed box was, so a body left behind would be
	// found here even if traces had stopped seeing it.
	EXPECT_FALSE(World->OverlapMultiByChannel(Overlaps, FVector::ZeroVector, FQuat::Identity, ECC_Visibility, FCollisionShape::MakeSphere(10.f)));
	EXPECT_EQ(Overlaps.Num(), 0);
}

TEST_F(FCollisionWorldTest, IgnoreListsStayUniqueAndClearing)
{
	// Both boxes stand in one column. The trace meets Top at Z 220 first and reaches Bottom at Z
	// 20 only when Top is ignored.
	UBoxComponent* Top = SpawnBox(FVector(0.f, 0.f, 200.f), FVector(20.f));
	UBoxComponent* Bottom = SpawnBox(FVector(0.f, 0.f, 0.f), FVector(20.f));

	FCollisionQueryParams Params;
	// The three rounds add the same two entries, and each list must still hold one.
	for (int32 Round = 0; Round < 3; ++Round)
	{
		Params.AddIgnoredActor(Top->GetOwner());
		Params.AddIgnoredComponent(Bottom);
	}
	// Null is accepted and adds no entry, as the exact list comparisons below show.
	Params.AddIgnoredActor(nullptr);
	Params.AddIgnoredComponent(nullptr);
	EXPECT_EQ(Params.GetIgnoredActors(), TArray<const AActor*>({ Top->GetOwner() }));
	EXPECT_EQ(Params.GetIgnoredComponents(), TArray<const UPrimitiveComponent*>({ Bottom }));
	FHitResult Hit;
	EXPECT_FALSE(TraceDown(Hit, 0.f, 0.f, Params));

	// A copy ignores what the original did; clearing one list forgets every entry of it.
	FCollisionQueryParams Copy = Params;
	// From here on the copy goes its own way. It forgets its actors but keeps its components, and
	// the original must not notice, which the last check on Params confirms.
	Copy.ClearIgnoredActors();
	EXPECT_FALSE(Copy.IsActorIgnored(Top->GetOwner()));
	EXPECT_TRUE(Copy.IsComponentIgnored(Bottom));
	ASSERT_TRUE(TraceDown(Hit, 0.f, 0.f, Copy));
	EXPECT_EQ(Hit.GetComponent(), Top);
	Copy.ClearIgnoredComponents();
	EXPECT_FALSE(Copy.IsComponentIgnored(Bottom));
	Copy.AddIgnoredActor(Top->GetOwner());
	EXPECT_EQ(Copy.GetIgnoredActors().Num(), 1);
	ASSERT_TRUE(TraceDown(Hit, 0.f, 0.f, Copy));
	EXPECT_EQ(Hit.GetComponent(), Bottom);
	EXPECT_TRUE(Params.IsActorIgnored(Top->GetOwner()));

	// Long lists, as when every building of a world is ignored, behave the same.
	TArray<AActor*> Many;
	for (int32 Index = 0; Index < 40; ++Index)
	{
		// These actors have no collision of their own. They serve only to make the ignore list
		// long.
		Many.Add(World->SpawnActor<AActor>());
	}
	FCollisionQueryParams Long;
	Long.AddIgnoredActors(Many);
	Long.AddIgnoredActors(Many);
	Long.AddIgnoredActor(Top->GetOwner());
	Long.AddIgnoredActor(Many[7]);
	// The 40 actors count once although they are added twice, Many[7] is already among them, and
	// Top's owner makes 41. The index checks that follow need each entry to keep the place of its
	// first adding.
	ASSERT_EQ(Long.GetIgnoredActors().Num(), 41);
	for (int32 Index = 0; Index < Many.Num(); ++Index)
	{
		EXPECT_EQ(Long.GetIgnoredActors()[Index], Many[Index]) << "in the order of adding";
		EXPECT_TRUE(Long.IsActorIgnored(Many[Index]));
	}
	EXPECT_FALSE(Long.IsActorIgnored(Bottom->GetOwner()));
	ASSERT_TRUE(TraceDown(Hit, 0.f, 0.f, Long));
	EXPECT_EQ(Hit.GetComponent(), Bottom);
	Long.ClearIgnoredActors();
	// Looks up both an early and the last entry, so that clearing must also empty whatever answers
	// IsActorIgnored, not only the visible list.
	EXPECT_FALSE(Long.IsActorIgnored(Many[30]));
	EXPECT_FALSE(Long.IsActorIgnored(Top->GetOwner()));
	// Adding one entry again must not bring back its old neighbours.
	Long.AddIgnoredActor(Many[30]);
	EXPECT_TRUE(Long.IsActorIgnored(Many[30]));
	EXPECT_FALSE(Long.IsActorIgnored(Many[31]));
}

TEST_F(FCollisionWorldTest, IgnoredActorsAndComponentsAreSeenThrough)
{
	// Three boxes stacked under the trace: top, middle, bottom.
	UBoxComponent* Top = SpawnBox(FVector(0.f, 0.f, 200.f), FVector(20.f));
	UBoxComponent* Middle = SpawnBox(FVector(0.f, 0.f, 100.f), FVector(20.f));
	UBoxComponent* Bottom = SpawnBox(FVector(0.f, 0.f, 0.f), FVector(20.f));

	// The macro turns its argument into the trace tag, the second argument asks for complex
	// tracing, and the third becomes the first ignored actor.
	FCollisionQueryParams IgnoreTop(SCENE_QUERY_STAT(IgnoreTop), true, Top->GetOwner());
	EXPECT_EQ(IgnoreTop.TraceTag, FName(TEXT("IgnoreTop")));
	EXPECT_TRUE(IgnoreTop.bTraceComplex);
	// The copy keeps the ignored actor and adds a component, so both kinds of entry must work
	// together in a single query.
	FCollisionQueryParams IgnoreTopAndMiddle = IgnoreTop;
	IgnoreTopAndMiddle.AddIgnoredComponent(Middle);
	FCollisionQueryParams IgnoreAll;
	IgnoreAll.AddIgnoredActors(TArray<AActor*>({ Top->GetOwner(), Middle->GetOwner(), Bottom->GetOwner() }));

	// Params is a reference, so the parameter objects above have to live as long as the table. A
	// null Expected stands for a trace that hits nothing.
	const struct
	{
		const char* Name;
		const FCollisionQueryParams& Params;
		UBoxComponent* Expected;
	} Cases[] = {
		{ "nothing ignored", FCollisionQueryParams::DefaultQueryParam, Top },
		{ "top actor ignored", IgnoreTop, Middle },
		{ "and the middle component", IgnoreTopAndMiddle, Bottom },
		{ "every actor ignored", IgnoreAll, nullptr },
	};
	for (const auto& Case : Cases)
	{
		FHitResult Hit;
		EXPECT_EQ(TraceDown(Hit, 0.f, 0.f, Case.Params), Case.Expected != nullptr) << Case.Name;
		// On a miss the fresh result names no component, which is what the null row compares with.
		EXPECT_EQ(Hit.GetComponent(), Case.Expected) << Case.Name;

		TArray<FOverlapResult> Overlaps;
		// The query box covers Z -50 to 250 and so reaches all three boxes. With nothing ignored
		// it may list several of them, which is why the result is searched for the expected one
		// and not counted.
		World->OverlapMultiByChannel(Overlaps, FVector(0.f, 0.f, 100.f), FQuat::Identity, ECC_Visibility, FCollisionShape::MakeBox(FVector(10.f, 10.f, 150.f)), Case.Params, FCollisionResponseParams::DefaultResponseParam);
		EXPECT_EQ(Overlaps.ContainsByPredicate([&](const FOverlapResult& Overlap) { return Overlap.GetComponent() == Case.Expected; }), Case.Expected != nullptr) << Case.Name;
	}
}

TEST_F(FCollisionWorldTest, TerrainActorIsGround)
{
	// The actor's location is a corner of the grid, not its middle: 11 samples 100 apart span 1000
	// units, from -500 to 500 on both axes.
	ATerrainHeightField* Terrain = World->SpawnActor<ATerrainHeightField>(FVector(-500.f, -500.f, 0.f), FRotator::ZeroRotator);
	ASSERT_NE(Terrain, nullptr);
	TArray<float> Heights;
	for (int32 Index = 0; Index < 11 * 11; ++Index)
	{
		// The height depends on the column alone and rises by 20 for each step along X. It is the
		// same in every row, so the Y of a trace does not matter.
		Heights.Add(static_cast<float>((Index % 11) * 20));
	}
	Terrain->GetHeightFieldComponent()->SetHeightField(FHeightFieldData(11, 11, 100.f, Heights));

	FHitResult Hit;
	ASSERT_TRUE(TraceDown(Hit, 50.f, 30.f));
	EXPECT_EQ(Hit.GetActor(), Terrain);
	EXPECT_EQ(Hit.GetComponent(), Terrain->GetHeightFieldComponent());
	// x = 50 is 550 into the grid, where the height rises 0.2 a unit.
	EXPECT_NEAR(Hit.ImpactPoint.Z, 110.f, 0.01f);
	// A slope of 0.2 has the normal (-0.2, 0, 1) divided by sqrt(1 + 0.04), so X is about -0.196.
	EXPECT_NEAR(Hit.ImpactNormal.X, -0.2f / FMath::Sqrt(1.04f), 1e-4f);
	// The grid ends at X 500, and beyond its edge there is no ground to hit.
	EXPECT_FALSE(TraceDown(Hit, 600.f, 0.f));
}

TEST_F(FCollisionWorldTest, InstancedMeshHitsNameTheInstance)
{
	// A 100 unit block with its pivot at its foot, placed as instances of one component.
	UStaticMesh* Block = NewObject<UStaticMesh>();
	FKBoxElem Box;
	Box.Center = FVector(0.f, 0.f, 50.f);
	// These are full lengths, unlike the half sizes a box component takes. Centred at Z 50, the
	// block reaches from Z 0 to 100, in line with the bounds below.
	Box.X = Box.Y = Box.Z = 100.f;
	Block->CollisionBoxes.Add(Box);
	Block->LocalBounds = FBox(FVector(-50.f, -50.f, 0.f), FVector(50.f, 50.f, 100.f));

	AActor* Owner = World->SpawnActor<AActor>(FVector(1000.f, 0.f, 0.f), FRotator::ZeroRotator);
	UInstancedStaticMeshComponent* Instances = NewObject<UInstancedStaticMeshComponent>(Owner, FName(TEXT("Blocks")));
	Instances->SetStaticMesh(Block);
	Instances->SetCollisionProfileName(FName(TEXT("BlockAll")));
	Owner->SetRootComponent(Instances);
	Instances->RegisterComponent();
	// The actor was spawned before it had this component, so the place is set once the component
	// is its root. Instance offsets count from here.
	Instances->SetWorldLocation(FVector(1000.f, 0.f, 0.f));
	for (int32 Index = 0; Index < 4; ++Index)
	{
		// The instances are added after registration, so each one has to reach the scene on its
		// own.
		Instances->AddInstance(FTransform(FVector(Index * 200.f, 0.f, 0.f)));
	}

	// X 1440 is 40 units off the centre of instance 2 and still inside its half width of 50. X
	// 1100 falls in the gap between instance 0, which ends at 1050, and instance 1, which begins
	// at 1150.
	const struct
	{
		float X;
		int32 Item;
	} Cases[] = { { 1000.f, 0 }, { 1200.f, 1 }, { 1440.f, 2 }, { 1600.f, 3 }, { 1100.f, INDEX_NONE } };
	for (const auto& Case : Cases)
	{
		FHitResult Hit;
		EXPECT_EQ(TraceDown(Hit, Case.X, 0.f), Case.Item != INDEX_NONE) << Case.X;
		EXPECT_EQ(Hit.Item, Case.Item) << Case.X;
		if (Case.Item != INDEX_NONE)
		{
			EXPECT_EQ(Hit.GetComponent(), Instances);
			EXPECT_NEAR(Hit.ImpactPoint.Z, 100.f, 0.01f);
		}
	}

	// Updated, a stacked instance answers first; removed, the others move down one index.
	Instances->UpdateInstanceTransform(3, FTransform(FVector(0.f, 0.f, 100.f)));
	FHitResult Hit;
	// Instance 3 now stands on instance 0, with its foot at Z 100 and its top at Z 200. Its old
	// place at X 1600 must be empty.
	ASSERT_TRUE(TraceDown(Hit, 1000.f, 0.f));
	EXPECT_EQ(Hit.Item, 3);
	EXPECT_NEAR(Hit.ImpactPoint.Z, 200.f, 0.01f);
	EXPECT_FALSE(TraceDown(Hit, 1600.f, 0.f));
	Instances->RemoveInstance(0);
	ASSERT_TRUE(TraceDown(Hit, 1200.f, 0.f));
	// The block at X 1200 was instance 1 and has moved down to 0. Anyone who stores an Item has to
	// expect this after a removal.
	EXPECT_EQ(Hit.Item, 0);
	Instances->ClearInstances();
	EXPECT_FALSE(TraceDown(Hit, 1000.f, 0.f));
}

TEST_F(FCollisionWorldTest, TheSceneCountsTheQueriesItAnswersPerWorld)
{
	SpawnBox(FVector(0.f, 0.f, 0.f), FVector(50.f));
	UWorld* Other = UWorld::CreateWorld(EWorldType::Game, true, FName(TEXT("CollisionWorldOther")));
	// The counts are read after the box is set up and compared as differences, so queries made
	// before this point do not matter.
	const int64 Traces = FPhysicsTestAccess::GetLineTraceCount(World);
	const int64 Overlaps = FPhysicsTestAccess::GetOverlapCount(World);

	FHitResult Hit;
	EXPECT_TRUE(TraceDown(Hit, 0.f, 0.f));
	EXPECT_FALSE(TraceDown(Hit, 500.f, 0.f)) << "a miss is still a query";
	TArray<FHitResult> Hits;
	World->LineTraceMultiByChannel(Hits, FVector(0.f, 0.f, 1000.f), FVector(0.f, 0.f, -1000.f), ECC_Visibility);
	// One hit, one miss and one multi trace make three: a multi trace counts once, however many
	// hits it lists.
	EXPECT_EQ(FPhysicsTestAccess::GetLineTraceCount(World), Traces + 3);

	TArray<FOverlapResult> Found;
	World->OverlapMultiByChannel(Found, FVector(0.f, 0.f, 0.f), FQuat::Identity, ECC_Visibility, FCollisionShape::MakeBox(FVector(10.f)));
	FCollisionObjectQueryParams Types;
	Types.AddObjectTypesToQuery(ECC_WorldStatic);
	World->OverlapMultiByObjectType(Found, FVector(900.f, 0.f, 0.f), FQuat::Identity, Types, FCollisionShape::MakeBox(FVector(10.f)), FCollisionQueryParams::DefaultQueryParam);
	// Each overlap call counts once, whether it asks by channel or by object type, and even where
	// nothing stands, as at X 900.
	EXPECT_EQ(FPhysicsTestAccess::GetOverlapCount(World), Overlaps + 2);
	EXPECT_EQ(FPhysicsTestAccess::GetLineTraceCount(World), Traces + 3) << "overlaps are counted apart";

	EXPECT_EQ(FPhysicsTestAccess::GetLineTraceCount(Other), 0);
	EXPECT_EQ(FPhysicsTestAccess::GetOverlapCount(Other), 0);
	// A null world is allowed and reads as zero.
	EXPECT_EQ(FPhysicsTestAccess::GetLineTraceCount(nullptr), 0);
	// TearDown destroys only the fixture's own world, so this one has to be destroyed here.
	Other->DestroyWorld(true);
}
