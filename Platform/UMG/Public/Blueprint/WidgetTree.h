// The widgets of one user widget, which it outers; RootWidget is drawn as the user widget's content.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/ObjectMacros.h"
#include "Blueprint/UserWidget.h"
#include "Components/Widget.h"
#include "Templates/SubclassOf.h"
#include "WidgetTree.generated.h"

UCLASS()
class UMG_API UWidgetTree : public UObject
{
	GENERATED_BODY()

public:
	UPROPERTY()
	UWidget* RootWidget = nullptr;

	/** A new widget of WidgetClass in this tree (a user widget through CreateWidget); none for no class. */
	template <typename WidgetT>
	WidgetT* ConstructWidget(TSubclassOf<UWidget> WidgetClass = WidgetT::StaticClass(), FName WidgetName = NAME_None)
	{
		static_assert(TIsDerivedFrom<WidgetT, UWidget>::Value, "WidgetTree::ConstructWidget can only create UWidget objects.");
		if (!WidgetClass)
		{
			return nullptr;
		}
		if (WidgetClass->IsChildOf(UUserWidget::StaticClass()))
		{
			return Cast<WidgetT>(CreateWidget<UUserWidget>(this, *WidgetClass, WidgetName));
		}
		return Cast<WidgetT>(ConstructPlainWidget(WidgetClass, WidgetName));
	}

	/** The widget of this tree named Name, or none. */
	UWidget* FindWidget(const FName& Name) const;
	template <typename WidgetT>
	WidgetT* FindWidget(const FName& Name) const
	{
		return Cast<WidgetT>(FindWidget(Name));
	}
	/** Every widget below RootWidget, RootWidget first, depth first (not into other user widgets' trees). */
	void GetAllWidgets(TArray<UWidget*>& Widgets) const;
	/** Takes Widget out of its parent, or out of the root; false when it is in neither. */
	bool RemoveWidget(UWidget* Widget);

private:
	UWidget* ConstructPlainWidget(TSubclassOf<UWidget> WidgetClass, FName WidgetName);
};
