// A path to an object that may not be loaded: "/Game/Meshes/Wall.Wall" (":Sub.Path" for sub-objects).
#pragma once

#include "CoreMinimal.h"

class UObject;
class UClass;
class FOutputDevice;

struct COREUOBJECT_API FSoftObjectPath
{
	FSoftObjectPath() = default;
	FSoftObjectPath(const FString& Path) { SetPath(Path); }
	FSoftObjectPath(const TCHAR* Path) { SetPath(FString(Path)); }
	FSoftObjectPath(FName InAssetPathName, FString InSubPathString)
		: AssetPathName(InAssetPathName)
		, SubPathString(MoveTemp(InSubPathString))
	{
	}
	FSoftObjectPath(const UObject* Object);

	FString ToString() const;
	FName GetAssetPathName() const { return AssetPathName; }
	FString GetAssetPathString() const { return AssetPathName.IsNone() ? FString() : AssetPathName.ToString(); }
	const FString& GetSubPathString() const { return SubPathString; }
	/** "/Game/Meshes/Wall". */
	FString GetLongPackageName() const;
	/** "Wall". */
	FString GetAssetName() const;

	void SetPath(const FString& Path);
	void Reset()
	{
		AssetPathName = NAME_None;
		SubPathString.Empty();
	}
	bool IsValid() const { return !AssetPathName.IsNone(); }
	bool IsNull() const { return AssetPathName.IsNone(); }
	bool IsAsset() const { return IsValid() && SubPathString.IsEmpty(); }

	/** The object if it is in memory. */
	UObject* ResolveObject() const;
	/** The object in memory, else loaded from its asset file; none when neither works. */
	UObject* TryLoad() const;

	/** The path, or "None"; quoted with PPF_Delimited. */
	bool ExportTextItem(FString& ValueStr, const FSoftObjectPath& DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope) const;
	/** A quoted or bare path, "None" or an empty value; moves Buffer past what it read. */
	bool ImportTextItem(const TCHAR*& Buffer, int32 PortFlags, UObject* Parent, FOutputDevice* ErrorText);

	friend bool operator==(const FSoftObjectPath& A, const FSoftObjectPath& B)
	{
		return A.AssetPathName == B.AssetPathName && A.SubPathString == B.SubPathString;
	}
	friend bool operator!=(const FSoftObjectPath& A, const FSoftObjectPath& B) { return !(A == B); }
	friend uint32 GetTypeHash(const FSoftObjectPath& Path) { return GetTypeHash(Path.AssetPathName) ^ GetTypeHash(Path.SubPathString); }

	FName AssetPathName;
	FString SubPathString;
};

struct COREUOBJECT_API FSoftClassPath : public FSoftObjectPath
{
	FSoftClassPath() = default;
	FSoftClassPath(const FString& Path)
		: FSoftObjectPath(Path)
	{
	}
	FSoftClassPath(const TCHAR* Path)
		: FSoftObjectPath(Path)
	{
	}
	FSoftClassPath(const UClass* Class);

	UClass* ResolveClass() const;
	template <class T>
	UClass* TryLoadClass() const
	{
		UClass* Class = TryLoadClassInternal();
		return (Class && IsChildOfClass(Class, T::StaticClass())) ? Class : nullptr;
	}

private:
	UClass* TryLoadClassInternal() const;
	static bool IsChildOfClass(const UClass* Class, const UClass* Base);
};
