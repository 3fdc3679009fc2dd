// One server world and any number of client worlds in one process, joined by in-memory connections.
//
// One Step, in this order:
//   1. the server reads what the clients sent during the previous step (their remote calls);
//   2. the server world ticks;
//   3. the server sends every connection its exchange (actor openings, remote calls, property
//      updates, closings) and it is delivered at once;
//   4. a listen server's own player's widgets tick and its viewport is laid out (Engine/LocalFrame.h);
//   5. each client, in join order, reads it, ticks its world, sends its remote calls, then ticks its
//      player's widgets and lays its viewport out.
// So a change made on the server before a step is on every client after that step, and a request a
// client makes during a step runs on the server in the next step. A request a widget makes while it
// ticks is sent with the next step's, as the engine sends what its UI asks after the world's frame.
// The dedicated server has no local player, so no viewport and no widget work.
#pragma once

#include "CoreMinimal.h"
#include "Engine/EngineBaseTypes.h"

class UWorld;
class UNetDriver;
class AActor;
class APlayerController;

class HEADLESS_API FNetworkHost
{
public:
	/**
	 * Starts the server world (NM_DedicatedServer or NM_ListenServer) with the game mode of the URL
	 * options ("game=/Script/M.Mode"). A listen server logs its own local player in at once.
	 */
	explicit FNetworkHost(ENetMode ServerMode, const FString& GameOptions = FString(), float InFixedDeltaSeconds = 1.f / 30.f);
	~FNetworkHost();
	FNetworkHost(const FNetworkHost&) = delete;
	FNetworkHost& operator=(const FNetworkHost&) = delete;

	/**
	 * A client world connects and joins: the server's game mode logs it in (controller, player state,
	 * pawn, possession) now; the client receives them, and every other relevant actor, at the next step.
	 * Returns the client's index.
	 */
	int32 AddClient();

	void Step(int32 Count = 1);
	void StepWithDelta(float DeltaSeconds);

	UWorld* GetServerWorld() const { return ServerWorld; }
	UWorld* GetClientWorld(int32 ClientIndex) const { return Clients[ClientIndex].World; }
	int32 GetNumClients() const { return Clients.Num(); }
	/** The listen server's own player; none on a dedicated server. */
	APlayerController* GetHostController() const { return HostController; }
	/** A client's controller as the server has it. */
	APlayerController* GetServerControllerOf(int32 ClientIndex) const;
	/** A client's own controller in its world, once it has arrived. */
	APlayerController* GetClientController(int32 ClientIndex) const;
	/** The client's copy of a server actor, or none if it has not arrived (or is gone). */
	AActor* FindReplica(int32 ClientIndex, const AActor* ServerActor) const;
	template <class T>
	T* FindReplica(int32 ClientIndex, const T* ServerActor) const
	{
		return static_cast<T*>(FindReplica(ClientIndex, static_cast<const AActor*>(ServerActor)));
	}

private:
	struct FClient
	{
		UWorld* World = nullptr;
		UNetDriver* Driver = nullptr;
		APlayerController* ServerController = nullptr;
	};

	APlayerController* LoginPlayer(bool bRemote);

	float FixedDeltaSeconds;
	UWorld* ServerWorld = nullptr;
	UNetDriver* ServerDriver = nullptr;
	APlayerController* HostController = nullptr;
	TArray<FClient> Clients;
};
