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
struct FFrame;
struct FOutParmRec;
class UActorComponent;
namespace TavrinNetWire
{
	struct FCallTargetRef;
}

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
	int32 GetActorFunctionCallspace(AActor* Actor, UFunction* Function) const;
	/**
	 * Queues a remote call of Actor for the connections it goes to; with SubObject, a call of that
	 * component of Actor, which goes only when the component replicates (any other is dropped).
	 */
	void ProcessRemoteFunction(AActor* Actor, UFunction* Function, void* Parameters, FOutParmRec* OutParms, FFrame* Stack, UObject* SubObject = nullptr);

	uint32 GetNetIdForActor(const AActor* Actor) const;
	AActor* FindActorByNetId(uint32 NetId) const;

	/**
	 * Object references on the wire: actors by net id; their default subobjects and net-addressable
	 * components by their actor's net id and their name (any other subobject goes as none); assets by
	 * path, or by short id while an asset id sink is set.
	 */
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
	/** Receiving: how many references read in the current message could not resolve yet; a mark for KeepPending. */
	int32 GetUnresolvedReadCount() const { return UnresolvedReads.Num(); }
	/**
	 * Client: the unresolved references read between the marks From and To belong to a value of Object
	 * that is kept under (Key, SubKey), replacing what was kept there; once any of them resolves,
	 * Reapply runs (it reads the value again). Returns whether anything was kept.
	 */
	bool KeepPending(int32 From, int32 To, UObject* Object, const void* Key, int32 SubKey, TFunction<void()> Reapply);
	/** A newer value supersedes references still pending for it. */
	void ClearPending(const UObject* Object, const void* Key, int32 SubKey);

	/**
	 * Writing: while set, assets are written as this driver's short ids and each id written is added
	 * to Sink, so that the packet carrying it can tell a connection the path the first time. Without a
	 * sink an asset goes by path. Returns the sink it replaces.
	 */
	TArray<uint32>* SetAssetIdSink(TArray<uint32>* Sink);
	TArray<uint32>* GetAssetIdSink() const { return AssetIdSink; }
	/** The path an asset id stands for, as this driver assigned it; empty if unknown. */
	FString GetAssetPathForId(uint32 Id) const;

private:
	// Counters and switches for tests, reached through FNetTestAccess (Net/NetTestAccess.h).
	friend struct FNetTestAccess;

	/** References kept pending on this client until one of them resolves. */
	int32 GetPendingReferenceCount() const { return PendingReferences.Num(); }
	/** References to the asset at Path arrive as none until it is released; a client keeps them pending (one not loaded here yet), the server does not (one it does not hold). */
	void MakeAssetPathUnavailable(const FString& Path) { UnavailableAssetPaths.Add(Path); }
	void ReleaseAssetPath(const FString& Path) { UnavailableAssetPaths.Remove(Path); }
	/** Remote calls refused: on the server from a client that did not own the actor or naming a component the actor does not have; on either end, those naming a function the target's class does not have. */
	int32 GetRejectedCallCount() const { return RejectedCalls; }
	/** What this driver has sent about actors of exactly Class, over all its connections; calls count when made. */
	FNetTrafficStats GetClassStats(const UClass* Class) const;
	/** Packets received damaged or truncated and dropped whole, before any of them was applied. */
	int32 GetRejectedPacketCount() const { return RejectedPackets; }
	/**
	 * Server: what the next exchange would still send Connection, counted by actor: relevant actors not
	 * open there yet, open ones with a property value or owner not sent yet (movement as last gathered),
	 * and open ones to close. Held actors and held updates count, since they are owed all the same.
	 */
	void CountPendingReplication(UNetConnection* Connection, int32& OutOpenings, int32& OutUpdates, int32& OutClosings);

	uint32 GetOrAssignNetId(AActor* Actor);
	void RegisterNetId(AActor* Actor, uint32 NetId);
	bool IsRelevantFor(const AActor* Actor, const UNetConnection* Connection) const;
	void CountMessage(UNetConnection* Connection, const AActor* Actor, const FNetTrafficStats& Message);
	void FlushServerConnection(UNetConnection* Connection, const TArray<AActor*>& Candidates);
	void Deliver(UNetConnection* Connection, TArray<uint8>& Packet);
	/** Writes Connection's pending remote calls, in call order, and adds the asset ids they name to OutAssetIds; none while its calls are held. */
	void WritePendingCalls(FArchive& Ar, UNetConnection* Connection, TArray<uint32>& OutAssetIds);
	/** Delivers Packet with the paths of the assets in AssetIds that Connection has not been told yet ahead of its messages. */
	void DeliverWithExports(UNetConnection* Connection, TArray<uint8>& Packet, const TArray<uint32>& AssetIds);
	void AdvanceInFlight(UNetConnection* Connection);
	void ReleaseArrived(UNetConnection* Connection);
	void ReceivePacket(UNetConnection* From, const TArray<uint8>& Packet);
	bool ValidatePacket(const TArray<uint8>& Packet);
	bool ValidateOpenings(FArchive& Ar);
	bool ValidateCall(FArchive& Ar);
	/** What a received message was about, for the receiving connection's byte ledger. */
	struct FReceivedMessage
	{
		const UClass* Class = nullptr;
		FName Function;
		int64 MovementBytes = 0;
	};
	/** Reads a batch of Count openings, each tallied in From's received ledger. */
	void ReceiveOpenings(UNetConnection* From, FArchive& Ar, int32 Count);
	void ReceiveCall(UNetConnection* From, FArchive& Ar, FReceivedMessage& Out);
	/** Sending: how a call on Connection names Component of Actor (none: the actor), telling the connection a name the first time. */
	void MakeCallTarget(UNetConnection* Connection, AActor* Actor, const UActorComponent* Component, TavrinNetWire::FCallTargetRef& Out);
	/** Receiving: what a call names on Actor, or none (gone, unknown, not replicated); bOutUnknownName for a name id the connection was never told. */
	UObject* ResolveCallTarget(AActor* Actor, const TavrinNetWire::FCallTargetRef& Target, bool& bOutUnknownName) const;
	void ReceiveUpdate(FArchive& Ar, FReceivedMessage& Out);
	void ReceiveClose(FArchive& Ar, FReceivedMessage& Out);
	/** The role Actor has on Connection's client: autonomous only for the owner of an actor that wants it. */
	uint8 GetRoleFor(const AActor* Actor, const UNetConnection* Connection) const;
	/** Tells Connection about a new owner, or the role that follows from it, of an actor already open there. */
	void WriteOwnerChange(FArchive& Ar, UNetConnection* Connection, FActorChannelState& Channel);
	void ReceiveOwnerChange(FArchive& Ar, FReceivedMessage& Out);

	struct FPendingReference
	{
		TWeakObjectPtr<UObject> Object;
		const void* Key = nullptr;
		int32 SubKey = 0;
		TArray<FUnresolvedReference> References;
		TFunction<void()> Reapply;
	};
	UObject* ResolveReference(const FUnresolvedReference& Reference) const;
	void ResolvePendingReferences();
	uint32 GetOrAssignAssetId(const FString& Path);
	bool ValidateExports(FArchive& Ar);
	void ReceiveExports(FArchive& Ar);
	/** The assets named by ids in Ids that Connection has not been told the path of yet, as one message. */
	void WriteExports(FArchive& Ar, UNetConnection* Connection, const TArray<uint32>& Ids);
	/** Receiving: the path of an asset id from the connection being read, or from the packet being validated. */
	/** The path the connection being read was told for Id, or null; OutParsed, if given, gets its parsed form when one is kept. */
	const FString* FindReceivedAssetPath(uint32 Id, const UE::CoreUObject::Private::FParsedObjectPath** OutParsed = nullptr) const;
	/** Whether a test made Path unavailable; nearly always none is. */
	bool IsAssetPathUnavailable(const FString& Path) const { return UnavailableAssetPaths.Num() > 0 && UnavailableAssetPaths.Contains(Path); }

	UWorld* World = nullptr;
	bool bIsServer = false;
	FUnresolvedReference LastUnresolved;
	TArray<FPendingReference> PendingReferences;
	TArray<FUnresolvedReference> UnresolvedReads;
	TArray<uint32>* AssetIdSink = nullptr;
	TMap<FString, uint32> AssetIdsByPath;
	/** The paths asked for last with their ids (0: none yet), taken in turn. */
	struct FRecentAssetId
	{
		FString Path;
		uint32 Id = 0;
	};
	FRecentAssetId RecentAssetIds[4];
	int32 NextRecentAssetId = 0;
	TArray<FString> AssetPathsById;
	/** Receiving: the connection whose packet is read, and the ids a packet being validated defines. */
	UNetConnection* ReceivingFrom = nullptr;
	TMap<uint32, FString> ValidatingAssetPaths;
	TMap<uint32, UE::CoreUObject::Private::FParsedObjectPath> ValidatingParsedPaths;
	/** The component names a packet being validated tells, by id. */
	TMap<uint32, FString> ValidatingComponentNames;
	bool bValidating = false;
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
