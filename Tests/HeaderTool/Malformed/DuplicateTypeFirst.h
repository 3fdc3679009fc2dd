/*
 * Declares ETwice once, so that the second declaration in DuplicateTypeSecond.h is the duplicate.
 */
#pragma once
#include "UObject/ObjectMacros.h"
#include "DuplicateTypeFirst.generated.h"

UENUM()
enum class ETwice : uint8
{
	One
};
