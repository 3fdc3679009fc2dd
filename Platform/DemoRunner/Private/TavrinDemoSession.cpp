#include "TavrinDemoSession.h"
#include "TavrinDemoScreens.h"
#include "TavrinDemoSessionStages.h"

#include "Engine/NetConnection.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Misc/DateTime.h"
#include "Misc/UtcClockTestAccess.h"
#include "Net/NetTestAccess.h"
#include "Net/NetworkHost.h"
#include "Paint/ViewportPainter.h"
#include "Player/TavrinExampleCharacter.h"
#include "World/TavrinBuildingLibrary.h"

#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace
{
	const TCHAR* const GameOptions = TEXT("?game=/Script/DemoRunner.TavrinDemoSessionGameMode");

	// The session's UTC, held still for its life: every run sees the same day and hour.
	const FDateTime SessionStart(2026, 3, 1, 12, 0, 0);

	// After the server's last change every connection has delivered it within its latency and this many steps.
	const int32 SettleSteps = 2;
}

FTavrinDemoSession::FTavrinDemoSession(int32 NumClients)
{
	FUtcClockTestAccess::Freeze(SessionStart);
	Host = MakeUnique<FNetworkHost>(NM_ListenServer, GameOptions);
	for (int32 Client = 0; Client < NumClients; ++Client)
	{
		Host->AddClient();
	}
	Map = TavrinDemoMap::LayOutSession(*Host);
}

FTavrinDemoSession::~FTavrinDemoSession()
{
	Devices.Empty();
	Host.Reset();
	FUtcClockTestAccess::Unfreeze();
}

int32 FTavrinDemoSession::GetNumPlayers() const
{
	return 1 + Host->GetNumClients();
}

FString FTavrinDemoSession::NameOf(int32 PlayerOrMachine)
{
	return PlayerOrMachine == 0 ? FString(TEXT("host")) : FString::Printf(TEXT("client %d"), PlayerOrMachine);
}

UWorld* FTavrinDemoSession::GetWorld(int32 Machine) const
{
	return Machine == 0 ? Host->GetServerWorld() : Host->GetClientWorld(Machine - 1);
}

ATavrinExampleCharacter* FTavrinDemoSession::GetCharacter(int32 Player) const
{
	const APlayerController* Controller = Player == 0 ? Host->GetHostController() : Host->GetServerControllerOf(Player - 1);
	return Controller ? Cast<ATavrinExampleCharacter>(Controller->GetPawn()) : nullptr;
}

ATavrinExampleCharacter* FTavrinDemoSession::GetOwnCharacter(int32 Player) const
{
	return Cast<ATavrinExampleCharacter>(FindCopy(Player, GetCharacter(Player)));
}

AActor* FTavrinDemoSession::FindCopy(int32 Machine, const AActor* ServerActor) const
{
	if (!ServerActor)
	{
		return nullptr;
	}
	return Machine == 0 ? const_cast<AActor*>(ServerActor) : Host->FindReplica(Machine - 1, ServerActor);
}

FScriptedInputSource& FTavrinDemoSession::GetDevice(int32 Player)
{
	while (Devices.Num() <= Player)
	{
		const int32 Next = Devices.Num();
		APlayerController* Own = Next == 0 ? Host->GetHostController() : Host->GetClientController(Next - 1);
		Devices.Add(MakeUnique<FScriptedInputSource>(Own));
	}
	return *Devices[Player];
}

void FTavrinDemoSession::Frames(int32 Count)
{
	TArray<FScriptedInputSource*> Sources;
	for (int32 Player = 0; Player < Devices.Num(); ++Player)
	{
		Sources.Add(Devices[Player].Get());
	}
	for (int32 Frame = 0; Frame < Count; ++Frame)
	{
		FScriptedInputSource::RunFrames(*Host, Sources, 1);
		++HostSteps;
		for (int32 Client = 0; Client < Host->GetNumClients(); ++Client)
		{
			TavrinDemoMap::DressArrivals(Host->GetClientWorld(Client));
		}
	}
}

bool FTavrinDemoSession::WaitFor(const FString& Step, int32 MaxSteps, TFunctionRef<bool()> Outcome)
{
	for (int32 Waited = 0; Waited < MaxSteps; ++Waited)
	{
		if (Outcome())
		{
			return true;
		}
		Frames(1);
	}
	if (Outcome())
	{
		return true;
	}
	Fail(FString::Printf(TEXT("%s: not reached within %d steps (host step %d)"), *Step, MaxSteps, HostSteps));
	return false;
}

bool FTavrinDemoSession::AreDevicesIdle() const
{
	for (const TUniquePtr<FScriptedInputSource>& Device : Devices)
	{
		if (!Device->IsIdle())
		{
			return false;
		}
	}
	return true;
}

bool FTavrinDemoSession::CompareChecksums(FString& OutLine)
{
	int32 Latency = 0;
	for (int32 Client = 0; Client < Host->GetNumClients(); ++Client)
	{
		if (const UNetConnection* Connection = Host->GetServerControllerOf(Client)->GetNetConnection())
		{
			Latency = FMath::Max(Latency, FNetTestAccess::GetLatencyFrames(Connection));
		}
	}
	Frames(Latency + SettleSteps);

	const FString OnHost = UTavrinBuildingLibrary::GetWorldChecksum(GetWorld(0));
	TArray<FString> Differing;
	for (int32 Machine = 1; Machine < GetNumMachines(); ++Machine)
	{
		const FString Checksum = UTavrinBuildingLibrary::GetWorldChecksum(GetWorld(Machine));
		if (Checksum != OnHost)
		{
			Differing.Add(FString::Printf(TEXT("%s (%s)"), *NameOf(Machine), *Checksum));
		}
	}
	if (Differing.Num() == 0)
	{
		OutLine = FString::Printf(TEXT("checksums agree on %d machines: %s"), GetNumMachines(), *OnHost);
		return true;
	}
	OutLine = FString::Printf(TEXT("checksums differ from the host's (%s): %s"), *OnHost, *FString::Join(Differing, TEXT(", ")));
	Fail(OutLine);
	return false;
}

bool FTavrinDemoSession::SavePicture(int32 Player, const TCHAR* Name, const FString& Caption)
{
	const APlayerController* Own = Player == 0 ? Host->GetHostController() : Host->GetClientController(Player - 1);
	const FString Dir = TavrinDemoScreens::GetPictureDir();
	const FString File = Dir + FString::Printf(TEXT("session-%d-%s.png"), ++Pictures, Name);
	// Written beside its final name and renamed, so that no one sees a picture half written.
	const FString Partial = File + FString::Printf(TEXT(".%d.part"), static_cast<int32>(getpid()));
	std::error_code Error;
	std::filesystem::create_directories(*Dir, Error);
	bool bWritten = Own && FViewportPainter::SaveViewportPng(Own, Partial);
	if (bWritten)
	{
		std::filesystem::rename(*Partial, *File, Error);
		bWritten = !Error;
	}
	if (!bWritten)
	{
		std::filesystem::remove(*Partial, Error);
	}
	Log(FString::Printf(TEXT("%s: picture of %s: %s"), *NameOf(Player), *Caption, bWritten ? *File : TEXT("(not written)")));
	return bWritten;
}

void FTavrinDemoSession::Log(const FString& Line)
{
	LogText += Line + TEXT("\n");
}

void FTavrinDemoSession::Fail(const FString& Why)
{
	if (Failure.IsEmpty())
	{
		Failure = Why;
	}
}

TavrinDemoSession::FResult TavrinDemoSession::Run(int32 NumClients)
{
	FResult Result;
	{
		FTavrinDemoSession Session(NumClients);
		Session.Log(FString::Printf(TEXT("== Scripted session: a listen host and %d client%s, a step of 1/30 s =="), NumClients, NumClients == 1 ? TEXT("") : TEXT("s")));
		FString Line;
		// Each stage, then every machine's checksum against the host's.
		const auto Checkpoint = [&Session, &Line](const TCHAR* After)
		{
			const bool bAgree = Session.CompareChecksums(Line);
			Session.Log(FString::Printf(TEXT("after %s: %s"), After, *Line));
			return bAgree;
		};
		const bool bDone = TavrinDemoStages::Arrive(Session) && Checkpoint(TEXT("arriving"))
			&& TavrinDemoStages::Gather(Session) && Checkpoint(TEXT("gathering"));
		if (bDone)
		{
			Session.Log(FString::Printf(TEXT("session over after %d host steps (%.1f s of game time)"), Session.GetHostSteps(), Session.GetHostSteps() / 30.0f));
			Session.Log(Line);
		}
		else
		{
			Session.Log(FString::Printf(TEXT("FAILED: %s"), *Session.GetFailure()));
		}
		Result.ExitCode = bDone ? 0 : 1;
		Result.Log = Session.GetLog();
		Result.HostSteps = Session.GetHostSteps();
		Result.Traffic = MeasureTraffic(Session);
	}
	return Result;
}

int32 TavrinDemoSession::PrintSession(int32 NumClients)
{
	const FResult Result = Run(NumClients);
	std::printf("%s", *Result.Log);
	return Result.ExitCode;
}
