// One end of the link between the server and one client, with the state replication keeps for it.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/WeakObjectPtrTemplates.h"
#include "NetConnection.generated.h"

class AActor;
class APlayerController;
class UNetDriver;

/** What the server last sent one connection about one actor: a shadow per replicated property. */
struct FActorChannelState
{
	uint32 NetId = 0;
	TWeakObjectPtr<AActor> Actor;
	/** The serialised value last sent, per lifetime property of the actor. */
	TArray<TArray<uint8>> Shadow;
	/** The same for each replicated component, by component name. */
	TMap<FName, TArray<TArray<uint8>>> ComponentShadows;
};

UCLASS(Transient)
class ENGINE_API UNetConnection : public UObject
{
	GENERATED_BODY()

public:
	UNetDriver* Driver = nullptr;
	/** The connection at the other end, whose incoming queue this one's traffic goes to. */
	UNetConnection* Peer = nullptr;
	/** The player this link belongs to: on the server the client's controller, on a client its own. */
	TWeakObjectPtr<APlayerController> PlayerController;

	/** Packets delivered and not read yet, oldest first. */
	TArray<TArray<uint8>> IncomingPackets;
	/** Remote calls made since the last exchange, each already serialised, in call order. */
	TArray<TArray<uint8>> PendingCalls;
	/** Server side: the actors open on this connection, by net id. */
	TMap<uint32, FActorChannelState> OpenChannels;

	/** Bytes and packets this end has sent so far. */
	int64 BytesSent = 0;
	int32 PacketsSent = 0;
};
