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

class FArchive;
class FOutputDevice;

class COREUOBJECT_API FProperty : public FField
{
	DECLARE_FIELD(FProperty, FField)

public:
	FProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjectFlags, int32 InOffset, EPropertyFlags InFlags, int32 InElementSize);

	int32 ArrayDim = 1;
	int32 ElementSize = 0;
	EPropertyFlags PropertyFlags = CPF_None;
	FName RepNotifyFunc;

	int32 GetSize() const { return ArrayDim * ElementSize; }
	int32 GetOffset_ForInternal() const { return Offset_Internal; }
	int32 GetOffset_ForUFunction() const { return Offset_Internal; }
	int32 GetOffset_ForDebug() const { return Offset_Internal; }
	int32 GetOffset_ForGC() const { return Offset_Internal; }
	void SetOffset_Internal(int32 NewOffset) { Offset_Internal = NewOffset; }

	EPropertyFlags GetPropertyFlags() const { return PropertyFlags; }
	bool HasAnyPropertyFlags(uint64 FlagsToCheck) const { return (PropertyFlags & FlagsToCheck) != 0; }
	bool HasAllPropertyFlags(uint64 FlagsToCheck) const { return (PropertyFlags & FlagsToCheck) == FlagsToCheck; }
	void SetPropertyFlags(EPropertyFlags NewFlags) { PropertyFlags |= NewFlags; }
	void ClearPropertyFlags(EPropertyFlags NewFlags) { PropertyFlags &= ~NewFlags; }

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

	virtual int32 GetMinAlignment() const { return 1; }
	/** "int32", "TArray<FString>", "UTexture2D*"... */
	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const = 0;
	/** The same kind of property over the same type (inner types, enums, structs and classes compared). */
	virtual bool SameType(const FProperty* Other) const;

	// ---- values; "Value" functions take the value address, "_InContainer" the owner's

	/** Constructs every element (ArrayDim of them). */
	void InitializeValue(void* Dest) const { InitializeValueInternal(Dest); }
	void InitializeValue_InContainer(void* Container) const { InitializeValue(ContainerPtrToValuePtr<void>(Container)); }
	void DestroyValue(void* Dest) const { DestroyValueInternal(Dest); }
	void DestroyValue_InContainer(void* Container) const { DestroyValue(ContainerPtrToValuePtr<void>(Container)); }
	/** Resets one element to its constructed state. */
	void ClearValue(void* Data) const { ClearValueInternal(Data); }
	void ClearValue_InContainer(void* Container, int32 ArrayIndex = 0) const { ClearValue(ContainerPtrToValuePtr<void>(Container, ArrayIndex)); }
	void CopySingleValue(void* Dest, const void* Src) const
	{
		if (Dest != Src)
		{
			CopyValuesInternal(Dest, Src, 1);
		}
	}
	void CopyCompleteValue(void* Dest, const void* Src) const
	{
		if (Dest != Src)
		{
			CopyValuesInternal(Dest, Src, ArrayDim);
		}
	}
	void CopyCompleteValue_InContainer(void* Dest, const void* Src) const
	{
		CopyCompleteValue(ContainerPtrToValuePtr<void>(Dest), ContainerPtrToValuePtr<void>(Src));
	}

	/** Compares one element; a null B compares with a constructed value. */
	virtual bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const = 0;
	bool Identical_InContainer(const void* A, const void* B, int32 ArrayIndex = 0, uint32 PortFlags = 0) const;

	/** Appends the text form of one element. */
	virtual void ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const = 0;
	bool ExportText_Direct(FString& ValueStr, const void* Data, const void* Delta, UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const;
	bool ExportText_InContainer(int32 Index, FString& ValueStr, const void* Data, const void* Delta, UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const;

	/**
	 * Reads one element's text form; returns the position after what was read, or nullptr when
	 * the text is not a value of this property (then the reason goes to ErrorText).
	 */
	const TCHAR* ImportText(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText = nullptr) const;

	/** Writes or reads one element to a byte archive. */
	virtual void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const = 0;

	virtual bool ContainsObjectReference() const { return false; }

protected:
	virtual const TCHAR* ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const = 0;
	virtual void InitializeValueInternal(void* Dest) const;
	virtual void DestroyValueInternal(void* Dest) const { (void)Dest; }
	virtual void CopyValuesInternal(void* Dest, const void* Src, int32 Count) const;
	virtual void ClearValueInternal(void* Data) const;

	int32 Offset_Internal = 0;
};

namespace UE::CoreUObject::Private
{
	template <typename T, typename = void>
	struct THasEquality : std::false_type
	{
	};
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

	TProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjectFlags, int32 InOffset, EPropertyFlags InFlags)
		: TInPropertyBaseClass(InOwner, InName, InObjectFlags, InOffset, InFlags, (int32)sizeof(TCppType))
	{
	}

	static TCppType* GetPropertyValuePtr(void* A) { return (TCppType*)A; }
	static const TCppType* GetPropertyValuePtr(const void* A) { return (const TCppType*)A; }
	static const TCppType& GetPropertyValue(const void* A) { return *GetPropertyValuePtr(A); }
	static void SetPropertyValue(void* A, const TCppType& Value) { *GetPropertyValuePtr(A) = Value; }
	TCppType* GetPropertyValuePtr_InContainer(void* A, int32 ArrayIndex = 0) const { return GetPropertyValuePtr(this->template ContainerPtrToValuePtr<void>(A, ArrayIndex)); }
	const TCppType* GetPropertyValuePtr_InContainer(const void* A, int32 ArrayIndex = 0) const { return GetPropertyValuePtr(this->template ContainerPtrToValuePtr<void>(A, ArrayIndex)); }
	const TCppType& GetPropertyValue_InContainer(const void* A, int32 ArrayIndex = 0) const { return *GetPropertyValuePtr_InContainer(A, ArrayIndex); }
	void SetPropertyValue_InContainer(void* A, const TCppType& Value, int32 ArrayIndex = 0) const { *GetPropertyValuePtr_InContainer(A, ArrayIndex) = Value; }

	virtual int32 GetMinAlignment() const override { return (int32)alignof(TCppType); }

	virtual bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override
	{
		(void)PortFlags;
		if constexpr (UE::CoreUObject::Private::THasEquality<TCppType>::value)
		{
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
			return false;
		}
	}

protected:
	virtual void InitializeValueInternal(void* Dest) const override
	{
		for (int32 Index = 0; Index < this->ArrayDim; ++Index)
		{
			::new ((uint8*)Dest + Index * sizeof(TCppType)) TCppType();
		}
	}
	virtual void DestroyValueInternal(void* Dest) const override
	{
		for (int32 Index = 0; Index < this->ArrayDim; ++Index)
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
	virtual void ClearValueInternal(void* Data) const override
	{
		*(TCppType*)Data = TCppType();
	}
};

// ---- numbers

class UEnum;

class COREUOBJECT_API FNumericProperty : public FProperty
{
	DECLARE_FIELD(FNumericProperty, FProperty)

public:
	using FProperty::FProperty;

	virtual bool IsFloatingPoint() const { return false; }
	virtual bool IsInteger() const { return true; }
	/** The enum of a TEnumAsByte property, or null. */
	virtual UEnum* GetIntPropertyEnum() const { return nullptr; }
	virtual void SetIntPropertyValue(void* Data, int64 Value) const = 0;
	virtual void SetFloatingPointPropertyValue(void* Data, double Value) const = 0;
	virtual int64 GetSignedIntPropertyValue(const void* Data) const = 0;
	virtual double GetFloatingPointPropertyValue(const void* Data) const = 0;
	virtual FString GetNumericPropertyValueToString(const void* Data) const = 0;
};

template <typename InTCppType>
class TProperty_Numeric : public TProperty<InTCppType, FNumericProperty>
{
public:
	typedef TProperty<InTCppType, FNumericProperty> Super;
	using Super::Super;

	virtual bool IsFloatingPoint() const override { return std::is_floating_point_v<InTCppType>; }
	virtual bool IsInteger() const override { return std::is_integral_v<InTCppType>; }
	virtual void SetIntPropertyValue(void* Data, int64 Value) const override { *(InTCppType*)Data = (InTCppType)Value; }
	virtual void SetFloatingPointPropertyValue(void* Data, double Value) const override { *(InTCppType*)Data = (InTCppType)Value; }
	virtual int64 GetSignedIntPropertyValue(const void* Data) const override { return (int64)*(const InTCppType*)Data; }
	virtual double GetFloatingPointPropertyValue(const void* Data) const override { return (double)*(const InTCppType*)Data; }
	virtual FString GetNumericPropertyValueToString(const void* Data) const override;
	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override;
	virtual void ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
	virtual void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const override;

protected:
	virtual const TCHAR* ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const override;
};

#define TAVRIN_DECLARE_NUMERIC_PROPERTY(ClassName, CppType) \
	class COREUOBJECT_API ClassName : public TProperty_Numeric<CppType> \
	{ \
		DECLARE_FIELD(ClassName, TProperty_Numeric<CppType>) \
	public: \
		using TProperty_Numeric<CppType>::TProperty_Numeric; \
	};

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

	UEnum* Enum = nullptr;

	virtual UEnum* GetIntPropertyEnum() const override { return Enum; }
	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override;
	virtual void ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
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

	bool IsNativeBool() const { return true; }
	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override;
	virtual void ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
	virtual void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const override;

protected:
	virtual const TCHAR* ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const override;
};

/** A scoped enum stored in its underlying integer. */
class COREUOBJECT_API FEnumProperty : public FProperty
{
	DECLARE_FIELD(FEnumProperty, FProperty)

public:
	FEnumProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjectFlags, int32 InOffset, EPropertyFlags InFlags, UEnum* InEnum, FNumericProperty* InUnderlying);
	virtual ~FEnumProperty() override;

	FNumericProperty* GetUnderlyingProperty() const { return UnderlyingProp; }
	UEnum* GetEnum() const { return Enum; }

	virtual int32 GetMinAlignment() const override { return UnderlyingProp->GetMinAlignment(); }
	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override;
	virtual bool SameType(const FProperty* Other) const override;
	virtual bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override;
	virtual void ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
	virtual void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const override;

	FNumericProperty* UnderlyingProp;
	UEnum* Enum;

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
	virtual bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override;
	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override { (void)ExtendedTypeText; (void)CPPExportFlags; return TEXT("FString"); }
	virtual void ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
	virtual void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const override;

protected:
	virtual const TCHAR* ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const override;
};

class COREUOBJECT_API FTextProperty : public TProperty<FText, FProperty>
{
	DECLARE_FIELD(FTextProperty, FProperty)

public:
	using TProperty<FText, FProperty>::TProperty;
	virtual bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override;
	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override { (void)ExtendedTypeText; (void)CPPExportFlags; return TEXT("FText"); }
	virtual void ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
	virtual void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const override;

protected:
	virtual const TCHAR* ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const override;
};

#include "UObject/ObjectReferenceProperties.h"
#include "UObject/ContainerProperties.h"

// ---- iteration and lookup

namespace EFieldIteratorFlags
{
	enum SuperClassFlags
	{
		ExcludeSuper = 0,
		IncludeSuper,
	};
}

namespace UE::CoreUObject::Private
{
	/** The fields of a struct and (with IncludeSuper) its super structs, super first. */
	COREUOBJECT_API void CollectProperties(const UStruct* Struct, bool bIncludeSuper, TArray<FField*>& OutFields);
	COREUOBJECT_API void CollectFunctions(const UStruct* Struct, bool bIncludeSuper, TArray<UField*>& OutFields);
}

/** Top-level properties (super struct's first) or, for UFunction, the functions of a class. */
template <class T>
class TFieldIterator
{
public:
	explicit TFieldIterator(const UStruct* InStruct, EFieldIteratorFlags::SuperClassFlags SuperClassFlags = EFieldIteratorFlags::IncludeSuper)
	{
		if (!InStruct)
		{
			return;
		}
		if constexpr (std::is_base_of_v<FField, T>)
		{
			TArray<FField*> All;
			UE::CoreUObject::Private::CollectProperties(InStruct, SuperClassFlags == EFieldIteratorFlags::IncludeSuper, All);
			for (FField* Field : All)
			{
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
				if (T* Typed = dynamic_cast<T*>(Field))
				{
					Fields.Add(Typed);
				}
			}
		}
	}

	explicit operator bool() const { return Index < Fields.Num(); }
	bool operator!() const { return !(bool)*this; }
	TFieldIterator& operator++()
	{
		++Index;
		return *this;
	}
	T* operator*() const { return Fields[Index]; }
	T* operator->() const { return Fields[Index]; }
	friend bool operator==(const TFieldIterator& A, const TFieldIterator& B) { return A.Index == B.Index; }
	friend bool operator!=(const TFieldIterator& A, const TFieldIterator& B) { return A.Index != B.Index; }

private:
	TArray<T*> Fields;
	int32 Index = 0;

	template <class U>
	friend class TFieldRange;
};

template <class T>
class TFieldRange
{
public:
	explicit TFieldRange(const UStruct* InStruct, EFieldIteratorFlags::SuperClassFlags SuperClassFlags = EFieldIteratorFlags::IncludeSuper)
		: Iterator(InStruct, SuperClassFlags)
	{
	}

	T* const* begin() const { return Iterator.Fields.GetData(); }
	T* const* end() const { return Iterator.Fields.GetData() + Iterator.Fields.Num(); }

private:
	TFieldIterator<T> Iterator;
};

/** The property of that name in the struct or its super structs. */
template <typename T>
T* FindFProperty(const UStruct* Owner, FName FieldName)
{
	for (TFieldIterator<T> It(Owner); It; ++It)
	{
		if (It->GetFName() == FieldName)
		{
			return *It;
		}
	}
	return nullptr;
}

template <typename T>
T* FindFProperty(const UStruct* Owner, const TCHAR* FieldName)
{
	return FindFProperty<T>(Owner, FName(FieldName));
}

/** The reason an import failed, written to the device (or to standard error without one). */
COREUOBJECT_API void ReportImportError(FOutputDevice* ErrorText, const FString& Message);
