// A player's pawn for the screens' network tests, wired as the example character wires the
// framework: a builder the test may steer and a melee tool as default subobjects, the build HUD
// made by its own tick on the machine that controls it (never on a dedicated server), "B" bound to
// build mode, "E" to the builder's use of what it aims at, "LeftAlt" held to the HUD's pointer, and
// the HUD removed when the pawn ends play.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Templates/SubclassOf.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/Pawn.h"
#include "Data/TavrinPieceDefinition.h"
#include "UI/TavrinBuildHUDWidget.h"
#include "HudTestTypes.h"
#include "HudNetworkTestTypes.generated.h"

class UInputComponent;

UCLASS()
class AHudNetworkTestPawn : public APawn
{
	GENERATED_BODY()

public:
	AHudNetworkTestPawn();

	virtual void Tick(float DeltaSeconds) override;
	virtual void EndPlay(const EEndPlayReason::Type EndPlayReason) override;
	virtual void SetupPlayerInputComponent(UInputComponent* PlayerInputComponent) override;

	UTavrinBuildHUDWidget* GetHUDWidget() const { return HUDWidget; }

	UPROPERTY()
	UHudTestBuilder* Builder = nullptr;

	UPROPERTY()
	UHudTestMelee* Melee = nullptr;

	UPROPERTY()
	TSubclassOf<UTavrinBuildHUDWidget> HUDClass;

	UPROPERTY()
	bool bShowTutorial = true;

	/** How many times the HUD was made for this pawn. */
	int32 HUDsMade = 0;

protected:
	UPROPERTY(Transient)
	UTavrinBuildHUDWidget* HUDWidget = nullptr;

	// The example character's "B", "E" and "LeftAlt" rows.
	void BuildModeKey();
	void UseAimedKey();
	void PointerKeyPressed();
	void PointerKeyReleased();
	/** The HUD, once the pawn has a local player controller on a machine that draws. */
	void MakeHUD();
};

UCLASS()
class AHudNetworkTestGameMode : public AGameModeBase
{
	GENERATED_BODY()

public:
	AHudNetworkTestGameMode();
};
