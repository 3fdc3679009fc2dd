/*
 * Provides an actor whose replicated properties and remote calls carry values in various
 * encodings. Properties arrive through the lifetime list, while the call handlers store their
 * arguments and count their runs in plain members, so a test can compare what was sent with what
 * came out.
 */
#include "NetEncodingTestTypes.h"
#include "Net/UnrealNetwork.h"
#include "Components/SceneComponent.h"

ANetTestEncodedActor::ANetTestEncodedActor()
{
	SetReplicates(true);
	RootComponent = CreateDefaultSubobject<USceneComponent>(TEXT("Root"));
}

void ANetTestEncodedActor::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
	Super::GetLifetimeReplicatedProps(OutLifetimeProps);
	DOREPLIFETIME(ANetTestEncodedActor, Whole);
	DOREPLIFETIME(ANetTestEncodedActor, Tenths);
	DOREPLIFETIME(ANetTestEncodedActor, Hundredths);
	DOREPLIFETIME(ANetTestEncodedActor, Normal);
	DOREPLIFETIME(ANetTestEncodedActor, Raw);
	DOREPLIFETIME(ANetTestEncodedActor, Facing);
	DOREPLIFETIME(ANetTestEncodedActor, Stance);
	DOREPLIFETIME(ANetTestEncodedActor, Shot);
	DOREPLIFETIME(ANetTestEncodedActor, Counter);
}

void ANetTestEncodedActor::OnRep_Stance()
{
	++StanceNotifies;
}

void ANetTestEncodedActor::MulticastShot_Implementation(FVector_NetQuantize10 Origin, FVector_NetQuantizeNormal Direction, FRotator Aim, ENetTestStance InStance)
{
	// LastShot is not in the replicated list, so it shows what the call delivered, apart from the
	// replicated Shot.
	LastShot.Origin = Origin;
	LastShot.Direction = Direction;
	LastShot.Aim = Aim;
	++LastShot.Shots;
	LastStance = InStance;
}

void ANetTestEncodedActor::ServerTouch_Implementation(int32 Value)
{
	++TouchCount;
	LastTouch = Value;
}

void ANetTestEncodedActor::MulticastBlip_Implementation(int32 /*Value*/)
{
	// The argument is dropped because the count alone tells how many calls arrived.
	++BlipCount;
}
