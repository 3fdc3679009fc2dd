/*
 * Checks the owning, move-only and borrowing function wrappers. Copying an owning wrapper
 * duplicates the callable with its current state, moving one leaves the source empty, and a
 * reference wrapper calls the caller's own object. Counted captures show that copies, assignments
 * and resets destroy what they hold once, and the last test moves a wrapper as raw bytes, as array
 * growth does.
 */
#include "Templates/Function.h"
#include "Templates/UniquePtr.h"
#include "Containers/Array.h"

#include "ContainerTestTypes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>

using namespace TavrinCoreTest;

namespace
{
	int32 Square(int32 Value)
	{
		return Value * Value;
	}

	struct FAccumulator
	{
		int32 Total = 0;
		int32 AddTo(int32 Amount) { return Total += Amount; }
	};

	int32 CallTwice(TFunctionRef<int32(int32)> Function)
	{
		return Function(1) + Function(2);
	}
}

TEST(Function, CopiesOwnIndependentCallables)
{
	TFunction<int32()> Counter = [Count = 0]() mutable { return ++Count; };
	EXPECT_EQ(Counter(), 1);
	TFunction<int32()> Copy = Counter;
	EXPECT_EQ(Counter(), 2);
	EXPECT_EQ(Copy(), 2) << "a copy must start from the state at the time of copying";
	EXPECT_EQ(Copy(), 3);

	TFunction<int32()> Moved = MoveTemp(Counter);
	EXPECT_FALSE(Counter.IsSet());
	EXPECT_TRUE(Moved.IsSet());
	EXPECT_EQ(Moved(), 3);

	// Replaces the copy's callable with one whose count is 3, so both return 4 next, each from its
	// own counter.
	Copy = Moved;
	EXPECT_EQ(Copy(), 4);
	EXPECT_EQ(Moved(), 4);
}

TEST(Function, EmptinessAndTheKindsOfCallable)
{
	TFunction<int32(int32)> Empty;
	EXPECT_FALSE(Empty.IsSet());
	EXPECT_FALSE(bool(Empty));
	EXPECT_TRUE(Empty == nullptr);
	int32 (*NullPointer)(int32) = nullptr;
	// A null function pointer gives an empty wrapper, not one that would crash when called.
	TFunction<int32(int32)> FromNull = NullPointer;
	EXPECT_FALSE(FromNull.IsSet());
	EXPECT_DEATH(Empty(1), "unbound");

	TFunction<int32(int32)> FromPointer = &Square;
	EXPECT_EQ(FromPointer(7), 49);
	// A member function pointer takes its object as the first argument. Passed by reference, the
	// accumulator keeps its total: 5, then 11.
	TFunction<int32(FAccumulator&, int32)> FromMember = &FAccumulator::AddTo;
	FAccumulator Accumulator;
	FromMember(Accumulator, 5);
	EXPECT_EQ(FromMember(Accumulator, 6), 11);
	TFunction<void(int32)> DiscardsResult = &Square;
	DiscardsResult(3);
	FromPointer = nullptr;
	EXPECT_FALSE(FromPointer.IsSet());

	static_assert(!std::is_constructible_v<TFunction<int32(int32)>, int32>, "a non-callable must not convert");
	static_assert(!std::is_copy_constructible_v<TUniqueFunction<void()>>, "a unique function must be move-only");
}

TEST(Function, UniqueFunctionHoldsMoveOnlyCaptures)
{
	TUniquePtr<int32> Owned = MakeUnique<int32>(21);
	// The capture cannot be copied, so neither can the lambda. Only the move-only wrapper accepts
	// it.
	TUniqueFunction<int32()> Unique = [Owned = MoveTemp(Owned)]() { return *Owned * 2; };
	EXPECT_EQ(Unique(), 42);
	TUniqueFunction<int32()> Moved = MoveTemp(Unique);
	EXPECT_FALSE(Unique.IsSet());
	EXPECT_EQ(Moved(), 42);
	Moved.Reset();
	EXPECT_FALSE(Moved.IsSet());
}

TEST(Function, FunctionRefBorrowsTheCallable)
{
	int32 Calls = 0;
	auto Lambda = [&Calls](int32 Value) { ++Calls; return Value * 10; };
	EXPECT_EQ(CallTwice(Lambda), 30);
	EXPECT_EQ(CallTwice(&Square), 5);
	// Two calls came from CallTwice(Lambda), counted in the caller's variable; Square adds none.
	EXPECT_EQ(Calls, 2);

	TFunction<int32(int32)> Owning = [Base = 100](int32 Value) { return Base + Value; };
	EXPECT_EQ(CallTwice(Owning), 203);
}

TEST(Function, CapturesAreDestroyedExactlyOnce)
{
	const int32 LiveBefore = FCounted::NumLive;
	{
		FCounted Captured(9);
		TFunction<int32()> Function = [Captured]() { return Captured.Value; };
		TFunction<int32()> Copy = Function;
		TFunction<int32()> Moved = MoveTemp(Function);
		// The three are the local, Copy's capture and Moved's capture. Function was emptied by the
		// move and holds none.
		EXPECT_EQ(FCounted::NumLive - LiveBefore, 3);
		// Assignment must destroy the old capture as it takes the new one, so the count does not
		// rise.
		Copy = Moved;
		EXPECT_EQ(FCounted::NumLive - LiveBefore, 3);
		Moved.Reset();
		EXPECT_EQ(FCounted::NumLive - LiveBefore, 2);
		EXPECT_EQ(Copy(), 9);
	}
	EXPECT_EQ(FCounted::NumLive, LiveBefore);
}

TEST(Function, BytewiseMoveOfAFunctionKeepsItCallable)
{
	// What TArray does to its elements: the bytes move and the source is forgotten.
	alignas(TFunction<int32()>) unsigned char Source[sizeof(TFunction<int32()>)];
	alignas(TFunction<int32()>) unsigned char Destination[sizeof(TFunction<int32()>)];
	TArray<int32> Captured{1, 2, 3};
	new (Source) TFunction<int32()>([Captured]() { return Captured.Num(); });
	std::memcpy(Destination, Source, sizeof(Source));
	// Wiping the old bytes makes the call below fail if the wrapper kept a pointer into its own
	// former storage.
	std::memset(Source, 0xcd, sizeof(Source));
	TFunction<int32()>& Relocated = *reinterpret_cast<TFunction<int32()>*>(Destination);
	EXPECT_EQ(Relocated(), 3);
	// Placement new needs an explicit destructor call. Only the destination gets one, since
	// destroying the source as well would release the captured array twice.
	Relocated.~TFunction<int32()>();
}
