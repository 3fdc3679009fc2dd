// How one class's replicated state goes on the wire: its lifetime properties, their values as
// bytes, and applying received values with the notifications they call for.
#pragma once

#include "CoreMinimal.h"
#include "Net/UnrealNetwork.h"
#include "UObject/WeakObjectPtrTemplates.h"
#include "Templates/SharedPointer.h"

class UNetDriver;
class UFunction;
class FArchive;

/** Storage for one property's value outside its owner, constructed and destroyed through the property. */
class FNetValueBuffer
{
public:
	explicit FNetValueBuffer(const FProperty* InProperty);
	~FNetValueBuffer();
	FNetValueBuffer(const FNetValueBuffer&) = delete;
	FNetValueBuffer& operator=(const FNetValueBuffer&) = delete;
	void* Get() const { return Data; }

private:
	const FProperty* Property;
	void* Data;
};

/** A ReplicatedUsing function owed after a block of values has been applied. */
struct FPendingRepNotify
{
	TWeakObjectPtr<UObject> Object;
	UFunction* Function = nullptr;
	const FProperty* Property = nullptr;
	TSharedPtr<FNetValueBuffer> OldValue;
};

struct FRepLayoutEntry
{
	FProperty* Property = nullptr;
	ELifetimeCondition Condition = COND_None;
	ELifetimeRepNotifyCondition RepNotifyCondition = REPNOTIFY_OnChanged;
	/** Set for a struct with its own per-connection delta form: its shadow is that form's state, not its value. */
	UScriptStruct* DeltaStruct = nullptr;
};

/** The conditions of one connection for one actor. */
struct FReplicationFlags
{
	bool bNetOwner = false;
	bool bNetInitial = false;
	/** The receiving machine simulates the actor (it is not its autonomous proxy). */
	bool bNetSimulated = true;
};

class FRepLayout
{
public:
	/** The layout of Class, built once from its default object's lifetime properties. */
	static const FRepLayout& Get(UClass* Class);

	TArray<FRepLayoutEntry> Entries;
	/** The entry of an actor's ReplicatedMovement, which the traffic ledgers count apart; none for other layouts. */
	int32 MovementEntry = INDEX_NONE;

	/** The current value of every entry as bytes; OutAssetIds, if given, gets the asset ids each entry names. */
	void CaptureState(UObject* Object, UNetDriver& Driver, TArray<TArray<uint8>>& OutState, TArray<TArray<uint32>>* OutAssetIds = nullptr) const;
	/**
	 * Writes the entries whose value differs from Shadow and whose condition admits them, and moves
	 * Shadow to the values written. Returns how many were written; OutItems, if given, grows by the
	 * fast-array items among them. The asset ids the written values name go to the driver's sink.
	 * OutMovementBytes, if given, grows by the bytes the movement entry took (its index and value).
	 */
	int32 WriteChanged(FArchive& Ar, UObject* Object, UNetDriver& Driver, TArray<TArray<uint8>>& Shadow, const FReplicationFlags& Flags, int32* OutItems = nullptr, int64* OutMovementBytes = nullptr) const;
	/** Applies a block written by WriteChanged; the notifications it calls for go to OutNotifies. OutMovementBytes as for WriteChanged. */
	bool ReceiveBlock(FArchive& Ar, UObject* Object, UNetDriver& Driver, TArray<FPendingRepNotify>& OutNotifies, int64* OutMovementBytes = nullptr) const;
	/** Reads a block as ReceiveBlock would, into scratch values: whether it reads whole. Object is left as it was. */
	bool ValidateBlock(FArchive& Ar, UObject* Object, UNetDriver& Driver) const;
};

namespace TavrinNet
{
	void WriteVarUInt(FArchive& Ar, uint32 Value);
	uint32 ReadVarUInt(FArchive& Ar);
	/** The bytes Ar has read since Start, read again; what a pending value is read from once it resolves. */
	TArray<uint8> BytesSince(FArchive& Ar, int64 Start);
	/**
	 * One property's value (every element of a fixed array). A struct with the WithNetSerializer trait
	 * goes in its own NetSerialize form; other structs member by member, NotReplicated members skipped both ways.
	 */
	void SerializeValue(FArchive& Ar, const FProperty* Property, void* Value, UNetDriver& Driver);
	/** A function's parameter block, parameters in order, the return value left out. */
	void SerializeParms(FArchive& Ar, UFunction* Function, void* Parms, UNetDriver& Driver);
	/** Runs the owed notifications, in the order they were collected. */
	void RunRepNotifies(TArray<FPendingRepNotify>& Notifies);
}

/** A function's parameter block, constructed and destroyed through its parameter properties. */
class FNetParmsBuffer
{
public:
	explicit FNetParmsBuffer(UFunction* InFunction);
	~FNetParmsBuffer();
	FNetParmsBuffer(const FNetParmsBuffer&) = delete;
	FNetParmsBuffer& operator=(const FNetParmsBuffer&) = delete;
	void* Get() const { return Data; }

private:
	UFunction* Function;
	void* Data;
};
