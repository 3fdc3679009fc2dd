// References to objects: hard, weak, soft, class, interface; and delegates.
#include "PropertyText.h"
#include "Serialization/Archive.h"
#include "UObject/Package.h"
#include "UObject/UnrealType.h"

using namespace UE::CoreUObject::PropertyText;

namespace
{
	/** "None", a quoted path, "Class'/Path'" or a bare path; the bare path in OutPath. */
	const TCHAR* ReadObjectPath(const TCHAR* Buffer, int32 PortFlags, FString& OutPath)
	{
		// Returns the position after the reference, or null when a quoted string cannot be read.
		// OutPath is written on success only.
		FString Text;
		const TCHAR* End = nullptr;
		if (*Buffer == '"')
		{
			End = ReadQuoted(Buffer, Text);
		}
		else
		{
			// Up to a delimiter; a "Class'Path'" form may hold anything between its apostrophes.
			const TCHAR* Cursor = Buffer;
			bool bInApostrophes = false;
			// A comma inside apostrophes belongs to the path: from A'/P,Q',B the text is A'/P,Q'
			// and the cursor stops at the second comma. Blanks outside apostrophes end the text
			// when PPF_Delimited is set; otherwise they are kept and trailing ones are trimmed
			// afterwards.
			while (*Cursor)
			{
				if (*Cursor == '\'')
				{
					bInApostrophes = !bInApostrophes;
				}
				else if (!bInApostrophes && (*Cursor == ',' || *Cursor == ')' || ((PortFlags & PPF_Delimited) && (*Cursor == ' ' || *Cursor == '\t'))))
				{
					break;
				}
				Text.AppendChar(*Cursor++);
			}
			Text.TrimEndInline();
			End = Cursor;
		}
		if (!End)
		{
			return nullptr;
		}
		int32 Apostrophe = INDEX_NONE;
		// The last test rejects text whose only apostrophe is its final character, where the
		// length below would be -1. For Class'/A.B' the first apostrophe is at 5 and the length is
		// 11, so Mid(6, 4) yields /A.B.
		if (Text.FindChar('\'', Apostrophe) && Text.EndsWith(TEXT("'")) && Apostrophe < Text.Len() - 1)
		{
			Text = Text.Mid(Apostrophe + 1, Text.Len() - Apostrophe - 2);
		}
		// Handles Class'"/Path"', where the double quotes are still there once the apostrophes are
		// gone.
		Text.TrimQuotesInline();
		OutPath = Text;
		return End;
	}

	bool IsNonePath(const FString& Path)
	{
		// Empty text counts as none, so an omitted value imports as a null reference or an unbound
		// delegate.
		return Path.IsEmpty() || Path.Equals(FString(TEXT("None")), ESearchCase::IgnoreCase);
	}
}

// ---- the shared object-reference base

FObjectPropertyBase::FObjectPropertyBase(FFieldVariant InOwner, FName InName, EObjectFlags InObjectFlags, int32 InOffset, EPropertyFlags InFlags, int32 InElementSize, UClass* InClass)
	: FProperty(InOwner, InName, InObjectFlags, InOffset, InFlags, InElementSize)
	, PropertyClass(InClass)
{
}

bool FObjectPropertyBase::SameType(const FProperty* Other) const
{
	// The cast relies on the base test having accepted Other, and && keeps it from being used
	// otherwise.
	return FProperty::SameType(Other) && static_cast<const FObjectPropertyBase*>(Other)->PropertyClass == PropertyClass;
}

bool FObjectPropertyBase::Identical(const void* A, const void* B, uint32 PortFlags) const
{
	(void)PortFlags;
	return GetObjectPropertyValue(A) == (B ? GetObjectPropertyValue(B) : nullptr);
}

FString FObjectPropertyBase::GetExportPath(const UObject* Object)
{
	// Writes the Class'Path' form that ReadObjectPath takes apart, or None for null, so exported
	// text can be imported again.
	return Object ? FString::Printf(TEXT("%s'%s'"), *Object->GetClass()->GetName(), *Object->GetPathName()) : FString(TEXT("None"));
}

void FObjectPropertyBase::ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope) const
{
	(void)DefaultValue;
	(void)Parent;
	(void)PortFlags;
	(void)ExportRootScope;
	ValueStr += GetExportPath(GetObjectPropertyValue(PropertyValue));
}

bool FObjectPropertyBase::AllowObject(const UObject* Object) const
{
	// Accepts subclasses too, and every object when no class is set. Object is read without a null
	// test, so callers rule out null first. Class properties override this, because their value
	// must itself be a class.
	return !PropertyClass || Object->IsA(PropertyClass);
}

// Resolves the path to an object, loading it if need be. Data is written in the two success cases,
// none and an accepted object; each failure reports, returns null and leaves the old value.
const TCHAR* FObjectPropertyBase::ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const
{
	(void)OwnerObject;
	FString Path;
	const TCHAR* End = ReadObjectPath(Buffer, PortFlags, Path);
	if (!End)
	{
		ReportImportError(ErrorText, FString::Printf(TEXT("unreadable object reference for %s"), *GetName()));
		return nullptr;
	}
	if (IsNonePath(Path))
	{
		SetObjectPropertyValue(Data, nullptr);
		return End;
	}
	UObject* Object = StaticLoadObject(UObject::StaticClass(), nullptr, *Path, nullptr, LOAD_Quiet);
	if (!Object)
	{
		ReportImportError(ErrorText, FString::Printf(TEXT("no object '%s' for %s"), *Path, *GetName()));
		return nullptr;
	}
	if (!AllowObject(Object))
	{
		ReportImportError(ErrorText, FString::Printf(TEXT("'%s' is not a %s for %s"), *Path, PropertyClass ? *PropertyClass->GetName() : TEXT("class"), *GetName()));
		return nullptr;
	}
	SetObjectPropertyValue(Data, Object);
	return End;
}

void FObjectPropertyBase::SerializeItem(FArchive& Ar, void* Value, const void* Defaults) const
{
	(void)Defaults;
	// References are written as paths and resolved against objects in memory when read.
	FString Path;
	if (!Ar.IsLoading())
	{
		UObject* Object = GetObjectPropertyValue(Value);
		Path = Object ? Object->GetPathName() : FString();
	}
	Ar << Path;
	if (Ar.IsLoading())
	{
		// Unlike text import, this does not load. An unknown path, or an object that AllowObject
		// rejects, becomes null without a report.
		UObject* Object = Path.IsEmpty() ? nullptr : StaticFindObject(UObject::StaticClass(), nullptr, *Path);
		SetObjectPropertyValue(Value, (Object && AllowObject(Object)) ? Object : nullptr);
	}
}

FString FObjectProperty::GetCPPType(FString* ExtendedTypeText, uint32 CPPExportFlags) const
{
	(void)ExtendedTypeText;
	(void)CPPExportFlags;
	return FString::Printf(TEXT("%s%s*"), PropertyClass ? PropertyClass->GetPrefixCPP() : TEXT("U"), PropertyClass ? *PropertyClass->GetName() : TEXT("Object"));
}

// ---- classes

FClassProperty::FClassProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjectFlags, int32 InOffset, EPropertyFlags InFlags, UClass* InMetaClass)
	: FObjectProperty(InOwner, InName, InObjectFlags, InOffset, InFlags, UClass::StaticClass())
	, MetaClass(InMetaClass)
{
}

FString FClassProperty::GetCPPType(FString* ExtendedTypeText, uint32 CPPExportFlags) const
{
	(void)ExtendedTypeText;
	(void)CPPExportFlags;
	// The wrapper flag alone is not enough: TSubclassOf needs a MetaClass to name, and without one
	// the type stays UClass*.
	if (HasAnyPropertyFlags(CPF_UObjectWrapper) && MetaClass)
	{
		return FString::Printf(TEXT("TSubclassOf<%s%s>"), MetaClass->GetPrefixCPP(), *MetaClass->GetName());
	}
	return FString(TEXT("UClass*"));
}

bool FClassProperty::SameType(const FProperty* Other) const
{
	// The constructor passes UClass as PropertyClass for class properties, so MetaClass is what
	// tells two of them apart.
	return FObjectPropertyBase::SameType(Other) && static_cast<const FClassProperty*>(Other)->MetaClass == MetaClass;
}

bool FClassProperty::AllowObject(const UObject* Object) const
{
	// The value must be a class object that is MetaClass or derives from it: with MetaClass Actor,
	// an Actor instance is refused and a class derived from Actor passes. The cast also turns null
	// into a refusal.
	const UClass* Class = dynamic_cast<const UClass*>(Object);
	return Class && (!MetaClass || Class->IsChildOf(MetaClass));
}

// ---- weak references

FString FWeakObjectProperty::GetCPPType(FString* ExtendedTypeText, uint32 CPPExportFlags) const
{
	(void)ExtendedTypeText;
	(void)CPPExportFlags;
	return FString::Printf(TEXT("TWeakObjectPtr<%s%s>"), PropertyClass->GetPrefixCPP(), *PropertyClass->GetName());
}

// ---- soft references

FString FSoftObjectProperty::GetCPPType(FString* ExtendedTypeText, uint32 CPPExportFlags) const
{
	(void)ExtendedTypeText;
	(void)CPPExportFlags;
	return FString::Printf(TEXT("TSoftObjectPtr<%s%s>"), PropertyClass->GetPrefixCPP(), *PropertyClass->GetName());
}

bool FSoftObjectProperty::Identical(const void* A, const void* B, uint32 PortFlags) const
{
	(void)PortFlags;
	const FSoftObjectPtr& ValueA = *(const FSoftObjectPtr*)A;
	// Compares the soft pointers themselves, without GetObjectPropertyValue as the base version
	// does. A null B asks whether A is null.
	return B ? ValueA == *(const FSoftObjectPtr*)B : ValueA.IsNull();
}

void FSoftObjectProperty::ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope) const
{
	const FSoftObjectPath& Path = ((const FSoftObjectPtr*)PropertyValue)->ToSoftObjectPath();
	// A missing default is passed on as an empty path, since this call hands over a path and not a
	// pointer.
	Path.ExportTextItem(ValueStr, DefaultValue ? ((const FSoftObjectPtr*)DefaultValue)->ToSoftObjectPath() : FSoftObjectPath(), Parent, PortFlags, ExportRootScope);
}

const TCHAR* FSoftObjectProperty::ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const
{
	// Parsed into a local path and stored after success, so a failed import leaves Data as it was.
	// The path itself becomes the value, with no object lookup in this method.
	FSoftObjectPath Path;
	const TCHAR* Cursor = Buffer;
	if (!Path.ImportTextItem(Cursor, PortFlags, OwnerObject, ErrorText))
	{
		ReportImportError(ErrorText, FString::Printf(TEXT("unreadable soft reference for %s"), *GetName()));
		return nullptr;
	}
	*(FSoftObjectPtr*)Data = FSoftObjectPtr(Path);
	return Cursor;
}

void FSoftObjectProperty::SerializeItem(FArchive& Ar, void* Value, const void* Defaults) const
{
	(void)Defaults;
	FSoftObjectPtr& Ptr = *(FSoftObjectPtr*)Value;
	// When loading, the string starts empty and the archive fills it; otherwise it carries the
	// path out. The path is kept as read, without a lookup, so a reference to something not in
	// memory is not reset to null.
	FString Path = Ar.IsLoading() ? FString() : Ptr.ToString();
	Ar << Path;
	if (Ar.IsLoading())
	{
		Ptr = FSoftObjectPtr(FSoftObjectPath(Path));
	}
}

FSoftClassProperty::FSoftClassProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjectFlags, int32 InOffset, EPropertyFlags InFlags, UClass* InMetaClass)
	: FSoftObjectProperty(InOwner, InName, InObjectFlags, InOffset, InFlags, UClass::StaticClass())
	, MetaClass(InMetaClass)
{
}

FString FSoftClassProperty::GetCPPType(FString* ExtendedTypeText, uint32 CPPExportFlags) const
{
	(void)ExtendedTypeText;
	(void)CPPExportFlags;
	return FString::Printf(TEXT("TSoftClassPtr<%s%s>"), MetaClass->GetPrefixCPP(), *MetaClass->GetName());
}

bool FSoftClassProperty::SameType(const FProperty* Other) const
{
	return FSoftObjectProperty::SameType(Other) && static_cast<const FSoftClassProperty*>(Other)->MetaClass == MetaClass;
}

bool FSoftClassProperty::AllowObject(const UObject* Object) const
{
	const UClass* Class = dynamic_cast<const UClass*>(Object);
	return Class && (!MetaClass || Class->IsChildOf(MetaClass));
}

// ---- interfaces

FInterfaceProperty::FInterfaceProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjectFlags, int32 InOffset, EPropertyFlags InFlags, UClass* InInterfaceClass)
	: TProperty<FScriptInterface, FProperty>(InOwner, InName, InObjectFlags, InOffset, InFlags)
	, InterfaceClass(InInterfaceClass)
{
}

FString FInterfaceProperty::GetCPPType(FString* ExtendedTypeText, uint32 CPPExportFlags) const
{
	(void)ExtendedTypeText;
	(void)CPPExportFlags;
	// An interface class named Foo is written with the native type IFoo as the template argument.
	return FString::Printf(TEXT("TScriptInterface<I%s>"), InterfaceClass ? *InterfaceClass->GetName() : TEXT("Interface"));
}

bool FInterfaceProperty::SameType(const FProperty* Other) const
{
	return FProperty::SameType(Other) && static_cast<const FInterfaceProperty*>(Other)->InterfaceClass == InterfaceClass;
}

void FInterfaceProperty::ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope) const
{
	(void)DefaultValue;
	(void)Parent;
	(void)PortFlags;
	(void)ExportRootScope;
	ValueStr += FObjectPropertyBase::GetExportPath(((const FScriptInterface*)PropertyValue)->GetObject());
}

const TCHAR* FInterfaceProperty::ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const
{
	(void)OwnerObject;
	FString Path;
	const TCHAR* End = ReadObjectPath(Buffer, PortFlags, Path);
	if (!End)
	{
		ReportImportError(ErrorText, FString::Printf(TEXT("unreadable object reference for %s"), *GetName()));
		return nullptr;
	}
	FScriptInterface& Value = *(FScriptInterface*)Data;
	if (IsNonePath(Path))
	{
		Value = FScriptInterface();
		return End;
	}
	UObject* Object = StaticLoadObject(UObject::StaticClass(), nullptr, *Path, nullptr, LOAD_Quiet);
	if (!Object || !Object->GetClass()->ImplementsInterface(InterfaceClass))
	{
		ReportImportError(ErrorText, FString::Printf(TEXT("'%s' does not implement %s for %s"), *Path, InterfaceClass ? *InterfaceClass->GetName() : TEXT("the interface"), *GetName()));
		return nullptr;
	}
	// Object and address are set together. The address comes from GetInterfaceAddress because the
	// interface part need not start where the object does.
	Value = FScriptInterface(Object, Object->GetInterfaceAddress(InterfaceClass));
	return End;
}

void FInterfaceProperty::SerializeItem(FArchive& Ar, void* Value, const void* Defaults) const
{
	(void)Defaults;
	FScriptInterface& Interface = *(FScriptInterface*)Value;
	FString Path = (!Ar.IsLoading() && Interface.GetObject()) ? Interface.GetObject()->GetPathName() : FString();
	Ar << Path;
	if (Ar.IsLoading())
	{
		UObject* Object = Path.IsEmpty() ? nullptr : StaticFindObject(UObject::StaticClass(), nullptr, *Path);
		// A path that finds nothing, or an object without the interface, clears object and address
		// together, and no error is raised.
		Interface = (Object && Object->GetClass()->ImplementsInterface(InterfaceClass)) ? FScriptInterface(Object, Object->GetInterfaceAddress(InterfaceClass)) : FScriptInterface();
	}
}

// ---- delegates

namespace
{
	FString ExportBinding(const FScriptDelegate& Delegate)
	{
		// Object /Game/M.A with function Go gives /Game/M.A.Go. A binding without an object reads
		// None, whatever its function name.
		UObject* Object = Delegate.GetUObject();
		return Object ? FString::Printf(TEXT("%s.%s"), *Object->GetPathName(), *Delegate.GetFunctionName().ToString()) : FString(TEXT("None"));
	}

	/** "Path.Function": the object's path is everything before the last '.'. */
	bool ImportBinding(const FString& Text, FScriptDelegate& OutDelegate)
	{
		if (IsNonePath(Text))
		{
			OutDelegate.Unbind();
			return true;
		}
		int32 Dot = INDEX_NONE;
		// The path has dots of its own, so the first one would be the wrong place to split:
		// /Game/M.A.Go has to become /Game/M.A and Go.
		if (!Text.FindLastChar('.', Dot))
		{
			return false;
		}
		UObject* Object = StaticFindObject(UObject::StaticClass(), nullptr, *Text.Left(Dot));
		const FName Function(*Text.Mid(Dot + 1));
		// The function has to exist on the object now, or the import fails. Failure leaves
		// OutDelegate untouched, so the caller decides what becomes of it.
		if (!Object || !Object->FindFunction(Function))
		{
			return false;
		}
		OutDelegate.BindUFunction(Object, Function);
		return true;
	}

	void SerializeBinding(FArchive& Ar, FScriptDelegate& Delegate)
	{
		FString Text = Ar.IsLoading() ? FString() : ExportBinding(Delegate);
		Ar << Text;
		// A binding that cannot be resolved is cleared here, as ImportBinding leaves the old one
		// in place when it fails. Its text has been read by then, so the next item in the archive
		// is still found.
		if (Ar.IsLoading() && !ImportBinding(Text, Delegate))
		{
			Delegate.Unbind();
		}
	}
}

FDelegateProperty::FDelegateProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjectFlags, int32 InOffset, EPropertyFlags InFlags, UFunction* InSignatureFunction)
	: TProperty<FScriptDelegate, FProperty>(InOwner, InName, InObjectFlags, InOffset, InFlags)
	, SignatureFunction(InSignatureFunction)
{
}

FString FDelegateProperty::GetCPPType(FString* ExtendedTypeText, uint32 CPPExportFlags) const
{
	(void)ExtendedTypeText;
	(void)CPPExportFlags;
	return FString(TEXT("FScriptDelegate"));
}

void FDelegateProperty::ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope) const
{
	(void)DefaultValue;
	(void)Parent;
	(void)PortFlags;
	(void)ExportRootScope;
	ValueStr += ExportBinding(*(const FScriptDelegate*)PropertyValue);
}

const TCHAR* FDelegateProperty::ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const
{
	(void)PortFlags;
	(void)OwnerObject;
	FString Text;
	const TCHAR* End = ReadDelimited(Buffer, Text);
	// Bound in a local first, so a failed import leaves the delegate in Data alone.
	FScriptDelegate Delegate;
	if (!ImportBinding(Text, Delegate))
	{
		ReportImportError(ErrorText, FString::Printf(TEXT("no function '%s' to bind %s to"), *Text, *GetName()));
		return nullptr;
	}
	*(FScriptDelegate*)Data = Delegate;
	return End;
}

void FDelegateProperty::SerializeItem(FArchive& Ar, void* Value, const void* Defaults) const
{
	(void)Defaults;
	SerializeBinding(Ar, *(FScriptDelegate*)Value);
}

FMulticastDelegateProperty::FMulticastDelegateProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjectFlags, int32 InOffset, EPropertyFlags InFlags, UFunction* InSignatureFunction)
	: TProperty<FMulticastScriptDelegate, FProperty>(InOwner, InName, InObjectFlags, InOffset, InFlags)
	, SignatureFunction(InSignatureFunction)
{
}

void FMulticastDelegateProperty::AddDelegate(FScriptDelegate ScriptDelegate, UObject* Parent, void* PropertyValue) const
{
	// PropertyValue, when given, is the delegate itself; otherwise the delegate is found inside
	// Parent. With neither, the call does nothing. AddUnique keeps a second add of the same
	// binding from listing it twice.
	void* Value = PropertyValue ? PropertyValue : (Parent ? ContainerPtrToValuePtr<void>(Parent) : nullptr);
	if (Value)
	{
		static_cast<FMulticastScriptDelegate*>(Value)->AddUnique(ScriptDelegate);
	}
}

bool FMulticastDelegateProperty::Identical(const void* A, const void* B, uint32 PortFlags) const
{
	(void)PortFlags;
	const FMulticastScriptDelegate& ValueA = *(const FMulticastScriptDelegate*)A;
	if (!B)
	{
		return ValueA.InvocationList.Num() == 0;
	}
	const FMulticastScriptDelegate& ValueB = *(const FMulticastScriptDelegate*)B;
	if (ValueA.InvocationList.Num() != ValueB.InvocationList.Num())
	{
		return false;
	}
	// Order counts: the lists X, Y and Y, X are different. The sizes were compared first, so Index
	// is valid in both.
	for (int32 Index = 0; Index < ValueA.InvocationList.Num(); ++Index)
	{
		if (ValueA.InvocationList[Index] != ValueB.InvocationList[Index])
		{
			return false;
		}
	}
	return true;
}

FString FMulticastDelegateProperty::GetCPPType(FString* ExtendedTypeText, uint32 CPPExportFlags) const
{
	(void)ExtendedTypeText;
	(void)CPPExportFlags;
	return FString(TEXT("FMulticastScriptDelegate"));
}

void FMulticastDelegateProperty::ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope) const
{
	(void)DefaultValue;
	(void)Parent;
	(void)PortFlags;
	(void)ExportRootScope;
	const FMulticastScriptDelegate& Value = *(const FMulticastScriptDelegate*)PropertyValue;
	ValueStr += TEXT("(");
	bool bFirst = true;
	for (const FScriptDelegate& Delegate : Value.InvocationList)
	{
		// Bindings without an object are left out of the text, which is why bFirst and not an
		// index decides the comma: with the first of three gone the result is (B.F,C.F) and not
		// (,B.F,C.F).
		if (!Delegate.GetUObject())
		{
			continue;
		}
		if (!bFirst)
		{
			ValueStr += TEXT(",");
		}
		bFirst = false;
		ValueStr += ExportBinding(Delegate);
	}
	ValueStr += TEXT(")");
}

const TCHAR* FMulticastDelegateProperty::ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const
{
	(void)PortFlags;
	(void)OwnerObject;
	if (*Buffer != '(')
	{
		ReportImportError(ErrorText, FString::Printf(TEXT("expected '(' for %s"), *GetName()));
		return nullptr;
	}
	// Collected here and stored once the closing ')' is seen, so an error halfway keeps the old
	// list. The text () gives an empty list, and a repeated binding is stored once.
	FMulticastScriptDelegate Result;
	const TCHAR* Cursor = SkipWhitespace(Buffer + 1);
	while (*Cursor && *Cursor != ')')
	{
		FString Text;
		Cursor = SkipWhitespace(ReadDelimited(Cursor, Text));
		FScriptDelegate Delegate;
		if (!ImportBinding(Text, Delegate))
		{
			ReportImportError(ErrorText, FString::Printf(TEXT("no function '%s' to bind %s to"), *Text, *GetName()));
			return nullptr;
		}
		Result.AddUnique(Delegate);
		// The comma is consumed here and the loop then tests for ')' again, so a trailing comma as
		// in (A.F,) is accepted.
		if (*Cursor == ',')
		{
			Cursor = SkipWhitespace(Cursor + 1);
		}
	}
	// The loop also stops at the end of the text; this tells that case from a proper close.
	if (*Cursor != ')')
	{
		ReportImportError(ErrorText, FString::Printf(TEXT("missing ')' for %s"), *GetName()));
		return nullptr;
	}
	*(FMulticastScriptDelegate*)Data = Result;
	return Cursor + 1;
}

void FMulticastDelegateProperty::SerializeItem(FArchive& Ar, void* Value, const void* Defaults) const
{
	(void)Defaults;
	FMulticastScriptDelegate& Delegate = *(FMulticastScriptDelegate*)Value;
	// Counts every entry, bound or not, because saving writes one string for each. Skipping
	// unbound ones on one side alone would shift everything read after them.
	int32 Count = Delegate.InvocationList.Num();
	Ar << Count;
	if (Ar.IsLoading())
	{
		Delegate.Clear();
		// Count comes from the archive, so the error test ends the loop early once reading has
		// failed. A negative Count reads nothing.
		for (int32 Index = 0; Index < Count && !Ar.IsError(); ++Index)
		{
			FScriptDelegate Binding;
			SerializeBinding(Ar, Binding);
			// Entries that did not resolve are dropped: three saved bindings, one of whose objects
			// cannot be found, load as two.
			if (Binding.GetUObject())
			{
				Delegate.Add(Binding);
			}
		}
		return;
	}
	for (FScriptDelegate& Binding : Delegate.InvocationList)
	{
		SerializeBinding(Ar, Binding);
	}
}
