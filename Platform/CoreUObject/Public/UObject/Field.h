// FField: the base of reflected properties, owned by a struct, a function or another property.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"

#include <type_traits>

class FField;
class UObject;
class UStruct;
class UClass;

/** The type of a field: its name ("IntProperty") and the type it derives from; fields are told apart with CastField. */
class COREUOBJECT_API FFieldClass
{
public:
	explicit FFieldClass(const TCHAR* InName, FFieldClass* InSuperClass = nullptr)
		: Name(InName), SuperClass(InSuperClass)
	{
	}

	FString GetName() const { return FString(Name); }
	FName GetFName() const { return FName(Name); }
	FFieldClass* GetSuperClass() const { return SuperClass; }

	bool IsChildOf(const FFieldClass* Other) const
	{
		for (const FFieldClass* Class = this; Class; Class = Class->SuperClass)
		{
			if (Class == Other)
			{
				return true;
			}
		}
		return false;
	}

private:
	const TCHAR* Name;
	FFieldClass* SuperClass;
};

// A field class is named without its prefix letter (FIntProperty as "IntProperty").
#define DECLARE_FIELD(TClass, TSuperClass) \
public: \
	typedef TSuperClass Super; \
	typedef TClass ThisClass; \
	static FFieldClass* StaticClass() \
	{ \
		static FFieldClass Class(&TEXT(#TClass)[1], TSuperClass::StaticClass()); \
		return &Class; \
	} \
	virtual FFieldClass* GetClass() const override \
	{ \
		return StaticClass(); \
	}

/** The owner of a field: an object (a struct or function) or another field (an array's inner). */
class COREUOBJECT_API FFieldVariant
{
public:
	FFieldVariant() = default;
	FFieldVariant(const FField* InField)
		: Field(const_cast<FField*>(InField))
	{
	}
	FFieldVariant(const UObject* InObject)
		: Object(const_cast<UObject*>(InObject))
	{
	}
	FFieldVariant(std::nullptr_t) {}

	bool IsUObject() const { return Object != nullptr; }
	bool IsValid() const { return Object != nullptr || Field != nullptr; }
	UObject* ToUObject() const { return Object; }
	FField* ToField() const { return Field; }
	explicit operator bool() const { return IsValid(); }
	FName GetFName() const;

private:
	UObject* Object = nullptr;
	FField* Field = nullptr;
};

class COREUOBJECT_API FField
{
public:
	typedef FField ThisClass;

	FField(FFieldVariant InOwner, FName InName, EObjectFlags InFlags = RF_NoFlags);
	virtual ~FField();

	FField(const FField&) = delete;
	FField& operator=(const FField&) = delete;

	static FFieldClass* StaticClass()
	{
		static FFieldClass Class(TEXT("Field"));
		return &Class;
	}
	virtual FFieldClass* GetClass() const { return StaticClass(); }

	FName GetFName() const { return NamePrivate; }
	FString GetName() const { return NamePrivate.ToString(); }
	FString GetFullName() const;
	FString GetPathName() const;
	EObjectFlags GetFlags() const { return FlagsPrivate; }

	FFieldVariant GetOwnerVariant() const { return Owner; }
	/** The struct, class or function this field belongs to (through inner-field owners). */
	UStruct* GetOwnerStruct() const;
	UClass* GetOwnerClass() const;
	UObject* GetOwnerUObject() const;

	template <typename T>
	T* GetOwner() const
	{
		return dynamic_cast<T*>(GetOwnerUObject());
	}

	// ---- metadata, kept at run time in this build

	bool HasMetaData(const TCHAR* Key) const { return FindMetaData(Key) != nullptr; }
	bool HasMetaData(const FName& Key) const { return FindMetaData(Key) != nullptr; }
	const FString* FindMetaData(const TCHAR* Key) const { return FindMetaData(FName(Key)); }
	const FString* FindMetaData(const FName& Key) const;
	const FString& GetMetaData(const TCHAR* Key) const { return GetMetaData(FName(Key)); }
	const FString& GetMetaData(const FName& Key) const;
	void SetMetaData(const TCHAR* Key, const TCHAR* InValue) { SetMetaData(FName(Key), FString(InValue)); }
	void SetMetaData(const FName& Key, FString InValue);
	bool GetBoolMetaData(const TCHAR* Key) const;
	int32 GetIntMetaData(const TCHAR* Key) const;
	const TMap<FName, FString>* GetMetaDataMap() const { return &MetaDataMap; }

	/** The next field of the same owner. */
	FField* Next = nullptr;

protected:
	FFieldVariant Owner;
	FName NamePrivate;
	EObjectFlags FlagsPrivate;
	TMap<FName, FString> MetaDataMap;
};

namespace UE::CoreUObject::Private
{
	/** A field type that declares its own field class; the templates between two declared types do not. */
	template <typename FieldType>
	constexpr bool HasOwnFieldClass = std::is_same_v<typename FieldType::ThisClass, FieldType>;
}

template <typename FieldType>
FieldType* CastField(FField* Src)
{
	// Reflection code casts fields all the time: a walk up the field classes is far cheaper than
	// the language's cast, which is kept for the intermediate templates without a class of their own.
	if constexpr (UE::CoreUObject::Private::HasOwnFieldClass<FieldType>)
	{
		return Src && Src->GetClass()->IsChildOf(FieldType::StaticClass()) ? static_cast<FieldType*>(Src) : nullptr;
	}
	else
	{
		return dynamic_cast<FieldType*>(Src);
	}
}

template <typename FieldType>
const FieldType* CastField(const FField* Src)
{
	return CastField<FieldType>(const_cast<FField*>(Src));
}

template <typename FieldType>
FieldType* CastFieldChecked(FField* Src)
{
	FieldType* Result = CastField<FieldType>(Src);
	checkf(Result || !Src, TEXT("CastFieldChecked to %s failed for %s"), *FieldType::StaticClass()->GetName(), *Src->GetName());
	return Result;
}

template <typename FieldType>
const FieldType* CastFieldChecked(const FField* Src)
{
	return CastFieldChecked<FieldType>(const_cast<FField*>(Src));
}

template <typename FieldType>
FieldType* ExactCastField(FField* Src)
{
	return (Src && Src->GetClass() == FieldType::StaticClass()) ? static_cast<FieldType*>(Src) : nullptr;
}
