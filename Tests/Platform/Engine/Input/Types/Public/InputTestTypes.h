// A pawn whose key bindings write what ran into its log, and a game mode that gives it to players.
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/Pawn.h"
#include "InputCoreTypes.h"
#include "InputTestTypes.generated.h"

UCLASS()
class AInputTestPawn : public APawn
{
	GENERATED_BODY()

public:
	/** What the bindings ran, in order ("E pressed", "SpaceBar key", ...). */
	TArray<FString> Log;
	/** How many times SetupPlayerInputComponent ran. */
	int32 SetupCount = 0;

	void PressedE() { Log.Add(TEXT("E pressed")); }
	void ReleasedE() { Log.Add(TEXT("E released")); }
	void RepeatedE() { Log.Add(TEXT("E repeat")); }
	void PressedE2() { Log.Add(TEXT("E pressed again")); }
	void KeyWithName(FKey Key) { Log.Add(Key.ToString() + TEXT(" key")); }
	void PausedP() { Log.Add(TEXT("P paused")); }

protected:
	virtual void SetupPlayerInputComponent(UInputComponent* PlayerInputComponent) override;
};

UCLASS()
class AInputTestGameMode : public AGameModeBase
{
	GENERATED_BODY()

public:
	AInputTestGameMode();
};
