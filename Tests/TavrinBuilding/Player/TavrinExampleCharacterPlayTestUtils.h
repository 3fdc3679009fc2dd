// Example characters played over the network as players play them: each player's character driven
// only through its scripted device on its own machine, on a dedicated server (two clients) or a
// listen host (the host's player and one client), on a clean link or behind latency and unreliable
// loss; and what a test reads back from every machine.
#pragma once

#include <gtest/gtest.h>

#include "CoreMinimal.h"
#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Input/ScriptedInputSource.h"
#include "Net/NetTestAccess.h"
#include "Net/NetworkHost.h"
#include "Templates/Function.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPiece.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinPieceSet.h"
#include "Player/TavrinBuilderComponent.h"
#include "Player/TavrinExampleCharacter.h"
#include "UI/TavrinWheelItem.h"
#include "World/TavrinCodeLock.h"
#include "World/TavrinCodeLockComponent.h"
#include "World/TavrinDoor.h"
#include "World/TavrinPlacementNetworkTestUtils.h"

namespace TavrinExampleCharacterPlayTest
{
	// Player 0 plays on the host (listen) or on client 1 (dedicated); player 1 on the next client.
	constexpr int32 Player = 0;
	constexpr int32 Other = 1;
	// Where a character stands with its capsule's foot on the ground.
	const FVector Standing(0.0f, 0.0f, 92.0f);
	// The other player's things stand far from both players' paths.
	const FVector OtherStanding(0.0f, 3000.0f, 92.0f);

	class FPlaySession : public TavrinPlacementNetworkTest::TPawnSession<ATavrinExampleCharacter>
	{
	public:
		explicit FPlaySession(ENetMode Mode)
			: TPawnSession(Mode, Mode == NM_ListenServer ? 1 : 2, TEXT("ExampleCharacterTestGameMode"))
		{
			Host.Step(3);
			if (Players.Num() == 2 && Players[Player] && Players[Other])
			{
				MovePawn(Player, Standing);
				MovePawn(Other, OtherStanding);
				for (int32 Machine = 0; Machine < Machines(); ++Machine)
				{
					for (int32 Index = 0; Index < Players.Num(); ++Index)
					{
						if (ATavrinExampleCharacter* Found = Pawn(Machine, Index))
						{
							Found->Builder->PlayerIdOverride = Index == Player ? TEXT("Player") : TEXT("Other");
						}
					}
				}
			}
			Host.Step(3);
			// Each player's first click into his window only takes the mouse, as a game window's does.
			if (IsReady())
			{
				for (int32 Index = 0; Index < Players.Num(); ++Index)
				{
					Click(Index, EKeys::LeftMouseButton);
				}
			}
		}

		bool IsReady() const
		{
			const int32 FirstMachine = Host.GetHostController() ? 0 : 1;
			return Players.Num() == 2 && Players[Player] && Players[Other] && PlayedOn[Player] == FirstMachine && PlayedOn[Other] == FirstMachine + 1;
		}

		APlayerController* OwnController(int32 Index) const
		{
			return PlayedOn[Index] == 0 ? Host.GetHostController() : Host.GetClientController(PlayedOn[Index] - 1);
		}

		// Every connection, both ends, delays what it sends by Steps host steps and loses unreliable
		// calls at Loss, each end with a seed of its own.
		void SetLink(int32 Steps, float Loss)
		{
			for (int32 Client = 0; Client < Host.GetNumClients(); ++Client)
			{
				UNetConnection* Ends[] = { Host.GetServerControllerOf(Client)->GetNetConnection(), World(Client + 1)->GetNetDriver()->GetServerConnection() };
				for (int32 End = 0; End < 2; ++End)
				{
					ASSERT_NE(Ends[End], nullptr);
					FNetTestAccess::SetLatencyFrames(Ends[End], Steps);
					FNetTestAccess::SetUnreliableDropRate(Ends[End], Loss, 7919u * (2u * Client + End + 1u));
				}
			}
		}

		// The player's scripted device on its own machine.
		FScriptedInputSource& Device(int32 Index)
		{
			while (Devices.Num() <= Index)
			{
				Devices.Add(MakeUnique<FScriptedInputSource>(OwnController(Devices.Num())));
			}
			return *Devices[Index];
		}

		// Frames of the session, every player's device played before each.
		void Frames(int32 Count)
		{
			TArray<FScriptedInputSource*> Sources;
			for (int32 Index = 0; Index < Players.Num(); ++Index)
			{
				Sources.Add(&Device(Index));
			}
			FScriptedInputSource::RunFrames(Host, Sources, Count);
		}

		// Frames until Outcome holds, at most MaxFrames; whether it came.
		bool FramesUntil(int32 MaxFrames, TFunctionRef<bool()> Outcome)
		{
			for (int32 Frame = 0; Frame < MaxFrames && !Outcome(); ++Frame)
			{
				Frames(1);
			}
			return Outcome();
		}

		// A press and release of a mouse button on the player's own device, then a frame.
		void Click(int32 Index, const FKey& Button)
		{
			const FVector2D Middle(960.0f, 540.0f);
			Device(Index).MouseButtonDown(Button, Middle);
			Device(Index).MouseButtonUp(Button, Middle);
			Frames(1);
		}

		// The view turns to Point over a few frames (the look moves in one; the rest settle it).
		void Face(int32 Index, const FVector& Point, int32 Count = 4)
		{
			for (int32 Frame = 0; Frame < Count; ++Frame)
			{
				Device(Index).Frame(Frame).TurnToward(Point);
			}
			Frames(Count + 2);
		}

		float Health(int32 Machine, const ATavrinBuilding* Building, int32 PieceId) const
		{
			const ATavrinBuilding* Found = Copy(Machine, Building);
			const FTavrinPiece* Piece = Found ? Found->FindPiece(PieceId) : nullptr;
			return Piece ? Piece->Health : -1.0f;
		}

	private:
		TArray<TUniquePtr<FScriptedInputSource>> Devices;
	};

	// Where a piece lies on the wheel the player sees: its category's slot on the first ring, then its
	// own on the category's ring, which keeps a slot for Back half-way round. A slot the wheel does
	// not show stays INDEX_NONE.
	struct FWheelPick
	{
		int32 CategorySlot = INDEX_NONE;
		int32 CategoryCount = 0;
		int32 PieceSlot = INDEX_NONE;
		int32 PieceCount = 0;
	};

	inline FWheelPick WheelPickOf(const UTavrinBuilderComponent* Builder, const UTavrinPieceDefinition* Piece)
	{
		FWheelPick Pick;
		const UTavrinPieceSet* Set = Builder ? Builder->GetPieceSet() : nullptr;
		if (!Set || !Piece)
		{
			return Pick;
		}
		const TArray<FTavrinWheelItem> Categories = Builder->GetWheelItems();
		Pick.CategorySlot = Categories.IndexOfByPredicate([Piece](const FTavrinWheelItem& Item) { return Item.Kind == ETavrinWheelItemKind::Category && Item.Id == Piece->Category; });
		Pick.CategoryCount = Categories.Num();
		const TArray<UTavrinPieceDefinition*> InCategory = Set->GetPiecesInCategory(Piece->Category);
		const int32 Index = InCategory.IndexOfByPredicate([Piece](const UTavrinPieceDefinition* Shown) { return Shown->PieceId == Piece->PieceId; });
		const int32 BackSlot = (InCategory.Num() + 1) / 2;
		Pick.PieceSlot = Index == INDEX_NONE ? INDEX_NONE : (Index < BackSlot ? Index : Index + 1);
		Pick.PieceCount = InCategory.Num() + 1;
		return Pick;
	}

	// A door of Owner's 300 units ahead of the player at Standing, with Owner's code lock on the lock
	// slot nearest the player's eyes, locked with Code; null when the fixture cannot be made.
	struct FLockedDoor
	{
		ATavrinBuilding* Building = nullptr;
		ATavrinDoor* Door = nullptr;
		ATavrinCodeLock* Lock = nullptr;
		// A point on the door's leaf clear of the lock, where a player looks to use the door.
		FVector Leaf = FVector::ZeroVector;
	};

	inline FLockedDoor MakeLockedDoor(FPlaySession& Session, int32 Owner, const TCHAR* OwnerId, const TCHAR* Code)
	{
		FLockedDoor Made;
		int32 DoorId = 0;
		Made.Building = Session.SpawnBuilding(Owner, TavrinPlacementNetworkTest::LoadPiece(TEXT("PD_Door")), FVector(300.0f, 0.0f, 0.0f), DoorId);
		Made.Door = Made.Building ? Cast<ATavrinDoor>(Made.Building->GetPieceActor(DoorId)) : nullptr;
		if (!Made.Door)
		{
			return Made;
		}
		const FVector Eyes = Standing + FVector(0.0f, 0.0f, 70.0f);
		const FTavrinPiece* DoorPiece = Made.Building->FindPiece(DoorId);
		FTransform Slot;
		float Nearest = MAX_flt;
		for (const FTavrinSocket& Socket : DoorPiece->Piece->Sockets)
		{
			const FTransform At = Socket.Transform * Made.Building->GetPieceWorldTransform(*DoorPiece);
			if (Socket.Type == FName(TEXT("LockSlot")) && FVector::Dist(At.GetLocation(), Eyes) < Nearest)
			{
				Nearest = FVector::Dist(At.GetLocation(), Eyes);
				Slot = At;
			}
		}
		if (Nearest == MAX_flt)
		{
			return Made;
		}
		const int32 LockId = Made.Building->AddPiece(TavrinPlacementNetworkTest::LoadPiece(TEXT("PD_CodeLock")), 0, Slot, TArray<float>(), false, -1.0f, 0);
		Made.Lock = Cast<ATavrinCodeLock>(Made.Building->GetPieceActor(LockId));
		if (Made.Lock)
		{
			Made.Lock->Lock->InstallerId = OwnerId;
			Made.Lock->Lock->SetCodeDirect(Code);
		}
		Made.Leaf = Made.Door->Mesh->GetComponentTransform().TransformPosition(FVector(0.0f, 40.0f, 111.0f));
		return Made;
	}
}
