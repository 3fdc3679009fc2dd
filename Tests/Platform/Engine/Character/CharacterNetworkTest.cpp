// Network movement between a real server world and client worlds: the owner moves at once, the
// server moves the character again with its own limits, every other machine follows it.
#include "CharacterTestHost.h"
#include "Net/NetTestAccess.h"
#include "GameFramework/MovementTestAccess.h"
#include "Engine/NetDriver.h"
#include <gtest/gtest.h>

using namespace CharacterTest;

TEST(CharacterNetwork, TheOwnerMovesAtOnceAndEveryMachineAgreesOnceItStops)
{
	struct FCase
	{
		const char* Name;
		int32 LatencyFrames;
		float DropRate;
	};
	const FCase Cases[] = {
		{"a clean link", 0, 0.f},
		{"3 steps of latency and 20 % unreliable loss", 3, 0.2f},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FCharacterHost Host(NM_DedicatedServer, 2);
		for (int32 Client = 0; Client < 2; ++Client)
		{
			UNetConnection* Up = Host.GetClientWorld(Client)->GetNetDriver()->GetServerConnection();
			UNetConnection* Down = Host.GetServerWorld()->GetNetDriver()->GetClientConnections()[Client];
			for (UNetConnection* Connection : { Up, Down })
			{
				FNetTestAccess::SetLatencyFrames(Connection, Case.LatencyFrames);
				FNetTestAccess::SetUnreliableDropRate(Connection, Case.DropRate, 7 + Client);
			}
		}
		Host.Step(Case.LatencyFrames + 2);
		ACharacter* Server = Host.ServerCharacterOf(0);
		ACharacter* Own = Host.ReplicaOf(0, Server);
		ACharacter* Seen = Host.ReplicaOf(1, Server);
		ASSERT_NE(Own, nullptr);
		ASSERT_NE(Seen, nullptr);
		EXPECT_EQ(Own->GetLocalRole(), ROLE_AutonomousProxy);
		EXPECT_EQ(Seen->GetLocalRole(), ROLE_SimulatedProxy);
		const FVector Start = Own->GetActorLocation();

		// W: the owner's copy moves in the very step the input is given.
		Own->AddMovementInput(FVector(1.f, 0.f, 0.f), 0.7f);
		Host.Step();
		EXPECT_NEAR(Own->GetActorLocation().X - Start.X, 0.7f * 520.f * FrameSeconds, 0.05f);

		Host.WalkClient(0, FVector(0.7f, 0.3f, 0.f), 60);
		// The latency is on each way: the last move reaches the server, then its result the other client.
		Host.Step(2 * Case.LatencyFrames + 2);
		const FVector Final = Own->GetActorLocation();
		EXPECT_GT(Final.X - Start.X, 300.f);
		EXPECT_LE(FVector::Dist(Server->GetActorLocation(), Final), Agreement);
		EXPECT_LE(FVector::Dist(Seen->GetActorLocation(), Final), Agreement);
		const int32 Corrections = FMovementTestAccess::GetNumCorrectionsSent(*Server->GetCharacterMovement());
		// A correction may be lost on the way; none is taken that was not sent.
		EXPECT_LE(FMovementTestAccess::GetNumCorrectionsReceived(*Own->GetCharacterMovement()), Corrections);
		if (Case.DropRate == 0.f)
		{
			// An honest client on a clean link simulates exactly what the server does.
			EXPECT_EQ(Corrections, 0);
		}
		std::printf("[ movement ] %s: %d corrections\n", Case.Name, Corrections);
	}
}

TEST(CharacterNetwork, TheListenHostMovesDirectlyAndItsClientFollows)
{
	FCharacterHost Host(NM_ListenServer, 1);
	Host.Step(2);
	ACharacter* HostCharacter = Cast<ACharacter>(Host.GetHostController()->GetPawn());
	ACharacter* Seen = Host.ReplicaOf(0, HostCharacter);
	ASSERT_NE(Seen, nullptr);
	const FVector Start = HostCharacter->GetActorLocation();
	for (int32 Step = 0; Step < 30; ++Step)
	{
		HostCharacter->AddMovementInput(FVector(0.f, -1.f, 0.f), 1.f);
		Host.Step();
	}
	EXPECT_NEAR(Start.Y - HostCharacter->GetActorLocation().Y, 520.f, 0.1f);
	Host.Step();
	EXPECT_LE(FVector::Dist(Seen->GetActorLocation(), HostCharacter->GetActorLocation()), Agreement);
	// The client's own character is untouched by the host's moves.
	EXPECT_NEAR(Host.ServerCharacterOf(0)->GetActorLocation().Y, 300.f, 0.01f);
}

TEST(CharacterNetwork, TheServerTakesTheControlRotationFromTheView)
{
	FCharacterHost Host(NM_DedicatedServer, 1);
	Host.Step(2);
	ACharacter* Server = Host.ServerCharacterOf(0);
	APlayerController* Controller = Host.GetClientController(0);
	Controller->SetControlRotation(FRotator(-20.f, 135.f, 0.f));
	Host.WalkClient(0, FVector::ZeroVector, 2);
	const FRotator View = Host.GetServerControllerOf(0)->GetControlRotation();
	EXPECT_NEAR(FRotator::NormalizeAxis(View.Pitch), -20.f, 0.01f);
	EXPECT_NEAR(FRotator::NormalizeAxis(View.Yaw), 135.f, 0.01f);
	// The character follows the controller's yaw only.
	EXPECT_NEAR(FRotator::NormalizeAxis(Server->GetActorRotation().Yaw), 135.f, 0.01f);
	EXPECT_NEAR(Server->GetActorRotation().Pitch, 0.f, 0.01f);
}
