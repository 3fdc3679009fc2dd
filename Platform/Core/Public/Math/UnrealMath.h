// Every math type of the core module in one include, as the engine's umbrella header.
#pragma once

#include "Math/NumericLimits.h"
#include "Math/UnrealMathUtility.h"
#include "Math/Axis.h"
#include "Math/Vector.h"
#include "Math/Vector2D.h"
#include "Math/IntVector.h"
#include "Math/IntPoint.h"
#include "Math/Rotator.h"
#include "Math/Quat.h"
#include "Math/Matrix.h"
#include "Math/RotationMatrix.h"
#include "Math/Transform.h"
#include "Math/Box.h"
#include "Math/Color.h"
