// The core structs as the header tool sees them. The C++ types live in Core; these declarations
// only tell the tool their reflected members, so the compiler never reads them.
#pragma once

#include "CoreMinimal.h"
#include "Math/IntPoint.h"
#include "UObject/ObjectMacros.h"
#include "UObject/SoftObjectPath.h"
#include "NoExportTypes.generated.h"

#if !CPP

// Since the compiler skips this block, it cannot notice a member here that differs in name, type
// or order from the real struct in Core. A change to either side has to be carried over by hand.
USTRUCT(immutable, noexport, BlueprintType)
struct FVector
{
	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame, Category=Vector)
	float X;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame, Category=Vector)
	float Y;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame, Category=Vector)
	float Z;
};

USTRUCT(immutable, noexport, BlueprintType)
struct FVector2D
{
	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame, Category=Vector2D)
	float X;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame, Category=Vector2D)
	float Y;
};

USTRUCT(immutable, noexport, BlueprintType)
struct FIntPoint
{
	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame, Category=IntPoint)
	int32 X;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame, Category=IntPoint)
	int32 Y;
};

USTRUCT(immutable, noexport, BlueprintType)
struct FIntVector
{
	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame, Category=IntVector)
	int32 X;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame, Category=IntVector)
	int32 Y;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame, Category=IntVector)
	int32 Z;
};

// The angles are declared as pitch, yaw, roll, which is not the X, Y, Z order of the axes they
// turn about.
USTRUCT(immutable, noexport, BlueprintType)
struct FRotator
{
	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame, Category=Rotator)
	float Pitch;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame, Category=Rotator)
	float Yaw;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame, Category=Rotator)
	float Roll;
};

// W, the scalar part, comes last, so the identity rotation reads 0, 0, 0, 1 in member order.
USTRUCT(immutable, noexport, BlueprintType)
struct FQuat
{
	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame, Category=Quat)
	float X;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame, Category=Quat)
	float Y;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame, Category=Quat)
	float Z;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame, Category=Quat)
	float W;
};

USTRUCT(immutable, noexport, BlueprintType)
struct FTransform
{
	// The rotation is a quaternion and not an FRotator, so four floats come before the
	// translation.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame, Category=Transform)
	FQuat Rotation;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame, Category=Transform)
	FVector Translation;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame, Category=Transform)
	FVector Scale3D;
};

USTRUCT(immutable, noexport, BlueprintType)
struct FLinearColor
{
	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame, Category=LinearColor)
	float R;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame, Category=LinearColor)
	float G;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame, Category=LinearColor)
	float B;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame, Category=LinearColor)
	float A;
};

// The bytes are declared blue first, unlike FLinearColor, which starts with red. With B=0x10,
// G=0x20, R=0x30 and A=0xFF, the four bytes read as one little-endian uint32 give 0xFF302010.
USTRUCT(immutable, noexport, BlueprintType)
struct FColor
{
	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame, Category=Color)
	uint8 B;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame, Category=Color)
	uint8 G;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame, Category=Color)
	uint8 R;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame, Category=Color)
	uint8 A;
};

// The parts are editable but carry no Blueprint access, unlike the float and int32 members above:
// Blueprints have no unsigned 32-bit type.
USTRUCT(immutable, noexport, BlueprintType)
struct FGuid
{
	UPROPERTY(EditAnywhere, SaveGame, Category=Guid)
	uint32 A;

	UPROPERTY(EditAnywhere, SaveGame, Category=Guid)
	uint32 B;

	UPROPERTY(EditAnywhere, SaveGame, Category=Guid)
	uint32 C;

	UPROPERTY(EditAnywhere, SaveGame, Category=Guid)
	uint32 D;
};

USTRUCT(immutable, noexport, BlueprintType)
struct FBox
{
	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame, Category=Box)
	FVector Min;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame, Category=Box)
	FVector Max;

	// Tells a box that holds nothing from one whose corners merely coincide. It is a uint8 and not
	// a bool, and unlike Min and Max it has neither the edit nor the SaveGame specifier.
	UPROPERTY()
	uint8 IsValid;
};

// From here on the structs are no longer marked immutable, and their members no longer carry
// SaveGame.
USTRUCT(noexport, BlueprintType)
struct FSoftObjectPath
{
	UPROPERTY()
	FName AssetPathName;

	UPROPERTY()
	FString SubPathString;
};

// Adds no members, so its reflected data is just the two members it inherits from FSoftObjectPath.
USTRUCT(noexport, BlueprintType)
struct FSoftClassPath : public FSoftObjectPath
{
};

USTRUCT(noexport, BlueprintType)
struct FPrimaryAssetType
{
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category=PrimaryAssetType)
	FName Name;
};

USTRUCT(noexport, BlueprintType)
struct FPrimaryAssetId
{
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category=PrimaryAssetId)
	FPrimaryAssetType PrimaryAssetType;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category=PrimaryAssetId)
	FName PrimaryAssetName;
};

#endif
