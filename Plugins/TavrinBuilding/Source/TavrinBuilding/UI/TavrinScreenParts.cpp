/*
 * Stateless helpers: whatever they work on, from the widget tree to the id list, belongs to the
 * caller. The two closing helpers only broadcast the screen's closed event and report back through
 * their result; removing the screen is left to whoever listens.
 */
#include "UI/TavrinScreenParts.h"

#include "Blueprint/WidgetTree.h"
#include "Components/Border.h"
#include "Engine/Texture2D.h"
#include "Input/Events.h"
#include "InputCoreTypes.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinPieceSet.h"
#include "Data/TavrinSettings.h"
#include "UI/TavrinWidgetBlocks.h"

UBorder* MakeScreenRoot(UWidgetTree* WidgetTree, const FMargin& Padding, UTexture2D*& OutPanelTexture)
{
	if (!WidgetTree || WidgetTree->RootWidget)
	{
		return nullptr;
	}
	OutPanelTexture = UTavrinPieceSet::GetTexture(nullptr, ETavrinTextureKind::Panel);
	UBorder* Root = MakePanel(WidgetTree, OutPanelTexture, UTavrinSettings::Get()->Theme.Panel, Padding);
	WidgetTree->RootWidget = Root;
	return Root;
}

bool HandleScreenCloseKey(const FKeyEvent& Event, const FTavrinScreenClosedSignature& OnClosed)
{
	const FKey Key = Event.GetKey();
	// Has to precede the closing test, which also matches E and would close the screen while the
	// key that opened it is still held.
	if (Key == EKeys::E && Event.IsRepeat())
	{
		return true;
	}
	if (Key == EKeys::Escape || Key == EKeys::Gamepad_FaceButton_Right || Key == EKeys::E)
	{
		OnClosed.Broadcast();
		return true;
	}
	return false;
}

bool KeepScreenShowing(bool bShownStillThere, const FTavrinScreenClosedSignature& OnClosed)
{
	if (!bShownStillThere)
	{
		OnClosed.Broadcast();
	}
	return bShownStillThere;
}

void AddCostItemIds(const UTavrinPieceSet* Set, TArray<FName>& Ids)
{
	if (!Set)
	{
		return;
	}
	for (const UTavrinPieceDefinition* Piece : Set->GetAllPieces())
	{
		for (const FTavrinTier& Tier : Piece->Tiers)
		{
			for (const FTavrinItemCost& Line : Tier.Cost)
			{
				// Items shared by several pieces or tiers are added once, at their first
				// appearance.
				Ids.AddUnique(Line.ItemId);
			}
		}
	}
}
