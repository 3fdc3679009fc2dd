// An instanced mesh whose instances are added, moved, removed and refilled: after every step the
// scene answers traces and overlaps with exactly the boxes that stand, compared with a plain model,
// and has built bodies only for the instances the step changed.
#include "CoreMinimal.h"
#include "Engine/World.h"
#include "Components/InstancedStaticMeshComponent.h"
#include "Components/HierarchicalInstancedStaticMeshComponent.h"
#include "Engine/StaticMesh.h"
#include "PhysicsEngine/BoxElem.h"
#include "Physics/PhysScene.h"
#include "GameFramework/Actor.h"
#include "CollisionQueryParams.h"
#include "CollisionShape.h"
#include "WorldCollision.h"
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace
{
	/** A block with its pivot at its foot and a post through its middle: two boxes of one mesh that overlap. */
	struct FModelBox
	{
		FVector Min;
		FVector Max;
	};
	// SetUp builds the mesh's collision from this table and FModel computes world boxes from it,
	// so the component and the model cannot drift apart. The post shares Z 50 to 100 with the
	// block and stands out above it from 100 to 150.
	const FModelBox MeshBoxes[] = {
		{ FVector(-50.f, -50.f, 0.f), FVector(50.f, 50.f, 100.f) },
		{ FVector(-10.f, -10.f, 50.f), FVector(10.f, 10.f, 150.f) },
	};
	// Must equal the number of entries in MeshBoxes: it turns counts of instances into counts of
	// bodies, one body for each box.
	constexpr int32 BoxesPerInstance = 2;

	/** Instances are moved and stretched, never turned, so the model's boxes stay axis-aligned. */
	FTransform At(float X, float Y, float Z, float ScaleZ = 1.f)
	{
		// The scale works from the pivot at the foot, so with ScaleZ 2 the block reaches from Z 0
		// to 200 and the post from 100 to 300.
		return FTransform(FQuat::Identity, FVector(X, Y, Z), FVector(1.f, 1.f, ScaleZ));
	}

	/** What the component holds, kept by the engine's rules, and where its boxes stand. */
	struct FModel
	{
		// World location of the component. The instances are relative to it, so moving the
		// component changes this and leaves them alone.
		FVector Offset;
		// In the component's own order: an index here is what a hit reports as Item and an overlap
		// as ItemIndex.
		std::vector<FTransform> Instances;
		bool bSwapOnRemove = false;
		bool bCollision = true;

		/** The instances whose boxes queries see. */
		int32 NumStanding() const { return bCollision ? static_cast<int32>(Instances.size()) : 0; }

		// Which index an instance ends up with depends on the rule. Taking index 1 from A B C D E
		// F leaves A F C D E when swapping and A C D E F when shifting. Index must be in range;
		// removing the last gives the same result both ways.
		void Remove(int32 Index)
		{
			if (bSwapOnRemove)
			{
				Instances[Index] = Instances.back();
				Instances.pop_back();
			}
			else
			{
				Instances.erase(Instances.begin() + Index);
			}
		}

		// Scales about the pivot, then translates; with no rotation and positive scales Min stays
		// below Max. With the component at (1000, 500, 0), the block of the instance at (150, 50,
		// 60) spans (1100, 500, 60) to (1200, 600, 160).
		FModelBox WorldBox(int32 Instance, const FModelBox& Box) const
		{
			const FVector Base = Offset + Instances[Instance].GetTranslation();
			const FVector Scale = Instances[Instance].GetScale3D();
			return { Base + Box.Min * Scale, Base + Box.Max * Scale };
		}

		/** The instances first met by an axis-aligned trace from outside every box (several when level). */
		std::set<int32> FirstAlong(const FVector& Start, int32 Axis, bool bPositive, float& OutEntry) const
		{
			std::set<int32> Found;
			// Starts at the far end of the direction, so the first crossed box replaces it. With
			// no box crossed it keeps this value and the set is empty, so callers must look at the
			// set first.
			OutEntry = bPositive ? BIG_NUMBER : -BIG_NUMBER;
			for (int32 Instance = 0; Instance < NumStanding(); ++Instance)
			{
				for (const FModelBox& LocalBox : MeshBoxes)
				{
					const FModelBox Box = WorldBox(Instance, LocalBox);
					bool bCrossed = true;
					for (int32 Other = 0; Other < 3; ++Other)
					{
						// The trace axis is not tested: the start lies before every box and the
						// trace is taken to run past them all. The comparisons are strict, so a
						// trace along a face would count as a miss; the probes are placed to avoid
						// that.
						bCrossed &= Other == Axis || (Start[Other] > Box.Min[Other] && Start[Other] < Box.Max[Other]);
					}
					if (!bCrossed)
					{
						continue;
					}
					const float Entry = bPositive ? Box.Min[Axis] : Box.Max[Axis];
					// Level entries are tested before nearer ones, so rounding cannot make one of
					// two level instances push out the other. The set also absorbs the case where
					// both hits belong to one instance.
					if (FMath::Abs(Entry - OutEntry) < 1e-3f)
					{
						Found.insert(Instance);
					}
					else if (bPositive ? Entry < OutEntry : Entry > OutEntry)
					{
						OutEntry = Entry;
						// A nearer box drops everything found so far. Down at local (143, 43) over
						// the full row, instance 1 enters at 100, then the raised instance 5 at
						// 160 with its block and at 210 with its post, leaving { 5 } and 210.
						Found = { Instance };
					}
				}
			}
			return Found;
		}

		/** Instances with a box the query box overlaps; boxes that only touch it are apart. */
		std::set<int32> Overlapping(const FVector& Center, const FVector& Extent) const
		{
			std::set<int32> Found;
			for (int32 Instance = 0; Instance < NumStanding(); ++Instance)
			{
				for (const FModelBox& LocalBox : MeshBoxes)
				{
					const FModelBox Box = WorldBox(Instance, LocalBox);
					bool bOverlaps = true;
					for (int32 Axis = 0; Axis < 3; ++Axis)
					{
						// Length shared on this axis: zero when faces touch, negative when apart.
						// A query centred at X -70 with extent 20 ends at -50, where the first
						// block begins, giving 0 and no overlap. The margin keeps rounding from
						// turning such a touch into an overlap.
						bOverlaps &= FMath::Min(Box.Max[Axis], Center[Axis] + Extent[Axis]) - FMath::Max(Box.Min[Axis], Center[Axis] - Extent[Axis]) > 1e-3f;
					}
					if (bOverlaps)
					{
						Found.insert(Instance);
					}
				}
			}
			return Found;
		}
	};

	// The refills clear and add within one step, while Clear followed by AddBulk lets the queries
	// run in between and see an empty scene.
	enum class EStep
	{
		Add,
		AddBulk,
		Update,
		Remove,
		Clear,
		RefillBulk,
		RefillOneByOne,
		MoveComponent,
		CollisionOff,
		CollisionOn,
		Tick,
	};

	struct FStep
	{
		const char* Name;
		EStep Op;
		// Read by Update and Remove alone; it refers to the order the earlier steps left behind.
		int32 Index;
		// Add, Update and MoveComponent read the first entry, so they need at least one.
		// MoveComponent takes its translation as the new world location.
		TArray<FTransform> Transforms;
		/** Instances whose bodies the step builds; the others keep theirs. */
		int32 InstancesBuilt;
	};

	// The parameter picks the component class and with it the removal rule: true for the
	// hierarchical one, which swaps the last instance in, false for the plain one, which shifts
	// the rest down.
	class FCollisionInstancesTest : public ::testing::TestWithParam<bool>
	{
	protected:
		void SetUp() override
		{
			World = UWorld::CreateWorld(EWorldType::Game, true, FName(TEXT("CollisionInstances")));
			World->InitializeActorsForPlay(FURL());
			World->BeginPlay();

			Mesh = NewObject<UStaticMesh>();
			for (const FModelBox& Box : MeshBoxes)
			{
				FKBoxElem& Elem = Mesh->CollisionBoxes.AddDefaulted_GetRef();
				// The element takes a centre and full edge lengths instead of corners: the post
				// becomes centre (0, 0, 100) with sizes 20, 20 and 100.
				Elem.Center = (Box.Min + Box.Max) * 0.5f;
				Elem.X = Box.Max.X - Box.Min.X;
				Elem.Y = Box.Max.Y - Box.Min.Y;
				Elem.Z = Box.Max.Z - Box.Min.Z;
			}

			Model.Offset = FVector(1000.f, 500.f, 0.f);
			Model.bSwapOnRemove = GetParam();
			AActor* Owner = World->SpawnActor<AActor>(Model.Offset, FRotator::ZeroRotator);
			Instances = GetParam() ? NewObject<UHierarchicalInstancedStaticMeshComponent>(Owner, FName(TEXT("Blocks"))) : NewObject<UInstancedStaticMeshComponent>(Owner, FName(TEXT("Blocks")));
			Instances->SetStaticMesh(Mesh);
			// Makes the boxes block ECC_Visibility, the channel that both the traces and the
			// overlaps ask for.
			Instances->SetCollisionProfileName(FName(TEXT("BlockAll")));
			Owner->SetRootComponent(Instances);
			Instances->RegisterComponent();
			// The component becomes the root after the actor was spawned, so it is given the
			// location itself.
			Instances->SetWorldLocation(Model.Offset);
		}

		void TearDown() override
		{
			World->DestroyWorld(true);
		}

		// Makes the same change to the component and to the model. The checks on return values are
		// not fatal, so the model is updated even when one fails and the two are then compared by
		// the queries.
		void Apply(const FStep& Step)
		{
			switch (Step.Op)
			{
			case EStep::Add:
				// Compared before the push: the model's size at this point is the index the new
				// instance should get.
				EXPECT_EQ(Instances->AddInstance(Step.Transforms[0]), static_cast<int32>(Model.Instances.size()));
				Model.Instances.push_back(Step.Transforms[0]);
				break;
			case EStep::AddBulk:
				Instances->AddInstances(Step.Transforms, false);
				Model.Instances.insert(Model.Instances.end(), Step.Transforms.begin(), Step.Transforms.end());
				break;
			case EStep::Update:
				EXPECT_TRUE(Instances->UpdateInstanceTransform(Step.Index, Step.Transforms[0]));
				Model.Instances[Step.Index] = Step.Transforms[0];
				break;
			case EStep::Remove:
				EXPECT_TRUE(Instances->RemoveInstance(Step.Index));
				Model.Remove(Step.Index);
				break;
			case EStep::Clear:
				Instances->ClearInstances();
				Model.Instances.clear();
				break;
			case EStep::RefillBulk:
				// No tick may come between the clear and the add, since bodies can be taken back
				// only until a frame passes.
				Instances->ClearInstances();
				Instances->AddInstances(Step.Transforms, false);
				Model.Instances.assign(Step.Transforms.begin(), Step.Transforms.end());
				break;
			case EStep::RefillOneByOne:
				Instances->ClearInstances();
				for (const FTransform& Transform : Step.Transforms)
				{
					Instances->AddInstance(Transform);
				}
				Model.Instances.assign(Step.Transforms.begin(), Step.Transforms.end());
				break;
			case EStep::MoveComponent:
				Model.Offset = Step.Transforms[0].GetTranslation();
				Instances->SetWorldLocation(Model.Offset);
				break;
			case EStep::CollisionOff:
			case EStep::CollisionOn:
				// The instances stay in the model while collision is off; NumStanding alone drops
				// to 0, so queries should find nothing although GetInstanceCount is unchanged.
				Model.bCollision = Step.Op == EStep::CollisionOn;
				Instances->SetCollisionEnabled(Model.bCollision ? ECollisionEnabled::QueryAndPhysics : ECollisionEnabled::NoCollision);
				break;
			case EStep::Tick:
				// Ends the chance of reuse: adding the row after a clear builds 1 instance without
				// a tick in between, but all 6 with one.
				World->Tick(LEVELTICK_All, 0.1f);
				break;
			}
		}

		/** Every probe of the area around the component, each on no box's face. */
		void ExpectQueriesMatchModel(const char* StepName) const
		{
			// Fatal, because indices mean nothing to compare once the counts differ.
			ASSERT_EQ(Instances->GetInstanceCount(), static_cast<int32>(Model.Instances.size())) << StepName;
			// Counts the bodies of the whole scene, so leftovers of removed instances show up even
			// where no probe passes.
			EXPECT_EQ(World->GetPhysicsScene()->GetNumBodies(), BoxesPerInstance * Model.NumStanding()) << StepName;
			const FVector& O = Model.Offset;
			// Box faces lie on multiples of 10 from the component, and steps of 20 or 30 from -97
			// never land on one.
			for (float X = -97.f; X < 500.f; X += 20.f)
			{
				for (float Y = -97.f; Y < 250.f; Y += 20.f)
				{
					ExpectTrace(FVector(O.X + X, O.Y + Y, 1000.f), 2, false, StepName);
				}
			}
			// These heights are in the world, not relative to the component. Once it has moved up
			// to Z 50, the traces at 13 and 43 pass beneath everything and must miss.
			for (float Z = 13.f; Z < 400.f; Z += 30.f)
			{
				for (float Y = -97.f; Y < 250.f; Y += 30.f)
				{
					ExpectTrace(FVector(O.X - 1000.f, O.Y + Y, Z), 0, true, StepName);
				}
				for (float X = -97.f; X < 500.f; X += 30.f)
				{
					ExpectTrace(FVector(O.X + X, O.Y + 1000.f, Z), 1, false, StepName);
				}
			}
			// Query boxes 40 across on a 30-unit grid: many touch a box's face exactly, which is not an overlap.
			for (float X = -100.f; X < 500.f; X += 30.f)
			{
				for (float Y = -100.f; Y < 250.f; Y += 30.f)
				{
					for (float Z = 20.f; Z < 400.f; Z += 90.f)
					{
						ExpectOverlap(FVector(O.X + X, O.Y + Y, Z), FVector(20.f), StepName);
					}
				}
			}
		}

		// Start must lie outside every box on the side the trace comes from, as FirstAlong relies
		// on it. Axis is 0 to 2 for X, Y and Z.
		void ExpectTrace(const FVector& Start, int32 Axis, bool bPositive, const char* StepName) const
		{
			float Entry = 0.f;
			const std::set<int32> Expected = Model.FirstAlong(Start, Axis, bPositive, Entry);
			FVector End = Start;
			End[Axis] += bPositive ? 3000.f : -3000.f;
			FHitResult Hit;
			const bool bHit = World->LineTraceSingleByChannel(Hit, Start, End, ECC_Visibility);
			// Fatal, so that the hit is not examined when the two disagree; it leaves this method
			// alone, and the remaining probes still run.
			ASSERT_EQ(bHit, !Expected.empty()) << StepName << " trace from " << *Start.ToString() << " along " << Axis;
			if (bHit)
			{
				EXPECT_EQ(Hit.GetComponent(), Instances) << StepName;
				// Level hits (two instances in one place) report the lower index, however the bodies came.
				EXPECT_EQ(Hit.Item, *Expected.begin()) << StepName << " trace from " << *Start.ToString();
				EXPECT_NEAR(Hit.ImpactPoint[Axis], Entry, 0.01f) << StepName << " trace from " << *Start.ToString();
			}
		}

		void ExpectOverlap(const FVector& Center, const FVector& Extent, const char* StepName) const
		{
			TArray<FOverlapResult> Overlaps;
			World->OverlapMultiByChannel(Overlaps, Center, FQuat::Identity, ECC_Visibility, FCollisionShape::MakeBox(Extent));
			// A multiset keeps repeats: an instance reported once for its block and again for its
			// post would differ from the model's single entry.
			std::multiset<int32> Found;
			for (const FOverlapResult& Overlap : Overlaps)
			{
				EXPECT_EQ(Overlap.GetComponent(), Instances) << StepName;
				Found.insert(Overlap.ItemIndex);
			}
			const std::set<int32> Expected = Model.Overlapping(Center, Extent);
			EXPECT_EQ(Found, std::multiset<int32>(Expected.begin(), Expected.end())) << StepName << " overlap at " << *Center.ToString();
		}

		UWorld* World = nullptr;
		UStaticMesh* Mesh = nullptr;
		UInstancedStaticMeshComponent* Instances = nullptr;
		// The expected state. SetUp fills in its offset and removal rule, and from then on Apply
		// alone changes it.
		FModel Model;
	};
}

// The steps share one component, so each starts from what the last one left, and its expected
// number of built instances depends on that. A step put in or taken out can change the counts of
// those after it.
TEST_P(FCollisionInstancesTest, QueriesHitExactlyWhatStandsAfterEveryChange)
{
	// A row of blocks 100 apart touch each other's faces; one raised block overlaps three of them.
	// A refill takes back the bodies of every instance it adds with a transform the clear removed
	// (as often as it was there), until a frame passes.
	const TArray<FTransform> Row = { At(0.f, 0.f, 0.f), At(100.f, 0.f, 0.f), At(200.f, 0.f, 0.f), At(300.f, 0.f, 0.f), At(0.f, 100.f, 0.f), At(150.f, 50.f, 60.f) };
	// In "refilled with the same", the three instances left are not the same under both removal
	// rules, yet each rule leaves two that match the row and the lifted block that does not. Hence
	// 4 of 6 are built either way.
	const FStep Steps[] = {
		{ "nothing yet", EStep::Tick, 0, {}, 0 },
		{ "one block", EStep::Add, 0, { At(0.f, 0.f, 0.f) }, 1 },
		{ "a touching neighbour", EStep::Add, 0, { At(100.f, 0.f, 0.f) }, 1 },
		{ "more in one call, one overlapping others", EStep::AddBulk, 0, { At(200.f, 0.f, 0.f), At(300.f, 0.f, 0.f), At(0.f, 100.f, 0.f), At(150.f, 50.f, 60.f) }, 4 },
		{ "a block lifted onto the row", EStep::Update, 2, { At(200.f, 0.f, 100.f) }, 1 },
		{ "a block stretched upwards", EStep::Update, 0, { At(0.f, 0.f, 0.f, 2.f) }, 1 },
		{ "moved to where it was", EStep::Update, 0, { At(0.f, 0.f, 0.f) }, 1 },
		{ "one from the middle removed", EStep::Remove, 1, {}, 0 },
		{ "the last removed", EStep::Remove, 4, {}, 0 },
		{ "the first removed", EStep::Remove, 0, {}, 0 },
		{ "refilled with the same", EStep::RefillBulk, 0, Row, 4 },
		{ "refilled with one moved", EStep::RefillBulk, 0, { At(0.f, 0.f, 0.f), At(100.f, 0.f, 0.f), At(200.f, 0.f, 100.f), At(300.f, 0.f, 0.f), At(0.f, 100.f, 0.f), At(150.f, 50.f, 60.f) }, 1 },
		{ "refilled one by one in another order", EStep::RefillOneByOne, 0, { At(150.f, 50.f, 60.f), At(0.f, 100.f, 0.f), At(300.f, 0.f, 0.f), At(200.f, 0.f, 0.f), At(100.f, 0.f, 0.f), At(0.f, 0.f, 0.f) }, 1 },
		{ "refilled with one gone and one twice", EStep::RefillBulk, 0, { At(0.f, 0.f, 0.f), At(0.f, 0.f, 0.f), At(200.f, 0.f, 0.f), At(300.f, 0.f, 0.f), At(0.f, 100.f, 0.f), At(150.f, 50.f, 60.f) }, 1 },
		{ "cleared", EStep::Clear, 0, {}, 0 },
		{ "added back after the clear", EStep::AddBulk, 0, Row, 1 },
		{ "a frame passes", EStep::Tick, 0, {}, 0 },
		{ "cleared again", EStep::Clear, 0, {}, 0 },
		{ "a frame passes with nothing standing", EStep::Tick, 0, {}, 0 },
		{ "added back after the frame", EStep::AddBulk, 0, Row, 6 },
		{ "refilled one by one", EStep::RefillOneByOne, 0, Row, 0 },
		{ "the component moved", EStep::MoveComponent, 0, { At(-2000.f, 300.f, 50.f) }, 6 },
		{ "refilled after the move", EStep::RefillBulk, 0, Row, 0 },
		{ "one added after the refill", EStep::Add, 0, { At(400.f, 0.f, 0.f) }, 1 },
		{ "the last removed after the refill", EStep::Remove, 6, {}, 0 },
		{ "collision switched off", EStep::CollisionOff, 0, {}, 0 },
		{ "one added without collision", EStep::Add, 0, { At(400.f, 100.f, 0.f) }, 0 },
		{ "refilled without collision", EStep::RefillBulk, 0, Row, 0 },
		{ "collision switched on", EStep::CollisionOn, 0, {}, 6 },
		{ "one moved with collision back", EStep::Update, 5, { At(150.f, 50.f, 0.f) }, 1 },
	};
	for (const FStep& Step : Steps)
	{
		// A running total of bodies ever created, unlike GetNumBodies, so the difference exposes a
		// body that was destroyed and built again in place.
		const int64 BuiltBefore = World->GetPhysicsScene()->GetNumBodiesCreated();
		Apply(Step);
		EXPECT_EQ(World->GetPhysicsScene()->GetNumBodiesCreated() - BuiltBefore, BoxesPerInstance * Step.InstancesBuilt) << Step.Name;
		ExpectQueriesMatchModel(Step.Name);
		// A fatal assertion returns only from the helper it is in, so the loop has to stop by
		// itself before later steps build on a state that is already wrong.
		if (HasFatalFailure())
		{
			return;
		}
	}
}

// The names follow what removal does to the order: false shifts, true swaps.
INSTANTIATE_TEST_SUITE_P(Instanced, FCollisionInstancesTest, ::testing::Values(false, true),
	[](const ::testing::TestParamInfo<bool>& Info) { return Info.param ? "Hierarchical" : "Shifting"; });
