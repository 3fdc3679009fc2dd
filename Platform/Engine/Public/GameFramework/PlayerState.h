// What the game knows about one player: name, numeric id and unique net id.
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Info.h"
#include "PlayerState.generated.h"

class APawn;

/** A player's unique id as the online layer reports it; here its text form only. */
struct ENGINE_API FUniqueNetIdRepl
{
	FUniqueNetIdRepl() = default;
	explicit FUniqueNetIdRepl(const FString& InId) : Id(InId) {}

	bool IsValid() const { return !Id.IsEmpty(); }
	FString ToString() const { return Id; }
	bool operator==(const FUniqueNetIdRepl& Other) const { return Id == Other.Id; }
	bool operator!=(const FUniqueNetIdRepl& Other) const { return Id != Other.Id; }

private:
	FString Id;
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

private:
	int32 PlayerId = 0;
	FString PlayerNamePrivate;
	FUniqueNetIdRepl UniqueId;
	APawn* PawnPrivate = nullptr;
	bool bIsABot = false;
};
