// expect: 5: '#include "Math/Vector.h"' after 'MisplacedGeneratedInclude.generated.h'
#pragma once
#include "UObject/ObjectMacros.h"
#include "MisplacedGeneratedInclude.generated.h"
#include "Math/Vector.h"

USTRUCT()
struct FLateInclude
{
	GENERATED_BODY()
};
