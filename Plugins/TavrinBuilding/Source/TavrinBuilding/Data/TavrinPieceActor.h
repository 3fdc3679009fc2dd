// The abstract base of the actors that back pieces needing behaviour of their own (doors, code
// locks, tool cupboards). It ties one actor to one piece of one building; the building spawns it
// with these members set before construction finishes, and clients receive them by replication.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "GameFramework/Actor.h"
#include "Components/StaticMeshComponent.h"
#include "TavrinPieceActor.generated.h"

class UTavrinPieceDefinition;

UCLASS(Abstract, Blueprintable)
class TAVRINBUILDING_API ATavrinPieceActor : public AActor
{
	GENERATED_BODY()

public:
	ATavrinPieceActor();

	// Draws the piece with its tier's mesh.
	UPROPERTY(VisibleAnywhere, BlueprintReadOnly, Category = "Piece")
	UStaticMeshComponent* Mesh = nullptr;

	UFUNCTION(BlueprintPure, Category = "Piece")
	UTavrinPieceDefinition* GetDefinition() const { return Definition; }

	UFUNCTION(BlueprintPure, Category = "Piece")
	int32 GetPieceId() const { return PieceId; }

	UFUNCTION(BlueprintPure, Category = "Piece")
	int32 GetTier() const { return Tier; }

protected:
	// The piece's id in its building; 0 until the building assigns it.
	UPROPERTY(BlueprintReadOnly, Category = "Piece")
	int32 PieceId = 0;

	UPROPERTY(BlueprintReadOnly, Category = "Piece")
	UTavrinPieceDefinition* Definition = nullptr;

	// Index into the definition's tiers.
	UPROPERTY(BlueprintReadOnly, Category = "Piece")
	int32 Tier = 0;
};
