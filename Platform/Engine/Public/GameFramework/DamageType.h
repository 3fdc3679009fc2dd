// A class of damage: its defaults describe how the damage behaves; it is never instanced.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "DamageType.generated.h"

// Holds only data and no methods: a Blueprint subclass sets its own values in its class defaults,
// and graphs can read but not write them. The defaults belong to the class, so changing one at run
// time reaches everything that reads that class's defaults.
UCLASS(Blueprintable)
class ENGINE_API UDamageType : public UObject
{
	GENERATED_BODY()

public:
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category=DamageType)
	bool bCausedByWorld = false;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category=DamageType)
	bool bScaleMomentumByMass = true;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category=DamageType)
	bool bRadialDamageVelChange = false;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category=DamageType)
	float DamageImpulse = 800.f;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category=DamageType)
	float DestructibleImpulse = 800.f;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category=DamageType)
	float DestructibleDamageSpreadScale = 1.f;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category=DamageType)
	float DamageFalloff = 1.f;
};
