// The build HUD's life: its defaults, the binding to a builder and its melee component, the two
// screens and the input mode they ask for, and the per-frame tick. The tree, the refresh and the
// tutorial live in files of their own.
#include "UI/TavrinBuildHUDWidget.h"

#include "Components/CanvasPanel.h"
#include "Components/CanvasPanelSlot.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "Internationalization/Internationalization.h"
#include "Widgets/Layout/Anchors.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinPieceSet.h"
#include "Player/TavrinBuilderComponent.h"
#include "Player/TavrinMeleeComponent.h"
#include "UI/TavrinCupboardWidget.h"
#include "UI/TavrinKeypadWidget.h"
#include "UI/TavrinPieceWheelWidget.h"
#include "UI/TavrinScreenParts.h"
#include "World/TavrinCodeLockComponent.h"
#include "World/TavrinWard.h"

namespace
{
	// A class the HUD cannot use is replaced by the native one.
	template <typename T>
	void KeepNativeClass(TSubclassOf<T>& Class)
	{
		UClass* Current = Class.Get();
		// IsChildOf also accepts T's own class, so a property already set to the native class
		// stays as it is.
		if (!Current || !Current->IsChildOf(T::StaticClass()))
		{
			Class = T::StaticClass();
		}
	}

	// Screens stand centred on the root canvas, in front of every HUD element.
	void PlaceScreen(UCanvasPanel* Root, UUserWidget* Screen)
	{
		UCanvasPanelSlot* Slot = Root->AddChildToCanvas(Screen);
		if (Slot)
		{
			// Anchors and alignment are both the middle, so position zero puts the screen's centre
			// on the canvas centre whatever size the automatic sizing gives it.
			Slot->SetAnchors(FAnchors(0.5f, 0.5f, 0.5f, 0.5f));
			Slot->SetAlignment(FVector2D(0.5f, 0.5f));
			Slot->SetPosition(FVector2D(0.0f, 0.0f));
			Slot->SetAutoSize(true);
		}
	}
}

void UTavrinBuildHUDWidget::NativeOnInitialized()
{
	Super::NativeOnInitialized();

	// Each help list is filled only when it is empty, so lines set beforehand survive.
	if (ControlsOutside.Num() == 0)
	{
		ControlsOutside = {
			NSLOCTEXT("Tavrin", "CtrlBuild", "[B] Build mode    [Q] hold + [LMB]: what to build"),
			NSLOCTEXT("Tavrin", "CtrlUse", "[E] Use door / cupboard    [F] keypad"),
			NSLOCTEXT("Tavrin", "CtrlSwing", "[LMB] Swing the axe"),
			NSLOCTEXT("Tavrin", "CtrlHelpOutside", "[F1] hide help"),
		};
	}
	if (ControlsInside.Num() == 0)
	{
		ControlsInside = {
			NSLOCTEXT("Tavrin", "CtrlPlace", "[LMB] Place / apply tool"),
			NSLOCTEXT("Tavrin", "CtrlWheel", "[Q] hold, point, [LMB] select: what to build"),
			NSLOCTEXT("Tavrin", "CtrlCycle", "[Mouse wheel] or [1-9] next piece"),
			NSLOCTEXT("Tavrin", "CtrlRotate", "[R] rotate    [G] grid snap"),
			NSLOCTEXT("Tavrin", "CtrlTier", "[T] tier (wood / stone / metal)"),
			NSLOCTEXT("Tavrin", "CtrlHeight", "[PgUp / PgDn] foundation height"),
			NSLOCTEXT("Tavrin", "CtrlMode", "[H] tool: place / upgrade / repair / demolish"),
			NSLOCTEXT("Tavrin", "CtrlExit", "[B] or [RMB] leave build mode    [F1] hide help"),
		};
	}
	if (ControlsTesting.Num() == 0)
	{
		ControlsTesting = {
			NSLOCTEXT("Tavrin", "CtrlTest", "[F3] more resources    [F2] free building"),
			NSLOCTEXT("Tavrin", "CtrlTestSkip", "[F5] skip 6 hours of upkeep"),
			NSLOCTEXT("Tavrin", "CtrlAlt", "[Alt] hold: mouse pointer for the buttons"),
		};
	}
	if (WheelHint.IsEmpty())
	{
		WheelHint = NSLOCTEXT("Tavrin", "WheelFirstHint", "Hold [Q], point and click to choose what to build");
	}

	// Settled before the tree is built. The properties stay writable afterwards, which is why
	// OpenCupboard and OpenKeypad check their class again.
	KeepNativeClass(WheelClass);
	KeepNativeClass(KeypadClass);
	KeepNativeClass(CupboardClass);

	BuildWidgetTree();
}

void UTavrinBuildHUDWidget::NativeConstruct()
{
	Super::NativeConstruct();
	// A builder set before construction is kept.
	if (!Builder.IsValid())
	{
		SetBuilder(FindBuilder());
	}
}

void UTavrinBuildHUDWidget::NativeDestruct()
{
	// Without this the builder and the melee component would keep their bindings to a widget that
	// has been taken down.
	SetBuilder(nullptr);
	Super::NativeDestruct();
}

void UTavrinBuildHUDWidget::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	Super::NativeTick(MyGeometry, InDeltaTime);
	// The builder is held weakly, so a destroyed one turns invalid here and the search starts
	// over.
	if (!Builder.IsValid())
	{
		SetBuilder(FindBuilder());
	}
	UTavrinBuilderComponent* B = Builder.Get();
	if (B && !BoundMelee)
	{
		// A melee component added after the binding is bound once it appears.
		BindMelee(B->GetBuilderPawn());
	}
	// The flag is polled, not announced, so the cue is sent again every frame while it stays set.
	if (B && B->HasPickedOnWheel())
	{
		Advance(FName(TEXT("Wheel")), 1);
	}
	// Last, so that the frame already shows a builder or melee component bound above.
	Refresh();
}

UTavrinBuilderComponent* UTavrinBuildHUDWidget::FindBuilder() const
{
	if (UTavrinBuilderComponent* Bound = Builder.Get())
	{
		return Bound;
	}
	APlayerController* Controller = GetOwningPlayer();
	if (!Controller)
	{
		return nullptr;
	}
	if (UTavrinBuilderComponent* OnController = Controller->FindComponentByClass<UTavrinBuilderComponent>())
	{
		return OnController;
	}
	APawn* Pawn = Controller->GetPawn();
	return Pawn ? Pawn->FindComponentByClass<UTavrinBuilderComponent>() : nullptr;
}

// Undoes the old bindings before making new ones, so two builders never feed the same handlers.
// Null only unbinds; passing the same builder again rebinds it and collects the resource ids anew.
// Removals and additions must stay paired: an event bound without its removal would go on calling
// this HUD from the old builder.
void UTavrinBuildHUDWidget::SetBuilder(UTavrinBuilderComponent* InBuilder)
{
	if (UTavrinBuilderComponent* Old = Builder.Get())
	{
		Old->OnBuildModeChanged.RemoveDynamic(this, &UTavrinBuildHUDWidget::HandleBuildMode);
		Old->OnActionResult.RemoveDynamic(this, &UTavrinBuildHUDWidget::HandleResult);
		Old->OnKeypadRequested.RemoveDynamic(this, &UTavrinBuildHUDWidget::HandleKeypadRequest);
		Old->OnCupboardRequested.RemoveDynamic(this, &UTavrinBuildHUDWidget::HandleCupboardRequest);
		Old->OnLockResult.RemoveDynamic(this, &UTavrinBuildHUDWidget::HandleLockResult);
		Old->OnWardResult.RemoveDynamic(this, &UTavrinBuildHUDWidget::HandleWardResult);
	}
	// Not part of the block above, because the old builder may be gone while the melee component
	// still holds the binding.
	if (BoundMelee)
	{
		BoundMelee->OnHitResult.RemoveDynamic(this, &UTavrinBuildHUDWidget::HandleMeleeHit);
		BoundMelee = nullptr;
	}

	Builder = InBuilder;

	if (InBuilder)
	{
		InBuilder->OnBuildModeChanged.AddUniqueDynamic(this, &UTavrinBuildHUDWidget::HandleBuildMode);
		InBuilder->OnActionResult.AddUniqueDynamic(this, &UTavrinBuildHUDWidget::HandleResult);
		InBuilder->OnKeypadRequested.AddUniqueDynamic(this, &UTavrinBuildHUDWidget::HandleKeypadRequest);
		InBuilder->OnCupboardRequested.AddUniqueDynamic(this, &UTavrinBuildHUDWidget::HandleCupboardRequest);
		InBuilder->OnLockResult.AddUniqueDynamic(this, &UTavrinBuildHUDWidget::HandleLockResult);
		InBuilder->OnWardResult.AddUniqueDynamic(this, &UTavrinBuildHUDWidget::HandleWardResult);
		// Finds nothing while the pawn or its melee component is absent; NativeTick then tries
		// again.
		BindMelee(InBuilder->GetBuilderPawn());
		RebuildResourceItemIds(InBuilder);
	}

	// Passed on even when null, so the wheel is told when the HUD lets its builder go.
	if (Wheel)
	{
		Wheel->SetBuilder(InBuilder);
	}
}

// Without a pawn BoundMelee stays as it was. A pawn without the component sets it to null, so the
// tick asks again on the next frame.
void UTavrinBuildHUDWidget::BindMelee(APawn* Pawn)
{
	if (!Pawn)
	{
		return;
	}
	BoundMelee = Pawn->FindComponentByClass<UTavrinMeleeComponent>();
	if (BoundMelee)
	{
		BoundMelee->OnHitResult.AddUniqueDynamic(this, &UTavrinBuildHUDWidget::HandleMeleeHit);
	}
}

// Needs a non-null builder; SetBuilder calls it inside its own check.
void UTavrinBuildHUDWidget::RebuildResourceItemIds(UTavrinBuilderComponent* InBuilder)
{
	ResourceItemIds.Reset();
	AddCostItemIds(InBuilder->GetPieceSet(), ResourceItemIds);
}

void UTavrinBuildHUDWidget::RemoveScreens()
{
	if (Keypad)
	{
		Keypad->RemoveFromParent();
		// UpdateInputMode takes a non-null pointer as an open screen, so a removed screen must be
		// forgotten as well.
		Keypad = nullptr;
	}
	if (Cupboard)
	{
		Cupboard->RemoveFromParent();
		Cupboard = nullptr;
	}
}

// Closes whatever is open even when the request then fails, so a null ward or a missing builder
// ends with no screen and the input mode brought back in line. On success the mode is updated a
// second time, because the new screen now counts as open.
void UTavrinBuildHUDWidget::OpenCupboard(ATavrinWard* Ward)
{
	RemoveScreens();
	UpdateInputMode();
	UTavrinBuilderComponent* B = Builder.Get();
	UClass* Class = CupboardClass.Get();
	if (!Ward || !B || !Class || !Class->IsChildOf(UTavrinCupboardWidget::StaticClass()))
	{
		return;
	}
	// Without the HUD's own tree there is nowhere to show a screen.
	if (Root)
	{
		Cupboard = Cast<UTavrinCupboardWidget>(CreateWidget<UUserWidget>(this, Class));
		if (Cupboard)
		{
			PlaceScreen(Root, Cupboard);
			// When the screen raises OnClosed, HandleScreenClosed removes it and gives the input
			// back.
			Cupboard->OnClosed.AddUniqueDynamic(this, &UTavrinBuildHUDWidget::HandleScreenClosed);
			Cupboard->Setup(B, Ward);
		}
	}
	UpdateInputMode();
}

// Takes the same course as OpenCupboard, so a keypad replaces an open cupboard and the reverse.
void UTavrinBuildHUDWidget::OpenKeypad(UTavrinCodeLockComponent* Lock)
{
	RemoveScreens();
	UpdateInputMode();
	UTavrinBuilderComponent* B = Builder.Get();
	UClass* Class = KeypadClass.Get();
	if (!Lock || !B || !Class || !Class->IsChildOf(UTavrinKeypadWidget::StaticClass()))
	{
		return;
	}
	if (Root)
	{
		Keypad = Cast<UTavrinKeypadWidget>(CreateWidget<UUserWidget>(this, Class));
		if (Keypad)
		{
			PlaceScreen(Root, Keypad);
			Keypad->OnClosed.AddUniqueDynamic(this, &UTavrinBuildHUDWidget::HandleScreenClosed);
			Keypad->Setup(B, Lock);
		}
	}
	UpdateInputMode();
}

void UTavrinBuildHUDWidget::CloseScreens()
{
	RemoveScreens();
	UpdateInputMode();
}

void UTavrinBuildHUDWidget::HandleScreenClosed()
{
	CloseScreens();
}

void UTavrinBuildHUDWidget::HandleKeypadRequest(UTavrinCodeLockComponent* Lock)
{
	OpenKeypad(Lock);
}

void UTavrinBuildHUDWidget::HandleCupboardRequest(ATavrinWard* Ward)
{
	OpenCupboard(Ward);
}

UTavrinKeypadWidget* UTavrinBuildHUDWidget::GetKeypad() const
{
	return Keypad;
}

UTavrinCupboardWidget* UTavrinBuildHUDWidget::GetCupboard() const
{
	return Cupboard;
}

void UTavrinBuildHUDWidget::SetPointerMode(bool bEnabled)
{
	// Releasing the key while a screen is open leaves the pointer shown, since UpdateInputMode
	// joins both reasons.
	bPointerMode = bEnabled;
	UpdateInputMode();
}

void UTavrinBuildHUDWidget::ToggleControls()
{
	bShowControls = !bShowControls;
}

void UTavrinBuildHUDWidget::UpdateInputMode()
{
	const bool bWantsPointer = Keypad != nullptr || Cupboard != nullptr || bPointerMode;
	// The builder's flag is rewritten on every call: the character's look and action keys read it.
	if (UTavrinBuilderComponent* B = Builder.Get())
	{
		B->SetUIOpen(bWantsPointer);
	}
	APlayerController* Controller = GetOwningPlayer();
	// The controller is touched only on a change, so repeated calls don't reset its input mode.
	// Without a controller bPointerApplied keeps its value, and a later call can still apply the
	// mode.
	if (!Controller || bWantsPointer == bPointerApplied)
	{
		return;
	}
	bPointerApplied = bWantsPointer;
	Controller->bShowMouseCursor = bWantsPointer;
	if (bWantsPointer)
	{
		// Input the UI leaves unhandled still reaches the game, so game keys can work beside the
		// pointer.
		FInputModeGameAndUI Mode;
		Mode.SetLockMouseToViewportBehavior(EMouseLockMode::DoNotLock);
		Mode.SetHideCursorDuringCapture(false);
		Controller->SetInputMode(Mode);
	}
	else
	{
		Controller->SetInputMode(FInputModeGameOnly());
	}
}
