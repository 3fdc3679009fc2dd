// One line of the build HUD's checklist tutorial: a text, the cue that counts towards it and how
// many cues complete it. A step whose count is 0 or less is a tip: shown, never counted.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "TavrinTutorialStep.generated.h"

USTRUCT(BlueprintType)
struct TAVRINBUILDING_API FTavrinTutorialStep
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Tutorial")
	FText Text;

	// The cue that advances the step.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Tutorial")
	FName Check;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Tutorial")
	int32 Count = 1;

	// Owner id of a building the step points the player to.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Tutorial")
	FString TargetOwner;

	// Cues received so far; never above Count.
	UPROPERTY(BlueprintReadOnly, Category = "Tutorial")
	int32 Progress = 0;

	bool IsCounted() const { return Count >= 1; }
	bool IsComplete() const { return IsCounted() && Progress >= Count; }
};
