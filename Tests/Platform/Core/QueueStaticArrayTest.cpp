/*
 * Checks the order and ownership of queued items, delivery from several producer threads, and a
 * fixed-size array with checked indexing. The ownership test compares a live-object count taken
 * before the queue exists with one taken after it is destroyed.
 */
#include "Containers/Array.h"
#include "Containers/Queue.h"
#include "Containers/StaticArray.h"
#include "Algo/Sort.h"

#include "ContainerTestTypes.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace TavrinCoreTest;

TEST(Queue, FirstInFirstOutAndOwnershipOfItems)
{
	const int32 LiveBefore = FCounted::NumLive;
	{
		TQueue<FCounted> Queue;
		EXPECT_TRUE(Queue.IsEmpty());
		FCounted Out;
		EXPECT_FALSE(Queue.Dequeue(Out));
		EXPECT_EQ(Queue.Peek(), nullptr);
		for (int32 Value = 1; Value <= 5; ++Value)
		{
			Queue.Enqueue(FCounted(Value));
		}
		ASSERT_NE(Queue.Peek(), nullptr);
		EXPECT_EQ(Queue.Peek()->Value, 1);
		EXPECT_TRUE(Queue.Dequeue(Out));
		EXPECT_EQ(Out.Value, 1);
		// Pop drops the 2 without handing it out, so the next Peek sees 3.
		EXPECT_TRUE(Queue.Pop());
		EXPECT_TRUE(Queue.Peek(Out));
		EXPECT_EQ(Out.Value, 3);
		EXPECT_TRUE(Queue.Dequeue(Out));
		// Adds an item while 4 and 5 still wait, so it must come out after them.
		Queue.Enqueue(FCounted(6));
		std::vector<int32> Rest;
		while (Queue.Dequeue(Out))
		{
			Rest.push_back(Out.Value);
		}
		EXPECT_EQ(Rest, (std::vector<int32>{4, 5, 6}));
		// Leaves one item behind on purpose, for the queue's destructor to clean up.
		Queue.Enqueue(FCounted(7));
	}
	EXPECT_EQ(FCounted::NumLive, LiveBefore) << "items left in a destroyed queue must be destroyed";
}

TEST(Queue, ProducersOnOtherThreadsLoseNothing)
{
	TQueue<int32, EQueueMode::Mpsc> Queue;
	std::vector<std::thread> Producers;
	for (int32 Producer = 0; Producer < 4; ++Producer)
	{
		Producers.emplace_back([&Queue, Producer]()
		{
			for (int32 Index = 0; Index < 1000; ++Index)
			{
				// Each producer has its own thousand values, so together they cover 0 to 3999
				// once. After sorting, a lost or repeated value breaks the match with the index.
				Queue.Enqueue(Producer * 1000 + Index);
			}
		});
	}
	for (std::thread& Thread : Producers)
	{
		// Joining first means the draining loop cannot take a briefly empty queue for the end.
		Thread.join();
	}
	TArray<int32> Received;
	int32 Value = 0;
	while (Queue.Dequeue(Value))
	{
		Received.Add(Value);
	}
	ASSERT_EQ(Received.Num(), 4000);
	Algo::Sort(Received);
	for (int32 Index = 0; Index < Received.Num(); ++Index)
	{
		EXPECT_EQ(Received[Index], Index);
	}
}

TEST(StaticArray, FixedElementsWithCheckedAccess)
{
	TStaticArray<int32, 4> Array;
	for (int32 Value : Array)
	{
		EXPECT_EQ(Value, 0) << "elements must start value-initialised";
	}
	Array[0] = 3;
	Array[3] = 1;
	// The elements 3, 0, 0, 1 become 0, 0, 1, 3.
	Algo::Sort(Array);
	EXPECT_EQ(Array[0], 0);
	EXPECT_EQ(Array[3], 3);
	EXPECT_EQ(Array.Num(), 4);
	TStaticArray<int32, 4> Filled(7);
	EXPECT_EQ(Filled[2], 7);
	EXPECT_FALSE(Filled == Array);
	EXPECT_DEATH(Array[4] = 1, "out of bounds");
}
