#include "RepLayout.h"
#include "Engine/NetDriver.h"
#include "Net/Serialization/FastArraySerializer.h"
#include "GameFramework/Actor.h"
#include "Components/ActorComponent.h"
#include "Serialization/Archive.h"
#include "Serialization/MemoryWriter.h"
#include "UObject/Class.h"
#include "UObject/ContainerProperties.h"
#include "UObject/ObjectReferenceProperties.h"
#include <cstring>
#include <map>
#include <memory>
#include <new>

namespace
{
	constexpr std::size_t ValueAlignment = 16;

	// Reads a block's entry count or entry index; a value of Limit or more marks the archive bad, so a
	// damaged block never indexes past the layout.
	bool ReadBelow(FArchive& Ar, uint32 Limit, uint32& OutValue)
	{
		OutValue = TavrinNet::ReadVarUInt(Ar);
		if (Ar.IsError() || OutValue >= Limit)
		{
			Ar.SetError();
			return false;
		}
		return true;
	}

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
		default:
			return true;
		}
	}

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
			UObject* Object = Ar.IsSaving() ? ObjectProperty->GetObjectPropertyValue(Value) : nullptr;
			Driver.SerializeObjectReference(Ar, Object, ObjectProperty->PropertyClass);
			if (Ar.IsLoading() && !Ar.IsError())
			{
				ObjectProperty->SetObjectPropertyValue(Value, Object);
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
				if (Ar.IsLoading() && !bSuccess)
				{
					Ar.SetError();
				}
				return;
			}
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

FNetValueBuffer::FNetValueBuffer(const FProperty* InProperty)
	: Property(InProperty)
	, Data(AllocateValue(InProperty->GetSize()))
{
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
			}
		}
	}
	return *Layout;
}

void FRepLayout::CaptureState(UObject* Object, UNetDriver& Driver, TArray<TArray<uint8>>& OutState) const
{
	OutState.Reset();
	for (const FRepLayoutEntry& Entry : Entries)
	{
		TArray<uint8>& Bytes = OutState.AddDefaulted_GetRef();
		if (Entry.DeltaStruct)
		{
			// A connection starts out holding nothing of a delta-serialised struct.
			continue;
		}
		FMemoryWriter Writer(Bytes);
		TavrinNet::SerializeValue(Writer, Entry.Property, Entry.Property->ContainerPtrToValuePtr<void>(Object), Driver);
	}
}

int32 FRepLayout::WriteChanged(FArchive& Ar, UObject* Object, UNetDriver& Driver, TArray<TArray<uint8>>& Shadow, const FReplicationFlags& Flags, int32* OutItems) const
{
	TArray<TArray<uint8>> Current;
	CaptureState(Object, Driver, Current);
	TArray<int32> Changed;
	for (int32 Index = 0; Index < Entries.Num(); ++Index)
	{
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
			Parms.OldState = Shadow.IsValidIndex(Index) ? &Shadow[Index] : nullptr;
			Parms.NewState = &NewState;
			Parms.Driver = &Driver;
			Parms.Object = Object;
			const bool bWritten = DeltaStruct->GetCppStructOps()->NetDeltaSerialize(Parms, Entries[Index].Property->ContainerPtrToValuePtr<void>(Object));
			if (Shadow.IsValidIndex(Index))
			{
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
	TavrinNet::WriteVarUInt(Ar, (uint32)Changed.Num());
	for (int32 Index : Changed)
	{
		TavrinNet::WriteVarUInt(Ar, (uint32)Index);
		Ar.Serialize(Current[Index].GetData(), Current[Index].Num());
		if (Shadow.IsValidIndex(Index) && !Entries[Index].DeltaStruct)
		{
			Shadow[Index] = Current[Index];
		}
	}
	return Changed.Num();
}

bool FRepLayout::ValidateBlock(FArchive& Ar, UObject* Object, UNetDriver& Driver) const
{
	uint32 Count = 0;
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

bool FRepLayout::ReceiveBlock(FArchive& Ar, UObject* Object, UNetDriver& Driver, TArray<FPendingRepNotify>& OutNotifies) const
{
	uint32 Count = 0;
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
		UFunction* Notify = Property->RepNotifyFunc.IsNone() ? nullptr : Object->FindFunction(Property->RepNotifyFunc);
		if (Entry.DeltaStruct)
		{
			// The struct applies the block to itself, item callbacks included; receiving it is the change.
			TSharedPtr<FNetValueBuffer> OldValue;
			if (Notify)
			{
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
		// Starting from the local value keeps the members that are not replicated.
		FNetValueBuffer Received(Property);
		Property->CopyCompleteValue(Received.Get(), Dest);
		TavrinNet::SerializeValue(Ar, Property, Received.Get(), Driver);
		if (Ar.IsError())
		{
			return false;
		}
		if (const FObjectPropertyBase* ObjectProperty = Property->ArrayDim == 1 ? CastField<FObjectPropertyBase>(Property) : nullptr)
		{
			Driver.ClearPendingReference(Object, ObjectProperty);
			if (Driver.GetLastUnresolvedReference().IsSet())
			{
				Driver.AddPendingReference(Object, ObjectProperty);
			}
		}
		const bool bChanged = !IsValueIdentical(Property, Received.Get(), Dest);
		if (Notify && (bChanged || Entry.RepNotifyCondition == REPNOTIFY_Always))
		{
			FPendingRepNotify& Pending = OutNotifies.AddDefaulted_GetRef();
			Pending.Object = Object;
			Pending.Function = Notify;
			Pending.Property = Property;
			Pending.OldValue = MakeShared<FNetValueBuffer>(Property);
			Property->CopyCompleteValue(Pending.OldValue->Get(), Dest);
		}
		Property->CopyCompleteValue(Dest, Received.Get());
	}
	return true;
}

namespace TavrinNet
{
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
		for (int32 Index = 0; Index < Property->ArrayDim && !Ar.IsError(); ++Index)
		{
			SerializeElement(Ar, Property, (uint8*)Value + Index * Property->ElementSize, Driver);
		}
	}

	void SerializeParms(FArchive& Ar, UFunction* Function, void* Parms, UNetDriver& Driver)
	{
		for (TFieldIterator<FProperty> It(Function); It && !Ar.IsError(); ++It)
		{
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
		Notifies.Reset();
	}
}
