// What one machine saw of a raid: the swings its copy of the attacker's melee component played,
// the hit results that copy was told (only the attacker's own machine is), and the keypad screens
// its copy of a builder asked the HUD for.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "Player/TavrinMeleeComponent.h"
#include "TavrinDemoRaidLog.generated.h"

class UTavrinBuilderComponent;
class UTavrinCodeLockComponent;

UCLASS(Transient)
class DEMORUNNER_API UTavrinDemoRaidLog : public UObject
{
	GENERATED_BODY()

public:
	void WatchMelee(UTavrinMeleeComponent* Melee);
	void WatchKeypad(UTavrinBuilderComponent* Builder);

	UFUNCTION()
	void HandleSwing();

	UFUNCTION()
	void HandleHitResult(const FTavrinMeleeHit& Hit);

	UFUNCTION()
	void HandleKeypadRequested(UTavrinCodeLockComponent* Lock);

	int32 Swings = 0;
	TArray<FTavrinMeleeHit> Hits;
	int32 KeypadsRequested = 0;
};
