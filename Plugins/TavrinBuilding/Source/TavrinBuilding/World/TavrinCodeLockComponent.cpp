/*
 * Decides who may pass and who may manage a code lock, and carries out the requests that change
 * it. Player requests enter through PerformAction, which hands each to a private handler; the
 * handler checks rights and edits the state, and PerformAction then announces the outcome. Entered
 * codes are compared as salted hashes, and a match puts the player on the manager or guest list
 * that the rights queries read. Wrong codes are counted in Failures, whose records hold back
 * further attempts. Clients receive only the replicated flags and lists, and answer their arrival
 * with the same state event.
 */
#include "World/TavrinCodeLockComponent.h"

#include "Containers/StringConv.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "GameFramework/DamageType.h"
#include "Kismet/GameplayStatics.h"
#include "Misc/Guid.h"
#include "Misc/SecureHash.h"
#include "Net/UnrealNetwork.h"
#include "Data/TavrinSettings.h"

#include <cmath>

namespace
{
	// Key in Failures of the one record shared by everybody, written while bLockLockoutAllPlayers
	// is on.
	const TCHAR* const AllPlayersKey = TEXT("*");

	// Re-hashes of the first digest; each guess at a code costs this many digests more.
	constexpr int32 HashRounds = 2048;

	// Unlike IsListed this also finds an empty id, so it serves for keeping lists free of
	// duplicates, not for granting rights.
	bool Contains(const TArray<FString>& Ids, const FString& PlayerId)
	{
		return Ids.ContainsByPredicate([&PlayerId](const FString& Id)
		{
			return Id.Equals(PlayerId, ESearchCase::IgnoreCase);
		});
	}

	// An empty id is never listed: a player without id gets no rights from a list.
	bool IsListed(const TArray<FString>& Ids, const FString& PlayerId)
	{
		return !PlayerId.IsEmpty() && Contains(Ids, PlayerId);
	}

	// Ids that differ only in case count as duplicates: with "abc" listed, "ABC" is not added.
	void AddUnique(TArray<FString>& Ids, const FString& PlayerId)
	{
		if (!Contains(Ids, PlayerId))
		{
			Ids.Add(PlayerId);
		}
	}

	void RemoveAll(TArray<FString>& Ids, const FString& PlayerId)
	{
		Ids.RemoveAll([&PlayerId](const FString& Id)
		{
			return Id.Equals(PlayerId, ESearchCase::IgnoreCase);
		});
	}

	// Lets a stored hash in lower case match the upper-case one from HashCode: 'a' (97) becomes
	// 'A' (65), while digits and other characters stay as they are.
	TCHAR FoldAsciiCase(TCHAR Ch)
	{
		return (Ch >= 'a' && Ch <= 'z') ? TCHAR(Ch - ('a' - 'A')) : Ch;
	}

	// Looks at every character whatever the first difference, so the time taken tells an attacker
	// nothing about how much of a hash he matched.
	bool HashesMatch(const FString& Computed, const FString& Stored)
	{
		// A SHA-1 digest is 20 bytes, so 40 hexadecimal characters. The length check also keeps
		// the loop's indexing in range and refuses an empty stored hash.
		constexpr int32 HashLength = 40;
		if (Computed.Len() != HashLength || Stored.Len() != HashLength)
		{
			return false;
		}
		// Collects the differing bits of each pair; once a bit is set, no later pair can clear it.
		uint32 Difference = 0;
		for (int32 Index = 0; Index < HashLength; ++Index)
		{
			// Whole characters: with 16-bit TCHARs a byte cast would let 'A' match U+0141.
			Difference |= uint32(FoldAsciiCase(Computed[Index])) ^ uint32(FoldAsciiCase(Stored[Index]));
		}
		return Difference == 0;
	}

	FString NewSalt()
	{
		return FGuid::NewGuid().ToString(EGuidFormats::Digits);
	}

	// Stops at MAX_int32, since signed overflow is undefined and a wrapped counter would turn
	// negative.
	int32 SaturatingIncrement(int32 Value)
	{
		return Value < MAX_int32 ? Value + 1 : MAX_int32;
	}
}

// Without component replication the properties registered in GetLifetimeReplicatedProps would not
// reach clients.
UTavrinCodeLockComponent::UTavrinCodeLockComponent()
{
	SetIsReplicatedByDefault(true);
}

// ---- Rights

bool UTavrinCodeLockComponent::BlocksPlayer(const FTavrinBuilderId& Who) const
{
	return bHasCode && bLocked && !IsAuthorized(Who);
}

// Unlike IsManager this covers the time before the first code, when the lists cannot yet name a
// manager. Once a code is set, having installed the lock gives no right by itself; the id must be
// on AuthorizedIds.
bool UTavrinCodeLockComponent::CanManage(const FTavrinBuilderId& Who) const
{
	if (Who.bAdmin)
	{
		return true;
	}
	if (bHasCode)
	{
		return IsListed(AuthorizedIds, Who.PlayerId);
	}
	// Until the first code, the installer manages the lock, or anyone when none is known.
	return InstallerId.IsEmpty() || Who.PlayerId.Equals(InstallerId, ESearchCase::IgnoreCase);
}

bool UTavrinCodeLockComponent::IsAuthorized(const FTavrinBuilderId& Who) const
{
	return Who.bAdmin || IsListed(AuthorizedIds, Who.PlayerId) || IsListed(GuestIds, Who.PlayerId);
}

bool UTavrinCodeLockComponent::IsManager(const FTavrinBuilderId& Who) const
{
	return Who.bAdmin || IsListed(AuthorizedIds, Who.PlayerId);
}

// ---- Codes

int32 UTavrinCodeLockComponent::GetCodeLength() const
{
	// The override wins over the project setting: 6 here against 4 there gives 6. Without either
	// the result is 0, and IsValidCode then refuses every code.
	if (CodeLengthOverride > 0)
	{
		return CodeLengthOverride;
	}
	const UTavrinSettings* Settings = UTavrinSettings::Get();
	return Settings ? Settings->LockCodeLength : 0;
}

bool UTavrinCodeLockComponent::IsValidCode(const FString& Code) const
{
	// With a code length of 0 the empty code would open every lock; it is never a code.
	const int32 Length = GetCodeLength();
	if (Length <= 0 || Code.Len() != Length)
	{
		return false;
	}
	for (const TCHAR Ch : Code)
	{
		if (Ch < '0' || Ch > '9')
		{
			return false;
		}
	}
	return true;
}

// A stored hash matches only while the salt, the separator, the encoding and the number of rounds
// stay the same, so changing one of them makes existing codes unusable.
FString UTavrinCodeLockComponent::HashCode(const FString& Code, const FString& Salt) const
{
	const FString Text = Salt + TEXT(":") + Code;
	const FTCHARToUTF8 Utf8(*Text, Text.Len());

	FSHA1 Sha;
	Sha.Update(reinterpret_cast<const uint8*>(Utf8.Get()), uint64(Utf8.Length()));
	Sha.Final();
	FSHAHash Digest;
	Sha.GetHash(Digest.Hash);
	for (int32 Round = 0; Round < HashRounds; ++Round)
	{
		// The hasher is finished after Final and must be reset before it takes new input. Each
		// round hashes the 20 raw bytes of the previous digest, not their hexadecimal text.
		Sha.Reset();
		Sha.Update(Digest.Hash, sizeof(Digest.Hash));
		Sha.Final();
		Sha.GetHash(Digest.Hash);
	}
	return Digest.ToString();
}

// Makes no check of rights, and leaves the guest code and any running lock-outs as they are. It
// notifies by itself because it does not pass through PerformAction.
void UTavrinCodeLockComponent::SetCodeDirect(const FString& Code)
{
	if (!IsValidCode(Code))
	{
		return;
	}
	CodeSalt = NewSalt();
	CodeHash = HashCode(Code, CodeSalt);
	bHasCode = true;
	bLocked = true;
	NotifyStateChanged();
}

// ---- Lock-out

float UTavrinCodeLockComponent::GetLockTime() const
{
	const UWorld* World = GetWorld();
	return World ? World->GetTimeSeconds() : 0.0f;
}

// The longer of the two waits counts, and expired records give 0. At time 100, an own lock-out
// until 130 and a shared one until 160 leave 60 seconds.
float UTavrinCodeLockComponent::GetLockoutRemaining(const FString& PlayerId) const
{
	const float Now = GetLockTime();
	float Remaining = 0.0f;
	if (const FTavrinLockFailure* Own = Failures.Find(PlayerId))
	{
		Remaining = FMath::Max(Remaining, Own->LockedUntil - Now);
	}
	// The all-players record holds for everyone, whatever the current setting.
	if (const FTavrinLockFailure* All = Failures.Find(AllPlayersKey))
	{
		Remaining = FMath::Max(Remaining, All->LockedUntil - Now);
	}
	return Remaining;
}

float UTavrinCodeLockComponent::RegisterFailure(const FTavrinBuilderId& Who)
{
	const UTavrinSettings* Settings = UTavrinSettings::Get();
	const bool bAllPlayers = Settings && Settings->bLockLockoutAllPlayers;
	FTavrinLockFailure& Failure = Failures.FindOrAdd(bAllPlayers ? FString(AllPlayersKey) : Who.PlayerId);

	Failure.FailCount = SaturatingIncrement(Failure.FailCount);
	// At least 1, so a setting of 0 or less locks out on the first wrong code.
	const int32 MaxAttempts = FMath::Max(Settings ? Settings->LockMaxAttempts : 3, 1);
	if (Failure.FailCount < MaxAttempts)
	{
		return 0.0f;
	}

	// In double, so that a growth raised past the float range still meets the cap instead of
	// turning into infinity times 0.
	Failure.FailCount = 0;
	const double BaseSeconds = Settings ? double(Settings->LockLockoutSeconds) : 30.0;
	const double MaxSeconds = Settings ? double(Settings->LockLockoutMaxSeconds) : 900.0;
	const double Growth = FMath::Max(Settings ? double(Settings->LockLockoutGrowth) : 2.0, 1.0);
	// With the fallback values, the third wrong code locks for 30 seconds, and later lock-outs
	// last 60, 120, 240 and 480; the sixth would be 960 and is capped at 900. A base of 0 or less
	// gives no wait, though the level still rises.
	double Seconds = 0.0;
	if (BaseSeconds > 0.0)
	{
		Seconds = FMath::Max(FMath::Min(std::pow(Growth, double(Failure.LockoutLevel)) * BaseSeconds, MaxSeconds), 0.0);
	}
	Failure.LockoutLevel = SaturatingIncrement(Failure.LockoutLevel);
	Failure.LockedUntil = GetLockTime() + float(Seconds);
	return float(Seconds);
}

// ---- Actions

ETavrinLockResult UTavrinCodeLockComponent::PerformAction(const FTavrinBuilderId& Who, AActor* Pawn, ETavrinLockAction Action, const FString& Code, float& LockoutSeconds)
{
	LockoutSeconds = 0.0f;
	// Stays the result for a value that matches no case, so such a request changes nothing but is
	// still reported through OnLockAction.
	ETavrinLockResult Result = ETavrinLockResult::NoLock;
	switch (Action)
	{
	case ETavrinLockAction::EnterCode:
		Result = EnterCode(Who, Pawn, Code, LockoutSeconds);
		break;
	case ETavrinLockAction::SetCode:
		Result = SetCode(Who, Code);
		break;
	case ETavrinLockAction::SetGuestCode:
		Result = SetGuestCode(Who, Code);
		break;
	case ETavrinLockAction::ClearGuestCode:
		Result = ClearGuestCode(Who);
		break;
	case ETavrinLockAction::Lock:
		Result = SetLocked(Who, true);
		break;
	case ETavrinLockAction::Unlock:
		Result = SetLocked(Who, false);
		break;
	case ETavrinLockAction::ClearAuthorized:
		Result = ClearAuthorized(Who);
		break;
	case ETavrinLockAction::Leave:
		Result = Leave(Who);
		break;
	default:
		// A value from a client that names no action.
		break;
	}
	// The handlers do not notify by themselves. State listeners therefore hear of an accepted
	// change before OnLockAction reports it.
	if (Result == ETavrinLockResult::Ok)
	{
		NotifyStateChanged();
	}
	OnLockAction.Broadcast(this, Action, Result, Who.PlayerId);
	return Result;
}

// The order of checks matters: the lock-out comes before any hashing, and the owner code before
// the guest code, so a code that matches both makes the player a manager.
ETavrinLockResult UTavrinCodeLockComponent::EnterCode(const FTavrinBuilderId& Who, AActor* Pawn, const FString& Code, float& LockoutSeconds)
{
	LockoutSeconds = GetLockoutRemaining(Who.PlayerId);
	if (!bHasCode)
	{
		return ETavrinLockResult::NoCodeSet;
	}
	// Neither a locked-out attempt nor a malformed code is counted or hashed.
	if (LockoutSeconds > 0.0f)
	{
		return ETavrinLockResult::LockedOut;
	}
	if (!IsValidCode(Code))
	{
		return ETavrinLockResult::InvalidCode;
	}
	if (HashesMatch(HashCode(Code, CodeSalt), CodeHash))
	{
		// A guest who enters the owner code moves up, so that no id stands on both lists.
		RemoveAll(GuestIds, Who.PlayerId);
		AddUnique(AuthorizedIds, Who.PlayerId);
		// Removing the record also resets the lock-out level, so the player's next lock-out starts
		// from the base length. The shared record under "*" is kept.
		Failures.Remove(Who.PlayerId);
		return ETavrinLockResult::Ok;
	}
	if (bHasGuestCode && HashesMatch(HashCode(Code, GuestSalt), GuestHash))
	{
		// A manager who types the guest code keeps the higher rights and is not listed as a guest.
		if (!Contains(AuthorizedIds, Who.PlayerId))
		{
			AddUnique(GuestIds, Who.PlayerId);
		}
		Failures.Remove(Who.PlayerId);
		return ETavrinLockResult::Ok;
	}

	LockoutSeconds = RegisterFailure(Who);
	const UTavrinSettings* Settings = UTavrinSettings::Get();
	const float Damage = Settings ? Settings->LockWrongCodeDamage : 0.0f;
	// Applies to each counted wrong code, including the one that starts a lock-out, with the
	// lock's owning actor as the cause.
	if (Damage > 0.0f && Pawn)
	{
		UGameplayStatics::ApplyDamage(Pawn, Damage, nullptr, GetOwner(), UDamageType::StaticClass());
	}
	return ETavrinLockResult::WrongCode;
}

ETavrinLockResult UTavrinCodeLockComponent::SetCode(const FTavrinBuilderId& Who, const FString& Code)
{
	// CanManage rather than IsManager, or only an admin could set the first code.
	if (!CanManage(Who))
	{
		return ETavrinLockResult::NoPermission;
	}
	if (!IsValidCode(Code))
	{
		return ETavrinLockResult::InvalidCode;
	}
	CodeSalt = NewSalt();
	CodeHash = HashCode(Code, CodeSalt);
	bHasCode = true;
	bLocked = true;
	// Managers admitted by the old code must enter the new one. The guest code and its list stay
	// valid, and clearing Failures ends running lock-outs, the shared one included.
	AuthorizedIds = { Who.PlayerId };
	Failures.Empty();
	return ETavrinLockResult::Ok;
}

ETavrinLockResult UTavrinCodeLockComponent::SetGuestCode(const FTavrinBuilderId& Who, const FString& Code)
{
	if (!bHasCode)
	{
		return ETavrinLockResult::NoCodeSet;
	}
	if (!IsManager(Who))
	{
		return ETavrinLockResult::NoPermission;
	}
	if (!IsValidCode(Code))
	{
		return ETavrinLockResult::InvalidCode;
	}
	GuestSalt = NewSalt();
	GuestHash = HashCode(Code, GuestSalt);
	bHasGuestCode = true;
	// Guests were admitted by the previous guest code, so they have to enter the new one.
	GuestIds.Empty();
	return ETavrinLockResult::Ok;
}

// Succeeds as well when no guest code is set, and listeners are then notified all the same.
ETavrinLockResult UTavrinCodeLockComponent::ClearGuestCode(const FTavrinBuilderId& Who)
{
	if (!IsManager(Who))
	{
		return ETavrinLockResult::NoPermission;
	}
	GuestHash.Empty();
	GuestSalt.Empty();
	bHasGuestCode = false;
	GuestIds.Empty();
	return ETavrinLockResult::Ok;
}

ETavrinLockResult UTavrinCodeLockComponent::SetLocked(const FTavrinBuilderId& Who, bool bNewLocked)
{
	if (!bHasCode)
	{
		return ETavrinLockResult::NoCodeSet;
	}
	if (!IsManager(Who))
	{
		return ETavrinLockResult::NoPermission;
	}
	bLocked = bNewLocked;
	return ETavrinLockResult::Ok;
}

ETavrinLockResult UTavrinCodeLockComponent::ClearAuthorized(const FTavrinBuilderId& Who)
{
	if (!IsManager(Who))
	{
		return ETavrinLockResult::NoPermission;
	}
	// The manager who cleared the list stays on it.
	AuthorizedIds = { Who.PlayerId };
	// Only the lists are cleared; both codes still work, so anyone who knows one can get back on.
	GuestIds.Empty();
	return ETavrinLockResult::Ok;
}

// Needs no right, since it touches only the caller's own id, and an unlisted player gets Ok too.
// An admin still passes afterwards through bAdmin.
ETavrinLockResult UTavrinCodeLockComponent::Leave(const FTavrinBuilderId& Who)
{
	RemoveAll(AuthorizedIds, Who.PlayerId);
	RemoveAll(GuestIds, Who.PlayerId);
	return ETavrinLockResult::Ok;
}

// ---- State

void UTavrinCodeLockComponent::NotifyStateChanged()
{
	if (AActor* Owner = GetOwner())
	{
		Owner->ForceNetUpdate();
	}
	OnLockStateChanged.Broadcast(this);
}

// Shared by the six replicated properties, so one update may raise the event more than once;
// listeners should read the state, not count calls.
void UTavrinCodeLockComponent::OnRep_State()
{
	OnLockStateChanged.Broadcast(this);
}

// Failures is not registered, so GetLockoutRemaining gives a real wait only on the server;
// PerformAction hands that wait back through LockoutSeconds.
void UTavrinCodeLockComponent::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
	Super::GetLifetimeReplicatedProps(OutLifetimeProps);
	DOREPLIFETIME(UTavrinCodeLockComponent, bHasCode);
	DOREPLIFETIME(UTavrinCodeLockComponent, bHasGuestCode);
	DOREPLIFETIME(UTavrinCodeLockComponent, bLocked);
	DOREPLIFETIME(UTavrinCodeLockComponent, InstallerId);
	DOREPLIFETIME(UTavrinCodeLockComponent, AuthorizedIds);
	DOREPLIFETIME(UTavrinCodeLockComponent, GuestIds);
}
