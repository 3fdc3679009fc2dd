// The example character's input scheme as the player's controller runs it: key events and axis
// values handed to the controller as a device would, each binding reading the builder's flags when
// it runs. One table of key or axis against the states that change what it does (a screen holding
// the pointer, the wheel open, build mode, LeftShift held, no HUD, test resources allowed), and
// what changed in the player's state afterwards.
#include "TavrinExampleCharacterTestUtils.h"

#include "Blueprint/WidgetTestAccess.h"
#include "Components/InputComponent.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Input/ViewportInputDriver.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinCodeLockComponent.h"

using namespace TavrinExampleCharacterTest;

namespace
{
	enum ESetup : uint32
	{
		None = 0,
		UIOpen = 1 << 0,
		WheelOpen = 1 << 1,
		BuildMode = 1 << 2,
		Shift = 1 << 3,
		NoHUD = 1 << 4,
		TestAllowed = 1 << 5,
	};

	// Two decimals, without the sign of a negative zero.
	FString VectorText(const FVector& Value)
	{
		const auto Round = [](float Component) { return FMath::RoundToFloat(Component * 100.0f) / 100.0f + 0.0f; };
		return FString::Printf(TEXT("(%.2f, %.2f, %.2f)"), Round(Value.X), Round(Value.Y), Round(Value.Z));
	}

	// A scene for one row: the movement component does not tick, so that the frame's movement
	// input stays pending for the test to read; a pile stands in the view, 300 units ahead; the
	// viewport holds the mouse.
	struct FInputScene : public FCharacterScene
	{
		explicit FInputScene(uint32 Setup)
		{
			if (!IsReady())
			{
				return;
			}
			Character->GetCharacterMovement()->SetComponentTickEnabled(false);
			SpawnPile(FVector(400.0f, 0.0f, 0.0f));
			Builder()->bAllowTestResources = (Setup & TestAllowed) != 0;
			if (Setup & NoHUD)
			{
				Character->HUDClass = nullptr;
			}
			if (Setup & BuildMode)
			{
				Builder()->SetBuildMode(true);
			}
			if (Setup & WheelOpen)
			{
				Builder()->OpenWheel();
			}
			if (Setup & Shift)
			{
				Press(EKeys::LeftShift);
			}
			Frame();
			// The click that makes the viewport hold the mouse is the window's, not the game's.
			Press(EKeys::LeftMouseButton);
			Release(EKeys::LeftMouseButton);
			Frame();
			if (Setup & UIOpen)
			{
				Builder()->SetUIOpen(true);
			}
			Character->ConsumeMovementInputVector();
		}

		FString PieceName(const UTavrinPieceDefinition* Piece) const
		{
			const TPair<const UTavrinPieceDefinition*, const TCHAR*> Named[] = { { Catalogue.WallA, TEXT("WallA") }, { Catalogue.WallB, TEXT("WallB") },
				{ Catalogue.WallC, TEXT("WallC") }, { Catalogue.Floor, TEXT("Floor") } };
			for (const auto& Entry : Named)
			{
				if (Entry.Key == Piece)
				{
					return Entry.Value;
				}
			}
			return Piece ? TEXT("?") : TEXT("none");
		}

		// Everything a binding may change, field by field, in a fixed order.
		TArray<TPair<FString, FString>> Snapshot() const
		{
			const UTavrinBuilderComponent* Found = Builder();
			const UTavrinBuildHUDWidget* HUD = Character->GetHUDWidget();
			const FRotator View = Controller->GetControlRotation();
			const FVector Input = Character->GetPendingMovementInputVector();
			float Age = 0.0f;
			bool bSuccess = false;
			const FString Message = Found->GetLastMessage(Age, bSuccess).ToString();
			const UTavrinBuildingSubsystem* Subsystem = UTavrinBuildingSubsystem::Get(World.Get());
			const auto OnOff = [](bool bOn) { return FString(bOn ? TEXT("on") : TEXT("off")); };
			return {
				{ TEXT("build"), OnOff(Found->IsInBuildMode()) },
				{ TEXT("wheel"), OnOff(Found->IsWheelOpen()) },
				{ TEXT("level"), FString::FromInt(Found->GetWheelLevel()) },
				{ TEXT("cursor"), FString::Printf(TEXT("(%.2f, %.2f)"), Found->GetWheelCursor().X, Found->GetWheelCursor().Y) },
				{ TEXT("tool"), StaticEnum<ETavrinToolMode>()->GetNameStringByValue((int64)Found->GetToolMode()) },
				{ TEXT("piece"), PieceName(Found->GetSelectedPiece()) },
				{ TEXT("tier"), FString::FromInt(Found->GetSelectedTier()) },
				{ TEXT("rotation"), FString::FromInt(RotationOf(Found)) },
				{ TEXT("height"), FString::Printf(TEXT("%.0f"), HeightOf(Found)) },
				{ TEXT("grid"), OnOff(Found->IsGridSnapOn()) },
				{ TEXT("free"), OnOff(Found->IsFreeBuild()) },
				{ TEXT("upkeep"), FString::Printf(TEXT("%.0f h"), Subsystem ? Subsystem->GetUpkeepClockOffset() / 3600.0 : -1.0) },
				{ TEXT("wood"), FString::FromInt(Character->Resources->GetResource(FName(TEXT("Wood")))) },
				{ TEXT("said"), OnOff(!Message.IsEmpty() && Age < 0.5f) },
				{ TEXT("yaw"), FString::Printf(TEXT("%.2f"), FRotator::NormalizeAxis(View.Yaw)) },
				{ TEXT("pitch"), FString::Printf(TEXT("%.2f"), FRotator::NormalizeAxis(View.Pitch)) },
				{ TEXT("input"), VectorText(Input) },
				{ TEXT("swing"), OnOff(Character->Melee->GetSwingAlpha() > 0.0f) },
				{ TEXT("jump"), OnOff(Character->bPressedJump) },
				{ TEXT("view"), Character->ThirdPersonCamera->IsActive() ? TEXT("third") : TEXT("first") },
				{ TEXT("controls"), HUD ? OnOff(HUD->bShowControls) : TEXT("no hud") },
				{ TEXT("tutorial"), HUD ? OnOff(HUD->bShowTutorial) : TEXT("no hud") },
				{ TEXT("pointer"), OnOff(Controller->bShowMouseCursor) },
			};
		}
	};

	// "field=new" for every field that changed, in the snapshot's order.
	FString Changes(const TArray<TPair<FString, FString>>& Before, const TArray<TPair<FString, FString>>& After)
	{
		TArray<FString> Changed;
		for (int32 Index = 0; Index < Before.Num(); ++Index)
		{
			if (Before[Index].Value != After[Index].Value)
			{
				Changed.Add(After[Index].Key + TEXT("=") + After[Index].Value);
			}
		}
		return FString::Join(Changed, TEXT(", "));
	}

	struct FBindingCase
	{
		const TCHAR* Key;
		// An axis' value for the frame; a key's event otherwise.
		bool bAxis;
		float Value;
		EInputEvent Event;
		uint32 Setup;
		const TCHAR* Expected;
	};

	FBindingCase AxisCase(const TCHAR* Key, float Value, uint32 Setup, const TCHAR* Expected)
	{
		return { Key, true, Value, IE_Axis, Setup, Expected };
	}

	FBindingCase KeyCase(const TCHAR* Key, EInputEvent Event, uint32 Setup, const TCHAR* Expected)
	{
		return { Key, false, 0.0f, Event, Setup, Expected };
	}
}

TEST(TavrinExampleCharacterInput, EveryBindingDoesWhatItsStateAsks)
{
	const TArray<FBindingCase> Cases = {
		// The left stick moves, also while a screen holds the pointer.
		AxisCase(TEXT("Gamepad_LeftY"), 0.5f, None, TEXT("input=(0.50, 0.00, 0.00)")),
		AxisCase(TEXT("Gamepad_LeftY"), 0.5f, UIOpen, TEXT("input=(0.50, 0.00, 0.00)")),
		AxisCase(TEXT("Gamepad_LeftX"), -0.5f, None, TEXT("input=(0.00, -0.50, 0.00)")),
		// Looking: the controller scales the mouse by 2.5 and -2.5; the stick is faster.
		AxisCase(TEXT("MouseX"), 1.0f, None, TEXT("yaw=2.50")),
		AxisCase(TEXT("MouseX"), 1.0f, UIOpen, TEXT("")),
		AxisCase(TEXT("MouseX"), 1.0f, BuildMode | WheelOpen, TEXT("cursor=(0.08, 0.00)")),
		AxisCase(TEXT("MouseY"), 1.0f, None, TEXT("pitch=2.50")),
		AxisCase(TEXT("MouseY"), 1.0f, UIOpen, TEXT("")),
		AxisCase(TEXT("MouseY"), 1.0f, BuildMode | WheelOpen, TEXT("cursor=(0.00, 0.08)")),
		AxisCase(TEXT("Gamepad_RightX"), 0.5f, None, TEXT("yaw=2.75")),
		AxisCase(TEXT("Gamepad_RightX"), 0.5f, UIOpen, TEXT("")),
		AxisCase(TEXT("Gamepad_RightX"), 0.5f, BuildMode | WheelOpen, TEXT("cursor=(0.50, 0.00)")),
		AxisCase(TEXT("Gamepad_RightY"), 0.5f, None, TEXT("pitch=2.00")),
		AxisCase(TEXT("Gamepad_RightY"), 0.5f, BuildMode | WheelOpen, TEXT("cursor=(0.00, 0.50)")),
		// Jumping.
		KeyCase(TEXT("SpaceBar"), IE_Pressed, None, TEXT("jump=on")),
		KeyCase(TEXT("SpaceBar"), IE_Released, None, TEXT("jump=off")),
		KeyCase(TEXT("Gamepad_FaceButton_Bottom"), IE_Pressed, None, TEXT("jump=on")),
		KeyCase(TEXT("Gamepad_FaceButton_Bottom"), IE_Pressed, BuildMode | WheelOpen, TEXT("level=1")),
		KeyCase(TEXT("Gamepad_FaceButton_Bottom"), IE_Released, None, TEXT("jump=off")),
		// Build mode.
		KeyCase(TEXT("B"), IE_Pressed, None, TEXT("build=on, piece=WallA")),
		KeyCase(TEXT("B"), IE_Pressed, BuildMode, TEXT("build=off")),
		KeyCase(TEXT("B"), IE_Pressed, UIOpen, TEXT("build=on, piece=WallA")),
		KeyCase(TEXT("Gamepad_FaceButton_Right"), IE_Pressed, None, TEXT("build=on, piece=WallA")),
		KeyCase(TEXT("Gamepad_FaceButton_Right"), IE_Pressed, BuildMode | WheelOpen, TEXT("wheel=off")),
		// The main button swings outside build mode and acts inside it.
		KeyCase(TEXT("LeftMouseButton"), IE_Pressed, None, TEXT("swing=on")),
		KeyCase(TEXT("LeftMouseButton"), IE_Pressed, UIOpen, TEXT("")),
		KeyCase(TEXT("LeftMouseButton"), IE_Pressed, BuildMode, TEXT("said=on")),
		KeyCase(TEXT("LeftMouseButton"), IE_Pressed, BuildMode | UIOpen, TEXT("")),
		KeyCase(TEXT("LeftMouseButton"), IE_Pressed, BuildMode | WheelOpen, TEXT("level=1")),
		KeyCase(TEXT("Gamepad_RightTrigger"), IE_Pressed, None, TEXT("swing=on")),
		KeyCase(TEXT("RightMouseButton"), IE_Pressed, None, TEXT("")),
		KeyCase(TEXT("RightMouseButton"), IE_Pressed, BuildMode, TEXT("build=off")),
		KeyCase(TEXT("RightMouseButton"), IE_Pressed, BuildMode | UIOpen, TEXT("")),
		KeyCase(TEXT("RightMouseButton"), IE_Pressed, BuildMode | WheelOpen, TEXT("wheel=off")),
		// The wheel key.
		KeyCase(TEXT("Q"), IE_Pressed, None, TEXT("build=on, wheel=on, piece=WallA")),
		KeyCase(TEXT("Q"), IE_Pressed, UIOpen, TEXT("")),
		KeyCase(TEXT("Q"), IE_Pressed, BuildMode | WheelOpen, TEXT("wheel=off")),
		KeyCase(TEXT("Gamepad_LeftShoulder"), IE_Pressed, BuildMode, TEXT("wheel=on")),
		// Let go after the press opened it: the wheel closes, and so does the build mode it opened.
		KeyCase(TEXT("Q"), IE_Released, None, TEXT("build=off, wheel=off")),
		KeyCase(TEXT("Gamepad_LeftShoulder"), IE_Released, UIOpen, TEXT("")),
		// Selection and placement settings.
		KeyCase(TEXT("R"), IE_Pressed, None, TEXT("rotation=1")),
		KeyCase(TEXT("R"), IE_Pressed, Shift, TEXT("rotation=-1")),
		KeyCase(TEXT("Gamepad_RightShoulder"), IE_Pressed, UIOpen, TEXT("rotation=1")),
		KeyCase(TEXT("MouseScrollUp"), IE_Pressed, None, TEXT("")),
		KeyCase(TEXT("MouseScrollUp"), IE_Pressed, BuildMode, TEXT("piece=WallC")),
		KeyCase(TEXT("Gamepad_DPad_Left"), IE_Pressed, BuildMode, TEXT("piece=WallC")),
		KeyCase(TEXT("MouseScrollDown"), IE_Pressed, BuildMode, TEXT("piece=WallB")),
		KeyCase(TEXT("Gamepad_DPad_Right"), IE_Pressed, None, TEXT("")),
		KeyCase(TEXT("T"), IE_Pressed, None, TEXT("")),
		KeyCase(TEXT("T"), IE_Pressed, BuildMode, TEXT("tier=1")),
		KeyCase(TEXT("Gamepad_RightThumbstick"), IE_Pressed, BuildMode, TEXT("tier=1")),
		KeyCase(TEXT("H"), IE_Pressed, None, TEXT("build=on, tool=Upgrade, piece=WallA")),
		KeyCase(TEXT("H"), IE_Pressed, BuildMode | Shift, TEXT("tool=Demolish")),
		KeyCase(TEXT("Gamepad_FaceButton_Top"), IE_Pressed, BuildMode, TEXT("tool=Upgrade")),
		KeyCase(TEXT("G"), IE_Pressed, None, TEXT("grid=on")),
		KeyCase(TEXT("Gamepad_LeftThumbstick"), IE_Pressed, None, TEXT("grid=on")),
		KeyCase(TEXT("PageUp"), IE_Pressed, None, TEXT("height=25")),
		KeyCase(TEXT("Gamepad_DPad_Up"), IE_Pressed, None, TEXT("height=25")),
		// The height is kept at 0 or more.
		KeyCase(TEXT("PageDown"), IE_Pressed, None, TEXT("")),
		// Using and gathering: the pile ahead gives its wood.
		KeyCase(TEXT("E"), IE_Pressed, None, TEXT("wood=650")),
		KeyCase(TEXT("Gamepad_FaceButton_Left"), IE_Pressed, None, TEXT("wood=650")),
		KeyCase(TEXT("E"), IE_Pressed, UIOpen, TEXT("")),
		// The view and the help.
		KeyCase(TEXT("V"), IE_Pressed, None, TEXT("view=third")),
		KeyCase(TEXT("F1"), IE_Pressed, None, TEXT("controls=off, tutorial=off")),
		KeyCase(TEXT("F1"), IE_Pressed, NoHUD, TEXT("")),
		// The test switches, which the builder refuses unless test resources are allowed.
		KeyCase(TEXT("F2"), IE_Pressed, TestAllowed, TEXT("free=on")),
		KeyCase(TEXT("F2"), IE_Pressed, None, TEXT("")),
		KeyCase(TEXT("F3"), IE_Pressed, None, TEXT("said=on")),
		KeyCase(TEXT("F5"), IE_Pressed, TestAllowed, TEXT("upkeep=6 h")),
		// The pointer for the test panel.
		KeyCase(TEXT("LeftAlt"), IE_Pressed, TestAllowed, TEXT("pointer=on")),
		KeyCase(TEXT("LeftAlt"), IE_Pressed, None, TEXT("")),
		KeyCase(TEXT("LeftAlt"), IE_Pressed, TestAllowed | BuildMode | WheelOpen, TEXT("")),
		KeyCase(TEXT("LeftAlt"), IE_Pressed, TestAllowed | NoHUD, TEXT("")),
		// The number keys enter build mode with the Place tool and pick a slot of the category.
		KeyCase(TEXT("Three"), IE_Pressed, None, TEXT("build=on, piece=WallC")),
		KeyCase(TEXT("Two"), IE_Pressed, UIOpen, TEXT("build=on, piece=WallB")),
		KeyCase(TEXT("Nine"), IE_Pressed, None, TEXT("build=on, piece=WallA")),
	};
	for (const FBindingCase& Case : Cases)
	{
		SCOPED_TRACE(FString::Printf(TEXT("%s %s, setup %u"), Case.Key, Case.bAxis ? TEXT("axis") : Case.Event == IE_Pressed ? TEXT("pressed") : TEXT("released"), Case.Setup));
		FInputScene Scene(Case.Setup);
		ASSERT_TRUE(Scene.IsReady());
		const FKey Key(Case.Key);
		ASSERT_TRUE(Key.IsValid());
		if (Case.Event == IE_Released)
		{
			Scene.Press(Key);
			Scene.Frame();
			Scene.Character->ConsumeMovementInputVector();
		}
		const TArray<TPair<FString, FString>> Before = Scene.Snapshot();
		if (Case.bAxis)
		{
			Scene.Axis(Key, Case.Value);
		}
		else if (Case.Event == IE_Pressed)
		{
			Scene.Press(Key);
		}
		else
		{
			Scene.Release(Key);
		}
		Scene.Frame();
		EXPECT_EQ(Changes(Before, Scene.Snapshot()), Case.Expected);
	}
}

TEST(TavrinExampleCharacterInput, BindsEveryKeyDirectlyInTheSchemesOrder)
{
	FCharacterScene Scene;
	ASSERT_TRUE(Scene.IsReady());
	const UInputComponent* Input = Scene.Character->InputComponent;
	ASSERT_NE(Input, nullptr);
	TArray<FString> Keys;
	for (const FInputAxisKeyBinding& Binding : Input->AxisKeyBindings)
	{
		Keys.Add(Binding.AxisKey.ToString());
	}
	EXPECT_EQ(FString::Join(Keys, TEXT(" ")), TEXT("Gamepad_LeftY Gamepad_LeftX MouseX MouseY Gamepad_RightX Gamepad_RightY"));
	Keys.Reset();
	for (const FInputKeyBinding& Binding : Input->KeyBindings)
	{
		Keys.Add(Binding.Key.ToString() + (Binding.KeyEvent == IE_Released ? TEXT("^") : TEXT("")));
	}
	EXPECT_EQ(FString::Join(Keys, TEXT(" ")),
		TEXT("SpaceBar SpaceBar^ Gamepad_FaceButton_Bottom Gamepad_FaceButton_Bottom^ B Gamepad_FaceButton_Right LeftMouseButton Gamepad_RightTrigger RightMouseButton ")
		TEXT("Q Gamepad_LeftShoulder Q^ Gamepad_LeftShoulder^ R Gamepad_RightShoulder MouseScrollUp Gamepad_DPad_Left MouseScrollDown Gamepad_DPad_Right ")
		TEXT("T Gamepad_RightThumbstick H Gamepad_FaceButton_Top G Gamepad_LeftThumbstick PageUp Gamepad_DPad_Up PageDown Gamepad_DPad_Down E Gamepad_FaceButton_Left ")
		TEXT("V F1 F2 F3 F5 F LeftAlt LeftAlt^ One Two Three Four Five Six Seven Eight Nine"));
}

TEST(TavrinExampleCharacterInput, PolledKeysAndTheStickMoveAlongTheControllersYaw)
{
	const struct
	{
		TArray<const TCHAR*> Held;
		float Yaw;
		const TCHAR* Pending;
	} Cases[] = {
		{ { TEXT("W") }, 0.0f, TEXT("(0.70, 0.00, 0.00)") },
		{ { TEXT("W"), TEXT("LeftShift") }, 0.0f, TEXT("(1.00, 0.00, 0.00)") },
		{ { TEXT("W"), TEXT("S") }, 0.0f, TEXT("(0.00, 0.00, 0.00)") },
		{ { TEXT("S"), TEXT("A") }, 0.0f, TEXT("(-0.70, -0.70, 0.00)") },
		{ { TEXT("D") }, 90.0f, TEXT("(-0.70, 0.00, 0.00)") },
		{ { TEXT("W") }, 90.0f, TEXT("(0.00, 0.70, 0.00)") },
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(FString::Printf(TEXT("%s at yaw %.0f"), *FString::Join(TArray<FString>(Case.Held), TEXT("+")), Case.Yaw));
		FInputScene Scene(None);
		ASSERT_TRUE(Scene.IsReady());
		Scene.Controller->SetControlRotation(FRotator(0.0f, Case.Yaw, 0.0f));
		for (const TCHAR* Key : Case.Held)
		{
			Scene.Press(FKey(Key));
		}
		Scene.Frame();
		EXPECT_EQ(VectorText(Scene.Character->GetPendingMovementInputVector()), Case.Pending);
	}

	// The polled keys wait while a screen holds the pointer; held keys keep moving frame after frame.
	FInputScene Scene(UIOpen);
	ASSERT_TRUE(Scene.IsReady());
	Scene.Press(EKeys::W);
	Scene.Frame(2);
	EXPECT_TRUE(Scene.Character->GetPendingMovementInputVector().IsZero());
	Scene.Builder()->SetUIOpen(false);
	Scene.Frame(2);
	EXPECT_TRUE(Scene.Character->GetPendingMovementInputVector().Equals(FVector(1.4f, 0.0f, 0.0f), 1e-4f));
}

TEST(TavrinExampleCharacterInput, StickNoiseMovesNothing)
{
	const struct
	{
		float Value;
		float Moved;
	} Cases[] = { { 0.05f, 0.0f }, { -0.05f, 0.0f }, { 0.06f, 0.06f }, { -0.06f, -0.06f }, { 1.0f, 1.0f } };
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Value);
		FInputScene Scene(None);
		ASSERT_TRUE(Scene.IsReady());
		Scene.Axis(EKeys::Gamepad_LeftY, Case.Value);
		Scene.Axis(EKeys::Gamepad_LeftX, Case.Value);
		Scene.Frame();
		EXPECT_TRUE(Scene.Character->GetPendingMovementInputVector().Equals(FVector(Case.Moved, Case.Moved, 0.0f), 1e-6f));
	}
}

TEST(TavrinExampleCharacterInput, TheRightStickHoldsTheWheelCursorAndItsRestIsReportedEveryFrame)
{
	FInputScene Scene(BuildMode | WheelOpen);
	ASSERT_TRUE(Scene.IsReady());
	UTavrinBuilderComponent* Builder = Scene.Builder();
	// Entering a category recentres the wheel, which then waits for the stick to come back.
	Builder->WheelConfirm();
	ASSERT_EQ(Builder->GetWheelLevel(), 1);
	Scene.Axis(EKeys::Gamepad_RightX, 0.9f);
	Scene.Frame();
	EXPECT_EQ(Builder->GetWheelCursor(), FVector2D(0.0f, 0.0f));
	// A frame at rest reports the stick centred; then the stick places the cursor where it points.
	Scene.Frame();
	Scene.Axis(EKeys::Gamepad_RightX, 0.9f);
	Scene.Frame();
	EXPECT_TRUE(Builder->GetWheelCursor().Equals(FVector2D(0.9f, 0.0f), 1e-6f));
	Scene.Axis(EKeys::Gamepad_RightY, -0.4f);
	Scene.Frame();
	EXPECT_TRUE(Builder->GetWheelCursor().Equals(FVector2D(0.0f, -0.4f), 1e-6f));
	// The stick's value lasts one frame: the view does not turn while the wheel is open.
	EXPECT_EQ(Scene.Controller->GetControlRotation(), FRotator::ZeroRotator);
}

TEST(TavrinExampleCharacterInput, DigitsTypedOnTheFocusedKeypadNeverReachTheNumberKeys)
{
	FCharacterScene Scene;
	ASSERT_TRUE(Scene.IsReady());
	Scene.Frame();
	UTavrinBuildHUDWidget* HUD = Scene.Character->GetHUDWidget();
	ASSERT_NE(HUD, nullptr);
	AActor* Chest = Scene.World.Get()->SpawnActor<AActor>(FVector(200.0f, 0.0f, 100.0f), FRotator::ZeroRotator);
	UTavrinCodeLockComponent* Lock = NewObject<UTavrinCodeLockComponent>(Chest, FName(TEXT("Lock")));
	Lock->RegisterComponent();
	HUD->OpenKeypad(Lock);
	ASSERT_NE(HUD->GetKeypad(), nullptr);
	ASSERT_TRUE(Scene.Builder()->IsUIOpen());
	Scene.Frame();

	FViewportInputDriver Driver(Scene.Controller);
	Driver.PressKey(EKeys::Three);
	Scene.Frame();
	EXPECT_FALSE(Scene.Builder()->IsInBuildMode());
	EXPECT_EQ(Scene.Builder()->GetSelectedPiece(), nullptr);

	// With the keypad closed the same key reaches the game.
	HUD->CloseScreens();
	Driver.PressKey(EKeys::Three);
	Scene.Frame();
	EXPECT_TRUE(Scene.Builder()->IsInBuildMode());
	EXPECT_EQ(Scene.Builder()->GetSelectedPiece(), Scene.Catalogue.WallC);
}

TEST(TavrinExampleCharacterInput, ANumberKeySwitchesToThePlaceToolEvenBeyondTheCategory)
{
	FInputScene Scene(None);
	ASSERT_TRUE(Scene.IsReady());
	UTavrinBuilderComponent* Builder = Scene.Builder();
	Builder->SelectPiece(Scene.Catalogue.WallB);
	Builder->SetToolMode(ETavrinToolMode::Repair);
	// The category holds three pieces: slot 8 selects nothing, the tool and build mode still change.
	Scene.Tap(EKeys::Nine);
	EXPECT_TRUE(Builder->IsInBuildMode());
	EXPECT_EQ(Builder->GetToolMode(), ETavrinToolMode::Place);
	EXPECT_EQ(Builder->GetSelectedPiece(), Scene.Catalogue.WallB);

	Builder->SetToolMode(ETavrinToolMode::Demolish);
	Scene.Tap(EKeys::Three);
	EXPECT_EQ(Builder->GetToolMode(), ETavrinToolMode::Place);
	EXPECT_EQ(Builder->GetSelectedPiece(), Scene.Catalogue.WallC);
}

TEST(TavrinExampleCharacterInput, ThePointerKeyHoldsThePointerUntilReleased)
{
	FInputScene Scene(TestAllowed);
	ASSERT_TRUE(Scene.IsReady());
	Scene.Press(EKeys::LeftAlt);
	Scene.Frame();
	EXPECT_TRUE(Scene.Controller->bShowMouseCursor);
	EXPECT_TRUE(Scene.Builder()->IsUIOpen());
	Scene.Release(EKeys::LeftAlt);
	Scene.Frame();
	EXPECT_FALSE(Scene.Controller->bShowMouseCursor);
	EXPECT_FALSE(Scene.Builder()->IsUIOpen());
}

TEST(TavrinExampleCharacterInput, AMissingBuilderSkipsOnlyTheBindingsThatNeedIt)
{
	FInputScene Scene(None);
	ASSERT_TRUE(Scene.IsReady());
	Scene.Builder()->DestroyComponent();
	for (const FKey& Key : { EKeys::B, EKeys::Q, EKeys::R, EKeys::H, EKeys::G, EKeys::PageUp, EKeys::F2, EKeys::F3, EKeys::F5, EKeys::F, EKeys::LeftAlt, EKeys::One, EKeys::RightMouseButton })
	{
		Scene.Tap(Key);
	}
	// What needs no builder still works.
	Scene.Axis(EKeys::MouseX, 1.0f);
	Scene.Press(EKeys::W);
	Scene.Press(EKeys::LeftMouseButton);
	Scene.Frame();
	EXPECT_NEAR(Scene.Controller->GetControlRotation().Yaw, 2.5f, 1e-4f);
	// The view turned before the character's tick, which moves along the new yaw.
	const FVector Forward = FRotator(0.0f, 2.5f, 0.0f).Vector();
	EXPECT_TRUE(Scene.Character->GetPendingMovementInputVector().Equals(Forward * 0.7f, 1e-4f)) << *Scene.Character->GetPendingMovementInputVector().ToString();
	EXPECT_GT(Scene.Character->Melee->GetSwingAlpha(), 0.0f);
}
