// What a player reads on a screen of the HUD, and where a row's button is: the session's stages log
// what their players saw and press buttons the way a player finds them, by their labels.
#pragma once

#include "CoreMinimal.h"

class UObject;
class UUserWidget;
class UWidget;

namespace TavrinDemoSessionScreenText
{
	/** The text of the screen's text block held in its member Name; empty when there is none. */
	FString TextMember(const UObject* Screen, const TCHAR* Name);

	/**
	 * The texts the screen draws, top to bottom, leaving out the buttons' labels; the texts of one
	 * horizontal row make one line ("Wood 100").
	 */
	TArray<FString> ScreenLines(const UUserWidget* Screen);

	/** The drawn button labelled Label in the screen's row whose text Item shows; none when there is none. */
	UWidget* FindInRow(const UUserWidget* Screen, const FString& Item, const FString& Label);
}
