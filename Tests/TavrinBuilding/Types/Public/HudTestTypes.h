// Stand-ins for the build HUD's tests: a HUD whose tick, refresh, input-mode rule and direction
// hint a test may run, a builder whose per-frame state (modes, wheel, message, prompts) a test may
// set as the builder's own frame would leave it, and a melee component that records a hit as its
// client call does.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Engine/World.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/Pawn.h"
#include "Layout/Geometry.h"
#include "Data/TavrinPieceDefinition.h"
#include "Player/TavrinMeleeComponent.h"
#include "UI/TavrinBuildHUDWidget.h"
#include "RequestTestTypes.h"
#include "HudTestTypes.generated.h"

UCLASS()
class UHudTestWidget : public UTavrinBuildHUDWidget
{
	GENERATED_BODY()

public:
	void RunTick(float DeltaSeconds = 0.1f) { NativeTick(FGeometry(), DeltaSeconds); }
	void RunRefresh() { Refresh(); }
	void RunUpdateInputMode() { UpdateInputMode(); }
	FString RunTargetHint(const FString& Owner) const { return GetTargetHint(Owner); }
	UTavrinBuilderComponent* RunFindBuilder() const { return FindBuilder(); }
	void CallResult(ETavrinAction Action, ETavrinResult Result, UTavrinPieceDefinition* Piece) { HandleResult(Action, Result, Piece); }
	void CallLockResult(ETavrinLockAction Action, ETavrinLockResult Result) { HandleLockResult(nullptr, Action, Result, 0.0f); }
	void CallWardResult(ETavrinWardAction Action, ETavrinResult Result) { HandleWardResult(Action, Result); }
	void CallMeleeHit(const FTavrinMeleeHit& Hit) { HandleMeleeHit(Hit); }
	void CallBuildMode(bool bBuildMode) { HandleBuildMode(bBuildMode); }
};

UCLASS()
class UHudTestBuilder : public URequestTestBuilder
{
	GENERATED_BODY()

public:
	void SetModes(bool bInBuildMode, bool bInWheelOpen, ETavrinToolMode InToolMode)
	{
		bBuildMode = bInBuildMode;
		bWheelOpen = bInWheelOpen;
		ToolMode = InToolMode;
	}
	void SetSelection(UTavrinPieceDefinition* Piece, int32 Tier)
	{
		SelectedPiece = Piece;
		CurrentCategory = Piece ? Piece->Category : NAME_None;
		SelectedTier = Tier;
	}
	void SetCategory(FName Category) { CurrentCategory = Category; }
	void SetGridSnap(bool bOn) { bGridSnap = bOn; }
	void SetWheelFlags(bool bUsed, bool bPicked)
	{
		bUsedWheel = bUsed;
		bPickedOnWheel = bPicked;
	}
	void SetKeypadPrompt(bool bOn) { bKeypadPrompt = bOn; }
	void SetUsePrompt(const FText& Prompt) { UsePrompt = Prompt; }
	void SetFreeBuildFlag(bool bFree) { bFreeBuild = bFree; }
	// The message as the answer handler leaves it, recorded Age seconds before the world's now.
	void SetMessage(const FText& Message, bool bSuccess, float Age)
	{
		LastMessage = Message;
		bLastSuccess = bSuccess;
		LastMessageTime = GetWorld()->GetTimeSeconds() - Age;
	}
};

UCLASS()
class UHudTestMelee : public UTavrinMeleeComponent
{
	GENERATED_BODY()

public:
	// As the server's answer arrives: the hit recorded at the world's time, the event broadcast.
	void Record(const FTavrinMeleeHit& Hit) { ClientHitResult_Implementation(Hit); }
};

// A HUD as a designer's subclass sets it up: some help lines and its own wheel hint.
UCLASS()
class UHudDesignedWidget : public UTavrinBuildHUDWidget
{
	GENERATED_BODY()

public:
	UHudDesignedWidget()
	{
		ControlsInside = { FText::FromString(TEXT("Mine")) };
		WheelHint = FText::FromString(TEXT("My hint"));
	}
};

// Every player's pawn carries a steerable builder and a melee component, as the example character
// carries its own.
UCLASS()
class AHudTestPawn : public APawn
{
	GENERATED_BODY()

public:
	AHudTestPawn()
	{
		Builder = CreateDefaultSubobject<UHudTestBuilder>(TEXT("Builder"));
		Melee = CreateDefaultSubobject<UHudTestMelee>(TEXT("Melee"));
	}

	UPROPERTY()
	UHudTestBuilder* Builder = nullptr;

	UPROPERTY()
	UHudTestMelee* Melee = nullptr;
};

UCLASS()
class AHudTestGameMode : public AGameModeBase
{
	GENERATED_BODY()

public:
	AHudTestGameMode() { DefaultPawnClass = AHudTestPawn::StaticClass(); }
};
