// The save game that holds a world's buildings in a slot.
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/SaveGame.h"
#include "World/TavrinSaveRecords.h"
#include "TavrinSaveGame.generated.h"

UCLASS()
class TAVRINBUILDING_API UTavrinSaveGame : public USaveGame
{
	GENERATED_BODY()

public:
	UTavrinSaveGame();

	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame, Category = "Tavrin")
	FTavrinWorldSaveData Data;
};
