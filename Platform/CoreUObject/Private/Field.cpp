// FField and the parts of FProperty every property shares.
#include "UObject/Field.h"

#include "PropertyText.h"
#include "UObject/Class.h"
#include "UObject/UnrealType.h"

#include <cstring>

FName FFieldVariant::GetFName() const
{
	if (Object)
	{
		return Object->GetFName();
	}
	return Field ? Field->GetFName() : FName(NAME_None);
}

FField::FField(FFieldVariant InOwner, FName InName, EObjectFlags InFlags)
	: Owner(InOwner)
	, NamePrivate(InName)
	, FlagsPrivate(InFlags)
{
}

FField::~FField() = default;

UObject* FField::GetOwnerUObject() const
{
	// A field may be owned by another field, as an inner property is by its container, so the walk
	// goes up until it meets a UObject or an empty owner.
	FFieldVariant Current = Owner;
	while (Current.IsValid() && !Current.IsUObject())
	{
		Current = Current.ToField()->GetOwnerVariant();
	}
	return Current.ToUObject();
}

UStruct* FField::GetOwnerStruct() const
{
	// Only the nearest owning object is considered; if it is not a UStruct the result is null.
	// GetOwnerClass, by contrast, goes on through the outers.
	return dynamic_cast<UStruct*>(GetOwnerUObject());
}

UClass* FField::GetOwnerClass() const
{
	// For a function's parameter the nearest object is the function, so the class is found one or
	// more outers further up.
	for (UObject* Object = GetOwnerUObject(); Object; Object = Object->GetOuter())
	{
		if (UClass* Class = dynamic_cast<UClass*>(Object))
		{
			return Class;
		}
	}
	return nullptr;
}

FString FField::GetPathName() const
{
	// Each owning field adds its own step by recursion: a field Item inside Items, owned by an
	// object with path P, gives "P:Items:Item".
	FString Prefix;
	if (Owner.IsUObject())
	{
		Prefix = Owner.ToUObject()->GetPathName() + TEXT(":");
	}
	else if (Owner.ToField())
	{
		Prefix = Owner.ToField()->GetPathName() + TEXT(":");
	}
	return Prefix + GetName();
}

FString FField::GetFullName() const
{
	return GetClass()->GetName() + TEXT(" ") + GetPathName();
}

const FString* FField::FindMetaData(const FName& Key) const
{
	return MetaDataMap.Find(Key);
}

const FString& FField::GetMetaData(const FName& Key) const
{
	// The result is a reference, so a missing key needs a string that outlives the call. Callers
	// that must tell a missing key from an empty value use FindMetaData.
	static const FString Empty;
	const FString* Found = MetaDataMap.Find(Key);
	return Found ? *Found : Empty;
}

void FField::SetMetaData(const FName& Key, FString InValue)
{
	MetaDataMap.Add(Key, MoveTemp(InValue));
}

bool FField::GetBoolMetaData(const TCHAR* Key) const
{
	const FString* Found = FindMetaData(Key);
	// A key present without a value counts as true, as does "true" in any case. Other texts, "1"
	// included, are false.
	return Found && (Found->IsEmpty() || Found->Equals(FString(TEXT("true")), ESearchCase::IgnoreCase));
}

int32 FField::GetIntMetaData(const TCHAR* Key) const
{
	const FString* Found = FindMetaData(Key);
	return Found ? FCString::Atoi(**Found) : 0;
}

// ---- FProperty

FProperty::FProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjectFlags, int32 InOffset, EPropertyFlags InFlags, int32 InElementSize)
	: FField(InOwner, InName, InObjectFlags)
	, ElementSize(InElementSize)
	, PropertyFlags(InFlags)
	, Offset_Internal(InOffset)
{
}

bool FProperty::SameType(const FProperty* Other) const
{
	// Only the property classes are compared here; element size, flags and offset play no part.
	return Other && GetClass() == Other->GetClass();
}

bool FProperty::Identical_InContainer(const void* A, const void* B, int32 ArrayIndex, uint32 PortFlags) const
{
	// A null B is passed on as null. Adding the property's offset to it would give a pointer that
	// looks valid but leads nowhere.
	return Identical(ContainerPtrToValuePtr<void>(A, ArrayIndex), B ? ContainerPtrToValuePtr<void>(B, ArrayIndex) : nullptr, PortFlags);
}

bool FProperty::ExportText_Direct(FString& ValueStr, const void* Data, const void* Delta, UObject* Parent, int32 PortFlags, UObject* ExportRootScope) const
{
	ExportTextItem(ValueStr, Data, Delta, Parent, PortFlags, ExportRootScope);
	return true;
}

bool FProperty::ExportText_InContainer(int32 Index, FString& ValueStr, const void* Data, const void* Delta, UObject* Parent, int32 PortFlags, UObject* ExportRootScope) const
{
	// Delta is optional and stays null for the same reason as B in Identical_InContainer.
	return ExportText_Direct(ValueStr, ContainerPtrToValuePtr<void>(Data, Index), Delta ? ContainerPtrToValuePtr<void>(Delta, Index) : nullptr, Parent, PortFlags, ExportRootScope);
}

const TCHAR* FProperty::ImportText(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const
{
	if (!Buffer)
	{
		return nullptr;
	}
	// Leading whitespace is skipped here, so ImportText_Internal starts at the first character of
	// the value.
	return ImportText_Internal(UE::CoreUObject::PropertyText::SkipWhitespace(Buffer), Data, PortFlags, OwnerObject, ErrorText);
}

void FProperty::InitializeValueInternal(void* Dest) const
{
	// Zero bytes must be a valid value of the type for this to suit it. GetSize() bytes are
	// cleared here, but ClearValueInternal clears a single ElementSize.
	std::memset(Dest, 0, (std::size_t)GetSize());
}

void FProperty::CopyValuesInternal(void* Dest, const void* Src, int32 Count) const
{
	// This is a plain byte copy: Count 3 with ElementSize 8 copies 24 bytes. The ranges must not
	// overlap, and a type that owns memory through a pointer would end up sharing it.
	std::memcpy(Dest, Src, (std::size_t)(Count * ElementSize));
}

void FProperty::ClearValueInternal(void* Data) const
{
	std::memset(Data, 0, (std::size_t)ElementSize);
}
