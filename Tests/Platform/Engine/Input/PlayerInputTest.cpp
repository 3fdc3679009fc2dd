// The local player's frame of input: key events in the order they came, then every axis binding with
// its frame value; key states, and letting go of every key held; look input through the controller's
// scales and the camera's limits, applied before the pawn ticks; and only the owning machine takes any
// of it.
#include "Components/InputComponent.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerInput.h"
#include "Kismet/GameplayStatics.h"
#include "Net/NetworkHost.h"
#include "LookTestTypes.h"
#include <gtest/gtest.h>

namespace
{
	const TCHAR* LookGameOptions = TEXT("?game=/Script/TavrinInputTestTypes.LookTestGameMode");
	// What one tick logs when no input came: each of the four axis bindings still runs, in binding
	// order, with 0.
	const FString IdleAxes = TEXT("MouseX=0|MouseY=0|RightX=0|RightY=0");

	// Builds a world that is already playing, with the look test's game mode, so that a player
	// created next gets an ALookTestPawn. The caller ends it with DestroyWorld.
	UWorld* MakeLookWorld(const TCHAR* Name)
	{
		UWorld* World = UWorld::CreateWorld(EWorldType::Game, true, FName(Name));
		World->SetGameMode(FURL(LookGameOptions));
		World->InitializeActorsForPlay(FURL());
		World->BeginPlay();
		return World;
	}

	// Returns the log and empties it, so each call covers only what ran since the one before. Some
	// calls are made just to discard old entries.
	FString TakeLog(ALookTestPawn* Pawn)
	{
		const FString Joined = FString::Join(Pawn->Log, TEXT("|"));
		Pawn->Log.Reset();
		return Joined;
	}
}

// Feeds each case before one tick and checks the log, then ticks once more with no input to show
// that nothing is left over. Key states and pausing follow in the same world.
TEST(PlayerInput, KeyEventsInOrderThenEveryAxisWithItsFrameValue)
{
	UWorld* World = MakeLookWorld(TEXT("AxisWorld"));
	APlayerController* Player = UGameplayStatics::CreatePlayer(World);
	ALookTestPawn* Pawn = Player->GetPawn<ALookTestPawn>();
	ASSERT_NE(Pawn, nullptr);
	ASSERT_NE(Pawn->InputComponent, nullptr);
	EXPECT_EQ(Pawn->InputComponent->AxisKeyBindings.Num(), 4);
	// The square root of a negative number is not a number.
	const float Nan = FMath::Sqrt(-1.f);
	// The product, 1e60, is beyond the range of a float and overflows to infinity.
	const float Inf = 1e30f * 1e30f;

	struct FCase
	{
		const TCHAR* Name;
		// Hands its input to the controller before the tick; the lambdas capture what they need by
		// value.
		TFunction<void()> Feed;
		FString Expected;
		// The value the component reports for MouseX after the tick, checked apart from what the
		// handler was given.
		float MouseXAfter;
	};
	// Mouse samples are deltas and add up within a frame: 1 and 2 reach the binding as 3. In the
	// last two rows R's handler logs whether shift is held. It sees the state after all of the
	// frame's events, so shift=1 when LeftShift goes down in the same frame, and shift=0 when it
	// is released after R was pressed.
	const TArray<FCase> Cases = {
		{TEXT("idle: every axis runs with 0"), [] {}, IdleAxes, 0.f},
		{TEXT("a frame's mouse samples add up; a stick value passes as given"),
			[Player] { Player->InputAxis(EKeys::MouseX, 1.f, 0.f, 1, false); Player->InputAxis(EKeys::MouseX, 2.f, 0.f, 1, false); Player->InputAxis(EKeys::Gamepad_RightY, -0.5f, 0.f, 1, true); },
			TEXT("MouseX=3|MouseY=0|RightX=0|RightY=-0.5"), 3.f},
		{TEXT("key events run first, in the order they came, whatever came before them"),
			[Player] { Player->InputAxis(EKeys::MouseX, 1.f, 0.f, 1, false); Player->InputKey(EKeys::E, IE_Pressed, 1.f, false); Player->InputKey(EKeys::Q, IE_Pressed, 1.f, false); Player->InputKey(EKeys::E, IE_Released, 0.f, false); },
			TEXT("E pressed|Q pressed|E released|MouseX=1|MouseY=0|RightX=0|RightY=0"), 1.f},
		{TEXT("a scroll notch presses and releases in one frame"),
			[Player] { Player->InputKey(EKeys::MouseScrollUp, IE_Pressed, 1.f, false); Player->InputKey(EKeys::MouseScrollUp, IE_Released, 0.f, false); },
			TEXT("MouseScrollUp pressed|MouseScrollUp released|") + IdleAxes, 0.f},
		{TEXT("a value that is not finite never reaches a binding"),
			[Player, Nan, Inf] {
				EXPECT_FALSE(Player->InputAxis(EKeys::MouseX, Nan, 0.f, 1, false));
				EXPECT_FALSE(Player->InputAxis(EKeys::MouseY, Inf, 0.f, 1, false));
				Player->InputAxis(EKeys::Gamepad_RightX, 0.25f, 0.f, 1, true);
				// The refused value must not disturb the good one before it, so RightX still
				// arrives as 0.25.
				EXPECT_FALSE(Player->InputAxis(EKeys::Gamepad_RightX, -Inf, 0.f, 1, true));
			},
			TEXT("MouseX=0|MouseY=0|RightX=0.25|RightY=0"), 0.f},
		{TEXT("a handler sees the keys as the frame leaves them"),
			[Player] { Player->InputKey(EKeys::LeftShift, IE_Pressed, 1.f, false); Player->InputKey(EKeys::R, IE_Pressed, 1.f, false); },
			TEXT("R shift=1|") + IdleAxes, 0.f},
		{TEXT("and once let go, not held"),
			[Player] { Player->InputKey(EKeys::R, IE_Pressed, 1.f, false); Player->InputKey(EKeys::LeftShift, IE_Released, 0.f, false); },
			TEXT("R shift=0|") + IdleAxes, 0.f},
	};
	for (const FCase& Case : Cases)
	{
		Case.Feed();
		World->Tick(LEVELTICK_All, 1.f / 30.f);
		EXPECT_EQ(TakeLog(Pawn), Case.Expected) << Case.Name;
		EXPECT_EQ(Pawn->InputComponent->GetAxisKeyValue(EKeys::MouseX), Case.MouseXAfter) << Case.Name;
		// No input is given for this tick, so both mouse sums and stick values must be back at 0
		// and no key event may run again.
		World->Tick(LEVELTICK_All, 1.f / 30.f);
		EXPECT_EQ(TakeLog(Pawn), IdleAxes) << "nothing carries over: " << Case.Name;
	}
	// Not a number plus anything stays not a number, so a single bad sample that got through would
	// have spoiled the rotation for good.
	EXPECT_FALSE(Player->GetControlRotation().ContainsNaN());

	// Key states: down from the frame a press arrives in until the frame of its release; a tap leaves it up.
	Player->InputKey(EKeys::W, IE_Pressed, 1.f, false);
	EXPECT_FALSE(Player->IsInputKeyDown(EKeys::W)) << "not before the controller's tick";
	World->Tick(LEVELTICK_All, 1.f / 30.f);
	EXPECT_TRUE(Player->IsInputKeyDown(EKeys::W));
	World->Tick(LEVELTICK_All, 1.f / 30.f);
	EXPECT_TRUE(Player->IsInputKeyDown(EKeys::W)) << "held";
	Player->InputKey(EKeys::W, IE_Released, 0.f, false);
	// S goes down and up before the same tick, so after it the key counts as up, like W, which was
	// held for two ticks.
	Player->InputKey(EKeys::S, IE_Pressed, 1.f, false);
	Player->InputKey(EKeys::S, IE_Released, 0.f, false);
	World->Tick(LEVELTICK_All, 1.f / 30.f);
	EXPECT_FALSE(Player->IsInputKeyDown(EKeys::W));
	EXPECT_FALSE(Player->IsInputKeyDown(EKeys::S));
	// A key that does not exist is refused at once instead of being kept for the tick.
	EXPECT_FALSE(Player->InputKey(FKey(TEXT("NoSuchKey")), IE_Pressed, 1.f, false));

	// While paused only the bindings that run when paused run; the others' values are still kept.
	TakeLog(Pawn);
	// Of the four axis bindings only RightX asks to run while paused, so it alone is logged.
	// MouseX's value of 2 is still stored and can be read from the component.
	World->SetGamePaused(true);
	Player->InputAxis(EKeys::MouseX, 2.f, 0.f, 1, false);
	Player->InputAxis(EKeys::Gamepad_RightX, 0.5f, 0.f, 1, true);
	World->Tick(LEVELTICK_All, 1.f / 30.f);
	EXPECT_EQ(TakeLog(Pawn), TEXT("RightX=0.5"));
	EXPECT_EQ(Pawn->InputComponent->GetAxisKeyValue(EKeys::MouseX), 2.f);
	World->DestroyWorld(true);
}

// Flushing has two effects at different times: values and key states are cleared at once, while
// the release events reach the bindings at the next tick.
TEST(PlayerInput, FlushingReleasesEveryHeldKeyOnceAndZeroesEveryValue)
{
	UWorld* World = MakeLookWorld(TEXT("FlushWorld"));
	APlayerController* Player = UGameplayStatics::CreatePlayer(World);
	ALookTestPawn* Pawn = Player->GetPawn<ALookTestPawn>();
	ASSERT_NE(Pawn, nullptr);
	// Flushing before any input must leave nothing behind; the log below would show a stray
	// release.
	Player->FlushPressedKeys();
	Player->InputKey(EKeys::E, IE_Pressed, 1.f, false);
	Player->InputAxis(EKeys::Gamepad_RightX, 0.5f, 0.f, 1, true);
	World->Tick(LEVELTICK_All, 1.f / 30.f);
	// From here on E is held and the stick stands at 0.5, which gives the flush below something to
	// undo.
	EXPECT_EQ(TakeLog(Pawn), TEXT("E pressed|MouseX=0|MouseY=0|RightX=0.5|RightY=0"));

	// A press and mouse movement still kept for the next tick, and a tap already let go.
	Player->InputKey(EKeys::Q, IE_Pressed, 1.f, false);
	Player->InputKey(EKeys::MouseScrollUp, IE_Pressed, 1.f, false);
	Player->InputKey(EKeys::MouseScrollUp, IE_Released, 0.f, false);
	Player->InputAxis(EKeys::MouseX, 3.f, 0.f, 1, false);
	// Called between ticks, with E held from the last frame and Q's press not yet handled.
	Player->FlushPressedKeys();
	UPlayerInput* Input = Player->PlayerInput;
	ASSERT_NE(Input, nullptr);
	// Checked before the next tick, because the flush itself must bring keys and values to rest.
	for (const FKey& Key : {EKeys::E, EKeys::Q, EKeys::Gamepad_RightX})
	{
		EXPECT_FALSE(Player->IsInputKeyDown(Key)) << *Key.ToString();
		EXPECT_EQ(Input->GetKeyValue(Key), 0.f) << *Key.ToString();
	}
	World->Tick(LEVELTICK_All, 1.f / 30.f);
	// The events already waiting still run first, in order: Q's press, then the scroll notch's
	// press and release. After them come the releases the flush added, for E and Q. The notch gets
	// no second release because it had already been let go, and the 3 units of mouse movement are
	// gone, so the axes log as idle.
	EXPECT_EQ(TakeLog(Pawn), TEXT("Q pressed|MouseScrollUp pressed|MouseScrollUp released|E released|Q released|") + IdleAxes);

	// Nothing held: nothing to release.
	Player->FlushPressedKeys();
	World->Tick(LEVELTICK_All, 1.f / 30.f);
	// E and Q were released by the first flush, so a second one must not release them again.
	EXPECT_EQ(TakeLog(Pawn), IdleAxes);
	World->DestroyWorld(true);
}

// Checks the rotation that mouse input produces and, through what the pawn and its movement
// recorded during their own ticks, that the controller had already applied it by then.
TEST(PlayerInput, LookInputTurnsTheControlRotationBeforeThePawnTicks)
{
	UWorld* World = MakeLookWorld(TEXT("LookWorld"));
	// Spawned before the controller, so that only the controller's hold on its tick puts it after.
	ALookTestPawn* Pawn = World->SpawnActor<ALookTestPawn>(FVector(0.f, 0.f, 100.f), FRotator(0.f, 0.f, 0.f));
	APlayerController* Player = UGameplayStatics::CreatePlayer(World);
	ASSERT_NE(Pawn, nullptr);
	// Takes the pawn spawned above, so that the tick order set up by possession is what gets
	// tested.
	Player->Possess(Pawn);
	ASSERT_EQ(Player->GetPawn(), Pawn);

	struct FCase
	{
		// Mouse movement in raw units, before the controller's scales are applied.
		float MouseX;
		float MouseY;
		FRotator Expected;
	};
	// Yaw 2.5 and pitch -2.5 per unit; the pawn binds pitch input to minus mouse Y. Pitch stays
	// within 89.9 degrees of level (the nearer limit, going round the circle); every axis is given
	// as [0, 360).
	const TArray<FCase> Cases = {
		{1.f, 0.f, FRotator(0.f, 2.5f, 0.f)},
		{-1.f, 0.f, FRotator(0.f, 357.5f, 0.f)},
		{0.f, 1.f, FRotator(2.5f, 0.f, 0.f)},
		{0.f, -1.f, FRotator(357.5f, 0.f, 0.f)},
		{0.f, 40.f, FRotator(89.9f, 0.f, 0.f)},
		{0.f, -40.f, FRotator(270.1f, 0.f, 0.f)},
		{0.f, 100.f, FRotator(270.1f, 0.f, 0.f)},
		{144.f, 0.f, FRotator(0.f, 0.f, 0.f)},
		{36.f, 4.f, FRotator(10.f, 90.f, 0.f)},
	};
	// Some rows traced: mouse Y 40 gives pitch 100, which is cut to 89.9. Y -40 gives -100, that
	// is 260, and the nearer limit is 270.1. Y 100 gives 250, which is 20.1 from 270.1 but 160.1
	// from 89.9, so it also ends at 270.1. Mouse X 144 gives a yaw of 360, written as 0.
	for (const FCase& Case : Cases)
	{
		// Every case starts from level, so the expected rotation is that of its own input alone.
		Player->SetControlRotation(FRotator::ZeroRotator);
		// Pawn and movement add an entry each time they tick; emptied here, each must hold exactly
		// one after the tick below.
		Pawn->TickControlRotations.Reset();
		Pawn->Movement->TickControlRotations.Reset();
		Player->InputAxis(EKeys::MouseX, Case.MouseX, 0.f, 1, false);
		Player->InputAxis(EKeys::MouseY, Case.MouseY, 0.f, 1, false);
		World->Tick(LEVELTICK_All, 1.f / 30.f);
		const FString Name = FString::Printf(TEXT("mouse (%g, %g)"), Case.MouseX, Case.MouseY);
		EXPECT_TRUE(Player->GetControlRotation().Equals(Case.Expected, 1e-3f)) << *Name << ": " << *Player->GetControlRotation().ToString();
		// Fatal on a wrong count, because the next line reads element 0.
		ASSERT_EQ(Pawn->TickControlRotations.Num(), 1);
		EXPECT_TRUE(Pawn->TickControlRotations[0].Equals(Case.Expected, 1e-3f)) << *Name << ": the pawn's tick already sees the frame's look";
		ASSERT_EQ(Pawn->Movement->TickControlRotations.Num(), 1);
		EXPECT_TRUE(Pawn->Movement->TickControlRotations[0].Equals(Case.Expected, 1e-3f)) << *Name << ": and so does its movement";
		// The difference is normalized before comparing, since the actor may report -2.5 where the
		// control rotation says 357.5.
		EXPECT_NEAR(FRotator::NormalizeAxis(Pawn->GetActorRotation().Yaw - Case.Expected.Yaw), 0.f, 1e-3f) << *Name << ": the pawn faces the control yaw";
		EXPECT_NEAR(Pawn->GetActorRotation().Pitch, 0.f, 1e-3f) << *Name << ": but not its pitch";
		// Ticks without new input: a look amount that was not cleared would turn the view a second
		// time.
		World->Tick(LEVELTICK_All, 1.f / 30.f);
		EXPECT_TRUE(Player->GetControlRotation().Equals(Case.Expected, 1e-3f)) << *Name << ": the look input is spent";
	}

	// The movement waits for the controller on its own, also when the pawn itself does not tick.
	Pawn->SetActorTickEnabled(false);
	// With the pawn's own tick off, it can no longer hold the movement back, so the order must
	// come from the movement's own dependency on the controller.
	Player->SetControlRotation(FRotator::ZeroRotator);
	Pawn->Movement->TickControlRotations.Reset();
	Player->InputAxis(EKeys::MouseX, 1.f, 0.f, 1, false);
	World->Tick(LEVELTICK_All, 1.f / 30.f);
	ASSERT_EQ(Pawn->Movement->TickControlRotations.Num(), 1);
	// One unit of mouse X turns 2.5 degrees, and the movement must see it in the same frame.
	EXPECT_NEAR(Pawn->Movement->TickControlRotations[0].Yaw, 2.5f, 1e-3f);
	Pawn->SetActorTickEnabled(true);

	// A pawn's look input reaches only the local player's controller that holds it.
	Player->UnPossess();
	Player->SetControlRotation(FRotator::ZeroRotator);
	// The pawn has no controller now, so there is nothing for the input to turn. Had it reached
	// the former one, the yaw would have changed.
	Pawn->AddControllerYawInput(4.f);
	World->Tick(LEVELTICK_All, 1.f / 30.f);
	EXPECT_TRUE(Player->GetControlRotation().IsNearlyZero());
	World->DestroyWorld(true);
}

// Compares the client's controller with the server's copy of it and with the host's own player,
// then sends one mouse sample through the client only.
TEST(PlayerInput, OnlyTheOwningMachineTakesInputAndItsPawnTicksAfterIt)
{
	FNetworkHost Host(NM_ListenServer, LookGameOptions);
	Host.AddClient();
	// Lets the client's controller and pawn arrive before they are looked up.
	Host.Step(2);
	APlayerController* Client = Host.GetClientController(0);
	APlayerController* ServerCopy = Host.GetServerControllerOf(0);
	APlayerController* HostPlayer = Host.GetHostController();
	ASSERT_NE(Client, nullptr);
	ALookTestPawn* ClientPawn = Client->GetPawn<ALookTestPawn>();
	ALookTestPawn* ServerPawn = ServerCopy->GetPawn<ALookTestPawn>();
	ALookTestPawn* HostPawn = HostPlayer->GetPawn<ALookTestPawn>();
	ASSERT_NE(ClientPawn, nullptr);
	ASSERT_NE(ServerPawn, nullptr);
	ASSERT_NE(HostPawn, nullptr);

	EXPECT_NE(Client->PlayerInput, nullptr);
	EXPECT_NE(HostPlayer->PlayerInput, nullptr);
	EXPECT_EQ(ServerCopy->PlayerInput, nullptr) << "the server holds no input for a remote player";
	// Without a PlayerInput the server's copy has nowhere to keep the sample and reports that it
	// was not taken.
	EXPECT_FALSE(ServerCopy->InputAxis(EKeys::MouseX, 1.f, 0.f, 1, false));
	EXPECT_NE(Client->PlayerCameraManager, nullptr);
	// Unlike the input object, a camera manager exists on the server for the remote player too.
	EXPECT_NE(ServerCopy->PlayerCameraManager, nullptr);

	// Start from a level view and empty logs, so that what is checked below comes from the single
	// step that follows.
	Client->SetControlRotation(FRotator::ZeroRotator);
	ClientPawn->TickControlRotations.Reset();
	ClientPawn->Log.Reset();
	ServerPawn->Log.Reset();
	HostPawn->Log.Reset();
	ASSERT_TRUE(Client->InputAxis(EKeys::MouseX, 4.f, 0.f, 1, false));
	Host.Step();
	// 4 units at 2.5 degrees each make 10.
	EXPECT_NEAR(Client->GetControlRotation().Yaw, 10.f, 1e-3f);
	ASSERT_EQ(ClientPawn->TickControlRotations.Num(), 1);
	EXPECT_NEAR(ClientPawn->TickControlRotations[0].Yaw, 10.f, 1e-3f) << "the client's pawn ticks after its controller too";
	EXPECT_TRUE(ClientPawn->Log.Contains(TEXT("MouseX=4")));
	// Not even idle axis entries may appear here, which shows that no binding ran at all.
	EXPECT_EQ(ServerPawn->Log.Num(), 0) << "no binding runs for the server's copy";
	// The host's pawn runs its own bindings, so its log need not be empty; only the client's value
	// must be absent.
	EXPECT_FALSE(HostPawn->Log.Contains(TEXT("MouseX=4"))) << "the host's own player got none of it";

	// The client sees from its own pawn's first-person camera, turned with its view.
	FVector Location;
	FRotator Rotation;
	Client->GetPlayerViewPoint(Location, Rotation);
	// The camera sits 70 above the pawn's location. Both are read from the client's own copy, so
	// the check does not depend on how far the server's has caught up.
	EXPECT_TRUE(Location.Equals(ClientPawn->GetActorLocation() + FVector(0.f, 0.f, 70.f), 1e-3f)) << *Location.ToString();
	EXPECT_TRUE(Rotation.Equals(Client->GetControlRotation(), 1e-3f)) << *Rotation.ToString();
}
