// What a widget answers to an input event: handled (routing stops) or not.
#pragma once

#include "CoreMinimal.h"

class SLATECORE_API FReply
{
public:
	/** The event was handled: it goes no further. */
	static FReply Handled() { return FReply(true); }
	/** The event was not handled: it goes on to the next widget, in the end to the game. */
	static FReply Unhandled() { return FReply(false); }

	bool IsEventHandled() const { return bIsHandled; }

private:
	explicit FReply(bool bInIsHandled) : bIsHandled(bInIsHandled) {}

	bool bIsHandled;
};
