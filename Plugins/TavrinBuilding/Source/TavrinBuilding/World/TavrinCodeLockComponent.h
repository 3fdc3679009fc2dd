// The state and rules of a code lock: an owner code and an optional guest code, kept only as salted
// hashes on the server; the players each code admitted, the installer, the locked flag and a growing
// lock-out after wrong codes. Every change happens on the server; clients hold the replicated flags
// and lists and never see a code, a hash or a salt.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Components/ActorComponent.h"
#include "Data/TavrinAccessRecords.h"
#include "Data/TavrinTypes.h"
#include "TavrinCodeLockComponent.generated.h"

class UTavrinCodeLockComponent;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FTavrinLockStateSignature, UTavrinCodeLockComponent*, Lock);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_FourParams(FTavrinLockActionSignature, UTavrinCodeLockComponent*, Lock, ETavrinLockAction, Action, ETavrinLockResult, Result, const FString&, PlayerId);

// Wrong codes counted against one player id, or against everyone under "*".
struct FTavrinLockFailure
{
	// Wrong codes since the last lock-out.
	int32 FailCount = 0;
	// Lock-outs so far; each one lasts longer than the one before.
	int32 LockoutLevel = 0;
	// World time in seconds until which the key is locked out.
	float LockedUntil = 0.0f;
};

UCLASS(ClassGroup = (Tavrin), meta = (BlueprintSpawnableComponent))
class TAVRINBUILDING_API UTavrinCodeLockComponent : public UActorComponent
{
	GENERATED_BODY()

public:
	UTavrinCodeLockComponent();

	// Digits of a code on this lock; 0 or less uses the project's code length.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Lock")
	int32 CodeLengthOverride = 0;

	// After every change of the lock's state: on the server directly, on clients when the
	// replicated state arrives.
	UPROPERTY(BlueprintAssignable, Category = "Lock")
	FTavrinLockStateSignature OnLockStateChanged;

	// On the server after every action, refused ones too.
	UPROPERTY(BlueprintAssignable, Category = "Lock")
	FTavrinLockActionSignature OnLockAction;

protected:
	// An owner code is set.
	UPROPERTY(ReplicatedUsing = OnRep_State)
	bool bHasCode = false;

public:
	UPROPERTY(ReplicatedUsing = OnRep_State)
	bool bHasGuestCode = false;

	UPROPERTY(ReplicatedUsing = OnRep_State)
	bool bLocked = false;

	// The player who placed the lock; manages it until the first code is set.
	UPROPERTY(ReplicatedUsing = OnRep_State)
	FString InstallerId;

	// Players who entered the owner code (managers); compared ignoring case.
	UPROPERTY(ReplicatedUsing = OnRep_State)
	TArray<FString> AuthorizedIds;

	// Players who entered the guest code; they may pass but not manage.
	UPROPERTY(ReplicatedUsing = OnRep_State)
	TArray<FString> GuestIds;

	// ---- Script-visible ----

	// A locked lock with a code shuts out everyone it does not authorize.
	UFUNCTION(BlueprintPure, Category = "Lock")
	bool BlocksPlayer(const FTavrinBuilderId& Who) const;

	// The right to set the owner code.
	UFUNCTION(BlueprintPure, Category = "Lock")
	bool CanManage(const FTavrinBuilderId& Who) const;

	// Admins, managers and guests.
	UFUNCTION(BlueprintPure, Category = "Lock")
	bool IsAuthorized(const FTavrinBuilderId& Who) const;

	// Admins and managers; guests are not managers.
	UFUNCTION(BlueprintPure, Category = "Lock")
	bool IsManager(const FTavrinBuilderId& Who) const;

	UFUNCTION(BlueprintPure, Category = "Lock")
	int32 GetCodeLength() const;

	// Exactly GetCodeLength characters, each an ASCII digit.
	UFUNCTION(BlueprintPure, Category = "Lock")
	bool IsValidCode(const FString& Code) const;

	UFUNCTION(BlueprintPure, Category = "Lock")
	FString GetInstallerId() const { return InstallerId; }

	// Seconds until this player may enter codes again; the all-players record counts too.
	UFUNCTION(BlueprintPure, Category = "Lock")
	float GetLockoutRemaining(const FString& PlayerId) const;

	UFUNCTION(BlueprintPure, Category = "Lock")
	bool HasCode() const { return bHasCode; }

	UFUNCTION(BlueprintPure, Category = "Lock")
	bool HasGuestCode() const { return bHasGuestCode; }

	UFUNCTION(BlueprintPure, Category = "Lock")
	bool IsLocked() const { return bLocked; }

	// Sets and locks the owner code without any right or list change; an invalid code does nothing.
	UFUNCTION(BlueprintCallable, BlueprintAuthorityOnly, Category = "Lock")
	void SetCodeDirect(const FString& Code);

	// ---- Native ----

	// One lock request on the server; the caller has checked reach. LockoutSeconds is what the
	// player is told to wait.
	ETavrinLockResult PerformAction(const FTavrinBuilderId& Who, AActor* Pawn, ETavrinLockAction Action, const FString& Code, float& LockoutSeconds);

	// 40 upper-case hexadecimal characters: SHA-1 of the UTF-8 of Salt + ":" + Code, hashed again
	// 2048 times to make guessing slow.
	virtual FString HashCode(const FString& Code, const FString& Salt) const;

	// Counts one wrong code; returns the seconds of the lock-out it started, 0 when none.
	float RegisterFailure(const FTavrinBuilderId& Who);

	// Immediate network update of the owner, then OnLockStateChanged.
	void NotifyStateChanged();

	// The saved state: hashes and salts, flags, installer, lists and remaining lock-outs.
	void WriteState(TMap<FName, FString>& State) const;
	void ReadState(const TMap<FName, FString>& State);

	virtual void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override;

protected:
	UFUNCTION()
	void OnRep_State();

private:
	ETavrinLockResult EnterCode(const FTavrinBuilderId& Who, AActor* Pawn, const FString& Code, float& LockoutSeconds);
	ETavrinLockResult SetCode(const FTavrinBuilderId& Who, const FString& Code);
	ETavrinLockResult SetGuestCode(const FTavrinBuilderId& Who, const FString& Code);
	ETavrinLockResult ClearGuestCode(const FTavrinBuilderId& Who);
	ETavrinLockResult SetLocked(const FTavrinBuilderId& Who, bool bNewLocked);
	ETavrinLockResult ClearAuthorized(const FTavrinBuilderId& Who);
	ETavrinLockResult Leave(const FTavrinBuilderId& Who);

	// Game time in seconds; 0 without a world.
	float GetLockTime() const;

	// Never replicated and never leave the server; empty without the code.
	FString CodeHash;
	FString CodeSalt;
	FString GuestHash;
	FString GuestSalt;

	// Keyed by player id or "*"; FString keys compare ignoring case.
	TMap<FString, FTavrinLockFailure> Failures;
};
