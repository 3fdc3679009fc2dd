/*
 * Gives the widget a canvas panel as its tree's root on initialisation, unless a root is already
 * there.
 */
#include "PaintTestWidget.h"

#include "Blueprint/WidgetTree.h"

void UPaintTestWidget::NativeOnInitialized()
{
	Super::NativeOnInitialized();
	if (WidgetTree && !WidgetTree->RootWidget)
	{
		Root = WidgetTree->ConstructWidget<UCanvasPanel>(UCanvasPanel::StaticClass(), TEXT("Root"));
		WidgetTree->RootWidget = Root;
	}
}
