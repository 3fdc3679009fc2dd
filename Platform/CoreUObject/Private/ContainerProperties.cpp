// Arrays, sets and maps: "(a,b)" and "((k,v),...)" text, counted binary form.
#include "PropertyText.h"
#include "Serialization/Archive.h"
#include "UObject/UnrealType.h"

#include <new>

using namespace UE::CoreUObject::PropertyText;

namespace
{
	/** One element's storage, constructed and destroyed by its property. */
	class FScratchValue
	{
	public:
		// An alignment of 0 or less becomes 1, because the aligned operator new needs a power of
		// two. The memory is zeroed before the property initializes it, so bytes that
		// InitializeValue leaves alone have a known value.
		explicit FScratchValue(const FProperty* InProperty)
			: Property(InProperty)
			, Alignment((std::size_t)(InProperty->GetMinAlignment() > 0 ? InProperty->GetMinAlignment() : 1))
		{
			Memory = ::operator new((std::size_t)Property->GetSize(), std::align_val_t(Alignment));
			std::memset(Memory, 0, (std::size_t)Property->GetSize());
			Property->InitializeValue(Memory);
		}
		~FScratchValue()
		{
			// The value goes first, while its memory still exists. The delete below must be given
			// the same alignment as the new in the constructor.
			Property->DestroyValue(Memory);
			::operator delete(Memory, std::align_val_t(Alignment));
		}
		// A copy would hold the same memory, and both destructors would destroy and free it.
		FScratchValue(const FScratchValue&) = delete;
		FScratchValue& operator=(const FScratchValue&) = delete;

		void* Get() const { return Memory; }

	private:
		const FProperty* Property;
		std::size_t Alignment;
		void* Memory = nullptr;
	};

	// Returns the position after the bracket and any blanks, so "( )" leaves the cursor on ')' and
	// the caller's loop ends without an element. Blanks in front of the bracket are not skipped
	// here.
	const TCHAR* ExpectOpen(const TCHAR* Buffer, const FProperty* Property, FOutputDevice* ErrorText)
	{
		if (*Buffer != '(')
		{
			ReportImportError(ErrorText, FString::Printf(TEXT("expected '(' for %s"), *Property->GetName()));
			return nullptr;
		}
		return SkipWhitespace(Buffer + 1);
	}

	/** After an element: skips a ',' or stops before ')'; nullptr on anything else. */
	const TCHAR* AfterElement(const TCHAR* Buffer, const FProperty* Property, FOutputDevice* ErrorText)
	{
		// For "1 , 2)" the cursor ends on the 2. Since the comma is consumed, "(1,)" leaves the
		// caller on ')' and reads as one element. The end of the text is neither ',' nor ')', so
		// an unclosed list fails here.
		Buffer = SkipWhitespace(Buffer);
		if (*Buffer == ',')
		{
			return SkipWhitespace(Buffer + 1);
		}
		if (*Buffer == ')')
		{
			return Buffer;
		}
		ReportImportError(ErrorText, FString::Printf(TEXT("expected ',' or ')' in %s"), *Property->GetName()));
		return nullptr;
	}
}

// ---- arrays

FArrayProperty::FArrayProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjectFlags, int32 InOffset, EPropertyFlags InFlags, int32 InElementSize, int32 InAlignment, const FScriptArrayOps* InOps)
	: FProperty(InOwner, InName, InObjectFlags, InOffset, InFlags, InElementSize)
	, Ops(InOps)
	, Alignment(InAlignment)
{
}

FArrayProperty::~FArrayProperty()
{
	// The array property owns the property that describes its elements.
	delete Inner;
}

FString FArrayProperty::GetCPPType(FString* ExtendedTypeText, uint32 CPPExportFlags) const
{
	(void)ExtendedTypeText;
	(void)CPPExportFlags;
	return FString::Printf(TEXT("TArray<%s>"), *Inner->GetCPPType());
}

bool FArrayProperty::SameType(const FProperty* Other) const
{
	// The base test must come first: the cast relies on Other having been accepted as the same
	// kind of property.
	return FProperty::SameType(Other) && Inner->SameType(static_cast<const FArrayProperty*>(Other)->Inner);
}

// A null B stands for an empty array. Elements are compared by position, so (1,2) and (2,1)
// differ.
bool FArrayProperty::Identical(const void* A, const void* B, uint32 PortFlags) const
{
	FScriptArrayHelper HelperA(this, A);
	if (!B)
	{
		return HelperA.Num() == 0;
	}
	FScriptArrayHelper HelperB(this, B);
	if (HelperA.Num() != HelperB.Num())
	{
		return false;
	}
	for (int32 Index = 0; Index < HelperA.Num(); ++Index)
	{
		if (!Inner->Identical(HelperA.GetRawPtr(Index), HelperB.GetRawPtr(Index), PortFlags))
		{
			return false;
		}
	}
	return true;
}

void FArrayProperty::ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope) const
{
	(void)DefaultValue;
	FScriptArrayHelper Helper(this, PropertyValue);
	ValueStr += TEXT("(");
	for (int32 Index = 0; Index < Helper.Num(); ++Index)
	{
		if (Index > 0)
		{
			ValueStr += TEXT(",");
		}
		// PPF_Delimited tells the element that it sits between separators, so that text which
		// could be mistaken for them can be quoted. The import passes the same flag.
		Inner->ExportTextItem(ValueStr, Helper.GetRawPtr(Index), nullptr, Parent, PortFlags | PPF_Delimited, ExportRootScope);
	}
	ValueStr += TEXT(")");
}

// For "(3,5)" the cursor starts on 3, AfterElement moves it over the comma to 5 and then leaves it
// on ')', which ends the loop. The result points just past that bracket, where an enclosing
// container goes on reading.
const TCHAR* FArrayProperty::ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const
{
	const TCHAR* Cursor = ExpectOpen(Buffer, this, ErrorText);
	if (!Cursor)
	{
		return nullptr;
	}
	// Read into a scratch array so that a failure leaves the value as it was.
	FScratchValue Scratch(this);
	FScriptArrayHelper Helper(this, Scratch.Get());
	while (*Cursor != ')')
	{
		// The slot is made first because the element is read in place. Its address is asked for
		// anew each time, as growing the array can move the elements.
		const int32 Index = Helper.AddValue();
		Cursor = Inner->ImportText(Cursor, Helper.GetRawPtr(Index), PortFlags | PPF_Delimited, OwnerObject, ErrorText);
		if (!Cursor || !(Cursor = AfterElement(Cursor, this, ErrorText)))
		{
			return nullptr;
		}
	}
	// Reached only after the closing bracket was found, so Data changes in one step or not at all.
	CopySingleValue(Data, Scratch.Get());
	return Cursor + 1;
}

void FArrayProperty::SerializeItem(FArchive& Ar, void* Value, const void* Defaults) const
{
	(void)Defaults;
	FScriptArrayHelper Helper(this, Value);
	int32 Count = Helper.Num();
	Ar << Count;
	if (Ar.IsLoading())
	{
		// Checked before anything is allocated, so a damaged count cannot ask for a huge array.
		// The limit takes each element to need at least one byte: with 10 bytes left, a count of
		// 11 is refused. On refusal the array ends up empty and the archive is marked as failed.
		if (Count < 0 || Ar.IsError() || (int64)Count > Ar.TotalSize() - Ar.Tell())
		{
			Ar.SetError();
			Helper.EmptyValues();
			return;
		}
		Helper.EmptyValues(Count);
		// The elements must exist before the loop, which reads into them in place. If the archive
		// fails midway, the array keeps its full Count and the elements not reached hold their
		// initial values.
		Helper.AddValues(Count);
	}
	for (int32 Index = 0; Index < Count && !Ar.IsError(); ++Index)
	{
		Inner->SerializeItem(Ar, Helper.GetRawPtr(Index));
	}
}

// ArrayDim counts the arrays in a member declared as a C array, not the elements inside one.
// ElementSize is likewise the size of one array object, whatever it holds.
void FArrayProperty::InitializeValueInternal(void* Dest) const
{
	for (int32 Index = 0; Index < ArrayDim; ++Index)
	{
		ConstructFn((uint8*)Dest + Index * ElementSize);
	}
}

void FArrayProperty::DestroyValueInternal(void* Dest) const
{
	for (int32 Index = 0; Index < ArrayDim; ++Index)
	{
		DestructFn((uint8*)Dest + Index * ElementSize);
	}
}

void FArrayProperty::CopyValuesInternal(void* Dest, const void* Src, int32 Count) const
{
	// The caller decides how many values to copy, so the loop follows Count and not ArrayDim.
	for (int32 Index = 0; Index < Count; ++Index)
	{
		CopyFn((uint8*)Dest + Index * ElementSize, (const uint8*)Src + Index * ElementSize);
	}
}

// Empties the one array at Data, unlike the loops over ArrayDim above.
void FArrayProperty::ClearValueInternal(void* Data) const
{
	Ops->Empty(Data, 0);
}

// ---- sets

FSetProperty::FSetProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjectFlags, int32 InOffset, EPropertyFlags InFlags, int32 InElementSize, int32 InAlignment, const FScriptSetOps* InOps)
	: FProperty(InOwner, InName, InObjectFlags, InOffset, InFlags, InElementSize)
	, Ops(InOps)
	, Alignment(InAlignment)
{
}

FSetProperty::~FSetProperty()
{
	delete ElementProp;
}

FString FSetProperty::GetCPPType(FString* ExtendedTypeText, uint32 CPPExportFlags) const
{
	(void)ExtendedTypeText;
	(void)CPPExportFlags;
	return FString::Printf(TEXT("TSet<%s>"), *ElementProp->GetCPPType());
}

bool FSetProperty::SameType(const FProperty* Other) const
{
	return FProperty::SameType(Other) && ElementProp->SameType(static_cast<const FSetProperty*>(Other)->ElementProp);
}

// Order does not matter. Elements of a set are unique, so equal counts plus every element of A
// being found in B are enough: {1,2} equals {2,1}. PortFlags has no effect, because the lookup
// uses the set's own comparison.
bool FSetProperty::Identical(const void* A, const void* B, uint32 PortFlags) const
{
	(void)PortFlags;
	FScriptSetHelper HelperA(this, A);
	if (!B)
	{
		return HelperA.Num() == 0;
	}
	FScriptSetHelper HelperB(this, B);
	if (HelperA.Num() != HelperB.Num())
	{
		return false;
	}
	for (int32 Index = 0; Index < HelperA.Num(); ++Index)
	{
		if (!HelperB.Contains(HelperA.GetElementPtr(Index)))
		{
			return false;
		}
	}
	return true;
}

void FSetProperty::ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope) const
{
	(void)DefaultValue;
	FScriptSetHelper Helper(this, PropertyValue);
	ValueStr += TEXT("(");
	for (int32 Index = 0; Index < Helper.Num(); ++Index)
	{
		if (Index > 0)
		{
			ValueStr += TEXT(",");
		}
		ElementProp->ExportTextItem(ValueStr, Helper.GetElementPtr(Index), nullptr, Parent, PortFlags | PPF_Delimited, ExportRootScope);
	}
	ValueStr += TEXT(")");
}

const TCHAR* FSetProperty::ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const
{
	const TCHAR* Cursor = ExpectOpen(Buffer, this, ErrorText);
	if (!Cursor)
	{
		return nullptr;
	}
	FScratchValue Scratch(this);
	FScriptSetHelper Helper(this, Scratch.Get());
	while (*Cursor != ')')
	{
		// Unlike an array element, this one is read outside the container: a set places an element
		// by its value, so the value must be complete before it is added.
		FScratchValue Element(ElementProp);
		Cursor = ElementProp->ImportText(Cursor, Element.Get(), PortFlags | PPF_Delimited, OwnerObject, ErrorText);
		if (!Cursor || !(Cursor = AfterElement(Cursor, this, ErrorText)))
		{
			return nullptr;
		}
		// A repeated element adds nothing to the count, so "(1,1)" gives a set of one.
		Helper.AddElement(Element.Get());
	}
	CopySingleValue(Data, Scratch.Get());
	return Cursor + 1;
}

void FSetProperty::SerializeItem(FArchive& Ar, void* Value, const void* Defaults) const
{
	(void)Defaults;
	FScriptSetHelper Helper(this, Value);
	int32 Count = Helper.Num();
	Ar << Count;
	if (!Ar.IsLoading())
	{
		for (int32 Index = 0; Index < Count; ++Index)
		{
			ElementProp->SerializeItem(Ar, Helper.GetElementPtr(Index));
		}
		return;
	}
	// The old elements go before the count is checked, so a refused count leaves the set empty.
	// Count was read from the archive above and is not affected.
	Helper.EmptyElements();
	// The same limit as for arrays: no more elements than bytes left.
	if (Count < 0 || (int64)Count > Ar.TotalSize() - Ar.Tell())
	{
		Ar.SetError();
		return;
	}
	for (int32 Index = 0; Index < Count && !Ar.IsError(); ++Index)
	{
		FScratchValue Element(ElementProp);
		ElementProp->SerializeItem(Ar, Element.Get());
		Helper.AddElement(Element.Get());
	}
}

void FSetProperty::InitializeValueInternal(void* Dest) const
{
	for (int32 Index = 0; Index < ArrayDim; ++Index)
	{
		ConstructFn((uint8*)Dest + Index * ElementSize);
	}
}

void FSetProperty::DestroyValueInternal(void* Dest) const
{
	for (int32 Index = 0; Index < ArrayDim; ++Index)
	{
		DestructFn((uint8*)Dest + Index * ElementSize);
	}
}

void FSetProperty::CopyValuesInternal(void* Dest, const void* Src, int32 Count) const
{
	for (int32 Index = 0; Index < Count; ++Index)
	{
		CopyFn((uint8*)Dest + Index * ElementSize, (const uint8*)Src + Index * ElementSize);
	}
}

void FSetProperty::ClearValueInternal(void* Data) const
{
	Ops->Empty(Data);
}

// The const is cast away so that one helper serves both readers and writers. A caller that holds a
// const set, such as Identical, must keep to the reading methods.
FScriptSetHelper::FScriptSetHelper(const FSetProperty* InProperty, const void* InSet)
	: SetProperty(InProperty)
	, ElementProp(InProperty->ElementProp)
	, Set(const_cast<void*>(InSet))
{
	Refresh();
}

// Elements is a list of pointers into the set, which gives it the index access that the loops
// above use. Any change to the set can make them stale, so each changing method here ends with a
// refresh. After a change made around the helper, the caller has to refresh it.
void FScriptSetHelper::Refresh()
{
	SetProperty->Ops->GetElements(Set, Elements);
}

bool FScriptSetHelper::AddElement(const void* Element)
{
	const bool bAdded = SetProperty->Ops->Add(Set, Element);
	Refresh();
	return bAdded;
}

bool FScriptSetHelper::RemoveElement(const void* Element)
{
	const bool bRemoved = SetProperty->Ops->Remove(Set, Element);
	Refresh();
	return bRemoved;
}

// Asks the set itself and not the cached list, so this is a lookup by value.
bool FScriptSetHelper::Contains(const void* Element) const
{
	return SetProperty->Ops->Contains(Set, Element);
}

void FScriptSetHelper::EmptyElements()
{
	SetProperty->Ops->Empty(Set);
	Refresh();
}

// ---- maps

FMapProperty::FMapProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjectFlags, int32 InOffset, EPropertyFlags InFlags, int32 InElementSize, int32 InAlignment, const FScriptMapOps* InOps)
	: FProperty(InOwner, InName, InObjectFlags, InOffset, InFlags, InElementSize)
	, Ops(InOps)
	, Alignment(InAlignment)
{
}

// Both describing properties belong to the map property.
FMapProperty::~FMapProperty()
{
	delete KeyProp;
	delete ValueProp;
}

FString FMapProperty::GetCPPType(FString* ExtendedTypeText, uint32 CPPExportFlags) const
{
	(void)ExtendedTypeText;
	(void)CPPExportFlags;
	return FString::Printf(TEXT("TMap<%s, %s>"), *KeyProp->GetCPPType(), *ValueProp->GetCPPType());
}

bool FMapProperty::SameType(const FProperty* Other) const
{
	// The cast is made before Other is checked, but OtherMap is only read after the base test has
	// passed.
	const FMapProperty* OtherMap = static_cast<const FMapProperty*>(Other);
	return FProperty::SameType(Other) && KeyProp->SameType(OtherMap->KeyProp) && ValueProp->SameType(OtherMap->ValueProp);
}

bool FMapProperty::Identical(const void* A, const void* B, uint32 PortFlags) const
{
	FScriptMapHelper HelperA(this, A);
	if (!B)
	{
		return HelperA.Num() == 0;
	}
	FScriptMapHelper HelperB(this, B);
	if (HelperA.Num() != HelperB.Num())
	{
		return false;
	}
	for (int32 Index = 0; Index < HelperA.Num(); ++Index)
	{
		// Pairs are matched by key, not by position, so two maps filled in a different order can
		// be equal. A null result means that B lacks the key.
		const uint8* OtherValue = HelperB.FindValueFromKey(HelperA.GetKeyPtr(Index));
		if (!OtherValue || !ValueProp->Identical(HelperA.GetValuePtr(Index), OtherValue, PortFlags))
		{
			return false;
		}
	}
	return true;
}

void FMapProperty::ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope) const
{
	(void)DefaultValue;
	FScriptMapHelper Helper(this, PropertyValue);
	ValueStr += TEXT("(");
	for (int32 Index = 0; Index < Helper.Num(); ++Index)
	{
		if (Index > 0)
		{
			ValueStr += TEXT(",");
		}
		// Each pair gets its own brackets, giving "((a,1),(b,2))"; an empty map is written as
		// "()".
		ValueStr += TEXT("(");
		KeyProp->ExportTextItem(ValueStr, Helper.GetKeyPtr(Index), nullptr, Parent, PortFlags | PPF_Delimited, ExportRootScope);
		ValueStr += TEXT(",");
		ValueProp->ExportTextItem(ValueStr, Helper.GetValuePtr(Index), nullptr, Parent, PortFlags | PPF_Delimited, ExportRootScope);
		ValueStr += TEXT(")");
	}
	ValueStr += TEXT(")");
}

// For "((a,1),(b,2))" the first ExpectOpen takes the outer bracket and the one in the loop takes
// each pair's. After the pair's ')' the cursor moves one further, and AfterElement deals with the
// comma between pairs or the final bracket. Any early return drops the scratch map and leaves Data
// untouched.
const TCHAR* FMapProperty::ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const
{
	const TCHAR* Cursor = ExpectOpen(Buffer, this, ErrorText);
	if (!Cursor)
	{
		return nullptr;
	}
	FScratchValue Scratch(this);
	FScriptMapHelper Helper(this, Scratch.Get());
	while (*Cursor != ')')
	{
		Cursor = ExpectOpen(Cursor, this, ErrorText);
		if (!Cursor)
		{
			return nullptr;
		}
		// The key is completed outside the map, since FindOrAdd looks it up by value.
		FScratchValue Key(KeyProp);
		Cursor = KeyProp->ImportText(Cursor, Key.Get(), PortFlags | PPF_Delimited, OwnerObject, ErrorText);
		if (!Cursor)
		{
			return nullptr;
		}
		Cursor = SkipWhitespace(Cursor);
		if (*Cursor != ',')
		{
			ReportImportError(ErrorText, FString::Printf(TEXT("expected ',' between key and value in %s"), *GetName()));
			return nullptr;
		}
		FScratchValue Value(ValueProp);
		Cursor = ValueProp->ImportText(SkipWhitespace(Cursor + 1), Value.Get(), PortFlags | PPF_Delimited, OwnerObject, ErrorText);
		if (!Cursor)
		{
			return nullptr;
		}
		Cursor = SkipWhitespace(Cursor);
		if (*Cursor != ')')
		{
			ReportImportError(ErrorText, FString::Printf(TEXT("expected ')' after a pair in %s"), *GetName()));
			return nullptr;
		}
		// Done once the whole pair has been read. A repeated key overwrites the earlier value, so
		// "((a,1),(a,2))" gives a = 2. The returned address is used at once, because a later
		// addition may move the values.
		ValueProp->CopySingleValue(Helper.FindOrAdd(Key.Get()), Value.Get());
		Cursor = AfterElement(Cursor + 1, this, ErrorText);
		if (!Cursor)
		{
			return nullptr;
		}
	}
	CopySingleValue(Data, Scratch.Get());
	return Cursor + 1;
}

void FMapProperty::SerializeItem(FArchive& Ar, void* Value, const void* Defaults) const
{
	(void)Defaults;
	FScriptMapHelper Helper(this, Value);
	int32 Count = Helper.Num();
	Ar << Count;
	if (!Ar.IsLoading())
	{
		for (int32 Index = 0; Index < Count; ++Index)
		{
			KeyProp->SerializeItem(Ar, Helper.GetKeyPtr(Index));
			ValueProp->SerializeItem(Ar, Helper.GetValuePtr(Index));
		}
		return;
	}
	// Emptied before the count is checked, as for sets, so a refused count leaves an empty map.
	Helper.EmptyValues();
	if (Count < 0 || (int64)Count > Ar.TotalSize() - Ar.Tell())
	{
		Ar.SetError();
		return;
	}
	for (int32 Index = 0; Index < Count && !Ar.IsError(); ++Index)
	{
		FScratchValue Key(KeyProp);
		KeyProp->SerializeItem(Ar, Key.Get());
		// The value is read straight into its place in the map, with no scratch copy. This must
		// finish before the next FindOrAdd, which can move it.
		ValueProp->SerializeItem(Ar, Helper.FindOrAdd(Key.Get()));
	}
}

void FMapProperty::InitializeValueInternal(void* Dest) const
{
	for (int32 Index = 0; Index < ArrayDim; ++Index)
	{
		ConstructFn((uint8*)Dest + Index * ElementSize);
	}
}

void FMapProperty::DestroyValueInternal(void* Dest) const
{
	for (int32 Index = 0; Index < ArrayDim; ++Index)
	{
		DestructFn((uint8*)Dest + Index * ElementSize);
	}
}

void FMapProperty::CopyValuesInternal(void* Dest, const void* Src, int32 Count) const
{
	for (int32 Index = 0; Index < Count; ++Index)
	{
		CopyFn((uint8*)Dest + Index * ElementSize, (const uint8*)Src + Index * ElementSize);
	}
}

void FMapProperty::ClearValueInternal(void* Data) const
{
	Ops->Empty(Data);
}

FScriptMapHelper::FScriptMapHelper(const FMapProperty* InProperty, const void* InMap)
	: MapProperty(InProperty)
	, KeyProp(InProperty->KeyProp)
	, ValueProp(InProperty->ValueProp)
	, Map(const_cast<void*>(InMap))
{
	Refresh();
}

// Keys and Values are filled together and share an index: GetKeyPtr(2) and GetValuePtr(2) belong
// to the same pair.
void FScriptMapHelper::Refresh()
{
	MapProperty->Ops->GetPairs(Map, Keys, Values);
}

// The refresh keeps the index access right after a possible addition. The returned pointer is good
// until the next change to the map.
uint8* FScriptMapHelper::FindOrAdd(const void* Key)
{
	uint8* Value = (uint8*)MapProperty->Ops->FindOrAdd(Map, Key);
	Refresh();
	return Value;
}

// Goes to the map by key and leaves the cached lists alone, so it needs no refresh.
uint8* FScriptMapHelper::FindValueFromKey(const void* Key) const
{
	return (uint8*)MapProperty->Ops->Find(Map, Key);
}

bool FScriptMapHelper::RemovePair(const void* Key)
{
	const bool bRemoved = MapProperty->Ops->Remove(Map, Key);
	Refresh();
	return bRemoved;
}

void FScriptMapHelper::EmptyValues()
{
	MapProperty->Ops->Empty(Map);
	Refresh();
}
