// How lines of text sit within the width they are given.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "TextLayout.generated.h"

UENUM(BlueprintType)
namespace ETextJustify
{
	enum Type
	{
		/** Each line starts at the left edge. */
		Left,
		/** Each line is centred. */
		Center,
		/** Each line ends at the right edge. */
		Right,
	};
}

UENUM(BlueprintType)
namespace ETextWrappingPolicy
{
	enum Type
	{
		DefaultWrapping,
		AllowPerCharacterWrapping,
	};
}
