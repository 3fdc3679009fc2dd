// expect: 6: reflected types need '#include "MissingGeneratedInclude.generated.h"'
#pragma once
#include "UObject/ObjectMacros.h"
#include "SomethingElse.generated.h"

UENUM()
enum class EForgotten : uint8
{
	A,
	B
};
