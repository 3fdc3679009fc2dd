// Alignments and orientations shared by every panel.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "SlateEnums.generated.h"

// Fill comes first and is therefore 0, what a zeroed alignment means. Values are implicit:
// inserting an entry renumbers those after it.
UENUM(BlueprintType)
enum EHorizontalAlignment
{
	HAlign_Fill UMETA(DisplayName = "Fill"),
	HAlign_Left UMETA(DisplayName = "Left"),
	HAlign_Center UMETA(DisplayName = "Center"),
	HAlign_Right UMETA(DisplayName = "Right"),
};

// Follows the horizontal order: Fill 0, near edge 1, centre 2, far edge 3.
UENUM(BlueprintType)
enum EVerticalAlignment
{
	VAlign_Fill UMETA(DisplayName = "Fill"),
	VAlign_Top UMETA(DisplayName = "Top"),
	VAlign_Center UMETA(DisplayName = "Center"),
	VAlign_Bottom UMETA(DisplayName = "Bottom"),
};

UENUM(BlueprintType)
enum EOrientation
{
	Orient_Horizontal,
	Orient_Vertical,
};
