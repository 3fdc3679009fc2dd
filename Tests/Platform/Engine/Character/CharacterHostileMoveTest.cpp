// Moves a modified client might send: the server keeps to its own limits, refuses what cannot be
// simulated and corrects the client; a move for someone else's character is dropped and counted.
#include "CharacterTestHost.h"
#include "Net/NetTestAccess.h"
#include "GameFramework/MovementTestAccess.h"
#include "Engine/NetDriver.h"
#include <gtest/gtest.h>
#include <limits>

using namespace CharacterTest;

namespace
{
	/** The parameters of ACharacter::ServerMove, in the order the call lays them out. */
	struct FServerMoveParms
	{
		float TimeStamp = 0.f;
		FVector_NetQuantizeNormal InAccel = FVector_NetQuantizeNormal(FVector::ZeroVector);
		FVector_NetQuantize100 ClientLoc = FVector_NetQuantize100(FVector::ZeroVector);
		uint8 CompressedMoveFlags = 0;
		uint8 ClientRoll = 0;
		uint32 View = 0;
		UPrimitiveComponent* ClientMovementBase = nullptr;
		FName ClientBaseBoneName;
		uint8 ClientMovementMode = MOVE_Walking;
	};

	/** One client whose own movement is silent: every move the server gets is one the test sends. */
	struct FHostileClient
	{
		FHostileClient()
			: Host(NM_DedicatedServer, 2)
		{
			Host.Step(2);
			Server = Host.ServerCharacterOf(0);
			Own = Host.ReplicaOf(0, Server);
			Own->GetCharacterMovement()->SetComponentTickEnabled(false);
			Start = Server->GetActorLocation();
		}

		/** Sent through the client's driver as a modified client would, past its own checks. */
		void Send(ACharacter* Target, float TimeStamp, const FVector& Accel, const FVector& ClientLoc)
		{
			FServerMoveParms Parms;
			Parms.TimeStamp = TimeStamp;
			Parms.InAccel = FVector_NetQuantizeNormal(Accel);
			Parms.ClientLoc = FVector_NetQuantize100(ClientLoc);
			UFunction* Function = Target->FindFunctionChecked(FName(TEXT("ServerMove")));
			Host.GetClientWorld(0)->GetNetDriver()->ProcessRemoteFunction(Target, Function, &Parms, nullptr, nullptr);
		}

		int32 Corrections() const { return FMovementTestAccess::GetNumCorrectionsSent(*Server->GetCharacterMovement()); }
		int32 Refused() const { return FMovementTestAccess::GetNumRefusedMoves(*Server->GetCharacterMovement()); }
		float Moved() const { return FVector::Dist(Server->GetActorLocation(), Start); }

		FCharacterHost Host;
		ACharacter* Server = nullptr;
		ACharacter* Own = nullptr;
		FVector Start;
	};

	constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
	/** Past every time stamp the client's own movement sent before it was silenced. */
	constexpr float FirstStamp = 10.f;
}

TEST(CharacterHostileMoves, InputOverLength1IsClampedAndAFarClaimIsCorrected)
{
	FHostileClient Client;
	// A first move spends the credit banked so far; from then on each step credits one step.
	Client.Send(Client.Own, FirstStamp, FVector::ZeroVector, Client.Start);
	Client.Host.Step(2);
	float TimeStamp = FirstStamp;
	for (int32 Step = 0; Step < 30; ++Step)
	{
		TimeStamp += FrameSeconds;
		// Twice the speed claimed, and a location far ahead of where the server has the character.
		Client.Send(Client.Own, TimeStamp, FVector(1.f, 1.f, 0.f), Client.Start + FVector(10000.f, 0.f, 0.f));
		Client.Host.Step();
	}
	Client.Host.Step();
	EXPECT_NEAR(Client.Moved(), 520.f, 0.5f);
	EXPECT_EQ(Client.Corrections(), 30);
	// The corrections put the client where the server has it.
	EXPECT_LE(FVector::Dist(Client.Own->GetActorLocation(), Client.Server->GetActorLocation()), 0.01f);
	EXPECT_EQ(FMovementTestAccess::GetNumCorrectionsReceived(*Client.Own->GetCharacterMovement()), 30);
}

TEST(CharacterHostileMoves, TimeIsCreditedAtMostAsTheServerSeesItPass)
{
	struct FCase
	{
		const char* Name;
		float Stride;
	};
	const FCase Cases[] = { {"a second a step", 1.f}, {"a tenth a step", 0.1f} };
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FHostileClient Client;
		float TimeStamp = FirstStamp;
		for (int32 Step = 0; Step < 30; ++Step)
		{
			TimeStamp += Case.Stride;
			Client.Send(Client.Own, TimeStamp, FVector(1.f, 0.f, 0.f), Client.Start);
			Client.Host.Step();
		}
		Client.Host.Step();
		// About one second of server time (a step of it went to the client's own last move), plus at
		// most the quarter second of credit a client may bank.
		EXPECT_GT(Client.Moved(), 520.f * 29.f / 30.f - 1.f);
		EXPECT_LE(Client.Moved(), 520.f * 1.25f + 1.f);
	}
}

TEST(CharacterHostileMoves, OldTimeStampsAreDroppedAndNonFiniteMovesRefused)
{
	FHostileClient Client;
	Client.Send(Client.Own, FirstStamp, FVector(1.f, 0.f, 0.f), Client.Start);
	// Sent in this step, taken by the server in the next.
	Client.Host.Step(2);
	const FVector AfterFirst = Client.Server->GetActorLocation();
	EXPECT_GT(AfterFirst.X - Client.Start.X, 10.f);

	struct FCase
	{
		const char* Name;
		float TimeStamp;
		FVector Accel;
		FVector ClientLoc;
		int32 Refused;
	};
	// Non-finite vectors travel as zero (the wire's encoding), so only the time stamp can arrive
	// non-finite; the direct cases below cover a server that gets one some other way.
	const FCase Cases[] = {
		{"the same time stamp again", FirstStamp, FVector(1.f, 0.f, 0.f), AfterFirst, 0},
		{"a time stamp going back", FirstStamp - 0.5f, FVector(1.f, 0.f, 0.f), AfterFirst, 0},
		{"a non-finite time stamp", NaN, FVector(1.f, 0.f, 0.f), AfterFirst, 1},
		{"an infinite time stamp", std::numeric_limits<float>::infinity(), FVector(1.f, 0.f, 0.f), AfterFirst, 2},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		Client.Send(Client.Own, Case.TimeStamp, Case.Accel, Case.ClientLoc);
		Client.Host.Step(2);
		EXPECT_EQ(Client.Server->GetActorLocation(), AfterFirst);
		EXPECT_EQ(Client.Refused(), Case.Refused);
	}

	UCharacterMovementComponent* Movement = Client.Server->GetCharacterMovement();
	Movement->ServerMove_Implementation(FirstStamp + 1.f, FVector_NetQuantizeNormal(FVector(NaN, 0.f, 0.f)), FVector_NetQuantize100(AfterFirst), 0, 0, 0, nullptr, NAME_None, MOVE_Walking);
	Movement->ServerMove_Implementation(FirstStamp + 1.f, FVector_NetQuantizeNormal(FVector(1.f, 0.f, 0.f)), FVector_NetQuantize100(FVector(0.f, NaN, 0.f)), 0, 0, 0, nullptr, NAME_None, MOVE_Walking);
	EXPECT_EQ(Client.Server->GetActorLocation(), AfterFirst);
	EXPECT_EQ(Client.Refused(), 4);

	// The refused moves took no time: the next good one is credited from the last good time stamp.
	Client.Send(Client.Own, FirstStamp + FrameSeconds, FVector(1.f, 0.f, 0.f), AfterFirst);
	Client.Host.Step(2);
	EXPECT_NEAR(Client.Server->GetActorLocation().X - AfterFirst.X, 520.f * FrameSeconds, 0.05f);
}

TEST(CharacterHostileMoves, AMoveForAnotherPlayersCharacterIsDroppedAndCounted)
{
	FHostileClient Client;
	ACharacter* OtherServer = Client.Host.ServerCharacterOf(1);
	ACharacter* OtherReplica = Client.Host.ReplicaOf(0, OtherServer);
	ASSERT_NE(OtherReplica, nullptr);
	const FVector OtherStart = OtherServer->GetActorLocation();
	UNetDriver* ServerDriver = Client.Host.GetServerWorld()->GetNetDriver();
	const int32 RejectedBefore = FNetTestAccess::GetRejectedCallCount(ServerDriver);
	Client.Send(OtherReplica, FirstStamp, FVector(1.f, 0.f, 0.f), OtherStart + FVector(100.f, 0.f, 0.f));
	Client.Host.Step(2);
	EXPECT_EQ(FNetTestAccess::GetRejectedCallCount(ServerDriver), RejectedBefore + 1);
	EXPECT_EQ(OtherServer->GetActorLocation(), OtherStart);
	EXPECT_EQ(FMovementTestAccess::GetNumCorrectionsSent(*OtherServer->GetCharacterMovement()), 0);
}
