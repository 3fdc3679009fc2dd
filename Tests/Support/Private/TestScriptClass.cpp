#include "TestScriptClass.h"

#include "UObject/Package.h"
#include "UObject/Stack.h"
#include "UObject/UObjectGlobals.h"

namespace
{
	// The body of each script function, by function. Functions live as long as the object system,
	// so an entry is never stale; a function without an entry does nothing.
	TMap<const UFunction*, FTestScriptBody>& ScriptBodies()
	{
		static TMap<const UFunction*, FTestScriptBody> Bodies;
		return Bodies;
	}

	// The native code of every script function, in place of the script interpreter: the body runs on
	// the caller's parameter block, which the caller has zeroed, so a function that does nothing
	// leaves the zeroed result.
	void RunScriptBody(UObject* Context, FFrame& Stack, void* const Z_Param__Result)
	{
		(void)Z_Param__Result;
		const FTestScriptBody* Body = ScriptBodies().Find(Stack.Node);
		if (Body && *Body)
		{
			FTestScriptCall Call;
			Call.Self = Context;
			Call.Function = Stack.Node;
			Call.Parms = Stack.Locals;
			(*Body)(Call);
		}
	}

	// A function of the script class standing in for Overridden: its parameters are Overridden's (the
	// parameter block keeps one layout for every caller), its flags too, but its code is the script's.
	UFunction* AddScriptFunction(UClass* Class, UFunction* Overridden, FTestScriptBody Body)
	{
		UFunction* Function = NewObject<UFunction>(Class, UFunction::StaticClass(), Overridden->GetFName(), (EObjectFlags)(RF_Public | RF_Transient));
		Function->SetSuperStruct(Overridden);
		Function->SetPropertiesSize(Overridden->GetPropertiesSize());
		Function->FunctionFlags = (EFunctionFlags)(Overridden->FunctionFlags & ~FUNC_Native);
		Function->NumParms = Overridden->NumParms;
		Function->ParmsSize = Overridden->ParmsSize;
		Function->ReturnValueOffset = Overridden->ReturnValueOffset;
		Function->RPCId = Overridden->RPCId;
		Function->RPCResponseId = Overridden->RPCResponseId;
		Function->SetNativeFunc(&RunScriptBody);
		ScriptBodies().Add(Function, MoveTemp(Body));

		Class->AddFunctionToFunctionMap(Function, Function->GetFName());
		UField** Tail = &Class->Children;
		while (*Tail)
		{
			Tail = &(*Tail)->Next;
		}
		*Tail = Function;
		return Function;
	}
}

void* FTestScriptCall::ParamAddress(const TCHAR* Name, int32 Size) const
{
	checkf(Function && Parms, TEXT("A script call without parameters has no '%s'"), Name);
	FProperty* Property = FindFProperty<FProperty>(Function, Name);
	checkf(Property, TEXT("%s has no parameter '%s'"), *Function->GetName(), Name);
	checkf(Property->ElementSize == Size, TEXT("Parameter '%s' of %s is %d bytes, not %d"), Name, *Function->GetName(), Property->ElementSize, Size);
	return Property->ContainerPtrToValuePtr<void>(Parms);
}

FTestScriptClass::FTestScriptClass(UClass* InParentClass, const TCHAR* InName)
	: ParentClass(InParentClass)
	, Name(InName ? InName : TEXT(""))
{
	checkf(ParentClass, TEXT("A script class needs a parent class"));
	checkf(!ParentClass->HasAnyClassFlags(CLASS_Interface), TEXT("A script class derives from a class, not from an interface"));
}

FTestScriptClass& FTestScriptClass::Function(const TCHAR* FunctionName, FTestScriptBody Body)
{
	checkf(!bCreated, TEXT("The script class is made already"));
	const FName Wanted(FunctionName);
	checkf(!Bodies.ContainsByPredicate([Wanted](const FNamedBody& Each) { return Each.Name == Wanted; }), TEXT("%s is named twice"), FunctionName);
	FNamedBody& Named = Bodies.AddDefaulted_GetRef();
	Named.Name = Wanted;
	Named.Body = MoveTemp(Body);
	return *this;
}

FTestScriptClass& FTestScriptClass::Implement(UClass* InterfaceClass)
{
	checkf(!bCreated, TEXT("The script class is made already"));
	checkf(InterfaceClass && InterfaceClass->HasAnyClassFlags(CLASS_Interface), TEXT("Implement takes an interface class"));
	checkf(!ParentClass->ImplementsInterface(InterfaceClass), TEXT("%s implements %s already"), *ParentClass->GetName(), *InterfaceClass->GetName());
	Interfaces.AddUnique(InterfaceClass);
	return *this;
}

UFunction* FTestScriptClass::FindOverridden(FName FunctionName) const
{
	UFunction* Found = ParentClass->FindFunctionByName(FunctionName);
	for (int32 Index = 0; !Found && Index < Interfaces.Num(); ++Index)
	{
		Found = Interfaces[Index]->FindFunctionByName(FunctionName);
	}
	checkf(Found, TEXT("%s has no function %s to give a script body"), *ParentClass->GetName(), *FunctionName.ToString());
	// As in a script class, only events can be given a script body; other functions stay native.
	checkf(Found->HasAnyFunctionFlags(FUNC_BlueprintEvent), TEXT("%s is not an event a script can implement"), *FunctionName.ToString());
	return Found;
}

UClass* FTestScriptClass::Create()
{
	checkf(!bCreated, TEXT("The script class is made already"));
	bCreated = true;
	ProcessNewlyLoadedUObjects();
	if (!ParentClass->IsLinked())
	{
		ParentClass->Link();
	}

	static int32 Counter = 0;
	const FString BaseName = Name.IsEmpty() ? FString::Printf(TEXT("Script%s%d"), *ParentClass->GetName(), ++Counter) : Name;
	UClass* Class = NewObject<UClass>(GetTransientPackage(), UClass::StaticClass(), FName(*(BaseName + TEXT("_C"))), (EObjectFlags)(RF_Public | RF_Transient));
	Class->SetSuperStruct(ParentClass);
	Class->SetPropertiesSize(ParentClass->GetPropertiesSize());
	Class->ClassAlignment = ParentClass->ClassAlignment;
	// Instances are built by the nearest native class's constructor, as a script class's are.
	Class->ClassConstructor = ParentClass->ClassConstructor;
	Class->ClassWithin = ParentClass->ClassWithin;
	Class->ClassConfigName = ParentClass->ClassConfigName;
	Class->ClassCastFlags = ParentClass->ClassCastFlags;
	Class->ClassFlags = (EClassFlags)((ParentClass->ClassFlags & (CLASS_Inherit | CLASS_EditInlineNew | CLASS_CollapseCategories)) | CLASS_CompiledFromBlueprint);

	for (UClass* Interface : Interfaces)
	{
		FImplementedInterface Implemented;
		Implemented.Class = Interface;
		Implemented.PointerOffset = 0;
		Implemented.bImplementedByK2 = true;
		Class->Interfaces.Add(Implemented);
	}
	for (FNamedBody& Named : Bodies)
	{
		AddScriptFunction(Class, FindOverridden(Named.Name), MoveTemp(Named.Body));
	}
	// Every function of a script-only interface gets a body, as a script class gets an empty one for
	// each interface function it leaves out.
	for (UClass* Interface : Interfaces)
	{
		for (TFieldIterator<UFunction> It(Interface); It; ++It)
		{
			if (!Class->FindFunctionByName(It->GetFName(), false))
			{
				AddScriptFunction(Class, *It, FTestScriptBody());
			}
		}
	}
	Class->Link();
	return Class;
}
