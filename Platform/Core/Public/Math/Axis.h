// Names of the three axes, as the engine's matrix and transform accessors take them.
#pragma once

namespace EAxis
{
	enum Type
	{
		None,
		X,
		Y,
		Z,
	};
}
