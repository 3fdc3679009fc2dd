// The replicated state of a code lock that other actors read to decide who gets through: whether
// an owner code is set, whether the lock is locked, and the players the codes admitted. The codes
// themselves and every change of this state belong to the lock's own rules.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Components/ActorComponent.h"
#include "Data/TavrinAccessRecords.h"
#include "TavrinCodeLockComponent.generated.h"

UCLASS(ClassGroup = (Tavrin), meta = (BlueprintSpawnableComponent))
class TAVRINBUILDING_API UTavrinCodeLockComponent : public UActorComponent
{
	GENERATED_BODY()

public:
	UTavrinCodeLockComponent();

	UFUNCTION(BlueprintPure, Category = "Lock")
	bool HasCode() const { return bHasCode; }

	UFUNCTION(BlueprintPure, Category = "Lock")
	bool IsLocked() const { return bLocked; }

	// Admins, players who entered the owner code and guests.
	UFUNCTION(BlueprintPure, Category = "Lock")
	bool IsAuthorized(const FTavrinBuilderId& Who) const;

	virtual void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override;

protected:
	UPROPERTY(Replicated)
	bool bHasCode = false;

	UPROPERTY(Replicated)
	bool bLocked = false;

	// Players who entered the owner code; compared ignoring case.
	UPROPERTY(Replicated)
	TArray<FString> AuthorizedIds;

	// Players who entered the guest code; compared ignoring case.
	UPROPERTY(Replicated)
	TArray<FString> GuestIds;
};
