// A panel of one child, its content.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Components/PanelWidget.h"
#include "ContentWidget.generated.h"

UCLASS(Abstract)
class UMG_API UContentWidget : public UPanelWidget
{
	GENERATED_BODY()

public:
	UContentWidget();

	UWidget* GetContent() const;
	/** Replaces the content (none removes it); returns the new content's slot. */
	UPanelSlot* SetContent(UWidget* Content);
	UPanelSlot* GetContentSlot() const;
};
