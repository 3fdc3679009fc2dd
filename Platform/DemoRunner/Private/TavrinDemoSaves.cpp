/*
 * Saves the server's buildings, clears them and loads them back, and returns a report of each
 * step. The checksums of the server and all clients are written out at three points, so that the
 * buildings after the load can be compared with those before the save. Host steps follow the clear
 * and the load, as clients learn of a change only while the network runs.
 */
#include "TavrinDemoSaves.h"

#include "Engine/World.h"
#include "Net/NetworkHost.h"
#include "World/TavrinBuildingLibrary.h"
#include "World/TavrinBuildingSubsystem.h"

#include <unistd.h>

FString TavrinDemoSaves::GetSlotName()
{
	// The process id keeps two runs on the same machine from overwriting or deleting each other's
	// slot.
	return FString::Printf(TEXT("TavrinDemoSession-%d"), static_cast<int32>(getpid()));
}

namespace
{
	// Enough steps for removals and restored buildings, with their actors, to reach every client.
	constexpr int32 StepsAfterChange = 6;

	void AppendChecksums(FString& Out, const FNetworkHost& Host, const TCHAR* When)
	{
		// The server heads each group of lines, as the value the clients' checksums are read
		// against.
		TArray<UWorld*> Worlds = { Host.GetServerWorld() };
		for (int32 Client = 0; Client < Host.GetNumClients(); ++Client)
		{
			Worlds.Add(Host.GetClientWorld(Client));
		}
		for (UWorld* World : Worlds)
		{
			Out += FString::Printf(TEXT("  %-13s %s: %s\n"), *World->GetName(), When, *UTavrinBuildingLibrary::GetWorldChecksum(World));
		}
	}
}

FString TavrinDemoSaves::Describe(FNetworkHost& Host)
{
	FString Out = TEXT("\n== Save, clear and load on the server ==\n");
	UWorld* Server = Host.GetServerWorld();
	UTavrinBuildingSubsystem* Subsystem = UTavrinBuildingSubsystem::Get(Server);
	if (!Subsystem)
	{
		return Out + TEXT("  (the server has no building subsystem)\n");
	}
	const FString SlotName = GetSlotName();
	AppendChecksums(Out, Host, TEXT("before the save"));
	Out += FString::Printf(TEXT("  SaveTavrinBuildings \"%s\": %s\n"), *SlotName, UTavrinBuildingLibrary::SaveTavrinBuildings(Server, SlotName, 0) ? TEXT("saved") : TEXT("failed"));
	Subsystem->ClearAllBuildings();
	Host.Step(StepsAfterChange);
	AppendChecksums(Out, Host, TEXT("after clearing"));
	Out += FString::Printf(TEXT("  LoadTavrinBuildings \"%s\": %d pieces\n"), *SlotName, UTavrinBuildingLibrary::LoadTavrinBuildings(Server, SlotName, 0, false));
	Host.Step(StepsAfterChange);
	AppendChecksums(Out, Host, TEXT("after the load"));
	Out += FString::Printf(TEXT("  DeleteTavrinSave \"%s\": %s\n"), *SlotName, UTavrinBuildingLibrary::DeleteTavrinSave(SlotName, 0) ? TEXT("deleted") : TEXT("failed"));
	return Out;
}
