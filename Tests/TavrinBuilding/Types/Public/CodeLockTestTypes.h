// Stand-ins for the code lock's tests: a lock that counts the hashes it computes, a listener of the
// lock's events and of a pawn's damage, a code-lock actor that journals what its lock announced and
// when it began play, and a piece actor that records how it was asked to be used.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "UObject/Object.h"
#include "GameFramework/Actor.h"
#include "GameFramework/Controller.h"
#include "GameFramework/DamageType.h"
#include "GameFramework/Pawn.h"
#include "Data/TavrinPieceActor.h"
#include "Data/TavrinTypes.h"
#include "World/TavrinCodeLock.h"
#include "World/TavrinCodeLockComponent.h"
#include "CodeLockTestTypes.generated.h"

// Counts the hashes the lock's rules ask for, so that a test can tell an attempt that was hashed
// from one refused before hashing.
UCLASS()
class UHashCountingCodeLock : public UTavrinCodeLockComponent
{
	GENERATED_BODY()

public:
	virtual FString HashCode(const FString& Code, const FString& Salt) const override
	{
		++Hashes;
		return Super::HashCode(Code, Salt);
	}

	mutable int32 Hashes = 0;
};

// What the lock announced, and the damage a pawn took.
UCLASS()
class UCodeLockTestListener : public UObject
{
	GENERATED_BODY()

public:
	void Listen(UTavrinCodeLockComponent* Lock);
	void ListenForDamage(AActor* Victim);

	UFUNCTION()
	void HandleStateChanged(UTavrinCodeLockComponent* Lock);

	UFUNCTION()
	void HandleAction(UTavrinCodeLockComponent* Lock, ETavrinLockAction Action, ETavrinLockResult Result, const FString& PlayerId);

	UFUNCTION()
	void HandleDamage(AActor* DamagedActor, float Damage, const UDamageType* DamageType, AController* InstigatedBy, AActor* DamageCauser);

	int32 StateChanges = 0;

	struct FAction
	{
		ETavrinLockAction Action;
		ETavrinLockResult Result;
		FString PlayerId;
	};
	TArray<FAction> Actions;

	struct FDamage
	{
		float Amount;
		const UDamageType* Type;
		AController* Instigator;
		AActor* Causer;
	};
	TArray<FDamage> Damage;
};

// A piece actor whose use prompt and use are recorded; its answer to CanUse is set by the test.
UCLASS()
class AUseRecordingPieceActor : public ATavrinPieceActor
{
	GENERATED_BODY()

public:
	virtual bool CanUse_Implementation(APawn* Interactor, FText& Prompt) const override;
	virtual void Use_Implementation(APawn* Interactor) override;

	bool bAllowUse = true;
	mutable TArray<APawn*> Asked;
	TArray<APawn*> Used;
};

// Listens to its own lock from construction on, so that the first announcement a client gets (with
// the actor's first replicated state, before it begins play) is journaled too.
UCLASS()
class ALockStateProbe : public ATavrinCodeLock
{
	GENERATED_BODY()

public:
	ALockStateProbe();

	UFUNCTION()
	void HandleLockState(UTavrinCodeLockComponent* Changed);

	// "state <what the lock shows>" per announcement, "BeginPlay" when play begins.
	TArray<FString> Journal;

	// The lock as the replicated properties show it.
	static FString Describe(const UTavrinCodeLockComponent* Target);

protected:
	virtual void BeginPlay() override;
};
