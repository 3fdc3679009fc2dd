// The arranging half of the layout pass: each widget's geometry from its parent's, top down, once
// the whole tree has been measured.
#include "Layout/WidgetLayout.h"

#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetTestAccess.h"
#include "Blueprint/WidgetTree.h"
#include "Components/CanvasPanel.h"
#include "Components/CanvasPanelSlot.h"
#include "Components/HorizontalBox.h"
#include "Components/HorizontalBoxSlot.h"
#include "Components/Overlay.h"
#include "Components/OverlaySlot.h"
#include "Components/UniformGridPanel.h"
#include "Components/UniformGridSlot.h"
#include "Components/VerticalBox.h"
#include "Components/VerticalBoxSlot.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Layout/Geometry.h"
#include "Layout/LayoutWidgets.h"

namespace TavrinLayout
{
	namespace
	{
		// Declared ahead because the recursion runs both ways: Arrange calls the panel functions
		// below, and they come back to it through ArrangeChild, one tree level deeper each time.
		void Arrange(UWidget* Widget, const FGeometry& Geometry);

		/** Arranges a child at Offset (in the parent's units) of the parent's geometry. */
		void ArrangeChild(UWidget* Child, const FGeometry& Parent, const FVector2D& Offset, const FVector2D& Size)
		{
			// TakesSpace is false for null as well as for a collapsed widget, so callers may pass
			// an empty slot's content or a missing root. A skipped child gets no new geometry, and
			// neither does its subtree.
			if (TakesSpace(Child))
			{
				Arrange(Child, FGeometry(Offset, Parent.GetAbsolutePosition(), Size, Parent.GetScale()));
			}
		}

		// Turns a room, the part of the parent a child may use, into the child's own offset and
		// size. PlaceInRoom answers relative to the room, so RoomOffset is added: a room starting
		// at 100 with the child 8 into it puts the child at 108 in the parent. The child must have
		// been measured already.
		void ArrangeInRoom(UWidget* Child, const FGeometry& Parent, const FVector2D& RoomOffset, const FVector2D& Room, const FMargin& Padding, EHorizontalAlignment HAlign, EVerticalAlignment VAlign)
		{
			// Tested before the desired size is read, since overlays and grids pass their slot
			// content on unchecked and it may be null.
			if (!TakesSpace(Child))
			{
				return;
			}
			FVector2D Offset;
			FVector2D Size;
			PlaceInRoom(Room, Padding, HAlign, VAlign, Child->GetDesiredSize(), Offset, Size);
			ArrangeChild(Child, Parent, RoomOffset + Offset, Size);
		}

		// Works in two passes: the first collects what each slot asks for along the box's axis,
		// the second hands out the rooms one after another. The vertical and the horizontal box
		// share it, bHorizontal choosing which axis is the running one.
		template <typename SlotType>
		void ArrangeBox(const UPanelWidget* Box, const FGeometry& Geometry, bool bHorizontal)
		{
			TArray<const SlotType*> Slots;
			TArray<FBoxSlotAlong> Along;
			for (UPanelSlot* PanelSlot : Box->GetSlots())
			{
				const SlotType* Slot = Cast<SlotType>(PanelSlot);
				// A skipped slot gets no entry in either array, so a collapsed child takes no
				// share of the length and Slots, Along and Rooms stay matched by index.
				if (!Slot || !TakesSpace(Slot->Content))
				{
					continue;
				}
				const FVector2D Desired = Slot->Content->GetDesiredSize();
				FBoxSlotAlong& Entry = Along.AddDefaulted_GetRef();
				Entry.bFill = Slot->Size.SizeRule == ESlateSizeRule::Fill;
				Entry.Weight = Slot->Size.Value;
				Entry.Desired = bHorizontal ? Desired.X : Desired.Y;
				// Only the padding along the box's axis counts towards the length; the padding
				// across it comes in when ArrangeInRoom gets the slot's whole margin.
				Entry.Padding = bHorizontal ? Slot->Padding.Left + Slot->Padding.Right : Slot->Padding.Top + Slot->Padding.Bottom;
				Slots.Add(Slot);
			}
			const FVector2D Size = Geometry.GetLocalSize();
			const TArray<float> Rooms = DistributeAlong(Along, bHorizontal ? Size.X : Size.Y);
			float Cursor = 0.f;
			for (int32 Index = 0; Index < Slots.Num(); ++Index)
			{
				const SlotType* Slot = Slots[Index];
				const FVector2D RoomOffset = bHorizontal ? FVector2D(Cursor, 0.f) : FVector2D(0.f, Cursor);
				// Across its axis, each child has the full size of the box as its room.
				const FVector2D Room = bHorizontal ? FVector2D(Rooms[Index], Size.Y) : FVector2D(Size.X, Rooms[Index]);
				ArrangeInRoom(Slot->Content, Geometry, RoomOffset, Room, Slot->Padding, Slot->HorizontalAlignment, Slot->VerticalAlignment);
				// The cursor moves by the whole room, not by the size the child took in it: after
				// rooms of 30 and 70 the third slot starts at 100, however small the first two
				// children are.
				Cursor += Rooms[Index];
			}
		}

		// Anchors give a child's offset and size directly, so there is no room to align in and
		// ArrangeInRoom is not used. Children are placed independently of each other and may
		// overlap or reach outside the canvas.
		void ArrangeCanvas(const UCanvasPanel* Canvas, const FGeometry& Geometry)
		{
			const FVector2D Parent = Geometry.GetLocalSize();
			for (UPanelSlot* PanelSlot : Canvas->GetSlots())
			{
				const UCanvasPanelSlot* Slot = Cast<UCanvasPanelSlot>(PanelSlot);
				if (!Slot || !TakesSpace(Slot->Content))
				{
					continue;
				}
				const FAnchorData& Layout = Slot->LayoutData;
				const FVector2D Desired = Slot->Content->GetDesiredSize();
				// A point-anchored axis: the offset's start is the position from the anchor and its end
				// the size, the alignment the fraction of the size before the position. A stretched
				// axis: the offsets are the distances in from the two anchors.
				auto Axis = [](float ParentSize, float AnchorMin, float AnchorMax, float OffsetStart, float OffsetEnd, float Alignment, bool bAutoSize, float DesiredAlong)
				{
					FAxisPlacement Placement;
					if (AnchorMin == AnchorMax)
					{
						// The size must be settled first because the offset subtracts a fraction
						// of it. With a parent of 1000, anchor 0.5, offsets 20 and 200 and
						// alignment 0.5, the size is 200 and the offset 500 + 20 - 100 = 420.
						Placement.Size = bAutoSize ? DesiredAlong : OffsetEnd;
						Placement.Offset = AnchorMin * ParentSize + OffsetStart - Alignment * Placement.Size;
					}
					else
					{
						Placement.Offset = AnchorMin * ParentSize + OffsetStart;
						// With a parent of 1000, anchors 0.25 and 0.75 and offsets 10 and 30, the
						// child starts at 260 and is 750 - 30 - 260 = 460 long. Offsets that cross
						// give a size of zero instead of a negative one. Alignment and auto size
						// have no effect on a stretched axis.
						Placement.Size = FMath::Max(0.f, AnchorMax * ParentSize - OffsetEnd - Placement.Offset);
					}
					return Placement;
				};
				// The axes are decided separately, so a child can stretch across the canvas and
				// still have a fixed height.
				const FAxisPlacement X = Axis(Parent.X, Layout.Anchors.Minimum.X, Layout.Anchors.Maximum.X, Layout.Offsets.Left, Layout.Offsets.Right, Layout.Alignment.X, Slot->bAutoSize, Desired.X);
				const FAxisPlacement Y = Axis(Parent.Y, Layout.Anchors.Minimum.Y, Layout.Anchors.Maximum.Y, Layout.Offsets.Top, Layout.Offsets.Bottom, Layout.Alignment.Y, Slot->bAutoSize, Desired.Y);
				ArrangeChild(Slot->Content, Geometry, FVector2D(X.Offset, Y.Offset), FVector2D(X.Size, Y.Size));
			}
		}

		// Each child gets the whole overlay as its room, so children lie over one another.
		void ArrangeOverlay(const UOverlay* Overlay, const FGeometry& Geometry)
		{
			for (UPanelSlot* PanelSlot : Overlay->GetSlots())
			{
				if (const UOverlaySlot* Slot = Cast<UOverlaySlot>(PanelSlot))
				{
					ArrangeInRoom(Slot->Content, Geometry, FVector2D::ZeroVector, Geometry.GetLocalSize(), Slot->Padding, Slot->HorizontalAlignment, Slot->VerticalAlignment);
				}
			}
		}

		// Sizes the grid from its children first, then places them. In a grid of 300 by 100 whose
		// furthest child is at column 2, row 1, there are 3 columns and 2 rows, the cells are 100
		// by 50 and that child's cell starts at (200, 50).
		void ArrangeGrid(const UUniformGridPanel* Grid, const FGeometry& Geometry)
		{
			int32 Columns = 0;
			int32 Rows = 0;
			for (UPanelSlot* PanelSlot : Grid->GetSlots())
			{
				const UUniformGridSlot* Slot = Cast<UUniformGridSlot>(PanelSlot);
				// Collapsed children do not extend the grid, so the remaining cells grow when the
				// outermost child collapses.
				if (Slot && TakesSpace(Slot->Content))
				{
					Columns = FMath::Max(Columns, Slot->Column + 1);
					Rows = FMath::Max(Rows, Slot->Row + 1);
				}
			}
			// Without a child that takes space there is nothing to place, and the division below
			// would be by zero.
			if (Columns == 0 || Rows == 0)
			{
				return;
			}
			// The grid's room is shared equally between its cells.
			const FVector2D Cell(Geometry.GetLocalSize().X / Columns, Geometry.GetLocalSize().Y / Rows);
			for (UPanelSlot* PanelSlot : Grid->GetSlots())
			{
				if (const UUniformGridSlot* Slot = Cast<UUniformGridSlot>(PanelSlot))
				{
					const FVector2D CellOffset(Cell.X * Slot->Column, Cell.Y * Slot->Row);
					ArrangeInRoom(Slot->Content, Geometry, CellOffset, Cell, Grid->SlotPadding, Slot->HorizontalAlignment, Slot->VerticalAlignment);
				}
			}
		}

		// Records the widget's geometry, then passes room on to its children according to its
		// kind. A widget of no kind listed here is treated as a leaf.
		void Arrange(UWidget* Widget, const FGeometry& Geometry)
		{
			FWidgetTestAccess::SetCachedGeometry(Widget, Geometry);
			FContentPlacement Placement;
			if (GetContentPlacement(Widget, Placement))
			{
				ArrangeInRoom(Placement.Content, Geometry, FVector2D::ZeroVector, Geometry.GetLocalSize(), Placement.Padding, Placement.HorizontalAlignment, Placement.VerticalAlignment);
			}
			else if (const UUserWidget* User = Cast<UUserWidget>(Widget))
			{
				if (User->WidgetTree)
				{
					// The root widget fills its user widget, with no padding or alignment between
					// them.
					ArrangeChild(User->WidgetTree->RootWidget, Geometry, FVector2D::ZeroVector, Geometry.GetLocalSize());
				}
			}
			else if (const UCanvasPanel* Canvas = Cast<UCanvasPanel>(Widget))
			{
				ArrangeCanvas(Canvas, Geometry);
			}
			else if (const UVerticalBox* VerticalBox = Cast<UVerticalBox>(Widget))
			{
				ArrangeBox<UVerticalBoxSlot>(VerticalBox, Geometry, false);
			}
			else if (const UHorizontalBox* HorizontalBox = Cast<UHorizontalBox>(Widget))
			{
				ArrangeBox<UHorizontalBoxSlot>(HorizontalBox, Geometry, true);
			}
			else if (const UOverlay* Overlay = Cast<UOverlay>(Widget))
			{
				ArrangeOverlay(Overlay, Geometry);
			}
			else if (const UUniformGridPanel* Grid = Cast<UUniformGridPanel>(Widget))
			{
				ArrangeGrid(Grid, Geometry);
			}
		}
	}
}

void FWidgetLayout::LayOutWidget(UWidget* Widget, const FVector2D& Position, const FVector2D& Size)
{
	if (!TavrinLayout::TakesSpace(Widget))
	{
		return;
	}
	// Measuring has to come first: ArrangeInRoom, the boxes and auto-sized canvas children read
	// the desired sizes it writes.
	TavrinLayout::MeasureTree(Widget);
	TavrinLayout::Arrange(Widget, FGeometry(Position, FVector2D::ZeroVector, Size, 1.f));
}

// Finds the size to use and leaves the work to the overload that takes one. Without a player,
// world or viewport the default size stands.
void FWidgetLayout::LayOutViewport(const APlayerController* Player)
{
	FVector2D ViewportSize = GetDefaultViewportSize();
	const UWorld* World = Player ? Player->GetWorld() : nullptr;
	if (const UGameViewportClient* Viewport = World ? World->GetGameViewport() : nullptr)
	{
		Viewport->GetViewportSize(ViewportSize);
	}
	LayOutViewport(Player, ViewportSize);
}

// Goes by the viewport's own widget list, so no player is needed.
void FWidgetLayout::LayOutViewport(const UGameViewportClient* Viewport)
{
	if (!Viewport)
	{
		return;
	}
	FVector2D ViewportSize = GetDefaultViewportSize();
	Viewport->GetViewportSize(ViewportSize);
	for (UUserWidget* Widget : FWidgetTestAccess::GetViewportWidgets(Viewport))
	{
		LayOutWidget(Widget, FVector2D::ZeroVector, ViewportSize);
	}
}

void FWidgetLayout::LayOutViewport(const APlayerController* Player, const FVector2D& ViewportSize)
{
	for (UUserWidget* Widget : FWidgetTestAccess::GetViewportWidgets(Player))
	{
		// Each widget is laid out over the full viewport from its origin; they do not share the
		// room between them.
		LayOutWidget(Widget, FVector2D::ZeroVector, ViewportSize);
	}
}
