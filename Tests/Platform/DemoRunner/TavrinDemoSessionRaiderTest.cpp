// The raid on the Rival's fort in the scripted session: a listen host and two clients arrive and
// gather, then client 2, through its device only, fails three codes at the fort's door until the lock
// shuts it out, and breaks in through a wood wall with the axe. Read on every machine: the lock, the
// fort's pieces, where client 2 stands, the checksums; and what the log says and keeps to itself.
#include <gtest/gtest.h>

#include "CoreMinimal.h"
#include "Engine/World.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPiece.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinSettings.h"
#include "Player/TavrinBuilderComponent.h"
#include "Player/TavrinExampleCharacter.h"
#include "Player/TavrinMeleeComponent.h"
#include "UI/TavrinBuildHUDWidget.h"
#include "World/TavrinBuildingLibrary.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinCodeLock.h"
#include "World/TavrinCodeLockComponent.h"
#include "World/TavrinDoor.h"
#include "TavrinDemoMap.h"
#include "TavrinDemoSession.h"
#include "TavrinDemoSessionRaider.h"
#include "TavrinDemoSessionStages.h"

#include <filesystem>

namespace
{
	constexpr int32 Raider = 2;

	ATavrinBuilding* FortOn(FTavrinDemoSession& Session, int32 Machine)
	{
		for (ATavrinBuilding* Building : UTavrinBuildingSubsystem::Get(Session.GetWorld(Machine))->GetAllBuildings())
		{
			if (Building->OwnerId == TavrinDemoMap::FortOwnerId())
			{
				return Building;
			}
		}
		return nullptr;
	}

	ATavrinCodeLock* FortLockOn(FTavrinDemoSession& Session, int32 Machine)
	{
		ATavrinBuilding* Fort = FortOn(Session, Machine);
		for (const int32 Id : Fort ? Fort->GetPieceIds() : TArray<int32>())
		{
			if (const ATavrinDoor* Door = Cast<ATavrinDoor>(Fort->GetPieceActor(Id)))
			{
				return Door->GetFittedLock();
			}
		}
		return nullptr;
	}

	// "<id> <piece> <tier>" for every piece of the machine's fort, in id order.
	TArray<FString> PiecesOf(FTavrinDemoSession& Session, int32 Machine)
	{
		TArray<FString> Found;
		const ATavrinBuilding* Fort = FortOn(Session, Machine);
		TArray<int32> Ids = Fort ? Fort->GetPieceIds() : TArray<int32>();
		Ids.Sort();
		for (const int32 Id : Ids)
		{
			const FTavrinPiece* Piece = Fort->FindPiece(Id);
			Found.Add(FString::Printf(TEXT("%d %s %s"), Id, Piece->Piece ? *Piece->Piece->PieceId.ToString() : TEXT("none"),
				Piece->Piece ? *Piece->Piece->GetTier(Piece->Tier).TierId.ToString() : TEXT("none")));
		}
		return Found;
	}

	// The fort's two foundations span 600 x 300 round the spawner's site, the long side along its X.
	bool IsInsideTheFort(const FVector& Location)
	{
		const FVector Local = TavrinDemoMap::FortSite().InverseTransformPosition(Location);
		return FMath::Abs(Local.X) < 300.0f && FMath::Abs(Local.Y) < 150.0f;
	}

	// Whether Text holds Word standing alone: not inside a longer number, a decimal or a hexadecimal checksum.
	bool ContainsAlone(const FString& Text, const FString& Word)
	{
		const auto IsPartOfWord = [&Text](int32 Index) { return Index >= 0 && Index < Text.Len() && (FChar::IsAlnum(Text[Index]) || Text[Index] == TEXT('.')); };
		for (int32 At = Text.Find(Word); At != INDEX_NONE; At = Text.Find(Word, ESearchCase::CaseSensitive, ESearchDir::FromStart, At + 1))
		{
			if (!IsPartOfWord(At - 1) && !IsPartOfWord(At + Word.Len()))
			{
				return true;
			}
		}
		return false;
	}

	// The configured raid rule, changed for one test.
	class FRaidRuleScope
	{
	public:
		explicit FRaidRuleScope(ETavrinRaidRule Rule) : Previous(UTavrinSettings::Get()->RaidRule) { GetMutableDefault<UTavrinSettings>()->RaidRule = Rule; }
		~FRaidRuleScope() { GetMutableDefault<UTavrinSettings>()->RaidRule = Previous; }
		FRaidRuleScope(const FRaidRuleScope&) = delete;
		FRaidRuleScope& operator=(const FRaidRuleScope&) = delete;

	private:
		ETavrinRaidRule Previous;
	};

	bool AgreeAfter(FTavrinDemoSession& Session, const TCHAR* Stage)
	{
		FString Line;
		const bool bAgree = Session.CompareChecksums(Line);
		Session.Log(FString::Printf(TEXT("after %s: %s"), Stage, *Line));
		return bAgree;
	}
}

TEST(TavrinDemoSessionRaider, ClientTwoIsLockedOutAtTheFortsDoorAndBreaksInThroughAWoodWall)
{
	FTavrinDemoSession Session(2);
	ASSERT_TRUE(TavrinDemoStages::Arrive(Session)) << *Session.GetFailure();
	ASSERT_TRUE(TavrinDemoStages::Gather(Session)) << *Session.GetFailure();
	ASSERT_EQ(TavrinDemoStages::GetRaider(Session), Raider);
	const FString RaiderId = Session.GetCharacter(Raider)->Builder->GetBuilderId().PlayerId;
	ATavrinCodeLock* Lock = FortLockOn(Session, 0);
	ASSERT_NE(Lock, nullptr) << "the fort's door carries its lock";
	ASSERT_TRUE(Lock->Lock->IsLocked());
	ASSERT_EQ(Lock->Lock->GetLockoutRemaining(RaiderId), 0.0f);

	// The codes: three wrong ones, answered on client 2's keypad, and the lock shuts it out on the server.
	ASSERT_TRUE(TavrinDemoStages::RaidFortCodes(Session)) << *Session.GetFailure() << "\n" << *Session.GetLog();
	const float Lockout = Lock->Lock->GetLockoutRemaining(RaiderId);
	EXPECT_GT(Lockout, 25.0f) << "a 30 s lockout, a few seconds of it gone";
	EXPECT_LE(Lockout, UTavrinSettings::Get()->LockLockoutSeconds);
	EXPECT_EQ(Lock->Lock->GetLockoutRemaining(Session.GetCharacter(1)->Builder->GetBuilderId().PlayerId), 0.0f) << "only the one who tried";
	for (int32 Machine = 0; Machine < Session.GetNumMachines(); ++Machine)
	{
		SCOPED_TRACE(*FTavrinDemoSession::NameOf(Machine));
		const ATavrinCodeLock* Copy = Cast<ATavrinCodeLock>(Session.FindCopy(Machine, Lock));
		ASSERT_NE(Copy, nullptr);
		EXPECT_TRUE(Copy->Lock->IsLocked());
		EXPECT_FALSE(Copy->Lock->IsAuthorized(Session.GetCharacter(Raider)->Builder->GetBuilderId()));
	}
	const ATavrinExampleCharacter* Own = Session.GetOwnCharacter(Raider);
	EXPECT_EQ(Own->GetHUDWidget()->GetKeypad(), nullptr) << "Escape closed it";
	EXPECT_FALSE(Own->Builder->IsUIOpen());
	ASSERT_TRUE(AgreeAfter(Session, TEXT("the codes"))) << *Session.GetFailure();

	// The wall: one wood wall of the fort gone on every machine, everything else of the fort standing.
	const TArray<FString> Before = PiecesOf(Session, 0);
	ASSERT_TRUE(TavrinDemoStages::RaidFortWall(Session)) << *Session.GetFailure() << "\n" << *Session.GetLog();
	const TArray<FString> After = PiecesOf(Session, 0);
	ASSERT_EQ(After.Num(), Before.Num() - 1);
	TArray<FString> Gone = Before;
	for (const FString& Piece : After)
	{
		EXPECT_EQ(Gone.Remove(Piece), 1) << *Piece;
	}
	ASSERT_EQ(Gone.Num(), 1);
	EXPECT_TRUE(Gone[0].EndsWith(TEXT(" Wall Wood"))) << *Gone[0];
	for (int32 Machine = 1; Machine < Session.GetNumMachines(); ++Machine)
	{
		EXPECT_EQ(PiecesOf(Session, Machine), After) << *FTavrinDemoSession::NameOf(Machine);
	}
	EXPECT_EQ(Session.GetCharacter(Raider)->Melee->GetRejectedHits(), 0) << "an honest raider's hits are all accepted";

	// Client 2 stands inside, by the server's position and as every machine shows it.
	for (int32 Machine = 0; Machine < Session.GetNumMachines(); ++Machine)
	{
		const AActor* Copy = Session.FindCopy(Machine, Session.GetCharacter(Raider));
		ASSERT_NE(Copy, nullptr) << Machine;
		EXPECT_TRUE(IsInsideTheFort(Copy->GetActorLocation())) << *FTavrinDemoSession::NameOf(Machine) << " " << *Copy->GetActorLocation().ToString();
	}
	ASSERT_TRUE(AgreeAfter(Session, TEXT("the wall"))) << *Session.GetFailure();

	// The log: what client 2 saw, its two pictures written, and none of the codes it typed.
	const FString& Log = Session.GetLog();
	const TCHAR* const Lines[] = {
		TEXT("client 2: walked to the Rival's door at "),
		TEXT("WrongCode \"Wrong code\", WrongCode \"Wrong code\", WrongCode \"Locked out for 30 s\"; the server shuts client 2 out for 30 s"),
		TEXT("client 2: picture of the Rival's keypad: \"Locked out for 30 s\": "),
		TEXT("client 2: pressed Escape: the keypad closed, the door stays locked"),
		TEXT("client 2: picture of the Rival's wall aimed after 2 hits: "),
		TEXT("hits answered (-40: 210 hp, -40: 170 hp, -40: 130 hp, -40: 90 hp, -40: 50 hp, -40: 10 hp, -40: destroyed), 0 refused by the server"),
		TEXT("the wall gone on 3 machines"),
		TEXT("inside the fort"),
		TEXT("after the wall: checksums agree on 3 machines: pieces="),
		TEXT("client 2: the tutorial ticks off \"Find the enemy fort"),
	};
	for (const TCHAR* Line : Lines)
	{
		EXPECT_TRUE(Log.Contains(Line)) << Line << "\n" << *Log;
	}
	int32 Pictures = 0;
	TArray<FString> LogLines;
	Log.ParseIntoArrayLines(LogLines);
	for (const FString& Line : LogLines)
	{
		const int32 PathStart = Line.Find(TEXT(": "), ESearchCase::CaseSensitive, ESearchDir::FromEnd);
		if (Line.StartsWith(TEXT("client 2: picture of ")) && Line.EndsWith(TEXT(".png")) && PathStart != INDEX_NONE)
		{
			++Pictures;
			EXPECT_TRUE(std::filesystem::exists(*Line.Mid(PathStart + 2))) << *Line;
		}
	}
	EXPECT_EQ(Pictures, 2) << *Log;
	const TArray<FString> Codes = TavrinDemoStages::GetRaidCodes();
	ASSERT_EQ(Codes.Num(), 3);
	for (const FString& Code : Codes)
	{
		EXPECT_FALSE(ContainsAlone(Log, Code)) << *Code << "\n" << *Log;
	}
}

TEST(TavrinDemoSessionRaider, WhereRaidingIsRefusedTheWallStandsEverywhereAndTheStageFailsNamingIt)
{
	const FRaidRuleScope Rule(ETavrinRaidRule::Never);
	FTavrinDemoSession Session(2);
	ASSERT_TRUE(TavrinDemoStages::Arrive(Session)) << *Session.GetFailure();
	ASSERT_TRUE(TavrinDemoStages::Gather(Session)) << *Session.GetFailure();
	const TArray<FString> Before = PiecesOf(Session, 0);
	const FString Checksum = UTavrinBuildingLibrary::GetWorldChecksum(Session.GetWorld(0));

	EXPECT_FALSE(TavrinDemoStages::RaidFortWall(Session));
	EXPECT_TRUE(Session.GetFailure().StartsWith(TEXT("the Rival's wall destroyed on every machine: not reached within "))) << *Session.GetFailure();
	// Every swing was answered with the refusal the HUD shows, and none took health off anywhere.
	EXPECT_TRUE(Session.GetLog().Contains(TEXT("hits answered (This building can't be damaged, This building can't be damaged,"))) << *Session.GetLog();
	EXPECT_FALSE(Session.GetLog().Contains(TEXT("the wall gone"))) << *Session.GetLog();
	for (int32 Machine = 0; Machine < Session.GetNumMachines(); ++Machine)
	{
		SCOPED_TRACE(*FTavrinDemoSession::NameOf(Machine));
		EXPECT_EQ(PiecesOf(Session, Machine), Before);
		EXPECT_EQ(UTavrinBuildingLibrary::GetWorldChecksum(Session.GetWorld(Machine)), Checksum);
	}
}
