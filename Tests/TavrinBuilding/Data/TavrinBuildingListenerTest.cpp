// Listeners run inside the building's operations: whatever they read must be current, and a
// listener that removes a piece re-enters the building, which must stay consistent.
#include "CoreMinimal.h"
#include "Data/TavrinBuilding.h"
#include "TavrinBuildingTestListener.h"
#include "TavrinBuildingTestUtils.h"

#include <gtest/gtest.h>

using namespace TavrinBuildingTest;

namespace
{
	class TavrinBuildingListener : public FOneBuildingTest
	{
	protected:
		UTavrinBuildingTestListener* Listener = nullptr;
		UTavrinPieceDefinition* Block = nullptr;

		// SetUp returns void, so a failed ASSERT in the base leaves just the base function; the
		// explicit check stops Building from being used here after such a failure.
		void SetUp() override
		{
			FOneBuildingTest::SetUp();
			if (HasFatalFailure())
			{
				return;
			}
			Block = SimpleDefinition();
			// The blocks stand at X 0, 400, 800 and 1200 and get the ids 1 to 4, which the tests
			// name directly.
			for (int32 Index = 0; Index < 4; ++Index)
			{
				Add(Building, Block, FVector(Index * 400.0f, 0, 0), 0, 0, 0, -1.0f, true);
			}
			// Pending work is flushed before the listener attaches, so the journals below start
			// with what the test itself does.
			Building->FlushPendingWork();
			Listener = NewObject<UTavrinBuildingTestListener>();
			Listener->Listen(Building);
		}
	};
}

TEST_F(TavrinBuildingListener, ReadsTheBuildingAsItIsAfterTheRemoval)
{
	ASSERT_TRUE(Building->RemovePiece(2, ETavrinPieceEventType::Demolished));
	ASSERT_EQ(Listener->Journal.Num(), 1);
	EXPECT_EQ(Listener->Journal[0], TEXT("removed 2: has=0 count=3 ids=1,3,4,"));
}

TEST_F(TavrinBuildingListener, RemovesAnotherPieceDuringTheRemovalEvent)
{
	// The nested call is journaled in between: piece 3 is announced, the listener removes piece 1
	// and that removal is announced, and "remove 1 -> 1" is written once the inner call has
	// returned.
	Listener->PieceToRemove = 1;
	ASSERT_TRUE(Building->RemovePiece(3, ETavrinPieceEventType::Demolished));
	EXPECT_EQ(Listener->Journal, (TArray<FString>{
		TEXT("removed 3: has=0 count=3 ids=1,2,4,"),
		TEXT("removed 1: has=0 count=2 ids=2,4,"),
		TEXT("remove 1 -> 1"),
	}));
	EXPECT_EQ(Building->GetPieceIds(), (TArray<int32>{ 2, 4 }));
	// Pieces 2 and 4, at X 400 and 1200, occupy one cell apiece; a leftover cell of 1 or 3 would
	// raise the count.
	EXPECT_EQ(Building->GetSpatialCellCount(), 2);
	Building->FlushPendingWork();
	EXPECT_EQ(Building->GetRenderStats(), TEXT("SM_Block:2 "));
	EXPECT_EQ(Building->GetRenderBatches()[0].InstancePieceIds, (TArray<int32>{ 2, 4 }));
	EXPECT_EQ(Building->GetPendingEventCount(), 0) << "sent by the flush";
}

TEST_F(TavrinBuildingListener, RemovesTheDamagedPieceFromTheChangeEvent)
{
	// The damage's own change event is raised after the record is final.
	ASSERT_EQ(Building->DamagePiece(4, 10.0f, nullptr, nullptr), 10.0f);
	EXPECT_EQ(Listener->Journal, (TArray<FString>{ TEXT("changed 4: health=240") }));
	// Set after the damage, so that event is merely journaled; it is the removal of piece 1 that
	// makes the listener take piece 4.
	Listener->PieceToRemove = 4;
	ASSERT_TRUE(Building->RemovePiece(1, ETavrinPieceEventType::Demolished));
	EXPECT_FALSE(Building->HasPiece(4));
	EXPECT_EQ(Building->GetPieceIds(), (TArray<int32>{ 2, 3 }));
}
