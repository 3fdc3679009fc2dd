// The example character in real multiplayer: a dedicated server with two clients and a listen host
// with one, every player given the example character by the game mode. Each character is on every
// machine, but its bindings and its HUD only where it is played; its starting resources are given
// once, by the server, and seen only by its owner; a gather is judged by the server's positions.
// A modified client's gather for another player, or a damaged one, changes nothing.
#include "CoreMinimal.h"
#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "Engine/WorldSoundLog.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/PlayerController.h"
#include "Input/ScriptedInputSource.h"
#include "Net/NetTestAccess.h"
#include "Net/NetworkHost.h"
#include "Sound/SoundWave.h"
#include "World/TavrinBuildingLibrary.h"
#include "ExampleCharacterTestTypes.h"
#include "TavrinExampleCharacterTestUtils.h"

using namespace TavrinExampleCharacterTest;

namespace
{
	const TCHAR* const GameOptions = TEXT("?game=/Script/TavrinBuildingTestTypes.ExampleCharacterTestGameMode");
	const FName Wood(TEXT("Wood"));

	// Machine 0 is the server, machine 1 + i client i. On a listen host the host's player comes first.
	struct FCharacterSession
	{
		FNetworkHost Host;
		TArray<ATavrinExampleCharacter*> Players;
		TArray<int32> PlayedOn;

		FCharacterSession(ENetMode Mode, int32 NumClients)
			: Host(Mode, GameOptions)
		{
			for (int32 Client = 0; Client < NumClients; ++Client)
			{
				Host.AddClient();
			}
			for (int32 Machine = 0; Machine < Machines(); ++Machine)
			{
				TavrinGroundTest::SpawnGround(World(Machine), FVector(0.0f, 0.0f, 0.0f), FVector(20000.0f, 20000.0f, 50.0f));
			}
			Host.Step(3);
			if (APlayerController* HostController = Host.GetHostController())
			{
				Players.Add(Cast<ATavrinExampleCharacter>(HostController->GetPawn()));
				PlayedOn.Add(0);
			}
			for (int32 Client = 0; Client < NumClients; ++Client)
			{
				Players.Add(Cast<ATavrinExampleCharacter>(Host.GetServerControllerOf(Client)->GetPawn()));
				PlayedOn.Add(Client + 1);
			}
		}

		int32 Machines() const { return 1 + Host.GetNumClients(); }

		UWorld* World(int32 Machine) const { return Machine == 0 ? Host.GetServerWorld() : Host.GetClientWorld(Machine - 1); }

		template <class T>
		T* Copy(int32 Machine, const T* ServerActor) const
		{
			return Machine == 0 ? const_cast<T*>(ServerActor) : Host.FindReplica(Machine - 1, ServerActor);
		}

		ATavrinExampleCharacter* Character(int32 Machine, int32 Player) const { return Copy(Machine, Players[Player]); }
		ATavrinExampleCharacter* Own(int32 Player) const { return Character(PlayedOn[Player], Player); }

		APlayerController* OwnController(int32 Player) const
		{
			const int32 Machine = PlayedOn[Player];
			return Machine == 0 ? Host.GetHostController() : Host.GetClientController(Machine - 1);
		}

		// A pile on the server, Distance ahead of the player's character along X, level with its eyes.
		ATavrinExampleResourcePile* SpawnPileAhead(int32 Player, float Distance) const
		{
			const FVector Eye = Players[Player]->GetActorLocation() + FVector(0.0f, 0.0f, 70.0f);
			ATavrinExampleResourcePile* Pile = Host.GetServerWorld()->SpawnActor<ATavrinExampleResourcePile>(Eye + FVector(Distance + 100.0f, 0.0f, -100.0f), FRotator::ZeroRotator);
			if (Pile)
			{
				Pile->Mesh->SetStaticMesh(PileMesh());
			}
			return Pile;
		}

		// The player's own machine gives its copy of the pile the mesh the map would give it.
		void ShowPile(int32 Player, ATavrinExampleResourcePile* Pile) const
		{
			if (ATavrinExampleResourcePile* Local = Copy(PlayedOn[Player], Pile))
			{
				Local->Mesh->SetStaticMesh(PileMesh());
			}
		}

		// The player's scripted device on its own machine.
		FScriptedInputSource& Device(int32 Player)
		{
			while (Devices.Num() <= Player)
			{
				Devices.Add(MakeUnique<FScriptedInputSource>(OwnController(Devices.Num())));
			}
			return *Devices[Player];
		}

		// Frames of the session, every player's device played before each.
		void Frames(int32 Count)
		{
			TArray<FScriptedInputSource*> Sources;
			for (int32 Player = 0; Player < Players.Num(); ++Player)
			{
				Sources.Add(&Device(Player));
			}
			FScriptedInputSource::RunFrames(Host, Sources, Count);
		}

		// The player taps the use key in the coming frame, which then runs.
		void TapUse(int32 Player)
		{
			Device(Player).Frame(0).Tap(EKeys::E);
			Frames(1);
		}

		TArray<TUniquePtr<FScriptedInputSource>> Devices;
	};

	struct FTopology
	{
		const TCHAR* Name;
		ENetMode Mode;
		int32 Clients;
	};

	const FTopology Topologies[] = { { TEXT("dedicated server, 2 clients"), NM_DedicatedServer, 2 }, { TEXT("listen host, 1 client"), NM_ListenServer, 1 } };
}

TEST(TavrinExampleCharacterNetwork, EachCharacterIsEverywhereButPlayedOnlyOnItsOwnMachine)
{
	for (const FTopology& Topology : Topologies)
	{
		SCOPED_TRACE(Topology.Name);
		FCharacterSession Session(Topology.Mode, Topology.Clients);
		ASSERT_EQ(Session.Players.Num(), 2);
		Session.Host.Step(5);
		for (int32 Player = 0; Player < Session.Players.Num(); ++Player)
		{
			ASSERT_NE(Session.Players[Player], nullptr);
			for (int32 Machine = 0; Machine < Session.Machines(); ++Machine)
			{
				SCOPED_TRACE(FString::Printf(TEXT("player %d on machine %d"), Player, Machine));
				const ATavrinExampleCharacter* Copy = Session.Character(Machine, Player);
				ASSERT_NE(Copy, nullptr);
				const bool bOwn = Machine == Session.PlayedOn[Player];
				EXPECT_EQ(Copy->InputComponent != nullptr, bOwn);
				EXPECT_EQ(Copy->GetHUDWidget() != nullptr, bOwn);
				// Starting resources come once, from the server, and only the owner is told them.
				const bool bKnows = Machine == 0 || bOwn;
				EXPECT_EQ(Copy->Resources->GetResource(Wood), bKnows ? 600 : 0);
				EXPECT_EQ(Copy->Resources->GetResource(FName(TEXT("IronIngot"))), bKnows ? 80 : 0);
			}
		}
		if (Topology.Mode == NM_DedicatedServer)
		{
			EXPECT_EQ(Session.World(0)->GetGameViewport(), nullptr);
		}
		// Every local player has one HUD, made once.
		for (int32 Player = 0; Player < Session.Players.Num(); ++Player)
		{
			UTavrinBuildHUDWidget* HUD = Session.Own(Player)->GetHUDWidget();
			Session.Host.Step(3);
			EXPECT_EQ(Session.Own(Player)->GetHUDWidget(), HUD);
		}
	}
}

TEST(TavrinExampleCharacterNetwork, AClientsGatherSoundsAtOnceAndTheServerJudgesTheReach)
{
	FCharacterSession Session(NM_DedicatedServer, 2);
	ASSERT_EQ(Session.Players.Num(), 2);
	USoundWave* Sound = NewObject<USoundWave>();
	ATavrinExampleCharacter* Own = Session.Own(0);
	ASSERT_NE(Own, nullptr);
	Own->GatherSound = Sound;
	// The client's trace reaches far; the server's limit stays 1200 units.
	Own->Builder->MaxBuildDistance = 2000.0f;
	ATavrinExampleResourcePile* Far = Session.SpawnPileAhead(0, 1500.0f);
	ASSERT_NE(Far, nullptr);
	Session.Frames(2);
	Session.ShowPile(0, Far);
	UWorld* ClientWorld = Session.World(1);
	FWorldSoundLog::Get(ClientWorld).Reset();

	Session.TapUse(0);
	EXPECT_EQ(Heard(ClientWorld, Sound), 1);
	Session.Frames(3);
	EXPECT_EQ(Session.Players[0]->Resources->GetResource(Wood), 600);
	EXPECT_EQ(Own->Resources->GetResource(Wood), 600);

	Far->Destroy();
	ATavrinExampleResourcePile* Near = Session.SpawnPileAhead(0, 600.0f);
	ASSERT_NE(Near, nullptr);
	Session.Frames(2);
	Session.ShowPile(0, Near);
	Session.TapUse(0);
	EXPECT_EQ(Heard(ClientWorld, Sound), 2);
	// The call runs on the server in the next step, and its result reaches the owner after it.
	EXPECT_EQ(Session.Players[0]->Resources->GetResource(Wood), 600);
	Session.Frames(1);
	EXPECT_EQ(Session.Players[0]->Resources->GetResource(Wood), 650);
	Session.Frames(1);
	EXPECT_EQ(Own->Resources->GetResource(Wood), 650);
	// Only the gatherer's machine heard it; the other players' counts are untouched everywhere.
	EXPECT_EQ(Heard(Session.World(2), Sound), 0);
	EXPECT_EQ(Session.Players[1]->Resources->GetResource(Wood), 600);
}

TEST(TavrinExampleCharacterNetwork, TheHostsGatherRunsAtOnce)
{
	FCharacterSession Session(NM_ListenServer, 1);
	ASSERT_EQ(Session.Players.Num(), 2);
	ATavrinExampleResourcePile* Pile = Session.SpawnPileAhead(0, 600.0f);
	ASSERT_NE(Pile, nullptr);
	Session.TapUse(0);
	EXPECT_EQ(Session.Players[0]->Resources->GetResource(Wood), 650);
	Session.Frames(2);
	// The client is not told the host's counts, and its own are its own.
	EXPECT_EQ(Session.Character(1, 0)->Resources->GetResource(Wood), 0);
	EXPECT_EQ(Session.Players[1]->Resources->GetResource(Wood), 600);
}

TEST(TavrinExampleCharacterNetwork, AClientCannotGatherForAnotherPlayersCharacter)
{
	FCharacterSession Session(NM_DedicatedServer, 2);
	ASSERT_EQ(Session.Players.Num(), 2);
	ATavrinExampleResourcePile* Pile = Session.SpawnPileAhead(1, 300.0f);
	ASSERT_NE(Pile, nullptr);
	Session.Host.Step(2);
	// Client 0 asks, for player 1's character as it has it, for a pile right beside it.
	ATavrinExampleCharacter* Other = Session.Character(1, 1);
	ASSERT_NE(Other, nullptr);
	// A client has no connection that owns another player's character, so the call never leaves it.
	Other->ServerGather(Session.Copy(1, Pile));
	Session.Host.Step(3);
	EXPECT_EQ(Session.Players[1]->Resources->GetResource(Wood), 600);
	EXPECT_EQ(Session.Players[0]->Resources->GetResource(Wood), 600);
	EXPECT_EQ(Session.Own(1)->Resources->GetResource(Wood), 600);
}

TEST(TavrinExampleCharacterNetwork, AModifiedClientsGatherForAnotherPlayersCharacterIsDroppedAndCounted)
{
	FCharacterSession Session(NM_DedicatedServer, 2);
	ASSERT_EQ(Session.Players.Num(), 2);
	ATavrinExampleResourcePile* Pile = Session.SpawnPileAhead(1, 300.0f);
	ASSERT_NE(Pile, nullptr);
	Session.Host.Step(2);
	UNetDriver* Server = Session.World(0)->GetNetDriver();
	const FString Before = UTavrinBuildingLibrary::GetWorldChecksum(Session.World(0));
	const int32 RejectedBefore = FNetTestAccess::GetRejectedCallCount(Server);

	// Client 0 sends, past its own ownership check, a gather for player 1's character beside the pile.
	ATavrinExampleCharacter* Other = Session.Character(1, 1);
	ASSERT_NE(Other, nullptr);
	ATavrinExampleResourcePile* PileThere = Session.Copy(1, Pile);
	ASSERT_NE(PileThere, nullptr);
	UFunction* Gather = Other->FindFunctionChecked(FName(TEXT("ServerGather")));
	Session.World(1)->GetNetDriver()->ProcessRemoteFunction(Other, Gather, &PileThere, nullptr, nullptr);
	Session.Host.Step(3);

	EXPECT_EQ(FNetTestAccess::GetRejectedCallCount(Server) - RejectedBefore, 1);
	EXPECT_EQ(Session.Players[1]->Resources->GetResource(Wood), 600);
	EXPECT_EQ(Session.Players[0]->Resources->GetResource(Wood), 600);
	EXPECT_EQ(UTavrinBuildingLibrary::GetWorldChecksum(Session.World(0)), Before);
	// The same call from its owner is applied: the refusal was the sender's, not the request's.
	Session.Own(1)->ServerGather(Session.Copy(2, Pile));
	Session.Host.Step(3);
	EXPECT_EQ(Session.Players[1]->Resources->GetResource(Wood), 650);
}

TEST(TavrinExampleCharacterNetwork, ADamagedOrCutGatherPacketIsRejectedWhole)
{
	FCharacterSession Session(NM_DedicatedServer, 1);
	ASSERT_EQ(Session.Players.Num(), 1);
	ATavrinExampleResourcePile* Pile = Session.SpawnPileAhead(0, 300.0f);
	ASSERT_NE(Pile, nullptr);
	Session.Host.Step(3);
	UNetDriver* Server = Session.World(0)->GetNetDriver();
	UNetConnection* ClientSide = Session.World(1)->GetNetDriver()->GetServerConnection();
	UNetConnection* FromClient = Server->GetClientConnections()[0];

	// The honest call's packet, recorded as it left the client and applied once. The client's
	// movement is held for that step, so that the packet carries the call alone.
	Session.Own(0)->GetCharacterMovement()->SetComponentTickEnabled(false);
	FNetTestAccess::SetRecordSentPackets(ClientSide, true);
	Session.Own(0)->ServerGather(Session.Copy(1, Pile));
	Session.Host.Step(1);
	FNetTestAccess::SetRecordSentPackets(ClientSide, false);
	Session.Own(0)->GetCharacterMovement()->SetComponentTickEnabled(true);
	Session.Host.Step(1);
	ASSERT_EQ(Session.Players[0]->Resources->GetResource(Wood), 650);
	const TArray<TArray<uint8>> Sent = FNetTestAccess::GetSentPacketLog(ClientSide);
	ASSERT_EQ(Sent.Num(), 1);
	const TArray<uint8>* CallPacket = &Sent[0];

	// Every shorter cut, and the whole packet with an unknown message after it, fed to the server as from the client.
	TArray<TArray<uint8>> Damaged;
	for (int32 Length = 1; Length < CallPacket->Num(); ++Length)
	{
		Damaged.Emplace(CallPacket->GetData(), Length);
	}
	TArray<uint8> Extended = *CallPacket;
	Extended.Add(0x7f);
	Damaged.Add(Extended);
	int32 Rejected = 0;
	for (const TArray<uint8>& Packet : Damaged)
	{
		const int32 RejectedBefore = FNetTestAccess::GetRejectedPacketCount(Server);
		FNetTestAccess::GetIncomingPackets(FromClient).Add(Packet);
		Server->TickDispatch();
		Rejected += FNetTestAccess::GetRejectedPacketCount(Server) > RejectedBefore ? 1 : 0;
		ASSERT_EQ(Session.Players[0]->Resources->GetResource(Wood), 650) << "a damaged packet of " << Packet.Num() << " bytes paid a gather";
	}
	EXPECT_EQ(Rejected, Damaged.Num());
	EXPECT_EQ(FNetTestAccess::GetRejectedCallCount(Server), 0);
}
