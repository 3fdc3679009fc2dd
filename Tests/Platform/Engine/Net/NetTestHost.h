// A network host with the test game mode, and helpers to spawn replicated test actors on its server.
#pragma once

#include "CoreMinimal.h"
#include "Net/NetworkHost.h"
#include "Engine/World.h"
#include "NetTestTypes.h"
#include <string>

class FNetTestHost : public FNetworkHost
{
public:
	explicit FNetTestHost(ENetMode Mode, int32 NumClients)
		: FNetworkHost(Mode, TEXT("?game=/Script/TavrinNetTestTypes.NetTestGameMode"))
	{
		FNetTestJournal::Reset();
		for (int32 Index = 0; Index < NumClients; ++Index)
		{
			AddClient();
		}
	}

	template <class T = ANetTestActor>
	T* SpawnOnServer(AActor* Owner = nullptr, const FVector& Location = FVector::ZeroVector)
	{
		FActorSpawnParameters Params;
		Params.Owner = Owner;
		return GetServerWorld()->SpawnActor<T>(Location, FRotator::ZeroRotator, Params);
	}

	static FString ClientName(int32 Index) { return FString::Printf(TEXT("ClientWorld%d"), Index); }
};

/** Journal entries joined with "|", for one readable comparison. */
inline std::string Joined(const TArray<FString>& Entries)
{
	std::string Result;
	for (const FString& Entry : Entries)
	{
		Result += (Result.empty() ? "" : "|") + std::string(*Entry);
	}
	return Result;
}
