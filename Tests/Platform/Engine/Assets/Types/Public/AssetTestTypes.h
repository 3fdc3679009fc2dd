// Asset classes for the loader's tests: references of every shape, and a journal of PostLoad calls.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/SoftObjectPtr.h"
#include "Engine/DataAsset.h"
#include "Engine/StaticMesh.h"
#include "Engine/Texture2D.h"
#include "AssetTestTypes.generated.h"

class UAssetTestNode;

/** What happened in PostLoad, in call order: "<Name>" or "<Name>:<detail>". */
struct FAssetTestJournal
{
	static TArray<FString>& Get();
	/** The entries whose names start with Prefix. */
	static TArray<FString> Filter(const FString& Prefix);
};

USTRUCT()
struct FAssetTestSlot
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, Category = "Test")
	FName Label;

	UPROPERTY(EditAnywhere, Category = "Test")
	UAssetTestNode* Target = nullptr;
};

UCLASS()
class UAssetTestNode : public UObject
{
	GENERATED_BODY()

public:
	UPROPERTY(EditAnywhere, Category = "Test")
	int32 Value = 7;

	UPROPERTY(EditAnywhere, Category = "Test")
	FString Label = TEXT("default");

	UPROPERTY(EditAnywhere, Category = "Test")
	UAssetTestNode* Next = nullptr;

	UPROPERTY(EditAnywhere, Category = "Test")
	TArray<UAssetTestNode*> Children;

	UPROPERTY(EditAnywhere, Category = "Test")
	FAssetTestSlot Slot;

	UPROPERTY(EditAnywhere, Category = "Test")
	TMap<FName, UAssetTestNode*> Named;

	UPROPERTY(EditAnywhere, Category = "Test")
	UStaticMesh* Mesh = nullptr;

	UPROPERTY(EditAnywhere, Category = "Test")
	TSoftObjectPtr<UAssetTestNode> Later;

	/** PostLoad calls so far: a second call is a fault. */
	int32 PostLoadCount = 0;

	/** Records the name, and "Next=<Value>" of the referenced node so a test sees it was filled first. */
	virtual void PostLoad() override;
};

UCLASS(Abstract)
class UAssetTestAbstract : public UObject
{
	GENERATED_BODY()
};

UCLASS()
class UAssetTestPrimary : public UPrimaryDataAsset
{
	GENERATED_BODY()

public:
	UPROPERTY(EditAnywhere, Category = "Test")
	FName Id;
};

/** A native subclass: its primary asset type is its own class, not its parent. */
UCLASS()
class UAssetTestPrimaryChild : public UAssetTestPrimary
{
	GENERATED_BODY()
};

/** Config values that name assets: they load through the asset loader. */
UCLASS(config = Game)
class UAssetTestConfig : public UObject
{
	GENERATED_BODY()

public:
	UPROPERTY(config)
	UTexture2D* Icon = nullptr;

	UPROPERTY(config)
	TArray<UStaticMesh*> Meshes;

	UPROPERTY(config)
	UTexture2D* Missing = nullptr;
};

/** Loads another asset from its PostLoad, as data assets that resolve their soft references do. */
UCLASS()
class UAssetTestEager : public UAssetTestNode
{
	GENERATED_BODY()

public:
	/** What Later gave, loaded before this object's own journal entry. */
	UPROPERTY()
	UAssetTestNode* Loaded = nullptr;

	virtual void PostLoad() override;
};
