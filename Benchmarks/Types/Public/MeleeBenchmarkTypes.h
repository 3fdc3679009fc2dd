// A player's pawn with a melee tool whose server body a benchmark may call directly, and the game
// mode that gives every joining player one.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/Pawn.h"
#include "Player/TavrinMeleeComponent.h"
#include "MeleeBenchmarkTypes.generated.h"

UCLASS()
class UBenchMeleeComponent : public UTavrinMeleeComponent
{
	GENERATED_BODY()

public:
	// The server's body of a claim, as the network layer runs it when the claim arrives.
	void RunServerHit(const FVector& ViewLocation, const FVector& ViewDirection, ATavrinBuilding* ClaimedBuilding, int32 ClaimedPiece)
	{
		ServerHit_Implementation(FVector_NetQuantize(ViewLocation), FVector_NetQuantizeNormal(ViewDirection), ClaimedBuilding, ClaimedPiece);
	}
};

UCLASS()
class AMeleeBenchPawn : public APawn
{
	GENERATED_BODY()

public:
	AMeleeBenchPawn();

	UPROPERTY()
	UBenchMeleeComponent* Melee = nullptr;
};

UCLASS()
class AMeleeBenchGameMode : public AGameModeBase
{
	GENERATED_BODY()

public:
	AMeleeBenchGameMode();
};
