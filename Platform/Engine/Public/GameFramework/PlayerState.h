// What the game knows about one player: name, numeric id and unique net id.
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Info.h"
#include "PlayerState.generated.h"

class APawn;

/** A player's unique id as the online layer reports it; here its text form only. */
USTRUCT(BlueprintType)
struct ENGINE_API FUniqueNetIdRepl
{
	GENERATED_BODY()

	FUniqueNetIdRepl() = default;
	explicit FUniqueNetIdRepl(const FString& InId) : Id(InId) {}

	bool IsValid() const { return !Id.IsEmpty(); }
	FString ToString() const { return Id; }
	bool operator==(const FUniqueNetIdRepl& Other) const { return Id == Other.Id; }
	bool operator!=(const FUniqueNetIdRepl& Other) const { return Id != Other.Id; }

	/** On the wire: the id's text (empty for an invalid id). */
	bool NetSerialize(FArchive& Ar, class UPackageMap* Map, bool& bOutSuccess);

private:
	FString Id;
};

template <>
struct TStructOpsTypeTraits<FUniqueNetIdRepl> : public TStructOpsTypeTraitsBase2<FUniqueNetIdRepl>
{
	enum
	{
		WithNetSerializer = true,
		WithIdenticalViaEquality = true,
	};
};

UCLASS()
class ENGINE_API APlayerState : public AInfo
{
	GENERATED_BODY()

public:
	APlayerState();

	int32 GetPlayerId() const { return PlayerId; }
	void SetPlayerId(int32 NewId) { PlayerId = NewId; }
	FString GetPlayerName() const { return PlayerNamePrivate; }
	virtual void SetPlayerName(const FString& S) { PlayerNamePrivate = S; }
	const FUniqueNetIdRepl& GetUniqueId() const { return UniqueId; }
	void SetUniqueId(const FUniqueNetIdRepl& InUniqueId) { UniqueId = InUniqueId; }
	APawn* GetPawn() const { return PawnPrivate; }
	void SetPawnPrivate(APawn* InPawn) { PawnPrivate = InPawn; }
	bool IsABot() const { return bIsABot; }

	virtual void PostInitializeComponents() override;
	virtual void Destroyed() override;
	/** Id, name and unique id go to every client, so that each can name the other players. */
	virtual void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override;

	UFUNCTION()
	virtual void OnRep_PlayerId() {}
	UFUNCTION()
	virtual void OnRep_PlayerName() {}
	UFUNCTION()
	virtual void OnRep_UniqueId() {}

private:
	UPROPERTY(ReplicatedUsing=OnRep_PlayerId)
	int32 PlayerId = 0;

	UPROPERTY(ReplicatedUsing=OnRep_PlayerName)
	FString PlayerNamePrivate;

	UPROPERTY(ReplicatedUsing=OnRep_UniqueId)
	FUniqueNetIdRepl UniqueId;

	APawn* PawnPrivate = nullptr;
	bool bIsABot = false;
};
