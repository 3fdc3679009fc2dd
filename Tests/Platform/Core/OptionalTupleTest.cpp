/*
 * Checks when optional values are built and destroyed, how tuples compare and hash, and how the
 * small value helpers and the one-byte enumeration behave. The lifetime test reads
 * FCounted::NumLive before an inner scope, compares differences inside it and expects the starting
 * count again once the scope has closed. The array and swap tests watch ReplicationKey to see that
 * an item's state travels with it.
 */
#include "Misc/Optional.h"
#include "Templates/Tuple.h"
#include "Templates/TypeHash.h"
#include "Templates/UnrealTemplate.h"
#include "Containers/Array.h"
#include "Containers/EnumAsByte.h"

#include "ContainerTestTypes.h"

#include <gtest/gtest.h>

#include <set>

using namespace TavrinCoreTest;

TEST(Optional, ValueLifetimeFollowsSetEmplaceAndReset)
{
	const int32 LiveBefore = FCounted::NumLive;
	{
		TOptional<FCounted> Optional;
		EXPECT_FALSE(Optional.IsSet());
		EXPECT_FALSE(bool(Optional));
		// An unset optional returns the argument. That temporary lives until the end of the full
		// expression, so Value is read in time.
		EXPECT_EQ(Optional.Get(FCounted(4)).Value, 4);
		EXPECT_EQ(Optional.GetPtrOrNull(), nullptr);
		// The death check runs in a child process, so this process goes on with the optional still
		// unset.
		EXPECT_DEATH(Optional.GetValue(), "unset");

		Optional = FCounted(1);
		// The temporary on the right is destroyed at the end of its statement, which leaves only
		// the stored value in the count.
		EXPECT_EQ(FCounted::NumLive - LiveBefore, 1);
		Optional.Emplace(2);
		EXPECT_EQ(FCounted::NumLive - LiveBefore, 1) << "Emplace must destroy the previous value";
		EXPECT_EQ(Optional->Value, 2);
		EXPECT_EQ((*Optional).Value, 2);
		EXPECT_EQ(Optional.Get(FCounted(9)).Value, 2);

		TOptional<FCounted> Copy = Optional;
		TOptional<FCounted> Moved = MoveTemp(Copy);
		EXPECT_TRUE(Moved == Optional);
		// The three are Optional, Copy and Moved: moving out of Copy leaves it set, still holding
		// a moved-from value.
		EXPECT_EQ(FCounted::NumLive - LiveBefore, 3);
		Optional.Reset();
		EXPECT_FALSE(Optional == Moved);
		EXPECT_TRUE(Optional == TOptional<FCounted>());
		EXPECT_EQ(FCounted::NumLive - LiveBefore, 2);
		// Assigning from an unset optional clears the target and does not keep its old value.
		Moved = Optional;
		EXPECT_FALSE(Moved.IsSet());
	}
	EXPECT_EQ(FCounted::NumLive, LiveBefore);
}

TEST(Optional, OptionalsRelocateInArrays)
{
	TArray<TOptional<FReplicatedItem>> Items;
	for (int32 Index = 0; Index < 100; ++Index)
	{
		// Indices divisible by 3 hold a value and the others are unset, so growth and removal have
		// to carry both states.
		Items.Add(Index % 3 ? TOptional<FReplicatedItem>() : TOptional<FReplicatedItem>(FReplicatedItem(Index, 0)));
		if (Items.Last().IsSet())
		{
			Items.Last()->ReplicationKey = Index + 1;
		}
	}
	Items.RemoveAt(0);
	for (int32 Index = 0; Index < Items.Num(); ++Index)
	{
		// RemoveAt(0) moved each item down by one. Index 2 now holds the item added at 3, which is
		// set and has key 4.
		const int32 Original = Index + 1;
		ASSERT_EQ(Items[Index].IsSet(), Original % 3 == 0);
		if (Items[Index].IsSet())
		{
			EXPECT_EQ(Items[Index]->ReplicationKey, Original + 1);
		}
	}
}

TEST(Tuple, PairsAndTuplesCompareHashAndApply)
{
	TPair<int32, float> Pair(3, 1.5f);
	EXPECT_EQ(Pair.Key, 3);
	EXPECT_EQ(Pair.Get<1>(), 1.5f);
	auto [Key, Value] = Pair;
	EXPECT_EQ(Key + Value, 4.5f);

	auto Triple = MakeTuple(1, 2.0, 'c');
	EXPECT_EQ(Triple.Get<2>(), 'c');
	EXPECT_EQ(decltype(Triple)::Num(), 3u);
	// The extra argument comes before the tuple's elements: 10 + 1 + 2 + 1 = 14.
	EXPECT_EQ(Triple.ApplyAfter([](int32 Offset, int32 A, double B, char C) { return Offset + A + int32(B) + (C == 'c'); }, 10), 14);

	EXPECT_TRUE(MakeTuple(1, 2) < MakeTuple(1, 3));
	// The first differing element decides, so 2 against 1 settles it and the smaller 0 is not
	// considered.
	EXPECT_FALSE(MakeTuple(2, 0) < MakeTuple(1, 3));
	EXPECT_TRUE(MakeTuple(1, 2, 3) == MakeTuple(1, 2, 3));
	EXPECT_TRUE(MakeTuple(1, 2, 3) < MakeTuple(1, 2, 4));
	EXPECT_NE(GetTypeHash(MakeTuple(1, 2)), GetTypeHash(MakeTuple(2, 1)));
}

TEST(TypeHash, HashesDistinguishWhatTheyShould)
{
	enum class ESmall : uint8 { A = 7 };
	EXPECT_EQ(GetTypeHash(ESmall::A), GetTypeHash(uint8(7)));
	// These values have their 32-bit halves exchanged, so a hash that merely xors or adds the
	// halves would make them equal.
	EXPECT_NE(GetTypeHash(int64(1)), GetTypeHash(int64(1) << 32));
	EXPECT_NE(GetTypeHash(1.0f), GetTypeHash(2.0f));
	EXPECT_NE(HashCombine(1, 2), HashCombine(2, 1));

	int32 Values[64];
	std::set<uint32> PointerHashes;
	for (int32& Value : Values)
	{
		PointerHashes.insert(GetTypeHash(&Value));
	}
	EXPECT_EQ(PointerHashes.size(), 64u) << "adjacent pointers must not collide";
}

TEST(UnrealTemplate, SwapExchangeAndGuardValue)
{
	FReplicatedItem A(1, 10);
	FReplicatedItem B(2, 20);
	Swap(A, B);
	EXPECT_EQ(A.Value, 2);
	EXPECT_EQ(A.ReplicationKey, 20) << "Swap must move bytes, not copies";
	int32 X = 1;
	int32 Y = 2;
	Exchange(X, Y);
	// Puts both variables into one number: X = 2 and Y = 1 give 21.
	EXPECT_EQ(X * 10 + Y, 21);
	{
		// The guard puts back the value it found, the 2 left by Exchange, when this scope closes.
		TGuardValue<int32> Guard(X, 99);
		EXPECT_EQ(X, 99);
	}
	EXPECT_EQ(X, 2);
}

namespace
{
	// The values include 255, the largest that one byte can hold.
	enum ETestChannel
	{
		TC_First = 0,
		TC_Third = 3,
		TC_Last = 255
	};
}

TEST(EnumAsByte, HoldsAnUnscopedEnumerationInOneByte)
{
	static_assert(sizeof(TEnumAsByte<ETestChannel>) == 1, "must be one byte");
	TEnumAsByte<ETestChannel> Channel = TC_Third;
	EXPECT_TRUE(Channel == TC_Third);
	EXPECT_EQ(Channel.GetIntValue(), 3);
	ETestChannel Plain = Channel;
	EXPECT_EQ(Plain, TC_Third);
	Channel = TC_Last;
	EXPECT_EQ(Channel.GetValue(), TC_Last);
	EXPECT_TRUE(TEnumAsByte<ETestChannel>(uint8(255)) == Channel);
	EXPECT_NE(GetTypeHash(TEnumAsByte<ETestChannel>(TC_First)), GetTypeHash(Channel));
}
