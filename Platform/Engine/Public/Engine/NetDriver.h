// The network layer of one world: its connections, the net ids of its actors, replication and
// remote calls. A server driver has one connection per client; a client driver one to the server.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/WeakObjectPtrTemplates.h"
#include "Engine/NetConnection.h"
#include "NetDriver.generated.h"

class AActor;
class APlayerController;
class UNetConnection;
class UWorld;
class UFunction;
class FArchive;
class FObjectPropertyBase;

UCLASS(Transient)
class ENGINE_API UNetDriver : public UObject
{
	GENERATED_BODY()

public:
	void InitForWorld(UWorld* InWorld, bool bInIsServer);
	bool IsServer() const { return bIsServer; }
	UWorld* GetWorld() const override { return World; }

	/** Server: a new connection for a joining client. Client: the one connection to the server. */
	UNetConnection* AddConnection();
	const TArray<UNetConnection*>& GetClientConnections() const { return ClientConnections; }
	UNetConnection* GetServerConnection() const { return ServerConnection; }
	/** The connection a player controller belongs to (on a client: the server connection for its own). */
	UNetConnection* FindConnectionForController(const APlayerController* Controller) const;
	/** The connection that owns Actor through its owner chain, or none. */
	UNetConnection* GetOwningConnection(const AActor* Actor) const;

	/** Reads every packet delivered since the last call. */
	void TickDispatch();
	/** Builds and delivers this exchange's packets: actor openings, remote calls in call order, owner changes and property updates, closings. */
	void TickFlush();

	/** Where a remote function called on Actor runs, for a world with this driver. */
	int32 GetFunctionCallspace(AActor* Actor, UFunction* Function) const;
	/** Queues a remote call for the connections it goes to. */
	void ProcessRemoteFunction(AActor* Actor, UFunction* Function, void* Parms);

	uint32 GetNetIdForActor(const AActor* Actor) const;
	AActor* FindActorByNetId(uint32 NetId) const;

	/** Object references on the wire: actors and their components by net id, assets by path. */
	void SerializeObjectReference(FArchive& Ar, UObject*& Object, const UClass* RequiredClass);

	/** A reference read on a client whose actor has not opened there yet, or whose asset is unavailable there. */
	struct FUnresolvedReference
	{
		uint32 NetId = 0;
		FString SubobjectName;
		FString AssetPath;
		bool IsSet() const { return NetId != 0 || !AssetPath.IsEmpty(); }
	};
	/** What the last reference read could not resolve; unset if it resolved (or was none). */
	const FUnresolvedReference& GetLastUnresolvedReference() const { return LastUnresolved; }
	/** Client: Property of Object keeps the last unresolved reference and is set, and notified, once it resolves. */
	void AddPendingReference(UObject* Object, const FObjectPropertyBase* Property);
	/** A newer value of Property supersedes a reference still pending for it. */
	void ClearPendingReference(const UObject* Object, const FObjectPropertyBase* Property);
	int32 GetPendingReferenceCount() const { return PendingReferences.Num(); }

	/** Client: references to the asset at Path arrive as none, and stay pending, until it is released (one not loaded here yet). */
	void MakeAssetPathUnavailable(const FString& Path) { UnavailableAssetPaths.Add(Path); }
	void ReleaseAssetPath(const FString& Path) { UnavailableAssetPaths.Remove(Path); }

	/** Remote calls the server refused because the caller did not own the actor. */
	int32 GetRejectedCallCount() const { return RejectedCalls; }
	/** What this driver has sent about actors of exactly Class, over all its connections; calls count when made. */
	FNetTrafficStats GetClassStats(const UClass* Class) const;

	/** Packets received damaged or truncated and dropped whole, before any of them was applied. */
	int32 GetRejectedPacketCount() const { return RejectedPackets; }

private:
	uint32 GetOrAssignNetId(AActor* Actor);
	void RegisterNetId(AActor* Actor, uint32 NetId);
	bool IsRelevantFor(const AActor* Actor, const UNetConnection* Connection) const;
	void CountMessage(UNetConnection* Connection, const AActor* Actor, const FNetTrafficStats& Message);
	void FlushServerConnection(UNetConnection* Connection, const TArray<AActor*>& Candidates);
	void Deliver(UNetConnection* Connection, TArray<uint8>& Packet);
	void AdvanceInFlight(UNetConnection* Connection);
	void ReleaseArrived(UNetConnection* Connection);
	void ReceivePacket(UNetConnection* From, const TArray<uint8>& Packet);
	bool ValidatePacket(const TArray<uint8>& Packet);
	bool ValidateOpenings(FArchive& Ar);
	bool ValidateCall(FArchive& Ar);
	void ReceiveOpenings(FArchive& Ar, int32 Count);
	void ReceiveCall(UNetConnection* From, FArchive& Ar);
	void ReceiveUpdate(FArchive& Ar);
	void ReceiveClose(FArchive& Ar);
	/** The role Actor has on Connection's client: autonomous only for the owner of an actor that wants it. */
	uint8 GetRoleFor(const AActor* Actor, const UNetConnection* Connection) const;
	/** Tells Connection about a new owner, or the role that follows from it, of an actor already open there. */
	void WriteOwnerChange(FArchive& Ar, UNetConnection* Connection, FActorChannelState& Channel);
	void ReceiveOwnerChange(FArchive& Ar);

	struct FPendingReference
	{
		TWeakObjectPtr<UObject> Object;
		const FObjectPropertyBase* Property = nullptr;
		FUnresolvedReference Reference;
	};
	UObject* ResolveReference(const FUnresolvedReference& Reference) const;
	void ResolvePendingReferences();

	UWorld* World = nullptr;
	bool bIsServer = false;
	FUnresolvedReference LastUnresolved;
	TArray<FPendingReference> PendingReferences;
	TSet<FString> UnavailableAssetPaths;
	TArray<UNetConnection*> ClientConnections;
	UNetConnection* ServerConnection = nullptr;
	TMap<uint32, TWeakObjectPtr<AActor>> ActorsByNetId;
	TMap<const AActor*, uint32> NetIdsByActor;
	uint32 NextNetId = 1;
	int32 RejectedCalls = 0;
	int32 RejectedPackets = 0;
	TMap<const UClass*, FNetTrafficStats> ClassStats;
};
