// Builds the property of a C++ type: the generated tables name a member's type with decltype and
// this factory picks the property class, its inner properties and the type objects it refers to.
#pragma once

#include "CoreMinimal.h"
#include "UObject/UnrealType.h"
#include "UObject/EnumProperty.h"
#include "UObject/TextProperty.h"
#include "UObject/Interface.h"
#include "UObject/WeakObjectPtrTemplates.h"
#include "UObject/SoftObjectPtr.h"
#include "UObject/ScriptInterface.h"
#include "Templates/SubclassOf.h"

#include <type_traits>

#include "Containers/EnumAsByte.h"

namespace UECodeGen_Private
{
	struct FMetaDataPairParam
	{
		const char* NameUTF8;
		const char* ValueUTF8;
	};

	// Declared ahead because the function type below takes this struct and the struct in turn
	// stores such a function.
	struct FPropertyParams;
	// Gives all descriptors one function type whatever the C++ type of the member, so entries for
	// different types can be handled alike.
	typedef FProperty* (*FPropertyConstructFunc)(FFieldVariant Owner, const FPropertyParams& Params);

	// Plain constant data for one member. The C++ type appears only through Construct, which is an
	// instantiation of TPropertyFactory for that type.
	struct FPropertyParams
	{
		const char* NameUTF8;
		EPropertyFlags PropertyFlags;
		int32 Offset;
		// Create takes no array size, so this reaches the property only afterwards, through
		// FinishProperty.
		int32 ArrayDim;
		const char* RepNotifyFuncUTF8;
		FPropertyConstructFunc Construct;
		const FMetaDataPairParam* MetaDataArray;
		// The length of MetaDataArray, which carries no end marker that the descriptor promises.
		int32 NumMetaData;
	};

	/** Applies the shared parts of a descriptor (array size, rep-notify, metadata) to a new property. */
	COREUOBJECT_API FProperty* FinishProperty(FProperty* Property, const FPropertyParams& Params);
	/** Every property entry of a struct including inner ones (array inner, set element, map key and value, enum underlying). */
	COREUOBJECT_API TArray<FProperty*> GetAllProperties(const UStruct* Struct);

	// The answer when T has no StaticStruct. The specialization below is preferred whenever its
	// expression compiles; otherwise it drops out without an error.
	template <typename T, typename = void>
	struct THasStaticStruct : std::false_type
	{
	};
	template <typename T>
	struct THasStaticStruct<T, std::void_t<decltype(T::StaticStruct())>> : std::true_type
	{
	};

	template <typename T, typename = void>
	struct THasStaticSignature : std::false_type
	{
	};
	template <typename T>
	struct THasStaticSignature<T, std::void_t<decltype(T::StaticSignature())>> : std::true_type
	{
	};

	// Declared ahead because the enum branch of TPropertyFactory calls it, while its definition
	// needs TPropertyFactory.
	template <typename E>
	FNumericProperty* MakeUnderlyingProperty(FFieldVariant Owner);

	/** The property for T, named, at an offset in its container. */
	template <typename T>
	struct TPropertyFactory
	{
		// Builds the bare property without FinishProperty. The container factories call it
		// directly for inner properties, which have no descriptor of their own.
		static FProperty* Create(FFieldVariant Owner, FName Name, int32 Offset, EPropertyFlags Flags)
		{
			constexpr EObjectFlags ObjFlags = (EObjectFlags)(RF_Public | RF_MarkAsNative | RF_Transient);
			// The chain must stay if constexpr: discarded branches are not instantiated, so
			// StaticEnum<T> or T::StaticStruct is never required of a type that lacks it. Exact
			// types are tested before the broader traits.
			if constexpr (std::is_same_v<T, bool>)
			{
				return new FBoolProperty(Owner, Name, ObjFlags, Offset, Flags);
			}
			else if constexpr (std::is_same_v<T, int8>)
			{
				return new FInt8Property(Owner, Name, ObjFlags, Offset, Flags);
			}
			else if constexpr (std::is_same_v<T, int16>)
			{
				return new FInt16Property(Owner, Name, ObjFlags, Offset, Flags);
			}
			else if constexpr (std::is_same_v<T, int32>)
			{
				return new FIntProperty(Owner, Name, ObjFlags, Offset, Flags);
			}
			else if constexpr (std::is_same_v<T, int64>)
			{
				return new FInt64Property(Owner, Name, ObjFlags, Offset, Flags);
			}
			else if constexpr (std::is_same_v<T, uint8>)
			{
				return new FByteProperty(Owner, Name, ObjFlags, Offset, Flags);
			}
			else if constexpr (std::is_same_v<T, uint16>)
			{
				return new FUInt16Property(Owner, Name, ObjFlags, Offset, Flags);
			}
			else if constexpr (std::is_same_v<T, uint32>)
			{
				return new FUInt32Property(Owner, Name, ObjFlags, Offset, Flags);
			}
			else if constexpr (std::is_same_v<T, uint64>)
			{
				return new FUInt64Property(Owner, Name, ObjFlags, Offset, Flags);
			}
			else if constexpr (std::is_same_v<T, float>)
			{
				return new FFloatProperty(Owner, Name, ObjFlags, Offset, Flags);
			}
			else if constexpr (std::is_same_v<T, double>)
			{
				return new FDoubleProperty(Owner, Name, ObjFlags, Offset, Flags);
			}
			else if constexpr (std::is_same_v<T, FName>)
			{
				return new FNameProperty(Owner, Name, ObjFlags, Offset, Flags);
			}
			else if constexpr (std::is_same_v<T, FString>)
			{
				return new FStrProperty(Owner, Name, ObjFlags, Offset, Flags);
			}
			else if constexpr (std::is_same_v<T, FText>)
			{
				return new FTextProperty(Owner, Name, ObjFlags, Offset, Flags);
			}
			else if constexpr (std::is_enum_v<T>)
			{
				// The underlying property is passed as null first because it needs this property
				// as its owner. The next line fills it in, giving for an enum based on uint8 an
				// FByteProperty.
				FEnumProperty* Property = new FEnumProperty(Owner, Name, ObjFlags, Offset, Flags, StaticEnum<T>(), nullptr);
				Property->UnderlyingProp = MakeUnderlyingProperty<T>(Property);
				return Property;
			}
			else if constexpr (std::is_pointer_v<T>)
			{
				using Pointee = std::remove_cv_t<std::remove_pointer_t<T>>;
				// Stops the build for a pointer such as int32*. Pointee must also be a complete
				// type here, so a forward declaration is not enough.
				static_assert(std::is_base_of_v<UObject, Pointee>, "Only pointers to objects are reflected");
				// UClass is itself a UObject, so without this test a UClass* would become a plain
				// object property with no meta class.
				if constexpr (std::is_same_v<Pointee, UClass>)
				{
					return new FClassProperty(Owner, Name, ObjFlags, Offset, Flags, UObject::StaticClass());
				}
				else
				{
					return new FObjectProperty(Owner, Name, ObjFlags, Offset, Flags, Pointee::StaticClass());
				}
			}
			else if constexpr (std::is_same_v<T, FSoftObjectPtr>)
			{
				// Only the untyped pointer arrives here. TSoftObjectPtr<T> and TSoftClassPtr<T>
				// have specializations that know the class.
				return new FSoftObjectProperty(Owner, Name, ObjFlags, Offset, Flags, UObject::StaticClass());
			}
			else if constexpr (std::is_same_v<T, FWeakObjectPtr>)
			{
				return new FWeakObjectProperty(Owner, Name, ObjFlags, Offset, Flags, UObject::StaticClass());
			}
			else if constexpr (std::is_base_of_v<FMulticastScriptDelegate, T>)
			{
				// Tests the base and not the exact type, because each declared delegate is a
				// struct of its own. This must come before the struct branches, whose fallback
				// would otherwise take delegates as well.
				return new FMulticastInlineDelegateProperty(Owner, Name, ObjFlags, Offset, Flags, T::StaticSignature());
			}
			else if constexpr (std::is_base_of_v<FScriptDelegate, T>)
			{
				return new FDelegateProperty(Owner, Name, ObjFlags, Offset, Flags, T::StaticSignature());
			}
			else if constexpr (THasStaticStruct<T>::value)
			{
				// Structs that provide StaticStruct describe themselves. The remaining ones need a
				// TBaseStructure specialization, or the fallback does not compile.
				return new FStructProperty(Owner, Name, ObjFlags, Offset, Flags, T::StaticStruct());
			}
			else
			{
				// The core structs, described in NoExportTypes.h.
				return new FStructProperty(Owner, Name, ObjFlags, Offset, Flags, TBaseStructure<T>::Get());
			}
		}

		// The function a descriptor points to. Create picks the property class, then
		// FinishProperty applies the settings that are the same for each type.
		static FProperty* Construct(FFieldVariant Owner, const FPropertyParams& Params)
		{
			return FinishProperty(Create(Owner, FName(Params.NameUTF8), Params.Offset, Params.PropertyFlags), Params);
		}
	};

	template <typename E>
	FNumericProperty* MakeUnderlyingProperty(FFieldVariant Owner)
	{
		using U = std::underlying_type_t<E>;
		// The offset is 0 because the integer occupies the enum's own storage. An underlying type
		// is never an enum, so this call back into the factory goes one level deep. The cast
		// relies on the factory giving a numeric property for U.
		return static_cast<FNumericProperty*>(TPropertyFactory<U>::Create(Owner, FName(TEXT("UnderlyingType")), 0, CPF_None));
	}

	// TEnumAsByte is a class, so is_enum does not recognize it and it would otherwise fall through
	// to the struct branches.
	template <typename E>
	struct TPropertyFactory<TEnumAsByte<E>>
	{
		static FProperty* Create(FFieldVariant Owner, FName Name, int32 Offset, EPropertyFlags Flags)
		{
			FByteProperty* Property = new FByteProperty(Owner, Name, (EObjectFlags)(RF_Public | RF_MarkAsNative | RF_Transient), Offset, Flags);
			// The value stays a byte property; the enum only supplies the names of its values. An
			// enum member used directly becomes an FEnumProperty instead.
			Property->Enum = StaticEnum<E>();
			return Property;
		}
		static FProperty* Construct(FFieldVariant Owner, const FPropertyParams& Params)
		{
			return FinishProperty(Create(Owner, FName(Params.NameUTF8), Params.Offset, Params.PropertyFlags), Params);
		}
	};

// A specialization inherits nothing from the primary template, so each one must declare Construct
// again. The macro is undefined at the end of the namespace to keep it out of including files.
#define TAVRIN_PROPERTY_FACTORY_CONSTRUCT \
	static FProperty* Construct(FFieldVariant Owner, const FPropertyParams& Params) \
	{ \
		return FinishProperty(Create(Owner, FName(Params.NameUTF8), Params.Offset, Params.PropertyFlags), Params); \
	}

	template <typename T>
	struct TPropertyFactory<TSubclassOf<T>>
	{
		// The property reads and writes this memory as one plain pointer. A further member in
		// TSubclassOf would make that access wrong, so the build stops instead.
		static_assert(sizeof(TSubclassOf<T>) == sizeof(UClass*), "A class reference is one pointer");
		static FProperty* Create(FFieldVariant Owner, FName Name, int32 Offset, EPropertyFlags Flags)
		{
			// Narrower than the bare UClass* case: T's own class becomes the meta class, and
			// CPF_UObjectWrapper marks the member as a wrapper type and not a raw pointer.
			return new FClassProperty(Owner, Name, (EObjectFlags)(RF_Public | RF_MarkAsNative | RF_Transient), Offset, Flags | CPF_UObjectWrapper, T::StaticClass());
		}
		TAVRIN_PROPERTY_FACTORY_CONSTRUCT
	};

	template <typename T>
	struct TPropertyFactory<TWeakObjectPtr<T>>
	{
		// FWeakObjectProperty handles the value as an FWeakObjectPtr, so the typed wrapper may add
		// no data.
		static_assert(sizeof(TWeakObjectPtr<T>) == sizeof(FWeakObjectPtr), "A typed weak pointer is an FWeakObjectPtr");
		static FProperty* Create(FFieldVariant Owner, FName Name, int32 Offset, EPropertyFlags Flags)
		{
			return new FWeakObjectProperty(Owner, Name, (EObjectFlags)(RF_Public | RF_MarkAsNative | RF_Transient), Offset, Flags | CPF_UObjectWrapper, T::StaticClass());
		}
		TAVRIN_PROPERTY_FACTORY_CONSTRUCT
	};

	template <typename T>
	struct TPropertyFactory<TSoftObjectPtr<T>>
	{
		static_assert(sizeof(TSoftObjectPtr<T>) == sizeof(FSoftObjectPtr), "A typed soft pointer is an FSoftObjectPtr");
		static FProperty* Create(FFieldVariant Owner, FName Name, int32 Offset, EPropertyFlags Flags)
		{
			// T is passed as the property class, because the stored FSoftObjectPtr does not record
			// it.
			return new FSoftObjectProperty(Owner, Name, (EObjectFlags)(RF_Public | RF_MarkAsNative | RF_Transient), Offset, Flags | CPF_UObjectWrapper, T::StaticClass());
		}
		TAVRIN_PROPERTY_FACTORY_CONSTRUCT
	};

	template <typename T>
	struct TPropertyFactory<TSoftClassPtr<T>>
	{
		// Compared with FSoftObjectPtr, since FSoftClassProperty inherits its storage from
		// FSoftObjectProperty.
		static_assert(sizeof(TSoftClassPtr<T>) == sizeof(FSoftObjectPtr), "A typed soft class pointer is an FSoftObjectPtr");
		static FProperty* Create(FFieldVariant Owner, FName Name, int32 Offset, EPropertyFlags Flags)
		{
			return new FSoftClassProperty(Owner, Name, (EObjectFlags)(RF_Public | RF_MarkAsNative | RF_Transient), Offset, Flags | CPF_UObjectWrapper, T::StaticClass());
		}
		TAVRIN_PROPERTY_FACTORY_CONSTRUCT
	};

	template <typename T>
	struct TPropertyFactory<TScriptInterface<T>>
	{
		static_assert(sizeof(TScriptInterface<T>) == sizeof(FScriptInterface), "A typed interface reference is an FScriptInterface");
		static FProperty* Create(FFieldVariant Owner, FName Name, int32 Offset, EPropertyFlags Flags)
		{
			// T is the native interface, so its reflected class has to be reached through
			// UClassType.
			return new FInterfaceProperty(Owner, Name, (EObjectFlags)(RF_Public | RF_MarkAsNative | RF_Transient), Offset, Flags | CPF_UObjectWrapper, T::UClassType::StaticClass());
		}
		TAVRIN_PROPERTY_FACTORY_CONSTRUCT
	};

	// Hides a container type behind plain function pointers, so that one property class can
	// construct, destroy and copy values of any instantiation.
	template <typename C>
	struct TValueFunctions
	{
		// Dest must be raw, suitably aligned memory. Constructing over a live value would leak
		// what it holds.
		static void Construct(void* Dest) { ::new (Dest) C(); }
		static void Destruct(void* Dest) { ((C*)Dest)->~C(); }
		// Assigns, so Dest must already hold a constructed value, unlike in Construct.
		static void Copy(void* Dest, const void* Src) { *(C*)Dest = *(const C*)Src; }
	};

	// Gives FArrayProperty typed access to a TArray<T> through untyped pointers. Each function
	// trusts that the pointer really is an array of T.
	template <typename T>
	struct TScriptArrayOpsFor
	{
		typedef TArray<T> ArrayType;
		static int32 Num(const void* Array) { return ((const ArrayType*)Array)->Num(); }
		// The pointer is good only until the array next reallocates, for example through Resize or
		// InsertDefaulted.
		static uint8* GetData(void* Array) { return (uint8*)((ArrayType*)Array)->GetData(); }
		static void Resize(void* Array, int32 NewNum)
		{
			ArrayType& Typed = *(ArrayType*)Array;
			// Only one of the two steps does anything. From 5 elements to 3, RemoveAt(3, 2) drops
			// the tail; from 3 to 5, two default elements are added; at equal size neither runs.
			if (NewNum < Typed.Num())
			{
				Typed.RemoveAt(NewNum, Typed.Num() - NewNum);
			}
			while (Typed.Num() < NewNum)
			{
				Typed.Add(T());
			}
		}
		static void InsertDefaulted(void* Array, int32 Index, int32 Count)
		{
			// Inserting at the same index each time is enough because the new elements are all
			// equal. With index 1 and count 2, [a, b] becomes [a, new, new, b].
			for (int32 Step = 0; Step < Count; ++Step)
			{
				((ArrayType*)Array)->Insert(T(), Index);
			}
		}
		static void Remove(void* Array, int32 Index, int32 Count) { ((ArrayType*)Array)->RemoveAt(Index, Count); }
		static void Empty(void* Array, int32 Slack) { ((ArrayType*)Array)->Empty(Slack); }

		static const FScriptArrayOps* Get()
		{
			// One table for each element type, kept for the life of the program, so a property can
			// hold the pointer without owning it. The size of T lets untyped code step through the
			// data.
			static const FScriptArrayOps Ops = { &Num, &GetData, &Resize, &InsertDefaulted, &Remove, &Empty, (int32)sizeof(T) };
			return &Ops;
		}
	};

	template <typename T>
	struct TPropertyFactory<TArray<T>>
	{
		static FProperty* Create(FFieldVariant Owner, FName Name, int32 Offset, EPropertyFlags Flags)
		{
			FArrayProperty* Property = new FArrayProperty(Owner, Name, (EObjectFlags)(RF_Public | RF_MarkAsNative | RF_Transient), Offset, Flags,
				(int32)sizeof(TArray<T>), (int32)alignof(TArray<T>), TScriptArrayOpsFor<T>::Get());
			// The generic property cannot construct or destroy a TArray<T> by itself, so the typed
			// functions are handed over here.
			Property->SetValueFunctions(&TValueFunctions<TArray<T>>::Construct, &TValueFunctions<TArray<T>>::Destruct, &TValueFunctions<TArray<T>>::Copy);
			// Created after the array property, which owns it. The offset is 0 because it is
			// relative to an element and not to the container. Only the four listed flags pass
			// down; any other flag on the member stays with the array alone.
			Property->Inner = TPropertyFactory<T>::Create(Property, Name, 0, Flags & (CPF_Config | CPF_SaveGame | CPF_Transient | CPF_Edit));
			return Property;
		}
		TAVRIN_PROPERTY_FACTORY_CONSTRUCT
	};

	template <typename T>
	struct TScriptSetOpsFor
	{
		typedef TSet<T> SetType;
		static int32 Num(const void* Set) { return ((const SetType*)Set)->Num(); }
		static void Empty(void* Set) { ((SetType*)Set)->Empty(); }
		// Collects pointers into the set itself. Adding or removing elements can invalidate them,
		// and changing an element through one would leave it filed under its old hash.
		static void GetElements(void* Set, TArray<void*>& Out)
		{
			Out.Reset();
			for (T& Element : *(SetType*)Set)
			{
				Out.Add((void*)&Element);
			}
		}
		static bool Add(void* Set, const void* Element)
		{
			// Checked first so the caller learns whether the set changed: a duplicate returns
			// false and the existing element is left as it was.
			if (((SetType*)Set)->Contains(*(const T*)Element))
			{
				return false;
			}
			((SetType*)Set)->Add(*(const T*)Element);
			return true;
		}
		static bool Remove(void* Set, const void* Element) { return ((SetType*)Set)->Remove(*(const T*)Element) > 0; }
		static bool Contains(const void* Set, const void* Element) { return ((const SetType*)Set)->Contains(*(const T*)Element); }

		static const FScriptSetOps* Get()
		{
			static const FScriptSetOps Ops = { &Num, &Empty, &GetElements, &Add, &Remove, &Contains };
			return &Ops;
		}
	};

	template <typename T>
	struct TPropertyFactory<TSet<T>>
	{
		static FProperty* Create(FFieldVariant Owner, FName Name, int32 Offset, EPropertyFlags Flags)
		{
			// Size and alignment are passed in because FSetProperty is not a template and cannot
			// work them out.
			FSetProperty* Property = new FSetProperty(Owner, Name, (EObjectFlags)(RF_Public | RF_MarkAsNative | RF_Transient), Offset, Flags,
				(int32)sizeof(TSet<T>), (int32)alignof(TSet<T>), TScriptSetOpsFor<T>::Get());
			Property->SetValueFunctions(&TValueFunctions<TSet<T>>::Construct, &TValueFunctions<TSet<T>>::Destruct, &TValueFunctions<TSet<T>>::Copy);
			Property->ElementProp = TPropertyFactory<T>::Create(Property, Name, 0, Flags & (CPF_Config | CPF_SaveGame | CPF_Transient | CPF_Edit));
			return Property;
		}
		TAVRIN_PROPERTY_FACTORY_CONSTRUCT
	};

	template <typename K, typename V>
	struct TScriptMapOpsFor
	{
		typedef TMap<K, V> MapType;
		static int32 Num(const void* Map) { return ((const MapType*)Map)->Num(); }
		static void Empty(void* Map) { ((MapType*)Map)->Empty(); }
		// The two lists run in parallel: the key at index i belongs to the value at index i. Both
		// are emptied first, so earlier contents do not shift the pairing.
		static void GetPairs(void* Map, TArray<void*>& OutKeys, TArray<void*>& OutValues)
		{
			OutKeys.Reset();
			OutValues.Reset();
			for (auto& Pair : *(MapType*)Map)
			{
				OutKeys.Add((void*)&Pair.Key);
				OutValues.Add((void*)&Pair.Value);
			}
		}
		static void* FindOrAdd(void* Map, const void* Key)
		{
			MapType& Typed = *(MapType*)Map;
			// An existing value is returned untouched, so the caller can write through the result
			// in either case.
			if (V* Found = Typed.Find(*(const K*)Key))
			{
				return Found;
			}
			// A new key gets a default value. The address points into the map and may become
			// invalid when the map next grows.
			return &Typed.Add(*(const K*)Key, V());
		}
		// Gives null for a missing key and leaves the map unchanged, unlike FindOrAdd.
		static void* Find(void* Map, const void* Key) { return ((MapType*)Map)->Find(*(const K*)Key); }
		static bool Remove(void* Map, const void* Key) { return ((MapType*)Map)->Remove(*(const K*)Key) > 0; }

		static const FScriptMapOps* Get()
		{
			static const FScriptMapOps Ops = { &Num, &Empty, &GetPairs, &FindOrAdd, &Find, &Remove };
			return &Ops;
		}
	};

	template <typename K, typename V>
	struct TPropertyFactory<TMap<K, V>>
	{
		static FProperty* Create(FFieldVariant Owner, FName Name, int32 Offset, EPropertyFlags Flags)
		{
			FMapProperty* Property = new FMapProperty(Owner, Name, (EObjectFlags)(RF_Public | RF_MarkAsNative | RF_Transient), Offset, Flags,
				(int32)sizeof(TMap<K, V>), (int32)alignof(TMap<K, V>), TScriptMapOpsFor<K, V>::Get());
			Property->SetValueFunctions(&TValueFunctions<TMap<K, V>>::Construct, &TValueFunctions<TMap<K, V>>::Destruct, &TValueFunctions<TMap<K, V>>::Copy);
			const EPropertyFlags InnerFlags = Flags & (CPF_Config | CPF_SaveGame | CPF_Transient | CPF_Edit);
			// Key and value properties have the same owner, so the key takes a suffix to keep the
			// names apart: a member "Scores" gets "Scores_Key" for the key and "Scores" for the
			// value.
			Property->KeyProp = TPropertyFactory<K>::Create(Property, FName(*(Name.ToString() + TEXT("_Key"))), 0, InnerFlags);
			Property->ValueProp = TPropertyFactory<V>::Create(Property, Name, 0, InnerFlags);
			return Property;
		}
		TAVRIN_PROPERTY_FACTORY_CONSTRUCT
	};

#undef TAVRIN_PROPERTY_FACTORY_CONSTRUCT
}
