// A user widget whose tree is a canvas panel and nothing more: the painter's tests build on it.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Blueprint/UserWidget.h"
#include "Components/CanvasPanel.h"
#include "PaintTestWidget.generated.h"

UCLASS()
class UPaintTestWidget : public UUserWidget
{
	GENERATED_BODY()

public:
	/** The tree's root, made in NativeOnInitialized. */
	UPROPERTY(Transient)
	UCanvasPanel* Root = nullptr;

protected:
	virtual void NativeOnInitialized() override;
};
