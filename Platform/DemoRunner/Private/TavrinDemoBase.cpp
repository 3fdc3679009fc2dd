#include "TavrinDemoBase.h"
#include "TavrinDemoPieceLog.h"
#include "TavrinDemoResources.h"
#include "TavrinDemoRequests.h"

#include "Components/BoxComponent.h"
#include "Components/HierarchicalInstancedStaticMeshComponent.h"
#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "Engine/StaticMesh.h"
#include "Engine/World.h"
#include "Engine/WorldSoundLog.h"
#include "GameFramework/DamageType.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "Kismet/GameplayStatics.h"
#include "Net/NetworkHost.h"
#include "Net/NetTestAccess.h"
#include "Sound/SoundBase.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinPieceSet.h"
#include "Data/TavrinSettings.h"
#include "Player/TavrinBuilderComponent.h"
#include "World/TavrinBuildingLibrary.h"
#include "World/TavrinBuildingSubsystem.h"

namespace
{
	// Where the base stands on the ground, clear of the players and the crate; the first
	// foundation's player looks at it from the west, the others build from its middle.
	const FVector BaseOrigin(800.0f, -150.0f, 0.0f);
	const float Cell = 300.0f;
	const FVector FirstStand = BaseOrigin - FVector(Cell, 0.0f, 0.0f);
	const FVector MiddleStand = BaseOrigin + FVector(Cell / 2.0f, Cell / 2.0f, 0.0f);

	const float WallHit = 100.0f;
	const int32 MaxSettleSteps = 150;
	const int32 PauseSteps = 15;

	struct FPart
	{
		const TCHAR* PieceId;
		FVector Location;
		float Yaw;
	};

	// A 2 x 2 foundation square, walls round it with a doorway on the south side, and a floor
	// over the north-east cell. Walls run along their local Y axis, so yaw 0 puts a wall on an
	// east or west edge and yaw 90 on a north or south edge.
	const FPart BaseParts[] = {
		{ TEXT("Foundation"), FVector(0.0f, 0.0f, 0.0f), 0.0f },
		{ TEXT("Foundation"), FVector(Cell, 0.0f, 0.0f), 0.0f },
		{ TEXT("Foundation"), FVector(0.0f, Cell, 0.0f), 0.0f },
		{ TEXT("Foundation"), FVector(Cell, Cell, 0.0f), 0.0f },
		{ TEXT("Wall"), FVector(-Cell / 2.0f, 0.0f, 0.0f), 0.0f },
		{ TEXT("Wall"), FVector(-Cell / 2.0f, Cell, 0.0f), 0.0f },
		{ TEXT("Wall"), FVector(Cell * 1.5f, 0.0f, 0.0f), 0.0f },
		{ TEXT("Wall"), FVector(Cell * 1.5f, Cell, 0.0f), 0.0f },
		{ TEXT("Wall"), FVector(0.0f, -Cell / 2.0f, 0.0f), 90.0f },
		{ TEXT("Doorway"), FVector(Cell, -Cell / 2.0f, 0.0f), 90.0f },
		{ TEXT("Wall"), FVector(0.0f, Cell * 1.5f, 0.0f), 90.0f },
		{ TEXT("Wall"), FVector(Cell, Cell * 1.5f, 0.0f), 90.0f },
		{ TEXT("Floor"), FVector(Cell, Cell, 300.0f), 0.0f },
	};

	// The inner edge between the first two foundations, which the base leaves open.
	const FPart OpenEdge = { TEXT("Wall"), FVector(Cell / 2.0f, 0.0f, 0.0f), 0.0f };

	// Flat ground with its top at Z 0: level geometry of each world's own, never replicated.
	void SpawnGround(UWorld* World)
	{
		AActor* Ground = World->SpawnActor<AActor>(FVector(0.0f, 0.0f, -10.0f), FRotator(0.0f, 0.0f, 0.0f));
		UBoxComponent* Slab = NewObject<UBoxComponent>(Ground, UBoxComponent::StaticClass(), FName(TEXT("Ground")));
		Slab->SetBoxExtent(FVector(50000.0f, 50000.0f, 10.0f));
		Slab->SetCollisionProfileName(FName(TEXT("BlockAll")));
		Ground->SetRootComponent(Slab);
		Slab->RegisterComponent();
		Slab->SetWorldLocation(FVector(0.0f, 0.0f, -10.0f));
	}

	// Where the player aims for a part: the ground under a foundation, the foundation's edge for a
	// wall or a doorway, the wall tops for a floor. Origin is the base's frame: its first foundation.
	FVector AimFor(const FPart& Part, const FTransform& Origin)
	{
		const FVector OnFrame = Origin.TransformPosition(Part.Location);
		return FString(Part.PieceId) == TEXT("Foundation") ? FVector(OnFrame.X, OnFrame.Y, 0.0f) : OnFrame;
	}

	const TCHAR* KindText(ETavrinPlacementKind Kind)
	{
		switch (Kind)
		{
		case ETavrinPlacementKind::Socket: return TEXT("socket");
		case ETavrinPlacementKind::Ground: return TEXT("ground");
		case ETavrinPlacementKind::Surface: return TEXT("surface");
		default: return TEXT("none");
		}
	}

	FString ResultName(ETavrinResult Result)
	{
		return StaticEnum<ETavrinResult>()->GetNameStringByValue((int64)Result);
	}

	FString IdText(const TArray<int32>& Ids)
	{
		FString Text;
		for (const int32 Id : Ids)
		{
			Text += FString::Printf(TEXT("%s%d"), Text.IsEmpty() ? TEXT("") : TEXT(","), Id);
		}
		return Text.IsEmpty() ? FString(TEXT("none")) : Text;
	}

	// "changed 6", "changed 6", "removed 6" as "changed 6,6 then removed 6": one run per verb.
	FString RunsText(const TArray<FString>& Entries)
	{
		FString Text;
		FString Verb;
		for (const FString& Entry : Entries)
		{
			FString EntryVerb;
			FString Id;
			Entry.Split(TEXT(" "), &EntryVerb, &Id);
			if (EntryVerb == Verb)
			{
				Text += TEXT(",") + Id;
			}
			else
			{
				Text += FString::Printf(TEXT("%s%s %s"), Text.IsEmpty() ? TEXT("") : TEXT(" then "), *EntryVerb, *Id);
				Verb = EntryVerb;
			}
		}
		return Text.IsEmpty() ? FString(TEXT("none")) : Text;
	}

	// "SM_Wall_Wood:7 SM_Floor_Wood:1": the instances drawn per mesh. A batch whose pieces are all
	// gone stays in the building, ready for the next piece of its mesh, but draws nothing.
	FString DrawnText(const ATavrinBuilding* Building)
	{
		FString Text;
		for (const FTavrinRenderBatch& Batch : Building->GetRenderBatches())
		{
			const int32 Instances = Batch.Component ? Batch.Component->GetInstanceCount() : 0;
			if (Instances > 0)
			{
				Text += FString::Printf(TEXT("%s%s:%d"), Text.IsEmpty() ? TEXT("") : TEXT(" "), Batch.Mesh ? *Batch.Mesh->GetName() : TEXT("?"), Instances);
			}
		}
		return Text.IsEmpty() ? FString(TEXT("none")) : Text;
	}

	// "64 Wood"
	FString CostText(const TArray<FTavrinItemCost>& Items)
	{
		FString Text;
		for (const FTavrinItemCost& Item : Items)
		{
			Text += FString::Printf(TEXT("%s%d %s"), Text.IsEmpty() ? TEXT("") : TEXT(", "), Item.Count, *Item.ItemId.ToString());
		}
		return Text.IsEmpty() ? FString(TEXT("nothing")) : Text;
	}

	TArray<int32> SortedIds(const ATavrinBuilding* Building)
	{
		TArray<int32> Ids = Building->GetPieceIds();
		Ids.Sort();
		return Ids;
	}

	// "Foundation 1,2,3,4; Wall 5,6,...": the ids AddPiece gave, by piece, in the order of the parts.
	FString PartsText(const TArray<int32>& Ids)
	{
		TArray<FString> Order;
		TMap<FString, TArray<int32>> ByPiece;
		for (int32 Index = 0; Index < Ids.Num(); ++Index)
		{
			const FString Piece = BaseParts[Index].PieceId;
			if (!ByPiece.Contains(Piece))
			{
				Order.Add(Piece);
			}
			ByPiece.FindOrAdd(Piece).Add(Ids[Index]);
		}
		FString Text;
		for (const FString& Piece : Order)
		{
			Text += FString::Printf(TEXT("%s%s %s"), Text.IsEmpty() ? TEXT("") : TEXT("; "), *Piece, *IdText(ByPiece[Piece]));
		}
		return Text;
	}

	// One world that has a copy of the building: the server's own, or a client's replica.
	struct FWatchedWorld
	{
		UWorld* World = nullptr;
		int32 ClientIndex = INDEX_NONE;
		UTavrinDemoPieceLog* Log = nullptr;
		int32 SoundsSeen = 0;
	};

	class FBaseSession
	{
	public:
		FBaseSession(FNetworkHost& InHost)
			: Host(InHost)
			, Requester(InHost, [this]() { Host.Step(); WatchNewReplicas(); })
		{
		}

		FString Run();

	private:
		FNetworkHost& Host;
		TavrinDemoRequests::FRequester Requester;
		ATavrinBuilding* Building = nullptr;
		TArray<FWatchedWorld> Worlds;
		TArray<int64> StageBytes;
		FString Out;

		ATavrinBuilding* BuildingIn(const FWatchedWorld& Watched) const;
		FString WorldName(const FWatchedWorld& Watched) const;
		void WatchNewReplicas();
		int32 StepUntilSettled();
		void AppendHoldings();
		void AppendEventsSeen();
		TArray<int64> BytesToClients() const;
		bool TraceWall(int32 WallId, FHitResult& OutHit);
		FString WallOnEveryWorld(int32 WallId) const;
		void RefuseStrangersBlows(int32 WallId, const TavrinDemoRequests::FPlayer& Stranger);
		void DamageUntilBroken(int32 WallId);
		bool HitWall(int32 WallId);
		FString InventoriesText() const;
		void RepairByOwner(int32 WallId, const TavrinDemoRequests::FPlayer& Owner);
		void DemolishByOwner(int32 PieceId, const TavrinDemoRequests::FPlayer& Owner);
		FString WeakestPiece() const;
		void RemoveAndFollowWaves(const TFunction<void()>& Remove);
		void BeginStage(const FString& Heading);
		bool BuildFromRequests(const UTavrinPieceSet* Set, const TavrinDemoRequests::FPlayer& Builder, TArray<int32>& OutIds);
		void AppendRefusedRequest(const UTavrinPieceSet* Set, const TavrinDemoRequests::FPlayer& Stranger);
	};

	ATavrinBuilding* FBaseSession::BuildingIn(const FWatchedWorld& Watched) const
	{
		if (!Building)
		{
			return nullptr;
		}
		return Watched.ClientIndex == INDEX_NONE ? Building : Host.FindReplica(Watched.ClientIndex, Building);
	}

	// Each part in turn: the builder searches its own world under its aim at the part and sends
	// what it found; the first foundation starts the building, whose frame the other parts follow.
	bool FBaseSession::BuildFromRequests(const UTavrinPieceSet* Set, const TavrinDemoRequests::FPlayer& Builder, TArray<int32>& OutIds)
	{
		TMap<ETavrinPlacementKind, int32> Kinds;
		FTransform Origin(BaseOrigin);
		for (int32 Index = 0; Index < (int32)UE_ARRAY_COUNT(BaseParts); ++Index)
		{
			const FPart& Part = BaseParts[Index];
			Requester.StandAt(Builder, Index == 0 ? FirstStand : MiddleStand);
			UTavrinPieceDefinition* Piece = Set->FindPiece(FName(Part.PieceId));
			const FTavrinPlacement Found = Requester.Search(Builder, Piece, AimFor(Part, Origin));
			if (Found.Result != ETavrinResult::Ok)
			{
				Out += FString::Printf(TEXT("  (%s's search for %s %d found %s: %s)\n"), *Builder.Label, Part.PieceId, Index + 1, KindText(Found.Kind), *ResultName(Found.Result));
				return false;
			}
			// The first foundation sets the frame; every later part must land where the base has it.
			const FVector Intended = Origin.TransformPosition(Part.Location);
			const FVector Offset = Found.Transform.GetTranslation() - Intended;
			// A wall turned half a turn stands on the same edge, a square piece turned a quarter on the same cell.
			const float Symmetry = (Piece->Shape == ETavrinShape::Wall || Piece->Shape == ETavrinShape::Doorway) ? 180.0f : 90.0f;
			const float Turn = FMath::Fmod(FRotator::NormalizeAxis(Found.Transform.Rotator().Yaw - Origin.Rotator().Yaw - Part.Yaw) + 360.0f, Symmetry);
			if (FVector(Offset.X, Offset.Y, Building ? Offset.Z : 0.0f).Size() > 1.0f || FMath::Min(Turn, Symmetry - Turn) > 0.5f)
			{
				Out += FString::Printf(TEXT("  (%s's search for %s %d found %s at %s)\n"), *Builder.Label, Part.PieceId, Index + 1, KindText(Found.Kind), *Found.Transform.ToString());
				return false;
			}
			const ETavrinResult Answer = Requester.Request(Builder, Found);
			if (Answer != ETavrinResult::Ok)
			{
				Out += FString::Printf(TEXT("  (the server answered %s's %s %d with %s)\n"), *Builder.Label, Part.PieceId, Index + 1, *ResultName(Answer));
				return false;
			}
			if (!Building)
			{
				Building = Requester.GetLastBuilding();
				if (!Building)
				{
					Out += TEXT("  (the server placed the first foundation in no building)\n");
					return false;
				}
				Worlds[0].Log->Watch(Building);
				WatchNewReplicas();
				Origin = Building->GetActorTransform();
			}
			OutIds.Add(Requester.GetLastPieceId());
			++Kinds.FindOrAdd(Found.Kind);
		}
		Out += FString::Printf(TEXT("  placed %s (%d on the ground, %d on sockets), every request answered Ok\n"), *PartsText(OutIds),
			Kinds.FindRef(ETavrinPlacementKind::Ground), Kinds.FindRef(ETavrinPlacementKind::Socket));
		const FVector At = Building->GetActorLocation();
		Out += FString::Printf(TEXT("  the server spawned the ATavrinBuilding at (%.0f, %.0f, %.0f) for %s\n"), At.X, At.Y, At.Z, *Building->GetOwnerId());
		return true;
	}

	// Another player asks for the edge the base leaves open; the building is not theirs.
	void FBaseSession::AppendRefusedRequest(const UTavrinPieceSet* Set, const TavrinDemoRequests::FPlayer& Stranger)
	{
		Requester.StandAt(Stranger, MiddleStand);
		UTavrinPieceDefinition* Piece = Set->FindPiece(FName(OpenEdge.PieceId));
		const FTavrinPlacement Found = Requester.Search(Stranger, Piece, AimFor(OpenEdge, Building->GetActorTransform()));
		const ETavrinResult Answer = Requester.Request(Stranger, Found);
		Out += FString::Printf(TEXT("  %s (%s) asks for a %s on the open inner edge: its own search says %s; sent anyway, the server answers %s (\"%s\")\n"),
			*Stranger.Label, *Stranger.PlayerId, OpenEdge.PieceId, *ResultName(Found.Result), *ResultName(Answer), *UTavrinBuildingLibrary::GetResultText(Answer).ToString());
	}

	FString FBaseSession::WorldName(const FWatchedWorld& Watched) const
	{
		return Watched.World->GetName();
	}

	// A client's replica arrives with the first step after the spawn; its log starts there.
	void FBaseSession::WatchNewReplicas()
	{
		for (FWatchedWorld& Watched : Worlds)
		{
			ATavrinBuilding* Copy = BuildingIn(Watched);
			if (Copy && !Watched.Log)
			{
				Watched.Log = NewObject<UTavrinDemoPieceLog>();
				Watched.Log->Watch(Copy);
			}
		}
	}

	// Steps until no world's building has work pending (the tick is off everywhere); returns the
	// steps taken.
	int32 FBaseSession::StepUntilSettled()
	{
		int32 Steps = 0;
		bool bPending = true;
		while (bPending && Steps < MaxSettleSteps)
		{
			Host.Step();
			++Steps;
			WatchNewReplicas();
			bPending = false;
			for (const FWatchedWorld& Watched : Worlds)
			{
				const ATavrinBuilding* Copy = BuildingIn(Watched);
				bPending |= Copy && Copy->IsActorTickEnabled();
			}
		}
		return Steps;
	}

	TArray<int64> FBaseSession::BytesToClients() const
	{
		TArray<int64> Bytes;
		for (int32 Client = 0; Client < Host.GetNumClients(); ++Client)
		{
			const UNetConnection* ToClient = Host.GetServerControllerOf(Client)->GetNetConnection();
			Bytes.Add(ToClient ? FNetTestAccess::GetStats(ToClient).Bytes : 0);
		}
		return Bytes;
	}

	void FBaseSession::AppendHoldings()
	{
		const TArray<int64> BytesNow = BytesToClients();
		for (const FWatchedWorld& Watched : Worlds)
		{
			const ATavrinBuilding* Copy = BuildingIn(Watched);
			if (!Copy)
			{
				Out += FString::Printf(TEXT("  %-13s no building\n"), *WorldName(Watched));
				continue;
			}
			FString Bytes;
			if (Watched.ClientIndex != INDEX_NONE)
			{
				Bytes = FString::Printf(TEXT(", %lld bytes received in this stage"), static_cast<long long>(BytesNow[Watched.ClientIndex] - StageBytes[Watched.ClientIndex]));
			}
			Out += FString::Printf(TEXT("  %-13s %d pieces (ids %s), render %s%s\n"), *WorldName(Watched), Copy->GetPieceCount(), *IdText(SortedIds(Copy)),
				*DrawnText(Copy), *Bytes);
		}
	}

	// Per world: the building's piece callbacks since the last report, and the sounds its piece
	// events played there (at most three start within a quarter of a second).
	void FBaseSession::AppendEventsSeen()
	{
		for (FWatchedWorld& Watched : Worlds)
		{
			const TArray<FString> Entries = Watched.Log ? Watched.Log->TakeEntries() : TArray<FString>();
			const TArray<FWorldSoundLogEntry>& Sounds = FWorldSoundLog::Get(Watched.World).GetEntries();
			TMap<FString, int32> SoundCounts;
			TArray<FString> SoundOrder;
			for (int32 Index = Watched.SoundsSeen; Index < Sounds.Num(); ++Index)
			{
				const FString Name = Sounds[Index].Sound ? Sounds[Index].Sound->GetName() : FString(TEXT("?"));
				if (!SoundCounts.Contains(Name))
				{
					SoundOrder.Add(Name);
				}
				++SoundCounts.FindOrAdd(Name);
			}
			Watched.SoundsSeen = Sounds.Num();
			FString SoundText;
			for (const FString& Name : SoundOrder)
			{
				SoundText += FString::Printf(TEXT("%s%s x%d"), SoundText.IsEmpty() ? TEXT("") : TEXT(", "), *Name, SoundCounts[Name]);
			}
			Out += FString::Printf(TEXT("  %-13s piece callbacks: %s; event sounds: %s\n"), *WorldName(Watched), *RunsText(Entries), SoundText.IsEmpty() ? TEXT("none") : *SoundText);
		}
	}

	// A trace from outside that finds the wall's instance, as a player's swing would.
	bool FBaseSession::TraceWall(int32 WallId, FHitResult& OutHit)
	{
		const FVector Target = Building->GetPieceTransform(WallId).GetLocation() + FVector(0.0f, 0.0f, 150.0f);
		const FVector Start = Target - FVector(300.0f, 0.0f, 0.0f);
		if (!Host.GetServerWorld()->LineTraceSingleByChannel(OutHit, Start, Target + FVector(50.0f, 0.0f, 0.0f), ECC_Visibility)
			|| Building->FindPieceFromHit(OutHit) != WallId)
		{
			Out += TEXT("  (the trace did not reach the wall)\n");
			return false;
		}
		return true;
	}

	FString FBaseSession::WallOnEveryWorld(int32 WallId) const
	{
		FString Line;
		for (const FWatchedWorld& Watched : Worlds)
		{
			const ATavrinBuilding* Copy = BuildingIn(Watched);
			FTavrinPiece Piece;
			Line += Copy && Copy->GetPiece(WallId, Piece) ? FString::Printf(TEXT(" %s %.0f hp"), *WorldName(Watched), Piece.Health) : FString::Printf(TEXT(" %s gone"), *WorldName(Watched));
		}
		return Line;
	}

	// Under the owner-and-team raid rule the host's player owns the base, and a client's player,
	// who is neither, swings at a wall through the script library: every blow is refused.
	void FBaseSession::RefuseStrangersBlows(int32 WallId, const TavrinDemoRequests::FPlayer& StrangerPlayer)
	{
		UTavrinSettings* Settings = GetMutableDefault<UTavrinSettings>();
		const ETavrinRaidRule ConfiguredRule = Settings->RaidRule;
		Settings->RaidRule = ETavrinRaidRule::OwnerAndTeamOnly;
		APlayerController* Stranger = StrangerPlayer.ClientIndex == INDEX_NONE ? Host.GetHostController() : Host.GetServerControllerOf(StrangerPlayer.ClientIndex);
		Out += FString::Printf(TEXT("  the base belongs to %s; %s swings\n"), *Building->GetOwnerId(), *UTavrinBuilderComponent::GetBuilderIdForActor(Stranger).PlayerId);
		for (int32 Blow = 1; Blow <= 3; ++Blow)
		{
			FHitResult Hit;
			if (!TraceWall(WallId, Hit))
			{
				break;
			}
			ETavrinResult Result = ETavrinResult::Ok;
			const float Dealt = UTavrinBuildingLibrary::DamageBuildingFromHit(Hit, WallHit, NAME_None, Stranger, Stranger->GetPawn(), Result);
			StepUntilSettled();
			Out += FString::Printf(TEXT("  blow %d: %.0f damage, \"%s\";%s\n"), Blow, Dealt, *UTavrinBuildingLibrary::GetResultText(Result).ToString(), *WallOnEveryWorld(WallId));
		}
		Settings->RaidRule = ConfiguredRule;
	}

	// Point damage through the engine: the hit goes to the building's TakeDamage as a player's
	// blow would.
	void FBaseSession::DamageUntilBroken(int32 WallId)
	{
		APlayerController* Attacker = Host.GetHostController();
		APawn* AttackerPawn = Attacker ? Attacker->GetPawn() : nullptr;
		for (int32 Blow = 1; Blow <= 10 && Building->HasPiece(WallId); ++Blow)
		{
			FHitResult Hit;
			if (!TraceWall(WallId, Hit))
			{
				return;
			}
			const float Dealt = UGameplayStatics::ApplyPointDamage(Hit.Actor.Get(), WallHit, FVector(1.0f, 0.0f, 0.0f), Hit, Attacker, AttackerPawn, UDamageType::StaticClass());
			StepUntilSettled();
			Out += FString::Printf(TEXT("  blow %d: %.0f damage;%s\n"), Blow, Dealt, *WallOnEveryWorld(WallId));
		}
	}

	// One blow of the host's through TakeDamage, under the configured raid rule.
	bool FBaseSession::HitWall(int32 WallId)
	{
		APlayerController* Attacker = Host.GetHostController();
		FHitResult Hit;
		if (!Attacker || !TraceWall(WallId, Hit))
		{
			return false;
		}
		UGameplayStatics::ApplyPointDamage(Hit.Actor.Get(), WallHit, FVector(1.0f, 0.0f, 0.0f), Hit, Attacker, Attacker->GetPawn(), UDamageType::StaticClass());
		StepUntilSettled();
		return true;
	}

	// "Player256 has 1000 Wood, 500 Stone; ...": every player's inventory on the server.
	FString FBaseSession::InventoriesText() const
	{
		TArray<FString> Texts;
		for (const TavrinDemoRequests::FPlayer& Player : Requester.GetPlayers())
		{
			Texts.Add(TavrinDemoResources::Text(Player.Pawn, Player.PlayerId));
		}
		return FString::Join(Texts, TEXT("; "));
	}

	// The server body of the owner's repair request, run with the context the owner's builder gives
	// on the server: its builder id, its reach and its pawn's inventory through the automatic adapter.
	void FBaseSession::RepairByOwner(int32 WallId, const TavrinDemoRequests::FPlayer& Owner)
	{
		UTavrinBuildingSubsystem* Subsystem = UTavrinBuildingSubsystem::Get(Host.GetServerWorld());
		for (const TavrinDemoRequests::FPlayer& Player : Requester.GetPlayers())
		{
			TavrinDemoResources::Give(Player.Pawn);
		}
		int32 Blows = 0;
		while (Blows < 2 && HitWall(WallId))
		{
			++Blows;
		}
		Out += FString::Printf(TEXT("  the host hits it %d times:%s\n"), Blows, *WallOnEveryWorld(WallId));
		const FTavrinPlacementContext Context = Requester.ServerContext(Owner);
		AController* Instigator = Owner.Pawn->GetController();
		Out += FString::Printf(TEXT("  %s ServerRepair at once: %s\n"), *Owner.PlayerId, *ResultName(Subsystem->ServerRepair(Building, WallId, Context, Instigator)));
		const float Wait = UTavrinSettings::Get()->RepairBlockedAfterDamage + 1.0f;
		Host.StepWithDelta(Wait);
		TArray<FTavrinItemCost> Cost;
		const ETavrinResult Checked = Subsystem->CheckAction(ETavrinToolMode::Repair, Building, WallId, -1, Context, Cost);
		Out += FString::Printf(TEXT("  inventories before: %s\n"), *InventoriesText());
		const ETavrinResult Repaired = Subsystem->ServerRepair(Building, WallId, Context, Instigator);
		StepUntilSettled();
		Out += FString::Printf(TEXT("  %.0f s later %s CheckAction Repair: %s, cost %s; ServerRepair: %s;%s\n"), Wait, *Owner.PlayerId, *ResultName(Checked), *CostText(Cost),
			*ResultName(Repaired), *WallOnEveryWorld(WallId));
		Out += FString::Printf(TEXT("  inventories after: %s\n"), *InventoriesText());
	}

	// The server body of the owner's demolish request; the refund goes to the acting player.
	void FBaseSession::DemolishByOwner(int32 PieceId, const TavrinDemoRequests::FPlayer& Owner)
	{
		UTavrinBuildingSubsystem* Subsystem = UTavrinBuildingSubsystem::Get(Host.GetServerWorld());
		const FTavrinPlacementContext Context = Requester.ServerContext(Owner);
		TArray<FTavrinItemCost> Refund;
		const ETavrinResult Checked = Subsystem->CheckAction(ETavrinToolMode::Demolish, Building, PieceId, -1, Context, Refund);
		Out += FString::Printf(TEXT("  inventories before: %s\n"), *InventoriesText());
		const ETavrinResult Demolished = Subsystem->ServerDemolish(Building, PieceId, Context);
		Out += FString::Printf(TEXT("  %s CheckAction Demolish: %s, refund %s; ServerDemolish: %s\n"), *Owner.PlayerId, *ResultName(Checked), *CostText(Refund), *ResultName(Demolished));
		Out += FString::Printf(TEXT("  inventories after: %s\n"), *InventoriesText());
	}

	// Lowest stability on the server after a change, and the piece that has it.
	FString FBaseSession::WeakestPiece() const
	{
		int32 WeakestId = 0;
		float Weakest = 2.0f;
		for (const int32 Id : Building->GetPieceIds())
		{
			const float Value = Building->GetPieceStability(Id);
			if (Value < Weakest)
			{
				Weakest = Value;
				WeakestId = Id;
			}
		}
		return WeakestId ? FString::Printf(TEXT("piece %d at stability %.2f"), WeakestId, Weakest) : FString(TEXT("no piece"));
	}

	// Removes pieces on the server and steps a frame at a time until the building has nothing
	// pending or is gone: every frame in which the server lost pieces is one wave of the collapse.
	void FBaseSession::RemoveAndFollowWaves(const TFunction<void()>& Remove)
	{
		UWorld* Server = Host.GetServerWorld();
		const float Start = Server->GetTimeSeconds();
		Remove();
		TSet<int32> Left(Building->GetPieceIds());
		int32 Waves = 0;
		float LastPieceAt = -1.0f;
		for (int32 Step = 0; Step < MaxSettleSteps && !Building->IsPendingKill(); ++Step)
		{
			Host.Step();
			const TSet<int32> Now(Building->GetPieceIds());
			TArray<int32> Gone = Left.Difference(Now).Array();
			Left = Now;
			if (Gone.Num() > 0)
			{
				Gone.Sort();
				++Waves;
				Out += FString::Printf(TEXT("  wave %d at +%.2f s: %d collapsed (ids %s)\n"), Waves, Server->GetTimeSeconds() - Start, Gone.Num(),
					*IdText(Gone));
			}
			if (LastPieceAt < 0.0f && Building->GetPieceCount() == 0)
			{
				LastPieceAt = Server->GetTimeSeconds();
			}
			if (Building->GetPieceCount() > 0 && !Building->IsActorTickEnabled())
			{
				break;
			}
		}
		if (Waves == 0)
		{
			Out += FString::Printf(TEXT("  nothing collapsed: the lowest is %s (pieces go below %.2f)\n"), *WeakestPiece(), UTavrinSettings::Get()->MinStability);
		}
		if (Building->IsPendingKill())
		{
			Out += FString::Printf(TEXT("  the last piece went at +%.2f s; the server destroyed the empty building %.2f s later\n"), LastPieceAt - Start, Server->GetTimeSeconds() - LastPieceAt);
			Host.Step();
			for (const FWatchedWorld& Watched : Worlds)
			{
				if (Watched.ClientIndex != INDEX_NONE)
				{
					Out += FString::Printf(TEXT("  %-13s %s\n"), *WorldName(Watched), BuildingIn(Watched) ? TEXT("still has the building") : TEXT("building gone"));
				}
			}
		}
	}

	void FBaseSession::BeginStage(const FString& Heading)
	{
		// A pause first, so that each stage's sounds start outside the last stage's budget.
		Host.Step(PauseSteps);
		for (FWatchedWorld& Watched : Worlds)
		{
			if (Watched.Log)
			{
				Watched.Log->TakeEntries();
			}
			Watched.SoundsSeen = FWorldSoundLog::Get(Watched.World).Num();
		}
		StageBytes = BytesToClients();
		Out += FString::Printf(TEXT("\n== %s ==\n"), *Heading);
	}

	FString FBaseSession::Run()
	{
		const UTavrinSettings* Settings = UTavrinSettings::Get();
		const UTavrinPieceSet* Set = Settings->DefaultPieceSet.LoadSynchronous();
		if (!Set)
		{
			return TEXT("\n== Base ==\n  (the default piece set did not load)\n");
		}
		Worlds.Add({ Host.GetServerWorld(), INDEX_NONE, NewObject<UTavrinDemoPieceLog>(), 0 });
		for (int32 Client = 0; Client < Host.GetNumClients(); ++Client)
		{
			Worlds.Add({ Host.GetClientWorld(Client), Client, nullptr, 0 });
		}

		for (const FPart& Part : BaseParts)
		{
			if (!Set->FindPiece(FName(Part.PieceId)))
			{
				return TEXT("\n== Base ==\n  (the default piece set lacks a piece of the base)\n");
			}
		}
		for (const FWatchedWorld& Watched : Worlds)
		{
			SpawnGround(Watched.World);
		}
		if (!Requester.FindPlayers())
		{
			return TEXT("\n== Base ==\n  (a player has no pawn)\n");
		}
		const TavrinDemoRequests::FPlayer& Builder = Requester.GetPlayers()[Requester.GetPlayers().Num() > 1 ? 1 : 0];
		BeginStage(FString::Printf(TEXT("Base built from %s's searches and requests, of %s"), *Builder.Label, *Set->GetName()));
		Out += FString::Printf(TEXT("  %s (%s) searches its own world for each piece and hands what it finds to its builder's place request\n"),
			*Builder.Label, *Builder.PlayerId);
		TArray<int32> Ids;
		if (!BuildFromRequests(Set, Builder, Ids))
		{
			return Out;
		}
		const int32 Steps = StepUntilSettled();
		Out += FString::Printf(TEXT("  settled on every world after %d step%s\n"), Steps, Steps == 1 ? TEXT("") : TEXT("s"));
		AppendHoldings();
		const TArray<TavrinDemoRequests::FPlayer>& Players = Requester.GetPlayers();
		const TavrinDemoRequests::FPlayer& SecondPlayer = Players.Num() > 2 ? Players[2] : Players[0];
		AppendRefusedRequest(Set, SecondPlayer);

		const int32 WallId = Ids[5];
		BeginStage(FString::Printf(TEXT("A stranger's blows on wall %d refused (raid rule OwnerAndTeamOnly)"), WallId));
		RefuseStrangersBlows(WallId, SecondPlayer);
		AppendEventsSeen();

		const int32 RepairedId = Ids[4];
		BeginStage(FString::Printf(TEXT("Wall %d damaged by the host, repaired by its owner"), RepairedId));
		RepairByOwner(RepairedId, Builder);
		AppendEventsSeen();

		BeginStage(FString::Printf(TEXT("Wall %d broken by point damage (%.0f a blow, through TakeDamage)"), WallId, WallHit));
		DamageUntilBroken(WallId);
		AppendEventsSeen();

		const int32 FoundationId = Ids[2];
		BeginStage(FString::Printf(TEXT("Foundation %d, under the broken wall, demolished by its owner"), FoundationId));
		RemoveAndFollowWaves([this, FoundationId, &Builder]() { DemolishByOwner(FoundationId, Builder); });
		StepUntilSettled();
		AppendHoldings();
		AppendEventsSeen();

		BeginStage(TEXT("The other foundations demolished: nothing stands on the ground"));
		RemoveAndFollowWaves([this, &Ids]()
		{
			for (const int32 Id : { Ids[0], Ids[1], Ids[3] })
			{
				Building->RemovePiece(Id, ETavrinPieceEventType::Demolished);
			}
		});
		AppendEventsSeen();
		return Out;
	}
}

FString TavrinDemoBase::Describe(FNetworkHost& Host)
{
	FBaseSession Session(Host);
	return Session.Run();
}
