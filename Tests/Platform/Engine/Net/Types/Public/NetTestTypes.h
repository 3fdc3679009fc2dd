// Small replicated actors, a component, a pawn and a game mode for the network tests.
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/GameModeBase.h"
#include "Components/ActorComponent.h"
#include "Net/Serialization/FastArraySerializer.h"
#include "NetTestTypes.generated.h"

/** What ran where, as "<world> <event>", in order, across all worlds of a test. */
struct FNetTestJournal
{
	static TArray<FString>& Get();
	static void Reset() { Get().Reset(); }
	static void Add(const UObject* Context, const FString& Event);
	/** The entries of one world, without the world's name. */
	static TArray<FString> Of(const FString& WorldName);
};

USTRUCT()
struct FNetTestPayload
{
	GENERATED_BODY()

	UPROPERTY()
	int32 Count = 0;

	/** Each machine's own; replication neither sends nor overwrites it. */
	UPROPERTY(NotReplicated)
	int32 LocalOnly = 0;
};

UCLASS()
class UNetTestGauge : public UActorComponent
{
	GENERATED_BODY()

public:
	UNetTestGauge();
	virtual void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override;

	UPROPERTY(ReplicatedUsing=OnRep_Charge)
	int32 Charge = 0;

	UFUNCTION()
	void OnRep_Charge();
};

UCLASS()
class ANetTestActor : public AActor
{
	GENERATED_BODY()

public:
	ANetTestActor();
	virtual void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override;
	virtual void EndPlay(const EEndPlayReason::Type EndPlayReason) override;

	UPROPERTY(ReplicatedUsing=OnRep_Health)
	int32 Health = 100;

	UPROPERTY(Replicated)
	FString Label;

	/** Only for the owning client. */
	UPROPERTY(ReplicatedUsing=OnRep_OwnerSecret)
	int32 OwnerSecret = 0;

	/** For every client but the owner. */
	UPROPERTY(Replicated)
	int32 OthersValue = 0;

	/** Sent with the opening only. */
	UPROPERTY(Replicated)
	int32 InitialValue = 0;

	/** Notified on every receipt, changed or not. */
	UPROPERTY(ReplicatedUsing=OnRep_Pulse)
	int32 Pulse = 0;

	UPROPERTY(Replicated)
	FNetTestPayload Payload;

	UPROPERTY(Replicated)
	AActor* Target = nullptr;

	UPROPERTY()
	UNetTestGauge* Gauge = nullptr;

	/** A reference that notifies, for references that resolve late. */
	UPROPERTY(ReplicatedUsing=OnRep_Watched)
	ANetTestActor* Watched = nullptr;

	/** An asset reference that notifies, for assets a client has not loaded yet. */
	UPROPERTY(ReplicatedUsing=OnRep_Definition)
	UObject* Definition = nullptr;

	UFUNCTION()
	void OnRep_Health(int32 OldHealth);
	UFUNCTION()
	void OnRep_OwnerSecret();
	UFUNCTION()
	void OnRep_Pulse();
	UFUNCTION()
	void OnRep_Watched(ANetTestActor* OldWatched);
	UFUNCTION()
	void OnRep_Definition();

	UFUNCTION(Server, Reliable)
	void ServerAdd(int32 Amount);
	UFUNCTION(Client, Reliable)
	void ClientShow(int32 Value);
	UFUNCTION(NetMulticast, Reliable)
	void MulticastShow(int32 Value);
	/** May be lost on the way, as a frequent status report would be. */
	UFUNCTION(Server, Unreliable)
	void ServerPing(int32 Value);

	int32 HealthAtBeginPlay = -1;

protected:
	virtual void BeginPlay() override;
};

/** A subclass with remote functions of its own besides those it inherits, one sorting ahead of them. */
UCLASS()
class ANetTestHeir : public ANetTestActor
{
	GENERATED_BODY()

public:
	UFUNCTION(Server, Reliable)
	void ServerMark(int32 Value);
	UFUNCTION(Client, Reliable)
	void ClientAck(int32 Value);
};

class ANetTestInventory;

/** One stack of an inventory that replicates item by item. */
USTRUCT()
struct FNetTestStack : public FFastArraySerializerItem
{
	GENERATED_BODY()

	UPROPERTY()
	FString Label;

	UPROPERTY()
	int32 Amount = 0;

	/** Each machine's own; replication neither sends nor overwrites it. */
	UPROPERTY(NotReplicated)
	int32 LocalNote = 0;

	void PreReplicatedRemove(const struct FNetTestStackArray& InArraySerializer);
	void PostReplicatedAdd(const struct FNetTestStackArray& InArraySerializer);
	void PostReplicatedChange(const struct FNetTestStackArray& InArraySerializer);
};

USTRUCT()
struct FNetTestStackArray : public FFastArraySerializer
{
	GENERATED_BODY()

	UPROPERTY()
	TArray<FNetTestStack> Items;

	/** The actor holding the array, for the journal; set once the actor's properties are initialised. */
	ANetTestInventory* Owner = nullptr;

	bool NetDeltaSerialize(FNetDeltaSerializeInfo& DeltaParms)
	{
		return FFastArraySerializer::FastArrayDeltaSerialize<FNetTestStack, FNetTestStackArray>(Items, DeltaParms, *this);
	}
};

template <>
struct TStructOpsTypeTraits<FNetTestStackArray> : public TStructOpsTypeTraitsBase2<FNetTestStackArray>
{
	enum
	{
		WithNetDeltaSerializer = true,
	};
};

UCLASS()
class ANetTestInventory : public AActor
{
	GENERATED_BODY()

public:
	ANetTestInventory();
	virtual void PostInitProperties() override;
	virtual void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override;

	/** Server: appends a stack and marks it for sending. */
	FNetTestStack& AddStack(const FString& Label, int32 Amount);
	FNetTestStack* FindStack(const FString& Label);

	UPROPERTY(ReplicatedUsing=OnRep_Stacks)
	FNetTestStackArray Stacks;

	UFUNCTION()
	void OnRep_Stacks();
};

/** Takes remote calls of its own, as a component of an actor; journals each under its own name. */
UCLASS()
class UNetTestDial : public UActorComponent
{
	GENERATED_BODY()

public:
	UNetTestDial();

	UFUNCTION(Server, Reliable)
	void ServerTurn(int32 Value);
	UFUNCTION(Client, Reliable)
	void ClientReading(int32 Value);
	UFUNCTION(NetMulticast, Reliable)
	void MulticastReading(int32 Value);

	/** What the server accepted, in order. */
	TArray<int32> Turns;
};

/** A replicated actor with two dials: one replicated, one that stays each machine's own. */
UCLASS()
class ANetTestConsole : public AActor
{
	GENERATED_BODY()

public:
	ANetTestConsole();

	UPROPERTY()
	UNetTestDial* Dial = nullptr;

	UPROPERTY()
	UNetTestDial* Spare = nullptr;
};

UCLASS()
class ANetTestPawn : public APawn
{
	GENERATED_BODY()
};

UCLASS()
class ANetTestGameMode : public AGameModeBase
{
	GENERATED_BODY()

public:
	ANetTestGameMode();
};
