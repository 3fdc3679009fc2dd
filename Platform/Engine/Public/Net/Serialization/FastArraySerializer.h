// Arrays replicated item by item: each connection is sent the items added, changed and removed
// since what it last received, and the receiving array is told about each through its items.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Class.h"
#include "Serialization/Archive.h"
#include "Serialization/MemoryReader.h"
#include "UObject/WeakObjectPtrTemplates.h"
#include "FastArraySerializer.generated.h"

class UNetDriver;

/**
 * One call of a struct's NetDeltaSerialize: either writing for one connection (Writer set) or
 * applying what was received (Reader set).
 */
struct ENGINE_API FNetDeltaSerializeInfo
{
	FArchive* Writer = nullptr;
	FArchive* Reader = nullptr;
	/** Writing: the state the connection was left in by the previous write; none or empty for a new connection. */
	const TArray<uint8>* OldState = nullptr;
	/** Writing: receives the state this write leaves the connection in, whether or not anything was written. */
	TArray<uint8>* NewState = nullptr;
	/** Resolves object references in the items. */
	UNetDriver* Driver = nullptr;
	/** The object that holds the struct. */
	UObject* Object = nullptr;
	/** Writing: receives how many items were written as removed, added or changed. */
	int32 ItemsWritten = 0;
	/** Reading: check that the block reads whole, and change nothing. */
	bool bValidateOnly = false;
};

USTRUCT()
struct ENGINE_API FFastArraySerializerItem
{
	GENERATED_BODY()

	FFastArraySerializerItem() = default;
	/** A copy is a new item: it gets an id of its own when it is marked dirty. */
	FFastArraySerializerItem(const FFastArraySerializerItem& /*Other*/)
	{
	}
	FFastArraySerializerItem& operator=(const FFastArraySerializerItem& Other)
	{
		if (&Other != this)
		{
			ReplicationID = INDEX_NONE;
			ReplicationKey = INDEX_NONE;
			MostRecentArrayReplicationKey = INDEX_NONE;
		}
		return *this;
	}

	UPROPERTY(NotReplicated)
	int32 ReplicationID = INDEX_NONE;

	UPROPERTY(NotReplicated)
	int32 ReplicationKey = INDEX_NONE;

	UPROPERTY(NotReplicated)
	int32 MostRecentArrayReplicationKey = INDEX_NONE;

	/** Client: the item is about to leave the array (it is still in it). */
	void PreReplicatedRemove(const struct FFastArraySerializer& /*InArraySerializer*/)
	{
	}
	/** Client: the item has just been appended to the array. */
	void PostReplicatedAdd(const struct FFastArraySerializer& /*InArraySerializer*/)
	{
	}
	/** Client: the item's replicated values have just been updated. */
	void PostReplicatedChange(const struct FFastArraySerializer& /*InArraySerializer*/)
	{
	}
};

/** What one connection holds of a fast array: each item's key by id, and the array key it was last sent. */
struct ENGINE_API FFastArrayBaseState
{
	int32 ArrayReplicationKey = INDEX_NONE;
	TMap<int32, int32> ItemKeys;

	/** False for no state or an empty one (a connection that has received nothing yet). */
	bool Read(const TArray<uint8>* Bytes);
	void Write(TArray<uint8>& OutBytes) const;
};

USTRUCT()
struct ENGINE_API FFastArraySerializer
{
	GENERATED_BODY()

	FFastArraySerializer() = default;
	FFastArraySerializer(const FFastArraySerializer& /*Other*/)
	{
	}
	FFastArraySerializer& operator=(const FFastArraySerializer& Other)
	{
		if (&Other != this)
		{
			MarkArrayDirty();
		}
		return *this;
	}

	/** Call after adding or changing Item: it gets an id if it has none and is sent again. */
	void MarkItemDirty(FFastArraySerializerItem& Item)
	{
		if (Item.ReplicationID == INDEX_NONE)
		{
			Item.ReplicationID = ++IDCounter;
		}
		++Item.ReplicationKey;
		MarkArrayDirty();
	}

	/** Call after removing items: the array is compared with each connection's view again. */
	void MarkArrayDirty()
	{
		++ArrayReplicationKey;
	}

	int32 GetArrayReplicationKey() const { return ArrayReplicationKey; }

	/**
	 * The whole of a fast array's NetDeltaSerialize. Writing sends removals by id, then each added
	 * or changed item by id with its replicated properties. Reading applies them: PreReplicatedRemove
	 * on each removed item, its removal by swap, the adds appended, then PostReplicatedAdd and
	 * PostReplicatedChange, each given ArraySerializer. An item naming an object the receiver does not
	 * have yet arrives with none there and is delivered again, as a change, once the object is there.
	 */
	template <typename ItemType, typename SerializerType>
	static bool FastArrayDeltaSerialize(TArray<ItemType>& Items, FNetDeltaSerializeInfo& Parms, SerializerType& ArraySerializer);

protected:
	static void WriteCount(FArchive& Ar, uint32 Value);
	static uint32 ReadCount(FArchive& Ar);
	/** Reads a count and rejects it when the bytes left cannot hold that many entries. */
	static bool ReadBoundedCount(FArchive& Ar, uint32& OutCount);
	/** The properties of an item struct that travel, in their order: NotReplicated members are left out. */
	static TArray<FProperty*> CollectItemProperties(UScriptStruct* ItemStruct);
	/** The same for ItemType, read once: every item of every array of the type travels by it. */
	template <typename ItemType>
	static const TArray<FProperty*>& GetItemProperties()
	{
		static const TArray<FProperty*> Properties = CollectItemProperties(ItemType::StaticStruct());
		return Properties;
	}
	/** An item's replicated properties; NotReplicated members are neither written nor overwritten. */
	static void SerializeItem(FArchive& Ar, const TArray<FProperty*>& Properties, void* Item, UNetDriver* Driver);

	/** Receiving: how many references read so far could not resolve yet. */
	static int32 GetUnresolvedMark(UNetDriver* Driver);
	/** Receiving: the unresolved references read between the marks belong to one item, which Redeliver delivers again. */
	static void KeepPendingItem(UNetDriver* Driver, int32 From, int32 To, UObject* Object, const void* Array, int32 ReplicationID, TFunction<void()> Redeliver);
	static void ClearPendingItem(UNetDriver* Driver, UObject* Object, const void* Array, int32 ReplicationID);
	/** The bytes Ar has read since Start. */
	static TArray<uint8> BytesSince(FArchive& Ar, int64 Start);

	/** Reads an item again from the bytes it arrived in, now that one of its references resolves, and reports the change. */
	template <typename ItemType, typename SerializerType>
	static void RedeliverItem(TArray<ItemType>& Items, SerializerType& ArraySerializer, int32 ReplicationID, const TArray<uint8>& Bytes, UNetDriver* Driver, UObject* Object);
	template <typename ItemType, typename SerializerType>
	static void KeepPendingItem(TArray<ItemType>& Items, SerializerType& ArraySerializer, int32 ReplicationID, int32 From, int32 To, TArray<uint8> Bytes, UNetDriver* Driver, UObject* Object)
	{
		if (From == To)
		{
			// Nothing of the item waits: what was pending for it is superseded, and no redelivery is made.
			ClearPendingItem(Driver, Object, &Items, ReplicationID);
			return;
		}
		TArray<ItemType>* ItemsPtr = &Items;
		SerializerType* SerializerPtr = &ArraySerializer;
		TWeakObjectPtr<UObject> WeakObject(Object);
		KeepPendingItem(Driver, From, To, Object, &Items, ReplicationID, [ItemsPtr, SerializerPtr, ReplicationID, Bytes = MoveTemp(Bytes), Driver, WeakObject]()
		{
			// The array lives inside its object, so it is where it was for as long as the object is.
			if (UObject* Owner = WeakObject.Get())
			{
				RedeliverItem(*ItemsPtr, *SerializerPtr, ReplicationID, Bytes, Driver, Owner);
			}
		});
	}

	template <typename ItemType>
	static int32 FindItemIndex(const TArray<ItemType>& Items, int32 ReplicationID)
	{
		return Items.IndexOfByPredicate([ReplicationID](const ItemType& Item) { return Item.ReplicationID == ReplicationID; });
	}

	int32 IDCounter = 0;
	int32 ArrayReplicationKey = 0;
};

template <typename ItemType, typename SerializerType>
bool FFastArraySerializer::FastArrayDeltaSerialize(TArray<ItemType>& Items, FNetDeltaSerializeInfo& Parms, SerializerType& ArraySerializer)
{
	const TArray<FProperty*>& ItemProperties = GetItemProperties<ItemType>();
	if (Parms.Writer)
	{
		FArchive& Ar = *Parms.Writer;
		// Items added without being marked still need an id before any connection can name them.
		for (ItemType& Item : Items)
		{
			if (Item.ReplicationID == INDEX_NONE)
			{
				ArraySerializer.MarkItemDirty(Item);
			}
		}
		FFastArrayBaseState Old;
		const bool bHasOld = Old.Read(Parms.OldState);
		if (bHasOld && Old.ArrayReplicationKey == ArraySerializer.ArrayReplicationKey)
		{
			if (Parms.NewState && Parms.OldState)
			{
				*Parms.NewState = *Parms.OldState;
			}
			return false;
		}
		FFastArrayBaseState New;
		New.ArrayReplicationKey = ArraySerializer.ArrayReplicationKey;
		TArray<int32> Dirty;
		for (int32 Index = 0; Index < Items.Num(); ++Index)
		{
			const ItemType& Item = Items[Index];
			New.ItemKeys.Add(Item.ReplicationID, Item.ReplicationKey);
			const int32* OldKey = Old.ItemKeys.Find(Item.ReplicationID);
			if (!OldKey || *OldKey != Item.ReplicationKey)
			{
				Dirty.Add(Index);
			}
		}
		TArray<int32> Removed;
		for (const TPair<int32, int32>& Entry : Old.ItemKeys)
		{
			if (!New.ItemKeys.Contains(Entry.Key))
			{
				Removed.Add(Entry.Key);
			}
		}
		if (Parms.NewState)
		{
			New.Write(*Parms.NewState);
		}
		if (Removed.Num() == 0 && Dirty.Num() == 0)
		{
			return false;
		}
		Parms.ItemsWritten = Removed.Num() + Dirty.Num();
		WriteCount(Ar, (uint32)Removed.Num());
		for (int32 ID : Removed)
		{
			WriteCount(Ar, (uint32)ID);
		}
		WriteCount(Ar, (uint32)Dirty.Num());
		for (int32 Index : Dirty)
		{
			WriteCount(Ar, (uint32)Items[Index].ReplicationID);
			SerializeItem(Ar, ItemProperties, &Items[Index], Parms.Driver);
		}
		return true;
	}

	if (!Parms.Reader)
	{
		return false;
	}
	FArchive& Ar = *Parms.Reader;
	uint32 NumRemoved = 0;
	if (!ReadBoundedCount(Ar, NumRemoved))
	{
		return false;
	}
	// Each id's first index, so that a large block does not search the array once per entry.
	TMap<int32, int32> IndexOfID;
	auto IndexItems = [&Items, &IndexOfID]()
	{
		IndexOfID.Reset();
		IndexOfID.Reserve(Items.Num());
		for (int32 Index = 0; Index < Items.Num(); ++Index)
		{
			if (!IndexOfID.Contains(Items[Index].ReplicationID))
			{
				IndexOfID.Add(Items[Index].ReplicationID, Index);
			}
		}
	};
	IndexItems();
	auto FindIndexOfID = [&IndexOfID](int32 ID)
	{
		const int32* Found = IndexOfID.Find(ID);
		return Found ? *Found : (int32)INDEX_NONE;
	};
	TArray<int32> RemovedIndices;
	for (uint32 Entry = 0; Entry < NumRemoved; ++Entry)
	{
		const int32 ID = (int32)ReadCount(Ar);
		const int32 Index = FindIndexOfID(ID);
		if (!Ar.IsError() && Index != INDEX_NONE)
		{
			RemovedIndices.AddUnique(Index);
		}
	}
	uint32 NumReceived = 0;
	if (Ar.IsError() || !ReadBoundedCount(Ar, NumReceived))
	{
		return false;
	}
	// Everything is read before anything is applied, so a damaged block leaves the array untouched.
	// Checking a block only needs each item read, into one scratch item.
	TArray<int32> ReceivedIDs;
	TSet<int32> ReceivedIDSet;
	TArray<ItemType> Received;
	// Per received item: the marks around its unresolved references, and its bytes when there are any.
	TArray<TPair<int32, int32>> UnresolvedMarks;
	TArray<TArray<uint8>> UnresolvedBytes;
	ReceivedIDSet.Reserve((int32)NumReceived);
	if (!Parms.bValidateOnly)
	{
		ReceivedIDs.Reserve((int32)NumReceived);
		Received.Reserve((int32)NumReceived);
		UnresolvedMarks.Reserve((int32)NumReceived);
		UnresolvedBytes.Reserve((int32)NumReceived);
	}
	ItemType Scratch;
	for (uint32 Entry = 0; Entry < NumReceived; ++Entry)
	{
		const int32 ID = (int32)ReadCount(Ar);
		if (Ar.IsError() || ID < 0 || ReceivedIDSet.Contains(ID))
		{
			Ar.SetError();
			return false;
		}
		ReceivedIDSet.Add(ID);
		const int32 Index = FindIndexOfID(ID);
		ItemType* ValuePtr = &Scratch;
		if (Parms.bValidateOnly)
		{
			Scratch = Index != INDEX_NONE ? Items[Index] : ItemType();
		}
		else
		{
			ValuePtr = Index != INDEX_NONE ? &Received.Add_GetRef(Items[Index]) : &Received.AddDefaulted_GetRef();
		}
		ItemType& Value = *ValuePtr;
		const int64 Start = Ar.Tell();
		const int32 Mark = GetUnresolvedMark(Parms.Driver);
		SerializeItem(Ar, ItemProperties, &Value, Parms.Driver);
		if (Ar.IsError())
		{
			return false;
		}
		if (Parms.bValidateOnly)
		{
			continue;
		}
		const int32 End = GetUnresolvedMark(Parms.Driver);
		UnresolvedMarks.Add(TPair<int32, int32>(Mark, End));
		UnresolvedBytes.Add(End > Mark ? BytesSince(Ar, Start) : TArray<uint8>());
		ReceivedIDs.Add(ID);
	}
	if (Parms.bValidateOnly)
	{
		return true;
	}

	for (int32 Index : RemovedIndices)
	{
		ClearPendingItem(Parms.Driver, Parms.Object, &Items, Items[Index].ReplicationID);
		Items[Index].PreReplicatedRemove(ArraySerializer);
	}
	RemovedIndices.Sort([](int32 A, int32 B) { return A > B; });
	for (int32 Index : RemovedIndices)
	{
		Items.RemoveAtSwap(Index);
	}
	if (RemovedIndices.Num() > 0)
	{
		// The swaps moved items: index the array as it stands now.
		IndexItems();
	}
	TArray<int32> Added;
	TArray<int32> Changed;
	for (int32 Entry = 0; Entry < Received.Num(); ++Entry)
	{
		// Received ids are distinct, so an appended item is never looked up again here.
		int32 Index = FindIndexOfID(ReceivedIDs[Entry]);
		if (Index == INDEX_NONE)
		{
			Index = Items.Add(Received[Entry]);
			Added.Add(Index);
		}
		else
		{
			Items[Index] = Received[Entry];
			Changed.Add(Index);
		}
		// The assignments above reset the header, as any copy does.
		Items[Index].ReplicationID = ReceivedIDs[Entry];
		Items[Index].MostRecentArrayReplicationKey = ArraySerializer.ArrayReplicationKey;
		// A newer value of the item supersedes what was pending for it.
		KeepPendingItem(Items, ArraySerializer, ReceivedIDs[Entry], UnresolvedMarks[Entry].Key, UnresolvedMarks[Entry].Value, MoveTemp(UnresolvedBytes[Entry]), Parms.Driver, Parms.Object);
	}
	for (int32 Index : Added)
	{
		Items[Index].PostReplicatedAdd(ArraySerializer);
	}
	for (int32 Index : Changed)
	{
		Items[Index].PostReplicatedChange(ArraySerializer);
	}
	return true;
}

template <typename ItemType, typename SerializerType>
void FFastArraySerializer::RedeliverItem(TArray<ItemType>& Items, SerializerType& ArraySerializer, int32 ReplicationID, const TArray<uint8>& Bytes, UNetDriver* Driver, UObject* Object)
{
	const int32 Index = FindItemIndex(Items, ReplicationID);
	if (Index == INDEX_NONE)
	{
		return;
	}
	ItemType Value = Items[Index];
	FMemoryReader Reader(Bytes);
	const int32 Mark = GetUnresolvedMark(Driver);
	SerializeItem(Reader, GetItemProperties<ItemType>(), &Value, Driver);
	if (Reader.IsError())
	{
		return;
	}
	const int32 End = GetUnresolvedMark(Driver);
	const int32 MostRecentKey = Items[Index].MostRecentArrayReplicationKey;
	Items[Index] = Value;
	Items[Index].ReplicationID = ReplicationID;
	Items[Index].MostRecentArrayReplicationKey = MostRecentKey;
	// What still does not resolve stays pending for the next try.
	KeepPendingItem(Items, ArraySerializer, ReplicationID, Mark, End, Bytes, Driver, Object);
	Items[Index].PostReplicatedChange(ArraySerializer);
}
