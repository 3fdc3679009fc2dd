// Client 1's stages of the scripted session, checked on every machine: its hut, built through its
// device with every piece predicted on its machine and confirmed by the server, paid once; and its
// wrong code at the host's locked door, answered to it alone while the door stays locked.
#include <gtest/gtest.h>

#include "CoreMinimal.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/NetConnection.h"
#include "GameFramework/PlayerController.h"
#include "Net/NetworkHost.h"
#include "Engine/World.h"
#include "Net/NetTestAccess.h"
#include "Templates/UniquePtr.h"
#include "UObject/UnrealType.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPiece.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinSettings.h"
#include "Player/TavrinBuilderComponent.h"
#include "Player/TavrinExampleCharacter.h"
#include "Player/TavrinResourceComponent.h"
#include "UI/TavrinBuildHUDWidget.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinCodeLock.h"
#include "World/TavrinCodeLockComponent.h"
#include "World/TavrinDoor.h"
#include "TavrinDemoMap.h"
#include "TavrinDemoSession.h"
#include "TavrinDemoSessionHostBase.h"
#include "TavrinDemoSessionHostStore.h"
#include "TavrinDemoSessionStages.h"
#include "TavrinDemoSessionVisitor.h"

namespace
{
	constexpr int32 Host = 0;
	constexpr int32 Visitor = 1;
	constexpr int32 Other = 2;
	const UTavrinPieceDefinition* LoadPiece(const TCHAR* Name)
	{
		return LoadObject<UTavrinPieceDefinition>(nullptr, *FString::Printf(TEXT("/TavrinBuilding/Pieces/%s.%s"), Name, Name));
	}

	FString PlayerIdOf(FTavrinDemoSession& Session, int32 Player)
	{
		return Session.GetCharacter(Player)->Builder->GetBuilderId().PlayerId;
	}

	// "Foundation@(1200.0,-2200.0,0.0) Wall@(...)": the pieces of Owner's buildings on a machine, in
	// building and piece order, so that two machines can be compared whole.
	FString PiecesOf(UWorld* World, const FString& Owner, int32& OutBuildings)
	{
		FString Text;
		OutBuildings = 0;
		for (const ATavrinBuilding* Building : UTavrinBuildingSubsystem::Get(World)->GetAllBuildings())
		{
			if (!Building->GetOwnerId().Equals(Owner, ESearchCase::IgnoreCase))
			{
				continue;
			}
			++OutBuildings;
			for (const FTavrinPiece& Piece : Building->Pieces.Items)
			{
				const FVector At = Building->GetPieceWorldTransform(Piece).GetLocation();
				Text += FString::Printf(TEXT("%s%s@(%.1f,%.1f,%.1f)"), Text.IsEmpty() ? TEXT("") : TEXT(" "), Piece.Piece ? *Piece.Piece->PieceId.ToString() : TEXT("none"), At.X, At.Y, At.Z);
			}
		}
		return Text;
	}

	int32 CountPredictions(const UTavrinBuilderComponent* Builder)
	{
		const FArrayProperty* Property = FindFProperty<FArrayProperty>(UTavrinBuilderComponent::StaticClass(), TEXT("PredictedComponents"));
		return Property ? Property->ContainerPtrToValuePtr<TArray<UStaticMeshComponent*>>(const_cast<UTavrinBuilderComponent*>(Builder))->Num() : -1;
	}

	const FTavrinTutorialStep* TutorialStep(const ATavrinExampleCharacter* Own, const TCHAR* Check)
	{
		return Own->GetHUDWidget()->TutorialSteps.FindByPredicate([Check](const FTavrinTutorialStep& Step) { return Step.Check == FName(Check); });
	}

	// The project's prediction switch for one case, put back after it.
	struct FPredictionScope
	{
		explicit FPredictionScope(bool bPredict)
			: bSaved(GetMutableDefault<UTavrinSettings>()->bClientPrediction)
		{
			GetMutableDefault<UTavrinSettings>()->bClientPrediction = bPredict;
		}
		~FPredictionScope() { GetMutableDefault<UTavrinSettings>()->bClientPrediction = bSaved; }
		bool bSaved;
	};

	struct FHostsDoor
	{
		ATavrinDoor* Door = nullptr;
		ATavrinCodeLock* Lock = nullptr;
	};

	// The session up to the visitor's stages, with a checksum comparison after each: arrivals,
	// gathering, and (unless a test needs no door) the host's base with its locked door, its locked
	// chest and its stocked cupboard, whose area the hut must stay out of.
	class FVisitorSession
	{
	public:
		explicit FVisitorSession(bool bHostsBase = true)
			: Session(2)
		{
			bReady = TavrinDemoStages::Arrive(Session) && Agree() && TavrinDemoStages::Gather(Session) && Agree();
			if (bHostsBase)
			{
				bReady = bReady && TavrinDemoStages::HostBuild(Session) && Agree() && TavrinDemoStages::HostLockDoor(Session) && Agree()
					&& TavrinDemoStages::HostLockChest(Session) && Agree() && TavrinDemoStages::HostCupboard(Session) && Agree();
				HostsDoor.Door = TavrinDemoHostBase::FindDoor(Session, 0);
				HostsDoor.Lock = TavrinDemoHostBase::FindDoorLock(Session, 0);
				bReady = bReady && HostsDoor.Door && HostsDoor.Lock && HostsDoor.Lock->Lock->IsLocked();
			}
		}

		bool Agree()
		{
			FString Line;
			const bool bAgree = Session.CompareChecksums(Line);
			Checkpoints.Add(Line);
			return bAgree;
		}

		FTavrinDemoSession Session;
		FHostsDoor HostsDoor;
		TArray<FString> Checkpoints;
		bool bReady = false;
	};
}

TEST(TavrinDemoSessionVisitor, ClientOneBuildsAPredictedHutThenIsRefusedAtTheHostsLockedDoor)
{
	FVisitorSession Run;
	ASSERT_TRUE(Run.bReady) << *Run.Session.GetFailure() << "\n" << *Run.Session.GetLog();
	FTavrinDemoSession& Session = Run.Session;
	const FString VisitorId = PlayerIdOf(Session, Visitor);
	ATavrinExampleCharacter* Own = Session.GetOwnCharacter(Visitor);
	ATavrinExampleCharacter* OnServer = Session.GetCharacter(Visitor);
	const UTavrinPieceDefinition* Foundation = LoadPiece(TEXT("PD_Foundation"));
	const UTavrinPieceDefinition* Wall = LoadPiece(TEXT("PD_Wall"));

	// What the hut costs against what the visitor holds, and so how many F3 presses it needs.
	const TArray<FName> Items = { FName(TEXT("Wood")), FName(TEXT("Stone")), FName(TEXT("IronIngot")) };
	TMap<FName, int32> Before;
	TMap<FName, int32> OthersBefore[3];
	for (const FName& Item : Items)
	{
		Before.Add(Item, OnServer->Resources->GetResource(Item));
		for (const int32 Player : { Host, Other })
		{
			OthersBefore[Player].Add(Item, Session.GetCharacter(Player)->Resources->GetResource(Item));
		}
	}
	TMap<FName, int32> Cost;
	for (const FTavrinItemCost& Line : Foundation->GetTier(0).Cost)
	{
		Cost.FindOrAdd(Line.ItemId) += Line.Count;
	}
	for (const FTavrinItemCost& Line : Wall->GetTier(0).Cost)
	{
		Cost.FindOrAdd(Line.ItemId) += 4 * Line.Count;
	}
	const int32 Granted = UTavrinSettings::Get()->TestResourceAmount;
	int32 Presses = 0;
	for (const TPair<FName, int32>& Line : Cost)
	{
		Presses = FMath::Max(Presses, FMath::DivideAndRoundUp(FMath::Max(Line.Value - Before[Line.Key], 0), Granted));
	}
	ASSERT_GT(Presses, 0) << "the hut is dearer than what the visitor starts with, so the stage must take test resources";

	ASSERT_TRUE(TavrinDemoStages::VisitorHut(Session)) << *Session.GetFailure() << "\n" << *Session.GetLog();
	EXPECT_TRUE(Run.Agree()) << *Run.Checkpoints.Last();
	{
		SCOPED_TRACE("the hut");
		int32 Buildings = 0;
		const FString OnHost = PiecesOf(Session.GetWorld(0), VisitorId, Buildings);
		EXPECT_EQ(Buildings, 1) << *OnHost;
		for (int32 Machine = 1; Machine < Session.GetNumMachines(); ++Machine)
		{
			int32 Copies = 0;
			EXPECT_EQ(PiecesOf(Session.GetWorld(Machine), VisitorId, Copies), OnHost) << Machine;
			EXPECT_EQ(Copies, 1) << Machine;
		}

		// A foundation at the site and a wall standing on each of its four edges.
		const ATavrinBuilding* Hut = nullptr;
		for (const ATavrinBuilding* Building : UTavrinBuildingSubsystem::Get(Session.GetWorld(0))->GetAllBuildings())
		{
			Hut = Building->GetOwnerId().Equals(VisitorId, ESearchCase::IgnoreCase) ? Building : Hut;
		}
		ASSERT_NE(Hut, nullptr);
		const FTavrinPiece* Base = Hut->Pieces.Items.FindByPredicate([Foundation](const FTavrinPiece& Piece) { return Piece.Piece == Foundation; });
		ASSERT_NE(Base, nullptr) << *OnHost;
		const FTransform BaseAt = Hut->GetPieceWorldTransform(*Base);
		EXPECT_LT(FVector::Dist2D(BaseAt.GetLocation(), TavrinDemoMap::HutSite()), 200.0f) << *OnHost;
		TArray<FVector> Edges;
		for (const FTavrinSocket& Socket : Foundation->Sockets)
		{
			if (Socket.Type == FName(TEXT("FoundationEdge")))
			{
				Edges.Add((Socket.Transform * BaseAt).GetLocation());
			}
		}
		ASSERT_EQ(Edges.Num(), 4);
		for (const FVector& Edge : Edges)
		{
			const int32 Standing = Hut->Pieces.Items.FilterByPredicate([Wall, Hut, &Edge](const FTavrinPiece& Piece)
			{
				return Piece.Piece == Wall && FVector::Dist(Hut->GetPieceWorldTransform(Piece).GetLocation(), Edge) < 1.0f;
			}).Num();
			EXPECT_EQ(Standing, 1) << *Edge.ToString() << " " << *OnHost;
		}
		EXPECT_EQ(Hut->Pieces.Items.Num(), 5) << *OnHost;

		// Paid once for five pieces, after the test resources; on the server and as its machine shows
		// it; the others pay nothing.
		for (const FName& Item : Items)
		{
			const int32 Expected = Before[Item] + Presses * Granted - Cost.FindRef(Item);
			EXPECT_EQ(OnServer->Resources->GetResource(Item), Expected) << *Item.ToString();
			EXPECT_EQ(Own->Resources->GetResource(Item), Expected) << *Item.ToString();
			for (const int32 Player : { Host, Other })
			{
				EXPECT_EQ(Session.GetCharacter(Player)->Resources->GetResource(Item), OthersBefore[Player][Item]) << Player << " " << *Item.ToString();
			}
		}

		// Every prediction replaced, out of build mode, and the tutorial's walls done.
		EXPECT_EQ(CountPredictions(Own->Builder), 0);
		EXPECT_FALSE(Own->Builder->IsInBuildMode());
		const FTavrinTutorialStep* Walls = TutorialStep(Own, TEXT("Walls"));
		const FTavrinTutorialStep* Foundations = TutorialStep(Own, TEXT("Foundation"));
		ASSERT_NE(Walls, nullptr);
		ASSERT_NE(Foundations, nullptr);
		EXPECT_TRUE(Walls->IsComplete());
		EXPECT_EQ(Foundations->Progress, 1);
	}
	// One line per piece, each shown at once and answered Ok.
	const FString HutLog = Session.GetLog();
	int32 PredictedLines = 0;
	for (int32 At = HutLog.Find(TEXT("shown at once as its prediction")); At != INDEX_NONE; At = HutLog.Find(TEXT("shown at once as its prediction"), ESearchCase::CaseSensitive, ESearchDir::FromStart, At + 1))
	{
		++PredictedLines;
	}
	EXPECT_EQ(PredictedLines, 5) << *HutLog;

	ASSERT_TRUE(TavrinDemoStages::VisitorWrongCode(Session)) << *Session.GetFailure() << "\n" << *Session.GetLog();
	EXPECT_TRUE(Run.Agree()) << *Run.Checkpoints.Last();
	{
		SCOPED_TRACE("the wrong code");
		const FTavrinBuilderId Who = OnServer->Builder->GetBuilderId();
		const FString HostId = PlayerIdOf(Session, Host);
		for (int32 Machine = 0; Machine < Session.GetNumMachines(); ++Machine)
		{
			const ATavrinCodeLock* Lock = Cast<ATavrinCodeLock>(Session.FindCopy(Machine, Run.HostsDoor.Lock));
			const ATavrinDoor* Door = Cast<ATavrinDoor>(Session.FindCopy(Machine, Run.HostsDoor.Door));
			ASSERT_NE(Lock, nullptr) << Machine;
			ASSERT_NE(Door, nullptr) << Machine;
			EXPECT_TRUE(Lock->Lock->IsLocked()) << Machine;
			EXPECT_TRUE(Lock->Lock->BlocksPlayer(Who)) << Machine;
			EXPECT_EQ(Lock->Lock->AuthorizedIds, TArray<FString>({ HostId })) << Machine;
			EXPECT_FALSE(Door->IsOpen()) << Machine;
			// The keypad was the visitor's alone, and it is closed again.
			const ATavrinExampleCharacter* Player = Session.GetOwnCharacter(Machine);
			ASSERT_NE(Player->GetHUDWidget(), nullptr) << Machine;
			EXPECT_EQ(Player->GetHUDWidget()->GetKeypad(), nullptr) << Machine;
		}
		EXPECT_FALSE(Own->Builder->IsUIOpen());
		// One wrong code is not yet a lockout.
		EXPECT_EQ(Run.HostsDoor.Lock->Lock->GetLockoutRemaining(VisitorId), 0.0f);
		const FTavrinTutorialStep* Denied = TutorialStep(Own, TEXT("Denied"));
		ASSERT_NE(Denied, nullptr);
		EXPECT_TRUE(Denied->IsComplete());
	}
	const FString& Log = Session.GetLog();
	EXPECT_TRUE(Log.Contains(TEXT("answered WrongCode, the keypad shows \"Wrong code\""))) << *Log;
	EXPECT_FALSE(Log.Contains(TavrinDemoHostBase::DoorCode())) << *Log;
	EXPECT_FALSE(Log.Contains(TavrinDemoHostStore::ChestCode())) << *Log;
	EXPECT_FALSE(Log.Contains(TEXT("9051"))) << *Log;
	for (const FString& Line : Run.Checkpoints)
	{
		EXPECT_TRUE(Line.StartsWith(TEXT("checksums agree on 3 machines: pieces="))) << *Line;
	}
}

TEST(TavrinDemoSessionVisitor, AHutThatIsNotPredictedOrNotSeenEverywhereFailsTheStageNamingIt)
{
	// Without prediction the server's answer would still place every piece: the stage must see the
	// visitor's own preview first. With client 2 deaf to property updates, the visitor's building
	// opens there with its first piece, the foundation, and nothing after it arrives.
	struct FCase
	{
		const TCHAR* Name;
		bool bPredict;
		bool bHoldOthersUpdates;
		const TCHAR* Failure;
		// Client 2 holds the foundation (and no wall), or nothing of the visitor's yet.
		bool bFoundationOnOther;
	};
	const FCase Cases[] = {
		{ TEXT("prediction off"), false, false, TEXT("client 1's Foundation is shown at once as its prediction: 0 preview(s), the server holding 0"), false },
		{ TEXT("client 2 hears no property updates"), true, true, TEXT("client 1's Wall on every machine, its prediction replaced and paid once: not reached within 60 steps"), true },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FVisitorSession Run(false);
		ASSERT_TRUE(Run.bReady) << *Run.Session.GetFailure();
		FTavrinDemoSession& Session = Run.Session;
		const FPredictionScope Prediction(Case.bPredict);
		UNetConnection* ToOther = Session.GetHost().GetServerControllerOf(Other - 1)->GetNetConnection();
		ASSERT_NE(ToOther, nullptr);
		FNetTestAccess::HoldPropertyUpdates(ToOther, Case.bHoldOthersUpdates);

		EXPECT_FALSE(TavrinDemoStages::VisitorHut(Session));
		EXPECT_TRUE(Session.GetFailure().StartsWith(Case.Failure)) << *Session.GetFailure();
		const FString VisitorId = PlayerIdOf(Session, Visitor);
		int32 Buildings = 0;
		const FString OnOther = PiecesOf(Session.GetWorld(Other), VisitorId, Buildings);
		EXPECT_TRUE(Case.bFoundationOnOther ? OnOther.StartsWith(TEXT("Foundation@")) && !OnOther.Contains(TEXT("Wall")) : OnOther.IsEmpty()) << *OnOther;
		if (Case.bHoldOthersUpdates)
		{
			const FString OnServer = PiecesOf(Session.GetWorld(0), VisitorId, Buildings);
			EXPECT_TRUE(OnServer.StartsWith(TEXT("Foundation@")) && OnServer.Contains(TEXT(" Wall@"))) << *OnServer;
			EXPECT_EQ(PiecesOf(Session.GetWorld(Visitor), VisitorId, Buildings), OnServer) << "the visitor's own machine has both";
			EXPECT_TRUE(Session.GetLog().Contains(TEXT("not on every machine"))) << *Session.GetLog();
		}
	}
}

TEST(TavrinDemoSessionVisitor, WithoutTheHostsLockedDoorTheWrongCodeStageFailsAndGoesToNoOtherDoor)
{
	// The fort's door is locked too, but it is the Rival's: the stage looks for the host's.
	struct FCase
	{
		const TCHAR* Name;
		bool bHostsBase;
	};
	const FCase Cases[] = { { TEXT("no door of the host's"), false }, { TEXT("the host's door unlocked again"), true } };
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		TUniquePtr<FVisitorSession> Run;
		TUniquePtr<FTavrinDemoSession> Bare;
		if (Case.bHostsBase)
		{
			Run = MakeUnique<FVisitorSession>();
			ASSERT_TRUE(Run->bReady) << *Run->Session.GetFailure();
			// The host's manager right, used on the server as its keypad's Unlock button would.
			float Lockout = 0.0f;
			ASSERT_EQ(Run->HostsDoor.Lock->Lock->PerformAction(Run->Session.GetCharacter(Host)->Builder->GetBuilderId(), nullptr, ETavrinLockAction::Unlock, FString(), Lockout), ETavrinLockResult::Ok);
			Run->Session.Frames(3);
		}
		else
		{
			Bare = MakeUnique<FTavrinDemoSession>(2);
			ASSERT_TRUE(TavrinDemoStages::Arrive(*Bare)) << *Bare->GetFailure();
		}
		FTavrinDemoSession& Session = Run ? Run->Session : *Bare;
		const FVector Start = Session.GetCharacter(Visitor)->GetActorLocation();
		const int32 Steps = Session.GetHostSteps();

		EXPECT_FALSE(TavrinDemoStages::VisitorWrongCode(Session));
		EXPECT_EQ(Session.GetFailure(), TEXT("client 1 finds the host's locked door: the server has none"));
		EXPECT_EQ(Session.GetHostSteps(), Steps) << "no walk began";
		EXPECT_TRUE(Session.GetCharacter(Visitor)->GetActorLocation().Equals(Start, 0.01f));
	}
}
