// A cupboard's life in a world: the default tool cupboard placed through its building, joining the
// subsystem's list as play begins and leaving it as play ends, and its upright area preview.
#include "CoreMinimal.h"
#include "Engine/StaticMesh.h"
#include "Engine/World.h"
#include "TimerManager.h"
#include "Data/TavrinPieceSet.h"
#include "Data/TavrinSettings.h"
#include "World/TavrinBuildingSubsystem.h"
#include "TavrinWardTestUtils.h"

#include <gtest/gtest.h>

using namespace TavrinWardTest;

namespace
{
	// Follows wards from spawning to destruction and checks what they leave in the subsystem's
	// Wards list and upkeep flag, then how their area mesh is set up. The world and the building
	// come from FWardTest, and the subsystem is looked up in that world. Entries reads the list
	// directly, so the tests see the effect of beginning and ending play without a query in
	// between.
	class TavrinWardLifecycle : public FWardTest
	{
	protected:
		UTavrinBuildingSubsystem* Subsystem = nullptr;

		void SetUp() override
		{
			// The base has to run first, because the subsystem is looked up in the world it
			// provides.
			FWardTest::SetUp();
			Subsystem = UTavrinBuildingSubsystem::Get(World.Get());
			ASSERT_NE(Subsystem, nullptr);
		}

		// Returns a count and not a yes or no, so that a ward listed twice shows up as 2.
		int32 Entries(const ATavrinWard* Ward) const
		{
			int32 Count = 0;
			for (const TWeakObjectPtr<ATavrinWard>& Entry : Subsystem->Wards)
			{
				Count += Entry.Get() == Ward ? 1 : 0;
			}
			return Count;
		}
	};
}

TEST_F(TavrinWardLifecycle, TheDefaultToolCupboardIsPlacedAsACupboardOnItsBuilding)
{
	const UTavrinPieceSet* Set = UTavrinSettings::Get()->DefaultPieceSet.LoadSynchronous();
	ASSERT_NE(Set, nullptr);
	UTavrinPieceDefinition* Definition = Set->FindPiece(FName(TEXT("ToolCupboard")));
	ASSERT_NE(Definition, nullptr);
	EXPECT_EQ(Definition->ActorClass.Get(), ATavrinWard::StaticClass());

	const int32 Id = TavrinBuildingTest::Add(Building, Definition, FVector(100.0f, 0.0f, 0.0f), 0.0f, 0, 0, -1.0f, true);
	ASSERT_GT(Id, 0);
	ATavrinWard* Ward = Cast<ATavrinWard>(Building->GetPieceActor(Id));
	ASSERT_NE(Ward, nullptr);
	EXPECT_EQ(Ward->GetBuilding(), Building);
	EXPECT_EQ(Ward->GetPieceId(), Id);
	EXPECT_EQ(Ward->GetDefinition(), Definition);
	EXPECT_EQ(Entries(Ward), 1);
	// The point lies 1800 from the cupboard along Y, exactly the default radius, and the bound is
	// included.
	EXPECT_TRUE(Ward->CoversLocation(FVector(100.0f, 1800.0f, 0.0f)));
	EXPECT_TRUE(Ward->IsAuthorized(Who(TEXT("owner"))));

	// Removing the piece destroys the cupboard, which leaves the list.
	ASSERT_TRUE(Building->RemovePiece(Id, ETavrinPieceEventType::Demolished));
	EXPECT_EQ(Entries(Ward), 0);
}

TEST_F(TavrinWardLifecycle, JoinsTheListOnceAndFlagsTheUpkeepButLeavingDoesNot)
{
	// Cleared first, so that the flag found set below can only come from the ward joining.
	Subsystem->SetUpkeepInfoDirty(false);
	ATavrinWard* Ward = LooseWard(FVector(300.0f, 0.0f, 0.0f));
	ASSERT_NE(Ward, nullptr);
	EXPECT_EQ(Entries(Ward), 1);
	EXPECT_TRUE(Subsystem->IsUpkeepInfoDirty());

	// The first to begin play in a world without buildings arms the upkeep timer.
	TavrinBuildingTest::FWorld Empty;
	const UTavrinBuildingSubsystem* InEmpty = UTavrinBuildingSubsystem::Get(Empty.Get());
	ASSERT_NE(InEmpty, nullptr);
	// An unset handle beforehand shows that the subsystem alone had not started the timer.
	EXPECT_FALSE(InEmpty->GetUpkeepTimerHandle().IsValid());
	Empty.Get()->SpawnActor<ATavrinWard>(FVector(0.0f, 0.0f, 0.0f), FRotator(0.0f, 0.0f, 0.0f));
	EXPECT_TRUE(Empty.Get()->GetTimerManager().TimerExists(InEmpty->GetUpkeepTimerHandle())) << "the upkeep timer was asked to start";

	ATavrinWard* Other = LooseWard(FVector(900.0f, 0.0f, 0.0f));
	// Joining gave the ward one entry; this adds a second by hand, so its destruction has two to
	// remove while Other's must stay.
	Subsystem->Wards.Add(Ward);
	// Spawning Other raised the flag again, so it is cleared once more before the destruction
	// under test.
	Subsystem->SetUpkeepInfoDirty(false);
	Ward->Destroy();
	EXPECT_EQ(Entries(Ward), 0) << "every entry goes";
	EXPECT_EQ(Entries(Other), 1);
	EXPECT_FALSE(Subsystem->IsUpkeepInfoDirty());
}

TEST_F(TavrinWardLifecycle, TheAreaPreviewStaysUprightAtTheRadiusScale)
{
	UStaticMesh* AreaShape = UTavrinSettings::Get()->WardAreaMesh.LoadSynchronous();
	ASSERT_NE(AreaShape, nullptr);

	// A cupboard turned on a slope, with a wider radius of its own.
	const FTransform Where(FRotator(10.0f, 30.0f, 5.0f), FVector(0.0f, 0.0f, 0.0f));
	// Deferred spawning leaves a gap in which the radius can be set before the ward begins play
	// and sizes its preview.
	ATavrinWard* Ward = World.Get()->SpawnActorDeferred<ATavrinWard>(ATavrinWard::StaticClass(), Where);
	ASSERT_NE(Ward, nullptr);
	Ward->Radius = 2400.0f;
	Ward->FinishSpawning(Where);
	EXPECT_EQ(Ward->AreaMesh->GetStaticMesh(), AreaShape);
	// The horizontal scale is a hundredth of the radius, 2400 / 100 = 24, and the vertical scale
	// is 2.
	EXPECT_TRUE(Ward->AreaMesh->GetComponentScale().Equals(FVector(24.0f, 24.0f, 2.0f), 0.001f));
	// The component's world rotation is zero although the actor is pitched, turned and rolled.
	EXPECT_TRUE(Ward->AreaMesh->GetComponentRotation().Equals(FRotator(0.0f, 0.0f, 0.0f), 0.01f));
	EXPECT_FALSE(Ward->AreaMesh->IsVisible());
	Ward->SetAreaVisible(true);
	EXPECT_TRUE(Ward->AreaMesh->IsVisible());
	Ward->SetAreaVisible(false);
	EXPECT_FALSE(Ward->AreaMesh->IsVisible());

	// A mesh set before play is kept; without any the preview never shows.
	UStaticMesh* Own = TavrinBuildingTest::Mesh(TEXT("SM_WardOwnArea"));
	ATavrinWard* Custom = World.Get()->SpawnActorDeferred<ATavrinWard>(ATavrinWard::StaticClass(), Where);
	Custom->AreaMesh->SetStaticMesh(Own);
	Custom->FinishSpawning(Where);
	EXPECT_EQ(Custom->AreaMesh->GetStaticMesh(), Own);

	// This is the settings class's default object, shared by the whole process, so the saved mesh
	// goes back as soon as the bare ward has spawned; otherwise later tests would run without it.
	UTavrinSettings* Settings = GetMutableDefault<UTavrinSettings>();
	const TSoftObjectPtr<UStaticMesh> Saved = Settings->WardAreaMesh;
	Settings->WardAreaMesh = nullptr;
	ATavrinWard* Bare = LooseWard();
	Settings->WardAreaMesh = Saved;
	EXPECT_EQ(Bare->AreaMesh->GetStaticMesh(), nullptr);
	Bare->SetAreaVisible(true);
	EXPECT_FALSE(Bare->AreaMesh->IsVisible());
}
