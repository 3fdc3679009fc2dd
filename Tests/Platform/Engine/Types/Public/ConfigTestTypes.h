// Config-backed test objects: one property of every kind an ini can set.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/SoftObjectPath.h"
#include "UObject/SoftObjectPtr.h"
#include "Templates/SubclassOf.h"
#include "Engine/EngineTypes.h"
#include "Engine/Texture2D.h"
#include "ConfigTestTypes.generated.h"

UENUM(BlueprintType)
enum class ETestConfigMode : uint8
{
	Off,
	Slow,
	Fast,
};

USTRUCT(BlueprintType)
struct FTestConfigPoint
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, Category = "Test")
	int32 X = 1;

	UPROPERTY(EditAnywhere, Category = "Test")
	int32 Y = 2;

	UPROPERTY(EditAnywhere, Category = "Test")
	FString Label = TEXT("origin");

	UPROPERTY(EditAnywhere, Category = "Test")
	UTexture2D* Icon = nullptr;
};

UCLASS(config = Game)
class UConfigTestObject : public UObject
{
	GENERATED_BODY()

public:
	UPROPERTY(config)
	int32 Count = 3;

	UPROPERTY(config)
	float Scale = 1.5f;

	UPROPERTY(config)
	bool bEnabled = false;

	UPROPERTY(config)
	ETestConfigMode Mode = ETestConfigMode::Off;

	UPROPERTY(config)
	TEnumAsByte<ECollisionChannel> Channel = ECC_Visibility;

	UPROPERTY(config)
	FTestConfigPoint Point;

	UPROPERTY(config)
	TArray<int32> Numbers = { 1, 2, 3 };

	UPROPERTY(config)
	TArray<float> Hours = { 24.0f, 48.0f };

	UPROPERTY(config)
	TArray<FTestConfigPoint> Points;

	UPROPERTY(config)
	TArray<FString> Words = { TEXT("keep") };

	UPROPERTY(config)
	TSoftObjectPtr<UTexture2D> SoftIcon;

	UPROPERTY(config)
	FSoftObjectPath SoftPath;

	UPROPERTY(config)
	TSoftClassPtr<UObject> SoftClass;

	UPROPERTY(config)
	TSubclassOf<UObject> ClassRef;

	UPROPERTY(config)
	UTexture2D* HardIcon = nullptr;

	UPROPERTY(config)
	FString Title = TEXT("untitled");

	UPROPERTY(config)
	FName Tag;

	/** A fixed-size array: one key per element, "Slots[0]=". */
	UPROPERTY(config)
	int32 Slots[3] = { 0, 0, 0 };

	/** Read from this class's section by every subclass too. */
	UPROPERTY(globalconfig)
	int32 Shared = 0;

	/** Not a config property: an ini line naming it is an unknown key. */
	UPROPERTY()
	int32 NotConfig = 7;
};

UCLASS(config = Game)
class UConfigTestChild : public UConfigTestObject
{
	GENERATED_BODY()

public:
	UPROPERTY(config)
	int32 ChildOnly = 0;
};
