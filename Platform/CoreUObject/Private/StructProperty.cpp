// Struct values: "(Member=Value,...)" text, member-wise binary form, native operations.
#include "PropertyText.h"
#include "Serialization/Archive.h"
#include "UObject/UnrealType.h"

using namespace UE::CoreUObject::PropertyText;

// Writes only what differs from Defaults. With X=1, Y=2 and a default Y of 2 the result is
// "(X=1)"; if nothing differs it is "()". Without Defaults every member is written.
void UStruct::ExportText(FString& ValueStr, const void* Value, const void* Defaults, UObject* OwnerObject, int32 PortFlags, UObject* ExportRootScope) const
{
	ValueStr += TEXT("(");
	bool bFirst = true;
	for (TFieldIterator<FProperty> It(this); It; ++It)
	{
		FProperty* Property = *It;
		for (int32 Index = 0; Index < Property->ArrayDim; ++Index)
		{
			const void* Member = Property->ContainerPtrToValuePtr<void>(Value, Index);
			const void* DefaultMember = Defaults ? Property->ContainerPtrToValuePtr<void>(Defaults, Index) : nullptr;
			if (DefaultMember && Property->Identical(Member, DefaultMember, PortFlags))
			{
				continue;
			}
			// The comma depends on what was written and not on the loop position, since skipped
			// members would otherwise leave stray separators.
			if (!bFirst)
			{
				ValueStr += TEXT(",");
			}
			bFirst = false;
			ValueStr += Property->GetName();
			// Elements of a C array are separate entries such as "Items[2]=5", so only the changed
			// ones need to appear.
			if (Property->ArrayDim > 1)
			{
				ValueStr += FString::Printf(TEXT("[%d]"), Index);
			}
			ValueStr += TEXT("=");
			// Members are exported as delimited whatever the caller passed, because their text
			// sits between commas and parentheses that ImportText has to find again.
			Property->ExportTextItem(ValueStr, Member, DefaultMember, OwnerObject, PortFlags | PPF_Delimited, ExportRootScope);
		}
	}
	ValueStr += TEXT(")");
}

// Writes members straight into Value as they are read. Members not named keep their value, and a
// failure half-way leaves the earlier ones changed; a caller that needs the old value must save it
// first, as FSavedPropertyValue does.
const TCHAR* UStruct::ImportText(const TCHAR* Buffer, void* Value, UObject* OwnerObject, int32 PortFlags, FOutputDevice* ErrorText, const FString& StructName) const
{
	Buffer = SkipWhitespace(Buffer);
	if (*Buffer != '(')
	{
		ReportImportError(ErrorText, FString::Printf(TEXT("expected '(' to start %s"), *StructName));
		return nullptr;
	}
	Buffer = SkipWhitespace(Buffer + 1);
	// At the end of the text ReadIdentifier returns an empty name, so a missing ')' ends in an
	// error below and not in an endless loop.
	while (*Buffer != ')')
	{
		FString MemberName;
		Buffer = ReadIdentifier(Buffer, MemberName);
		int32 ArrayIndex = 0;
		if (*Buffer == '[')
		{
			// Atoi stops at the ']', so "[2]" gives 2. If the bracket is never closed, the scan
			// runs to the terminator and the test for '=' fails.
			ArrayIndex = FCString::Atoi(Buffer + 1);
			while (*Buffer && *Buffer != ']')
			{
				++Buffer;
			}
			if (*Buffer == ']')
			{
				++Buffer;
			}
		}
		Buffer = SkipWhitespace(Buffer);
		if (MemberName.IsEmpty() || *Buffer != '=')
		{
			ReportImportError(ErrorText, FString::Printf(TEXT("expected Member=Value in %s"), *StructName));
			return nullptr;
		}
		FProperty* Property = FindPropertyByName(FName(*MemberName));
		// The index comes from the text, so it is checked before it becomes an address; beyond
		// ArrayDim the import would write over neighbouring members.
		if (!Property || ArrayIndex < 0 || ArrayIndex >= Property->ArrayDim)
		{
			ReportImportError(ErrorText, FString::Printf(TEXT("%s has no member '%s'"), *StructName, *MemberName));
			return nullptr;
		}
		Buffer = Property->ImportText(SkipWhitespace(Buffer + 1), Property->ContainerPtrToValuePtr<void>(Value, ArrayIndex), PortFlags | PPF_Delimited, OwnerObject, ErrorText);
		if (!Buffer)
		{
			return nullptr;
		}
		Buffer = SkipWhitespace(Buffer);
		if (*Buffer == ',')
		{
			Buffer = SkipWhitespace(Buffer + 1);
		}
		else if (*Buffer != ')')
		{
			ReportImportError(ErrorText, FString::Printf(TEXT("expected ',' or ')' after %s in %s"), *MemberName, *StructName));
			return nullptr;
		}
	}
	return Buffer + 1;
}

// Writes no names or tags: the order of the fields and their ArrayDim are the format. Adding,
// removing or reordering members makes data saved earlier unreadable. The same loop loads and
// saves.
void UStruct::SerializeBin(FArchive& Ar, void* Data) const
{
	for (TFieldIterator<FProperty> It(this); It; ++It)
	{
		for (int32 Index = 0; Index < It->ArrayDim; ++Index)
		{
			It->SerializeItem(Ar, It->ContainerPtrToValuePtr<void>(Data, Index));
		}
	}
}

// The base class needs the size before the body can check Struct, hence the null test in the
// initializer; the check then stops on a missing struct.
FStructProperty::FStructProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjectFlags, int32 InOffset, EPropertyFlags InFlags, UScriptStruct* InStruct)
	: FProperty(InOwner, InName, InObjectFlags, InOffset, InFlags, InStruct ? InStruct->GetStructureSize() : 0)
	, Struct(InStruct)
{
	checkf(Struct, TEXT("Struct property %s has no struct"), *InName.ToString());
}

int32 FStructProperty::GetMinAlignment() const
{
	return Struct->GetCppStructOps() ? Struct->GetCppStructOps()->GetAlignment() : Struct->GetMinAlignment();
}

FString FStructProperty::GetCPPType(FString* ExtendedTypeText, uint32 CPPExportFlags) const
{
	(void)ExtendedTypeText;
	(void)CPPExportFlags;
	return Struct->GetStructCPPName();
}

bool FStructProperty::SameType(const FProperty* Other) const
{
	// The base test comes first, so the cast is reached only when that has passed.
	return FProperty::SameType(Other) && static_cast<const FStructProperty*>(Other)->Struct == Struct;
}

bool FStructProperty::Identical(const void* A, const void* B, uint32 PortFlags) const
{
	if (B)
	{
		return Struct->CompareScriptStruct(A, B, PortFlags);
	}
	// Against a constructed value.
	TArray<uint8> Scratch;
	// The 16 extra bytes leave room to move the start up to the next multiple of 16, which takes
	// at most 15.
	Scratch.AddZeroed(ElementSize + 16);
	// Rounds up to a multiple of 16: 0x1008 + 15 is 0x1017, and clearing the low four bits gives
	// 0x1010.
	uint8* Aligned = (uint8*)(((UPTRINT)Scratch.GetData() + 15) & ~(UPTRINT)15);
	Struct->InitializeStruct(Aligned);
	const bool bResult = Struct->CompareScriptStruct(A, Aligned, PortFlags);
	// Scratch frees plain bytes and runs no destructors, so the struct in it must be destroyed by
	// hand.
	Struct->DestroyStruct(Aligned);
	return bResult;
}

void FStructProperty::ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope) const
{
	UScriptStruct::ICppStructOps* Ops = Struct->GetCppStructOps();
	// A native exporter may decline by returning false, and the member-wise form is then written
	// instead.
	if (Ops && Ops->HasExportTextItem() && Ops->ExportTextItem(ValueStr, PropertyValue, DefaultValue, Parent, PortFlags, ExportRootScope))
	{
		return;
	}
	Struct->ExportText(ValueStr, PropertyValue, DefaultValue, Parent, PortFlags, ExportRootScope);
}

const TCHAR* FStructProperty::ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const
{
	UScriptStruct::ICppStructOps* Ops = Struct->GetCppStructOps();
	// A leading '(' goes to the member-wise reader even when the struct has its own importer,
	// since ExportTextItem can fall back to that form.
	if (Ops && Ops->HasImportTextItem() && *Buffer != '(')
	{
		// The native importer moves the pointer it is given, so it gets a copy and Buffer stays at
		// the start.
		const TCHAR* Cursor = Buffer;
		if (Ops->ImportTextItem(Cursor, Data, PortFlags, OwnerObject, ErrorText))
		{
			return Cursor;
		}
		ReportImportError(ErrorText, FString::Printf(TEXT("unreadable %s for %s"), *Struct->GetName(), *GetName()));
		return nullptr;
	}
	return Struct->ImportText(Buffer, Data, OwnerObject, PortFlags, ErrorText, Struct->GetName());
}

void FStructProperty::SerializeItem(FArchive& Ar, void* Value, const void* Defaults) const
{
	(void)Defaults;
	Struct->SerializeBin(Ar, Value);
}

bool FStructProperty::ContainsObjectReference() const
{
	for (TFieldIterator<FProperty> It(Struct); It; ++It)
	{
		// A nested struct property answers through this same method, so references are found at
		// any depth.
		if (It->ContainsObjectReference())
		{
			return true;
		}
	}
	return false;
}

void FStructProperty::InitializeValueInternal(void* Dest) const
{
	// Covers all ArrayDim elements, as DestroyValueInternal does; ClearValueInternal handles a
	// single one.
	Struct->InitializeStruct(Dest, ArrayDim);
}

void FStructProperty::DestroyValueInternal(void* Dest) const
{
	Struct->DestroyStruct(Dest, ArrayDim);
}

void FStructProperty::CopyValuesInternal(void* Dest, const void* Src, int32 Count) const
{
	Struct->CopyScriptStruct(Dest, Src, Count);
}

void FStructProperty::ClearValueInternal(void* Data) const
{
	Struct->ClearScriptStruct(Data, 1);
}
