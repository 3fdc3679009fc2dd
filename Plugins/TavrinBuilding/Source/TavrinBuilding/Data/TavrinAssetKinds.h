// Native-only keys of the interface sounds and wheel textures that piece sets and the settings
// provide. They never reach data or scripts, so they stay out of reflection; each kind names the
// property of the same stem (Place -> PlaceSound, WheelRing -> WheelRingTexture).
#pragma once

#include "CoreMinimal.h"

enum class ETavrinSoundKind : uint8
{
	Place,
	Invalid,
	Upgrade,
	Repair,
	Demolish,
	Collapse,
	Hit,
	BuildMode,
	Select,
	LockBeep,
	LockAccept,
	LockDeny,
	Swing
};

enum class ETavrinTextureKind : uint8
{
	WheelRing,
	Circle,
	Panel
};
