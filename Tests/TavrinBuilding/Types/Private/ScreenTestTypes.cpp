/*
 * Turns the closing of either screen and a builder's lock answers into lines of text, kept in the
 * order they fired. Take returns them joined and empties the list, so each call covers only what
 * was heard since the last.
 */
#include "ScreenTestTypes.h"

#include "UObject/Class.h"

void UScreenTestListener::ListenToScreen(UTavrinCupboardWidget* Screen)
{
	Screen->OnClosed.AddDynamic(this, &UScreenTestListener::HandleClosed);
}

void UScreenTestListener::ListenToScreen(UTavrinKeypadWidget* Screen)
{
	Screen->OnClosed.AddDynamic(this, &UScreenTestListener::HandleClosed);
}

void UScreenTestListener::ListenToBuilder(UTavrinBuilderComponent* Builder)
{
	Builder->OnLockResult.AddDynamic(this, &UScreenTestListener::HandleLockResult);
}

FString UScreenTestListener::Take()
{
	const FString Taken = FString::Join(Heard, TEXT(" | "));
	Heard.Reset();
	return Taken;
}

void UScreenTestListener::HandleClosed()
{
	Heard.Add(TEXT("closed"));
}

void UScreenTestListener::HandleLockResult(UTavrinCodeLockComponent* /*Lock*/, ETavrinLockAction Action, ETavrinLockResult Result, float LockoutSeconds)
{
	const UEnum* Actions = StaticEnum<ETavrinLockAction>();
	const UEnum* Results = StaticEnum<ETavrinLockResult>();
	// Reflection gives the enum names without their type, and %g drops trailing zeros, so 30.0
	// seconds ends the line as 30.
	Heard.Add(FString::Printf(TEXT("lock %s %s %g"), *Actions->GetNameStringByValue((int64)Action), *Results->GetNameStringByValue((int64)Result), LockoutSeconds));
}
