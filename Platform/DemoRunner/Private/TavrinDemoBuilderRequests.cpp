#include "TavrinDemoBuilderRequests.h"
#include "TavrinDemoPawn.h"
#include "TavrinDemoRequestLog.h"
#include "TavrinDemoRequests.h"
#include "TavrinDemoResources.h"

#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerTestAccess.h"
#include "Net/NetworkHost.h"
#include "Net/NetTestAccess.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPiece.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinPieceSet.h"
#include "Data/TavrinSettings.h"
#include "Player/TavrinBuilderComponent.h"
#include "World/TavrinBuildingLibrary.h"
#include "World/TavrinBuildingSubsystem.h"

namespace
{
	// Open ground east of everything the earlier stages left standing: each player's foundation
	// and where the player stands to place it.
	const FVector HostSpot(1500.0f, 1500.0f, 0.0f);
	const FVector ClientSpot(1500.0f, 1900.0f, 0.0f);
	const FVector StandOffset(-400.0f, 0.0f, 0.0f);
	// Between the two foundations, where each player reaches the other's.
	const FVector BetweenStand(1150.0f, 1700.0f, 0.0f);
	const float EyeHeight = 150.0f;
	const int32 MaxAnswerSteps = 10;

	FString EnumName(ETavrinResult Result)
	{
		return StaticEnum<ETavrinResult>()->GetNameStringByValue((int64)Result);
	}

	FString EnumName(ETavrinAction Action)
	{
		return StaticEnum<ETavrinAction>()->GetNameStringByValue((int64)Action);
	}

	FString KindName(ETavrinPlacementKind Kind)
	{
		return StaticEnum<ETavrinPlacementKind>()->GetNameStringByValue((int64)Kind);
	}

	// One player as its own machine has it.
	struct FPlayer
	{
		FString Label;
		FString PlayerId;
		// The server's pawn, and the player's own copy with its builder.
		ATavrinDemoPawn* ServerPawn = nullptr;
		ATavrinDemoPawn* OwnPawn = nullptr;
		APlayerController* OwnController = nullptr;
		int32 ClientIndex = INDEX_NONE;
		UTavrinDemoRequestLog* Log = nullptr;
		// The building its foundation started, on the server, and the foundation's id.
		ATavrinBuilding* Building = nullptr;
		int32 FoundationId = 0;

		UTavrinBuilderComponent* Builder() const { return OwnPawn ? OwnPawn->Builder : nullptr; }
	};

	// What a request and its answer took on the wire; none for the host, whose builder runs the
	// server body at once.
	struct FTraffic
	{
		// Of each, the part its parameters took; the rest is the call's framing.
		FNetTrafficStats Request;
		FNetTrafficStats Answer;
		int32 Steps = 0;
		int32 PredictedAfterSend = 0;
	};

	class FBuilderSession
	{
	public:
		explicit FBuilderSession(FNetworkHost& InHost)
			: Host(InHost)
		{
		}

		FString Run();

	private:
		FNetworkHost& Host;
		TArray<FPlayer> Players;
		UTavrinDemoRequestLog* ServerPlacements = nullptr;
		FString Out;

		bool FindPlayers();
		void StandAt(const FPlayer& Player, const FVector& Location) const;
		void LookAt(const FPlayer& Player, const FVector& Target) const;
		FTavrinPlacement AimAndQuery(FPlayer& Player, const FVector& Stand, const FVector& Target);
		FNetTrafficStats Sent(const FPlayer& Player, bool bToServer) const;
		bool Send(FPlayer& Player, const TFunction<void()>& Request, FTraffic& OutTraffic);
		FString AnswerText(const FPlayer& Player, const FTraffic& Traffic) const;
		FString TrafficText(const FPlayer& Player, const TCHAR* Call, const FTraffic& Traffic) const;
		FVector FoundationTop(const FPlayer& Owner) const;
		void PlaceFoundation(FPlayer& Player, UTavrinPieceDefinition* Foundation, const FVector& Spot);
		void Upgrade(FPlayer& Player, const FPlayer& Owner);
		void PlaceOnStrangersBuilding(FPlayer& Player, const FPlayer& Owner, UTavrinPieceDefinition* Wall);
		void AppendBuildings();
		FString InventoriesText() const;
	};

	// "host Player256 has 1000 Wood, 500 Stone; client 0 Player257 has ...", as the server holds them.
	FString FBuilderSession::InventoriesText() const
	{
		TArray<FString> Texts;
		for (const FPlayer& Player : Players)
		{
			Texts.Add(Player.Label + TEXT(" ") + TavrinDemoResources::Text(Player.ServerPawn, Player.PlayerId));
		}
		return FString::Join(Texts, TEXT("; "));
	}

	bool FBuilderSession::FindPlayers()
	{
		if (Host.GetNumClients() < 1)
		{
			return false;
		}
		for (int32 Index = 0; Index < 2; ++Index)
		{
			FPlayer& Player = Players.AddDefaulted_GetRef();
			Player.ClientIndex = Index == 0 ? INDEX_NONE : 0;
			Player.Label = Index == 0 ? FString(TEXT("host")) : FString(TEXT("client 0"));
			APlayerController* OnServer = Index == 0 ? Host.GetHostController() : Host.GetServerControllerOf(0);
			Player.ServerPawn = OnServer ? Cast<ATavrinDemoPawn>(OnServer->GetPawn()) : nullptr;
			Player.OwnController = Index == 0 ? OnServer : Host.GetClientController(0);
			Player.OwnPawn = Index == 0 ? Player.ServerPawn : Host.FindReplica(0, Player.ServerPawn);
			if (!Player.ServerPawn || !Player.OwnPawn || !Player.OwnController)
			{
				return false;
			}
			Player.PlayerId = Player.Builder()->GetBuilderId().PlayerId;
			Player.Log = NewObject<UTavrinDemoRequestLog>();
			Player.Log->ListenToBuilder(Player.Builder());
			TavrinDemoResources::Give(Player.ServerPawn);
		}
		ServerPlacements = NewObject<UTavrinDemoRequestLog>();
		ServerPlacements->ListenToPlacements(UTavrinBuildingSubsystem::Get(Host.GetServerWorld()));
		return true;
	}

	// Movement does not replicate on this platform: the pawn is stood there on every machine.
	void FBuilderSession::StandAt(const FPlayer& Player, const FVector& Location) const
	{
		Player.ServerPawn->SetActorLocation(Location);
		for (int32 Client = 0; Client < Host.GetNumClients(); ++Client)
		{
			if (APawn* Copy = Host.FindReplica(Client, Player.ServerPawn))
			{
				Copy->SetActorLocation(Location);
			}
		}
	}

	// The player's camera, as its machine's camera manager would report it: from its eyes at Target.
	void FBuilderSession::LookAt(const FPlayer& Player, const FVector& Target) const
	{
		const FVector Eye = Player.OwnPawn->GetActorLocation() + FVector(0.0f, 0.0f, EyeHeight);
		FPlayerTestAccess::SetViewPointOverride(Player.OwnController, Eye, (Target - Eye).Rotation());
	}

	// Stands the player, turns its view on Target and lets a frame run, in which its builder aims
	// and, with the Place tool, queries its placement.
	FTavrinPlacement FBuilderSession::AimAndQuery(FPlayer& Player, const FVector& Stand, const FVector& Target)
	{
		StandAt(Player, Stand);
		LookAt(Player, Target);
		Host.Step();
		return Player.Builder()->GetPlacement();
	}

	// What the player's machine (bToServer) or the server has sent about demonstration pawns so far.
	FNetTrafficStats FBuilderSession::Sent(const FPlayer& Player, bool bToServer) const
	{
		const UWorld* World = bToServer ? Host.GetClientWorld(Player.ClientIndex) : Host.GetServerWorld();
		return FNetTestAccess::GetClassStats(World->GetNetDriver(), ATavrinDemoPawn::StaticClass());
	}

	FNetTrafficStats Since(const FNetTrafficStats& Now, const FNetTrafficStats& Before)
	{
		FNetTrafficStats Change;
		Change.Bytes = Now.Bytes - Before.Bytes;
		Change.Messages = Now.Messages - Before.Messages;
		Change.ParameterBytes = Now.ParameterBytes - Before.ParameterBytes;
		return Change;
	}

	// "ServerPlace 44 bytes (27 of parameters) in 1 message"
	FString CallText(const TCHAR* Call, const FNetTrafficStats& Traffic)
	{
		return FString::Printf(TEXT("%s %lld bytes (%lld of parameters) in %d message%s"), Call, static_cast<long long>(Traffic.Bytes), static_cast<long long>(Traffic.ParameterBytes),
			Traffic.Messages, Traffic.Messages == 1 ? TEXT("") : TEXT("s"));
	}

	// Makes the request on the player's own machine and steps until its builder has an answer:
	// a call is counted when it is made, so the request's bytes are what its machine charged to
	// the pawn while it ran, and the answer's what the server charged while the answer came.
	bool FBuilderSession::Send(FPlayer& Player, const TFunction<void()>& Request, FTraffic& OutTraffic)
	{
		const int32 Answers = Player.Log->Answers.Num();
		const bool bRemote = Player.ClientIndex != INDEX_NONE;
		const FNetTrafficStats Before = bRemote ? Sent(Player, true) : FNetTrafficStats();
		Request();
		if (bRemote)
		{
			OutTraffic.Request = Since(Sent(Player, true), Before);
			OutTraffic.PredictedAfterSend = Player.Builder()->MakePlacementContext().Predicted.Num();
		}
		const FNetTrafficStats AnswerBefore = bRemote ? Sent(Player, false) : FNetTrafficStats();
		while (Player.Log->Answers.Num() == Answers && OutTraffic.Steps < MaxAnswerSteps)
		{
			Host.Step();
			++OutTraffic.Steps;
		}
		if (bRemote)
		{
			OutTraffic.Answer = Since(Sent(Player, false), AnswerBefore);
		}
		return Player.Log->Answers.Num() > Answers;
	}

	FString FBuilderSession::TrafficText(const FPlayer& Player, const TCHAR* Call, const FTraffic& Traffic) const
	{
		if (Player.ClientIndex == INDEX_NONE)
		{
			return TEXT("request: none on the wire (the host's builder runs the server body at once)");
		}
		if (Traffic.Request.Messages == 0)
		{
			return TEXT("request: nothing sent");
		}
		return FString::Printf(TEXT("request: %s, predicted %d"), *CallText(Call, Traffic.Request), Traffic.PredictedAfterSend);
	}

	// "answer after 2 steps: ClientResult 25 bytes (8 of parameters) in 1 message, Place Ok, message "", result text """
	FString FBuilderSession::AnswerText(const FPlayer& Player, const FTraffic& Traffic) const
	{
		if (Player.Log->Answers.Num() == 0)
		{
			return TEXT("answer: none");
		}
		const UTavrinDemoRequestLog::FAnswer& Answer = Player.Log->Answers.Last();
		float Age = 0.0f;
		bool bSuccess = false;
		const FText Message = Player.Builder()->GetLastMessage(Age, bSuccess);
		FString Wire;
		if (Traffic.Answer.Messages > 0)
		{
			Wire = CallText(TEXT("ClientResult"), Traffic.Answer) + TEXT(", ");
		}
		return FString::Printf(TEXT("answer after %d step%s: %s%s %s, message \"%s\", result text \"%s\""), Traffic.Steps, Traffic.Steps == 1 ? TEXT("") : TEXT("s"), *Wire,
			*EnumName(Answer.Action), *EnumName(Answer.Result), *Message.ToString(), *UTavrinBuildingLibrary::GetResultText(Answer.Result).ToString());
	}

	FVector FBuilderSession::FoundationTop(const FPlayer& Owner) const
	{
		FTavrinPiece Piece;
		if (!Owner.Building || !Owner.Building->GetPiece(Owner.FoundationId, Piece))
		{
			return FVector::ZeroVector;
		}
		return Owner.Building->GetPieceWorldTransform(Piece).GetLocation();
	}

	// The Place tool with the foundation selected: the frame's query, then the place input.
	void FBuilderSession::PlaceFoundation(FPlayer& Player, UTavrinPieceDefinition* Foundation, const FVector& Spot)
	{
		UTavrinBuilderComponent* Builder = Player.Builder();
		Builder->SetBuildMode(true);
		Builder->SelectPiece(Foundation);
		Builder->SetToolMode(ETavrinToolMode::Place);
		const FTavrinPlacement Found = AimAndQuery(Player, Spot + StandOffset, Spot);
		const int32 Placed = ServerPlacements->Placed.Num();
		FTraffic Traffic;
		Send(Player, [Builder]() { Builder->PlaceSelected(); }, Traffic);
		FString After;
		if (ServerPlacements->Placed.Num() > Placed)
		{
			Player.Building = ServerPlacements->Placed.Last().Building;
			Player.FoundationId = ServerPlacements->Placed.Last().PieceId;
			// The client's preview stays until its copy of the piece is seen.
			for (int32 Step = 0; Step < MaxAnswerSteps && Builder->MakePlacementContext().Predicted.Num() > 0; ++Step)
			{
				Host.Step();
			}
			if (Player.ClientIndex != INDEX_NONE)
			{
				After = FString::Printf(TEXT("; predicted %d once the piece arrived"), Builder->MakePlacementContext().Predicted.Num());
			}
		}
		Out += FString::Printf(TEXT("  %s places a %s with PlaceSelected: its aim finds %s %s; %s; %s%s\n"), *Player.Label, *Foundation->PieceId.ToString(),
			*KindName(Found.Kind), *EnumName(Found.Result), *TrafficText(Player, TEXT("ServerPlace"), Traffic), *AnswerText(Player, Traffic), *After);
	}

	// The Upgrade tool aimed at Owner's foundation: the frame's check, then the tool input.
	void FBuilderSession::Upgrade(FPlayer& Player, const FPlayer& Owner)
	{
		UTavrinBuilderComponent* Builder = Player.Builder();
		Builder->SetToolMode(ETavrinToolMode::Upgrade);
		const FVector Top = FoundationTop(Owner);
		const FVector Stand = &Player == &Owner ? (Top + StandOffset) * FVector(1.0f, 1.0f, 0.0f) : BetweenStand;
		AimAndQuery(Player, Stand, Top - FVector(0.0f, 0.0f, 5.0f));
		const ETavrinResult Checked = Builder->GetCurrentResult();
		FTraffic Traffic;
		Send(Player, [Builder]() { Builder->ApplyToolToAimed(ETavrinToolMode::Upgrade); }, Traffic);
		Out += FString::Printf(TEXT("  %s upgrades %s Foundation %d with ApplyToolToAimed(Upgrade): its aim's check says %s; %s; %s\n"), *Player.Label,
			&Player == &Owner ? TEXT("its") : *FString::Printf(TEXT("%s's"), *Owner.Label), Owner.FoundationId, *EnumName(Checked),
			*TrafficText(Player, TEXT("ServerTool"), Traffic), *AnswerText(Player, Traffic));
	}

	// A wall on the edge of Owner's foundation: the player's own query refuses it, and the request
	// packed from that placement is sent anyway, as a script's PlaceRequest may.
	void FBuilderSession::PlaceOnStrangersBuilding(FPlayer& Player, const FPlayer& Owner, UTavrinPieceDefinition* Wall)
	{
		UTavrinBuilderComponent* Builder = Player.Builder();
		Builder->SelectPiece(Wall);
		Builder->SetToolMode(ETavrinToolMode::Place);
		const FVector Edge = FoundationTop(Owner) + FVector(-150.0f, 0.0f, 0.0f);
		const FTavrinPlacement Found = AimAndQuery(Player, BetweenStand, Edge);
		FTavrinPlaceRequest Request = TavrinDemoRequests::PackRequest(Found);
		FTraffic Traffic;
		Send(Player, [Builder, &Request]() { Builder->PlaceRequest(Request); }, Traffic);
		Out += FString::Printf(TEXT("  %s places a %s on %s's Foundation %d with PlaceRequest: its aim finds %s %s; %s; %s; predicted %d after the answer\n"), *Player.Label,
			*Wall->PieceId.ToString(), *Owner.Label, Owner.FoundationId, *KindName(Found.Kind), *EnumName(Found.Result), *TrafficText(Player, TEXT("ServerPlace"), Traffic),
			*AnswerText(Player, Traffic), Builder->MakePlacementContext().Predicted.Num());
	}

	// Each world's copy of the two players' buildings: piece, id and tier.
	void FBuilderSession::AppendBuildings()
	{
		TArray<UWorld*> Worlds = { Host.GetServerWorld() };
		for (int32 Client = 0; Client < Host.GetNumClients(); ++Client)
		{
			Worlds.Add(Host.GetClientWorld(Client));
		}
		for (int32 Index = 0; Index < Worlds.Num(); ++Index)
		{
			FString Line;
			for (const FPlayer& Player : Players)
			{
				const ATavrinBuilding* Copy = Index == 0 ? Player.Building : Host.FindReplica(Index - 1, Player.Building);
				FString Pieces;
				for (const FTavrinPiece& Piece : Copy ? Copy->Pieces.Items : TArray<FTavrinPiece>())
				{
					const FName Tier = Piece.Piece ? Piece.Piece->GetTier(Piece.Tier).TierId : NAME_None;
					Pieces += FString::Printf(TEXT("%s%s %d at tier %d (%s)"), Pieces.IsEmpty() ? TEXT("") : TEXT(", "), Piece.Piece ? *Piece.Piece->PieceId.ToString() : TEXT("?"),
						Piece.Id, (int32)Piece.Tier, *Tier.ToString());
				}
				Line += FString::Printf(TEXT("%s%s's building: %s"), Line.IsEmpty() ? TEXT("") : TEXT("; "), *Player.Label, Pieces.IsEmpty() ? TEXT("none") : *Pieces);
			}
			Out += FString::Printf(TEXT("  %-13s %s\n"), *Worlds[Index]->GetName(), *Line);
		}
	}

	FString FBuilderSession::Run()
	{
		Out = TEXT("\n== Builders' requests: the host's player and client 0's place, upgrade and meet a refusal ==\n");
		const UTavrinPieceSet* Set = UTavrinSettings::Get()->DefaultPieceSet.LoadSynchronous();
		UTavrinPieceDefinition* Foundation = Set ? Set->FindPiece(FName(TEXT("Foundation"))) : nullptr;
		UTavrinPieceDefinition* Wall = Set ? Set->FindPiece(FName(TEXT("Wall"))) : nullptr;
		if (!Foundation || !Wall)
		{
			return Out + TEXT("  (the default piece set lacks a foundation or a wall)\n");
		}
		if (!FindPlayers())
		{
			return Out + TEXT("  (a player or its builder is missing)\n");
		}
		Out += FString::Printf(TEXT("  inventories before: %s\n"), *InventoriesText());
		FPlayer& HostPlayer = Players[0];
		FPlayer& ClientPlayer = Players[1];
		PlaceFoundation(HostPlayer, Foundation, HostSpot);
		PlaceFoundation(ClientPlayer, Foundation, ClientSpot);
		if (!HostPlayer.Building || !ClientPlayer.Building)
		{
			return Out + TEXT("  (a foundation was not placed)\n");
		}
		Upgrade(HostPlayer, HostPlayer);
		Upgrade(ClientPlayer, ClientPlayer);
		Upgrade(HostPlayer, ClientPlayer);
		PlaceOnStrangersBuilding(ClientPlayer, HostPlayer, Wall);
		for (FPlayer& Player : Players)
		{
			Player.Builder()->SetBuildMode(false);
			FPlayerTestAccess::ClearViewPointOverride(Player.OwnController);
		}
		Out += FString::Printf(TEXT("  inventories after: %s\n"), *InventoriesText());
		Host.Step(3);
		AppendBuildings();
		return Out;
	}
}

FString TavrinDemoBuilderRequests::Describe(FNetworkHost& Host)
{
	FBuilderSession Session(Host);
	return Session.Run();
}
