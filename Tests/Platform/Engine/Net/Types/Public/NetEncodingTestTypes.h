// An actor whose state uses the compact network encodings: quantised vectors, rotators, enumerations.
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "Engine/NetSerialization.h"
#include "NetEncodingTestTypes.generated.h"

UENUM()
enum class ENetTestStance : uint8
{
	Standing,
	Crouching,
	Prone,
};

/** A struct whose members each travel in their own encoding. */
USTRUCT()
struct FNetTestShot
{
	GENERATED_BODY()

	UPROPERTY()
	FVector_NetQuantize10 Origin;

	UPROPERTY()
	FVector_NetQuantizeNormal Direction;

	UPROPERTY()
	FRotator Aim = FRotator::ZeroRotator;

	UPROPERTY()
	int32 Shots = 0;
};

UCLASS()
class ANetTestEncodedActor : public AActor
{
	GENERATED_BODY()

public:
	ANetTestEncodedActor();
	virtual void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override;

	UPROPERTY(Replicated)
	FVector_NetQuantize Whole;

	UPROPERTY(Replicated)
	FVector_NetQuantize10 Tenths;

	UPROPERTY(Replicated)
	FVector_NetQuantize100 Hundredths;

	UPROPERTY(Replicated)
	FVector_NetQuantizeNormal Normal;

	/** Sent as it is: the yardstick for what the quantised forms save. */
	UPROPERTY(Replicated)
	FVector Raw = FVector::ZeroVector;

	UPROPERTY(Replicated)
	FRotator Facing = FRotator::ZeroRotator;

	UPROPERTY(ReplicatedUsing=OnRep_Stance)
	ENetTestStance Stance = ENetTestStance::Standing;

	UPROPERTY(Replicated)
	FNetTestShot Shot;

	UFUNCTION()
	void OnRep_Stance();

	UFUNCTION(NetMulticast, Reliable)
	void MulticastShot(FVector_NetQuantize10 Origin, FVector_NetQuantizeNormal Direction, FRotator Aim, ENetTestStance InStance);

	/** Accepted from the owning client only; counts what arrived. */
	UFUNCTION(Server, Reliable)
	void ServerTouch(int32 Value);

	/** May be lost on the way, as a cosmetic effect would be. */
	UFUNCTION(NetMulticast, Unreliable)
	void MulticastBlip(int32 Value);

	/** Replicated plainly, to watch next to the calls. */
	UPROPERTY(Replicated)
	int32 Counter = 0;

	/** What the last MulticastShot gave this machine. */
	FNetTestShot LastShot;
	ENetTestStance LastStance = ENetTestStance::Standing;
	int32 StanceNotifies = 0;
	int32 TouchCount = 0;
	int32 LastTouch = 0;
	int32 BlipCount = 0;
};
