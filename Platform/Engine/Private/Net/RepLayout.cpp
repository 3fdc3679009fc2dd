/*
 * Replicates the properties of actors and components as blocks of changed entries, and supplies
 * the value readers and writers that blocks and remote call parameters share. A layout is built
 * once per class from its default object, and an entry's position in it is the entry's name on the
 * wire, so both ends need the same order. Sending captures each value as bytes, compares them with
 * the connection's shadow and writes those that differ. Receiving decodes into scratch buffers,
 * copies into the object and gathers notifications, which RunRepNotifies runs afterwards. A
 * failure anywhere is signalled by the archive's error state.
 */
#include "RepLayout.h"
#include "Engine/NetDriver.h"
#include "Net/Serialization/FastArraySerializer.h"
#include "GameFramework/Actor.h"
#include "Components/ActorComponent.h"
#include "Serialization/Archive.h"
#include "Serialization/MemoryReader.h"
#include "Serialization/MemoryWriter.h"
#include "UObject/Class.h"
#include "UObject/UnrealType.h"
#include <cstring>
#include <map>
#include <memory>
#include <new>

namespace
{
	// AllocateValue and FreeValue must use the same alignment, because memory from an aligned new
	// has to go back through the matching aligned delete.
	constexpr std::size_t ValueAlignment = 16;

	// Reads a block's entry count or entry index; a value of Limit or more marks the archive bad, so a
	// damaged block never indexes past the layout.
	bool ReadBelow(FArchive& Ar, uint32 Limit, uint32& OutValue)
	{
		// A failed read also yields 0, which would pass the limit, so the archive's error state is
		// tested as well.
		OutValue = TavrinNet::ReadVarUInt(Ar);
		if (Ar.IsError() || OutValue >= Limit)
		{
			Ar.SetError();
			return false;
		}
		return true;
	}

	// Returns zeroed raw memory that the caller still has to initialise as a value. The size is at
	// least 1, so a function without parameters gets a usable block too.
	void* AllocateValue(int32 Size)
	{
		void* Data = ::operator new((std::size_t)FMath::Max(Size, 1), std::align_val_t(ValueAlignment));
		std::memset(Data, 0, (std::size_t)FMath::Max(Size, 1));
		return Data;
	}

	void FreeValue(void* Data)
	{
		::operator delete(Data, std::align_val_t(ValueAlignment));
	}

	// Decides on the sending side alone whether a connection gets an entry. A condition without a
	// case here admits the entry for every connection.
	bool IsAdmitted(ELifetimeCondition Condition, const FReplicationFlags& Flags)
	{
		switch (Condition)
		{
		case COND_InitialOnly:
			return Flags.bNetInitial;
		case COND_OwnerOnly:
			return Flags.bNetOwner;
		case COND_SkipOwner:
			return !Flags.bNetOwner;
		case COND_SimulatedOnly:
		case COND_SimulatedOrPhysics:
			return Flags.bNetSimulated;
		case COND_AutonomousOnly:
			return !Flags.bNetSimulated;
		default:
			return true;
		}
	}

	// Returns the struct only when the property is a single struct that can write deltas. A fixed
	// array of such structs gets null and travels by value like other properties.
	UScriptStruct* FindDeltaStruct(const FProperty* Property)
	{
		const FStructProperty* StructProperty = CastField<FStructProperty>(Property);
		if (!StructProperty || Property->ArrayDim != 1 || !StructProperty->Struct)
		{
			return nullptr;
		}
		UScriptStruct::ICppStructOps* Ops = StructProperty->Struct->GetCppStructOps();
		return Ops && Ops->HasNetDeltaSerializer() ? StructProperty->Struct : nullptr;
	}

	bool IsValueIdentical(const FProperty* Property, const void* A, const void* B)
	{
		for (int32 Index = 0; Index < Property->ArrayDim; ++Index)
		{
			if (!Property->Identical((const uint8*)A + Index * Property->ElementSize, (const uint8*)B + Index * Property->ElementSize))
			{
				return false;
			}
		}
		return true;
	}

	void SerializeElement(FArchive& Ar, const FProperty* Property, void* Value, UNetDriver& Driver)
	{
		if (const FObjectPropertyBase* ObjectProperty = CastField<FObjectPropertyBase>(Property))
		{
			// When loading, the reference starts as null and is stored only after a good read, so
			// a damaged one leaves the old pointer in Value.
			UObject* Object = Ar.IsSaving() ? ObjectProperty->GetObjectPropertyValue(Value) : nullptr;
			Driver.SerializeObjectReference(Ar, Object, ObjectProperty->PropertyClass);
			if (Ar.IsLoading() && !Ar.IsError())
			{
				ObjectProperty->SetObjectPropertyValue(Value, Object);
			}
			return;
		}
		if (const FArrayProperty* ArrayProperty = CastField<FArrayProperty>(Property))
		{
			// Element by element, so that references inside travel as they do anywhere else.
			FScriptArrayHelper Helper(ArrayProperty, Value);
			uint32 Count = (uint32)Helper.Num();
			if (Ar.IsSaving())
			{
				TavrinNet::WriteVarUInt(Ar, Count);
			}
			else
			{
				Count = TavrinNet::ReadVarUInt(Ar);
				// Every element takes at least one byte, so a larger count can only come from damaged data.
				if (Ar.IsError() || (int64)Count > Ar.TotalSize() - Ar.Tell())
				{
					Ar.SetError();
					return;
				}
				// Existing elements stay, keeping the members that are not replicated.
				Helper.Resize((int32)Count);
			}
			for (int32 Index = 0; Index < (int32)Count && !Ar.IsError(); ++Index)
			{
				TavrinNet::SerializeValue(Ar, ArrayProperty->Inner, Helper.GetRawPtr(Index), Driver);
			}
			return;
		}
		if (const FStructProperty* StructProperty = CastField<FStructProperty>(Property))
		{
			// A struct with its own wire form (quantised vectors, rotators) sends that instead of its members.
			UScriptStruct::ICppStructOps* Ops = StructProperty->Struct->GetCppStructOps();
			if (Ops && Ops->HasNetSerializer())
			{
				bool bSuccess = true;
				Ops->NetSerialize(Ar, nullptr, bSuccess, Value);
				// The struct reports a refused read through bSuccess alone. Turning it into an
				// archive error stops the loops above, which look at nothing else.
				if (Ar.IsLoading() && !bSuccess)
				{
					Ar.SetError();
				}
				return;
			}
			// Skipped members take no bytes, so both ends must pass over the same ones or the
			// members after them would be read from the wrong place.
			for (TFieldIterator<FProperty> It(StructProperty->Struct); It; ++It)
			{
				if (!It->HasAnyPropertyFlags(CPF_RepSkip))
				{
					TavrinNet::SerializeValue(Ar, *It, It->ContainerPtrToValuePtr<void>(Value), Driver);
				}
			}
			return;
		}
		Property->SerializeItem(Ar, Value, nullptr);
	}
}

namespace
{
	/**
	 * Reads one property's value over the local one (which keeps the members that are not
	 * replicated) and owes its notification if it changed. A value naming objects that are not here
	 * yet is kept and read again, and notified again, once one of them is.
	 */
	bool ReceiveValue(FArchive& Ar, UObject* Object, const FProperty* Property, ELifetimeRepNotifyCondition NotifyCondition, UNetDriver& Driver, TArray<FPendingRepNotify>& OutNotifies)
	{
		void* Dest = Property->ContainerPtrToValuePtr<void>(Object);
		const int64 Start = Ar.Tell();
		// Unresolved references are counted before and after the read; a higher count afterwards
		// means that this very value named objects that are not here yet.
		const int32 Mark = Driver.GetUnresolvedReadCount();
		FNetValueBuffer Received(Property);
		// Starting from the local value preserves members that are not sent, and decoding into a
		// copy leaves the object untouched if the read fails halfway.
		Property->CopyCompleteValue(Received.Get(), Dest);
		TavrinNet::SerializeValue(Ar, Property, Received.Get(), Driver);
		if (Ar.IsError())
		{
			return false;
		}
		const int32 End = Driver.GetUnresolvedReadCount();
		if (End > Mark)
		{
			TWeakObjectPtr<UObject> WeakObject(Object);
			UNetDriver* DriverPtr = &Driver;
			// The retry may run long after this archive and even the object are gone, so it owns a
			// copy of exactly this value's bytes and holds the object weakly.
			Driver.KeepPending(Mark, End, Object, Property, 0, [WeakObject, Property, DriverPtr, Bytes = TavrinNet::BytesSince(Ar, Start)]()
			{
				UObject* Owner = WeakObject.Get();
				if (!Owner)
				{
					return;
				}
				FMemoryReader Reader(Bytes);
				TArray<FPendingRepNotify> Notifies;
				// The first receipt has already served REPNOTIFY_Always, so the retry notifies
				// only if the value now differs. If a reference is still unresolved, this call
				// keeps the bytes again.
				ReceiveValue(Reader, Owner, Property, REPNOTIFY_OnChanged, *DriverPtr, Notifies);
				TavrinNet::RunRepNotifies(Notifies);
			});
		}
		else
		{
			// A newer value that resolved fully replaces any kept older one; otherwise the older
			// bytes could later be read again over it.
			Driver.ClearPending(Object, Property, 0);
		}
		UFunction* Notify = Property->RepNotifyFunc.IsNone() ? nullptr : Object->FindFunction(Property->RepNotifyFunc);
		// The comparison and the copy of the old value both have to happen before Dest is
		// overwritten below.
		const bool bChanged = !IsValueIdentical(Property, Received.Get(), Dest);
		if (Notify && (bChanged || NotifyCondition == REPNOTIFY_Always))
		{
			FPendingRepNotify& Pending = OutNotifies.AddDefaulted_GetRef();
			Pending.Object = Object;
			Pending.Function = Notify;
			Pending.Property = Property;
			Pending.OldValue = MakeShared<FNetValueBuffer>(Property);
			Property->CopyCompleteValue(Pending.OldValue->Get(), Dest);
		}
		Property->CopyCompleteValue(Dest, Received.Get());
		return true;
	}
}

FNetValueBuffer::FNetValueBuffer(const FProperty* InProperty)
	: Property(InProperty)
	, Data(AllocateValue(InProperty->GetSize()))
{
	// CopyCompleteValue assigns over an existing value, so the raw memory has to hold a
	// constructed one first.
	Property->InitializeValue(Data);
}

FNetValueBuffer::~FNetValueBuffer()
{
	Property->DestroyValue(Data);
	FreeValue(Data);
}

FNetParmsBuffer::FNetParmsBuffer(UFunction* InFunction)
	: Function(InFunction)
	, Data(AllocateValue(InFunction->ParmsSize))
{
	for (TFieldIterator<FProperty> It(Function); It; ++It)
	{
		It->InitializeValue_InContainer(Data);
	}
}

FNetParmsBuffer::~FNetParmsBuffer()
{
	// Values are destroyed while their memory is still held, so that strings and arrays among the
	// parameters release what they own.
	for (TFieldIterator<FProperty> It(Function); It; ++It)
	{
		It->DestroyValue_InContainer(Data);
	}
	FreeValue(Data);
}

const FRepLayout& FRepLayout::Get(UClass* Class)
{
	// Classes live until the object system shuts down, and so do their layouts.
	static std::map<const UClass*, std::unique_ptr<FRepLayout>> Layouts;
	std::unique_ptr<FRepLayout>& Layout = Layouts[Class];
	if (!Layout)
	{
		Layout = std::make_unique<FRepLayout>();
		TArray<FLifetimeProperty> Lifetime;
		// Class must not be null. A default object that is neither an actor nor a component leaves
		// the layout empty, and its blocks consist of a count of 0.
		UObject* Default = Class->GetDefaultObject();
		if (const AActor* Actor = Cast<AActor>(Default))
		{
			Actor->GetLifetimeReplicatedProps(Lifetime);
		}
		else if (const UActorComponent* Component = Cast<UActorComponent>(Default))
		{
			Component->GetLifetimeReplicatedProps(Lifetime);
		}
		for (const FLifetimeProperty& Entry : Lifetime)
		{
			if (Entry.Property)
			{
				Layout->Entries.Add(FRepLayoutEntry{Entry.Property, Entry.Condition, Entry.RepNotifyCondition, FindDeltaStruct(Entry.Property)});
				// The index is remembered so that WriteChanged and ReceiveBlock can count the
				// bytes spent on movement separately.
				if (Entry.Property->GetOwnerClass() == AActor::StaticClass() && Entry.Property->GetFName() == TEXT("ReplicatedMovement"))
				{
					Layout->MovementEntry = Layout->Entries.Num() - 1;
				}
			}
		}
	}
	return *Layout;
}

// OutState and OutAssetIds run parallel to Entries, one element per entry, and WriteChanged relies
// on that. A delta struct's element stays empty here.
void FRepLayout::CaptureState(UObject* Object, UNetDriver& Driver, TArray<TArray<uint8>>& OutState, TArray<TArray<uint32>>* OutAssetIds) const
{
	OutState.Reset();
	if (OutAssetIds)
	{
		OutAssetIds->Reset();
	}
	for (const FRepLayoutEntry& Entry : Entries)
	{
		TArray<uint8>& Bytes = OutState.AddDefaulted_GetRef();
		// Always captured with a sink, so that a value has one byte form whoever asks for it.
		TArray<uint32> AssetIds;
		if (!Entry.DeltaStruct)
		{
			// A connection starts out holding nothing of a delta-serialised struct.
			FMemoryWriter Writer(Bytes);
			// The caller's sink is set aside during the capture, so that ids in values that turn
			// out unchanged do not reach it. WriteChanged passes on those of the entries it
			// writes.
			TArray<uint32>* OuterSink = Driver.SetAssetIdSink(&AssetIds);
			TavrinNet::SerializeValue(Writer, Entry.Property, Entry.Property->ContainerPtrToValuePtr<void>(Object), Driver);
			Driver.SetAssetIdSink(OuterSink);
		}
		if (OutAssetIds)
		{
			OutAssetIds->Add(MoveTemp(AssetIds));
		}
	}
}

// Writes a block even if nothing changed, and returns the number of entries in it. With an empty
// Shadow every admitted plain value counts as changed and nothing is remembered.
int32 FRepLayout::WriteChanged(FArchive& Ar, UObject* Object, UNetDriver& Driver, TArray<TArray<uint8>>& Shadow, const FReplicationFlags& Flags, int32* OutItems, int64* OutMovementBytes) const
{
	TArray<TArray<uint8>> Current;
	TArray<TArray<uint32>> AssetIds;
	CaptureState(Object, Driver, Current, &AssetIds);
	TArray<int32> Changed;
	for (int32 Index = 0; Index < Entries.Num(); ++Index)
	{
		// The shadow of an entry that is held back stays as it was, so a difference is still found
		// once the flags admit the entry.
		if (!IsAdmitted(Entries[Index].Condition, Flags))
		{
			continue;
		}
		if (UScriptStruct* DeltaStruct = Entries[Index].DeltaStruct)
		{
			TArray<uint8> NewState;
			FMemoryWriter DeltaWriter(Current[Index]);
			FNetDeltaSerializeInfo Parms;
			Parms.Writer = &DeltaWriter;
			// For a delta struct the shadow holds the state the struct itself returned last time,
			// not the bytes of its value. Without a shadow it gets no old state to compare with.
			Parms.OldState = Shadow.IsValidIndex(Index) ? &Shadow[Index] : nullptr;
			Parms.NewState = &NewState;
			Parms.Driver = &Driver;
			Parms.Object = Object;
			TArray<uint32>* OuterSink = Driver.SetAssetIdSink(&AssetIds[Index]);
			const bool bWritten = DeltaStruct->GetCppStructOps()->NetDeltaSerialize(Parms, Entries[Index].Property->ContainerPtrToValuePtr<void>(Object));
			Driver.SetAssetIdSink(OuterSink);
			if (Shadow.IsValidIndex(Index))
			{
				// The new state is taken over even when the struct wrote nothing.
				Shadow[Index] = MoveTemp(NewState);
			}
			if (bWritten)
			{
				Changed.Add(Index);
				if (OutItems)
				{
					*OutItems += Parms.ItemsWritten;
				}
			}
			continue;
		}
		if (!Shadow.IsValidIndex(Index) || Shadow[Index] != Current[Index])
		{
			Changed.Add(Index);
		}
	}
	// The count precedes the entries, which is why the changed ones are collected first. If
	// entries 0 and 3 changed, the block is 2, 0, value, 3, value.
	TavrinNet::WriteVarUInt(Ar, (uint32)Changed.Num());
	for (int32 Index : Changed)
	{
		const int64 EntryStart = Ar.Tell();
		TavrinNet::WriteVarUInt(Ar, (uint32)Index);
		// No length is sent with the value, so the reader finds the next entry only by decoding
		// this one completely.
		Ar.Serialize(Current[Index].GetData(), Current[Index].Num());
		if (OutMovementBytes && Index == MovementEntry)
		{
			*OutMovementBytes += Ar.Tell() - EntryStart;
		}
		if (TArray<uint32>* Sink = Driver.GetAssetIdSink())
		{
			Sink->Append(AssetIds[Index]);
		}
		// A delta struct's shadow was already set above, and Current holds its delta here, which
		// must not replace that state.
		if (Shadow.IsValidIndex(Index) && !Entries[Index].DeltaStruct)
		{
			Shadow[Index] = Current[Index];
		}
	}
	return Changed.Num();
}

// Reads a block as ReceiveBlock would, but into scratch values that are thrown away. On success
// the archive stands past the block, so applying it afterwards means going back to its start.
bool FRepLayout::ValidateBlock(FArchive& Ar, UObject* Object, UNetDriver& Driver) const
{
	uint32 Count = 0;
	// The count may equal the number of entries, hence the added 1: with 5 entries, 5 passes and 6
	// is damage.
	if (!ReadBelow(Ar, (uint32)Entries.Num() + 1, Count))
	{
		return false;
	}
	for (uint32 Item = 0; Item < Count; ++Item)
	{
		uint32 Index = 0;
		if (!ReadBelow(Ar, (uint32)Entries.Num(), Index))
		{
			return false;
		}
		const FRepLayoutEntry& Entry = Entries[Index];
		FProperty* Property = Entry.Property;
		void* Dest = Property->ContainerPtrToValuePtr<void>(Object);
		if (Entry.DeltaStruct)
		{
			FNetDeltaSerializeInfo Parms;
			Parms.Reader = &Ar;
			Parms.Driver = &Driver;
			Parms.Object = Object;
			// The struct gets the live value here, so this flag is what tells it to read without
			// applying.
			Parms.bValidateOnly = true;
			if (!Entry.DeltaStruct->GetCppStructOps()->NetDeltaSerialize(Parms, Dest) || Ar.IsError())
			{
				Ar.SetError();
				return false;
			}
			continue;
		}
		FNetValueBuffer Received(Property);
		Property->CopyCompleteValue(Received.Get(), Dest);
		TavrinNet::SerializeValue(Ar, Property, Received.Get(), Driver);
		if (Ar.IsError())
		{
			return false;
		}
	}
	return true;
}

// Applies entries as they are read, so damage midway leaves the earlier ones in place.
// Notifications are only gathered, so that the caller can run them once the whole block has been
// applied.
bool FRepLayout::ReceiveBlock(FArchive& Ar, UObject* Object, UNetDriver& Driver, TArray<FPendingRepNotify>& OutNotifies, int64* OutMovementBytes) const
{
	uint32 Count = 0;
	if (!ReadBelow(Ar, (uint32)Entries.Num() + 1, Count))
	{
		return false;
	}
	for (uint32 Item = 0; Item < Count; ++Item)
	{
		const int64 EntryStart = Ar.Tell();
		uint32 Index = 0;
		if (!ReadBelow(Ar, (uint32)Entries.Num(), Index))
		{
			return false;
		}
		const FRepLayoutEntry& Entry = Entries[Index];
		FProperty* Property = Entry.Property;
		if (Entry.DeltaStruct)
		{
			void* Dest = Property->ContainerPtrToValuePtr<void>(Object);
			UFunction* Notify = Property->RepNotifyFunc.IsNone() ? nullptr : Object->FindFunction(Property->RepNotifyFunc);
			// The struct applies the block to itself, item callbacks included; receiving it is the change.
			TSharedPtr<FNetValueBuffer> OldValue;
			if (Notify)
			{
				// The struct changes itself in place, so the value the notification may want has
				// to be copied before the read.
				OldValue = MakeShared<FNetValueBuffer>(Property);
				Property->CopyCompleteValue(OldValue->Get(), Dest);
			}
			FNetDeltaSerializeInfo Parms;
			Parms.Reader = &Ar;
			Parms.Driver = &Driver;
			Parms.Object = Object;
			if (!Entry.DeltaStruct->GetCppStructOps()->NetDeltaSerialize(Parms, Dest) || Ar.IsError())
			{
				Ar.SetError();
				return false;
			}
			if (Notify)
			{
				FPendingRepNotify& Pending = OutNotifies.AddDefaulted_GetRef();
				Pending.Object = Object;
				Pending.Function = Notify;
				Pending.Property = Property;
				Pending.OldValue = OldValue;
			}
			continue;
		}
		if (!ReceiveValue(Ar, Object, Property, Entry.RepNotifyCondition, Driver, OutNotifies))
		{
			return false;
		}
		if (OutMovementBytes && (int32)Index == MovementEntry)
		{
			*OutMovementBytes += Ar.Tell() - EntryStart;
		}
	}
	return true;
}

namespace TavrinNet
{
	// Ar must be a loading archive that can seek. Reading the span again brings it back to the
	// position it had on entry.
	TArray<uint8> BytesSince(FArchive& Ar, int64 Start)
	{
		const int64 End = Ar.Tell();
		TArray<uint8> Bytes;
		Bytes.SetNumUninitialized((int32)(End - Start));
		Ar.Seek(Start);
		Ar.Serialize(Bytes.GetData(), Bytes.Num());
		return Bytes;
	}

	// Writes seven bits per byte, lowest first, with the top bit set while more follow. 300
	// becomes 0xAC 0x02: 44 with the top bit set, then 2. The loop body runs before its test, so 0
	// still takes one byte.
	void WriteVarUInt(FArchive& Ar, uint32 Value)
	{
		do
		{
			uint8 Byte = (uint8)(Value & 0x7f);
			Value >>= 7;
			if (Value)
			{
				Byte |= 0x80;
			}
			Ar << Byte;
		} while (Value);
	}

	uint32 ReadVarUInt(FArchive& Ar)
	{
		uint32 Value = 0;
		// Shifts of 0 to 28 allow five bytes, enough for 32 bits; a fifth byte that announces
		// another is damage. 0xAC 0x02 gives 44 + (2 << 7) = 300.
		for (int32 Shift = 0; Shift < 35; Shift += 7)
		{
			uint8 Byte = 0;
			Ar << Byte;
			if (Ar.IsError())
			{
				return 0;
			}
			Value |= (uint32)(Byte & 0x7f) << Shift;
			if ((Byte & 0x80) == 0)
			{
				return Value;
			}
		}
		Ar.SetError();
		return 0;
	}

	void SerializeValue(FArchive& Ar, const FProperty* Property, void* Value, UNetDriver& Driver)
	{
		// A fixed array is sent without a count, since its size is part of the property. Arrays
		// and structs come back here from SerializeElement for their inner values.
		for (int32 Index = 0; Index < Property->ArrayDim && !Ar.IsError(); ++Index)
		{
			SerializeElement(Ar, Property, (uint8*)Value + Index * Property->ElementSize, Driver);
		}
	}

	void SerializeParms(FArchive& Ar, UFunction* Function, void* Parms, UNetDriver& Driver)
	{
		for (TFieldIterator<FProperty> It(Function); It && !Ar.IsError(); ++It)
		{
			// Return values are left out, and the rest travel in field order without names, so
			// both ends need the same signature.
			if (It->HasAnyPropertyFlags(CPF_Parm) && !It->HasAnyPropertyFlags(CPF_ReturnParm))
			{
				SerializeValue(Ar, *It, It->ContainerPtrToValuePtr<void>(Parms), Driver);
			}
		}
	}

	void RunRepNotifies(TArray<FPendingRepNotify>& Notifies)
	{
		for (FPendingRepNotify& Pending : Notifies)
		{
			// The object may have gone since its value was received, for instance through an
			// earlier notification in this list.
			UObject* Object = Pending.Object.Get();
			if (!Object)
			{
				continue;
			}
			FProperty* Parameter = nullptr;
			for (TFieldIterator<FProperty> It(Pending.Function); It; ++It)
			{
				if (It->HasAnyPropertyFlags(CPF_Parm) && !It->HasAnyPropertyFlags(CPF_ReturnParm))
				{
					Parameter = *It;
					break;
				}
			}
			// The old value is passed only if the function's first parameter has the property's
			// exact type, since it is copied in as that type. Otherwise the function runs with
			// freshly initialised parameters.
			if (Parameter && Parameter->SameType(Pending.Property))
			{
				FNetParmsBuffer Parms(Pending.Function);
				Pending.Property->CopyCompleteValue(Parameter->ContainerPtrToValuePtr<void>(Parms.Get()), Pending.OldValue->Get());
				Object->ProcessEvent(Pending.Function, Parms.Get());
			}
			else
			{
				FNetParmsBuffer Parms(Pending.Function);
				Object->ProcessEvent(Pending.Function, Parms.Get());
			}
		}
		// The list is emptied so that a caller reusing it does not run the same notifications
		// twice.
		Notifies.Reset();
	}
}
