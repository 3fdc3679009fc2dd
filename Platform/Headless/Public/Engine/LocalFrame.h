// One frame of a machine with local players, in the order the engine's loop runs it: the world ticks
// (its network layer reads before and sends after, as the network host does), then on each local
// player's viewport the user widgets tick, depth first, parents before children, only where drawn
// (each widget's visibility read when the pass reaches it), then the viewport is laid out at its size
// (Layout/WidgetLayout.h), so that what a tick changed is measured and placed in the same frame. A focused
// widget that has left the live tree or is no longer drawn loses the focus at the end of the widget
// tick, so that keys go to the game. A machine without a local player (a dedicated server) ticks no
// widget.
#pragma once

#include "CoreMinimal.h"

class UWorld;

class HEADLESS_API FLocalFrame
{
public:
	/** A standalone world's frame: its tick, then its viewports. */
	static void Run(UWorld* World, float DeltaSeconds);
	/** What follows the world's tick: every local player's widgets, then their layout. */
	static void UpdateViewports(UWorld* World, float DeltaSeconds);
};
