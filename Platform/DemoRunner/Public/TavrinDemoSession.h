// The scripted demonstration session: a listen host or a dedicated server and its clients in one
// process, each player an example character on the demonstration map played only through its
// scripted input source.
//
// Deterministic by construction: the network host's fixed step (1/30 s), the UTC clock frozen for
// the session's life, and every wait and timeout counted in host steps, never wall time. Stages
// queue their players' input, wait for the outcome they expect and write what each player did and
// saw to the log; a stage that misses its outcome in time fails the session, naming the step.
#pragma once

#include "CoreMinimal.h"
#include "Engine/NetConnection.h"
#include "Input/ScriptedInputSource.h"
#include "Templates/Function.h"
#include "Templates/UniquePtr.h"
#include "TavrinDemoMap.h"

class FNetworkHost;
class UWorld;
class ATavrinExampleCharacter;
class APlayerController;

/** How a session is played: who serves, how many join, and how the network between them behaves. */
struct FTavrinDemoSessionOptions
{
	/** A dedicated server has no player of its own: the players are the clients. */
	bool bDedicatedServer = false;
	int32 NumClients = 2;
	/** Host steps every packet takes, each way, on every connection. */
	int32 LatencySteps = 0;
	/** Share (0..1) of the unreliable remote calls lost, each way, on every connection. */
	float UnreliableLoss = 0.0f;
	/** Which calls are lost: the same seed and traffic lose the same ones. */
	uint32 Seed = 1;
};

class DEMORUNNER_API FTavrinDemoSession
{
public:
	/** Starts the server and its clients and lays the map out in every world; nothing has stepped. */
	explicit FTavrinDemoSession(const FTavrinDemoSessionOptions& InOptions);
	/** A listen host and NumClients clients on a clean network. */
	explicit FTavrinDemoSession(int32 NumClients);
	~FTavrinDemoSession();
	FTavrinDemoSession(const FTavrinDemoSession&) = delete;
	FTavrinDemoSession& operator=(const FTavrinDemoSession&) = delete;

	// Machine 0 is the server, machine i client i's. With a listen host player 0 is the host's and
	// player i client i's; on a dedicated server player i is client i + 1's. A player and the machine
	// it plays on share the name.
	const FTavrinDemoSessionOptions& GetOptions() const { return Options; }
	bool IsDedicated() const { return Options.bDedicatedServer; }
	int32 GetNumPlayers() const;
	int32 GetNumMachines() const;
	/** The machine Player plays on. */
	int32 MachineOf(int32 Player) const { return IsDedicated() ? Player + 1 : Player; }
	/** "host", "client 1", ... as a listen session names them: machine and player 0 the host. */
	static FString NameOf(int32 PlayerOrMachine);
	/** "client 1", ...: the name of the machine the player plays on. */
	FString PlayerName(int32 Player) const { return NameOf(MachineOf(Player)); }
	/** "server" for a dedicated server, else as NameOf. */
	FString MachineName(int32 Machine) const;
	UWorld* GetWorld(int32 Machine) const;
	FNetworkHost& GetHost() { return *Host; }
	/** The player's character as the server has it; null before it exists. */
	ATavrinExampleCharacter* GetCharacter(int32 Player) const;
	/** The player's character on its own machine; null before it has arrived there. */
	ATavrinExampleCharacter* GetOwnCharacter(int32 Player) const;
	/** Machine's copy of a server actor; null when it has none (yet). */
	AActor* FindCopy(int32 Machine, const AActor* ServerActor) const;
	FScriptedInputSource& GetDevice(int32 Player);
	const TArray<FTavrinDemoMapActors>& GetMap() const { return Map; }
	int32 GetHostSteps() const { return HostSteps; }

	/** Count frames: every device's part, one host step, the clients' new arrivals dressed as the map would. */
	void Frames(int32 Count = 1);
	/**
	 * Runs frames until Outcome holds, at most MaxSteps of them (checked before each); false, and the
	 * session failed naming Step, when it never does.
	 */
	bool WaitFor(const FString& Step, int32 MaxSteps, TFunctionRef<bool()> Outcome);
	/** Whether every player's device has run its script out. */
	bool AreDevicesIdle() const;

	/**
	 * Runs frames until no client is owed an actor opening, a property update or a closing and nothing
	 * the server sent is still on its way: the state every client holds is the server's. Bounded by the
	 * slowest link's latency and a margin, in host steps; false, and the session failed naming the
	 * clients and what they are still owed, when it never settles.
	 */
	bool WaitUntilSettled();
	/** "client 2 is owed 3 property updates; ...": what the network still owes; empty when settled. */
	FString DescribePending() const;

	/**
	 * Compares every machine's world checksum with the host's once the network has settled. True with
	 * "checksums agree on N machines: pieces=%d crc=%08x" in OutLine, else false naming the machines
	 * that differ (the session fails).
	 */
	bool CompareChecksums(FString& OutLine);
	/**
	 * The same comparison as it stands, without waiting for the network or failing the session: what
	 * a failed session reports of its machines. True when every machine agrees with the host.
	 */
	bool DescribeChecksums(FString& OutLine) const;

	/**
	 * Paints the player's viewport, as its own machine shows it now, to "session-<n>-<Name>.png" in the
	 * demonstration's picture folder and logs "<player>: picture of <Caption>: <path>". False (logged)
	 * when it could not be written; the session goes on.
	 */
	bool SavePicture(int32 Player, const TCHAR* Name, const FString& Caption);

	void Log(const FString& Line);
	const FString& GetLog() const { return LogText; }
	void Fail(const FString& Why);
	bool HasFailed() const { return !Failure.IsEmpty(); }
	const FString& GetFailure() const { return Failure; }

private:
	/** The player's own controller on its own machine; null before it has arrived there. */
	APlayerController* GetOwnController(int32 Player) const;
	/** Sets the options' latency and loss on both ends of every connection. */
	void ShapeConnections();

	FTavrinDemoSessionOptions Options;
	TUniquePtr<FNetworkHost> Host;
	TArray<FTavrinDemoMapActors> Map;
	TArray<TUniquePtr<FScriptedInputSource>> Devices;
	int32 HostSteps = 0;
	int32 Pictures = 0;
	FString LogText;
	FString Failure;
};

namespace TavrinDemoSession
{
	/** What one player's machine sent and read: a client's one connection, the host's every connection. */
	struct FPlayerTraffic
	{
		FNetByteLedger Sent;
		FNetByteLedger Received;
	};

	/** Each player's traffic so far, player 0 first (TavrinDemoSessionTraffic). */
	DEMORUNNER_API TArray<FPlayerTraffic> MeasureTraffic(FTavrinDemoSession& Session);

	struct FResult
	{
		int32 ExitCode = 0;
		FString Log;
		/** The host steps played (1/30 s each) and each player's traffic, as the session ended. */
		int32 HostSteps = 0;
		TArray<FPlayerTraffic> Traffic;
	};

	/** Runs the whole scripted session with NumClients clients; exit code 0, or 1 with why in the log. */
	DEMORUNNER_API FResult Run(int32 NumClients);
	/** The same, with Prepare run on the new session before its first step (a test's faults). */
	DEMORUNNER_API FResult Run(int32 NumClients, TFunctionRef<void(FTavrinDemoSession&)> Prepare);

	/** Runs it and prints its log; returns the exit code. */
	DEMORUNNER_API int32 PrintSession(int32 NumClients);
}
