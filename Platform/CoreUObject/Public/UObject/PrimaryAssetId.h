// FPrimaryAssetType and FPrimaryAssetId: how assets that a game looks up by kind and name are named.
#pragma once

#include "CoreMinimal.h"

/** A path the asset manager names an asset type by: "TavrinPieceSet". */
struct COREUOBJECT_API FPrimaryAssetType
{
	FPrimaryAssetType() = default;
	FPrimaryAssetType(FName InName)
		: Name(InName)
	{
	}
	// Lets a string literal be passed where a type is expected. Without it the literal would need
	// two user-defined conversions, through FName, and C++ applies only one implicitly.
	FPrimaryAssetType(const TCHAR* InName)
		: Name(InName)
	{
	}
	FName GetName() const { return Name; }
	bool IsValid() const { return !Name.IsNone(); }
	FString ToString() const { return Name.ToString(); }
	operator FName() const { return Name; }
	friend bool operator==(const FPrimaryAssetType& A, const FPrimaryAssetType& B) { return A.Name == B.Name; }
	friend bool operator!=(const FPrimaryAssetType& A, const FPrimaryAssetType& B) { return !(A == B); }
	// Hashes the one field that equality compares, so equal types share a hash.
	friend uint32 GetTypeHash(const FPrimaryAssetType& Type) { return GetTypeHash(Type.Name); }

	FName Name;
};

/** "Type:Name". */
struct COREUOBJECT_API FPrimaryAssetId
{
	FPrimaryAssetId() = default;
	FPrimaryAssetId(FPrimaryAssetType InType, FName InName)
		: PrimaryAssetType(InType)
		, PrimaryAssetName(InName)
	{
	}
	// Explicit, so that a string is not parsed into an id by accident.
	explicit FPrimaryAssetId(const FString& TypeAndName);
	// Both halves are needed: a type without a name is not a valid id.
	bool IsValid() const { return PrimaryAssetType.IsValid() && !PrimaryAssetName.IsNone(); }
	FString ToString() const;
	static FPrimaryAssetId FromString(const FString& String) { return FPrimaryAssetId(String); }
	friend bool operator==(const FPrimaryAssetId& A, const FPrimaryAssetId& B) { return A.PrimaryAssetType == B.PrimaryAssetType && A.PrimaryAssetName == B.PrimaryAssetName; }
	friend bool operator!=(const FPrimaryAssetId& A, const FPrimaryAssetId& B) { return !(A == B); }
	// The factor makes the order of the halves count: hashes 2 and 5 give 2 * 31 + 5 = 67, swapped
	// they give 157. Overflow simply wraps.
	friend uint32 GetTypeHash(const FPrimaryAssetId& Id) { return GetTypeHash(Id.PrimaryAssetType) * 31u + GetTypeHash(Id.PrimaryAssetName); }

	FPrimaryAssetType PrimaryAssetType;
	FName PrimaryAssetName;
};
