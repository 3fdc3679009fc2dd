// Struct, array, set and map properties and the helpers that reach their values. Part of the property family of UObject/UnrealType.h, which includes it.
#pragma once

#include "UObject/UnrealType.h"

// ---- structs

class COREUOBJECT_API FStructProperty : public FProperty
{
	DECLARE_FIELD(FStructProperty, FProperty)

public:
	// Takes the struct's descriptor where the container properties below take an element size, an
	// alignment and a function table.
	FStructProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjectFlags, int32 InOffset, EPropertyFlags InFlags, UScriptStruct* InStruct);

	UScriptStruct* Struct;

	virtual int32 GetMinAlignment() const override;
	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override;
	virtual bool SameType(const FProperty* Other) const override;
	virtual bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override;
	/** "(X=1.000000,Y=2.000000)"; members equal to DefaultValue's are left out. */
	virtual void ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
	// An FArchive both loads and saves through the same call, which is why Value is not const here
	// although saving leaves it alone.
	virtual void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const override;
	virtual bool ContainsObjectReference() const override;

protected:
	// By the engine's convention the returned pointer is where parsing stopped in Buffer, so a
	// containing property can carry on from there, and null reports a failure.
	virtual const TCHAR* ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const override;
	virtual void InitializeValueInternal(void* Dest) const override;
	virtual void DestroyValueInternal(void* Dest) const override;
	virtual void CopyValuesInternal(void* Dest, const void* Src, int32 Count) const override;
	virtual void ClearValueInternal(void* Data) const override;
};

// ---- containers, reached through function tables made for their C++ type

/** What a TArray<T> offers the runtime without knowing T. */
struct FScriptArrayOps
{
	int32 (*Num)(const void* Array);
	// Gives the start of the element storage as bytes; FScriptArrayHelper::GetRawPtr adds Index
	// times ElementSize to it, so the elements must lie contiguously.
	uint8* (*GetData)(void* Array);
	// NewNum is the total wanted, not a difference: FScriptArrayHelper::AddValues turns "two more"
	// on an array of three into a call with 5.
	void (*Resize)(void* Array, int32 NewNum);
	void (*InsertDefaulted)(void* Array, int32 Index, int32 Count);
	void (*Remove)(void* Array, int32 Index, int32 Count);
	void (*Empty)(void* Array, int32 Slack);
	// The stride between neighbouring elements in bytes, padding included. With a size of 12,
	// element 3 starts 36 bytes after GetData's address. A value that differs from the real
	// element type's size would make every index above 0 point to the wrong place.
	int32 ElementSize;
};

// Unlike the array table, this one has no base pointer or stride, so elements cannot be reached by
// arithmetic on an index. GetElements hands out their addresses instead, and FScriptSetHelper
// numbers them by their position in that list.
struct FScriptSetOps
{
	int32 (*Num)(const void* Set);
	void (*Empty)(void* Set);
	/** The addresses of every element, in iteration order. */
	void (*GetElements)(void* Set, TArray<void*>& OutElements);
	/** Adds a copy of the element; false when an equal one is there already. */
	bool (*Add)(void* Set, const void* Element);
	bool (*Remove)(void* Set, const void* Element);
	bool (*Contains)(const void* Set, const void* Element);
};

// Follows the set table's scheme, but pairs come back as two lists, where one position in both
// refers to the same pair.
struct FScriptMapOps
{
	int32 (*Num)(const void* Map);
	void (*Empty)(void* Map);
	/** The key and value addresses of every pair, in iteration order. */
	void (*GetPairs)(void* Map, TArray<void*>& OutKeys, TArray<void*>& OutValues);
	/** The value of the key, added constructed when missing. */
	void* (*FindOrAdd)(void* Map, const void* Key);
	void* (*Find)(void* Map, const void* Key);
	bool (*Remove)(void* Map, const void* Key);
};

class COREUOBJECT_API FArrayProperty : public FProperty
{
	DECLARE_FIELD(FArrayProperty, FProperty)

public:
	FArrayProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjectFlags, int32 InOffset, EPropertyFlags InFlags, int32 InElementSize, int32 InAlignment, const FScriptArrayOps* InOps);
	virtual ~FArrayProperty() override;

	/** The element property, owned by this one. */
	FProperty* Inner = nullptr;
	// FScriptArrayHelper calls through this pointer without a null check, so a valid table must be
	// in place before a helper is used and must live as long as the property.
	const FScriptArrayOps* Ops;

	// Answers from the stored alignment instead of asking Inner, so it works while Inner is still
	// null.
	virtual int32 GetMinAlignment() const override { return Alignment; }
	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override;
	virtual bool SameType(const FProperty* Other) const override;
	virtual bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override;
	/** "(a,b,c)"; "()" when empty. */
	virtual void ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
	virtual void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const override;
	// The null test matters because Inner starts out null and the constructor takes no element
	// property; until one is assigned the answer is false.
	virtual bool ContainsObjectReference() const override { return Inner && Inner->ContainsObjectReference(); }

protected:
	virtual const TCHAR* ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const override;
	virtual void InitializeValueInternal(void* Dest) const override;
	virtual void DestroyValueInternal(void* Dest) const override;
	virtual void CopyValuesInternal(void* Dest, const void* Src, int32 Count) const override;
	virtual void ClearValueInternal(void* Data) const override;

public:
	// Replaces all three functions together, so a null argument clears the earlier one. They take
	// untyped pointers, so nothing checks that they belong to the same C++ type as Ops; the caller
	// has to keep them matched.
	void SetValueFunctions(void (*InConstruct)(void*), void (*InDestruct)(void*), void (*InCopy)(void*, const void*))
	{
		ConstructFn = InConstruct;
		DestructFn = InDestruct;
		CopyFn = InCopy;
	}

private:
	// Has no default initialiser, unlike the function pointers below, so the constructor must set
	// it before GetMinAlignment is called.
	int32 Alignment;
	void (*ConstructFn)(void*) = nullptr;
	void (*DestructFn)(void*) = nullptr;
	// The const second parameter is the source and the first the destination, the same order as in
	// CopyValuesInternal.
	void (*CopyFn)(void*, const void*) = nullptr;
};

class COREUOBJECT_API FSetProperty : public FProperty
{
	DECLARE_FIELD(FSetProperty, FProperty)

public:
	FSetProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjectFlags, int32 InOffset, EPropertyFlags InFlags, int32 InElementSize, int32 InAlignment, const FScriptSetOps* InOps);
	virtual ~FSetProperty() override;

	FProperty* ElementProp = nullptr;
	const FScriptSetOps* Ops;

	virtual int32 GetMinAlignment() const override { return Alignment; }
	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override;
	virtual bool SameType(const FProperty* Other) const override;
	virtual bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override;
	virtual void ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
	virtual void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const override;

protected:
	virtual const TCHAR* ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const override;
	virtual void InitializeValueInternal(void* Dest) const override;
	virtual void DestroyValueInternal(void* Dest) const override;
	virtual void CopyValuesInternal(void* Dest, const void* Src, int32 Count) const override;
	virtual void ClearValueInternal(void* Data) const override;

private:
	int32 Alignment;
	// Lets the helper reach the private alignment and value functions of the property.
	friend class FScriptSetHelper;
	/** Placement construction and destruction of the whole set value. */
	void (*ConstructFn)(void*) = nullptr;
	void (*DestructFn)(void*) = nullptr;
	void (*CopyFn)(void*, const void*) = nullptr;

public:
	void SetValueFunctions(void (*InConstruct)(void*), void (*InDestruct)(void*), void (*InCopy)(void*, const void*))
	{
		ConstructFn = InConstruct;
		DestructFn = InDestruct;
		CopyFn = InCopy;
	}
};

class COREUOBJECT_API FMapProperty : public FProperty
{
	DECLARE_FIELD(FMapProperty, FProperty)

public:
	FMapProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjectFlags, int32 InOffset, EPropertyFlags InFlags, int32 InElementSize, int32 InAlignment, const FScriptMapOps* InOps);
	virtual ~FMapProperty() override;

	// Both this and ValueProp start null and are not constructor arguments, so they have to be
	// assigned before code describes or converts the pairs through them.
	FProperty* KeyProp = nullptr;
	FProperty* ValueProp = nullptr;
	const FScriptMapOps* Ops;

	virtual int32 GetMinAlignment() const override { return Alignment; }
	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override;
	virtual bool SameType(const FProperty* Other) const override;
	virtual bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override;
	/** "((k,v),(k2,v2))". */
	virtual void ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
	virtual void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const override;

	void SetValueFunctions(void (*InConstruct)(void*), void (*InDestruct)(void*), void (*InCopy)(void*, const void*))
	{
		ConstructFn = InConstruct;
		DestructFn = InDestruct;
		CopyFn = InCopy;
	}

protected:
	virtual const TCHAR* ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const override;
	virtual void InitializeValueInternal(void* Dest) const override;
	virtual void DestroyValueInternal(void* Dest) const override;
	virtual void CopyValuesInternal(void* Dest, const void* Src, int32 Count) const override;
	virtual void ClearValueInternal(void* Data) const override;

private:
	int32 Alignment;
	void (*ConstructFn)(void*) = nullptr;
	void (*DestructFn)(void*) = nullptr;
	void (*CopyFn)(void*, const void*) = nullptr;
};

/** Type-erased access to one TArray value. */
class COREUOBJECT_API FScriptArrayHelper
{
public:
	// Casting constness away lets one helper type serve reading and writing. The compiler
	// therefore no longer protects a const array: callers that passed one must keep to the reading
	// methods. Both pointers are borrowed, so property and array must outlive the helper.
	FScriptArrayHelper(const FArrayProperty* InProperty, const void* InArray)
		: Property(InProperty)
		, Array(const_cast<void*>(InArray))
	{
	}

	// Asks the array itself on each call, so the count stays right even when other code resizes
	// the array; the set and map helpers count a snapshot instead.
	int32 Num() const { return Property->Ops->Num(Array); }
	bool IsValidIndex(int32 Index) const { return Index >= 0 && Index < Num(); }
	// Does no range check, so test the index with IsValidIndex first. Index is widened before
	// multiplying because the byte offset can exceed int32: 200,000,000 elements of 16 bytes give
	// 3,200,000,000. Growing the array may move its storage, so fetch the pointer again after any
	// change in size.
	uint8* GetRawPtr(int32 Index = 0) const { return Property->Ops->GetData(Array) + (SIZE_T)Index * Property->Ops->ElementSize; }
	/** Appends one constructed element; returns its index. */
	int32 AddValue() { return AddValues(1); }
	// The old count is read before resizing because it is also the index of the first new element:
	// adding 2 to an array of 3 resizes it to 5 and returns 3, leaving 3 and 4 as the new indices.
	int32 AddValues(int32 Count)
	{
		const int32 OldNum = Num();
		Property->Ops->Resize(Array, OldNum + Count);
		return OldNum;
	}
	// Elements from Index onwards move up by Count, so indices and pointers to them held from
	// before the call no longer match.
	void InsertValues(int32 Index, int32 Count = 1) { Property->Ops->InsertDefaulted(Array, Index, Count); }
	void RemoveValues(int32 Index, int32 Count = 1) { Property->Ops->Remove(Array, Index, Count); }
	void EmptyValues(int32 Slack = 0) { Property->Ops->Empty(Array, Slack); }
	void Resize(int32 NewNum) { Property->Ops->Resize(Array, NewNum); }

private:
	const FArrayProperty* Property;
	void* Array;
};

/** Type-erased access to one TSet value; indices are a snapshot refreshed after every change. */
class COREUOBJECT_API FScriptSetHelper
{
public:
	FScriptSetHelper(const FSetProperty* InProperty, const void* InSet);

	int32 Num() const { return Elements.Num(); }
	// Equals Num because the snapshot has no gaps, so a loop from 0 up to this value visits each
	// listed element without skipping holes.
	int32 GetMaxIndex() const { return Elements.Num(); }
	bool IsValidIndex(int32 Index) const { return Index >= 0 && Index < Elements.Num(); }
	// Returns the address of the element inside the set, not of a copy. Changing the part of it
	// that takes part in hashing or equality would leave it filed under its old hash, and later
	// lookups could miss it.
	uint8* GetElementPtr(int32 Index) const { return (uint8*)Elements[Index]; }
	// Do not carry an index or element pointer over from before this call, since the address list
	// is rebuilt after a change.
	bool AddElement(const void* Element);
	bool RemoveElement(const void* Element);
	bool Contains(const void* Element) const;
	void EmptyElements();

	const FSetProperty* SetProperty;
	FProperty* ElementProp;

private:
	// Has to run after each change made through the helper, since Num, IsValidIndex and
	// GetElementPtr read the list and not the set. A change made directly to the set leaves the
	// list stale.
	void Refresh();
	void* Set;
	TArray<void*> Elements;
};

/** Type-erased access to one TMap value; indices are a snapshot refreshed after every change. */
class COREUOBJECT_API FScriptMapHelper
{
public:
	FScriptMapHelper(const FMapProperty* InProperty, const void* InMap);

	int32 Num() const { return Keys.Num(); }
	int32 GetMaxIndex() const { return Keys.Num(); }
	// Checks Keys alone and so also vouches for Values, which relies on both lists having the same
	// length.
	bool IsValidIndex(int32 Index) const { return Index >= 0 && Index < Keys.Num(); }
	uint8* GetKeyPtr(int32 Index) const { return (uint8*)Keys[Index]; }
	uint8* GetValuePtr(int32 Index) const { return (uint8*)Values[Index]; }
	/** The value for a key, added constructed when missing. */
	uint8* FindOrAdd(const void* Key);
	// Being const, this cannot rebuild the snapshot, so indices stay usable across it, unlike
	// FindOrAdd, which may add a pair.
	uint8* FindValueFromKey(const void* Key) const;
	bool RemovePair(const void* Key);
	void EmptyValues();

	const FMapProperty* MapProperty;
	FProperty* KeyProp;
	FProperty* ValueProp;

private:
	void Refresh();
	void* Map;
	// Parallel to Values: position 2 in both lists belongs to one pair, so they must be refilled
	// together.
	TArray<void*> Keys;
	TArray<void*> Values;
};

