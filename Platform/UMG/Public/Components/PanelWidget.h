// A widget with children, each in a slot of the panel's slot class.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Components/Widget.h"
#include "PanelWidget.generated.h"

class UPanelSlot;

UCLASS(Abstract)
class UMG_API UPanelWidget : public UWidget
{
	GENERATED_BODY()

public:
	int32 GetChildrenCount() const { return Slots.Num(); }
	UWidget* GetChildAt(int32 Index) const;
	TArray<UWidget*> GetAllChildren() const;
	int32 GetChildIndex(const UWidget* Content) const;
	bool HasChild(UWidget* Content) const { return GetChildIndex(Content) != INDEX_NONE; }
	bool HasAnyChildren() const { return Slots.Num() > 0; }
	bool CanHaveMultipleChildren() const { return bCanHaveMultipleChildren; }

	/**
	 * Adds Content in a new slot, after taking it out of its old parent; none when Content is none or
	 * the panel holds one child at most and has it.
	 */
	UPanelSlot* AddChild(UWidget* Content);
	bool RemoveChildAt(int32 Index);
	bool RemoveChild(UWidget* Content);
	void ClearChildren();

	const TArray<UPanelSlot*>& GetSlots() const { return Slots; }

protected:
	virtual UClass* GetSlotClass() const;
	virtual void OnSlotAdded(UPanelSlot* /*InSlot*/) {}
	virtual void OnSlotRemoved(UPanelSlot* /*InSlot*/) {}

	UPROPERTY(Instanced)
	TArray<UPanelSlot*> Slots;

	bool bCanHaveMultipleChildren = true;
};
