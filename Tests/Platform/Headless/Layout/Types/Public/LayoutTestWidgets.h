// A user widget the layout tests fill with trees of their own.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Blueprint/UserWidget.h"
#include "LayoutTestWidgets.generated.h"

UCLASS()
class ULayoutTestScreen : public UUserWidget
{
	GENERATED_BODY()
};
