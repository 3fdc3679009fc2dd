// The movement component of a pawn: it reads the movement input the pawn gathered.
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/NavMovementComponent.h"
#include "PawnMovementComponent.generated.h"

class APawn;

UCLASS(Abstract)
class ENGINE_API UPawnMovementComponent : public UNavMovementComponent
{
	GENERATED_BODY()

public:
	/** Also takes the updated component's owner as the pawn it moves. */
	virtual void SetUpdatedComponent(USceneComponent* NewUpdatedComponent) override;

	/** Adds to the pawn's pending movement input (world space, not clamped here). */
	virtual void AddInputVector(FVector WorldVector, bool bForce = false);
	/** The sum of the movement input added since it was last consumed. */
	FVector GetPendingInputVector() const;
	/** The input the last consume took. */
	FVector GetLastInputVector() const;
	/** Returns the pending input and clears it. */
	virtual FVector ConsumeInputVector();

	APawn* GetPawnOwner() const { return PawnOwner; }

protected:
	UPROPERTY(Transient)
	APawn* PawnOwner = nullptr;
};
