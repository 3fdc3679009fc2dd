// The actor of a code-lock piece: it carries the lock's rules and state in its lock component,
// fits itself to the door or cupboard it was placed on, and passes damage on to the piece it
// guards.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Engine/EngineTypes.h"
#include "Data/TavrinPieceActor.h"
#include "World/TavrinCodeLockComponent.h"
#include "World/TavrinLockable.h"
#include "TavrinCodeLock.generated.h"

UCLASS(Blueprintable)
class TAVRINBUILDING_API ATavrinCodeLock : public ATavrinPieceActor, public ITavrinLockable
{
	GENERATED_BODY()

public:
	ATavrinCodeLock();

	virtual void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override;

	// The lock's codes, lists and lock-out; lives as long as this actor.
	UPROPERTY(VisibleAnywhere, BlueprintReadOnly, Category = "Lock")
	UTavrinCodeLockComponent* Lock = nullptr;

	// A code lock guards itself: its own component.
	virtual UTavrinCodeLockComponent* TavrinGetLock_Implementation() const override;

protected:
	// The door or cupboard this lock is fitted to; null until the server finds it.
	UPROPERTY(ReplicatedUsing = OnRep_Target)
	ATavrinPieceActor* Target = nullptr;

	UFUNCTION()
	void OnRep_Target();

	// One-shot retry of the search for the target.
	FTimerHandle AttachRetryTimer;

	// Failed searches so far.
	int32 AttachAttempts = 0;
};
