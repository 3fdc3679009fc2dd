// The arithmetic of placing children, shared by every panel of the layout pass: one axis at a time.
#pragma once

#include "CoreMinimal.h"

namespace TavrinLayout
{
	enum class EAxisAlign : uint8
	{
		Fill,
		Start,
		Center,
		End,
	};

	/** Where a child sits along one axis of the room its slot gives it. */
	struct FAxisPlacement
	{
		float Offset = 0.f;
		float Size = 0.f;
	};

	/**
	 * A child in Allotted units of room less its padding: filling that room, or at its desired size
	 * (never more than the room) at the start, centre or end. Room smaller than the padding is no room.
	 */
	inline FAxisPlacement AlignAxis(EAxisAlign Align, float Allotted, float PaddingStart, float PaddingEnd, float Desired)
	{
		const float Available = FMath::Max(0.f, Allotted - PaddingStart - PaddingEnd);
		if (Align == EAxisAlign::Fill)
		{
			return {PaddingStart, Available};
		}
		const float Size = FMath::Max(0.f, FMath::Min(Desired, Available));
		switch (Align)
		{
		case EAxisAlign::Center:
			return {PaddingStart + (Available - Size) * 0.5f, Size};
		case EAxisAlign::End:
			return {PaddingStart + Available - Size, Size};
		default:
			return {PaddingStart, Size};
		}
	}

	/** A slot of a box along the box's axis. */
	struct FBoxSlotAlong
	{
		bool bFill = false;
		float Weight = 0.f;
		/** The child's desired size along the axis. */
		float Desired = 0.f;
		/** Both paddings along the axis. */
		float Padding = 0.f;
	};

	/**
	 * The room of each slot along a box of Allotted units, paddings included: automatic slots take
	 * their desired size, fill slots share what is left after every automatic slot and every padding,
	 * by weight. A weight that is not a finite positive number takes no share.
	 */
	inline TArray<float> DistributeAlong(const TArray<FBoxSlotAlong>& Slots, float Allotted)
	{
		float Fixed = 0.f;
		float Weights = 0.f;
		for (const FBoxSlotAlong& Slot : Slots)
		{
			Fixed += Slot.Padding + (Slot.bFill ? 0.f : Slot.Desired);
			if (Slot.bFill && FMath::IsFinite(Slot.Weight) && Slot.Weight > 0.f)
			{
				Weights += Slot.Weight;
			}
		}
		const float Rest = FMath::Max(0.f, Allotted - Fixed);
		TArray<float> Sizes;
		Sizes.Reserve(Slots.Num());
		for (const FBoxSlotAlong& Slot : Slots)
		{
			float Size = Slot.Padding;
			if (!Slot.bFill)
			{
				Size += Slot.Desired;
			}
			else if (Weights > 0.f && FMath::IsFinite(Slot.Weight) && Slot.Weight > 0.f)
			{
				Size += Rest * Slot.Weight / Weights;
			}
			Sizes.Add(Size);
		}
		return Sizes;
	}
}
