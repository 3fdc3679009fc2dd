// Replicated shapes that hold object references: inside structs, fixed and dynamic arrays, fast-array
// items and remote-call parameters, and components made at run time.
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "Components/ActorComponent.h"
#include "Net/Serialization/FastArraySerializer.h"
#include "NetReferenceTestTypes.generated.h"

/** An actor and an asset side by side, with a plain value. */
USTRUCT()
struct FNetTestLink
{
	GENERATED_BODY()

	UPROPERTY()
	AActor* Actor = nullptr;

	UPROPERTY()
	UObject* Asset = nullptr;

	UPROPERTY()
	int32 Tag = 0;
};

/** A component with nothing to replicate, as the render parts an actor makes for itself. */
UCLASS()
class UNetTestPart : public UActorComponent
{
	GENERATED_BODY()
};

class ANetTestLinker;

/** One placed piece of a set that replicates item by item: its definition asset and what it leans on. */
USTRUCT()
struct FNetTestPiece : public FFastArraySerializerItem
{
	GENERATED_BODY()

	UPROPERTY()
	UObject* Definition = nullptr;

	UPROPERTY()
	AActor* Anchor = nullptr;

	UPROPERTY()
	int32 Slot = 0;

	void PreReplicatedRemove(const struct FNetTestPieceArray& InArraySerializer);
	void PostReplicatedAdd(const struct FNetTestPieceArray& InArraySerializer);
	void PostReplicatedChange(const struct FNetTestPieceArray& InArraySerializer);
};

USTRUCT()
struct FNetTestPieceArray : public FFastArraySerializer
{
	GENERATED_BODY()

	UPROPERTY()
	TArray<FNetTestPiece> Items;

	/** The actor holding the array, for the journal. */
	ANetTestLinker* Owner = nullptr;

	bool NetDeltaSerialize(FNetDeltaSerializeInfo& DeltaParms)
	{
		return FFastArraySerializer::FastArrayDeltaSerialize<FNetTestPiece, FNetTestPieceArray>(Items, DeltaParms, *this);
	}
};

template <>
struct TStructOpsTypeTraits<FNetTestPieceArray> : public TStructOpsTypeTraitsBase2<FNetTestPieceArray>
{
	enum
	{
		WithNetDeltaSerializer = true,
	};
};

UCLASS()
class ANetTestLinker : public AActor
{
	GENERATED_BODY()

public:
	ANetTestLinker();
	virtual void PostInitProperties() override;
	virtual void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override;

	UPROPERTY(ReplicatedUsing=OnRep_Link)
	FNetTestLink Link;

	UPROPERTY(ReplicatedUsing=OnRep_Slots)
	AActor* Slots[2] = {nullptr, nullptr};

	UPROPERTY(ReplicatedUsing=OnRep_Actors)
	TArray<AActor*> Actors;

	UPROPERTY(ReplicatedUsing=OnRep_Links)
	TArray<FNetTestLink> Links;

	UPROPERTY(Replicated)
	FNetTestPieceArray Pieces;

	UPROPERTY(ReplicatedUsing=OnRep_Part)
	UActorComponent* Part = nullptr;

	/** A default subobject, the same on every machine from the constructor. */
	UPROPERTY()
	UNetTestPart* Fixed = nullptr;

	UFUNCTION()
	void OnRep_Link();
	UFUNCTION()
	void OnRep_Slots();
	UFUNCTION()
	void OnRep_Actors();
	UFUNCTION()
	void OnRep_Links();
	UFUNCTION()
	void OnRep_Part();

	UFUNCTION(NetMulticast, Reliable)
	void MulticastRefer(UObject* Object, AActor* Actor);
	UFUNCTION(Server, Reliable)
	void ServerRefer(UObject* Object);

	/** Server: appends a piece and marks it for sending. */
	FNetTestPiece& AddPiece(UObject* Definition, int32 Slot, AActor* Anchor = nullptr);
	/** Makes and registers a part at run time under Name, net-addressable or not; every machine calls it with the same name. */
	UNetTestPart* AddRuntimePart(FName Name, bool bNetAddressable);
};

/** An object's name for the journal, or "none". */
FString NetTestNameOf(const UObject* Object);
