// The host's base in the scripted session, played through the host's device only: on a listen host
// with two clients, the stages before it, then the base built through the wheel and the ghost and the
// door's code lock set on its keypad. What each machine holds afterwards is read from its own world.
#include <gtest/gtest.h>

#include "CoreMinimal.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Net/NetTestAccess.h"
#include "Net/NetworkHost.h"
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
#include "TavrinDemoSessionStages.h"

#include <filesystem>

namespace
{
	struct FPlacedPiece
	{
		FString PieceId;
		FVector Location;
		float Yaw = 0.0f;
	};

	// Every piece of the buildings the player owns on a machine, as that machine places them.
	TArray<FPlacedPiece> PiecesOf(UWorld* World, const FString& OwnerId)
	{
		TArray<FPlacedPiece> Found;
		for (const ATavrinBuilding* Building : UTavrinBuildingSubsystem::Get(World)->GetAllBuildings())
		{
			if (Building->GetOwnerId() != OwnerId)
			{
				continue;
			}
			for (const FTavrinPiece& Piece : Building->Pieces.Items)
			{
				const FTransform At = Building->GetPieceWorldTransform(Piece);
				Found.Add({ Piece.Piece ? Piece.Piece->PieceId.ToString() : FString(TEXT("none")), At.GetLocation(), At.Rotator().Yaw });
			}
		}
		return Found;
	}

	int32 CountOf(const TArray<FPlacedPiece>& Pieces, const TCHAR* PieceId)
	{
		return Pieces.FilterByPredicate([PieceId](const FPlacedPiece& Piece) { return Piece.PieceId == PieceId; }).Num();
	}

	int32 Occurrences(const FString& Text, const TCHAR* Part)
	{
		int32 Found = 0;
		for (int32 At = Text.Find(Part); At != INDEX_NONE; At = Text.Find(Part, ESearchCase::CaseSensitive, ESearchDir::FromStart, At + 1))
		{
			++Found;
		}
		return Found;
	}

	// What the pieces cost in the item, each at the tier it stands in.
	int32 CostOf(UWorld* World, const FString& OwnerId, FName ItemId)
	{
		int32 Sum = 0;
		for (const ATavrinBuilding* Building : UTavrinBuildingSubsystem::Get(World)->GetAllBuildings())
		{
			for (const FTavrinPiece& Piece : Building->Pieces.Items)
			{
				if (Building->GetOwnerId() != OwnerId || !Piece.Piece)
				{
					continue;
				}
				for (const FTavrinItemCost& Line : Piece.Piece->GetTier(Piece.Tier).Cost)
				{
					Sum += Line.ItemId == ItemId ? Line.Count : 0;
				}
			}
		}
		return Sum;
	}

	bool RunStage(FTavrinDemoSession& Session, bool (*Stage)(FTavrinDemoSession&), FString& OutChecksums)
	{
		return Stage(Session) && Session.CompareChecksums(OutChecksums);
	}
}

TEST(TavrinDemoSessionHostBase, TheHostBuildsAndLocksItsBaseByInputAndEveryMachineAgrees)
{
	FTavrinDemoSession Session(2);
	FString Checksums;
	ASSERT_TRUE(RunStage(Session, &TavrinDemoStages::Arrive, Checksums)) << *Session.GetFailure();
	ASSERT_TRUE(RunStage(Session, &TavrinDemoStages::Gather, Checksums)) << *Session.GetFailure() << "\n" << *Session.GetLog();
	const ATavrinExampleCharacter* Host = Session.GetCharacter(0);
	const FString HostId = Host->Builder->GetBuilderId().PlayerId;
	const FName Wood(TEXT("Wood"));
	const FName Iron(TEXT("IronIngot"));
	const int32 WoodBefore = Host->Resources->GetResource(Wood);
	const int32 IronBefore = Host->Resources->GetResource(Iron);
	TArray<FString> OthersBefore;
	for (int32 Player = 1; Player < Session.GetNumPlayers(); ++Player)
	{
		OthersBefore.Add(FString::Printf(TEXT("%d %d"), Session.GetCharacter(Player)->Resources->GetResource(Wood), Session.GetCharacter(Player)->Resources->GetResource(Iron)));
	}

	ASSERT_TRUE(RunStage(Session, &TavrinDemoStages::HostBuild, Checksums)) << *Session.GetFailure() << "\n" << *Session.GetLog();
	EXPECT_TRUE(Checksums.StartsWith(TEXT("checksums agree on 3 machines: "))) << *Checksums;
	ASSERT_TRUE(RunStage(Session, &TavrinDemoStages::HostLockDoor, Checksums)) << *Session.GetFailure() << "\n" << *Session.GetLog();
	EXPECT_TRUE(Checksums.StartsWith(TEXT("checksums agree on 3 machines: "))) << *Checksums;
	const FString& Log = Session.GetLog();

	// The base, the same on every machine: two foundations, five walls, a doorway on the east edge
	// facing along X, the door in it and the lock on the door's east face.
	const TArray<FPlacedPiece> OnServer = PiecesOf(Session.GetWorld(0), HostId);
	ASSERT_EQ(OnServer.Num(), 10) << *Log;
	for (const TPair<const TCHAR*, int32>& Expected : TArray<TPair<const TCHAR*, int32>>({ { TEXT("Foundation"), 2 }, { TEXT("Wall"), 5 }, { TEXT("Doorway"), 1 }, { TEXT("Door"), 1 }, { TEXT("CodeLock"), 1 } }))
	{
		EXPECT_EQ(CountOf(OnServer, Expected.Key), Expected.Value) << Expected.Key;
	}
	const FPlacedPiece* Doorway = OnServer.FindByPredicate([](const FPlacedPiece& Piece) { return Piece.PieceId == TEXT("Doorway"); });
	ASSERT_NE(Doorway, nullptr);
	for (const FPlacedPiece& Piece : OnServer)
	{
		EXPECT_LE(Piece.Location.X, Doorway->Location.X + 10.0f) << *Piece.PieceId << " lies east of the doorway";
	}
	EXPECT_NEAR(FMath::Abs(FRotator::NormalizeAxis(Doorway->Yaw)), 0.0f, 0.5f) << "the doorway's face looks east";
	EXPECT_NEAR(FVector::Dist2D(OnServer[0].Location, TavrinDemoMap::HostBaseSite()), 0.0f, 25.0f) << "the first foundation on the site";
	const FPlacedPiece* LockPiece = OnServer.FindByPredicate([](const FPlacedPiece& Piece) { return Piece.PieceId == TEXT("CodeLock"); });
	ASSERT_NE(LockPiece, nullptr);
	EXPECT_GT(LockPiece->Location.X, Doorway->Location.X) << "the lock faces the outside";
	for (int32 Machine = 1; Machine < Session.GetNumMachines(); ++Machine)
	{
		const TArray<FPlacedPiece> Copy = PiecesOf(Session.GetWorld(Machine), HostId);
		ASSERT_EQ(Copy.Num(), OnServer.Num()) << FTavrinDemoSession::NameOf(Machine);
		for (int32 Index = 0; Index < Copy.Num(); ++Index)
		{
			EXPECT_EQ(Copy[Index].PieceId, OnServer[Index].PieceId) << Machine;
			EXPECT_TRUE(Copy[Index].Location.Equals(OnServer[Index].Location, 0.1f)) << Machine << " " << *Copy[Index].PieceId;
		}
	}

	// The door, closed and locked with a code on every machine; on the server the code admits its setter alone.
	for (int32 Machine = 0; Machine < Session.GetNumMachines(); ++Machine)
	{
		SCOPED_TRACE(FTavrinDemoSession::NameOf(Machine));
		const ATavrinDoor* Door = TavrinDemoHostBase::FindDoor(Session, Machine);
		ASSERT_NE(Door, nullptr);
		EXPECT_FALSE(Door->IsOpen());
		const ATavrinCodeLock* Lock = TavrinDemoHostBase::FindDoorLock(Session, Machine);
		ASSERT_NE(Lock, nullptr);
		EXPECT_EQ(Lock->GetTarget(), Door);
		EXPECT_TRUE(Lock->Lock->HasCode());
		EXPECT_TRUE(Lock->Lock->IsLocked());
		EXPECT_EQ(Lock->Lock->AuthorizedIds, TArray<FString>({ HostId }));
	}
	const UTavrinCodeLockComponent* ServerLock = TavrinDemoHostBase::FindDoorLock(Session, 0)->Lock;
	EXPECT_TRUE(ServerLock->IsAuthorized(Host->Builder->GetBuilderId()));
	EXPECT_FALSE(ServerLock->IsAuthorized(Session.GetCharacter(1)->Builder->GetBuilderId()));
	EXPECT_EQ(ServerLock->GetCodeLength(), FCString::Strlen(TavrinDemoHostBase::DoorCode()));

	// Paid once for every piece: what it had, plus what each logged F3 gave, less what the base cost.
	const int32 Presses = Occurrences(Log, TEXT("pressed F3"));
	const int32 Grant = UTavrinSettings::Get()->TestResourceAmount;
	EXPECT_GE(Presses, 1) << "the base costs more wood than a gatherer starts with";
	EXPECT_EQ(Host->Resources->GetResource(Wood), WoodBefore + Presses * Grant - CostOf(Session.GetWorld(0), HostId, Wood)) << *Log;
	EXPECT_EQ(Host->Resources->GetResource(Iron), IronBefore + Presses * Grant - CostOf(Session.GetWorld(0), HostId, Iron)) << *Log;
	for (int32 Player = 1; Player < Session.GetNumPlayers(); ++Player)
	{
		EXPECT_EQ(FString::Printf(TEXT("%d %d"), Session.GetCharacter(Player)->Resources->GetResource(Wood), Session.GetCharacter(Player)->Resources->GetResource(Iron)), OthersBefore[Player - 1]);
	}

	// What the host's HUD counted, the picture of its wheel, and a log without the code.
	const UTavrinBuildHUDWidget* HUD = Session.GetOwnCharacter(0)->GetHUDWidget();
	ASSERT_NE(HUD, nullptr);
	for (const TCHAR* Check : { TEXT("BuildMode"), TEXT("Wheel"), TEXT("Foundation"), TEXT("Walls"), TEXT("Door"), TEXT("CodeLock") })
	{
		const FTavrinTutorialStep* Step = HUD->TutorialSteps.FindByPredicate([Check](const FTavrinTutorialStep& Each) { return Each.Check == FName(Check); });
		ASSERT_NE(Step, nullptr) << Check;
		EXPECT_TRUE(Step->IsComplete()) << Check;
	}
	const int32 PictureAt = Log.Find(TEXT("host: picture of the piece wheel open on the walls: "));
	ASSERT_NE(PictureAt, INDEX_NONE) << *Log;
	const int32 PathAt = PictureAt + FCString::Strlen(TEXT("host: picture of the piece wheel open on the walls: "));
	const FString Picture = Log.Mid(PathAt, Log.Find(TEXT("\n"), ESearchCase::CaseSensitive, ESearchDir::FromStart, PathAt) - PathAt);
	std::error_code Error;
	EXPECT_GT(std::filesystem::file_size(*Picture, Error), 0u) << *Picture;
	EXPECT_FALSE(Log.Contains(TavrinDemoHostBase::DoorCode())) << *Log;
	EXPECT_TRUE(Log.Contains(TEXT("host: typed its 4-digit code on the keypad and pressed Enter: Ok, \"Code set. The lock is locked.\", \"CODE LOCK - LOCKED\""))) << *Log;
	EXPECT_TRUE(Log.Contains(TEXT("host: pressed E: the keypad closed"))) << *Log;
}

TEST(TavrinDemoSessionHostBase, AClientThatNeverHearsOfTheLockFailsTheStageNamingIt)
{
	FTavrinDemoSession Session(2);
	FString Checksums;
	ASSERT_TRUE(RunStage(Session, &TavrinDemoStages::Arrive, Checksums)) << *Session.GetFailure();
	ASSERT_TRUE(RunStage(Session, &TavrinDemoStages::Gather, Checksums)) << *Session.GetFailure();
	ASSERT_TRUE(RunStage(Session, &TavrinDemoStages::HostBuild, Checksums)) << *Session.GetFailure() << "\n" << *Session.GetLog();
	// The server tells client 2 nothing more: the lock never reaches it, or reaches it unlocked.
	UNetConnection* ToClient2 = Session.GetHost().GetServerControllerOf(1)->GetNetConnection();
	ASSERT_NE(ToClient2, nullptr);
	FNetTestAccess::HoldPropertyUpdates(ToClient2, true);

	EXPECT_FALSE(TavrinDemoStages::HostLockDoor(Session));
	EXPECT_TRUE(Session.GetFailure().StartsWith(TEXT("host's door locked on every machine: not reached within"))) << *Session.GetFailure();
	EXPECT_TRUE(Session.GetLog().Contains(TEXT("host: its door is not locked on client 2"))) << *Session.GetLog();
	// The host's own machine has it all the same: the lock is set and locked on the server.
	const ATavrinCodeLock* Lock = TavrinDemoHostBase::FindDoorLock(Session, 0);
	ASSERT_NE(Lock, nullptr);
	EXPECT_TRUE(Lock->Lock->HasCode() && Lock->Lock->IsLocked());
	const ATavrinCodeLock* OnClient2 = TavrinDemoHostBase::FindDoorLock(Session, 2);
	EXPECT_FALSE(OnClient2 && OnClient2->Lock->HasCode() && OnClient2->Lock->IsLocked());
	EXPECT_FALSE(Session.GetLog().Contains(TavrinDemoHostBase::DoorCode()));
}
