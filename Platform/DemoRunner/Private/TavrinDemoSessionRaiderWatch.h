// What the raiding player's own machine was told: the answers to its lock requests, the swings its
// axe started and the outcomes of its hits, in the order they came, as its screens show them.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "Player/TavrinMeleeComponent.h"
#include "World/TavrinCodeLockComponent.h"
#include "TavrinDemoSessionRaiderWatch.generated.h"

class UTavrinBuilderComponent;

/** One answer to a lock request, without the code it was about. */
struct FTavrinDemoLockAnswer
{
	ETavrinLockAction Action = ETavrinLockAction::EnterCode;
	ETavrinLockResult Result = ETavrinLockResult::NoLock;
	float LockoutSeconds = 0.0f;
};

UCLASS(Transient)
class DEMORUNNER_API UTavrinDemoSessionRaiderWatch : public UObject
{
	GENERATED_BODY()

public:
	/** Listens to the builder's lock answers and the melee component's swings and hit outcomes; either may be null. */
	void Watch(UTavrinBuilderComponent* InBuilder, UTavrinMeleeComponent* InMelee);
	/** Stops listening to everything it watches. */
	void StopWatching();

	UFUNCTION()
	void HandleLockResult(UTavrinCodeLockComponent* Lock, ETavrinLockAction Action, ETavrinLockResult Result, float LockoutSeconds);

	UFUNCTION()
	void HandleSwing();

	UFUNCTION()
	void HandleHitResult(const FTavrinMeleeHit& Hit);

	TArray<FTavrinDemoLockAnswer> LockAnswers;
	int32 Swings = 0;
	TArray<FTavrinMeleeHit> Hits;

private:
	TWeakObjectPtr<UTavrinBuilderComponent> Builder;
	TWeakObjectPtr<UTavrinMeleeComponent> Melee;
};
