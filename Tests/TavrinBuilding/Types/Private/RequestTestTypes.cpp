/*
 * Turns the builder's outgoing calls and incoming events into simple records that tests can
 * compare. The builder notes the names of remote functions, and the listener writes its events as
 * lines into one list, Heard, which keeps their order across different delegates. The other types
 * steer a request into a chosen situation: an inventory that refuses payment, a lock with a known
 * installer, and a piece that adds more pieces when its tier is set.
 */
#include "RequestTestTypes.h"

#include "UObject/Class.h"
#include "GameFramework/Controller.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "World/TavrinPlacementRecords.h"

bool URequestTestBuilder::CallRemoteFunction(UFunction* Function, void* Parameters, FOutParmRec* OutParms, FFrame* Stack)
{
	// Noted before the base sends it, so the list shows attempts and not deliveries. A null
	// function is noted as None.
	SentCalls.Add(Function ? Function->GetFName() : NAME_None);
	return Super::CallRemoteFunction(Function, Parameters, OutParms, Stack);
}

namespace
{
	template <class TEnum>
	FString EnumName(TEnum Value)
	{
		// A value the enumeration does not name shows as its number.
		const UEnum* Enum = StaticEnum<TEnum>();
		return Enum->IsValidEnumValue((int64)Value) ? Enum->GetNameStringByValue((int64)Value) : FString::FromInt((int32)Value);
	}
}

void URequestTestListener::Listen(UTavrinBuilderComponent* Builder)
{
	// The handlers share Heard, so an action result followed by a keypad request appears as two
	// lines in that order.
	Builder->OnActionResult.AddDynamic(this, &URequestTestListener::HandleActionResult);
	Builder->OnLockResult.AddDynamic(this, &URequestTestListener::HandleLockResult);
	Builder->OnWardResult.AddDynamic(this, &URequestTestListener::HandleWardResult);
	Builder->OnKeypadRequested.AddDynamic(this, &URequestTestListener::HandleKeypad);
	Builder->OnCupboardRequested.AddDynamic(this, &URequestTestListener::HandleCupboard);
}

void URequestTestListener::HandleActionResult(ETavrinAction Action, ETavrinResult Result, UTavrinPieceDefinition* Piece)
{
	Heard.Add(FString::Printf(TEXT("result %s %s %s"), *EnumName(Action), *EnumName(Result), Piece ? *Piece->GetName() : TEXT("none")));
}

void URequestTestListener::HandleLockResult(UTavrinCodeLockComponent* /*Lock*/, ETavrinLockAction /*Action*/, ETavrinLockResult Result, float LockoutSeconds)
{
	// The %g format drops trailing zeros, so a lockout of 30.0 seconds is written as 30 and one of
	// 2.5 as 2.5.
	Heard.Add(FString::Printf(TEXT("lock %s %g"), *EnumName(Result), LockoutSeconds));
}

void URequestTestListener::HandleWardResult(ETavrinWardAction Action, ETavrinResult Result)
{
	Heard.Add(FString::Printf(TEXT("ward %s %s"), *EnumName(Action), *EnumName(Result)));
}

void URequestTestListener::HandleKeypad(UTavrinCodeLockComponent* Lock)
{
	// A missing lock and a lock without an owner both read "keypad none".
	Heard.Add(FString::Printf(TEXT("keypad %s"), Lock && Lock->GetOwner() ? *Lock->GetOwner()->GetName() : TEXT("none")));
}

void URequestTestListener::HandleCupboard(ATavrinWard* Ward)
{
	Heard.Add(FString::Printf(TEXT("cupboard %s"), Ward ? *Ward->GetName() : TEXT("none")));
}

void URequestTestListener::ListenForUpgrades(UTavrinBuildingSubsystem* Subsystem)
{
	Subsystem->OnPieceUpgraded.AddDynamic(this, &URequestTestListener::HandleUpgraded);
}

void URequestTestListener::HandleUpgraded(ATavrinBuilding* /*Building*/, int32 PieceId, AController* Instigator)
{
	// An upgrade with no controller behind it reads "by none", with the piece id still given.
	Heard.Add(FString::Printf(TEXT("upgraded %d by %s"), PieceId, Instigator ? *Instigator->GetName() : TEXT("none")));
}

bool URefusingInventoryAdapter::RemoveItems_Implementation(AActor* /*Builder*/, const TArray<FTavrinItemCost>& Items)
{
	// The request is kept although it fails, so a test can see what payment was asked for.
	RemoveRequests.Append(Items);
	return false;
}

void ARequestTestCodeLock::NotifyPlacedBy(const FTavrinPlacementContext& Context)
{
	Super::NotifyPlacedBy(Context);
	if (Lock)
	{
		// Set after the base call, so the placing player's id is the one that remains, whatever
		// the base stored.
		Lock->InstallerId = Context.Builder.PlayerId;
	}
}

// Static, so one setting applies to all instances and lasts from one test to the next until it is
// changed. A null Filler turns the growth off.
UTavrinPieceDefinition* AGrowingPieceActor::Filler = nullptr;
int32 AGrowingPieceActor::FillerCount = 0;

void AGrowingPieceActor::SetTier(int32 NewTier)
{
	Super::SetTier(NewTier);
	// The tier has already been set by the base, so leaving here skips just the extra pieces.
	if (!Building || !Filler)
	{
		return;
	}
	for (int32 Index = 0; Index < FillerCount; ++Index)
	{
		// Fillers start 500 units above the actor and rise by 10, so three of them sit at 500, 510
		// and 520.
		const FVector Location = GetActorLocation() + FVector(0.0f, 0.0f, 500.0f + 10.0f * Index);
		// The building gains pieces while the caller of SetTier is still running, so what that
		// caller held about the piece list may have moved.
		Building->AddPiece(Filler, 0, FTransform(Location), TArray<float>(), true, -1.0f, 0);
	}
}

ARequestTestPawn::ARequestTestPawn()
{
	Builder = CreateDefaultSubobject<URequestTestBuilder>(TEXT("Builder"));
}

ARequestTestGameMode::ARequestTestGameMode()
{
	DefaultPawnClass = ARequestTestPawn::StaticClass();
}
