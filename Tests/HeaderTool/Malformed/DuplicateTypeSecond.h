// expect: 7: type 'ETwice' is already declared at
#pragma once
#include "UObject/ObjectMacros.h"
#include "DuplicateTypeSecond.generated.h"

// The same name in another header of the module.
UENUM()
enum class ETwice : uint8
{
	Two
};
