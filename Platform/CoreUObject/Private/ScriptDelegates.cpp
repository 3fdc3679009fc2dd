// Dynamic delegates and the weak object pointers they hold.
#include "UObject/ScriptDelegates.h"

#include "ObjectSystemInternals.h"
#include "UObject/Class.h"
#include "UObject/UObjectArray.h"
#include "UObject/UnrealType.h"
#include "UObject/WeakObjectPtr.h"

#include <new>

// ---- weak pointers

FWeakObjectPtr& FWeakObjectPtr::operator=(const UObject* Object)
{
	// The address is checked before GetIndex reads the index through it, so a pointer to an object
	// that is no longer live resets this one and is not dereferenced.
	if (Object && FObjectSystemInternals::IsLiveAddress(Object))
	{
		ObjectIndex = FObjectSystemInternals::GetIndex(Object);
		const FUObjectItem* Item = GUObjectArray.IndexToObject(ObjectIndex);
		// Index and serial number are stored as a pair: the index finds the slot, the serial
		// number tells whether the slot still has the same occupant.
		ObjectSerialNumber = Item ? Item->SerialNumber : 0;
	}
	else
	{
		Reset();
	}
	return *this;
}

// Resolves through the array and never through a stored address. A pointer holding index 7 and
// serial 3 gives nullptr once slot 7 carries serial 4. Objects pending kill are still returned
// here.
UObject* FWeakObjectPtr::GetEvenIfUnreachable() const
{
	const FUObjectItem* Item = GUObjectArray.IndexToObject(ObjectIndex);
	return (Item && Item->SerialNumber == ObjectSerialNumber) ? Item->Object : nullptr;
}

// The stricter lookup: an object marked pending kill counts as gone although its slot still
// matches.
UObject* FWeakObjectPtr::Get() const
{
	UObject* Object = GetEvenIfUnreachable();
	return (Object && !Object->IsPendingKill()) ? Object : nullptr;
}

// ---- single delegates

void FScriptDelegate::BindUFunction(UObject* InObject, const FName& InFunctionName)
{
	// Nothing is looked up at this point. A wrong function name shows only later, as false from
	// IsBound or as a failed check in ProcessDelegate.
	Object = InObject;
	FunctionName = InFunctionName;
}

void FScriptDelegate::Unbind()
{
	Object.Reset();
	FunctionName = NAME_None;
}

// Needs a live object, a name and a function of that name on the object, so true means
// ProcessDelegate can find its target.
bool FScriptDelegate::IsBound() const
{
	UObject* Bound = Object.Get();
	return Bound && !FunctionName.IsNone() && Bound->FindFunction(FunctionName) != nullptr;
}

bool FScriptDelegate::IsBoundToObject(const void* InUserObject) const
{
	// Without the null test, a delegate with no object would match a null argument, since both
	// sides would be nullptr.
	return InUserObject && Object.Get() == InUserObject;
}

// Also matches an object pending kill, which lets the multicast removals find its bindings while
// it is being torn down.
bool FScriptDelegate::IsBoundToObjectEvenIfUnreachable(const void* InUserObject) const
{
	return InUserObject && Object.GetEvenIfUnreachable() == InUserObject;
}

FString FScriptDelegate::ToString() const
{
	UObject* Bound = Object.Get();
	return Bound ? Bound->GetPathName() + TEXT(".") + FunctionName.ToString() : FString(TEXT("<Unbound>"));
}

void FScriptDelegate::ProcessDelegate(void* Parameters) const
{
	UObject* Bound = Object.Get();
	// Calling an unbound delegate is a programming error and not a quiet no-op; callers must test
	// first, as ProcessMulticastDelegate does.
	checkf(Bound, TEXT("ProcessDelegate called on an unbound or dead delegate (%s)"), *FunctionName.ToString());
	Bound->ProcessEvent(Bound->FindFunctionChecked(FunctionName), Parameters);
}

// ---- multicast delegates

bool FMulticastScriptDelegate::IsBound() const
{
	// Looks for an object only. Unlike the single delegate's IsBound, it does not ask whether the
	// function exists.
	for (const FScriptDelegate& Delegate : InvocationList)
	{
		if (Delegate.GetUObject())
		{
			return true;
		}
	}
	return false;
}

bool FMulticastScriptDelegate::Contains(const FScriptDelegate& InDelegate) const
{
	for (const FScriptDelegate& Delegate : InvocationList)
	{
		if (Delegate == InDelegate)
		{
			return true;
		}
	}
	return false;
}

bool FMulticastScriptDelegate::Contains(const UObject* InObject, FName InFunctionName) const
{
	for (const FScriptDelegate& Delegate : InvocationList)
	{
		if (Delegate.GetFunctionName() == InFunctionName && Delegate.IsBoundToObjectEvenIfUnreachable(InObject))
		{
			return true;
		}
	}
	return false;
}

// As the engine does, an add first drops the bindings whose object is gone, so that a list bound
// again and again by short-lived objects does not grow without end.
void FMulticastScriptDelegate::Add(const FScriptDelegate& InDelegate)
{
	CompactInvocationList();
	InvocationList.Add(InDelegate);
}

void FMulticastScriptDelegate::AddUnique(const FScriptDelegate& InDelegate)
{
	CompactInvocationList();
	if (!Contains(InDelegate))
	{
		InvocationList.Add(InDelegate);
	}
}

void FMulticastScriptDelegate::Remove(const FScriptDelegate& InDelegate)
{
	// Walks from the end because RemoveAt moves the later entries down; going forward would skip
	// the entry after each removal. The loop does not stop at the first match, so duplicates go
	// too.
	for (int32 Index = InvocationList.Num() - 1; Index >= 0; --Index)
	{
		if (InvocationList[Index] == InDelegate)
		{
			InvocationList.RemoveAt(Index);
		}
	}
}

void FMulticastScriptDelegate::Remove(const UObject* InObject, FName InFunctionName)
{
	for (int32 Index = InvocationList.Num() - 1; Index >= 0; --Index)
	{
		const FScriptDelegate& Delegate = InvocationList[Index];
		// The Delegate reference points into the list, so it must not be used after RemoveAt.
		if (Delegate.GetFunctionName() == InFunctionName && Delegate.IsBoundToObjectEvenIfUnreachable(InObject))
		{
			InvocationList.RemoveAt(Index);
		}
	}
}

// Ignores the function name, so an object bound through several functions loses all its bindings
// in one call. A null object matches nothing and removes nothing.
void FMulticastScriptDelegate::RemoveAll(const UObject* InObject)
{
	for (int32 Index = InvocationList.Num() - 1; Index >= 0; --Index)
	{
		if (InvocationList[Index].IsBoundToObjectEvenIfUnreachable(InObject))
		{
			InvocationList.RemoveAt(Index);
		}
	}
}

FString FMulticastScriptDelegate::ToString() const
{
	TArray<FString> Parts;
	for (const FScriptDelegate& Delegate : InvocationList)
	{
		Parts.Add(Delegate.ToString());
	}
	return FString(TEXT("[")) + FString::Join(Parts, TEXT(", ")) + TEXT("]");
}

// Gives one entry per live binding, so an object bound twice appears twice.
TArray<UObject*> FMulticastScriptDelegate::GetAllObjects() const
{
	TArray<UObject*> Result;
	for (const FScriptDelegate& Delegate : InvocationList)
	{
		if (UObject* Object = Delegate.GetUObject())
		{
			Result.Add(Object);
		}
	}
	return Result;
}

void FMulticastScriptDelegate::ProcessMulticastDelegate(void* Parameters) const
{
	// Dead bindings are dropped first; the copy keeps the call safe against listeners that
	// change the list while they run.
	for (int32 Index = InvocationList.Num() - 1; Index >= 0; --Index)
	{
		if (InvocationList[Index].IsCompactable())
		{
			InvocationList.RemoveAt(Index);
		}
	}
	// Because of the copy, a listener added during the call first runs at the next one, and a
	// listener removed during the call still runs if its object is alive. All of them receive the
	// same Parameters block.
	const TArray<FScriptDelegate> Snapshot = InvocationList;
	for (const FScriptDelegate& Delegate : Snapshot)
	{
		// A listener earlier in this call may have killed this one's object.
		if (Delegate.GetUObject())
		{
			Delegate.ProcessDelegate(Parameters);
		}
	}
}

// ---- parameter blocks of delegate calls

namespace UE::CoreUObject::Private
{
	// Reduces the text of a member function pointer to the bare name: "&AMyActor::OnHit" gives
	// "OnHit". The search runs from the end, so with nested scopes the last "::" counts. The '&'
	// is still there only when the text has no scope.
	FName GetTrimmedMemberFunctionName(const TCHAR* InMacroFunctionName)
	{
		const FString Text(InMacroFunctionName);
		const int32 Separator = Text.Find(TEXT("::"), ESearchCase::CaseSensitive, ESearchDir::FromEnd);
		FString Name = Separator == INDEX_NONE ? Text : Text.Mid(Separator + 2);
		Name.TrimStartAndEndInline();
		Name.RemoveFromStart(TEXT("&"));
		return FName(*Name);
	}

	// Returns a constructed block that the caller owns and must hand to FreeParms with the same
	// Signature, because the signature's layout decides what gets destroyed.
	void* AllocateParms(UFunction* Signature)
	{
		// A signature without parameters may have size 0; one byte still gives it a block of its
		// own.
		const int32 Size = FMath::Max(Signature->GetStructureSize(), 1);
		void* Parms = ::operator new((std::size_t)Size, std::align_val_t(16));
		Signature->InitializeStruct(Parms);
		return Parms;
	}

	void FreeParms(UFunction* Signature, void* Parms)
	{
		// The values are destroyed before their memory goes, or strings and arrays among the
		// parameters would leak. The alignment in the delete must equal the 16 used by
		// AllocateParms.
		Signature->DestroyStruct(Parms);
		::operator delete(Parms, std::align_val_t(16));
	}

	// ParmIndex counts from 0 and leaves out the return value wherever it is declared. With a
	// return value followed by A and B, index 1 gives B.
	void* GetParmAddress(UFunction* Signature, void* Parms, int32 ParmIndex)
	{
		int32 Index = 0;
		for (TFieldIterator<FProperty> It(Signature); It; ++It)
		{
			if (It->HasAnyPropertyFlags(CPF_ReturnParm))
			{
				continue;
			}
			if (Index++ == ParmIndex)
			{
				return It->ContainerPtrToValuePtr<void>(Parms);
			}
		}
		checkf(false, TEXT("%s has no parameter %d"), *Signature->GetName(), ParmIndex);
		return nullptr;
	}

	// The address lies inside Parms, so the result must be read or copied before FreeParms.
	void* GetReturnAddress(UFunction* Signature, void* Parms)
	{
		FProperty* Return = Signature->GetReturnProperty();
		checkf(Return, TEXT("%s returns nothing"), *Signature->GetName());
		return Return->ContainerPtrToValuePtr<void>(Parms);
	}
}

// Const callers can reach this because only dead bindings go, though the list itself does change:
// indices and references into it don't survive the call.
void FMulticastScriptDelegate::CompactInvocationList() const
{
	for (int32 Index = InvocationList.Num() - 1; Index >= 0; --Index)
	{
		if (InvocationList[Index].IsCompactable())
		{
			InvocationList.RemoveAt(Index);
		}
	}
}
