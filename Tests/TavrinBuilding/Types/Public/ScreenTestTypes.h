// A listener for the cupboard and keypad screens' tests: it notes a screen's close requests and
// the lock answers its builder raises.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/ObjectMacros.h"
#include "Data/TavrinTypes.h"
#include "Player/TavrinBuilderComponent.h"
#include "UI/TavrinCupboardWidget.h"
#include "UI/TavrinKeypadWidget.h"
#include "ScreenTestTypes.generated.h"

// "closed" for every close request of a screen it listens to; "lock <action> <result> <seconds>"
// for every lock answer of a builder it listens to; one line each, in order.
UCLASS()
class UScreenTestListener : public UObject
{
	GENERATED_BODY()

public:
	void ListenToScreen(UTavrinCupboardWidget* Screen);
	void ListenToScreen(UTavrinKeypadWidget* Screen);
	void ListenToBuilder(UTavrinBuilderComponent* Builder);

	// What was heard since the last call, joined with " | ".
	FString Take();

	TArray<FString> Heard;

	UFUNCTION()
	void HandleClosed();

	UFUNCTION()
	void HandleLockResult(UTavrinCodeLockComponent* Lock, ETavrinLockAction Action, ETavrinLockResult Result, float LockoutSeconds);
};
