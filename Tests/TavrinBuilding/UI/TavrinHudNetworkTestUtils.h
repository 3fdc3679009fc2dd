// The build HUD and its screens played over the platform's network layer, as a game runs them: a
// dedicated server with clients A and B, or a listen host with one client. Every player's pawn
// makes its own HUD in its tick on the machine that controls it; each machine's frame
// (FNetworkHost::Step) ticks its world, then its player's widgets, then lays the viewport out; and
// each player's keys and clicks go through the input driver of that player's own viewport. A test
// reads what a HUD shows by the HUD's reflected widget names, and clicks a button where the last
// layout put it, as a player finds it on the screen.
#pragma once

#include <gtest/gtest.h>

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetTestAccess.h"
#include "Components/Button.h"
#include "Components/TextBlock.h"
#include "Components/Widget.h"
#include "Engine/GameViewportClient.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerTestAccess.h"
#include "Input/InputTestAccess.h"
#include "Input/ViewportInputDriver.h"
#include "Net/NetTestAccess.h"
#include "Net/NetworkHost.h"
#include "UObject/UnrealType.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPiece.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinSettings.h"
#include "UI/TavrinBuildHUDWidget.h"
#include "UI/TavrinCupboardWidget.h"
#include "UI/TavrinKeypadWidget.h"
#include "HudNetworkTestTypes.h"
#include "World/TavrinPlacementNetworkTestUtils.h"
#include "TavrinScreenTestUtils.h"

namespace TavrinHudNetworkTest
{
	// A widget the HUD or a screen keeps in its reflected member Name.
	template <class T>
	T* Member(const UObject* Owner, const TCHAR* Name)
	{
		if (!Owner)
		{
			return nullptr;
		}
		const FObjectPropertyBase* Property = FindFProperty<FObjectPropertyBase>(Owner->GetClass(), FName(Name));
		EXPECT_NE(Property, nullptr) << Name;
		return Property ? Cast<T>(Property->GetObjectPropertyValue_InContainer(Owner)) : nullptr;
	}

	inline FString TextOf(const UObject* Owner, const TCHAR* Name)
	{
		const UTextBlock* Block = Member<UTextBlock>(Owner, Name);
		return Block ? Block->GetText().ToString() : FString(TEXT("<none>"));
	}

	inline ESlateVisibility VisibilityOf(const UObject* Owner, const TCHAR* Name)
	{
		const UWidget* Widget = Member<UWidget>(Owner, Name);
		return Widget ? Widget->GetVisibility() : ESlateVisibility::Collapsed;
	}

	// Where a player points to press a widget: the middle of where the last layout put it.
	inline FVector2D CentreOf(const UWidget* Widget)
	{
		return Widget ? Widget->GetCachedGeometry().GetAbsolutePositionAtCoordinates(FVector2D(0.5f, 0.5f)) : FVector2D(-1.0f, -1.0f);
	}

	// Every reflected value an object holds, as text: what a designer's script or a save could see.
	inline FString ReflectedState(const UObject* Object)
	{
		FString State;
		if (!Object)
		{
			return State;
		}
		for (TFieldIterator<FProperty> It(Object->GetClass()); It; ++It)
		{
			FString Value;
			It->ExportTextItem(Value, It->ContainerPtrToValuePtr<void>(const_cast<UObject*>(Object)), nullptr, const_cast<UObject*>(Object), PPF_None);
			State += Value;
		}
		return State;
	}

	class FHudSession : public TavrinPlacementNetworkTest::TPawnSession<AHudNetworkTestPawn>
	{
	public:
		// Where the players stand, on every machine: side by side, looking along +X.
		static FVector StandingPlace(int32 Player) { return FVector(0.0f, 150.0f * Player, 0.0f); }

		// A dedicated server with two clients, or a listen host whose own player comes first and one
		// client. Players are named "A", "B", ... in that order, on every machine.
		explicit FHudSession(ENetMode Mode)
			: TPawnSession(Mode, Mode == NM_ListenServer ? 1 : 2, TEXT("HudNetworkTestGameMode"))
		{
			Host.Step(2);
			for (int32 Player = 0; Player < Players.Num(); ++Player)
			{
				MovePawn(Player, StandingPlace(Player));
				for (int32 Machine = 0; Machine < Machines(); ++Machine)
				{
					if (AHudNetworkTestPawn* Found = Pawn(Machine, Player))
					{
						Found->Builder->PlayerIdOverride = NameOf(Player);
					}
				}
				Drivers.Add(MakeUnique<FViewportInputDriver>(OwnController(Player)));
				LookAt(Player, Eyes(Player) + FVector(1000.0f, 0.0f, 0.0f));
			}
			Host.Step(2);
		}

		static FString NameOf(int32 Player) { return FString::Chr(TEXT('A') + Player); }

		bool IsClient(int32 Player) const { return PlayedOn[Player] > 0; }

		// The player's own controller, on the machine it plays on.
		APlayerController* OwnController(int32 Player) const
		{
			const int32 Machine = PlayedOn[Player];
			return Machine == 0 ? Host.GetHostController() : Host.GetClientController(Machine - 1);
		}

		UHudTestBuilder* OwnBuilder(int32 Player) const
		{
			const AHudNetworkTestPawn* Own = OwnPawn(Player);
			return Own ? Own->Builder : nullptr;
		}

		UTavrinBuildHUDWidget* HUD(int32 Player) const
		{
			const AHudNetworkTestPawn* Own = OwnPawn(Player);
			return Own ? Own->GetHUDWidget() : nullptr;
		}

		FViewportInputDriver& Input(int32 Player) const { return *Drivers[Player]; }

		UGameViewportClient* Viewport(int32 Player) const { return FInputTestAccess::GetViewport(OwnController(Player)); }

		UWidget* Focused(int32 Player) const { return FWidgetTestAccess::GetFocusedWidget(OwnController(Player)); }

		FString InputMode(int32 Player) const { return FInputTestAccess::GetInputModeName(Viewport(Player)); }

		int32 InputModeCalls(int32 Player) const { return FInputTestAccess::GetInputModeCallCount(Viewport(Player)); }

		bool IsCursorShown(int32 Player) const { return OwnController(Player)->bShowMouseCursor; }

		FVector Eyes(int32 Player) const { return Players[Player]->GetActorLocation() + FVector(0.0f, 0.0f, TavrinPlacementNetworkTest::EyeHeight); }

		// The player's camera, on its own machine, from its eyes towards Target.
		void LookAt(int32 Player, const FVector& Target) const
		{
			const FVector View = Eyes(Player);
			FPlayerTestAccess::SetViewPointOverride(OwnController(Player), View, (Target - View).Rotation());
		}

		// The middle of a piece's first box, in the world, as the server has it: where a player aims
		// to use it.
		static FVector MiddleOf(const ATavrinBuilding* Building, int32 PieceId)
		{
			const FTavrinPiece* Record = Building ? Building->FindPiece(PieceId) : nullptr;
			if (!Record || !Record->Piece || Record->Piece->Boxes.Num() == 0)
			{
				return FVector::ZeroVector;
			}
			return Building->GetPieceWorldTransform(*Record).TransformPosition(Record->Piece->Boxes[0].Center);
		}

		// A key pressed and released on the player's own keyboard, then Frames frames: the game
		// runs a key's bindings in the controller's next tick.
		void Press(int32 Player, const FKey& Key, int32 Frames = 1)
		{
			Input(Player).PressKey(Key);
			Host.Step(Frames);
		}

		// The player's mouse moves onto the widget and clicks it, where his screen shows it.
		void Click(int32 Player, const UWidget* Widget)
		{
			ASSERT_NE(Widget, nullptr);
			const FVector2D At = CentreOf(Widget);
			Input(Player).MouseMove(At);
			Input(Player).Click(At);
		}

		// Messages the player's machine has sent to the server so far (none for the host's own).
		int32 MessagesSentBy(int32 Player) const
		{
			if (!IsClient(Player))
			{
				return 0;
			}
			const UNetDriver* Driver = World(PlayedOn[Player])->GetNetDriver();
			return Driver && Driver->GetServerConnection() ? FNetTestAccess::GetStats(Driver->GetServerConnection()).Messages : 0;
		}

	private:
		TArray<TUniquePtr<FViewportInputDriver>> Drivers;
	};

	struct FTopology
	{
		const char* Name;
		ENetMode Mode;
	};

	inline std::string TopologyName(const ::testing::TestParamInfo<FTopology>& Info) { return Info.param.Name; }

	inline const FTopology DedicatedServer{ "DedicatedServer", NM_DedicatedServer };
	inline const FTopology ListenHost{ "ListenHost", NM_ListenServer };
}
