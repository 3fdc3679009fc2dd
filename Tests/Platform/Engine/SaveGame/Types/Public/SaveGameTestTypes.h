// Save games holding every kind of property the plug-in's save records use, and classes that a slot
// must refuse to name.
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/SaveGame.h"
#include "UObject/SoftObjectPath.h"
#include "SaveGameTestTypes.generated.h"

UENUM(BlueprintType)
enum class ESaveGameTestAccess : uint8
{
	Owner,
	Team,
	Everyone,
};

USTRUCT(BlueprintType)
struct FSaveGameTestInner
{
	GENERATED_BODY()

	UPROPERTY()
	ESaveGameTestAccess Access = ESaveGameTestAccess::Team;

	UPROPERTY()
	int32 Number = 7;
};

USTRUCT(BlueprintType)
struct FSaveGameTestElement
{
	GENERATED_BODY()

	UPROPERTY()
	int32 Id = 0;

	UPROPERTY()
	FName Key;

	UPROPERTY()
	FSoftObjectPath Asset;

	UPROPERTY()
	FTransform Transform = FTransform::Identity;

	UPROPERTY()
	float Health = -1.0f;

	UPROPERTY()
	TArray<float> Stilts;

	UPROPERTY()
	bool bFlag = false;

	UPROPERTY()
	TMap<FName, FString> State;

	UPROPERTY()
	FSaveGameTestInner Inner;
};

UCLASS()
class USaveGameTestRecord : public USaveGame
{
	GENERATED_BODY()

public:
	UPROPERTY(SaveGame)
	int32 Count = -1;

	UPROPERTY()
	FString Text;

	UPROPERTY()
	double Clock = 0.0;

	UPROPERTY()
	TArray<FSaveGameTestElement> Elements;

	UPROPERTY()
	TSet<int32> Numbers;

	UPROPERTY(Transient)
	int32 Scratch = 5;
};

/** The record's class after a change: Count retyped, Text gone, Added new. */
UCLASS()
class USaveGameTestChanged : public USaveGame
{
	GENERATED_BODY()

public:
	UPROPERTY()
	FString Count = TEXT("default");

	UPROPERTY()
	double Clock = 0.0;

	UPROPERTY()
	TArray<FSaveGameTestElement> Elements;

	UPROPERTY()
	int32 Added = 42;
};

UCLASS(abstract)
class USaveGameTestAbstract : public USaveGame
{
	GENERATED_BODY()
};

/** Not a save game at all. */
UCLASS()
class USaveGameTestNotASave : public UObject
{
	GENERATED_BODY()

public:
	UPROPERTY()
	int32 Count = 0;
};
