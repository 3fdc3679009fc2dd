// The session's world as a whole: the checksum comparison waits exactly until the network has
// delivered the server's changes (behind latency too) and fails naming a client that is never
// settled; the chips a hit throws are the same from run to run; the host's F5 skips six hours of
// upkeep and decay; the server's operator saves, clears and loads the world, seen alike everywhere.
#include <gtest/gtest.h>

#include "CoreMinimal.h"
#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "GameFramework/PlayerController.h"
#include "Net/NetTestAccess.h"
#include "Net/NetworkHost.h"
#include "Components/StaticMeshComponent.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinEffects.h"
#include "Data/TavrinPiece.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinPieceSet.h"
#include "Data/TavrinSettings.h"
#include "Player/TavrinBuilderComponent.h"
#include "Player/TavrinExampleCharacter.h"
#include "World/TavrinBuildingLibrary.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinCodeLock.h"
#include "World/TavrinWard.h"
#include "TavrinDemoMap.h"
#include "TavrinDemoSaves.h"
#include "TavrinDemoSession.h"
#include "TavrinDemoSessionHostBase.h"
#include "TavrinDemoSessionStages.h"
#include "TavrinDemoSessionWorld.h"

namespace
{
	UNetConnection* ToClient(FTavrinDemoSession& Session, int32 Client)
	{
		return Session.GetHost().GetServerControllerOf(Client - 1)->GetNetConnection();
	}

	UTavrinBuildingSubsystem* SubsystemOf(FTavrinDemoSession& Session, int32 Machine)
	{
		return UTavrinBuildingSubsystem::Get(Session.GetWorld(Machine));
	}

	ATavrinBuilding* Fort(FTavrinDemoSession& Session)
	{
		for (ATavrinBuilding* Building : SubsystemOf(Session, 0)->GetAllBuildings())
		{
			if (Building->OwnerId == TavrinDemoMap::FortOwnerId())
			{
				return Building;
			}
		}
		return nullptr;
	}

	/** The id of the fort's first piece of PieceId, 0 when it has none. */
	int32 FindFortPiece(ATavrinBuilding* Building, const TCHAR* PieceId)
	{
		for (const FTavrinPiece& Piece : Building->Pieces.Items)
		{
			if (Piece.Piece && Piece.Piece->PieceId == FName(PieceId))
			{
				return Piece.Id;
			}
		}
		return 0;
	}

	/** A server-side hit on one of the fort's walls, as the axe would land it; the damage it dealt. */
	float HitFortWall(FTavrinDemoSession& Session, float Damage)
	{
		ATavrinBuilding* Building = Fort(Session);
		const int32 Wall = Building ? FindFortPiece(Building, TEXT("Wall")) : 0;
		if (!Wall)
		{
			return 0.0f;
		}
		const FVector Impact = Building->GetActorLocation() + FVector(0.0f, 0.0f, 100.0f);
		return Building->ApplyToolToPiece(Wall, Damage, FName(TEXT("Tool.Axe")), nullptr, nullptr, nullptr, Impact, FVector(-1.0f, 0.0f, 0.0f));
	}

	UTavrinPieceDefinition* FindDefinition(const TCHAR* PieceId)
	{
		const UTavrinPieceSet* Set = UTavrinSettings::Get()->DefaultPieceSet.LoadSynchronous();
		return Set ? Set->FindPiece(FName(PieceId)) : nullptr;
	}

	/** A building of the player's at Site, made on the server with a foundation there and one 300 units east. */
	ATavrinBuilding* MakeFoundations(FTavrinDemoSession& Session, int32 Player, const FVector& Site)
	{
		UTavrinPieceDefinition* Foundation = FindDefinition(TEXT("Foundation"));
		if (!Foundation)
		{
			return nullptr;
		}
		ATavrinBuilding* Building = Session.GetWorld(0)->SpawnActor<ATavrinBuilding>(Site, FRotator::ZeroRotator);
		Building->SetOwnerInfo(Session.GetCharacter(Player)->Builder->GetBuilderId().PlayerId, -1);
		const FTransform Origin = Building->GetActorTransform();
		Building->AddPiece(Foundation, 0, Origin, TArray<float>(), true, -1.0f, 0);
		Building->AddPiece(Foundation, 0, FTransform(FVector(300.0f, 0.0f, 0.0f)) * Origin, TArray<float>(), true, -1.0f, 0);
		return Building;
	}

	/** The host's cupboard as its stage leaves it, beside its base on the ground, stocked with Wood. */
	struct FHostCupboard
	{
		ATavrinBuilding* Building = nullptr;
		ATavrinWard* Ward = nullptr;
	};

	FHostCupboard MakeHostCupboard(FTavrinDemoSession& Session, int32 Wood)
	{
		FHostCupboard Made;
		UTavrinPieceDefinition* Cupboard = FindDefinition(TEXT("ToolCupboard"));
		if (!Cupboard)
		{
			return Made;
		}
		Made.Building = Session.GetWorld(0)->SpawnActor<ATavrinBuilding>(TavrinDemoMap::HostCupboardSpot(), FRotator::ZeroRotator);
		Made.Building->SetOwnerInfo(Session.GetCharacter(0)->Builder->GetBuilderId().PlayerId, -1);
		const int32 CupboardId = Made.Building->AddPiece(Cupboard, 0, Made.Building->GetActorTransform(), TArray<float>(), true, -1.0f, 0);
		Made.Ward = Cast<ATavrinWard>(Made.Building->GetPieceActor(CupboardId));
		if (Made.Ward)
		{
			Made.Ward->AddStored(FName(TEXT("Wood")), Wood);
		}
		return Made;
	}

	/** The buildings the host's stages built: its own, but for the cupboard's. */
	TArray<ATavrinBuilding*> HostBase(FTavrinDemoSession& Session, const FHostCupboard& Cupboard)
	{
		TArray<ATavrinBuilding*> Base;
		const FString HostId = Session.GetCharacter(0)->Builder->GetBuilderId().PlayerId;
		for (ATavrinBuilding* Building : SubsystemOf(Session, 0)->GetAllBuildings())
		{
			if (Building->OwnerId == HostId && Building != Cupboard.Building)
			{
				Base.Add(Building);
			}
		}
		return Base;
	}

	/** The stages the session runs before these: arriving, gathering, the host's base and its locked door. */
	void Begin(FTavrinDemoSession& Session)
	{
		ASSERT_TRUE(TavrinDemoStages::Arrive(Session)) << *Session.GetFailure();
		ASSERT_TRUE(TavrinDemoStages::Gather(Session)) << *Session.GetFailure();
		ASSERT_TRUE(TavrinDemoStages::HostBuild(Session)) << *Session.GetFailure();
		ASSERT_TRUE(TavrinDemoStages::HostLockDoor(Session)) << *Session.GetFailure();
	}

	/** Every chip's world transform on one machine, in the order they were thrown. */
	TArray<FTransform> ChipsOn(UWorld* World)
	{
		TArray<FTransform> Chips;
		for (TActorIterator<ATavrinEffects> It(World); It; ++It)
		{
			TArray<UStaticMeshComponent*> Components;
			It->GetComponents(Components);
			for (const UStaticMeshComponent* Component : Components)
			{
				Chips.Add(Component->GetComponentTransform());
			}
		}
		return Chips;
	}

	/** A session arrives, a fort wall is hit once and the chips fly for a few frames: each machine's chips. */
	TArray<TArray<FTransform>> ChipsOfOneHit()
	{
		TArray<TArray<FTransform>> Chips;
		FTavrinDemoSession Session(2);
		EXPECT_TRUE(TavrinDemoStages::Arrive(Session)) << *Session.GetFailure();
		EXPECT_GT(HitFortWall(Session, 30.0f), 0.0f);
		Session.Frames(3);
		for (int32 Machine = 0; Machine < Session.GetNumMachines(); ++Machine)
		{
			Chips.Add(ChipsOn(Session.GetWorld(Machine)));
		}
		return Chips;
	}

	FString ChecksumOf(FTavrinDemoSession& Session, int32 Machine)
	{
		return UTavrinBuildingLibrary::GetWorldChecksum(Session.GetWorld(Machine));
	}
}

TEST(TavrinDemoSessionSettle, TheComparisonWaitsUntilEveryChangeIsDeliveredBehindEachLinksLatency)
{
	FTavrinDemoSession Session(2);
	ASSERT_TRUE(TavrinDemoStages::Arrive(Session)) << *Session.GetFailure();
	FString Line;
	ASSERT_TRUE(Session.CompareChecksums(Line)) << Line;
	int32 Start = Session.GetHostSteps();
	ASSERT_TRUE(Session.CompareChecksums(Line)) << Line;
	EXPECT_EQ(Session.GetHostSteps(), Start) << "a settled network is compared at once";

	for (const int32 Latency : {0, 2, 5})
	{
		SCOPED_TRACE(FString::Printf(TEXT("latency %d on client 2's link"), Latency));
		FNetTestAccess::SetLatencyFrames(ToClient(Session, 2), Latency);
		// A change the clients do not hold yet: the health of a fort wall, sent as a property update.
		ASSERT_GT(HitFortWall(Session, 20.0f), 0.0f);
		EXPECT_NE(ChecksumOf(Session, 0), ChecksumOf(Session, 2));
		const FNetPendingReplication Owed = FNetTestAccess::GetPendingReplication(ToClient(Session, 2));
		EXPECT_EQ(Owed.PropertyUpdates, 1) << *Owed.Describe();
		EXPECT_TRUE(Session.DescribePending().Contains(TEXT("client 2 is owed 1 property update"))) << *Session.DescribePending();

		Start = Session.GetHostSteps();
		EXPECT_TRUE(Session.CompareChecksums(Line)) << Line;
		EXPECT_TRUE(Line.StartsWith(TEXT("checksums agree on 3 machines: ") + ChecksumOf(Session, 0))) << *Line;
		// Sent with the next exchange, read by the client once its latency has passed; not a step later.
		EXPECT_EQ(Session.GetHostSteps() - Start, Latency + 1);
		EXPECT_EQ(ChecksumOf(Session, 2), ChecksumOf(Session, 0));
		EXPECT_TRUE(Session.DescribePending().IsEmpty()) << *Session.DescribePending();
	}
	EXPECT_FALSE(Session.HasFailed()) << *Session.GetFailure();
}

TEST(TavrinDemoSessionSettle, AClientWhoseUpdatesAreHeldFailsTheComparisonNamingIt)
{
	FTavrinDemoSession Session(2);
	ASSERT_TRUE(TavrinDemoStages::Arrive(Session)) << *Session.GetFailure();
	FNetTestAccess::SetLatencyFrames(ToClient(Session, 2), 3);
	FNetTestAccess::HoldPropertyUpdates(ToClient(Session, 1), true);
	ASSERT_GT(HitFortWall(Session, 20.0f), 0.0f);

	const int32 Start = Session.GetHostSteps();
	FString Line;
	EXPECT_FALSE(Session.CompareChecksums(Line));
	// Bounded, in host steps: the slowest link's latency and the margin.
	EXPECT_EQ(Session.GetHostSteps() - Start, 3 + 150);
	EXPECT_TRUE(Session.GetFailure().StartsWith(TEXT("the network settles: not reached within 153 steps"))) << *Session.GetFailure();
	// Named with what it is owed: the wall's health among the property updates.
	EXPECT_TRUE(Session.GetFailure().Contains(FString::Printf(TEXT("(host step %d): client 1 is owed "), Start + 153))) << *Session.GetFailure();
	EXPECT_TRUE(Session.GetFailure().Contains(TEXT("property update"))) << *Session.GetFailure();
	EXPECT_TRUE(Line.StartsWith(TEXT("checksums not compared, the network never settled: client 1 is owed "))) << *Line;
	EXPECT_FALSE(Line.Contains(TEXT("client 2"))) << "client 2 got the change behind its latency: " << *Line;
}

TEST(TavrinDemoSessionDebris, TheChipsOfAHitAreTheSameFromRunToRun)
{
	const TArray<TArray<FTransform>> First = ChipsOfOneHit();
	// Whatever else drew from the generator in between, a new session throws the same chips.
	for (int32 Draw = 0; Draw < 17; ++Draw)
	{
		FMath::Rand();
	}
	const TArray<TArray<FTransform>> Second = ChipsOfOneHit();
	ASSERT_EQ(First.Num(), 3);
	ASSERT_EQ(Second.Num(), 3);
	for (int32 Machine = 0; Machine < 3; ++Machine)
	{
		SCOPED_TRACE(FTavrinDemoSession::NameOf(Machine));
		// Every machine that plays effects throws the hit's seven chips: the host and both clients.
		ASSERT_EQ(First[Machine].Num(), 7);
		ASSERT_EQ(Second[Machine].Num(), First[Machine].Num());
		for (int32 Chip = 0; Chip < First[Machine].Num(); ++Chip)
		{
			EXPECT_TRUE(First[Machine][Chip].Equals(Second[Machine][Chip], 0.0001f)) << "chip " << Chip << ": " << *First[Machine][Chip].ToString() << " vs " << *Second[Machine][Chip].ToString();
		}
	}
	// The draws differ from chip to chip and from machine to machine: the generator is running, not stuck.
	EXPECT_FALSE(First[0][0].Equals(First[0][1], 0.0001f));
	EXPECT_FALSE(First[1][0].Equals(First[2][0], 0.0001f));
}

TEST(TavrinDemoSessionWorld, TheHostsF5SkipsSixHoursOfUpkeepAndDecayOnEveryMachine)
{
	FTavrinDemoSession Session(2);
	Begin(Session);
	if (HasFatalFailure())
	{
		return;
	}
	const FHostCupboard Base = MakeHostCupboard(Session, 1000);
	ASSERT_NE(Base.Ward, nullptr);
	const TArray<ATavrinBuilding*> HostBuildings = HostBase(Session, Base);
	ASSERT_GT(HostBuildings.Num(), 0);
	// Client 1's hut, out of every cupboard's reach.
	const ATavrinBuilding* Hut = MakeFoundations(Session, 1, TavrinDemoMap::HutSite());
	ASSERT_NE(Hut, nullptr);
	FString Line;
	ASSERT_TRUE(Session.CompareChecksums(Line)) << Line;
	const double OffsetBefore = SubsystemOf(Session, 0)->GetUpkeepClockOffset();
	const ATavrinBuilding* FortBuilding = Fort(Session);
	ASSERT_NE(FortBuilding, nullptr);

	ASSERT_TRUE(TavrinDemoStages::SkipHours(Session)) << *Session.GetFailure() << "\n" << *Session.GetLog();
	ASSERT_TRUE(Session.CompareChecksums(Line)) << Line;
	EXPECT_DOUBLE_EQ(SubsystemOf(Session, 0)->GetUpkeepClockOffset() - OffsetBefore, 6.0 * 3600.0);

	// Built when the session began, the hut's grace ran out after 4 of the 6 hours: 2 hours of decay,
	// a full health's worth over the tier's decay hours. The host's pieces, paid for, lost nothing,
	// nor did the fort, which pays no upkeep.
	const float DecayedHours = 6.0f - UTavrinSettings::Get()->DecayGraceHours;
	float HutHealth = 0.0f;
	for (int32 Machine = 0; Machine < Session.GetNumMachines(); ++Machine)
	{
		SCOPED_TRACE(FTavrinDemoSession::NameOf(Machine));
		const ATavrinBuilding* HutCopy = Cast<ATavrinBuilding>(Session.FindCopy(Machine, Hut));
		ASSERT_NE(HutCopy, nullptr);
		ASSERT_EQ(HutCopy->Pieces.Items.Num(), 2) << "nothing decayed away in 2 hours";
		for (const FTavrinPiece& Piece : HutCopy->Pieces.Items)
		{
			const float MaxHealth = Piece.Piece->GetTier(Piece.Tier).MaxHealth;
			const float Hours = UTavrinBuildingSubsystem::GetDecayHours(Piece.Piece, Piece.Tier);
			ASSERT_GT(Hours, 0.0f);
			EXPECT_NEAR(Piece.Health, MaxHealth - MaxHealth * DecayedHours / Hours, 0.01f);
			HutHealth += Machine == 0 ? MaxHealth - Piece.Health : 0.0f;
		}
		TArray<const ATavrinBuilding*> Unharmed(HostBuildings);
		Unharmed.Add(Base.Building);
		Unharmed.Add(FortBuilding);
		for (const ATavrinBuilding* Building : Unharmed)
		{
			const ATavrinBuilding* Copy = Cast<ATavrinBuilding>(Session.FindCopy(Machine, Building));
			ASSERT_NE(Copy, nullptr);
			ASSERT_EQ(Copy->Pieces.Items.Num(), Building->Pieces.Items.Num());
			for (const FTavrinPiece& Piece : Copy->Pieces.Items)
			{
				EXPECT_FLOAT_EQ(Piece.Health, Piece.Piece->GetTier(Piece.Tier).MaxHealth) << *Piece.Piece->PieceId.ToString();
			}
		}
		// The cupboard paid six hours from its stock, and every machine sees what is left.
		const ATavrinWard* WardCopy = Cast<ATavrinWard>(Session.FindCopy(Machine, Base.Ward));
		ASSERT_NE(WardCopy, nullptr);
		EXPECT_EQ(WardCopy->GetStoredCount(FName(TEXT("Wood"))), Base.Ward->GetStoredCount(FName(TEXT("Wood"))));
	}
	const int32 WoodLeft = Base.Ward->GetStoredCount(FName(TEXT("Wood")));
	EXPECT_LT(WoodLeft, 1000);
	EXPECT_GT(WoodLeft, 900) << "six hours of the base's upkeep, far less than its stock";

	const FString& Log = Session.GetLog();
	EXPECT_TRUE(Log.Contains(TEXT("host: pressed F5: the upkeep clock skipped 6 h (+21600 s), the upkeep pass ran by host step "))) << *Log;
	EXPECT_TRUE(Log.Contains(FString::Printf(TEXT("upkeep: the host's cupboard at (-1500, -2300) pays for %d pieces (a day: "), Base.Ward->GetCoveredPieces()))) << *Log;
	EXPECT_TRUE(Log.Contains(FString::Printf(TEXT(": Wood 1000 -> Wood %d, protected "), WoodLeft))) << *Log;
	for (const ATavrinBuilding* Building : HostBuildings)
	{
		EXPECT_TRUE(Log.Contains(FString::Printf(TEXT("decay: the host's building at (%.0f, %.0f): 0 of %d pieces lost 0.0 hp in all, 0 decayed away"),
			Building->GetActorLocation().X, Building->GetActorLocation().Y, Building->GetPieceCount()))) << *Log;
	}
	EXPECT_TRUE(Log.Contains(FString::Printf(TEXT("decay: client 1's building at (1200, -2200): 2 of 2 pieces lost %.1f hp in all, 0 decayed away"), HutHealth))) << *Log;
	EXPECT_TRUE(Log.Contains(FString::Printf(TEXT("decay: Rival's building at %s (exempt from upkeep): 0 of %d pieces lost 0.0 hp in all"),
		*FString::Printf(TEXT("(%.0f, %.0f)"), FortBuilding->GetActorLocation().X, FortBuilding->GetActorLocation().Y), FortBuilding->Pieces.Items.Num()))) << *Log;
}

TEST(TavrinDemoSessionWorld, TheServerSavesClearsAndLoadsTheWorldAndEveryMachineHoldsItAsBefore)
{
	FTavrinDemoSession Session(2);
	// One link slow, so that the openings and closings of the stage reach that client late.
	FNetTestAccess::SetLatencyFrames(ToClient(Session, 1), 3);
	Begin(Session);
	if (HasFatalFailure())
	{
		return;
	}
	const FHostCupboard Base = MakeHostCupboard(Session, 500);
	ASSERT_NE(Base.Ward, nullptr);
	const int32 HostBuildings = HostBase(Session, Base).Num();
	ASSERT_GT(HostBuildings, 0);
	// A damaged wall, so that the load must bring back health below the maximum.
	ASSERT_GT(HitFortWall(Session, 40.0f), 0.0f);
	FString Line;
	ASSERT_TRUE(Session.CompareChecksums(Line)) << Line;
	const FString Before = ChecksumOf(Session, 0);
	const int32 BuildingsBefore = SubsystemOf(Session, 0)->GetAllBuildings().Num();
	ASSERT_EQ(BuildingsBefore, 2 + HostBuildings);

	ASSERT_TRUE(TavrinDemoStages::SaveClearLoad(Session)) << *Session.GetFailure() << "\n" << *Session.GetLog();
	EXPECT_FALSE(UTavrinBuildingLibrary::DoesTavrinSaveExist(TavrinDemoSaves::GetSlotName(), 0)) << "the operator's slot is deleted";

	for (int32 Machine = 0; Machine < Session.GetNumMachines(); ++Machine)
	{
		SCOPED_TRACE(FTavrinDemoSession::NameOf(Machine));
		EXPECT_EQ(ChecksumOf(Session, Machine), Before);
		const TArray<ATavrinBuilding*> Buildings = SubsystemOf(Session, Machine)->GetAllBuildings();
		EXPECT_EQ(Buildings.Num(), BuildingsBefore);
		// The fort's lock and the host's come back locked with their codes; the cupboard with its stock.
		int32 Locks = 0;
		for (TActorIterator<ATavrinCodeLock> It(Session.GetWorld(Machine)); It; ++It)
		{
			++Locks;
			EXPECT_TRUE(It->Lock->HasCode());
			EXPECT_TRUE(It->Lock->IsLocked());
		}
		EXPECT_EQ(Locks, 2);
		int32 Wards = 0;
		for (TActorIterator<ATavrinWard> It(Session.GetWorld(Machine)); It; ++It)
		{
			++Wards;
			EXPECT_EQ(It->GetStoredCount(FName(TEXT("Wood"))), 500);
		}
		EXPECT_EQ(Wards, 1);
	}

	const FString& Log = Session.GetLog();
	EXPECT_TRUE(Log.Contains(TEXT("before the save: checksums agree on 3 machines: ") + Before)) << *Log;
	EXPECT_TRUE(Log.Contains(TEXT("after clearing: checksums agree on 3 machines: pieces=0 crc=00000000"))) << *Log;
	EXPECT_TRUE(Log.Contains(TEXT("after the load: checksums agree on 3 machines: ") + Before)) << *Log;
	const int32 Pieces = FCString::Atoi(*Before.RightChop(7));
	EXPECT_TRUE(Log.Contains(FString::Printf(TEXT("server: saved %d buildings of %d pieces, with "), BuildingsBefore, Pieces))) << *Log;
	EXPECT_TRUE(Log.Contains(FString::Printf(TEXT("server: loaded %d pieces into %d buildings, with "), Pieces, BuildingsBefore))) << *Log;
	EXPECT_FALSE(Log.Contains(TavrinDemoSaves::GetSlotName())) << "the slot's name changes from run to run";
}

TEST(TavrinDemoSessionWorld, TwoRunsOfTheStagesLogTheSame)
{
	// The stages as the session runs them, after a hit has thrown its chips: the same log both times.
	const auto RunOnce = []()
	{
		FTavrinDemoSession Session(2);
		Begin(Session);
		MakeHostCupboard(Session, 800);
		MakeFoundations(Session, 1, TavrinDemoMap::HutSite());
		HitFortWall(Session, 25.0f);
		FString Line;
		const bool bDone = Session.CompareChecksums(Line) && TavrinDemoStages::SkipHours(Session) && Session.CompareChecksums(Line)
			&& TavrinDemoStages::SaveClearLoad(Session);
		EXPECT_TRUE(bDone) << *Session.GetFailure() << "\n" << *Session.GetLog();
		return Session.GetLog();
	};
	const FString First = RunOnce();
	FMath::Rand();
	const FString Second = RunOnce();
	EXPECT_EQ(Second, First);
	EXPECT_TRUE(First.Contains(TEXT("after the load: checksums agree on 3 machines: "))) << *First;
}

TEST(TavrinDemoSessionWorld, OnADedicatedServerTheFirstClientsF5SkipsTheHoursThroughItsRequest)
{
	FTavrinDemoSessionOptions Options;
	Options.bDedicatedServer = true;
	Options.NumClients = 2;
	Options.LatencySteps = 2;
	FTavrinDemoSession Session(Options);
	ASSERT_TRUE(TavrinDemoStages::Arrive(Session)) << *Session.GetFailure();
	const double OffsetBefore = SubsystemOf(Session, 0)->GetUpkeepClockOffset();

	ASSERT_TRUE(TavrinDemoStages::SkipHours(Session)) << *Session.GetFailure() << "\n" << *Session.GetLog();
	EXPECT_DOUBLE_EQ(SubsystemOf(Session, 0)->GetUpkeepClockOffset() - OffsetBefore, 6.0 * 3600.0);
	EXPECT_TRUE(Session.GetLog().Contains(TEXT("client 1: pressed F5: the upkeep clock skipped 6 h (+21600 s), the upkeep pass ran by host step "))) << *Session.GetLog();
	// Only the server keeps the upkeep clock: no client's moved.
	for (int32 Machine = 1; Machine < Session.GetNumMachines(); ++Machine)
	{
		EXPECT_EQ(SubsystemOf(Session, Machine)->GetUpkeepClockOffset(), 0.0) << *Session.MachineName(Machine);
	}
}
