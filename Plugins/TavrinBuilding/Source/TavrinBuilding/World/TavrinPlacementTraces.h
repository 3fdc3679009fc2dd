// What the placement rules' traces and rotations share: the channel every placement trace runs on,
// and the snapping of a yaw to a piece's rotation step. Internal to the subsystem's sources.
#pragma once

#include "CoreMinimal.h"
#include "Engine/EngineTypes.h"
#include "Data/TavrinSettings.h"

namespace TavrinPlacementTraces
{
	// The settings' trace channel; visibility when no settings object exists.
	inline ECollisionChannel GetTraceChannel()
	{
		const UTavrinSettings* Settings = UTavrinSettings::Get();
		return Settings ? Settings->TraceChannel.GetValue() : ECC_Visibility;
	}

	// The multiple of Step nearest to Yaw, halves rounding up.
	inline float SnapYaw(float Yaw, float Step)
	{
		return FMath::FloorToFloat((Yaw + Step * 0.5f) / Step) * Step;
	}
}
