// Keyboard focus of each local player: the widget its keys go to, or none (the game's viewport has
// the focus then). The widget layer sets it (UWidget::SetKeyboardFocus) and clears it when the widget
// leaves the live tree; the player's input mode gives the focus back to the game. Kept in SlateCore,
// which every widget and the engine's player side reach.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"

struct SLATECORE_API FSlateUserFocus
{
	/** The widget with the keyboard focus of User (a local player controller), or none. */
	static UObject* GetFocusedWidget(const UObject* User);
	static void SetFocusedWidget(const UObject* User, UObject* Widget);
	/** Gives User's focus back to the game. */
	static void ClearFocus(const UObject* User);
	/** The user whose focus Widget has, or none. */
	static const UObject* FindUserFocusing(const UObject* Widget);
};
