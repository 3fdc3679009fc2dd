// A non-physical actor that possesses a pawn and directs it.
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "Controller.generated.h"

class APawn;
class APlayerState;

UCLASS(Abstract, NotBlueprintable)
class ENGINE_API AController : public AActor
{
	GENERATED_BODY()

public:
	AController();

	APawn* GetPawn() const { return Pawn; }
	template <class T>
	T* GetPawn() const
	{
		return Cast<T>(Pawn);
	}
	/** Takes InPawn (releasing any pawn held now and any controller InPawn had); authority only. */
	void Possess(APawn* InPawn);
	void UnPossess();
	virtual bool IsLocalController() const;
	bool IsPlayerController() const;

	virtual FRotator GetControlRotation() const { return ControlRotation; }
	virtual void SetControlRotation(const FRotator& NewRotation) { ControlRotation = NewRotation; }
	/** The pawn's eyes when there is a pawn, else the controller's own location and control rotation. */
	virtual void GetPlayerViewPoint(FVector& OutLocation, FRotator& OutRotation) const;

	virtual void Destroyed() override;
	virtual void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override;

	UPROPERTY()
	APlayerState* PlayerState = nullptr;

	template <class T>
	T* GetPlayerState() const
	{
		return Cast<T>(PlayerState);
	}

protected:
	virtual void OnPossess(APawn* InPawn);
	virtual void OnUnPossess();
	virtual void BeginPlay() override;
	virtual void EndPlay(const EEndPlayReason::Type EndPlayReason) override;

	UPROPERTY(ReplicatedUsing=OnRep_Pawn)
	APawn* Pawn = nullptr;

	UFUNCTION()
	virtual void OnRep_Pawn() {}

	/** The pawn ticks after its controller, so that it sees the input and rotation of the frame. */
	virtual void AddPawnTickDependency(APawn* NewPawn);
	virtual void RemovePawnTickDependency(APawn* InOldPawn);

	UPROPERTY()
	FRotator ControlRotation = FRotator::ZeroRotator;
};
