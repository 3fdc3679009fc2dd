// The data asset that scales a tool's damage per tier. The settings name the project's table by
// soft reference; a piece set may bring its own.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Templates/SubclassOf.h"
#include "Engine/DataAsset.h"
#include "GameFramework/DamageType.h"
#include "TavrinDamageTable.generated.h"

// The multipliers of one tool, named by its tag or by an engine damage-type class (which also
// covers the classes derived from it).
USTRUCT(BlueprintType)
struct TAVRINBUILDING_API FTavrinToolDamageRule
{
	GENERATED_BODY()

	// Compared after normalisation, so "Axe" and "Tool.Axe" name the same tool.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Damage")
	FName ToolTag;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Damage")
	TSubclassOf<UDamageType> DamageType;

	// Keyed by the tier's TierId.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Damage")
	TMap<FName, float> TierMultipliers;

	// For tiers the map does not name.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Damage")
	float DefaultMultiplier = 1.0f;
};

UCLASS(BlueprintType)
class TAVRINBUILDING_API UTavrinDamageTable : public UPrimaryDataAsset
{
	GENERATED_BODY()

public:
	// A tag match anywhere beats a class match; among matches of one kind the earliest rule wins.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Damage")
	TArray<FTavrinToolDamageRule> Rules;

	// When no rule matches.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Damage")
	float UnknownToolMultiplier = 1.0f;

	UFUNCTION(BlueprintPure, Category = "Damage")
	float GetMultiplier(FName ToolTag, TSubclassOf<UDamageType> DamageType, FName TierId) const;

	// Whether some rule names this tool by tag; damage types are not considered.
	UFUNCTION(BlueprintPure, Category = "Damage")
	bool HasToolRule(FName ToolTag) const;

	// The text after the last "." of the tag ("Tool.Axe" gives "Axe", "Axe." gives None).
	static FName NormalizeToolTag(FName ToolTag);

private:
	const FTavrinToolDamageRule* FindRule(FName ToolTag, UClass* DamageType) const;
};
