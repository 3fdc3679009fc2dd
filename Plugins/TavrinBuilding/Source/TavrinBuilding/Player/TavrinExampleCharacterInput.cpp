// The example character's complete input scheme, bound directly by key: keyboard and mouse, and a
// gamepad beside them. Every handler reads the builder's flags when it runs, so one key can mean
// different things with the wheel open, in build mode or while a screen holds the pointer.
#include "Player/TavrinExampleCharacter.h"

#include "Components/InputComponent.h"
#include "GameFramework/PlayerController.h"

namespace
{
	// How many hours the upkeep skip key moves the upkeep clock on.
	constexpr float SkipUpkeepHours = 6.0f;

	// How far the height keys raise or lower the next placement.
	constexpr float HeightStep = 25.0f;

	// The gamepad's look speed against the mouse's.
	constexpr float StickYawScale = 2.2f;
	constexpr float StickPitchScale = 1.6f;

	// The number keys, by the hotbar slot each selects.
	const TArray<FKey>& GetSlotKeys()
	{
		// The position in this list is the slot index SlotKey selects: One is 0, Nine is 8. Built
		// on the first call, so it does not depend on the initialisation order of the static EKeys
		// objects.
		static const TArray<FKey> Keys = { EKeys::One, EKeys::Two, EKeys::Three, EKeys::Four, EKeys::Five, EKeys::Six, EKeys::Seven, EKeys::Eight, EKeys::Nine };
		return Keys;
	}
}

void ATavrinExampleCharacter::SetupPlayerInputComponent(UInputComponent* PlayerInputComponent)
{
	Super::SetupPlayerInputComponent(PlayerInputComponent);
	if (!PlayerInputComponent)
	{
		return;
	}
	UInputComponent& Input = *PlayerInputComponent;

	// Axis bindings call their handler every frame, also with 0, so the handlers must tolerate a
	// resting stick or mouse.
	Input.BindAxisKey(EKeys::Gamepad_LeftY, this, &ThisClass::MoveForward);
	Input.BindAxisKey(EKeys::Gamepad_LeftX, this, &ThisClass::MoveRight);
	Input.BindAxisKey(EKeys::MouseX, this, &ThisClass::LookMouseX);
	Input.BindAxisKey(EKeys::MouseY, this, &ThisClass::LookMouseY);
	Input.BindAxisKey(EKeys::Gamepad_RightX, this, &ThisClass::LookStickX);
	Input.BindAxisKey(EKeys::Gamepad_RightY, this, &ThisClass::LookStickY);

	// The space bar jumps even with the wheel open; the gamepad's bottom button goes through
	// ConfirmOrJump instead. Both releases end the jump, which does no harm when the press
	// confirmed a wheel entry.
	Input.BindKey(EKeys::SpaceBar, IE_Pressed, this, &ThisClass::Jump);
	Input.BindKey(EKeys::SpaceBar, IE_Released, this, &ThisClass::StopJumping);
	Input.BindKey(EKeys::Gamepad_FaceButton_Bottom, IE_Pressed, this, &ThisClass::ConfirmOrJump);
	Input.BindKey(EKeys::Gamepad_FaceButton_Bottom, IE_Released, this, &ThisClass::StopJumping);
	Input.BindKey(EKeys::B, IE_Pressed, this, &ThisClass::ToggleBuildKey);
	Input.BindKey(EKeys::Gamepad_FaceButton_Right, IE_Pressed, this, &ThisClass::BackOrToggleBuild);

	// Keys bound in pairs: the keyboard's and the gamepad's for one action.
	const auto BindPair = [&Input, this](const FKey& First, const FKey& Second, EInputEvent Event, void (ThisClass::*Handler)())
	{
		Input.BindKey(First, Event, this, Handler);
		Input.BindKey(Second, Event, this, Handler);
	};
	BindPair(EKeys::LeftMouseButton, EKeys::Gamepad_RightTrigger, IE_Pressed, &ThisClass::PrimaryKey);
	Input.BindKey(EKeys::RightMouseButton, IE_Pressed, this, &ThisClass::SecondaryKey);
	// Press and release are bound separately, because the builder needs to hear when the wheel key
	// is let go.
	BindPair(EKeys::Q, EKeys::Gamepad_LeftShoulder, IE_Pressed, &ThisClass::WheelKeyDown);
	BindPair(EKeys::Q, EKeys::Gamepad_LeftShoulder, IE_Released, &ThisClass::WheelKeyUp);
	BindPair(EKeys::R, EKeys::Gamepad_RightShoulder, IE_Pressed, &ThisClass::RotateKey);
	BindPair(EKeys::MouseScrollUp, EKeys::Gamepad_DPad_Left, IE_Pressed, &ThisClass::PreviousPieceKey);
	BindPair(EKeys::MouseScrollDown, EKeys::Gamepad_DPad_Right, IE_Pressed, &ThisClass::NextPieceKey);
	BindPair(EKeys::T, EKeys::Gamepad_RightThumbstick, IE_Pressed, &ThisClass::NextTierKey);
	BindPair(EKeys::H, EKeys::Gamepad_FaceButton_Top, IE_Pressed, &ThisClass::ToolModeKey);
	BindPair(EKeys::G, EKeys::Gamepad_LeftThumbstick, IE_Pressed, &ThisClass::GridSnapKey);
	BindPair(EKeys::PageUp, EKeys::Gamepad_DPad_Up, IE_Pressed, &ThisClass::RaiseKey);
	BindPair(EKeys::PageDown, EKeys::Gamepad_DPad_Down, IE_Pressed, &ThisClass::LowerKey);
	BindPair(EKeys::E, EKeys::Gamepad_FaceButton_Left, IE_Pressed, &ThisClass::UseOrGather);

	Input.BindKey(EKeys::V, IE_Pressed, this, &ThisClass::ToggleViewKey);
	Input.BindKey(EKeys::F1, IE_Pressed, this, &ThisClass::HelpKey);
	Input.BindKey(EKeys::F2, IE_Pressed, this, &ThisClass::FreeBuildKey);
	Input.BindKey(EKeys::F3, IE_Pressed, this, &ThisClass::TestResourcesKey);
	Input.BindKey(EKeys::F5, IE_Pressed, this, &ThisClass::SkipUpkeepKey);
	Input.BindKey(EKeys::F, IE_Pressed, this, &ThisClass::KeypadKey);
	Input.BindKey(EKeys::LeftAlt, IE_Pressed, this, &ThisClass::PointerKeyPressed);
	Input.BindKey(EKeys::LeftAlt, IE_Released, this, &ThisClass::PointerKeyReleased);

	for (const FKey& Key : GetSlotKeys())
	{
		// This handler form receives the key that was pressed, so one function serves the whole
		// row.
		Input.BindKey(Key, IE_Pressed, this, &ThisClass::SlotKey);
	}
}

void ATavrinExampleCharacter::LookMouseX(float Value)
{
	// An open screen comes first: the mouse then belongs to its pointer and must turn neither the
	// view nor the wheel.
	if (IsUIOpen())
	{
		return;
	}
	if (IsWheelOpen())
	{
		// No null test is needed, as IsWheelOpen is true only with a live builder. The mouse
		// passes a movement of one axis at a time, marked false to tell it from a stick position.
		GetLiveBuilder()->AddWheelInput(FVector2D(Value, 0.0f), false);
		return;
	}
	AddControllerYawInput(Value);
}

void ATavrinExampleCharacter::LookMouseY(float Value)
{
	if (IsUIOpen())
	{
		return;
	}
	if (IsWheelOpen())
	{
		GetLiveBuilder()->AddWheelInput(FVector2D(0.0f, Value), false);
		return;
	}
	// With the engine's default pitch scale, which is negative, the minus sign makes an upward
	// push look up. The wheel above gets the unchanged sign.
	AddControllerPitchInput(-Value);
}

void ATavrinExampleCharacter::LookStickX(float Value)
{
	if (IsUIOpen())
	{
		return;
	}
	if (IsWheelOpen())
	{
		// Stored, not sent, because X and Y arrive in separate calls; SteerWheel passes them on as
		// one vector in Tick.
		GamepadWheelStick.X = Value;
		return;
	}
	// A fully pushed stick gives 2.2 here and 1.6 for the pitch, so turning is quicker than
	// tilting.
	AddControllerYawInput(StickYawScale * Value);
}

void ATavrinExampleCharacter::LookStickY(float Value)
{
	if (IsUIOpen())
	{
		return;
	}
	if (IsWheelOpen())
	{
		GamepadWheelStick.Y = Value;
		return;
	}
	AddControllerPitchInput(-StickPitchScale * Value);
}

void ATavrinExampleCharacter::ConfirmOrJump()
{
	// With the wheel open the button must not also jump, hence the early return.
	if (IsWheelOpen())
	{
		GetLiveBuilder()->WheelConfirm();
		return;
	}
	Jump();
}

void ATavrinExampleCharacter::ToggleBuildKey()
{
	if (UTavrinBuilderComponent* Found = GetLiveBuilder())
	{
		Found->ToggleBuildMode();
	}
}

void ATavrinExampleCharacter::BackOrToggleBuild()
{
	UTavrinBuilderComponent* Found = GetLiveBuilder();
	if (!Found)
	{
		return;
	}
	// The wheel takes the button first, so backing out of it does not switch build mode in the
	// same press.
	if (Found->IsWheelOpen())
	{
		Found->WheelBack();
		return;
	}
	Found->ToggleBuildMode();
}

void ATavrinExampleCharacter::PrimaryKey()
{
	if (IsUIOpen())
	{
		return;
	}
	// Build mode claims the key before the melee does, so placing a piece never swings the axe.
	if (IsInBuildMode())
	{
		GetLiveBuilder()->PrimaryAction();
		return;
	}
	if (IsValid(Melee))
	{
		Melee->Swing();
	}
}

void ATavrinExampleCharacter::SecondaryKey()
{
	UTavrinBuilderComponent* Found = GetLiveBuilder();
	if (!Found || Found->IsUIOpen())
	{
		return;
	}
	// One press undoes one level: a step back in the wheel if it is open, otherwise leaving build
	// mode. Outside both it does nothing.
	if (Found->IsWheelOpen())
	{
		Found->WheelBack();
	}
	else if (Found->IsInBuildMode())
	{
		Found->SetBuildMode(false);
	}
}

void ATavrinExampleCharacter::WheelKeyDown()
{
	UTavrinBuilderComponent* Found = GetLiveBuilder();
	if (!Found || Found->IsUIOpen())
	{
		return;
	}
	// The wheel can still be open when the key goes down again; that press closes it instead of
	// opening it anew.
	if (Found->IsWheelOpen())
	{
		Found->CloseWheel(false);
		return;
	}
	Found->OpenWheel();
}

void ATavrinExampleCharacter::WheelKeyUp()
{
	// Passed on without asking for open screens, unlike the press, so a release is not lost when a
	// screen opens while the key is held.
	if (UTavrinBuilderComponent* Found = GetLiveBuilder())
	{
		Found->WheelKeyReleased();
	}
}

void ATavrinExampleCharacter::RotateKey()
{
	if (UTavrinBuilderComponent* Found = GetLiveBuilder())
	{
		// Turns the other way while LeftShift is held: the builder gets -1 instead of +1.
		Found->Rotate(GetShiftDirection());
	}
}

void ATavrinExampleCharacter::PreviousPieceKey()
{
	// Outside build mode the scroll wheel and the D-pad leave the selected piece alone.
	if (IsInBuildMode())
	{
		GetLiveBuilder()->CyclePiece(-1);
	}
}

void ATavrinExampleCharacter::NextPieceKey()
{
	if (IsInBuildMode())
	{
		GetLiveBuilder()->CyclePiece(1);
	}
}

void ATavrinExampleCharacter::NextTierKey()
{
	if (IsInBuildMode())
	{
		GetLiveBuilder()->CycleTier(1);
	}
}

void ATavrinExampleCharacter::ToolModeKey()
{
	if (UTavrinBuilderComponent* Found = GetLiveBuilder())
	{
		// Build mode is entered first, so the key works from normal play as well. The same press
		// then also steps the tool mode, backwards with LeftShift.
		Found->SetBuildMode(true);
		Found->CycleToolMode(GetShiftDirection());
	}
}

void ATavrinExampleCharacter::GridSnapKey()
{
	if (UTavrinBuilderComponent* Found = GetLiveBuilder())
	{
		Found->ToggleGridSnap();
	}
}

void ATavrinExampleCharacter::RaiseKey()
{
	if (UTavrinBuilderComponent* Found = GetLiveBuilder())
	{
		// Each press sends +25 and LowerKey sends -25, so one press of each asks for opposite
		// changes.
		Found->AdjustHeight(HeightStep);
	}
}

void ATavrinExampleCharacter::LowerKey()
{
	if (UTavrinBuilderComponent* Found = GetLiveBuilder())
	{
		Found->AdjustHeight(-HeightStep);
	}
}

void ATavrinExampleCharacter::ToggleViewKey()
{
	// SetThirdPerson writes the flag read here, so the key continues from whichever view BeginPlay
	// or another caller chose.
	SetThirdPerson(!bThirdPerson);
}

void ATavrinExampleCharacter::HelpKey()
{
	if (!HUDWidget)
	{
		return;
	}
	HUDWidget->bShowControls = !HUDWidget->bShowControls;
	// The tutorial follows the controls but appears only if the character allows it: with
	// bShowTutorial false, switching the help on shows the controls alone.
	HUDWidget->bShowTutorial = HUDWidget->bShowControls && bShowTutorial;
}

void ATavrinExampleCharacter::FreeBuildKey()
{
	if (UTavrinBuilderComponent* Found = GetLiveBuilder())
	{
		// Asks for the opposite of the current state and changes nothing here. Until IsFreeBuild
		// reports the new state, another press repeats the same request.
		Found->RequestFreeBuild(!Found->IsFreeBuild());
	}
}

void ATavrinExampleCharacter::TestResourcesKey()
{
	if (UTavrinBuilderComponent* Found = GetLiveBuilder())
	{
		Found->RequestTestResources();
	}
}

void ATavrinExampleCharacter::SkipUpkeepKey()
{
	if (UTavrinBuilderComponent* Found = GetLiveBuilder())
	{
		Found->RequestSkipUpkeepTime(SkipUpkeepHours);
	}
}

void ATavrinExampleCharacter::KeypadKey()
{
	UTavrinBuilderComponent* Found = GetLiveBuilder();
	// An open screen keeps the key from opening a keypad on top of it.
	if (Found && !Found->IsUIOpen())
	{
		Found->OpenKeypadOnAim();
	}
}

void ATavrinExampleCharacter::PointerKeyPressed()
{
	const UTavrinBuilderComponent* Found = GetLiveBuilder();
	// The pointer is offered only to a builder that may use test resources, and not over an open
	// wheel, which needs the mouse movement itself.
	if (HUDWidget && Found && Found->CanUseTestResources() && !Found->IsWheelOpen())
	{
		HUDWidget->SetPointerMode(true);
	}
}

void ATavrinExampleCharacter::PointerKeyReleased()
{
	// Needs no more than the HUD: if the press's conditions lapse while LeftAlt is held, letting
	// go must still end pointer mode.
	if (HUDWidget)
	{
		HUDWidget->SetPointerMode(false);
	}
}

void ATavrinExampleCharacter::SlotKey(FKey Key)
{
	UTavrinBuilderComponent* Found = GetLiveBuilder();
	// Three gives 2, for example; a key outside the list gives INDEX_NONE and is ignored before
	// any mode changes.
	const int32 Slot = GetSlotKeys().IndexOfByKey(Key);
	if (!Found || Slot == INDEX_NONE)
	{
		return;
	}
	// Build mode and the place tool are set before the piece is selected, so a number key leads to
	// placing from normal play or from another tool.
	Found->SetBuildMode(true);
	Found->SetToolMode(ETavrinToolMode::Place);
	Found->SelectPieceIndex(Slot);
}
