// Properties that refer to objects, interfaces and functions. Part of the property family of UObject/UnrealType.h, which includes it.
#pragma once

#include "UObject/UnrealType.h"

// ---- object references

class COREUOBJECT_API FObjectPropertyBase : public FProperty
{
	DECLARE_FIELD(FObjectPropertyBase, FProperty)

public:
	// The element size comes from the subclass, because this base does not know whether a value is
	// a raw, weak or soft reference. TFObjectPropertyBase passes the size of its storage type.
	FObjectPropertyBase(FFieldVariant InOwner, FName InName, EObjectFlags InObjectFlags, int32 InOffset, EPropertyFlags InFlags, int32 InElementSize, UClass* InClass);

	// The class the reference was declared with. The property factory passes the pointee's
	// StaticClass here, or UObject's for an untyped weak or soft reference.
	UClass* PropertyClass;

	// Turns whatever form the value is stored in into a plain object pointer, so callers can treat
	// all object properties alike. The address is that of the value itself, not of the object that
	// contains it.
	virtual UObject* GetObjectPropertyValue(const void* PropertyValueAddress) const = 0;
	virtual void SetObjectPropertyValue(void* PropertyValueAddress, UObject* Value) const = 0;
	// Takes the owning object or struct and lets ContainerPtrToValuePtr find the value before the
	// virtual getter reads it. ArrayIndex picks an element of a fixed-size member array: with an
	// offset of 16 and 8-byte elements, index 2 is read at byte 32.
	UObject* GetObjectPropertyValue_InContainer(const void* Container, int32 ArrayIndex = 0) const { return GetObjectPropertyValue(ContainerPtrToValuePtr<void>(Container, ArrayIndex)); }
	void SetObjectPropertyValue_InContainer(void* Container, UObject* Value, int32 ArrayIndex = 0) const { SetObjectPropertyValue(ContainerPtrToValuePtr<void>(Container, ArrayIndex), Value); }

	virtual bool SameType(const FProperty* Other) const override;
	// The weak and soft properties below inherit this answer too, so true does not mean that the
	// reference keeps its object alive.
	virtual bool ContainsObjectReference() const override { return true; }
	virtual bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override;
	/** "Class'/Path/Obj.Obj'", or "None". */
	virtual void ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
	virtual void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const override;
	/** The class a value must be (the meta class for class properties). */
	virtual bool AllowObject(const UObject* Object) const;

	static FString GetExportPath(const UObject* Object);

protected:
	virtual const TCHAR* ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const override;
};

// Supplies construction, destruction, copying and clearing for one storage type. The subclasses
// only add how that type converts to and from UObject*.
template <typename InTCppType>
class TFObjectPropertyBase : public FObjectPropertyBase
{
public:
	typedef InTCppType TCppType;

	TFObjectPropertyBase(FFieldVariant InOwner, FName InName, EObjectFlags InObjectFlags, int32 InOffset, EPropertyFlags InFlags, UClass* InClass)
		: FObjectPropertyBase(InOwner, InName, InObjectFlags, InOffset, InFlags, (int32)sizeof(TCppType), InClass)
	{
	}

	// The cast is unchecked, so the address must hold a live value of exactly TCppType. The result
	// refers into that memory and is valid only as long as the memory is.
	static const TCppType& GetPropertyValue(const void* A) { return *(const TCppType*)A; }
	// Assigns over an existing value, so memory that has not been through InitializeValueInternal
	// must not be passed.
	static void SetPropertyValue(void* A, const TCppType& Value) { *(TCppType*)A = Value; }
	static TCppType* GetPropertyValuePtr(void* A) { return (TCppType*)A; }
	// Unlike the static accessors, this needs the property itself, because the value is found from
	// the property's place in the container.
	const TCppType& GetPropertyValue_InContainer(const void* A, int32 ArrayIndex = 0) const { return *ContainerPtrToValuePtr<TCppType>(A, ArrayIndex); }
	void SetPropertyValue_InContainer(void* A, const TCppType& Value, int32 ArrayIndex = 0) const { *ContainerPtrToValuePtr<TCppType>(A, ArrayIndex) = Value; }

	virtual int32 GetMinAlignment() const override { return (int32)alignof(TCppType); }

protected:
	virtual void InitializeValueInternal(void* Dest) const override
	{
		// Constructs every element of a fixed-size array in raw memory. The empty parentheses
		// value-initialize, so a raw pointer starts as null and not as garbage.
		for (int32 Index = 0; Index < ArrayDim; ++Index)
		{
			::new ((uint8*)Dest + Index * sizeof(TCppType)) TCppType();
		}
	}
	virtual void DestroyValueInternal(void* Dest) const override
	{
		// Must cover the same ArrayDim elements that InitializeValueInternal constructed. The
		// memory itself is not freed.
		for (int32 Index = 0; Index < ArrayDim; ++Index)
		{
			((TCppType*)Dest)[Index].~TCppType();
		}
	}
	virtual void CopyValuesInternal(void* Dest, const void* Src, int32 Count) const override
	{
		// The caller gives the number of elements here, while construction and destruction use
		// ArrayDim. Elements are assigned, so the destination must already be constructed.
		for (int32 Index = 0; Index < Count; ++Index)
		{
			((TCppType*)Dest)[Index] = ((const TCppType*)Src)[Index];
		}
	}
	// Resets one element, not the whole fixed-size array. The value stays constructed afterwards
	// and must still be destroyed later.
	virtual void ClearValueInternal(void* Data) const override { *(TCppType*)Data = TCppType(); }
};

class COREUOBJECT_API FObjectProperty : public TFObjectPropertyBase<UObject*>
{
	// The parent named here is FObjectPropertyBase and not the template, which is the direct C++
	// base but declares no field class of its own.
	DECLARE_FIELD(FObjectProperty, FObjectPropertyBase)

public:
	using TFObjectPropertyBase<UObject*>::TFObjectPropertyBase;
	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override;
	// Reads the pointer as it stands, without checking that the object is still alive.
	virtual UObject* GetObjectPropertyValue(const void* PropertyValueAddress) const override { return *(UObject* const*)PropertyValueAddress; }
	// Stores any object without asking AllowObject, so a caller with a value of unknown class must
	// check it first.
	virtual void SetObjectPropertyValue(void* PropertyValueAddress, UObject* Value) const override { *(UObject**)PropertyValueAddress = Value; }
};

/** UClass* or TSubclassOf<T>: a class that is MetaClass or a subclass of it. */
class COREUOBJECT_API FClassProperty : public FObjectProperty
{
	DECLARE_FIELD(FClassProperty, FObjectProperty)

public:
	FClassProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjectFlags, int32 InOffset, EPropertyFlags InFlags, UClass* InMetaClass);

	// Limits which classes may be stored. The factory passes T's class for TSubclassOf<T>, and
	// UObject's class for a bare UClass*, which names no narrower base.
	UClass* MetaClass;
	// Changes only the limit. Values already stored are not looked at again.
	void SetMetaClass(UClass* NewMetaClass) { MetaClass = NewMetaClass; }

	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override;
	virtual bool SameType(const FProperty* Other) const override;
	virtual bool AllowObject(const UObject* Object) const override;
};

class COREUOBJECT_API FWeakObjectProperty : public TFObjectPropertyBase<FWeakObjectPtr>
{
	DECLARE_FIELD(FWeakObjectProperty, FObjectPropertyBase)

public:
	using TFObjectPropertyBase<FWeakObjectPtr>::TFObjectPropertyBase;
	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override;
	// Gives null once the object has been destroyed, so a reference that was set can later read as
	// empty.
	virtual UObject* GetObjectPropertyValue(const void* PropertyValueAddress) const override { return ((const FWeakObjectPtr*)PropertyValueAddress)->Get(); }
	// The assignment makes a weak reference, which does not keep Value from being garbage
	// collected.
	virtual void SetObjectPropertyValue(void* PropertyValueAddress, UObject* Value) const override { *(FWeakObjectPtr*)PropertyValueAddress = Value; }
};

/** A path that need not be loaded; its text is the path. */
class COREUOBJECT_API FSoftObjectProperty : public TFObjectPropertyBase<FSoftObjectPtr>
{
	DECLARE_FIELD(FSoftObjectProperty, FObjectPropertyBase)

public:
	using TFObjectPropertyBase<FSoftObjectPtr>::TFObjectPropertyBase;
	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override;
	// Get does not load anything. Null therefore means either an empty reference or a path whose
	// object is not in memory, and must not be taken for "unset".
	virtual UObject* GetObjectPropertyValue(const void* PropertyValueAddress) const override { return ((const FSoftObjectPtr*)PropertyValueAddress)->Get(); }
	// Replaces the stored path with that of Value. Writing back a null that the getter returned
	// for an unloaded object would lose the path.
	virtual void SetObjectPropertyValue(void* PropertyValueAddress, UObject* Value) const override { *(FSoftObjectPtr*)PropertyValueAddress = FSoftObjectPtr(Value); }
	// Soft references need their own comparison, since two different unloaded paths both give a
	// null object.
	virtual bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override;
	virtual void ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
	virtual void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const override;

protected:
	virtual const TCHAR* ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const override;
};

class COREUOBJECT_API FSoftClassProperty : public FSoftObjectProperty
{
	DECLARE_FIELD(FSoftClassProperty, FSoftObjectProperty)

public:
	FSoftClassProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjectFlags, int32 InOffset, EPropertyFlags InFlags, UClass* InMetaClass);

	// Declared separately from the member in FClassProperty because the two classes meet only at
	// FObjectPropertyBase. Code that handles one through a cast does not reach the other.
	UClass* MetaClass;

	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override;
	virtual bool SameType(const FProperty* Other) const override;
	virtual bool AllowObject(const UObject* Object) const override;
};

// Not an FObjectPropertyBase: a cast to that type fails, and there is no GetObjectPropertyValue
// here. The value pairs an object with a pointer to its interface part, so it is wider than a
// single pointer.
class COREUOBJECT_API FInterfaceProperty : public TProperty<FScriptInterface, FProperty>
{
	DECLARE_FIELD(FInterfaceProperty, FProperty)

public:
	FInterfaceProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjectFlags, int32 InOffset, EPropertyFlags InFlags, UClass* InInterfaceClass);

	// The UClass that stands for the interface. The factory takes it from T::UClassType, because
	// the native interface type T is not itself a UObject.
	UClass* InterfaceClass;

	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override;
	virtual bool SameType(const FProperty* Other) const override;
	virtual bool ContainsObjectReference() const override { return true; }
	virtual void ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
	virtual void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const override;

protected:
	virtual const TCHAR* ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const override;
};

// ---- delegates

class COREUOBJECT_API FDelegateProperty : public TProperty<FScriptDelegate, FProperty>
{
	// ContainsObjectReference is not overridden here as it is in FInterfaceProperty.
	// FScriptDelegate holds its object through a weak pointer.
	DECLARE_FIELD(FDelegateProperty, FProperty)

public:
	FDelegateProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjectFlags, int32 InOffset, EPropertyFlags InFlags, UFunction* InSignatureFunction);

	// Describes the parameters and return value a bound function is called with. The factory takes
	// it from the delegate type's StaticSignature.
	UFunction* SignatureFunction;

	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override;
	/** "Object.Function", or "None". */
	virtual void ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
	virtual void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const override;

protected:
	virtual const TCHAR* ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const override;
};

class COREUOBJECT_API FMulticastDelegateProperty : public TProperty<FMulticastScriptDelegate, FProperty>
{
	DECLARE_FIELD(FMulticastDelegateProperty, FProperty)

public:
	FMulticastDelegateProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjectFlags, int32 InOffset, EPropertyFlags InFlags, UFunction* InSignatureFunction);

	UFunction* SignatureFunction;

	// FMulticastScriptDelegate declares no equality operator, unlike FScriptDelegate, so the
	// comparison has to be written here.
	virtual bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override;
	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override;
	/** "(Object.Function,...)". */
	virtual void ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
	virtual void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const override;

protected:
	virtual const TCHAR* ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const override;
};

// Adds no data or behaviour to its base, only a field class of its own. This is the class the
// property factory creates for multicast delegate members.
class COREUOBJECT_API FMulticastInlineDelegateProperty : public FMulticastDelegateProperty
{
	DECLARE_FIELD(FMulticastInlineDelegateProperty, FMulticastDelegateProperty)

public:
	using FMulticastDelegateProperty::FMulticastDelegateProperty;
};

