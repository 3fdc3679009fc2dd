// The property family: typed descriptions of members, parameters and container elements.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "UObject/Field.h"
#include "UObject/Class.h"
#include "UObject/PropertyPortFlags.h"
#include "UObject/WeakObjectPtr.h"
#include "UObject/SoftObjectPtr.h"
#include "UObject/ScriptInterface.h"
#include "UObject/ScriptDelegates.h"

#include <cstring>
#include <new>
#include <type_traits>

// Describes typed values that sit at an offset inside some container, so code that has only an
// address can construct, copy, compare, print, parse and serialize them. Non-virtual entry points
// in the base class work out the address and the element count, then call protected virtual hooks.
// Template layers fill those hooks from a C++ type, while struct and container properties work
// through a struct description or a table of function pointers. Helper classes wrap one property
// and one container value for element access, and the iterators at the end copy a struct's
// matching fields into a list that lookup by name then searches. A property holds no value itself:
// the caller supplies the memory and must construct a value before using it and destroy it
// afterwards.
class FArchive;
class FOutputDevice;

// Base of the family. Public value functions are non-virtual and forward to the protected
// "...Internal" hooks, so a new kind of property changes behaviour by overriding hooks and the
// pure virtual text, compare and serialize functions, never the entry points.
class COREUOBJECT_API FProperty : public FField
{
	DECLARE_FIELD(FProperty, FField)

public:
	FProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjectFlags, int32 InOffset, EPropertyFlags InFlags, int32 InElementSize);

	// Length of a fixed C array member: 1 for a plain member, 4 for int32 X[4]. The constructor
	// has no argument for it, so it must be set afterwards and before a value is initialized,
	// since construction and destruction loop over it. A TArray member is a single element here;
	// its own count lives in the value.
	int32 ArrayDim = 1;
	// Bytes taken by one element and the stride between elements of a fixed array. For a container
	// property this is the size of the container object itself, not of the items it holds.
	int32 ElementSize = 0;
	EPropertyFlags PropertyFlags = CPF_None;
	FName RepNotifyFunc;

	// Covers the whole fixed array: an int32 member with ArrayDim 3 takes 3 * 4 = 12 bytes. Heap
	// memory owned by strings or containers is not counted.
	int32 GetSize() const { return ArrayDim * ElementSize; }
	int32 GetOffset_ForInternal() const { return Offset_Internal; }
	int32 GetOffset_ForUFunction() const { return Offset_Internal; }
	int32 GetOffset_ForDebug() const { return Offset_Internal; }
	int32 GetOffset_ForGC() const { return Offset_Internal; }
	// Only the description changes; no data is moved. Each later container-based access uses the
	// new offset, so it must match the real layout of the owner.
	void SetOffset_Internal(int32 NewOffset) { Offset_Internal = NewOffset; }

	EPropertyFlags GetPropertyFlags() const { return PropertyFlags; }
	// One shared bit is enough. With flags 0101 and a check of 0110 the result is true here but
	// false in HasAllPropertyFlags. An empty check gives false here and true there.
	bool HasAnyPropertyFlags(uint64 FlagsToCheck) const { return (PropertyFlags & FlagsToCheck) != 0; }
	bool HasAllPropertyFlags(uint64 FlagsToCheck) const { return (PropertyFlags & FlagsToCheck) == FlagsToCheck; }
	// Adds bits to those already set and leaves the others alone; use ClearPropertyFlags to take
	// bits away.
	void SetPropertyFlags(EPropertyFlags NewFlags) { PropertyFlags |= NewFlags; }
	void ClearPropertyFlags(EPropertyFlags NewFlags) { PropertyFlags &= ~NewFlags; }

	// Turns the owner's address into the value's address. With offset 16, element size 4 and
	// ArrayIndex 2 the result is Container + 16 + 8 = Container + 24. Nothing is checked:
	// Container must be the start of the memory the offset was measured from, ArrayIndex must be
	// below ArrayDim, and ValueType is a plain cast.
	template <typename ValueType = void>
	ValueType* ContainerPtrToValuePtr(void* Container, int32 ArrayIndex = 0) const
	{
		return (ValueType*)((uint8*)Container + Offset_Internal + ElementSize * ArrayIndex);
	}
	template <typename ValueType = void>
	const ValueType* ContainerPtrToValuePtr(const void* Container, int32 ArrayIndex = 0) const
	{
		return (const ValueType*)((const uint8*)Container + Offset_Internal + ElementSize * ArrayIndex);
	}

	// The weakest answer, which puts no demand on the address. Properties over a C++ type override
	// it with that type's alignof, and containers with the alignment given to their constructor.
	virtual int32 GetMinAlignment() const { return 1; }
	/** "int32", "TArray<FString>", "UTexture2D*"... */
	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const = 0;
	/** The same kind of property over the same type (inner types, enums, structs and classes compared). */
	virtual bool SameType(const FProperty* Other) const;

	// ---- values; "Value" functions take the value address, "_InContainer" the owner's

	/** Constructs every element (ArrayDim of them). */
	void InitializeValue(void* Dest) const { InitializeValueInternal(Dest); }
	// Passes the address of element 0, because InitializeValue goes on to construct the whole
	// fixed array from there. The memory must not hold a live value already, as nothing destroys
	// the old one first.
	void InitializeValue_InContainer(void* Container) const { InitializeValue(ContainerPtrToValuePtr<void>(Container)); }
	// The counterpart of InitializeValue. Afterwards the memory is raw again and must be
	// initialized before it is copied into, compared or cleared.
	void DestroyValue(void* Dest) const { DestroyValueInternal(Dest); }
	void DestroyValue_InContainer(void* Container) const { DestroyValue(ContainerPtrToValuePtr<void>(Container)); }
	/** Resets one element to its constructed state. */
	void ClearValue(void* Data) const { ClearValueInternal(Data); }
	// Unlike the initialize and destroy forms this takes an ArrayIndex, since clearing works on
	// one element. The element must be constructed already and stays constructed.
	void ClearValue_InContainer(void* Container, int32 ArrayIndex = 0) const { ClearValue(ContainerPtrToValuePtr<void>(Container, ArrayIndex)); }
	void CopySingleValue(void* Dest, const void* Src) const
	{
		// Copying a value onto itself is skipped, so the hooks need not handle identical
		// addresses. Overlapping but different addresses are not caught.
		if (Dest != Src)
		{
			CopyValuesInternal(Dest, Src, 1);
		}
	}
	// Copies ArrayDim elements where CopySingleValue copies one. For a member int32 X[4] this
	// moves four values, so Src must point at a complete array and not at a lone element. Dest
	// must be constructed, because the typed hooks assign into it.
	void CopyCompleteValue(void* Dest, const void* Src) const
	{
		if (Dest != Src)
		{
			CopyValuesInternal(Dest, Src, ArrayDim);
		}
	}
	void CopyCompleteValue_InContainer(void* Dest, const void* Src) const
	{
		// Both pointers are owners with the same layout: one offset is applied to each of them.
		CopyCompleteValue(ContainerPtrToValuePtr<void>(Dest), ContainerPtrToValuePtr<void>(Src));
	}

	/** Compares one element; a null B compares with a constructed value. */
	virtual bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const = 0;
	bool Identical_InContainer(const void* A, const void* B, int32 ArrayIndex = 0, uint32 PortFlags = 0) const;

	/** Appends the text form of one element. */
	virtual void ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const = 0;
	bool ExportText_Direct(FString& ValueStr, const void* Data, const void* Delta, UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const;
	// Data and Delta are owner addresses here, with Index choosing the element of a fixed array;
	// ExportText_Direct takes value addresses.
	bool ExportText_InContainer(int32 Index, FString& ValueStr, const void* Data, const void* Delta, UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const;

	/**
	 * Reads one element's text form; returns the position after what was read, or nullptr when
	 * the text is not a value of this property (then the reason goes to ErrorText).
	 */
	const TCHAR* ImportText(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText = nullptr) const;

	/** Writes or reads one element to a byte archive. */
	virtual void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const = 0;

	// False unless a subclass says otherwise. Object and interface properties answer true, and an
	// array asks its element property, so the answer covers nested types.
	virtual bool ContainsObjectReference() const { return false; }

protected:
	// Holds the parser of each concrete class. It is protected so that outside callers go through
	// the non-virtual ImportText, and it keeps the same contract: the position after the text that
	// was read, or null on failure.
	virtual const TCHAR* ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const = 0;
	virtual void InitializeValueInternal(void* Dest) const;
	// Nothing to do for values without a destructor. A property whose value owns resources must
	// override this, or those resources stay allocated.
	virtual void DestroyValueInternal(void* Dest) const { (void)Dest; }
	// Count is 1 when called from CopySingleValue and ArrayDim when called from CopyCompleteValue,
	// so an override must use Count and not read ArrayDim itself.
	virtual void CopyValuesInternal(void* Dest, const void* Src, int32 Count) const;
	virtual void ClearValueInternal(void* Data) const;

	int32 Offset_Internal = 0;
};

namespace UE::CoreUObject::Private
{
	// Chosen when comparing two const T values with == does not compile. The defaulted second
	// parameter exists only so the specialization below can be selected.
	template <typename T, typename = void>
	struct THasEquality : std::false_type
	{
	};
	// Preferred when the comparison compiles, since void_t then yields void and matches the
	// default argument. Otherwise substitution fails quietly and the false version remains. The
	// expression is only checked by the compiler and never run.
	template <typename T>
	struct THasEquality<T, std::void_t<decltype(std::declval<const T&>() == std::declval<const T&>())>> : std::true_type
	{
	};
}

/** A property over one C++ type: construction, copy and comparison through the type itself. */
template <typename InTCppType, class TInPropertyBaseClass>
class TProperty : public TInPropertyBaseClass
{
public:
	typedef InTCppType TCppType;

	// Takes no element size: it passes sizeof(TCppType) to the base, which keeps ElementSize equal
	// to the stride used by the loops below.
	TProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjectFlags, int32 InOffset, EPropertyFlags InFlags)
		: TInPropertyBaseClass(InOwner, InName, InObjectFlags, InOffset, InFlags, (int32)sizeof(TCppType))
	{
	}

	// A bare cast with no check of the type. The address must be that of a constructed TCppType,
	// which holds only if this property really describes that memory.
	static TCppType* GetPropertyValuePtr(void* A) { return (TCppType*)A; }
	static const TCppType* GetPropertyValuePtr(const void* A) { return (const TCppType*)A; }
	static const TCppType& GetPropertyValue(const void* A) { return *GetPropertyValuePtr(A); }
	// Assigns through the type's own operator, so the target must already be constructed. Raw
	// memory has to go through InitializeValue first.
	static void SetPropertyValue(void* A, const TCppType& Value) { *GetPropertyValuePtr(A) = Value; }
	TCppType* GetPropertyValuePtr_InContainer(void* A, int32 ArrayIndex = 0) const { return GetPropertyValuePtr(this->template ContainerPtrToValuePtr<void>(A, ArrayIndex)); }
	const TCppType* GetPropertyValuePtr_InContainer(const void* A, int32 ArrayIndex = 0) const { return GetPropertyValuePtr(this->template ContainerPtrToValuePtr<void>(A, ArrayIndex)); }
	// Returns a reference into the container, not a copy. It follows later writes to the value and
	// must not be kept after the container is gone.
	const TCppType& GetPropertyValue_InContainer(const void* A, int32 ArrayIndex = 0) const { return *GetPropertyValuePtr_InContainer(A, ArrayIndex); }
	void SetPropertyValue_InContainer(void* A, const TCppType& Value, int32 ArrayIndex = 0) const { *GetPropertyValuePtr_InContainer(A, ArrayIndex) = Value; }

	virtual int32 GetMinAlignment() const override { return (int32)alignof(TCppType); }

	// Compares one element only. To compare a fixed array the caller must step through its
	// ArrayDim elements.
	virtual bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override
	{
		(void)PortFlags;
		// The choice has to be made at compile time: with an ordinary if, the == below would still
		// be compiled for types that have none, and the template would not build for them.
		if constexpr (UE::CoreUObject::Private::THasEquality<TCppType>::value)
		{
			// A missing B stands for a freshly constructed value. For int32 that is 0, so a value
			// of 5 with a null B gives false and a value of 0 gives true.
			if (!B)
			{
				return GetPropertyValue(A) == TCppType();
			}
			return GetPropertyValue(A) == GetPropertyValue(B);
		}
		else
		{
			(void)A;
			(void)B;
			// Without operator== equality cannot be shown, so two values count as different even
			// when A and B are the same address. A property class can override Identical to supply
			// a real comparison.
			return false;
		}
	}

protected:
	virtual void InitializeValueInternal(void* Dest) const override
	{
		// Builds each element in place. The parentheses after the type matter: they
		// value-initialize, so numbers become 0 and pointers null, where leaving them out would
		// keep whatever bytes were in the memory.
		for (int32 Index = 0; Index < this->ArrayDim; ++Index)
		{
			::new ((uint8*)Dest + Index * sizeof(TCppType)) TCppType();
		}
	}
	virtual void DestroyValueInternal(void* Dest) const override
	{
		// Calls destructors only; the memory belongs to the caller and is not freed.
		for (int32 Index = 0; Index < this->ArrayDim; ++Index)
		{
			((TCppType*)Dest)[Index].~TCppType();
		}
	}
	virtual void CopyValuesInternal(void* Dest, const void* Src, int32 Count) const override
	{
		// Element by element assignment instead of a raw byte copy, so types that own memory, such
		// as FString, make their own copies and release what Dest held before.
		for (int32 Index = 0; Index < Count; ++Index)
		{
			((TCppType*)Dest)[Index] = ((const TCppType*)Src)[Index];
		}
	}
	// Resets a single element by assigning a new default value. ArrayDim is not consulted, so
	// clearing a fixed array takes one call per element.
	virtual void ClearValueInternal(void* Data) const override
	{
		*(TCppType*)Data = TCppType();
	}
};

// ---- numbers

class UEnum;

// Lets callers read and write any number type through int64 or double without knowing its width.
// Bool is not part of this branch: FBoolProperty derives from FProperty through TProperty.
class COREUOBJECT_API FNumericProperty : public FProperty
{
	DECLARE_FIELD(FNumericProperty, FProperty)

public:
	using FProperty::FProperty;

	virtual bool IsFloatingPoint() const { return false; }
	virtual bool IsInteger() const { return true; }
	/** The enum of a TEnumAsByte property, or null. */
	virtual UEnum* GetIntPropertyEnum() const { return nullptr; }
	// Data is the address of the value itself. Callers holding the owner's address must convert it
	// with ContainerPtrToValuePtr first.
	virtual void SetIntPropertyValue(void* Data, int64 Value) const = 0;
	virtual void SetFloatingPointPropertyValue(void* Data, double Value) const = 0;
	virtual int64 GetSignedIntPropertyValue(const void* Data) const = 0;
	virtual double GetFloatingPointPropertyValue(const void* Data) const = 0;
	virtual FString GetNumericPropertyValueToString(const void* Data) const = 0;
};

// Supplies the numeric interface for one C++ type by casting. Construction, copying and comparison
// still come from TProperty.
template <typename InTCppType>
class TProperty_Numeric : public TProperty<InTCppType, FNumericProperty>
{
public:
	typedef TProperty<InTCppType, FNumericProperty> Super;
	using Super::Super;

	// Answered from the C++ type, so FFloatProperty reports true here and false from IsInteger,
	// replacing the integer defaults of FNumericProperty.
	virtual bool IsFloatingPoint() const override { return std::is_floating_point_v<InTCppType>; }
	virtual bool IsInteger() const override { return std::is_integral_v<InTCppType>; }
	// Casts without a range check, so the value is cut to the width of the type: 300 stored in a
	// uint8 becomes 300 - 256 = 44. Callers that care must check the range first.
	virtual void SetIntPropertyValue(void* Data, int64 Value) const override { *(InTCppType*)Data = (InTCppType)Value; }
	// For integer types the fraction is dropped towards zero: 2.9 is stored as 2 and -2.9 as -2.
	// The truncated value must fit the type, as C++ does not define the result otherwise.
	virtual void SetFloatingPointPropertyValue(void* Data, double Value) const override { *(InTCppType*)Data = (InTCppType)Value; }
	// Fractions of floating point values are dropped. A uint64 above the int64 maximum comes back
	// negative, for example 18446744073709551615 as -1, so large unsigned values need a cast back
	// to uint64.
	virtual int64 GetSignedIntPropertyValue(const void* Data) const override { return (int64)*(const InTCppType*)Data; }
	// A double holds whole numbers exactly only up to 2^53. An int64 of 9007199254740993 comes
	// back as 9007199254740992, so use the integer getter for large 64-bit values.
	virtual double GetFloatingPointPropertyValue(const void* Data) const override { return (double)*(const InTCppType*)Data; }
	virtual FString GetNumericPropertyValueToString(const void* Data) const override;
	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override;
	virtual void ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
	virtual void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const override;

protected:
	virtual const TCHAR* ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const override;
};

// Makes one concrete class per number type. Each needs its own name and field declaration so that
// it can be told apart at run time, while the behaviour is inherited from the template along with
// its constructors.
#define TAVRIN_DECLARE_NUMERIC_PROPERTY(ClassName, CppType) \
	class COREUOBJECT_API ClassName : public TProperty_Numeric<CppType> \
	{ \
		DECLARE_FIELD(ClassName, TProperty_Numeric<CppType>) \
	public: \
		using TProperty_Numeric<CppType>::TProperty_Numeric; \
	};

// uint8 is not in this list because FByteProperty, which also carries an enum, is written out by
// hand below.
TAVRIN_DECLARE_NUMERIC_PROPERTY(FInt8Property, int8)
TAVRIN_DECLARE_NUMERIC_PROPERTY(FInt16Property, int16)
TAVRIN_DECLARE_NUMERIC_PROPERTY(FIntProperty, int32)
TAVRIN_DECLARE_NUMERIC_PROPERTY(FInt64Property, int64)
TAVRIN_DECLARE_NUMERIC_PROPERTY(FUInt16Property, uint16)
TAVRIN_DECLARE_NUMERIC_PROPERTY(FUInt32Property, uint32)
TAVRIN_DECLARE_NUMERIC_PROPERTY(FUInt64Property, uint64)
TAVRIN_DECLARE_NUMERIC_PROPERTY(FFloatProperty, float)
TAVRIN_DECLARE_NUMERIC_PROPERTY(FDoubleProperty, double)

/** uint8, or a TEnumAsByte when Enum is set (text is then the enumerator's name). */
class COREUOBJECT_API FByteProperty : public TProperty_Numeric<uint8>
{
	DECLARE_FIELD(FByteProperty, TProperty_Numeric<uint8>)

public:
	using TProperty_Numeric<uint8>::TProperty_Numeric;

	// Null means a plain number. The constructor does not take it, so it has to be assigned after
	// construction and before type names or text are asked for.
	UEnum* Enum = nullptr;

	virtual UEnum* GetIntPropertyEnum() const override { return Enum; }
	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override;
	virtual void ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
	// Overridden because two byte properties share the C++ type uint8 and can still differ in
	// Enum.
	virtual bool SameType(const FProperty* Other) const override;

protected:
	virtual const TCHAR* ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const override;
};

/** A native bool (one byte; bit-fields are not reflected in this build). */
class COREUOBJECT_API FBoolProperty : public TProperty<bool, FProperty>
{
	DECLARE_FIELD(FBoolProperty, FProperty)

public:
	using TProperty<bool, FProperty>::TProperty;

	// Constant, because the value is accessed as a whole C++ bool and no bit mask is stored in the
	// property.
	bool IsNativeBool() const { return true; }
	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override;
	virtual void ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
	virtual void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const override;

protected:
	virtual const TCHAR* ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const override;
};

// ---- names and strings

class COREUOBJECT_API FNameProperty : public TProperty<FName, FProperty>
{
	DECLARE_FIELD(FNameProperty, FProperty)

public:
	using TProperty<FName, FProperty>::TProperty;
	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override { (void)ExtendedTypeText; (void)CPPExportFlags; return TEXT("FName"); }
	virtual void ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
	virtual void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const override;

protected:
	virtual const TCHAR* ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const override;
};

class COREUOBJECT_API FStrProperty : public TProperty<FString, FProperty>
{
	DECLARE_FIELD(FStrProperty, FProperty)

public:
	using TProperty<FString, FProperty>::TProperty;
	// Replaces the comparison through operator== that TProperty would otherwise supply for
	// FString.
	virtual bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override;
	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override { (void)ExtendedTypeText; (void)CPPExportFlags; return TEXT("FString"); }
	virtual void ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
	virtual void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const override;

protected:
	virtual const TCHAR* ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const override;
};

// ---- object references

class COREUOBJECT_API FObjectPropertyBase : public FProperty
{
	DECLARE_FIELD(FObjectPropertyBase, FProperty)

public:
	FObjectPropertyBase(FFieldVariant InOwner, FName InName, EObjectFlags InObjectFlags, int32 InOffset, EPropertyFlags InFlags, int32 InElementSize, UClass* InClass);

	UClass* PropertyClass;

	// Takes the address of the stored reference, not of the object or the owner. The stored form
	// differs by subclass, so do not cast the address to UObject** unless the property is an
	// FObjectProperty.
	virtual UObject* GetObjectPropertyValue(const void* PropertyValueAddress) const = 0;
	virtual void SetObjectPropertyValue(void* PropertyValueAddress, UObject* Value) const = 0;
	// Finds the element from the owner's address, then calls the virtual getter, so one version
	// serves each subclass.
	UObject* GetObjectPropertyValue_InContainer(const void* Container, int32 ArrayIndex = 0) const { return GetObjectPropertyValue(ContainerPtrToValuePtr<void>(Container, ArrayIndex)); }
	void SetObjectPropertyValue_InContainer(void* Container, UObject* Value, int32 ArrayIndex = 0) const { SetObjectPropertyValue(ContainerPtrToValuePtr<void>(Container, ArrayIndex), Value); }

	virtual bool SameType(const FProperty* Other) const override;
	// Inherited by weak and soft properties as well. True therefore means that the value refers to
	// an object, not that it keeps the object alive.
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

// Fills the value hooks for one reference type. It repeats what TProperty does because this
// branch's base constructor also needs a class, an argument TProperty does not pass on. Identical
// is not overridden here, so the comparison of FObjectPropertyBase stays in force.
template <typename InTCppType>
class TFObjectPropertyBase : public FObjectPropertyBase
{
public:
	typedef InTCppType TCppType;

	TFObjectPropertyBase(FFieldVariant InOwner, FName InName, EObjectFlags InObjectFlags, int32 InOffset, EPropertyFlags InFlags, UClass* InClass)
		: FObjectPropertyBase(InOwner, InName, InObjectFlags, InOffset, InFlags, (int32)sizeof(TCppType), InClass)
	{
	}

	// Works with the stored reference type itself, for example an FWeakObjectPtr, where
	// GetObjectPropertyValue gives the object it leads to.
	static const TCppType& GetPropertyValue(const void* A) { return *(const TCppType*)A; }
	static void SetPropertyValue(void* A, const TCppType& Value) { *(TCppType*)A = Value; }
	static TCppType* GetPropertyValuePtr(void* A) { return (TCppType*)A; }
	const TCppType& GetPropertyValue_InContainer(const void* A, int32 ArrayIndex = 0) const { return *ContainerPtrToValuePtr<TCppType>(A, ArrayIndex); }
	void SetPropertyValue_InContainer(void* A, const TCppType& Value, int32 ArrayIndex = 0) const { *ContainerPtrToValuePtr<TCppType>(A, ArrayIndex) = Value; }

	virtual int32 GetMinAlignment() const override { return (int32)alignof(TCppType); }

protected:
	virtual void InitializeValueInternal(void* Dest) const override
	{
		// Value-initialization makes a UObject* element start as null rather than as leftover
		// bytes.
		for (int32 Index = 0; Index < ArrayDim; ++Index)
		{
			::new ((uint8*)Dest + Index * sizeof(TCppType)) TCppType();
		}
	}
	virtual void DestroyValueInternal(void* Dest) const override
	{
		for (int32 Index = 0; Index < ArrayDim; ++Index)
		{
			((TCppType*)Dest)[Index].~TCppType();
		}
	}
	virtual void CopyValuesInternal(void* Dest, const void* Src, int32 Count) const override
	{
		for (int32 Index = 0; Index < Count; ++Index)
		{
			((TCppType*)Dest)[Index] = ((const TCppType*)Src)[Index];
		}
	}
	virtual void ClearValueInternal(void* Data) const override { *(TCppType*)Data = TCppType(); }
};

// Stores a plain UObject pointer, so reading and writing need no conversion.
class COREUOBJECT_API FObjectProperty : public TFObjectPropertyBase<UObject*>
{
	DECLARE_FIELD(FObjectProperty, FObjectPropertyBase)

public:
	using TFObjectPropertyBase<UObject*>::TFObjectPropertyBase;
	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override;
	virtual UObject* GetObjectPropertyValue(const void* PropertyValueAddress) const override { return *(UObject* const*)PropertyValueAddress; }
	// Writes the pointer without looking at PropertyClass. A caller with an object of unknown
	// class should ask AllowObject first.
	virtual void SetObjectPropertyValue(void* PropertyValueAddress, UObject* Value) const override { *(UObject**)PropertyValueAddress = Value; }
};

/** UClass* or TSubclassOf<T>: a class that is MetaClass or a subclass of it. */
class COREUOBJECT_API FClassProperty : public FObjectProperty
{
	DECLARE_FIELD(FClassProperty, FObjectProperty)

public:
	// Takes only the meta class; there is no separate argument for the class of the stored object,
	// which is itself a UClass.
	FClassProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjectFlags, int32 InOffset, EPropertyFlags InFlags, UClass* InMetaClass);

	// Limits which classes may be stored, whereas the inherited PropertyClass concerns the class
	// of the stored object. SetMetaClass changes this field alone.
	UClass* MetaClass;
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
	// Goes through Get, so a reference whose object has been destroyed reads as null. Check the
	// result even if the property was set earlier.
	virtual UObject* GetObjectPropertyValue(const void* PropertyValueAddress) const override { return ((const FWeakObjectPtr*)PropertyValueAddress)->Get(); }
	virtual void SetObjectPropertyValue(void* PropertyValueAddress, UObject* Value) const override { *(FWeakObjectPtr*)PropertyValueAddress = Value; }
};

/** A path that need not be loaded; its text is the path. */
class COREUOBJECT_API FSoftObjectProperty : public TFObjectPropertyBase<FSoftObjectPtr>
{
	DECLARE_FIELD(FSoftObjectProperty, FObjectPropertyBase)

public:
	using TFObjectPropertyBase<FSoftObjectPtr>::TFObjectPropertyBase;
	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override;
	virtual UObject* GetObjectPropertyValue(const void* PropertyValueAddress) const override { return ((const FSoftObjectPtr*)PropertyValueAddress)->Get(); }
	// Builds a new soft pointer from the object and replaces the whole stored value, including any
	// path held before.
	virtual void SetObjectPropertyValue(void* PropertyValueAddress, UObject* Value) const override { *(FSoftObjectPtr*)PropertyValueAddress = FSoftObjectPtr(Value); }
	// Soft references have their own comparison, text and serialization, because the stored path
	// has meaning even when no object is loaded for it.
	virtual bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override;
	virtual void ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
	virtual void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const override;

protected:
	virtual const TCHAR* ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const override;
};

// Stores the same FSoftObjectPtr as its base but refers to a class, with MetaClass narrowing which
// classes are accepted. A cast to FSoftObjectProperty also matches this type, so code that treats
// the two differently must test for this one first.
class COREUOBJECT_API FSoftClassProperty : public FSoftObjectProperty
{
	DECLARE_FIELD(FSoftClassProperty, FSoftObjectProperty)

public:
	FSoftClassProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjectFlags, int32 InOffset, EPropertyFlags InFlags, UClass* InMetaClass);

	UClass* MetaClass;

	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override;
	virtual bool SameType(const FProperty* Other) const override;
	virtual bool AllowObject(const UObject* Object) const override;
};

// Derives from TProperty and not from FObjectPropertyBase, since the value is an FScriptInterface.
// Code that handles references by casting to FObjectPropertyBase will not see it and needs a case
// of its own, although ContainsObjectReference answers true.
class COREUOBJECT_API FInterfaceProperty : public TProperty<FScriptInterface, FProperty>
{
	DECLARE_FIELD(FInterfaceProperty, FProperty)

public:
	FInterfaceProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjectFlags, int32 InOffset, EPropertyFlags InFlags, UClass* InInterfaceClass);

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
	DECLARE_FIELD(FDelegateProperty, FProperty)

public:
	FDelegateProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjectFlags, int32 InOffset, EPropertyFlags InFlags, UFunction* InSignatureFunction);

	// Describes the parameters of the functions that can be bound. The property only points at it;
	// the bound object and function are in the FScriptDelegate value.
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

	/**
	 * Adds ScriptDelegate to the event this property describes: the one at PropertyValue, or else
	 * Parent's. A binding already there is not added twice; without a value nothing happens.
	 */
	virtual void AddDelegate(FScriptDelegate ScriptDelegate, UObject* Parent = nullptr, void* PropertyValue = nullptr) const;

	// Replaces the comparison of TProperty for lists of bindings.
	virtual bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override;
	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override;
	/** "(Object.Function,...)". */
	virtual void ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
	virtual void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const override;

protected:
	virtual const TCHAR* ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const override;
};

// Adds no behaviour, only a distinct field type for events whose bindings are stored directly in
// the value.
class COREUOBJECT_API FMulticastInlineDelegateProperty : public FMulticastDelegateProperty
{
	DECLARE_FIELD(FMulticastInlineDelegateProperty, FMulticastDelegateProperty)

public:
	using FMulticastDelegateProperty::FMulticastDelegateProperty;
};

// ---- structs

class COREUOBJECT_API FStructProperty : public FProperty
{
	DECLARE_FIELD(FStructProperty, FProperty)

public:
	// Has no element size argument, since the size is that of the struct passed in.
	FStructProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjectFlags, int32 InOffset, EPropertyFlags InFlags, UScriptStruct* InStruct);

	// Stands in for the compile-time type that TProperty has. The hooks below are overridden
	// because the layout is known only through this description at run time.
	UScriptStruct* Struct;

	virtual int32 GetMinAlignment() const override;
	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override;
	virtual bool SameType(const FProperty* Other) const override;
	virtual bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override;
	/** "(X=1.000000,Y=2.000000)"; members equal to DefaultValue's are left out. */
	virtual void ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
	virtual void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const override;
	// Depends on the struct, so unlike object properties it cannot be a fixed answer.
	virtual bool ContainsObjectReference() const override;

protected:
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
	// Each function receives the address of a TArray of exactly the element type the table was
	// made for. Passing another array type would go unnoticed, as the pointer carries no type.
	int32 (*Num)(const void* Array);
	// May return a different address after any call that changes the size, because the array can
	// move its memory when it grows.
	uint8* (*GetData)(void* Array);
	// Sets the element count in both directions: elements added at the end are constructed, and a
	// smaller NewNum drops those past it.
	void (*Resize)(void* Array, int32 NewNum);
	void (*InsertDefaulted)(void* Array, int32 Index, int32 Count);
	void (*Remove)(void* Array, int32 Index, int32 Count);
	// Removes the elements; Slack is the number of elements to keep room for, which saves
	// reallocations when the array is refilled at once.
	void (*Empty)(void* Array, int32 Slack);
	// Stride between items in the array's data. Not to be confused with ElementSize of the
	// FArrayProperty, which is the size of the TArray object inside its owner.
	int32 ElementSize;
};

// Sets offer no access by position, so this table hands out element addresses as a list instead of
// a data pointer and stride.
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

// Works like the set table but with pairs. OutKeys and OutValues run in parallel: the same
// position in both belongs to one pair.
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
	// Size and alignment are passed in, unlike TProperty, because this class is not a template and
	// cannot take sizeof or alignof of the array type.
	FArrayProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjectFlags, int32 InOffset, EPropertyFlags InFlags, int32 InElementSize, int32 InAlignment, const FScriptArrayOps* InOps);
	virtual ~FArrayProperty() override;

	/** The element property, owned by this one. */
	FProperty* Inner = nullptr;
	// Only the pointer is stored, so the table must live at least as long as the property and any
	// helper made from it.
	const FScriptArrayOps* Ops;

	virtual int32 GetMinAlignment() const override { return Alignment; }
	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override;
	virtual bool SameType(const FProperty* Other) const override;
	virtual bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override;
	/** "(a,b,c)"; "()" when empty. */
	virtual void ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
	virtual void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const override;
	// Inner is null until it is assigned after construction, hence the test. An array of arrays is
	// covered too, since the inner property asks its own element type.
	virtual bool ContainsObjectReference() const override { return Inner && Inner->ContainsObjectReference(); }

protected:
	virtual const TCHAR* ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const override;
	virtual void InitializeValueInternal(void* Dest) const override;
	virtual void DestroyValueInternal(void* Dest) const override;
	virtual void CopyValuesInternal(void* Dest, const void* Src, int32 Count) const override;
	virtual void ClearValueInternal(void* Data) const override;

public:
	// Installs the functions for the array object as a whole; its items are handled through Ops.
	// The constructor does not take them, so they remain null until this call, which belongs to
	// setting up the property before any value is made with it.
	void SetValueFunctions(void (*InConstruct)(void*), void (*InDestruct)(void*), void (*InCopy)(void*, const void*))
	{
		ConstructFn = InConstruct;
		DestructFn = InDestruct;
		CopyFn = InCopy;
	}

private:
	// Kept as a field because the array's C++ type, and with it alignof, is not known to this
	// class.
	int32 Alignment;
	void (*ConstructFn)(void*) = nullptr;
	void (*DestructFn)(void*) = nullptr;
	void (*CopyFn)(void*, const void*) = nullptr;
};

class COREUOBJECT_API FSetProperty : public FProperty
{
	DECLARE_FIELD(FSetProperty, FProperty)

public:
	FSetProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjectFlags, int32 InOffset, EPropertyFlags InFlags, int32 InElementSize, int32 InAlignment, const FScriptSetOps* InOps);
	virtual ~FSetProperty() override;

	// Describes one element, so text, comparison and serialization can work on the addresses that
	// the table returns. Null until assigned after construction.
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
	friend class FScriptSetHelper;
	/** Placement construction and destruction of the whole set value. */
	void (*ConstructFn)(void*) = nullptr;
	void (*DestructFn)(void*) = nullptr;
	void (*CopyFn)(void*, const void*) = nullptr;

public:
	// Same role as in FArrayProperty: call it while setting the property up, because the three
	// pointers are null before that.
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

	// A map needs two descriptions, one for each side of a pair. Both start as null and are
	// assigned after construction.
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

	// The functions act on the complete map object and not on single pairs, which go through Ops.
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
	// Accepts a const address so that readers can use the helper as well. The const is cast away,
	// so the caller must not use the changing methods on an array that is really const. Neither
	// pointer is owned; both must outlive the helper.
	FScriptArrayHelper(const FArrayProperty* InProperty, const void* InArray)
		: Property(InProperty)
		, Array(const_cast<void*>(InArray))
	{
	}

	// Asks the array on each call instead of keeping a count, so the helper stays correct when the
	// array is changed by other code.
	int32 Num() const { return Property->Ops->Num(Array); }
	bool IsValidIndex(int32 Index) const { return Index >= 0 && Index < Num(); }
	// Index is widened before the multiplication, so large arrays do not overflow 32 bits:
	// 600000000 * 4 is more than an int32 can hold. The index is not checked, and the pointer must
	// be fetched again after a call that resizes the array.
	uint8* GetRawPtr(int32 Index = 0) const { return Property->Ops->GetData(Array) + (SIZE_T)Index * Property->Ops->ElementSize; }
	/** Appends one constructed element; returns its index. */
	int32 AddValue() { return AddValues(1); }
	int32 AddValues(int32 Count)
	{
		// Taken before resizing, since the old count is also the index of the first new element.
		// With 3 elements and Count 2 the array grows to 5 and 3 is returned, so the new ones are
		// at 3 and 4.
		const int32 OldNum = Num();
		Property->Ops->Resize(Array, OldNum + Count);
		return OldNum;
	}
	// Later elements move up by Count, so indices at or after the insertion point that were noted
	// earlier have to be adjusted.
	void InsertValues(int32 Index, int32 Count = 1) { Property->Ops->InsertDefaulted(Array, Index, Count); }
	// Elements after the removed ones move down. When removing inside a loop, go from the last
	// index to the first so that the indices still to be visited stay correct.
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

	// Counts the snapshot and not the live set. Changes made without this helper do not show up
	// here, so create a new helper after them.
	int32 Num() const { return Elements.Num(); }
	// Equal to Num because the snapshot has no gaps: each index from 0 to Num() - 1 is an element,
	// and loops need not skip holes.
	int32 GetMaxIndex() const { return Elements.Num(); }
	bool IsValidIndex(int32 Index) const { return Index >= 0 && Index < Elements.Num(); }
	// Points at the element inside the set, not at a copy. Do not change anything that takes part
	// in its hash or equality, as the set would then look for it in the wrong place. The pointer
	// is outdated once the set changes.
	uint8* GetElementPtr(int32 Index) const { return (uint8*)Elements[Index]; }
	bool AddElement(const void* Element);
	// Renews the snapshot, so an index or pointer obtained before the call must not be used after
	// it.
	bool RemoveElement(const void* Element);
	bool Contains(const void* Element) const;
	void EmptyElements();

	const FSetProperty* SetProperty;
	FProperty* ElementProp;

private:
	void Refresh();
	void* Set;
	// Addresses inside the live set, gathered through the property's table to give access by
	// index. They belong to the set.
	TArray<void*> Elements;
};

/** Type-erased access to one TMap value; indices are a snapshot refreshed after every change. */
class COREUOBJECT_API FScriptMapHelper
{
public:
	FScriptMapHelper(const FMapProperty* InProperty, const void* InMap);

	// Taken from the key list of the snapshot, so pairs added without this helper are not counted.
	int32 Num() const { return Keys.Num(); }
	int32 GetMaxIndex() const { return Keys.Num(); }
	bool IsValidIndex(int32 Index) const { return Index >= 0 && Index < Keys.Num(); }
	// The key must not be altered through this pointer, since the map placed the pair by the key's
	// hash. The value from GetValuePtr at the same index may be changed freely.
	uint8* GetKeyPtr(int32 Index) const { return (uint8*)Keys[Index]; }
	uint8* GetValuePtr(int32 Index) const { return (uint8*)Values[Index]; }
	/** The value for a key, added constructed when missing. */
	uint8* FindOrAdd(const void* Key);
	uint8* FindValueFromKey(const void* Key) const;
	// Positions can shift when a pair goes, so start again from the renewed snapshot rather than
	// continuing with old indices.
	bool RemovePair(const void* Key);
	void EmptyValues();

	const FMapProperty* MapProperty;
	FProperty* KeyProp;
	FProperty* ValueProp;

private:
	void Refresh();
	void* Map;
	// Parallel to Values: Keys[2] and Values[2] belong to one pair. Both lists have to be rebuilt
	// together, or keys would be matched with the wrong values.
	TArray<void*> Keys;
	TArray<void*> Values;
};

// ---- iteration and lookup

namespace EFieldIteratorFlags
{
	enum SuperClassFlags
	{
		// Zero leaves out inherited fields. TFieldIterator compares with IncludeSuper by name and
		// uses that as its default.
		ExcludeSuper = 0,
		IncludeSuper,
	};
}

namespace UE::CoreUObject::Private
{
	/** Room for the fields of most structs without a heap allocation: iterators are made everywhere reflection is read. */
	using FFieldList = TArray<FField*, TInlineAllocator<16>>;

	/** The fields of a struct and (with IncludeSuper) its super structs, super first. */
	COREUOBJECT_API void CollectProperties(const UStruct* Struct, bool bIncludeSuper, FFieldList& OutFields);
	// Functions are UField objects and properties are FField objects, two unrelated hierarchies,
	// which is why there is a second collector with its own list type.
	COREUOBJECT_API void CollectFunctions(const UStruct* Struct, bool bIncludeSuper, TArray<UField*>& OutFields);
}

/** Top-level properties (super struct's first) or, for UFunction, the functions of a class. */
template <class T>
class TFieldIterator
{
public:
	// Gathers and filters all fields at once, so stepping afterwards only moves an index, and
	// fields added to the struct later are not seen. For a struct with int Y and float Z whose
	// super struct has int X, an iterator over FIntProperty holds X, Y; with ExcludeSuper it holds
	// Y.
	explicit TFieldIterator(const UStruct* InStruct, EFieldIteratorFlags::SuperClassFlags SuperClassFlags = EFieldIteratorFlags::IncludeSuper)
	{
		// A null struct gives an empty iterator, so callers can loop without testing the pointer
		// first.
		if (!InStruct)
		{
			return;
		}
		// Decided at compile time because the two branches need different casts. The branch not
		// taken is not instantiated, so CastField never has to accept a UFunction.
		if constexpr (std::is_base_of_v<FField, T>)
		{
			UE::CoreUObject::Private::FFieldList All;
			UE::CoreUObject::Private::CollectProperties(InStruct, SuperClassFlags == EFieldIteratorFlags::IncludeSuper, All);
			for (FField* Field : All)
			{
				// Fields of another type are left out here, which is how the template argument
				// acts as a filter.
				if (T* Typed = CastField<T>(Field))
				{
					Fields.Add(Typed);
				}
			}
		}
		else
		{
			TArray<UField*> All;
			UE::CoreUObject::Private::CollectFunctions(InStruct, SuperClassFlags == EFieldIteratorFlags::IncludeSuper, All);
			for (UField* Field : All)
			{
				// The cast to T gives null for UFields that are not functions of the wanted type,
				// and those are skipped.
				if (T* Typed = dynamic_cast<T*>(Field))
				{
					Fields.Add(Typed);
				}
			}
		}
	}

	// False once the index has passed the last field, and from the start for an empty list.
	// Dereference the iterator only while this is true.
	explicit operator bool() const { return Index < Fields.Num(); }
	bool operator!() const { return !(bool)*this; }
	TFieldIterator& operator++()
	{
		++Index;
		return *this;
	}
	T* operator*() const { return Fields[Index]; }
	T* operator->() const { return Fields[Index]; }
	// Compares positions alone, so the result has meaning only between iterators made over the
	// same struct with the same flags.
	friend bool operator==(const TFieldIterator& A, const TFieldIterator& B) { return A.Index == B.Index; }
	friend bool operator!=(const TFieldIterator& A, const TFieldIterator& B) { return A.Index != B.Index; }

private:
	// Inline room for 16 pointers avoids a heap allocation for smaller structs; longer lists move
	// to the heap.
	TArray<T*, TInlineAllocator<16>> Fields;
	int32 Index = 0;

	// TFieldRange reads Fields directly to get plain pointers for its begin and end.
	template <class U>
	friend class TFieldRange;
};

// Makes a struct's fields usable in a range-based for loop, with the same filter and order as
// TFieldIterator.
template <class T>
class TFieldRange
{
public:
	explicit TFieldRange(const UStruct* InStruct, EFieldIteratorFlags::SuperClassFlags SuperClassFlags = EFieldIteratorFlags::IncludeSuper)
		: Iterator(InStruct, SuperClassFlags)
	{
	}

	// Points into the list held by this object, which may be stored inline, so the range must stay
	// alive and in place during the loop. The iterator's own index is not used, so each loop
	// starts at the first field. With no fields, begin equals end.
	T* const* begin() const { return Iterator.Fields.GetData(); }
	T* const* end() const { return Iterator.Fields.GetData() + Iterator.Fields.Num(); }

private:
	TFieldIterator<T> Iterator;
};

/** The property of that name in the struct or its super structs. */
template <typename T>
T* FindFProperty(const UStruct* Owner, FName FieldName)
{
	// Only properties of type T are visited: asking for an FIntProperty when the field of that
	// name is a float gives null. Super structs come first, so if a name occurs twice the
	// inherited property is returned. The full list is built on each call, so keep the result when
	// the same lookup is repeated often.
	for (TFieldIterator<T> It(Owner); It; ++It)
	{
		if (It->GetFName() == FieldName)
		{
			return *It;
		}
	}
	// Also reached for a null Owner, since the iterator is then empty.
	return nullptr;
}

template <typename T>
T* FindFProperty(const UStruct* Owner, const TCHAR* FieldName)
{
	// Converts the text once, so the loop compares FNames and not strings.
	return FindFProperty<T>(Owner, FName(FieldName));
}

/** The reason an import failed, written to the device (or to standard error without one). */
COREUOBJECT_API void ReportImportError(FOutputDevice* ErrorText, const FString& Message);
