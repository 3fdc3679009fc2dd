/*
 * Plays a scripted multiplayer game inside one process and returns its log, exit code and traffic.
 * A session owns the network host and a scripted input device per player; its waits move time on
 * through Frames, which feeds the devices and counts the steps. Run plays the stages in order and,
 * after each, lets the network settle and compares every client's buildings with the host's. The
 * first stage or comparison to fail ends the run, and the first recorded reason is the one
 * reported. Machine 0 is the server's throughout, and machine n is the host's client n - 1.
 */
#include "TavrinDemoSession.h"
#include "TavrinDemoScreens.h"
#include "TavrinDemoSessionHostBase.h"
#include "TavrinDemoSessionHostStore.h"
#include "TavrinDemoSessionRaider.h"
#include "TavrinDemoSessionVisitor.h"
#include "TavrinDemoSessionWorld.h"
#include "TavrinDemoSessionStages.h"

#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Misc/DateTime.h"
#include "Misc/UtcClockTestAccess.h"
#include "Net/NetTestAccess.h"
#include "Net/NetworkHost.h"
#include "Paint/ViewportPainter.h"
#include "Player/TavrinExampleCharacter.h"
#include "World/TavrinBuildingLibrary.h"

#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace
{
	const TCHAR* const GameOptions = TEXT("?game=/Script/DemoRunner.TavrinDemoSessionGameMode");

	// The session's UTC, held still for its life: every run sees the same day and hour.
	const FDateTime SessionStart(2026, 3, 1, 12, 0, 0);

	// How long the network may take to settle, beyond the slowest link's latency, before the session
	// fails: an honest change is delivered within the latency and a step or two, so a link still owing
	// something after this is stuck (updates held, an actor that never opens).
	const int32 SettleSlackSteps = 150;

	// The chips a hit throws draw from the platform's standard generator, on every machine that plays
	// effects; seeded as the session starts, every run throws the same ones whatever ran before it.
	const int32 DebrisSeed = 20260301;
}

namespace
{
	// Lets the constructor that takes a bare client count delegate to the full one, with every
	// other option at its default.
	FTavrinDemoSessionOptions ListenHostWith(int32 NumClients)
	{
		FTavrinDemoSessionOptions Options;
		Options.NumClients = NumClients;
		return Options;
	}
}

FTavrinDemoSession::FTavrinDemoSession(int32 NumClients)
	: FTavrinDemoSession(ListenHostWith(NumClients))
{
}

FTavrinDemoSession::FTavrinDemoSession(const FTavrinDemoSessionOptions& InOptions)
	: Options(InOptions)
{
	Options.NumClients = FMath::Max(Options.NumClients, 0);
	Options.LatencySteps = FMath::Max(Options.LatencySteps, 0);
	// A NaN compares false with both bounds, so a clamp cannot be relied on to remove it: a rate
	// that is not finite counts as no loss. A finite 1.5 becomes 1.
	Options.UnreliableLoss = FMath::IsFinite(Options.UnreliableLoss) ? FMath::Clamp(Options.UnreliableLoss, 0.0f, 1.0f) : 0.0f;
	// The clock and the generator are set before the host exists, so that its worlds already start
	// up on the fixed time and seed.
	FUtcClockTestAccess::Freeze(SessionStart);
	FMath::RandInit(DebrisSeed);
	Host = MakeUnique<FNetworkHost>(Options.bDedicatedServer ? NM_DedicatedServer : NM_ListenServer, GameOptions);
	for (int32 Client = 0; Client < Options.NumClients; ++Client)
	{
		Host->AddClient();
	}
	// Before the first step, so that the joins themselves travel the shaped network.
	ShapeConnections();
	Map = TavrinDemoMap::LayOutSession(*Host);
}

void FTavrinDemoSession::ShapeConnections()
{
	for (int32 Client = 0; Client < Host->GetNumClients(); ++Client)
	{
		// A link has two ends, the server's connection to the client and the client's own to the
		// server. Both are shaped, so that traffic suffers in either direction.
		UNetConnection* const Ends[] = {
			Host->GetServerControllerOf(Client)->GetNetConnection(),
			Host->GetClientWorld(Client)->GetNetDriver()->GetServerConnection(),
		};
		for (int32 End = 0; End < 2; ++End)
		{
			if (!Ends[End])
			{
				continue;
			}
			FNetTestAccess::SetLatencyFrames(Ends[End], Options.LatencySteps);
			// Every end loses its own calls: the same seed gives the same pattern, no two ends share one.
			FNetTestAccess::SetUnreliableDropRate(Ends[End], Options.UnreliableLoss, Options.Seed * 7919u + static_cast<uint32>(2 * Client + End));
		}
	}
}

FTavrinDemoSession::~FTavrinDemoSession()
{
	// The devices were made for controllers that live in the host's worlds, so they go first. The
	// clock is released last, so that the worlds still see the frozen time while they are torn
	// down.
	Devices.Empty();
	Host.Reset();
	FUtcClockTestAccess::Unfreeze();
}

int32 FTavrinDemoSession::GetNumPlayers() const
{
	// A listen host plays too, a dedicated server does not: two clients make three players or two,
	// but three machines either way.
	return Host->GetNumClients() + (IsDedicated() ? 0 : 1);
}

int32 FTavrinDemoSession::GetNumMachines() const
{
	return 1 + Host->GetNumClients();
}

FString FTavrinDemoSession::NameOf(int32 PlayerOrMachine)
{
	return PlayerOrMachine == 0 ? FString(TEXT("host")) : FString::Printf(TEXT("client %d"), PlayerOrMachine);
}

FString FTavrinDemoSession::MachineName(int32 Machine) const
{
	// NameOf is static and cannot know the mode, so the dedicated server, where nobody plays, gets
	// its name here.
	return Machine == 0 && IsDedicated() ? FString(TEXT("server")) : NameOf(Machine);
}

// The controller in the world of the player's own machine, the one that input and pictures need.
// GetCharacter goes through the server's controller for the same player instead.
APlayerController* FTavrinDemoSession::GetOwnController(int32 Player) const
{
	const int32 Machine = MachineOf(Player);
	return Machine == 0 ? Host->GetHostController() : Host->GetClientController(Machine - 1);
}

UWorld* FTavrinDemoSession::GetWorld(int32 Machine) const
{
	return Machine == 0 ? Host->GetServerWorld() : Host->GetClientWorld(Machine - 1);
}

// The server's character of the player, or null when it has no controller there or its pawn is of
// another class.
ATavrinExampleCharacter* FTavrinDemoSession::GetCharacter(int32 Player) const
{
	const int32 Machine = MachineOf(Player);
	const APlayerController* Controller = Machine == 0 ? Host->GetHostController() : Host->GetServerControllerOf(Machine - 1);
	return Controller ? Cast<ATavrinExampleCharacter>(Controller->GetPawn()) : nullptr;
}

// Goes from the server's character to its copy on the player's machine. A null from GetCharacter
// passes through FindCopy and the cast, so callers need just one check.
ATavrinExampleCharacter* FTavrinDemoSession::GetOwnCharacter(int32 Player) const
{
	return Cast<ATavrinExampleCharacter>(FindCopy(MachineOf(Player), GetCharacter(Player)));
}

AActor* FTavrinDemoSession::FindCopy(int32 Machine, const AActor* ServerActor) const
{
	if (!ServerActor)
	{
		return nullptr;
	}
	// On machine 0 the server's actor is its own copy. The const is cast away so that both
	// branches return the same type.
	return Machine == 0 ? const_cast<AActor*>(ServerActor) : Host->FindReplica(Machine - 1, ServerActor);
}

FScriptedInputSource& FTavrinDemoSession::GetDevice(int32 Player)
{
	// A device's index is its player's number, so any gap is filled first: asking for player 2 at
	// the start makes devices 0, 1 and 2. Each is bound to the controller its player has at that
	// moment. Player must not be negative.
	while (Devices.Num() <= Player)
	{
		Devices.Add(MakeUnique<FScriptedInputSource>(GetOwnController(Devices.Num())));
	}
	// The reference outlives later growth of the array, which moves the owning pointers and not
	// the devices.
	return *Devices[Player];
}

// Devices made so far take part; one first asked for after this list is gathered joins with the
// next call. A Count of zero or less does nothing.
void FTavrinDemoSession::Frames(int32 Count)
{
	TArray<FScriptedInputSource*> Sources;
	for (int32 Player = 0; Player < Devices.Num(); ++Player)
	{
		Sources.Add(Devices[Player].Get());
	}
	for (int32 Frame = 0; Frame < Count; ++Frame)
	{
		// One frame at a time, so that the step count is right and new arrivals on the clients are
		// dressed after every step, not just after the last.
		FScriptedInputSource::RunFrames(*Host, Sources, 1);
		++HostSteps;
		for (int32 Client = 0; Client < Host->GetNumClients(); ++Client)
		{
			TavrinDemoMap::DressArrivals(Host->GetClientWorld(Client));
		}
	}
}

// Tests Outcome before each step and once more after the last: a MaxSteps of 10 allows 10 steps
// and up to 11 tests. An outcome that already holds costs no step, and a timeout is recorded as
// the session's failure.
bool FTavrinDemoSession::WaitFor(const FString& Step, int32 MaxSteps, TFunctionRef<bool()> Outcome)
{
	for (int32 Waited = 0; Waited < MaxSteps; ++Waited)
	{
		if (Outcome())
		{
			return true;
		}
		Frames(1);
	}
	if (Outcome())
	{
		return true;
	}
	Fail(FString::Printf(TEXT("%s: not reached within %d steps (host step %d)"), *Step, MaxSteps, HostSteps));
	return false;
}

// True as well when no device has been made yet.
bool FTavrinDemoSession::AreDevicesIdle() const
{
	for (const TUniquePtr<FScriptedInputSource>& Device : Devices)
	{
		if (!Device->IsIdle())
		{
			return false;
		}
	}
	return true;
}

// Lists what the server still owes its clients, looking at the server's end of each link. An empty
// string means that nothing is owed, and WaitUntilSettled relies on that.
FString FTavrinDemoSession::DescribePending() const
{
	TArray<FString> Owed;
	for (int32 Client = 0; Client < Host->GetNumClients(); ++Client)
	{
		const APlayerController* Controller = Host->GetServerControllerOf(Client);
		UNetConnection* Connection = Controller ? Controller->GetNetConnection() : nullptr;
		const FNetPendingReplication Pending = FNetTestAccess::GetPendingReplication(Connection);
		if (!Pending.IsSettled())
		{
			// NameOf counts machines, so the host's client 0 is named "client 1".
			Owed.Add(FString::Printf(TEXT("%s is owed %s"), *NameOf(Client + 1), *Pending.Describe()));
		}
	}
	return FString::Join(Owed, TEXT("; "));
}

bool FTavrinDemoSession::WaitUntilSettled()
{
	int32 Latency = 0;
	for (int32 Client = 0; Client < Host->GetNumClients(); ++Client)
	{
		if (const UNetConnection* Connection = Host->GetServerControllerOf(Client)->GetNetConnection())
		{
			// Read from the live connections and not from Options, so that a latency changed since
			// the start counts too. A slowest link of 5 steps gives a limit of 5 + 150 = 155.
			Latency = FMath::Max(Latency, FNetTestAccess::GetLatencyFrames(Connection));
		}
	}
	const int32 MaxSteps = Latency + SettleSlackSteps;
	for (int32 Waited = 0; Waited < MaxSteps; ++Waited)
	{
		if (DescribePending().IsEmpty())
		{
			return true;
		}
		Frames(1);
	}
	// One more look after the last step, as in WaitFor, kept as text because the failure message
	// names what is owed.
	const FString Owed = DescribePending();
	if (Owed.IsEmpty())
	{
		return true;
	}
	Fail(FString::Printf(TEXT("the network settles: not reached within %d steps (host step %d): %s"), MaxSteps, HostSteps, *Owed));
	return false;
}

bool FTavrinDemoSession::CompareChecksums(FString& OutLine)
{
	// A change still on its way would make the checksums differ although nothing is wrong.
	// WaitUntilSettled has recorded its own failure by now, so this branch only fills OutLine.
	if (!WaitUntilSettled())
	{
		OutLine = FString::Printf(TEXT("checksums not compared, the network never settled: %s"), *DescribePending());
		return false;
	}

	if (DescribeChecksums(OutLine))
	{
		return true;
	}
	Fail(OutLine);
	return false;
}

// Compares at once, without waiting or recording a failure, which lets Run use it after a stage
// has given up. Without clients there is nothing to differ, and the result is true.
bool FTavrinDemoSession::DescribeChecksums(FString& OutLine) const
{
	const FString OnHost = UTavrinBuildingLibrary::GetWorldChecksum(GetWorld(0));
	TArray<FString> Differing;
	for (int32 Machine = 1; Machine < GetNumMachines(); ++Machine)
	{
		const FString Checksum = UTavrinBuildingLibrary::GetWorldChecksum(GetWorld(Machine));
		if (Checksum != OnHost)
		{
			Differing.Add(FString::Printf(TEXT("%s (%s)"), *NameOf(Machine), *Checksum));
		}
	}
	OutLine = Differing.Num() == 0 ? FString::Printf(TEXT("checksums agree on %d machines: %s"), GetNumMachines(), *OnHost)
		: FString::Printf(TEXT("checksums differ from the host's (%s): %s"), *OnHost, *FString::Join(Differing, TEXT(", ")));
	return Differing.Num() == 0;
}

bool FTavrinDemoSession::SavePicture(int32 Player, const TCHAR* Name, const FString& Caption)
{
	const APlayerController* Own = GetOwnController(Player);
	const FString Dir = TavrinDemoScreens::GetPictureDir();
	// The number goes up even when the picture is not written, so later pictures keep their
	// numbers.
	const FString File = Dir + FString::Printf(TEXT("session-%d-%s.png"), ++Pictures, Name);
	// Written beside its final name and renamed, so that no one sees a picture half written.
	const FString Partial = File + FString::Printf(TEXT(".%d.part"), static_cast<int32>(getpid()));
	std::error_code Error;
	std::filesystem::create_directories(*Dir, Error);
	bool bWritten = Own && FViewportPainter::SaveViewportPng(Own, Partial);
	if (bWritten)
	{
		std::filesystem::rename(*Partial, *File, Error);
		bWritten = !Error;
	}
	if (!bWritten)
	{
		std::filesystem::remove(*Partial, Error);
	}
	// A missing picture is logged and returned as false but not passed to Fail; whether it matters
	// is up to the caller.
	Log(FString::Printf(TEXT("%s: picture of %s: %s"), *PlayerName(Player), *Caption, bWritten ? *File : TEXT("(not written)")));
	return bWritten;
}

void FTavrinDemoSession::Log(const FString& Line)
{
	LogText += Line + TEXT("\n");
}

void FTavrinDemoSession::Fail(const FString& Why)
{
	// Later failures are often consequences of the first, so the first reason stays.
	if (Failure.IsEmpty())
	{
		Failure = Why;
	}
}

TavrinDemoSession::FResult TavrinDemoSession::Run(int32 NumClients)
{
	return Run(NumClients, [](FTavrinDemoSession&) {});
}

TavrinDemoSession::FResult TavrinDemoSession::Run(int32 NumClients, TFunctionRef<void(FTavrinDemoSession&)> Prepare)
{
	// Declared outside the block because the session ends with it: the worlds are gone and the
	// clock runs again before the caller gets the result.
	FResult Result;
	{
		FTavrinDemoSession Session(NumClients);
		// Runs with the clients added and the map laid out, but before the first stage and the
		// heading of the log.
		Prepare(Session);
		Session.Log(FString::Printf(TEXT("== Scripted session: a listen host and %d client%s, a step of 1/30 s =="), NumClients, NumClients == 1 ? TEXT("") : TEXT("s")));
		// Shared with Checkpoint, so that after the last stage it still holds the final comparison
		// for the closing log line.
		FString Line;
		// Each stage, then every machine's checksum against the host's.
		const auto Checkpoint = [&Session, &Line](const TCHAR* After)
		{
			const bool bAgree = Session.CompareChecksums(Line);
			Session.Log(FString::Printf(TEXT("after %s: %s"), After, *Line));
			return bAgree;
		};
		// The stages in the order they play, each followed by the machines' agreement.
		struct FStage
		{
			bool (*Play)(FTavrinDemoSession&);
			const TCHAR* After;
		};
		static const FStage Stages[] = {
			{ &TavrinDemoStages::Arrive, TEXT("arriving") },
			{ &TavrinDemoStages::Gather, TEXT("gathering") },
			{ &TavrinDemoStages::HostBuild, TEXT("the host's building") },
			{ &TavrinDemoStages::HostLockDoor, TEXT("the host's locking its door") },
			{ &TavrinDemoStages::HostLockChest, TEXT("the host's locking the chest") },
			{ &TavrinDemoStages::HostCupboard, TEXT("the host's cupboard") },
			{ &TavrinDemoStages::VisitorHut, TEXT("client 1's hut") },
			{ &TavrinDemoStages::VisitorWrongCode, TEXT("client 1's wrong code") },
			{ &TavrinDemoStages::RaidFortCodes, TEXT("client 2's codes at the fort") },
			{ &TavrinDemoStages::RaidFortWall, TEXT("client 2's break-in") },
			{ &TavrinDemoStages::SkipHours, TEXT("skipping six hours") },
			{ &TavrinDemoStages::SaveClearLoad, TEXT("the save, clear and load") },
		};
		bool bDone = true;
		for (const FStage& Stage : Stages)
		{
			// A failed stage skips its checkpoint. The reason logged below is the one given to
			// Fail, so a stage that returns false has to have called it, directly or through a
			// wait.
			bDone = Stage.Play(Session) && Checkpoint(Stage.After);
			if (!bDone)
			{
				break;
			}
		}
		if (bDone)
		{
			// At 30 steps a second, 900 steps are reported as 30.0 s.
			Session.Log(FString::Printf(TEXT("session over after %d host steps (%.1f s of game time)"), Session.GetHostSteps(), Session.GetHostSteps() / 30.0f));
			Session.Log(Line);
		}
		else
		{
			Session.Log(FString::Printf(TEXT("FAILED: %s"), *Session.GetFailure()));
			// Whatever step gave up, the machines that hold other buildings than the host's are named.
			FString Machines;
			// Only the text is wanted here. It does not wait for the network to settle, since a
			// stuck network may be the very failure being reported.
			Session.DescribeChecksums(Machines);
			Session.Log(FString::Printf(TEXT("at the failure: %s"), *Machines));
		}
		Result.ExitCode = bDone ? 0 : 1;
		Result.Log = Session.GetLog();
		Result.HostSteps = Session.GetHostSteps();
		// Has to stay inside the block, while the session it measures still exists.
		Result.Traffic = MeasureTraffic(Session);
	}
	return Result;
}

int32 TavrinDemoSession::PrintSession(int32 NumClients)
{
	const FResult Result = Run(NumClients);
	// Printed through "%s" so that a percent sign in the log is not taken for a format.
	std::printf("%s", *Result.Log);
	return Result.ExitCode;
}
