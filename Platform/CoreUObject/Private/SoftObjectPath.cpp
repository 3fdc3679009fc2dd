// Soft paths and pointers: resolved against objects in memory, loaded through the asset loader.
#include "UObject/SoftObjectPath.h"
#include "UObject/PrimaryAssetId.h"

#include "Loading/AssetLoader.h"
#include "PropertyText.h"
#include "UObject/Class.h"
#include "UObject/SoftObjectPtr.h"
#include "UObject/UnrealType.h"

using namespace UE::CoreUObject::PropertyText;

FSoftObjectPath::FSoftObjectPath(const UObject* Object)
{
	if (Object)
	{
		SetPath(Object->GetPathName());
	}
}

// Brings the accepted spellings to one form. Blank text and "None" in any case clear the path; a
// class prefix with quotes is stripped; the rest is split into asset path and sub path.
void FSoftObjectPath::SetPath(const FString& Path)
{
	FString Clean = Path.TrimStartAndEnd();
	if (Clean.IsEmpty() || Clean.Equals(FString(TEXT("None")), ESearchCase::IgnoreCase))
	{
		Reset();
		return;
	}
	// "Class'/Game/A.A'" names the same path as "/Game/A.A".
	int32 Apostrophe = INDEX_NONE;
	// For "Class'/Game/A.A'" the length is 16 and the apostrophe is at 5, so Mid(6, 9) keeps
	// "/Game/A.A". The last condition rejects text whose only apostrophe is the final character,
	// where the count would be -1.
	if (Clean.FindChar('\'', Apostrophe) && Clean.EndsWith(TEXT("'")) && Apostrophe < Clean.Len() - 1)
	{
		Clean = Clean.Mid(Apostrophe + 1, Clean.Len() - Apostrophe - 2);
	}
	int32 Colon = INDEX_NONE;
	// Splits at the first colon: "/Game/M.M:Level.Door" becomes asset "/Game/M.M" and sub path
	// "Level.Door". ToString joins them again with the same colon.
	if (Clean.FindChar(':', Colon))
	{
		AssetPathName = FName(*Clean.Left(Colon));
		SubPathString = Clean.Mid(Colon + 1);
	}
	else
	{
		AssetPathName = FName(*Clean);
		// Clears what an earlier path may have left, or the new asset would inherit its sub path.
		SubPathString.Empty();
	}
}

FString FSoftObjectPath::ToString() const
{
	if (IsNull())
	{
		return FString();
	}
	FString Result = AssetPathName.ToString();
	if (!SubPathString.IsEmpty())
	{
		Result += TEXT(":");
		Result += SubPathString;
	}
	return Result;
}

// Cuts at the first dot, while GetAssetName takes what follows the last one: "/Game/A.B" gives
// "/Game/A" here and "B" there. Without a dot the whole path is the package.
FString FSoftObjectPath::GetLongPackageName() const
{
	const FString Path = GetAssetPathString();
	int32 Dot = INDEX_NONE;
	return Path.FindChar('.', Dot) ? Path.Left(Dot) : Path;
}

FString FSoftObjectPath::GetAssetName() const
{
	const FString Path = GetAssetPathString();
	int32 Dot = INDEX_NONE;
	if (Path.FindLastChar('.', Dot))
	{
		return Path.Mid(Dot + 1);
	}
	// A path without a dot names the asset by its last segment, so "/Game/A" gives "A".
	int32 Slash = INDEX_NONE;
	return Path.FindLastChar('/', Slash) ? Path.Mid(Slash + 1) : Path;
}

UObject* FSoftObjectPath::ResolveObject() const
{
	return IsNull() ? nullptr : StaticFindObject(UObject::StaticClass(), nullptr, *ToString());
}

UObject* FSoftObjectPath::TryLoad() const
{
	return IsNull() ? nullptr : StaticLoadObject(UObject::StaticClass(), nullptr, *ToString());
}

bool FSoftObjectPath::ExportTextItem(FString& ValueStr, const FSoftObjectPath& DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope) const
{
	(void)DefaultValue;
	(void)Parent;
	(void)ExportRootScope;
	if (IsNull())
	{
		ValueStr += TEXT("None");
		return true;
	}
	// In delimited text the quotes keep a comma or parenthesis in the path from ending the value
	// early.
	ValueStr += (PortFlags & PPF_Delimited) ? Quote(ToString()) : ToString();
	return true;
}

// Buffer and the path change only on success; an unterminated quote returns false with both
// untouched. The error is not reported here, so that falls to the caller, as in
// FStructProperty::ImportText_Internal.
bool FSoftObjectPath::ImportTextItem(const TCHAR*& Buffer, int32 PortFlags, UObject* Parent, FOutputDevice* ErrorText)
{
	(void)Parent;
	(void)ErrorText;
	FString Text;
	const TCHAR* End = nullptr;
	if (*Buffer == '"')
	{
		End = ReadQuoted(Buffer, Text);
	}
	else if (PortFlags & PPF_Delimited)
	{
		End = ReadDelimited(Buffer, Text);
	}
	else
	{
		End = ReadValueText(Buffer, PortFlags, Text);
	}
	if (!End)
	{
		return false;
	}
	SetPath(Text);
	Buffer = End;
	return true;
}

FSoftClassPath::FSoftClassPath(const UClass* Class)
	: FSoftObjectPath((const UObject*)Class)
{
}

UClass* FSoftClassPath::ResolveClass() const
{
	// The cast gives nullptr both when nothing was found and when the path names an object that is
	// not a class.
	return dynamic_cast<UClass*>(ResolveObject());
}

UClass* FSoftClassPath::TryLoadClassInternal() const
{
	return dynamic_cast<UClass*>(TryLoad());
}

bool FSoftClassPath::IsChildOfClass(const UClass* Class, const UClass* Base)
{
	return Class && Class->IsChildOf(Base);
}

FPrimaryAssetId::FPrimaryAssetId(const FString& TypeAndName)
{
	int32 Colon = INDEX_NONE;
	// Splits at the first colon, so "Map:A:B" has type "Map" and name "A:B". Without a colon
	// neither member is assigned.
	if (TypeAndName.FindChar(':', Colon))
	{
		PrimaryAssetType = FPrimaryAssetType(FName(*TypeAndName.Left(Colon)));
		PrimaryAssetName = FName(*TypeAndName.Mid(Colon + 1));
	}
}

FString FPrimaryAssetId::ToString() const
{
	return IsValid() ? PrimaryAssetType.ToString() + TEXT(":") + PrimaryAssetName.ToString() : FString();
}

// ---- soft pointers

FSoftObjectPtr::FSoftObjectPtr(const UObject* Object)
	: ObjectPath(Object)
	, WeakPtr(Object)
{
}

// The weak pointer is a cache that a const call may refresh. When it yields nothing, because it
// was never set or its object died, the path is looked up again, so a replacement object at the
// same path is found.
UObject* FSoftObjectPtr::Get() const
{
	if (UObject* Cached = WeakPtr.Get())
	{
		return Cached;
	}
	UObject* Resolved = ObjectPath.ResolveObject();
	WeakPtr = Resolved;
	return Resolved;
}

UObject* FSoftObjectPtr::LoadSynchronous() const
{
	// Tries the cache and the objects in memory first, so the loader is asked only on a miss.
	if (UObject* Loaded = Get())
	{
		return Loaded;
	}
	UObject* Loaded = ObjectPath.TryLoad();
	WeakPtr = Loaded;
	return Loaded;
}

UObject* SoftObjectPtrLoadedAs(UObject* Object, UClass* Class)
{
	// Only an object of the wrong class is reported and refused. A null object or a null Class
	// passes straight through.
	if (Object && Class && !Object->IsA(Class))
	{
		UE::CoreUObject::Loading::ReportAssetProblem(Object->GetPathName(), 0, FString::Printf(TEXT("is a %s, not a %s"), *Object->GetClass()->GetName(), *Class->GetName()));
		return nullptr;
	}
	return Object;
}

UClass* SoftClassPtrFilter(UObject* Object, UClass* BaseClass)
{
	UClass* Class = dynamic_cast<UClass*>(Object);
	// A null BaseClass means no restriction: any class passes, but an object that is not a class
	// does not.
	return (Class && (!BaseClass || Class->IsChildOf(BaseClass))) ? Class : nullptr;
}
