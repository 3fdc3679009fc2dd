// The host's storage stages of the scripted session, played through its device on a listen host
// with two clients: the test chest locked with the code typed on its keypad, then a tool cupboard
// placed by the wheel and the ghost, paid once, and stocked through its screen, the same on every
// machine; the code never reaches the log.
#include <gtest/gtest.h>

#include "CoreMinimal.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPiece.h"
#include "Data/TavrinPieceDefinition.h"
#include "Player/TavrinBuilderComponent.h"
#include "Player/TavrinExampleCharacter.h"
#include "Player/TavrinResourceComponent.h"
#include "Player/TavrinTestChest.h"
#include "UI/TavrinBuildHUDWidget.h"
#include "World/TavrinCodeLockComponent.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinWard.h"
#include "TavrinDemoMap.h"
#include "TavrinDemoSession.h"
#include "TavrinDemoSessionHostBase.h"
#include "TavrinDemoSessionHostStore.h"
#include "TavrinDemoSessionStages.h"

namespace
{
	const FName Wood(TEXT("Wood"));
	const FName Stone(TEXT("Stone"));

	TArray<ATavrinWard*> WardsIn(UWorld* World)
	{
		TArray<ATavrinWard*> Found;
		for (TActorIterator<ATavrinWard> It(World); It; ++It)
		{
			Found.Add(*It);
		}
		return Found;
	}

	// "Wood 700, IronIngot 70": a cupboard's stock in its order.
	FString StockOf(const ATavrinWard* Ward)
	{
		FString Text;
		for (const FTavrinItemCost& Line : Ward->GetStored())
		{
			Text += FString::Printf(TEXT("%s%s %d"), Text.IsEmpty() ? TEXT("") : TEXT(", "), *Line.ItemId.ToString(), Line.Count);
		}
		return Text;
	}

	// What one player holds on the server, item by item.
	TMap<FName, int32> HoldingsOf(const FTavrinDemoSession& Session, int32 Player)
	{
		TMap<FName, int32> Held;
		for (const FTavrinItemCost& Line : Session.GetCharacter(Player)->Resources->GetResources())
		{
			Held.Add(Line.ItemId, Line.Count);
		}
		return Held;
	}

	// The code as a word of the log, or as the keypad's display would spell it: either is a leak.
	bool LogShowsCode(const FString& Log, const FString& Code)
	{
		FString Spaced;
		for (const TCHAR Digit : Code)
		{
			Spaced += Spaced.IsEmpty() ? FString(1, &Digit) : FString::Printf(TEXT(" %c"), Digit);
		}
		if (Log.Contains(Spaced))
		{
			return true;
		}
		FString Word;
		for (const TCHAR Char : Log + TEXT(" "))
		{
			if (FChar::IsAlnum(Char))
			{
				Word.AppendChar(Char);
				continue;
			}
			if (Word == Code)
			{
				return true;
			}
			Word.Reset();
		}
		return false;
	}
}

namespace
{
	// The pieces of the host's buildings on the server that cost upkeep (a code lock costs none).
	int32 HostPiecesWithUpkeep(FTavrinDemoSession& Session, const FString& HostId)
	{
		int32 Pieces = 0;
		for (const ATavrinBuilding* Building : UTavrinBuildingSubsystem::Get(Session.GetWorld(0))->GetAllBuildings())
		{
			if (Building->GetOwnerId().Equals(HostId, ESearchCase::IgnoreCase))
			{
				Pieces += Building->Pieces.Items.FilterByPredicate([](const FTavrinPiece& Piece) { return Piece.Piece && !Piece.Piece->bNoUpkeep; }).Num();
			}
		}
		return Pieces;
	}

	void PlayTheHostsStorage(bool bWithBase)
	{
		FTavrinDemoSession Session(2);
		FString Line;
		ASSERT_TRUE(TavrinDemoStages::Arrive(Session)) << *Session.GetFailure();
		ASSERT_TRUE(TavrinDemoStages::Gather(Session)) << *Session.GetFailure();
		const FString HostId = Session.GetCharacter(0)->Builder->GetBuilderId().PlayerId;
		ASSERT_FALSE(HostId.IsEmpty());
		if (bWithBase)
		{
			ASSERT_TRUE(TavrinDemoStages::HostBuild(Session)) << *Session.GetFailure();
			ASSERT_TRUE(TavrinDemoStages::HostLockDoor(Session)) << *Session.GetFailure();
		}
		const int32 BasePieces = HostPiecesWithUpkeep(Session, HostId);
		ASSERT_EQ(BasePieces > 0, bWithBase);

		// The chest: its lock, on the server, takes the host's code and locks; the host manages it.
		ASSERT_TRUE(TavrinDemoStages::HostLockChest(Session)) << *Session.GetFailure() << "\n" << *Session.GetLog();
		ASSERT_TRUE(Session.CompareChecksums(Line)) << *Line;
		UTavrinCodeLockComponent* ChestLock = Session.GetMap()[0].Chest->Lock;
		EXPECT_TRUE(ChestLock->HasCode());
		EXPECT_TRUE(ChestLock->IsLocked());
		FTavrinBuilderId HostWho;
		HostWho.PlayerId = HostId;
		EXPECT_TRUE(ChestLock->IsManager(HostWho));
		EXPECT_EQ(Session.GetCharacter(0)->GetHUDWidget()->GetKeypad(), nullptr) << "the keypad was closed";
		// Each client's chest is its own map's, never replicated: the host's code stays on the server.
		for (int32 Machine = 1; Machine < Session.GetNumMachines(); ++Machine)
		{
			EXPECT_FALSE(Session.GetMap()[Machine].Chest->Lock->HasCode()) << *FTavrinDemoSession::NameOf(Machine);
		}

		// The cupboard: placed once, paid once, stocked through the screen and the same everywhere.
		const TMap<FName, int32> HostBefore = HoldingsOf(Session, 0);
		const TMap<FName, int32> Client1Before = HoldingsOf(Session, 1);
		const TMap<FName, int32> Client2Before = HoldingsOf(Session, 2);
		ASSERT_TRUE(TavrinDemoStages::HostCupboard(Session)) << *Session.GetFailure() << "\n" << *Session.GetLog();
		ASSERT_TRUE(Session.CompareChecksums(Line)) << *Line;
		EXPECT_TRUE(Line.StartsWith(TEXT("checksums agree on 3 machines: pieces="))) << *Line;

		const TArray<ATavrinWard*> OnServer = WardsIn(Session.GetWorld(0));
		// It pays for itself and the base beside it.
		ASSERT_EQ(OnServer.Num(), 1);
		const ATavrinWard* Ward = OnServer[0];
		ASSERT_NE(Ward->GetBuilding(), nullptr);
		EXPECT_EQ(Ward->GetBuilding()->GetOwnerId(), HostId);
		EXPECT_LT(FVector::Dist2D(Ward->GetActorLocation(), TavrinDemoMap::HostCupboardSpot()), 150.0f) << *Ward->GetActorLocation().ToString();
		// The "+100" went into the Wood row and the fill topped it up to a week of the daily cost.
		const int32 StoredWood = Ward->GetStoredCount(Wood);
		EXPECT_GT(StoredWood, 100);
		EXPECT_GE(Ward->GetProtectedSeconds(), 7.0f * 86400.0f);
		EXPECT_EQ(Ward->GetCoveredPieces(), 1 + BasePieces);
		ASSERT_EQ(Ward->GetUpkeepPerDay().Num(), 1) << "every piece it pays for is of wood";
		EXPECT_EQ(Ward->GetUpkeepPerDay()[0].ItemId, Wood);
		EXPECT_EQ(Session.GetCharacter(0)->GetHUDWidget()->GetCupboard(), nullptr) << "the screen was closed";
		for (int32 Machine = 1; Machine < Session.GetNumMachines(); ++Machine)
		{
			SCOPED_TRACE(*FTavrinDemoSession::NameOf(Machine));
			const TArray<ATavrinWard*> Copies = WardsIn(Session.GetWorld(Machine));
			ASSERT_EQ(Copies.Num(), 1);
			EXPECT_EQ(Session.FindCopy(Machine, Ward), Copies[0]);
			EXPECT_EQ(StockOf(Copies[0]), StockOf(Ward));
			EXPECT_EQ(Copies[0]->GetProtectedSeconds(), Ward->GetProtectedSeconds());
			EXPECT_EQ(Copies[0]->GetCoveredPieces(), Ward->GetCoveredPieces());
		}

		// Paid once: each F3 gives as much Stone as Wood, none of which is stored, so the Stone gained
		// counts the presses; the Wood left is what they gave less the cupboard and what was stored.
		const TMap<FName, int32> HostAfter = HoldingsOf(Session, 0);
		const int32 Given = HostAfter.FindRef(Stone) - HostBefore.FindRef(Stone);
		EXPECT_GT(Given, 0);
		EXPECT_EQ(Ward->GetStoredCount(Stone), 0);
		EXPECT_EQ(HostAfter.FindRef(Wood), HostBefore.FindRef(Wood) + Given - 1000 - StoredWood);
		EXPECT_EQ(Session.GetOwnCharacter(0)->Resources->GetResource(Wood), HostAfter.FindRef(Wood));
		EXPECT_EQ(HoldingsOf(Session, 1), Client1Before);
		EXPECT_EQ(HoldingsOf(Session, 2), Client2Before);

		// What the log tells, and what it keeps to itself.
		const FString& Log = Session.GetLog();
		const TCHAR* const Told[] = {
			TEXT("host: walked to the test chest at (-1000, -900), faced it and pressed E: \"SET A CODE\""),
			TEXT("host: typed a code of 4 digits and Enter: \"CODE LOCK - LOCKED\", \"Code set. The lock is locked.\"; the chest's lock on the server: locked with a code, the host its manager"),
			TEXT("host: clicked \"Close  [Esc]\": the keypad closed"),
			TEXT("host: picked the tool cupboard on the wheel, aimed the ghost at (-1500, -2300) and clicked: placed at"),
			TEXT("host: pressed E at the cupboard, the cupboard screen shows: TOOL CUPBOARD | "),
			TEXT("host: clicked \"+100\" of the Wood row"),
			TEXT("host: clicked \"Fill for 7 days\", the cupboard screen shows: TOOL CUPBOARD | Protected for 7 d"),
			TEXT("host: picture of the cupboard screen: "),
			TEXT("host: clicked \"Close  [Esc]\": the screen closed"),
		};
		for (const TCHAR* Expected : Told)
		{
			EXPECT_TRUE(Log.Contains(Expected)) << Expected << "\n" << *Log;
		}
		EXPECT_FALSE(LogShowsCode(Log, TavrinDemoHostStore::ChestCode())) << *Log;

		// The lock holds the very code that was typed: it lets another player in by it, and no other.
		FTavrinBuilderId Visitor;
		Visitor.PlayerId = TEXT("Visitor");
		float Lockout = 0.0f;
		EXPECT_EQ(ChestLock->PerformAction(Visitor, nullptr, ETavrinLockAction::EnterCode, TEXT("0000"), Lockout), ETavrinLockResult::WrongCode);
		EXPECT_EQ(ChestLock->PerformAction(Visitor, nullptr, ETavrinLockAction::EnterCode, TavrinDemoHostStore::ChestCode(), Lockout), ETavrinLockResult::Ok);
	}
}

TEST(TavrinDemoSessionHostStore, TheHostLocksTheChestAndStocksACupboardOnEveryMachine)
{
	// The stages find their way with the host's base beside the cupboard's spot and without it.
	for (const bool bWithBase : { false, true })
	{
		SCOPED_TRACE(bWithBase ? "with the host's base" : "without a base");
		PlayTheHostsStorage(bWithBase);
	}
}

TEST(TavrinDemoSessionHostStore, TheCodeCheckFindsTheCodeWrittenEitherWay)
{
	struct FCase
	{
		const TCHAR* Log;
		bool bShows;
	};
	const FCase Cases[] = {
		{ TEXT("host: typed 7391 and Enter"), true },
		{ TEXT("display: 7 3 9 1"), true },
		{ TEXT("(7391, -900)"), true },
		{ TEXT("crc=a7391b2c, step 17391"), false },
		{ TEXT("a code of 4 digits"), false },
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(LogShowsCode(Case.Log, TEXT("7391")), Case.bShows) << Case.Log;
	}
}
