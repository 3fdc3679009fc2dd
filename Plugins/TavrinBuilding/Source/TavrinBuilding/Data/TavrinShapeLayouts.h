// The automatic layouts of the standard shapes: what ApplyShape appends to a definition once it
// has emptied the generated arrays and reset the flags.
#pragma once

#include "CoreMinimal.h"

class UTavrinPieceDefinition;

namespace TavrinShapeLayouts
{
	// Appends the layout of Definition's Shape, computed from its Size, Height and FoundationDepth,
	// and sets the flags that shape turns on. Custom appends nothing.
	void AppendLayout(UTavrinPieceDefinition& Definition);
}
