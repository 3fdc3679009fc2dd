// Element types that expose what a container does to its elements.
#pragma once

#include "HAL/Platform.h"

namespace TavrinCoreTest
{
	// Like a replicated item's header: copying yields a fresh item that has not been replicated, so
	// only a byte-wise move keeps ReplicationKey.
	struct FReplicatedItem
	{
		int32 Value = 0;
		int32 ReplicationKey = -1;

		FReplicatedItem() = default;
		FReplicatedItem(int32 InValue, int32 InKey) : Value(InValue), ReplicationKey(InKey) {}
		FReplicatedItem(const FReplicatedItem& Other) : Value(Other.Value), ReplicationKey(-1) {}
		FReplicatedItem& operator=(const FReplicatedItem& Other)
		{
			Value = Other.Value;
			ReplicationKey = -1;
			return *this;
		}

		friend bool operator<(const FReplicatedItem& A, const FReplicatedItem& B) { return A.Value < B.Value; }
	};

	// Counts live instances, so that a test can tell leaks and double destruction apart from a
	// correct container.
	struct FCounted
	{
		static inline int32 NumLive = 0;

		int32 Value = 0;

		FCounted() { ++NumLive; }
		FCounted(int32 InValue) : Value(InValue) { ++NumLive; }
		FCounted(const FCounted& Other) : Value(Other.Value) { ++NumLive; }
		FCounted& operator=(const FCounted& Other) = default;
		~FCounted() { --NumLive; Value = -999; }

		friend bool operator==(const FCounted& A, const FCounted& B) { return A.Value == B.Value; }
		friend bool operator<(const FCounted& A, const FCounted& B) { return A.Value < B.Value; }
		friend uint32 GetTypeHash(const FCounted& C) { return uint32(C.Value) * 2654435761u; }
	};
}
