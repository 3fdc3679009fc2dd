// What the tool-cupboard and keypad screens share, and the HUD with them: the themed panel a
// screen's tree grows from, the keys that close a screen, the rule that a screen whose cupboard or
// lock is gone asks to be closed, and the items that a piece set's pieces cost.
#pragma once

#include "CoreMinimal.h"
#include "Layout/Margin.h"
#include "UI/TavrinCupboardWidget.h"

class UBorder;
class UTavrinPieceSet;
class UTexture2D;
class UWidgetTree;
struct FKeyEvent;

// The root of a screen's tree: the panel texture's panel in the theme's panel colour with Padding,
// made the tree's root; OutPanelTexture receives the texture for the screen's buttons. None when
// there is no tree or it has a root already, so that a tree is built only once.
TAVRINBUILDING_API UBorder* MakeScreenRoot(UWidgetTree* WidgetTree, const FMargin& Padding, UTexture2D*& OutPanelTexture);

// Whether a screen takes Event as one of its closing keys: Escape, the gamepad's right face button
// and E close it (through OnClosed); an E that repeats is the use key that opened the screen, still
// held, and is taken without closing.
TAVRINBUILDING_API bool HandleScreenCloseKey(const FKeyEvent& Event, const FTavrinScreenClosedSignature& OnClosed);

// Whether a screen goes on showing what it shows: once that is gone it asks its owner to close it,
// on every call until the owner does, and answers false.
TAVRINBUILDING_API bool KeepScreenShowing(bool bShownStillThere, const FTavrinScreenClosedSignature& OnClosed);

// Appends each item that a tier of Set's pieces costs and Ids does not hold yet, in the set's order
// of pieces, tiers and cost lines; nothing without a set.
TAVRINBUILDING_API void AddCostItemIds(const UTavrinPieceSet* Set, TArray<FName>& Ids);
