// The demonstration's players: a pawn that stands somewhere (its root is where reach is measured
// from and where its eyes are placed), builds through its builder and swings an axe through its
// melee component, given to every player by the listen session's game mode. Both are default
// subobjects, so that their names route the player's requests, swings and answers between the
// machines. On its player's own machine it binds the few keys the screens' pictures are made with,
// as the example character binds them: B build mode, E use what is aimed at, F the aimed keypad,
// Q the piece wheel.
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/Pawn.h"
#include "Player/TavrinBuilderComponent.h"
#include "Player/TavrinMeleeComponent.h"
#include "TavrinDemoPawn.generated.h"

class UInputComponent;

UCLASS()
class DEMORUNNER_API ATavrinDemoPawn : public APawn
{
	GENERATED_BODY()

public:
	ATavrinDemoPawn();

	UPROPERTY()
	UTavrinBuilderComponent* Builder = nullptr;

	UPROPERTY()
	UTavrinMeleeComponent* Melee = nullptr;

protected:
	virtual void SetupPlayerInputComponent(UInputComponent* PlayerInputComponent) override;

private:
	void ToggleBuildMode();
	void UseAimed();
	void OpenKeypadOnAim();
	void OpenOrCloseWheel();
};

UCLASS()
class DEMORUNNER_API ATavrinDemoGameMode : public AGameModeBase
{
	GENERATED_BODY()

public:
	ATavrinDemoGameMode();
};
