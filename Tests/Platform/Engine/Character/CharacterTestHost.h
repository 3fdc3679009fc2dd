// A network host whose players are test characters standing on a ground that every world has.
#pragma once

#include "CoreMinimal.h"
#include "CharacterTestWorld.h"
#include "Net/NetworkHost.h"

namespace CharacterTest
{
	/** The root of the check: the machines agree on a character within the square root of 3 units. */
	constexpr float Agreement = 1.7320508f;

	class FCharacterHost : public FNetworkHost
	{
	public:
		FCharacterHost(ENetMode Mode, int32 NumClients)
			: FNetworkHost(Mode, TEXT("?game=/Script/TavrinCharacterTestTypes.CharacterTestGameMode"))
		{
			// The ground is in every world, as a map's would be: it does not replicate.
			AddGround(GetServerWorld());
			for (int32 Index = 0; Index < NumClients; ++Index)
			{
				AddGround(GetClientWorld(AddClient()));
			}
			// Each player a few metres from the next, standing on the ground.
			int32 Slot = 0;
			auto Place = [&Slot](APlayerController* Controller)
			{
				Controller->GetPawn()->SetActorLocation(FVector(0.f, 300.f * Slot++, StandingZ(0.f)));
			};
			if (GetHostController())
			{
				Place(GetHostController());
			}
			for (int32 Index = 0; Index < NumClients; ++Index)
			{
				Place(GetServerControllerOf(Index));
			}
		}

		ACharacter* ServerCharacterOf(int32 Client) const { return Cast<ACharacter>(GetServerControllerOf(Client)->GetPawn()); }
		ACharacter* ReplicaOf(int32 Client, const ACharacter* ServerCharacter) const { return FindReplica(Client, ServerCharacter); }

		/** Steps with the client's own character's input held (its copy arrives on the first step). */
		void WalkClient(int32 Client, const FVector& Input, int32 Steps)
		{
			for (int32 Index = 0; Index < Steps; ++Index)
			{
				if (ACharacter* Own = ReplicaOf(Client, ServerCharacterOf(Client)))
				{
					Own->AddMovementInput(Input.GetSafeNormal(), Input.Size());
				}
				Step();
			}
		}

	private:
		static void AddGround(UWorld* World)
		{
			ACharacterTestBlock* Ground = World->SpawnActor<ACharacterTestBlock>(FVector(0.f, 0.f, -50.f), FRotator::ZeroRotator);
			Ground->GetBox()->SetBoxExtent(FVector(5000.f, 5000.f, 50.f));
		}
	};
}

