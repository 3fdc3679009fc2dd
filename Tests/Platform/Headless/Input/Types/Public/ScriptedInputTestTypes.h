// A user widget with labelled buttons for the scripted input source: clicks are written to the input
// driver tests' log.
#pragma once

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "Components/Button.h"
#include "Components/CanvasPanel.h"
#include "Components/TextBlock.h"
#include "ScriptedInputTestTypes.generated.h"

/**
 * A full-screen canvas with a button "Alpha" at (800, 100), 200 x 50, a button "Beta" laid out at
 * (800, 300), 200 x 50 but drawn 300 to the right, and a text "Plain" at (800, 600).
 */
UCLASS()
class UScriptedInputTestWidget : public UUserWidget
{
	GENERATED_BODY()

public:
	UPROPERTY(Transient)
	UCanvasPanel* Root = nullptr;
	UPROPERTY(Transient)
	UButton* AlphaButton = nullptr;
	UPROPERTY(Transient)
	UButton* BetaButton = nullptr;
	UPROPERTY(Transient)
	UTextBlock* PlainText = nullptr;

	UFUNCTION()
	void HandleAlpha();
	UFUNCTION()
	void HandleBeta();

protected:
	virtual void NativeOnInitialized() override;

private:
	UButton* AddLabelledButton(const TCHAR* Name, const TCHAR* Label, const FVector2D& Position);
};
