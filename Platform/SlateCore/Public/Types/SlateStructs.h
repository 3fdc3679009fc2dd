// A size that may be left unset (the widget's own size is used then).
#pragma once

#include "CoreMinimal.h"

struct FOptionalSize
{
	/** Unset. */
	FOptionalSize() {}
	FOptionalSize(const float SpecifiedSize) : Size(SpecifiedSize), bIsSet(true) {}

	bool IsSet() const { return bIsSet; }
	/** The size; 0 when unset. */
	float Get() const { return bIsSet ? Size : 0.0f; }

	bool operator==(const FOptionalSize& Other) const { return bIsSet == Other.bIsSet && (!bIsSet || Size == Other.Size); }
	bool operator!=(const FOptionalSize& Other) const { return !(*this == Other); }

private:
	float Size = 0.0f;
	bool bIsSet = false;
};
