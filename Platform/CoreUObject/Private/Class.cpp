// Fields, structs, classes and functions.
#include "UObject/Class.h"

#include "UObject/Interface.h"
#include "UObject/Package.h"
#include "UObject/Stack.h"
#include "UObject/UnrealType.h"

#include <cstring>

namespace
{
	// Implements the run-time descriptions of types: their property and function lists, and the
	// creation, copying, comparison and destruction of values known only by description.
	// Properties hang off a struct as a linked list filled by AddCppProperty; Link then derives
	// the flat property array, alignment, inherited class flags and parameter layout. Several
	// lookups first call ProcessNewlyLoadedUObjects, so that queued registrations are taken into
	// account. Script structs prefer their C++ operations and otherwise walk their properties.
	// FFrame::StepCompiledIn copies a function's parameters out of its frame one by one.
	const FString& EmptyString()
	{
		// Static, so that GetMetaData can return a reference to it that stays valid after the
		// call.
		static const FString Empty;
		return Empty;
	}

	bool IsTrueText(const FString& Value)
	{
		// A key present without a value counts as true, as do "TRUE" and "1"; "yes" does not.
		return Value.IsEmpty() || Value.Equals(FString(TEXT("true")), ESearchCase::IgnoreCase) || Value == TEXT("1");
	}
}

// ---- UField

UClass* UField::GetOwnerClass() const
{
	// The walk starts at this object, so a UClass is its own owner class.
	for (const UObject* Object = this; Object; Object = Object->GetOuter())
	{
		if (Object->GetClass() && Object->GetClass()->IsChildOf(UClass::StaticClass()))
		{
			return static_cast<UClass*>(const_cast<UObject*>(Object));
		}
	}
	return nullptr;
}

UStruct* UField::GetOwnerStruct() const
{
	for (const UObject* Object = this; Object; Object = Object->GetOuter())
	{
		if (Object->GetClass() && Object->GetClass()->IsChildOf(UStruct::StaticClass()))
		{
			return static_cast<UStruct*>(const_cast<UObject*>(Object));
		}
	}
	return nullptr;
}

const FString& UField::GetMetaData(const FName& Key) const
{
	const FString* Found = MetaDataMap.Find(Key);
	return Found ? *Found : EmptyString();
}

bool UField::GetBoolMetaData(const TCHAR* Key) const
{
	const FString* Found = FindMetaData(Key);
	return Found && IsTrueText(*Found);
}

// ---- UStruct

UStruct::~UStruct()
{
	FField* Field = ChildProperties;
	while (Field)
	{
		// Next must be read before the field holding it is deleted.
		FField* Next = Field->Next;
		delete Field;
		Field = Next;
	}
	ChildProperties = nullptr;
}

// A struct counts as a child of itself; a null base gives false.
bool UStruct::IsChildOf(const UStruct* SomeBase) const
{
	if (!SomeBase)
	{
		return false;
	}
	for (const UStruct* Struct = this; Struct; Struct = Struct->GetSuperStruct())
	{
		if (Struct == SomeBase)
		{
			return true;
		}
	}
	return false;
}

// Appends, so properties keep the order in which they were added. The struct takes ownership and
// deletes them in its destructor, so each must come from new and belong to one struct only.
void UStruct::AddCppProperty(FProperty* Property)
{
	Property->Next = nullptr;
	// Tail points at the link to fill rather than at a node, so an empty list needs no special
	// case.
	FField** Tail = &ChildProperties;
	while (*Tail)
	{
		Tail = &(*Tail)->Next;
	}
	*Tail = Property;
	// PropertyLink no longer matches the list until Link runs again.
	bLinked = false;
}

void UStruct::Link()
{
	// Emptied first so that linking again does not list properties twice. MinAlignment, by
	// contrast, only ever grows.
	PropertyLink.Reset();
	for (TFieldIterator<FProperty> It(this); It; ++It)
	{
		PropertyLink.Add(*It);
		MinAlignment = FMath::Max(MinAlignment, It->GetMinAlignment());
	}
	bLinked = true;
}

FProperty* UStruct::FindPropertyByName(FName InName) const
{
	return FindFProperty<FProperty>(this, InName);
}

void UStruct::InitializeStruct(void* Dest, int32 ArrayDim) const
{
	// Zeroes all elements, padding included, before the properties set their own values. Nothing
	// is destroyed first, so Dest must not hold live values.
	std::memset(Dest, 0, (std::size_t)PropertiesSize * (std::size_t)ArrayDim);
	for (int32 Index = 0; Index < ArrayDim; ++Index)
	{
		for (TFieldIterator<FProperty> It(this); It; ++It)
		{
			It->InitializeValue_InContainer((uint8*)Dest + Index * PropertiesSize);
		}
	}
}

void UStruct::DestroyStruct(void* Dest, int32 ArrayDim) const
{
	for (int32 Index = 0; Index < ArrayDim; ++Index)
	{
		for (TFieldIterator<FProperty> It(this); It; ++It)
		{
			It->DestroyValue_InContainer((uint8*)Dest + Index * PropertiesSize);
		}
	}
}

namespace UE::CoreUObject::Private
{
	void CollectProperties(const UStruct* Struct, bool bIncludeSuper, FFieldList& OutFields)
	{
		// Properties come from the registrations, which may still be queued.
		ProcessNewlyLoadedUObjects();
		// Gathered from the struct up to its root, then read backwards so that base properties
		// come first: Derived and Base are stored as 0 and 1 and visited as 1, 0.
		TArray<const UStruct*, TInlineAllocator<8>> Chain;
		for (const UStruct* Current = Struct; Current; Current = bIncludeSuper ? Current->GetSuperStruct() : nullptr)
		{
			Chain.Add(Current);
		}
		for (int32 Index = Chain.Num() - 1; Index >= 0; --Index)
		{
			for (FField* Field = Chain[Index]->ChildProperties; Field; Field = Field->Next)
			{
				OutFields.Add(Field);
			}
		}
	}

	// Unlike CollectProperties, lists a struct's own functions before inherited ones, so an
	// override is met before what it overrides.
	void CollectFunctions(const UStruct* Struct, bool bIncludeSuper, TArray<UField*>& OutFields)
	{
		ProcessNewlyLoadedUObjects();
		for (const UStruct* Current = Struct; Current; Current = bIncludeSuper ? Current->GetSuperStruct() : nullptr)
		{
			for (UField* Field = Current->Children; Field; Field = Field->Next)
			{
				OutFields.Add(Field);
			}
		}
	}
}

// ---- UScriptStruct

UScriptStruct::~UScriptStruct()
{
	delete CppStructOps;
	CppStructOps = nullptr;
}

void UScriptStruct::SetCppStructOps(ICppStructOps* InOps)
{
	// Setting the pointer already held must not delete it. The struct owns the operations and
	// frees them when replaced or destroyed.
	if (InOps != CppStructOps)
	{
		delete CppStructOps;
		CppStructOps = InOps;
	}
}

void UScriptStruct::InitializeStruct(void* Dest, int32 ArrayDim) const
{
	if (!CppStructOps)
	{
		UStruct::InitializeStruct(Dest, ArrayDim);
		return;
	}
	// Elements are spaced by the C++ size here, not by PropertiesSize as in the fallback.
	const int32 Stride = CppStructOps->GetSize();
	std::memset(Dest, 0, (std::size_t)Stride * (std::size_t)ArrayDim);
	for (int32 Index = 0; Index < ArrayDim; ++Index)
	{
		CppStructOps->Construct((uint8*)Dest + Index * Stride);
	}
}

void UScriptStruct::DestroyStruct(void* Dest, int32 ArrayDim) const
{
	if (!CppStructOps)
	{
		UStruct::DestroyStruct(Dest, ArrayDim);
		return;
	}
	if (!CppStructOps->HasDestructor())
	{
		return;
	}
	const int32 Stride = CppStructOps->GetSize();
	for (int32 Index = 0; Index < ArrayDim; ++Index)
	{
		CppStructOps->Destruct((uint8*)Dest + Index * Stride);
	}
}

// Dest must hold live values, since they are destroyed before being built afresh in the same
// memory.
void UScriptStruct::ClearScriptStruct(void* Dest, int32 ArrayDim) const
{
	DestroyStruct(Dest, ArrayDim);
	InitializeStruct(Dest, ArrayDim);
}

void UScriptStruct::CopyScriptStruct(void* Dest, const void* Src, int32 ArrayDim) const
{
	if (CppStructOps)
	{
		CppStructOps->Copy(Dest, Src, ArrayDim);
		return;
	}
	for (int32 Index = 0; Index < ArrayDim; ++Index)
	{
		for (TFieldIterator<FProperty> It(this); It; ++It)
		{
			It->CopyCompleteValue_InContainer((uint8*)Dest + Index * PropertiesSize, (const uint8*)Src + Index * PropertiesSize);
		}
	}
}

bool UScriptStruct::CompareScriptStruct(const void* A, const void* B, uint32 PortFlags) const
{
	bool bResult = false;
	// Identical returns whether it could compare at all and puts the answer in bResult; if it
	// declines, the properties decide.
	if (CppStructOps && CppStructOps->HasIdentical() && CppStructOps->Identical(A, B, PortFlags, bResult))
	{
		return bResult;
	}
	for (TFieldIterator<FProperty> It(this); It; ++It)
	{
		// A property may be a fixed-size array, so each of its elements is compared.
		for (int32 Index = 0; Index < It->ArrayDim; ++Index)
		{
			if (!It->Identical_InContainer(A, B, Index, PortFlags))
			{
				return false;
			}
		}
	}
	return true;
}

// ---- UClass

UObject* UClass::GetDefaultObject(bool bCreateIfNeeded)
{
	if (!ClassDefaultObject && bCreateIfNeeded)
	{
		// The class's properties come from its registration, which may still be queued.
		ProcessNewlyLoadedUObjects();
		// The parent's default object is built before this one, and so on up the chain.
		if (UClass* Super = GetSuperClass())
		{
			Super->GetDefaultObject();
		}
		// Linking merges in the parent's inheritable flags, so it has to come before the
		// CLASS_Config test below.
		if (!IsLinked())
		{
			Link();
		}
		FStaticConstructObjectParameters Params(this);
		Params.Outer = GetOuter();
		Params.Name = GetDefaultObjectName();
		Params.SetFlags = (EObjectFlags)(RF_Public | RF_ClassDefaultObject);
		ClassDefaultObject = StaticConstructObject_Internal(Params);
		// Config is read after construction, so its values replace those set by the constructor,
		// and PostCDOContruct runs after both.
		if (HasAnyClassFlags(CLASS_Config))
		{
			ClassDefaultObject->LoadConfig();
		}
		ClassDefaultObject->PostCDOContruct();
	}
	return ClassDefaultObject;
}

// Prefixes the class name: a class named Door gets "Default__Door".
FName UClass::GetDefaultObjectName() const
{
	return FName(*(FString(TEXT("Default__")) + GetName()));
}

// Recognises actors by the name of any class in the chain, this one included, so it needs no
// reference to the actor class itself.
const TCHAR* UClass::GetPrefixCPP() const
{
	for (const UClass* Class = this; Class; Class = Class->GetSuperClass())
	{
		if (Class->GetFName() == FName(TEXT("Actor")))
		{
			return TEXT("A");
		}
	}
	return TEXT("U");
}

bool UClass::ImplementsInterface(const UClass* SomeInterface) const
{
	ProcessNewlyLoadedUObjects();
	// UInterface itself is refused, as every interface derived from it would otherwise match.
	if (!SomeInterface || !SomeInterface->HasAnyClassFlags(CLASS_Interface) || SomeInterface == UInterface::StaticClass())
	{
		return false;
	}
	for (const UClass* Class = this; Class; Class = Class->GetSuperClass())
	{
		for (const FImplementedInterface& Implemented : Class->Interfaces)
		{
			// IsChildOf lets a class that implements a derived interface count as implementing its
			// base interface too.
			if (Implemented.Class && Implemented.Class->IsChildOf(SomeInterface))
			{
				return true;
			}
		}
	}
	return false;
}

UFunction* UClass::FindFunctionByName(FName InName, bool bIncludeSuper) const
{
	// Functions come from the registrations, which may still be queued.
	ProcessNewlyLoadedUObjects();
	// The nearest class wins, so an override hides the inherited function.
	for (const UClass* Class = this; Class; Class = bIncludeSuper ? Class->GetSuperClass() : nullptr)
	{
		if (UFunction* const* Found = Class->FuncMap.Find(InName))
		{
			return *Found;
		}
	}
	// Without bIncludeSuper only this class's own map is searched, not even its interfaces.
	if (!bIncludeSuper)
	{
		return nullptr;
	}
	// Interfaces are tried only after the whole class chain has failed, so a function inherited
	// from a parent beats one of the same name in an interface.
	for (const UClass* Class = this; Class; Class = Class->GetSuperClass())
	{
		for (const FImplementedInterface& Implemented : Class->Interfaces)
		{
			if (Implemented.Class)
			{
				if (UFunction* Found = Implemented.Class->FindFunctionByName(InName))
				{
					return Found;
				}
			}
		}
	}
	return nullptr;
}

void UClass::AddFunctionToFunctionMap(UFunction* Function, FName FuncName)
{
	FuncMap.Add(FuncName, Function);
}

// Registering a name again replaces its pointer, so the table holds one entry per name.
void UClass::AddNativeFunction(const TCHAR* InName, FNativeFuncPtr InPointer)
{
	const FName Name(InName);
	for (FNativeFunctionLookup& Lookup : NativeFunctionLookupTable)
	{
		if (Lookup.Name == Name)
		{
			Lookup.Pointer = InPointer;
			return;
		}
	}
	FNativeFunctionLookup Lookup;
	Lookup.Name = Name;
	Lookup.Pointer = InPointer;
	NativeFunctionLookupTable.Add(Lookup);
}

FNativeFuncPtr UClass::FindNativeFunction(FName InName) const
{
	for (const FNativeFunctionLookup& Lookup : NativeFunctionLookupTable)
	{
		if (Lookup.Name == InName)
		{
			return Lookup.Pointer;
		}
	}
	return nullptr;
}

void UClass::Link()
{
	if (UClass* Super = GetSuperClass())
	{
		// The parent must be linked first, since its flags, config name and cast flags are
		// complete only then.
		if (!Super->IsLinked())
		{
			Super->Link();
		}
		ClassFlags |= (EClassFlags)(Super->ClassFlags & CLASS_Inherit);
		// Inherited only if this class names no config of its own.
		if (ClassConfigName.IsNone())
		{
			ClassConfigName = Super->ClassConfigName;
		}
		ClassCastFlags = (EClassCastFlags)(ClassCastFlags | Super->ClassCastFlags);
	}
	UStruct::Link();
}

void FNativeFunctionRegistrar::RegisterFunction(UClass* Class, const TCHAR* InName, FNativeFuncPtr InPointer)
{
	Class->AddNativeFunction(InName, InPointer);
}

void FNativeFunctionRegistrar::RegisterFunctions(UClass* Class, const FNameNativePtrPair* InArray, int32 NumFunctions)
{
	for (int32 Index = 0; Index < NumFunctions; ++Index)
	{
		Class->AddNativeFunction(InArray[Index].NameUTF8, InArray[Index].Pointer);
	}
}

// ---- UFunction

FProperty* UFunction::GetReturnProperty() const
{
	for (FField* Field = ChildProperties; Field; Field = Field->Next)
	{
		FProperty* Property = CastField<FProperty>(Field);
		if (Property && Property->HasAnyPropertyFlags(CPF_ReturnParm))
		{
			return Property;
		}
	}
	return nullptr;
}

UClass* UFunction::GetOuterUClass() const
{
	UObject* Outer = GetOuter();
	return (Outer && Outer->IsA(UClass::StaticClass())) ? static_cast<UClass*>(Outer) : nullptr;
}

void UFunction::Invoke(UObject* Obj, FFrame& Stack, void* const Z_Param__Result)
{
	// A function described without a native pointer must not be invoked.
	checkf(Func, TEXT("Function %s has no native code"), *GetName());
	Func(Obj, Stack, Z_Param__Result);
}

void UFunction::InitializeStruct(void* Dest, int32 ArrayDim) const
{
	UStruct::InitializeStruct(Dest, ArrayDim);
}

void UFunction::Link()
{
	UStruct::Link();
	// Both are reset so that linking again does not count parameters twice or keep an old offset;
	// MAX_uint16 stands for no return value.
	NumParms = 0;
	ReturnValueOffset = MAX_uint16;
	for (FField* Field = ChildProperties; Field; Field = Field->Next)
	{
		FProperty* Property = CastField<FProperty>(Field);
		if (!Property || !Property->HasAnyPropertyFlags(CPF_Parm))
		{
			continue;
		}
		// The return value is counted as well.
		++NumParms;
		if (Property->HasAnyPropertyFlags(CPF_ReturnParm))
		{
			ReturnValueOffset = (uint16)Property->GetOffset_ForUFunction();
		}
		// A return value may carry the out flag too; it is left out so that it alone does not set
		// FUNC_HasOutParms.
		if (Property->HasAnyPropertyFlags(CPF_OutParm) && !Property->HasAnyPropertyFlags(CPF_ReturnParm))
		{
			FunctionFlags |= FUNC_HasOutParms;
		}
	}
	// Stored in 16 bits, so the whole parameter block must be smaller than 65536 bytes.
	ParmsSize = (uint16)PropertiesSize;
}

// ---- the object system's own classes

IMPLEMENT_CLASS(UField, 0)
IMPLEMENT_CLASS(UStruct, 0)
IMPLEMENT_CLASS(UScriptStruct, 0)
IMPLEMENT_CLASS(UClass, 0)
IMPLEMENT_CLASS(UFunction, 0)
IMPLEMENT_CLASS(UDelegateFunction, 0)
IMPLEMENT_CLASS(UEnum, 0)
IMPLEMENT_CLASS(UInterface, 0)

#define TAVRIN_INTRINSIC_SINGLETON(TClass) \
	UClass* Z_Construct_UClass_##TClass() \
	{ \
		UClass* Class = TClass::StaticClass(); \
		if (!Class->IsLinked()) \
		{ \
			Class->Link(); \
		} \
		return Class; \
	}

TAVRIN_INTRINSIC_SINGLETON(UField)
TAVRIN_INTRINSIC_SINGLETON(UStruct)
TAVRIN_INTRINSIC_SINGLETON(UScriptStruct)
TAVRIN_INTRINSIC_SINGLETON(UClass)
TAVRIN_INTRINSIC_SINGLETON(UFunction)
TAVRIN_INTRINSIC_SINGLETON(UDelegateFunction)
TAVRIN_INTRINSIC_SINGLETON(UEnum)
TAVRIN_INTRINSIC_SINGLETON(UInterface)

#undef TAVRIN_INTRINSIC_SINGLETON

// ---- frames

void FFrame::StepCompiledIn(void* Result)
{
	checkf(Node, TEXT("A frame without a function has no parameters"));
	// Index counts the parameters apart from the return value, and NextParameter remembers how
	// many were already read, so calls must follow declaration order. With parameters A and B and
	// NextParameter at 1, A is passed over at 0, B is copied at 1, and NextParameter becomes 2.
	int32 Index = 0;
	for (TFieldIterator<FProperty> It(Node); It; ++It)
	{
		if (!It->HasAnyPropertyFlags(CPF_Parm) || It->HasAnyPropertyFlags(CPF_ReturnParm))
		{
			continue;
		}
		if (Index++ == NextParameter)
		{
			++NextParameter;
			It->CopySingleValue(Result, It->ContainerPtrToValuePtr<void>(Locals));
			return;
		}
	}
	// Reached when more parameters are requested than the function declares.
	checkf(false, TEXT("%s has no parameter %d"), *Node->GetName(), NextParameter);
}
