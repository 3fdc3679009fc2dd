// What the header tool's registration sources include: the descriptors of reflected types and
// the property factory that turns a member's C++ type into its property.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "UObject/Object.h"
#include "UObject/Class.h"
#include "UObject/Package.h"
// The core structs of UObject/NoExportTypes.h are registered from these sources.
#include "UObject/PrimaryAssetId.h"
#include "UObject/Interface.h"
#include "UObject/UnrealType.h"
#include "UObject/ScriptMacros.h"
#include "UObject/PropertyFactory.h"
#include "Templates/Casts.h"

/** What the generated code knows about a class's C++ type. */
struct FCppClassTypeInfoStatic
{
	bool bIsAbstract;
};

namespace UECodeGen_Private
{
	struct FEnumeratorParam
	{
		const char* NameUTF8;
		int64 Value;
	};

	struct FEnumParams
	{
		// A getter instead of an object pointer lets the descriptor be filled with constants
		// before the outer object exists.
		UObject* (*OuterFunc)();
		const char* NameUTF8;
		const char* CppTypeUTF8;
		const FEnumeratorParam* Enumerators;
		// The pointer type gives no length, so this count has to match the entries behind
		// Enumerators; one too many reads past the end of the array. The other pointer and count
		// pairs below follow the same rule.
		int32 NumEnumerators;
		EEnumFlags EnumFlags;
		UEnum::ECppForm CppForm;
		const FMetaDataPairParam* MetaDataArray;
		int32 NumMetaData;
	};

	struct FStructParams
	{
		UObject* (*OuterFunc)();
		UScriptStruct* (*SuperFunc)();
		UScriptStruct::ICppStructOps* (*StructOpsFunc)();
		const char* NameUTF8;
		int32 SizeOf;
		int32 AlignOf;
		// Points to an array of pointers, so the entries can refer to descriptors of different
		// derived types; NumProperties counts the pointers.
		const FPropertyParams* const* PropertyArray;
		int32 NumProperties;
		EObjectFlags ObjectFlags;
		// Held as a plain number: an EStructFlags value converts to it implicitly, but turning it
		// back into flags takes a cast.
		uint32 StructFlags;
		const FMetaDataPairParam* MetaDataArray;
		int32 NumMetaData;
	};

	struct FFunctionParams
	{
		UObject* (*OuterFunc)();
		UFunction* (*SuperFunc)();
		const char* NameUTF8;
		const char* OwningClassNameUTF8;
		const char* DelegateNameUTF8;
		SIZE_T StructureSize;
		const FPropertyParams* const* PropertyArray;
		int32 NumProperties;
		EObjectFlags ObjectFlags;
		EFunctionFlags FunctionFlags;
		uint16 RPCId;
		uint16 RPCResponseId;
		const FMetaDataPairParam* MetaDataArray;
		int32 NumMetaData;
	};

	struct FImplementedInterfaceParams
	{
		UClass* (*ClassFunc)();
		int32 Offset;
		bool bImplementedByK2;
	};

	struct FClassFunctionLinkInfo
	{
		// Keeping the getter next to the name lets a function be matched by name without calling
		// the getter.
		UFunction* (*CreateFuncPtr)();
		const char* FuncNameUTF8;
	};

	struct FClassParams
	{
		UClass* (*ClassNoRegisterFunc)();
		const char* ClassConfigNameUTF8;
		const FCppClassTypeInfoStatic* CppClassInfo;
		// Read from the inside out: a pointer to a constant array of function pointers, each
		// taking no arguments and returning a UObject*.
		UObject* (*const* DependencySingletonFuncArray)();
		int32 NumDependencySingletons;
		const FClassFunctionLinkInfo* FunctionLinkArray;
		int32 NumFunctions;
		const FPropertyParams* const* PropertyArray;
		int32 NumProperties;
		const FImplementedInterfaceParams* ImplementedInterfaceArray;
		int32 NumImplementedInterfaces;
		uint32 ClassFlags;
		const FMetaDataPairParam* MetaDataArray;
		int32 NumMetaData;
	};

	// These four take the caller's pointer variable by reference, so the object is handed back
	// through that variable and not as a return value.
	COREUOBJECT_API void ConstructUEnum(UEnum*& OutEnum, const FEnumParams& Params);
	COREUOBJECT_API void ConstructUScriptStruct(UScriptStruct*& OutStruct, const FStructParams& Params);
	COREUOBJECT_API void ConstructUFunction(UFunction*& OutFunction, const FFunctionParams& Params);
	COREUOBJECT_API void ConstructUClass(UClass*& OutClass, const FClassParams& Params);
}
