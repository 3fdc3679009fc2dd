// The reflected types: fields, structs, script structs, classes, functions and enums.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "UObject/Script.h"
#include "UObject/Object.h"
#include "UObject/Field.h"
#include "UObject/SoftObjectPath.h"

#include <cstring>
#include <type_traits>

class FProperty;
class FArchive;
class FOutputDevice;
struct FFrame;

/** A reflected type member that is an object: functions, enums and structs. */
class COREUOBJECT_API UField : public UObject
{
	DECLARE_INTRINSIC_CLASS_BODY(UField, UObject, CLASS_Native | CLASS_Abstract)
	DEFINE_DEFAULT_OBJECT_INITIALIZER_CONSTRUCTOR_CALL(UField)

public:
	UField() {}
	explicit UField(const FObjectInitializer& ObjectInitializer)
		: UObject(ObjectInitializer)
	{
	}

	UClass* GetOwnerClass() const;
	UStruct* GetOwnerStruct() const;

	// ---- metadata, kept at run time in this build

	bool HasMetaData(const TCHAR* Key) const { return FindMetaData(FName(Key)) != nullptr; }
	bool HasMetaData(const FName& Key) const { return FindMetaData(Key) != nullptr; }
	const FString* FindMetaData(const FName& Key) const { return MetaDataMap.Find(Key); }
	const FString* FindMetaData(const TCHAR* Key) const { return MetaDataMap.Find(FName(Key)); }
	/** The value, or an empty string. */
	const FString& GetMetaData(const TCHAR* Key) const { return GetMetaData(FName(Key)); }
	const FString& GetMetaData(const FName& Key) const;
	void SetMetaData(const FName& Key, FString Value) { MetaDataMap.Add(Key, MoveTemp(Value)); }
	void SetMetaData(const TCHAR* Key, const TCHAR* Value) { SetMetaData(FName(Key), FString(Value)); }
	bool GetBoolMetaData(const TCHAR* Key) const;
	const TMap<FName, FString>& GetMetaDataMap() const { return MetaDataMap; }

	/** The next function of the same class. */
	UField* Next = nullptr;

protected:
	TMap<FName, FString> MetaDataMap;
};

/** A type with properties: the base of script structs, classes and functions. */
class COREUOBJECT_API UStruct : public UField
{
	DECLARE_INTRINSIC_CLASS_BODY(UStruct, UField, CLASS_Native)
	DEFINE_DEFAULT_OBJECT_INITIALIZER_CONSTRUCTOR_CALL(UStruct)

public:
	UStruct() {}
	explicit UStruct(const FObjectInitializer& ObjectInitializer)
		: UField(ObjectInitializer)
	{
	}
	virtual ~UStruct() override;

	UStruct* GetSuperStruct() const { return SuperStruct; }
	void SetSuperStruct(UStruct* NewSuperStruct) { SuperStruct = NewSuperStruct; }
	bool IsChildOf(const UStruct* SomeBase) const;
	template <class T>
	bool IsChildOf() const
	{
		return IsChildOf(T::StaticClass());
	}

	int32 GetPropertiesSize() const { return PropertiesSize; }
	int32 GetStructureSize() const { return PropertiesSize; }
	int32 GetMinAlignment() const { return MinAlignment; }
	void SetPropertiesSize(int32 Size) { PropertiesSize = Size; }

	/** Appends a property to this struct's own properties, keeping declaration order. */
	void AddCppProperty(FProperty* Property);
	/** This struct's own properties, without the super struct's. */
	FField* ChildProperties = nullptr;
	/** This struct's own functions (classes). */
	UField* Children = nullptr;

	/** Every property, super struct first; built by Link. */
	TArray<FProperty*> PropertyLink;
	/** Computes the property list; classes also inherit flags here. */
	virtual void Link();
	bool IsLinked() const { return bLinked; }

	FProperty* FindPropertyByName(FName InName) const;

	/** Every property value of a struct instance, as "(A=1,B=2)". */
	void ExportText(FString& ValueStr, const void* Value, const void* Defaults, UObject* OwnerObject, int32 PortFlags, UObject* ExportRootScope) const;
	/** Reads "(A=1,B=2)" into an instance; members not named keep their value. */
	const TCHAR* ImportText(const TCHAR* Buffer, void* Value, UObject* OwnerObject, int32 PortFlags, FOutputDevice* ErrorText, const FString& StructName) const;
	/** Every property of the instance, in order. */
	void SerializeBin(FArchive& Ar, void* Data) const;

	/** Default-constructs every property value (script structs use their native constructor instead). */
	virtual void InitializeStruct(void* Dest, int32 ArrayDim = 1) const;
	virtual void DestroyStruct(void* Dest, int32 ArrayDim = 1) const;

protected:
	UStruct* SuperStruct = nullptr;
	int32 PropertiesSize = 0;
	int32 MinAlignment = 1;
	bool bLinked = false;

	friend struct FReflectionBuilder;
};

template <class CPPSTRUCT>
struct TStructOpsTypeTraitsBase2
{
	enum
	{
		WithZeroConstructor = false,
		WithNoInitConstructor = false,
		WithNoDestructor = false,
		WithCopy = !std::is_pod<CPPSTRUCT>::value,
		WithIdenticalViaEquality = false,
		WithIdentical = false,
		WithExportTextItem = false,
		WithImportTextItem = false,
		WithAddStructReferencedObjects = false,
		WithSerializer = false,
		WithStructuredSerializer = false,
		WithPostSerialize = false,
		WithNetSerializer = false,
		WithNetDeltaSerializer = false,
		WithSerializeFromMismatchedTag = false,
		WithStructuredSerializeFromMismatchedTag = false,
		WithPostScriptConstruct = false,
		WithNetSharedSerialization = false,
		WithGetPreloadDependencies = false,
		WithPureVirtual = false,
	};
};

template <class CPPSTRUCT>
struct TStructOpsTypeTraits : public TStructOpsTypeTraitsBase2<CPPSTRUCT>
{
};

// Soft paths read and write themselves as the path text, not member by member.
template <>
struct TStructOpsTypeTraits<FSoftObjectPath> : public TStructOpsTypeTraitsBase2<FSoftObjectPath>
{
	enum
	{
		WithExportTextItem = true,
		WithImportTextItem = true,
		WithIdenticalViaEquality = true,
	};
};

template <>
struct TStructOpsTypeTraits<FSoftClassPath> : public TStructOpsTypeTraitsBase2<FSoftClassPath>
{
	enum
	{
		WithExportTextItem = true,
		WithImportTextItem = true,
		WithIdenticalViaEquality = true,
	};
};

// Rotators travel as three 16-bit angles (FRotator::NetSerialize), not as three floats.
template <>
struct TStructOpsTypeTraits<FRotator> : public TStructOpsTypeTraitsBase2<FRotator>
{
	enum
	{
		WithNetSerializer = true,
		WithNetSharedSerialization = true,
	};
};

struct FNetDeltaSerializeInfo;

/** A reflected struct with the native operations of its C++ type. */
class COREUOBJECT_API UScriptStruct : public UStruct
{
	DECLARE_INTRINSIC_CLASS_BODY(UScriptStruct, UStruct, CLASS_Native)
	DEFINE_DEFAULT_OBJECT_INITIALIZER_CONSTRUCTOR_CALL(UScriptStruct)

public:
	/** What the runtime can do with the native type without knowing it. */
	struct ICppStructOps
	{
		ICppStructOps(int32 InSize, int32 InAlignment)
			: Size(InSize)
			, Alignment(InAlignment)
		{
		}
		virtual ~ICppStructOps() = default;

		virtual bool HasNoopConstructor() = 0;
		virtual bool HasZeroConstructor() = 0;
		virtual void Construct(void* Dest) = 0;
		virtual bool HasDestructor() = 0;
		virtual void Destruct(void* Dest) = 0;
		virtual bool HasCopy() = 0;
		virtual bool Copy(void* Dest, const void* Src, int32 ArrayDim) = 0;
		virtual bool HasIdentical() = 0;
		virtual bool Identical(const void* A, const void* B, uint32 PortFlags, bool& bOutResult) = 0;
		virtual bool HasNetDeltaSerializer() = 0;
		/** The type's own per-connection delta form; false when it has none. */
		virtual bool NetDeltaSerialize(FNetDeltaSerializeInfo& DeltaParms, void* Data)
		{
			(void)DeltaParms;
			(void)Data;
			return false;
		}
		virtual bool HasNetSerializer() = 0;
		/** The type's own compact wire form; false when it has none (the caller then sends it member by member). */
		virtual bool NetSerialize(FArchive& Ar, class UPackageMap* Map, bool& bOutSuccess, void* Data)
		{
			(void)Ar;
			(void)Map;
			(void)Data;
			bOutSuccess = false;
			return false;
		}
		virtual bool HasSerializer() = 0;
		virtual bool IsPlainOldData() = 0;
		/** A native text form replaces the member-wise one when the type has one. */
		virtual bool HasExportTextItem() = 0;
		virtual bool ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope) = 0;
		virtual bool HasImportTextItem() = 0;
		virtual bool ImportTextItem(const TCHAR*& Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) = 0;

		int32 GetSize() const { return Size; }
		int32 GetAlignment() const { return Alignment; }

	private:
		int32 Size;
		int32 Alignment;
	};

	template <class CPPSTRUCT>
	struct TCppStructOps final : public ICppStructOps
	{
		typedef TStructOpsTypeTraits<CPPSTRUCT> TTraits;

		TCppStructOps()
			: ICppStructOps(sizeof(CPPSTRUCT), alignof(CPPSTRUCT))
		{
		}

		virtual bool HasNoopConstructor() override { return TTraits::WithNoInitConstructor; }
		virtual bool HasZeroConstructor() override { return TTraits::WithZeroConstructor; }
		virtual void Construct(void* Dest) override
		{
			::new (Dest) CPPSTRUCT();
		}
		virtual bool HasDestructor() override { return !TTraits::WithNoDestructor && !std::is_trivially_destructible<CPPSTRUCT>::value; }
		virtual void Destruct(void* Dest) override
		{
			static_cast<CPPSTRUCT*>(Dest)->~CPPSTRUCT();
		}
		virtual bool HasCopy() override { return true; }
		virtual bool Copy(void* Dest, const void* Src, int32 ArrayDim) override
		{
			CPPSTRUCT* TypedDest = static_cast<CPPSTRUCT*>(Dest);
			const CPPSTRUCT* TypedSrc = static_cast<const CPPSTRUCT*>(Src);
			for (int32 Index = 0; Index < ArrayDim; ++Index)
			{
				TypedDest[Index] = TypedSrc[Index];
			}
			return true;
		}
		virtual bool HasIdentical() override { return TTraits::WithIdenticalViaEquality || TTraits::WithIdentical; }
		virtual bool Identical(const void* A, const void* B, uint32 PortFlags, bool& bOutResult) override
		{
			return IdenticalImpl(A, B, PortFlags, bOutResult);
		}
		virtual bool HasNetDeltaSerializer() override { return TTraits::WithNetDeltaSerializer; }
		virtual bool NetDeltaSerialize(FNetDeltaSerializeInfo& DeltaParms, void* Data) override
		{
			return NetDeltaSerializeImpl(DeltaParms, Data);
		}
		virtual bool HasNetSerializer() override { return TTraits::WithNetSerializer; }
		virtual bool NetSerialize(FArchive& Ar, class UPackageMap* Map, bool& bOutSuccess, void* Data) override
		{
			return NetSerializeImpl(Ar, Map, bOutSuccess, Data);
		}
		virtual bool HasSerializer() override { return TTraits::WithSerializer; }
		virtual bool IsPlainOldData() override { return std::is_trivially_copyable<CPPSTRUCT>::value; }
		virtual bool HasExportTextItem() override { return TTraits::WithExportTextItem; }
		virtual bool ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope) override
		{
			if constexpr (TTraits::WithExportTextItem)
			{
				const CPPSTRUCT* Default = (const CPPSTRUCT*)DefaultValue;
				return static_cast<const CPPSTRUCT*>(PropertyValue)->ExportTextItem(ValueStr, Default ? *Default : CPPSTRUCT(), Parent, PortFlags, ExportRootScope);
			}
			else
			{
				(void)ValueStr;
				(void)PropertyValue;
				(void)DefaultValue;
				(void)Parent;
				(void)PortFlags;
				(void)ExportRootScope;
				return false;
			}
		}
		virtual bool HasImportTextItem() override { return TTraits::WithImportTextItem; }
		virtual bool ImportTextItem(const TCHAR*& Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) override
		{
			if constexpr (TTraits::WithImportTextItem)
			{
				return static_cast<CPPSTRUCT*>(Data)->ImportTextItem(Buffer, PortFlags, OwnerObject, ErrorText);
			}
			else
			{
				(void)Buffer;
				(void)Data;
				(void)PortFlags;
				(void)OwnerObject;
				(void)ErrorText;
				return false;
			}
		}

	private:
		template <class T = CPPSTRUCT>
		static bool NetDeltaSerializeImpl(FNetDeltaSerializeInfo& DeltaParms, void* Data)
		{
			if constexpr (TStructOpsTypeTraits<T>::WithNetDeltaSerializer)
			{
				return static_cast<T*>(Data)->NetDeltaSerialize(DeltaParms);
			}
			else
			{
				(void)DeltaParms;
				(void)Data;
				return false;
			}
		}

		template <class T = CPPSTRUCT>
		static bool NetSerializeImpl(FArchive& Ar, class UPackageMap* Map, bool& bOutSuccess, void* Data)
		{
			if constexpr (TStructOpsTypeTraits<T>::WithNetSerializer)
			{
				return static_cast<T*>(Data)->NetSerialize(Ar, Map, bOutSuccess);
			}
			else
			{
				(void)Ar;
				(void)Map;
				(void)Data;
				bOutSuccess = false;
				return false;
			}
		}

		template <class T = CPPSTRUCT>
		static bool IdenticalImpl(const void* A, const void* B, uint32 PortFlags, bool& bOutResult)
		{
			if constexpr (TStructOpsTypeTraits<T>::WithIdentical)
			{
				bOutResult = static_cast<const T*>(A)->Identical(static_cast<const T*>(B), PortFlags);
				return true;
			}
			else if constexpr (TStructOpsTypeTraits<T>::WithIdenticalViaEquality)
			{
				(void)PortFlags;
				bOutResult = *static_cast<const T*>(A) == *static_cast<const T*>(B);
				return true;
			}
			else
			{
				(void)A;
				(void)B;
				(void)PortFlags;
				bOutResult = false;
				return false;
			}
		}
	};

	UScriptStruct() {}
	explicit UScriptStruct(const FObjectInitializer& ObjectInitializer)
		: UStruct(ObjectInitializer)
	{
	}
	virtual ~UScriptStruct() override;

	ICppStructOps* GetCppStructOps() const { return CppStructOps; }
	void SetCppStructOps(ICppStructOps* InOps);
	/** The C++ name: "FTavrinTier". */
	FString GetStructCPPName() const { return FString(TEXT("F")) + GetName(); }

	virtual void InitializeStruct(void* Dest, int32 ArrayDim = 1) const override;
	virtual void DestroyStruct(void* Dest, int32 ArrayDim = 1) const override;
	/** Restores a value to its constructed state. */
	void ClearScriptStruct(void* Dest, int32 ArrayDim = 1) const;
	void CopyScriptStruct(void* Dest, const void* Src, int32 ArrayDim = 1) const;
	/** The native comparison when the type offers one, otherwise member by member. */
	bool CompareScriptStruct(const void* A, const void* B, uint32 PortFlags) const;

	EStructFlags StructFlags = STRUCT_NoFlags;

private:
	ICppStructOps* CppStructOps = nullptr;
};

/** A struct for a native type that the header tool does not own (the core math types). */
template <typename T>
struct TBaseStructure
{
	static UScriptStruct* Get()
	{
		return StaticStruct<T>();
	}
};

/** One interface a class implements, and where its native part sits in an instance. */
struct FImplementedInterface
{
	UClass* Class = nullptr;
	int32 PointerOffset = 0;
	bool bImplementedByK2 = false;
};

struct FNativeFunctionLookup
{
	FName Name;
	FNativeFuncPtr Pointer = nullptr;
};

class COREUOBJECT_API UClass : public UStruct
{
	DECLARE_INTRINSIC_CLASS_BODY(UClass, UStruct, CLASS_Native)
	DEFINE_DEFAULT_OBJECT_INITIALIZER_CONSTRUCTOR_CALL(UClass)

public:
	typedef void (*ClassConstructorType)(const FObjectInitializer&);

	UClass() {}
	explicit UClass(const FObjectInitializer& ObjectInitializer)
		: UStruct(ObjectInitializer)
	{
	}

	UClass* GetSuperClass() const { return static_cast<UClass*>(SuperStruct); }
	bool IsChildOf(const UClass* SomeBase) const { return UStruct::IsChildOf(SomeBase); }
	template <class T>
	bool IsChildOf() const
	{
		return IsChildOf(T::StaticClass());
	}

	bool HasAnyClassFlags(EClassFlags FlagsToCheck) const { return (ClassFlags & FlagsToCheck) != 0; }
	bool HasAllClassFlags(EClassFlags FlagsToCheck) const { return (ClassFlags & FlagsToCheck) == FlagsToCheck; }
	EClassFlags GetClassFlags() const { return ClassFlags; }

	/** Made on first use: the super class's first, then this one's constructor, then LoadConfig for config classes. */
	UObject* GetDefaultObject(bool bCreateIfNeeded = true);
	template <class T>
	T* GetDefaultObject()
	{
		return static_cast<T*>(GetDefaultObject());
	}
	FName GetDefaultObjectName() const;

	/** The config file name: "Game" for config=Game. */
	FString GetConfigName() const { return ClassConfigName.ToString(); }
	/** "U" for objects, "A" for actors. */
	const TCHAR* GetPrefixCPP() const;

	bool ImplementsInterface(const UClass* SomeInterface) const;
	/** Functions of this class, its super classes and their interfaces. */
	UFunction* FindFunctionByName(FName InName, bool bIncludeSuper = true) const;
	void AddFunctionToFunctionMap(UFunction* Function, FName FuncName);
	void AddNativeFunction(const TCHAR* InName, FNativeFuncPtr InPointer);
	FNativeFuncPtr FindNativeFunction(FName InName) const;

	virtual void Link() override;

	EClassFlags ClassFlags = CLASS_None;
	EClassCastFlags ClassCastFlags = CASTCLASS_None;
	FName ClassConfigName;
	UClass* ClassWithin = nullptr;
	ClassConstructorType ClassConstructor = nullptr;
	TArray<FImplementedInterface> Interfaces;
	TArray<FNativeFunctionLookup> NativeFunctionLookupTable;
	TMap<FName, UFunction*> FuncMap;
	UObject* ClassDefaultObject = nullptr;
	int32 ClassAlignment = 1;
};

/** A reflected function: its parameters are its properties. */
class COREUOBJECT_API UFunction : public UStruct
{
	DECLARE_INTRINSIC_CLASS_BODY(UFunction, UStruct, CLASS_Native)
	DEFINE_DEFAULT_OBJECT_INITIALIZER_CONSTRUCTOR_CALL(UFunction)

public:
	UFunction() {}
	explicit UFunction(const FObjectInitializer& ObjectInitializer)
		: UStruct(ObjectInitializer)
	{
	}

	EFunctionFlags FunctionFlags = FUNC_None;
	uint8 NumParms = 0;
	uint16 ParmsSize = 0;
	uint16 ReturnValueOffset = MAX_uint16;
	uint16 RPCId = 0;
	uint16 RPCResponseId = 0;

	bool HasAnyFunctionFlags(EFunctionFlags FlagsToCheck) const { return (FunctionFlags & FlagsToCheck) != 0; }
	bool HasAllFunctionFlags(EFunctionFlags FlagsToCheck) const { return (FunctionFlags & FlagsToCheck) == FlagsToCheck; }
	EFunctionFlags GetFunctionFlags() const { return FunctionFlags; }

	FProperty* GetReturnProperty() const;
	UClass* GetOuterUClass() const;

	FNativeFuncPtr GetNativeFunc() const { return Func; }
	void SetNativeFunc(FNativeFuncPtr InFunc) { Func = InFunc; }
	/** Runs the native thunk with a frame over the parameter block. */
	void Invoke(UObject* Obj, FFrame& Stack, void* const Z_Param__Result);

	/** The parameter block as a struct: zeroes it and constructs every parameter. */
	virtual void InitializeStruct(void* Dest, int32 ArrayDim = 1) const override;

	virtual void Link() override;

private:
	FNativeFuncPtr Func = nullptr;
};

/** The signature of a dynamic delegate: "Sig__DelegateSignature". */
class COREUOBJECT_API UDelegateFunction : public UFunction
{
	DECLARE_INTRINSIC_CLASS_BODY(UDelegateFunction, UFunction, CLASS_Native)
	DEFINE_DEFAULT_OBJECT_INITIALIZER_CONSTRUCTOR_CALL(UDelegateFunction)

public:
	UDelegateFunction() {}
	explicit UDelegateFunction(const FObjectInitializer& ObjectInitializer)
		: UFunction(ObjectInitializer)
	{
	}
};

class COREUOBJECT_API UEnum : public UField
{
	DECLARE_INTRINSIC_CLASS_BODY(UEnum, UField, CLASS_Native)
	DEFINE_DEFAULT_OBJECT_INITIALIZER_CONSTRUCTOR_CALL(UEnum)

public:
	enum class ECppForm
	{
		Regular,
		Namespaced,
		EnumClass,
	};

	UEnum() {}
	explicit UEnum(const FObjectInitializer& ObjectInitializer)
		: UField(ObjectInitializer)
	{
	}

	/** Names as "ETavrinResult::Ok" for scoped enums; the generated "_MAX" entry comes last. */
	void SetEnums(const TArray<TPair<FName, int64>>& InNames, ECppForm InCppForm, EEnumFlags InFlags = EEnumFlags::None, bool bAddMaxKeyIfMissing = true);

	int32 NumEnums() const { return Names.Num(); }
	FName GetNameByIndex(int32 Index) const;
	FName GetNameByValue(int64 InValue) const;
	int64 GetValueByIndex(int32 Index) const;
	int32 GetIndexByValue(int64 InValue) const;
	/** Accepts "ETavrinResult::Ok" and "Ok"; INDEX_NONE when unknown. */
	int32 GetIndexByName(FName InName) const;
	int32 GetIndexByNameString(const FString& SearchString) const;
	int64 GetValueByName(FName InName) const;
	int64 GetValueByNameString(const FString& SearchString) const;
	/** The name without the enum's prefix: "Ok". */
	FString GetNameStringByIndex(int32 Index) const;
	FString GetNameStringByValue(int64 InValue) const;
	FText GetDisplayNameTextByIndex(int32 Index) const;
	FText GetDisplayNameTextByValue(int64 InValue) const;
	int64 GetMaxEnumValue() const;
	bool IsValidEnumValue(int64 InValue) const;
	bool IsValidEnumName(FName InName) const { return GetIndexByName(InName) != INDEX_NONE; }

	/** Enumerator metadata with an index ("Ok.DisplayName"), the enum's own without. */
	FString GetMetaData(const TCHAR* Key, int32 NameIndex = INDEX_NONE) const;
	bool HasMetaData(const TCHAR* Key, int32 NameIndex = INDEX_NONE) const;

	ECppForm GetCppForm() const { return CppForm; }
	bool HasAnyEnumFlags(EEnumFlags InFlags) const { return (EnumFlags & InFlags) != EEnumFlags::None; }
	/** The enum's name followed by "::" for scoped forms. */
	FString GenerateEnumPrefix() const;

	FString CppType;

private:
	TArray<TPair<FName, int64>> Names;
	ECppForm CppForm = ECppForm::Regular;
	EEnumFlags EnumFlags = EEnumFlags::None;
};

/** A thunk by name, as the generated registration lists them. */
struct FNameNativePtrPair
{
	const char* NameUTF8;
	FNativeFuncPtr Pointer;
};

struct COREUOBJECT_API FNativeFunctionRegistrar
{
	static void RegisterFunction(UClass* Class, const TCHAR* InName, FNativeFuncPtr InPointer);
	static void RegisterFunctions(UClass* Class, const FNameNativePtrPair* InArray, int32 NumFunctions);
};

template <class InterfaceType>
bool UObject::Implements() const
{
	const UClass* const InterfaceClass = InterfaceType::StaticClass();
	return GetClass()->ImplementsInterface(InterfaceClass);
}

/** The class default object of T. */
template <class T>
const T* GetDefault()
{
	return static_cast<const T*>(T::StaticClass()->GetDefaultObject());
}

template <class T>
const T* GetDefault(UClass* Class)
{
	return static_cast<const T*>(Class->GetDefaultObject());
}

template <class T>
T* GetMutableDefault()
{
	return static_cast<T*>(T::StaticClass()->GetDefaultObject());
}

template <class T>
T* GetMutableDefault(UClass* Class)
{
	return static_cast<T*>(Class->GetDefaultObject());
}

COREUOBJECT_API UClass* Z_Construct_UClass_UField();
COREUOBJECT_API UClass* Z_Construct_UClass_UStruct();
COREUOBJECT_API UClass* Z_Construct_UClass_UScriptStruct();
COREUOBJECT_API UClass* Z_Construct_UClass_UClass();
COREUOBJECT_API UClass* Z_Construct_UClass_UFunction();
COREUOBJECT_API UClass* Z_Construct_UClass_UDelegateFunction();
COREUOBJECT_API UClass* Z_Construct_UClass_UEnum();

// The core structs (declared to the header tool in NoExportTypes.h).
template <> COREUOBJECT_API UScriptStruct* StaticStruct<struct FVector>();
template <> COREUOBJECT_API UScriptStruct* StaticStruct<struct FVector2D>();
template <> COREUOBJECT_API UScriptStruct* StaticStruct<struct FIntPoint>();
template <> COREUOBJECT_API UScriptStruct* StaticStruct<struct FIntVector>();
template <> COREUOBJECT_API UScriptStruct* StaticStruct<struct FRotator>();
template <> COREUOBJECT_API UScriptStruct* StaticStruct<struct FQuat>();
template <> COREUOBJECT_API UScriptStruct* StaticStruct<struct FTransform>();
template <> COREUOBJECT_API UScriptStruct* StaticStruct<struct FLinearColor>();
template <> COREUOBJECT_API UScriptStruct* StaticStruct<struct FColor>();
template <> COREUOBJECT_API UScriptStruct* StaticStruct<struct FGuid>();
template <> COREUOBJECT_API UScriptStruct* StaticStruct<struct FBox>();
template <> COREUOBJECT_API UScriptStruct* StaticStruct<struct FDateTime>();
template <> COREUOBJECT_API UScriptStruct* StaticStruct<struct FSoftObjectPath>();
template <> COREUOBJECT_API UScriptStruct* StaticStruct<struct FSoftClassPath>();

#include "UObject/ScriptDelegates.h"
#include "Templates/Casts.h"
#include "Templates/SubclassOf.h"
