// Building the reflection data from the header tool's tables.
#include "UObject/GeneratedCppIncludes.h"

// Turns static parameter tables into reflection objects: enums, structs, functions and classes.
// Each Construct function takes a reference to a cached pointer and returns at once when it is
// already set, so repeated calls build an object once. Structs, functions and classes fill that
// pointer before their properties are built, which lets a property table refer back to its own
// owner. Properties then come from AddProperties and metadata from AddMetaData, and Link closes
// the work once size, flags and properties are in place.
struct FReflectionBuilder
{
	static void SetMinAlignment(UStruct* Struct, int32 Alignment) { Struct->MinAlignment = Alignment; }
};

namespace
{
	// A template because it serves FProperty as well as UObject types such as UEnum and UClass,
	// which are reached through different base classes. With Num at 0 the array is not read, so it
	// may be null.
	template <typename Target>
	void AddMetaData(Target* Object, const UECodeGen_Private::FMetaDataPairParam* Array, int32 Num)
	{
		for (int32 Index = 0; Index < Num; ++Index)
		{
			Object->SetMetaData(FName(Array[Index].NameUTF8), FString(Array[Index].ValueUTF8));
		}
	}

	void AddProperties(UStruct* Struct, const UECodeGen_Private::FPropertyParams* const* Array, int32 Num)
	{
		for (int32 Index = 0; Index < Num; ++Index)
		{
			// The kind of property is not known here: each entry carries its own Construct
			// function, which receives the owner and the entry itself.
			Struct->AddCppProperty(Array[Index]->Construct(Struct, *Array[Index]));
		}
	}

	// Depth first, with a container ahead of its parts: a map from FName to an array of int32
	// yields the map, the key, the array, then the int32. The members of a struct property are not
	// entered.
	void AddInnerProperties(FProperty* Property, TArray<FProperty*>& Out)
	{
		Out.Add(Property);
		if (FArrayProperty* Array = CastField<FArrayProperty>(Property))
		{
			AddInnerProperties(Array->Inner, Out);
		}
		else if (FSetProperty* Set = CastField<FSetProperty>(Property))
		{
			AddInnerProperties(Set->ElementProp, Out);
		}
		else if (FMapProperty* Map = CastField<FMapProperty>(Property))
		{
			AddInnerProperties(Map->KeyProp, Out);
			AddInnerProperties(Map->ValueProp, Out);
		}
		else if (FEnumProperty* Enum = CastField<FEnumProperty>(Property))
		{
			AddInnerProperties(Enum->UnderlyingProp, Out);
		}
	}
}

namespace UECodeGen_Private
{
	FProperty* FinishProperty(FProperty* Property, const FPropertyParams& Params)
	{
		// A table entry with 0 or less describes a single value. The dimension must be at least 1,
		// since per-value loops run up to ArrayDim.
		Property->ArrayDim = Params.ArrayDim > 0 ? Params.ArrayDim : 1;
		if (Params.RepNotifyFuncUTF8)
		{
			Property->RepNotifyFunc = FName(Params.RepNotifyFuncUTF8);
		}
		AddMetaData(Property, Params.MetaDataArray, Params.NumMetaData);
		return Property;
	}

	TArray<FProperty*> GetAllProperties(const UStruct* Struct)
	{
		TArray<FProperty*> Result;
		for (TFieldIterator<FProperty> It(Struct); It; ++It)
		{
			AddInnerProperties(*It, Result);
		}
		return Result;
	}

	void ConstructUEnum(UEnum*& OutEnum, const FEnumParams& Params)
	{
		if (OutEnum)
		{
			return;
		}
		UObject* Outer = Params.OuterFunc();
		UEnum* Enum = NewObject<UEnum>(Outer, UEnum::StaticClass(), FName(Params.NameUTF8), (EObjectFlags)(RF_Public | RF_Transient | RF_MarkAsNative));
		Enum->CppType = FString(Params.CppTypeUTF8);
		TArray<TPair<FName, int64>> Names;
		for (int32 Index = 0; Index < Params.NumEnumerators; ++Index)
		{
			Names.Add(TPair<FName, int64>(FName(Params.Enumerators[Index].NameUTF8), Params.Enumerators[Index].Value));
		}
		AddMetaData(Enum, Params.MetaDataArray, Params.NumMetaData);
		Enum->SetEnums(Names, Params.CppForm, Params.EnumFlags, true);
		// Set last, so OutEnum goes from null straight to a finished enum. No property table is
		// walked here that could lead back to it.
		OutEnum = Enum;
	}

	void ConstructUScriptStruct(UScriptStruct*& OutStruct, const FStructParams& Params)
	{
		if (OutStruct)
		{
			return;
		}
		UObject* Outer = Params.OuterFunc();
		UScriptStruct* Super = Params.SuperFunc ? Params.SuperFunc() : nullptr;
		UScriptStruct* Struct = NewObject<UScriptStruct>(Outer, UScriptStruct::StaticClass(), FName(Params.NameUTF8), Params.ObjectFlags);
		// Published before the properties: a struct may hold an array of itself.
		OutStruct = Struct;
		Struct->SetSuperStruct(Super);
		Struct->SetPropertiesSize(Params.SizeOf);
		FReflectionBuilder::SetMinAlignment(Struct, Params.AlignOf);
		Struct->StructFlags = (EStructFlags)Params.StructFlags;
		// The tests below only add to the flags taken from the table. Without a StructOpsFunc
		// those flags stay as they are.
		if (Params.StructOpsFunc)
		{
			UScriptStruct::ICppStructOps* Ops = Params.StructOpsFunc();
			Struct->SetCppStructOps(Ops);
			if (Ops->HasIdentical())
			{
				Struct->StructFlags |= STRUCT_IdenticalNative;
			}
			// The one inverted test: the flag records that a destructor is absent.
			if (!Ops->HasDestructor())
			{
				Struct->StructFlags |= STRUCT_NoDestructor;
			}
			if (Ops->IsPlainOldData())
			{
				Struct->StructFlags |= STRUCT_IsPlainOldData;
			}
			if (Ops->HasNetDeltaSerializer())
			{
				Struct->StructFlags |= STRUCT_NetDeltaSerializeNative;
			}
			if (Ops->HasNetSerializer())
			{
				Struct->StructFlags |= STRUCT_NetSerializeNative;
			}
			// Set for every struct that has ops, without asking them.
			Struct->StructFlags |= STRUCT_CopyNative;
		}
		AddProperties(Struct, Params.PropertyArray, Params.NumProperties);
		AddMetaData(Struct, Params.MetaDataArray, Params.NumMetaData);
		Struct->Link();
	}

	void ConstructUFunction(UFunction*& OutFunction, const FFunctionParams& Params)
	{
		if (OutFunction)
		{
			return;
		}
		UObject* Outer = Params.OuterFunc();
		const bool bIsDelegate = (Params.FunctionFlags & FUNC_Delegate) != 0;
		UClass* FunctionClass = bIsDelegate ? UDelegateFunction::StaticClass() : UFunction::StaticClass();
		UFunction* Function = NewObject<UFunction>(Outer, FunctionClass, FName(Params.NameUTF8), Params.ObjectFlags);
		OutFunction = Function;
		// Fetched after OutFunction is filled, unlike a struct's parent, which is fetched before
		// the struct exists.
		if (Params.SuperFunc)
		{
			Function->SetSuperStruct(Params.SuperFunc());
		}
		Function->FunctionFlags = Params.FunctionFlags;
		Function->RPCId = Params.RPCId;
		Function->RPCResponseId = Params.RPCResponseId;
		Function->SetPropertiesSize((int32)Params.StructureSize);
		AddProperties(Function, Params.PropertyArray, Params.NumProperties);
		AddMetaData(Function, Params.MetaDataArray, Params.NumMetaData);
		if (UClass* OwnerClass = Function->GetOuterUClass())
		{
			// The thunk is looked up by name, so the class must have its native functions
			// registered before this runs. If none is found, FUNC_Native stays as the table had
			// it.
			if (FNativeFuncPtr Thunk = OwnerClass->FindNativeFunction(Function->GetFName()))
			{
				Function->SetNativeFunc(Thunk);
				Function->FunctionFlags |= FUNC_Native;
			}
		}
		Function->Link();
	}

	void ConstructUClass(UClass*& OutClass, const FClassParams& Params)
	{
		if (OutClass)
		{
			return;
		}
		// The class object is obtained, not created, here; the rest of this function fills it in.
		UClass* Class = Params.ClassNoRegisterFunc();
		OutClass = Class;
		for (int32 Index = 0; Index < Params.NumDependencySingletons; ++Index)
		{
			// Called for its effect alone. A dependency that leads back to this class finds
			// OutClass already filled and does not start a second build.
			Params.DependencySingletonFuncArray[Index]();
		}
		// Combined with OR to keep flags the class already carries.
		Class->ClassFlags |= (EClassFlags)Params.ClassFlags;
		if (Params.ClassConfigNameUTF8)
		{
			Class->ClassConfigName = FName(Params.ClassConfigNameUTF8);
		}
		// Points at the link to fill next, not at a function. On an empty list that is Children
		// itself, so adding A and then B gives Children = A and A->Next = B. Fields already in the
		// list are kept in front.
		UField** FunctionTail = &Class->Children;
		while (*FunctionTail)
		{
			FunctionTail = &(*FunctionTail)->Next;
		}
		for (int32 Index = 0; Index < Params.NumFunctions; ++Index)
		{
			UFunction* Function = Params.FunctionLinkArray[Index].CreateFuncPtr();
			Class->AddFunctionToFunctionMap(Function, Function->GetFName());
			*FunctionTail = Function;
			FunctionTail = &Function->Next;
		}
		AddProperties(Class, Params.PropertyArray, Params.NumProperties);
		for (int32 Index = 0; Index < Params.NumImplementedInterfaces; ++Index)
		{
			FImplementedInterface Implemented;
			Implemented.Class = Params.ImplementedInterfaceArray[Index].ClassFunc();
			Implemented.PointerOffset = Params.ImplementedInterfaceArray[Index].Offset;
			Implemented.bImplementedByK2 = Params.ImplementedInterfaceArray[Index].bImplementedByK2;
			Class->Interfaces.Add(Implemented);
		}
		AddMetaData(Class, Params.MetaDataArray, Params.NumMetaData);
		Class->Link();
	}
}
