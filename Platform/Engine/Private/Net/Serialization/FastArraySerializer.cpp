/*
 * Turns the saved base state of a fast array into bytes and back, and gives the serializer its way
 * to the network layer. The base state is the array's replication key plus one key per item ID,
 * and Read must take the fields in the order Write put them. The remaining functions pass counts,
 * item values and pending items on to TavrinNet or the net driver. Items go property by property
 * without names, so both ends need the same property list in the same order.
 */
#include "Net/Serialization/FastArraySerializer.h"
#include "../RepLayout.h"
#include "Engine/NetDriver.h"
#include "Serialization/Archive.h"
#include "Serialization/MemoryReader.h"
#include "Serialization/MemoryWriter.h"
#include "UObject/UnrealType.h"

// Old contents are dropped first, so null or empty Bytes leave no items and a key of INDEX_NONE,
// and return false.
bool FFastArrayBaseState::Read(const TArray<uint8>* Bytes)
{
	ItemKeys.Reset();
	ArrayReplicationKey = INDEX_NONE;
	if (!Bytes || Bytes->Num() == 0)
	{
		return false;
	}
	FMemoryReader Reader(*Bytes);
	int32 Key = 0;
	Reader << Key;
	const uint32 Count = TavrinNet::ReadVarUInt(Reader);
	// The error test ends the loop when the bytes run out, however large the count read.
	for (uint32 Index = 0; Index < Count && !Reader.IsError(); ++Index)
	{
		int32 ID = 0;
		int32 ItemKey = 0;
		Reader << ID;
		Reader << ItemKey;
		ItemKeys.Add(ID, ItemKey);
	}
	ArrayReplicationKey = Key;
	return !Reader.IsError();
}

// Layout: array key, item count, then an ID and a key for each item, eight bytes a pair.
void FFastArrayBaseState::Write(TArray<uint8>& OutBytes) const
{
	OutBytes.Reset();
	FMemoryWriter Writer(OutBytes);
	int32 Key = ArrayReplicationKey;
	Writer << Key;
	TavrinNet::WriteVarUInt(Writer, (uint32)ItemKeys.Num());
	for (const TPair<int32, int32>& Entry : ItemKeys)
	{
		int32 ID = Entry.Key;
		int32 ItemKey = Entry.Value;
		Writer << ID;
		Writer << ItemKey;
	}
}

void FFastArraySerializer::WriteCount(FArchive& Ar, uint32 Value)
{
	TavrinNet::WriteVarUInt(Ar, Value);
}

uint32 FFastArraySerializer::ReadCount(FArchive& Ar)
{
	return TavrinNet::ReadVarUInt(Ar);
}

// With 10 bytes left, a count of 12 is refused before a caller can size anything by it. OutCount
// still holds the refused value, so the return value must be tested first.
bool FFastArraySerializer::ReadBoundedCount(FArchive& Ar, uint32& OutCount)
{
	OutCount = TavrinNet::ReadVarUInt(Ar);
	// Every entry takes at least one byte, so a larger count can only come from damaged data.
	if (Ar.IsError() || (int64)OutCount > Ar.TotalSize() - Ar.Tell())
	{
		Ar.SetError();
		return false;
	}
	return true;
}

TArray<FProperty*> FFastArraySerializer::CollectItemProperties(UScriptStruct* ItemStruct)
{
	TArray<FProperty*> Properties;
	for (TFieldIterator<FProperty> It(ItemStruct); It; ++It)
	{
		if (!It->HasAnyPropertyFlags(CPF_RepSkip))
		{
			Properties.Add(*It);
		}
	}
	return Properties;
}

// Stops at the first archive error, leaving the remaining properties of Item as they were.
void FFastArraySerializer::SerializeItem(FArchive& Ar, const TArray<FProperty*>& Properties, void* Item, UNetDriver* Driver)
{
	check(Driver);
	for (const FProperty* Property : Properties)
	{
		if (Ar.IsError())
		{
			break;
		}
		TavrinNet::SerializeValue(Ar, Property, Property->ContainerPtrToValuePtr<void>(Item), *Driver);
	}
}

int32 FFastArraySerializer::GetUnresolvedMark(UNetDriver* Driver)
{
	return Driver ? Driver->GetUnresolvedReadCount() : 0;
}

// Without a driver nothing is kept and Redeliver is dropped.
void FFastArraySerializer::KeepPendingItem(UNetDriver* Driver, int32 From, int32 To, UObject* Object, const void* Array, int32 ReplicationID, TFunction<void()> Redeliver)
{
	if (Driver)
	{
		Driver->KeepPending(From, To, Object, Array, ReplicationID, MoveTemp(Redeliver));
	}
}

void FFastArraySerializer::ClearPendingItem(UNetDriver* Driver, UObject* Object, const void* Array, int32 ReplicationID)
{
	if (Driver)
	{
		Driver->ClearPending(Object, Array, ReplicationID);
	}
}

TArray<uint8> FFastArraySerializer::BytesSince(FArchive& Ar, int64 Start)
{
	return TavrinNet::BytesSince(Ar, Start);
}
