/*
 * Drives building requests for each player of a listen session and waits for the answers.
 * FindPlayers must succeed first, because it fills the player list and creates the logs that
 * Request and the GetLast calls read. A caller then passes what Search found in the player's own
 * world to Request, which steps the session until that player's log grows. The server's placements
 * go to a separate log shared by all players.
 */
#include "TavrinDemoRequests.h"
#include "TavrinDemoRequestLog.h"

#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "Net/NetworkHost.h"
#include "Player/TavrinBuilderComponent.h"
#include "World/TavrinBuildingSubsystem.h"

namespace
{
	// Bounds the wait in Request, so a missing answer ends as Pending instead of looping forever.
	const int32 MaxAnswerSteps = 10;
}

namespace TavrinDemoRequests
{
	FTavrinPlaceRequest PackRequest(const FTavrinPlacement& Placement)
	{
		// Only the translation and rotation of the transform are packed, so its scale is dropped.
		FTavrinPlaceRequest Request;
		Request.Piece = Placement.Piece;
		Request.Tier = (uint8)Placement.Tier;
		Request.Kind = Placement.Kind;
		Request.Location = Placement.Transform.GetTranslation();
		Request.Rotation = Placement.Transform.Rotator();
		Request.Building = Placement.Building;
		Request.AttachedTo = Placement.AttachedTo;
		return Request;
	}

	FRequester::FRequester(FNetworkHost& InHost, TFunction<void()> InStep)
		: Host(InHost)
		, Step(MoveTemp(InStep))
	{
	}

	bool FRequester::FindPlayers()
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
			FPlayer& Player = Players.AddDefaulted_GetRef();
			// Index 0 is the host and the clients follow, shifted by one: Index 2 becomes "client
			// 1" with ClientIndex 1.
			Player.Label = Index == 0 ? FString(TEXT("host")) : FString::Printf(TEXT("client %d"), Index - 1);
			Player.PlayerId = UTavrinBuilderComponent::GetBuilderIdForActor(Pawn).PlayerId;
			Player.Pawn = Pawn;
			Player.ClientIndex = Index == 0 ? INDEX_NONE : Index - 1;
			// A client's pawn has a copy on its own machine and one on the server, and both need a
			// builder. For the host both lookups reach the same pawn.
			UTavrinBuilderComponent* Builder = OwnBuilder(Player);
			if (!Builder || !Pawn->FindComponentByClass<UTavrinBuilderComponent>())
			{
				return false;
			}
			Player.Answers = NewObject<UTavrinDemoRequestLog>();
			Player.Answers->ListenToBuilder(Builder);
		}
		Placements = NewObject<UTavrinDemoRequestLog>();
		Placements->ListenToPlacements(UTavrinBuildingSubsystem::Get(Host.GetServerWorld()));
		return true;
	}

	UWorld* FRequester::WorldOf(const FPlayer& Player) const
	{
		return Player.ClientIndex == INDEX_NONE ? Host.GetServerWorld() : Host.GetClientWorld(Player.ClientIndex);
	}

	UTavrinBuilderComponent* FRequester::OwnBuilder(const FPlayer& Player) const
	{
		const APawn* Own = Player.ClientIndex == INDEX_NONE ? Player.Pawn : Host.FindReplica(Player.ClientIndex, Player.Pawn);
		return Own ? Own->FindComponentByClass<UTavrinBuilderComponent>() : nullptr;
	}

	void FRequester::StandAt(const FPlayer& Player, const FVector& Location) const
	{
		Player.Pawn->SetActorLocation(Location);
		for (int32 Client = 0; Client < Host.GetNumClients(); ++Client)
		{
			// A client that has no replica of this pawn is skipped.
			if (APawn* Copy = Host.FindReplica(Client, Player.Pawn))
			{
				Copy->SetActorLocation(Location);
			}
		}
	}

	FTavrinPlacement FRequester::Search(const FPlayer& Player, UTavrinPieceDefinition* Piece, const FVector& Target) const
	{
		UTavrinBuilderComponent* Builder = OwnBuilder(Player);
		APawn* Pawn = Builder ? Builder->GetBuilderPawn() : nullptr;
		UTavrinBuildingSubsystem* Subsystem = UTavrinBuildingSubsystem::Get(WorldOf(Player));
		if (!Pawn || !Subsystem)
		{
			return FTavrinPlacement();
		}
		const FTavrinPlacementContext Context = Builder->MakePlacementContext();
		FTavrinPlacementQuery Query;
		Query.Piece = Piece;
		Query.ViewLocation = Pawn->GetActorLocation() + FVector(0.0f, 0.0f, EyeHeight);
		Query.ViewDirection = Target - Query.ViewLocation;
		// The view starts 150 units above the root, so the reach grows by the same amount: a
		// MaxDistance of 500 searches 650.
		Query.MaxDistance = Context.MaxDistance + EyeHeight;
		Query.IgnoreActors.Add(Pawn);
		return Subsystem->FindPlacement(Query, Context);
	}

	ETavrinResult FRequester::Request(const FPlayer& Player, const FTavrinPlacement& Placement)
	{
		UTavrinBuilderComponent* Builder = OwnBuilder(Player);
		if (!Builder)
		{
			return ETavrinResult::Pending;
		}
		const FTavrinPlaceRequest Request = PackRequest(Placement);
		// Counted before sending, since the answer may arrive inside PlaceRequest. With 3 answers
		// already logged, the wait ends once there are 4 or more.
		const int32 Answered = Player.Answers->Answers.Num();
		// Without an id the builder gives the request its next one.
		Builder->PlaceRequest(Request);
		// The log is checked before each step, so an answer given at once costs no step.
		for (int32 Frame = 0; Frame <= MaxAnswerSteps; ++Frame)
		{
			if (Player.Answers->Answers.Num() > Answered)
			{
				return Player.Answers->Answers.Last().Result;
			}
			Step();
		}
		return ETavrinResult::Pending;
	}

	FTavrinPlacementContext FRequester::ServerContext(const FPlayer& Player) const
	{
		// Reads the server's pawn and not OwnBuilder, which for a client would give the replica's
		// component in the client's world.
		UTavrinBuilderComponent* Builder = Player.Pawn->FindComponentByClass<UTavrinBuilderComponent>();
		return Builder ? Builder->MakePlacementContext() : FTavrinPlacementContext();
	}

	ATavrinBuilding* FRequester::GetLastBuilding() const
	{
		return Placements && Placements->Placed.Num() > 0 ? Placements->Placed.Last().Building : nullptr;
	}

	int32 FRequester::GetLastPieceId() const
	{
		// 0 means no placement was logged, matching the null from GetLastBuilding.
		return Placements && Placements->Placed.Num() > 0 ? Placements->Placed.Last().PieceId : 0;
	}
}
