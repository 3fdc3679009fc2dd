/*
 * Records what code locks and usable pieces report, so tests can check events and their order
 * afterwards. The listener stores lock and damage events in separate lists, the piece actor notes
 * who asked and who used it, and the probe writes one journal that mixes lock states with its own
 * start of play.
 */
#include "CodeLockTestTypes.h"

void UCodeLockTestListener::Listen(UTavrinCodeLockComponent* Lock)
{
	Lock->OnLockStateChanged.AddDynamic(this, &UCodeLockTestListener::HandleStateChanged);
	Lock->OnLockAction.AddDynamic(this, &UCodeLockTestListener::HandleAction);
}

void UCodeLockTestListener::ListenForDamage(AActor* Victim)
{
	Victim->OnTakeAnyDamage.AddDynamic(this, &UCodeLockTestListener::HandleDamage);
}

void UCodeLockTestListener::HandleStateChanged(UTavrinCodeLockComponent* /*Lock*/)
{
	++StateChanges;
}

void UCodeLockTestListener::HandleAction(UTavrinCodeLockComponent* /*Lock*/, ETavrinLockAction Action, ETavrinLockResult Result, const FString& PlayerId)
{
	Actions.Add({ Action, Result, PlayerId });
}

void UCodeLockTestListener::HandleDamage(AActor* /*DamagedActor*/, float Amount, const UDamageType* DamageType, AController* InstigatedBy, AActor* DamageCauser)
{
	Damage.Add({ Amount, DamageType, InstigatedBy, DamageCauser });
}

bool AUseRecordingPieceActor::CanUse_Implementation(APawn* Interactor, FText& Prompt) const
{
	// The question is recorded whatever the answer, so a refused pawn appears in Asked too.
	Asked.Add(Interactor);
	Prompt = FText::FromString(TEXT("Open"));
	return bAllowUse;
}

void AUseRecordingPieceActor::Use_Implementation(APawn* Interactor)
{
	Used.Add(Interactor);
}

ALockStateProbe::ALockStateProbe()
{
	// Binding in the constructor lets the journal catch state changes that happen before
	// BeginPlay. Lock must already exist here.
	Lock->OnLockStateChanged.AddDynamic(this, &ALockStateProbe::HandleLockState);
}

void ALockStateProbe::HandleLockState(UTavrinCodeLockComponent* Changed)
{
	Journal.Add(TEXT("state ") + Describe(Changed));
}

FString ALockStateProbe::Describe(const UTavrinCodeLockComponent* Target)
{
	// A locked lock with a code, no guest code and installer A, who is also authorized, reads
	// "code=1 guest=0 locked=1 installer=A authorized=A guests=".
	return FString::Printf(TEXT("code=%d guest=%d locked=%d installer=%s authorized=%s guests=%s"),
		Target->HasCode() ? 1 : 0, Target->HasGuestCode() ? 1 : 0, Target->IsLocked() ? 1 : 0, *Target->GetInstallerId(),
		*FString::Join(Target->AuthorizedIds, TEXT(",")), *FString::Join(Target->GuestIds, TEXT(",")));
}

void ALockStateProbe::BeginPlay()
{
	Super::BeginPlay();
	// Written after the base call, so state changes raised during that call stand before this
	// entry.
	Journal.Add(TEXT("BeginPlay"));
}
