#include "TavrinDemoRequests.h"
#include "TavrinDemoPlacer.h"

#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "Net/NetworkHost.h"
#include "Player/TavrinBuilderComponent.h"
#include "World/TavrinBuildingSubsystem.h"

namespace
{
	const int32 MaxAnswerSteps = 10;
}

namespace TavrinDemoRequests
{
	FRequester::FRequester(FNetworkHost& InHost, TFunction<void()> InStep)
		: Host(InHost)
		, Step(MoveTemp(InStep))
	{
	}

	bool FRequester::GivePlacers()
	{
		TArray<APlayerController*> Controllers = { Host.GetHostController() };
		for (int32 Client = 0; Client < Host.GetNumClients(); ++Client)
		{
			Controllers.Add(Host.GetServerControllerOf(Client));
		}
		for (int32 Index = 0; Index < Controllers.Num(); ++Index)
		{
			APawn* Pawn = Controllers[Index] ? Controllers[Index]->GetPawn() : nullptr;
			if (!Pawn)
			{
				return false;
			}
			FActorSpawnParameters Params;
			Params.Owner = Pawn;
			FPlayer& Player = Players.AddDefaulted_GetRef();
			Player.Label = Index == 0 ? FString(TEXT("host")) : FString::Printf(TEXT("client %d"), Index - 1);
			Player.PlayerId = UTavrinBuilderComponent::GetBuilderIdForActor(Pawn).PlayerId;
			Player.Pawn = Pawn;
			Player.ClientIndex = Index == 0 ? INDEX_NONE : Index - 1;
			Player.Placer = Host.GetServerWorld()->SpawnActor<ATavrinDemoPlacer>(Pawn->GetActorLocation(), FRotator::ZeroRotator, Params);
			if (!Player.Placer)
			{
				return false;
			}
		}
		for (int32 Frame = 0; Frame < MaxAnswerSteps; ++Frame)
		{
			Step();
			if (!Players.ContainsByPredicate([this](const FPlayer& Player) { return !OwnPlacer(Player); }))
			{
				return true;
			}
		}
		return false;
	}

	UWorld* FRequester::WorldOf(const FPlayer& Player) const
	{
		return Player.ClientIndex == INDEX_NONE ? Host.GetServerWorld() : Host.GetClientWorld(Player.ClientIndex);
	}

	ATavrinDemoPlacer* FRequester::OwnPlacer(const FPlayer& Player) const
	{
		return Player.ClientIndex == INDEX_NONE ? Player.Placer : Host.FindReplica(Player.ClientIndex, Player.Placer);
	}

	void FRequester::StandAt(const FPlayer& Player, const FVector& Location) const
	{
		Player.Pawn->SetActorLocation(Location);
		for (int32 Client = 0; Client < Host.GetNumClients(); ++Client)
		{
			if (APawn* Copy = Host.FindReplica(Client, Player.Pawn))
			{
				Copy->SetActorLocation(Location);
			}
		}
	}

	FTavrinPlacement FRequester::Search(const FPlayer& Player, UTavrinPieceDefinition* Piece, const FVector& Target) const
	{
		const ATavrinDemoPlacer* Placer = OwnPlacer(Player);
		APawn* Pawn = Placer ? Placer->GetPlayerPawn() : nullptr;
		UTavrinBuildingSubsystem* Subsystem = UTavrinBuildingSubsystem::Get(WorldOf(Player));
		if (!Pawn || !Subsystem)
		{
			return FTavrinPlacement();
		}
		const FTavrinPlacementContext Context = Placer->MakeContext();
		FTavrinPlacementQuery Query;
		Query.Piece = Piece;
		Query.ViewLocation = Pawn->GetActorLocation() + FVector(0.0f, 0.0f, EyeHeight);
		Query.ViewDirection = Target - Query.ViewLocation;
		Query.MaxDistance = Context.MaxDistance + EyeHeight;
		Query.IgnoreActors.Add(Pawn);
		return Subsystem->FindPlacement(Query, Context);
	}

	ETavrinResult FRequester::Request(const FPlayer& Player, const FTavrinPlacement& Placement)
	{
		ATavrinDemoPlacer* Placer = OwnPlacer(Player);
		if (!Placer)
		{
			return ETavrinResult::Pending;
		}
		FTavrinPlaceRequest Request;
		Request.Piece = Placement.Piece;
		Request.Tier = (uint8)Placement.Tier;
		Request.Kind = Placement.Kind;
		Request.Location = Placement.Transform.GetTranslation();
		Request.Rotation = Placement.Transform.Rotator();
		Request.Building = Placement.Building;
		Request.AttachedTo = Placement.AttachedTo;
		Request.RequestId = NextRequestId++;
		Placer->ServerPlace(Request);
		for (int32 Frame = 0; Frame <= MaxAnswerSteps; ++Frame)
		{
			const ATavrinDemoPlacer::FAnswer* Answer = Placer->Answers.FindByPredicate([&Request](const ATavrinDemoPlacer::FAnswer& Entry) { return Entry.RequestId == Request.RequestId; });
			if (Answer)
			{
				return Answer->Result;
			}
			Step();
		}
		return ETavrinResult::Pending;
	}

	ATavrinBuilding* FRequester::GetLastBuilding(const FPlayer& Player) const
	{
		return Player.Placer->LastBuilding;
	}

	int32 FRequester::GetLastPieceId(const FPlayer& Player) const
	{
		return Player.Placer->LastPieceId;
	}
}
