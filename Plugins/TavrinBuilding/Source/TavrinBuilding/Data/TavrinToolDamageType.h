// Engine damage types that say which tool dealt a hit, so that ordinary engine damage can be
// scaled by the damage table. Like every damage type they are used through their default objects.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "GameFramework/DamageType.h"
#include "TavrinToolDamageType.generated.h"

UCLASS(const, Blueprintable, BlueprintType)
class TAVRINBUILDING_API UTavrinToolDamageType : public UDamageType
{
	GENERATED_BODY()

public:
	// None leaves the hit to the damage table's class rules.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Damage")
	FName ToolTag;
};

// The melee component's default damage type.
UCLASS(const, Blueprintable, BlueprintType)
class TAVRINBUILDING_API UTavrinDamageType_Axe : public UTavrinToolDamageType
{
	GENERATED_BODY()

public:
	UTavrinDamageType_Axe();
};
