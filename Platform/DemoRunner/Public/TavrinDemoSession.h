// The scripted demonstration session: a listen host and its clients in one process, each player an
// example character on the demonstration map played only through its scripted input source.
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

class DEMORUNNER_API FTavrinDemoSession
{
public:
	/** Starts the host and NumClients clients and lays the map out in every world; nothing has stepped. */
	explicit FTavrinDemoSession(int32 NumClients);
	~FTavrinDemoSession();
	FTavrinDemoSession(const FTavrinDemoSession&) = delete;
	FTavrinDemoSession& operator=(const FTavrinDemoSession&) = delete;

	// Player 0 is the host's, player i client i's. Machine 0 is the host's (the server), machine i client i's.
	int32 GetNumPlayers() const;
	int32 GetNumMachines() const { return GetNumPlayers(); }
	/** "host", "client 1", ...: a player and the machine it plays on share the name. */
	static FString NameOf(int32 PlayerOrMachine);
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
	 * Compares every machine's world checksum with the host's once the network has settled. True with
	 * "checksums agree on N machines: pieces=%d crc=%08x" in OutLine, else false naming the machines
	 * that differ (the session fails).
	 */
	bool CompareChecksums(FString& OutLine);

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

	/** Runs it and prints its log; returns the exit code. */
	DEMORUNNER_API int32 PrintSession(int32 NumClients);
}
