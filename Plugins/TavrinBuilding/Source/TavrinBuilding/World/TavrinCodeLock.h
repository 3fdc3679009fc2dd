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

	UFUNCTION(BlueprintPure, Category = "Lock")
	ATavrinPieceActor* GetTarget() const { return Target; }

	// Looks, on the server, for a lock slot of a neighbouring piece under this lock and fits the
	// lock to it; re-arms itself a limited number of times while the piece's actor is missing.
	void TryAttachToTarget();

	// Piece actor overrides.
	virtual bool CanUse_Implementation(APawn* Interactor, FText& Prompt) const override;
	virtual void WriteSaveState_Implementation(TMap<FName, FString>& State) const override;
	virtual void ReadSaveState_Implementation(const TMap<FName, FString>& State) override;
	virtual void NotifyPlacedBy(const FTavrinPlacementContext& Context) override;
	virtual int32 GetDamagePieceId() const override;

	// Searches made in all before the lock stays unfitted, and the pause between them.
	static constexpr int32 MaxAttachAttempts = 25;
	static constexpr float AttachRetrySeconds = 0.2f;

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

	virtual void BeginPlay() override;
	virtual void EndPlay(const EEndPlayReason::Type EndPlayReason) override;

private:
	// The piece actor whose lock slot lies under this lock, or null.
	ATavrinPieceActor* FindTarget() const;
};
