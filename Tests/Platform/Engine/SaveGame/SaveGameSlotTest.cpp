/*
 * Checks save slots on disk through UGameplayStatics, and with them the creation of save objects,
 * the stripping of play-in-editor marks from world names, and a UTC clock that can be stopped. The
 * slot tests share a fixture that points the saved folder at a temporary one before each test and
 * removes it afterwards, so they can damage that folder freely. They save through the engine
 * calls, then look at the result both through those calls and directly in the file system. The
 * other tests write no slot and need no fixture.
 */
#include "SaveGameBytes.h"
#include "SaveTestSupport.h"
#include "SaveGameTestTypes.h"
#include "Engine/World.h"
#include "Kismet/GameplayStatics.h"
#include "Misc/Paths.h"
#include "Misc/UtcClockTestAccess.h"
#include <gtest/gtest.h>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace
{
	/** Slots go to a fresh folder of their own for each test. */
	class SaveGameSlots : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			// A failed assertion here skips the test body, so no slot test runs without its own
			// folder; TearDown still runs.
			ASSERT_TRUE(Saved.Create("tavrin-slots"));
		}
		void TearDown() override
		{
			Saved.Remove();
		}

		std::filesystem::path SlotFile(const char* Name) const { return Saved.SlotFile(Name); }

		static USaveGameTestRecord* Record(int32 Count)
		{
			USaveGameTestRecord* Object = Cast<USaveGameTestRecord>(UGameplayStatics::CreateSaveGameObject(USaveGameTestRecord::StaticClass()));
			Object->Count = Count;
			return Object;
		}
		// Gives INDEX_NONE when the load fails or yields another class. That equals the record's
		// default Count of -1, so the tests save counts of 1, 2 and 9 to tell a loaded record from
		// none.
		static int32 LoadedCount(const FString& Slot)
		{
			USaveGameTestRecord* Object = Cast<USaveGameTestRecord>(UGameplayStatics::LoadGameFromSlot(Slot, 0));
			return Object ? Object->Count : INDEX_NONE;
		}

		TavrinSaveTestSupport::FTemporarySavedDir Saved;
	};
}

TEST_F(SaveGameSlots, ASlotIsOneOwnerOnlyFileReplacedWhole)
{
	ASSERT_TRUE(UGameplayStatics::SaveGameToSlot(Record(1), TEXT("World One"), 0));
	struct stat Status;
	ASSERT_EQ(stat(SlotFile("World One").c_str(), &Status), 0);
	// The mask drops the file type bits and leaves the permissions: 0600 is read and write for the
	// owner and nothing for group or others.
	EXPECT_EQ(Status.st_mode & 0777, 0600u);
	EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Saved.GetRoot() / "SaveGames"), std::filesystem::directory_iterator()), 1) << "no temporary file stays behind";

	EXPECT_TRUE(UGameplayStatics::DoesSaveGameExist(TEXT("World One"), 3)) << "the user index is ignored";
	EXPECT_EQ(LoadedCount(TEXT("World One")), 1);

	// Saved under index 5 yet read back under 0, so both reach one file and the second save
	// replaces the first.
	ASSERT_TRUE(UGameplayStatics::SaveGameToSlot(Record(2), TEXT("World One"), 5));
	EXPECT_EQ(LoadedCount(TEXT("World One")), 2);
	EXPECT_FALSE(UGameplayStatics::SaveGameToSlot(nullptr, TEXT("World One"), 0));
	EXPECT_EQ(LoadedCount(TEXT("World One")), 2) << "a failed save leaves the slot as it was";

	EXPECT_TRUE(UGameplayStatics::DeleteGameInSlot(TEXT("World One"), 0));
	EXPECT_FALSE(UGameplayStatics::DoesSaveGameExist(TEXT("World One"), 0));
	EXPECT_FALSE(UGameplayStatics::DeleteGameInSlot(TEXT("World One"), 0));
	EXPECT_EQ(UGameplayStatics::LoadGameFromSlot(TEXT("World One"), 0), nullptr);
}

TEST_F(SaveGameSlots, TheOverrideMovesOnlyTheSavedFolder)
{
	EXPECT_EQ(FPaths::ProjectSavedDir(), FString(Saved.GetRoot().c_str()) + TEXT("/"));
	EXPECT_EQ(FPaths::ProjectConfigDir(), FPaths::ProjectDir() + TEXT("Config/"));
	EXPECT_EQ(FPaths::ProjectContentDir(), FPaths::ProjectDir() + TEXT("Content/"));
}

TEST_F(SaveGameSlots, UnreadableAndUnwritableSlotsFail)
{
	std::filesystem::create_directories(Saved.GetRoot() / "SaveGames");
	// The temporary stream is destroyed at the end of the statement, which closes the file before
	// the slot is read.
	std::ofstream(SlotFile("Garbage"), std::ios::binary) << "GVAS and then nothing sensible";
	EXPECT_TRUE(UGameplayStatics::DoesSaveGameExist(TEXT("Garbage"), 0));
	EXPECT_EQ(UGameplayStatics::LoadGameFromSlot(TEXT("Garbage"), 0), nullptr);
	std::filesystem::create_directories(SlotFile("Folder"));
	EXPECT_FALSE(UGameplayStatics::DoesSaveGameExist(TEXT("Folder"), 0));
	EXPECT_EQ(UGameplayStatics::LoadGameFromSlot(TEXT("Folder"), 0), nullptr);
	EXPECT_FALSE(UGameplayStatics::DeleteGameInSlot(TEXT("Folder"), 0));
	EXPECT_FALSE(UGameplayStatics::SaveGameToSlot(Record(1), TEXT("Folder"), 0));
	EXPECT_EQ(UGameplayStatics::LoadGameFromSlot(TEXT("Missing"), 0), nullptr);

	// With a plain file named SaveGames the folder cannot be created, so the save has nowhere to
	// write.
	std::filesystem::remove_all(Saved.GetRoot() / "SaveGames");
	std::ofstream(Saved.GetRoot() / "SaveGames") << "a file where the folder should be";
	EXPECT_FALSE(UGameplayStatics::SaveGameToSlot(Record(1), TEXT("Slot"), 0));
}

TEST_F(SaveGameSlots, NamesThatLeaveTheFolderNameNoSlot)
{
	// Valid slots planted where the bad names would lead, so that each refusal is the name's own.
	ASSERT_TRUE(UGameplayStatics::SaveGameToSlot(Record(9), TEXT("Inner"), 0));
	std::filesystem::create_directories(Saved.GetRoot() / "SaveGames" / "sub");
	std::filesystem::copy_file(SlotFile("Inner"), Saved.GetRoot() / "SaveGames" / "sub" / "x.sav");
	// The name "." with the extension .sav added gives "..sav".
	std::filesystem::copy_file(SlotFile("Inner"), Saved.GetRoot() / "SaveGames" / "..sav");
	std::filesystem::copy_file(SlotFile("Inner"), Saved.GetRoot() / "Outside.sav");

	// Empty and dot names, both kinds of separator, a drive colon, and control characters
	// including delete.
	const FString BadNames[] = {
		TEXT(""), TEXT("."), TEXT(".."), TEXT("sub/x"), TEXT("../Outside"), TEXT("sub\\x"), TEXT("C:x"),
		TEXT("line\nbreak"), TEXT("tab\there"), TEXT("bell\x07"), TEXT("del\x7F"),
	};
	for (const FString& Name : BadNames)
	{
		EXPECT_FALSE(UGameplayStatics::SaveGameToSlot(Record(1), Name, 0)) << *Name;
		EXPECT_EQ(UGameplayStatics::LoadGameFromSlot(Name, 0), nullptr) << *Name;
		EXPECT_FALSE(UGameplayStatics::DoesSaveGameExist(Name, 0)) << *Name;
		EXPECT_FALSE(UGameplayStatics::DeleteGameInSlot(Name, 0)) << *Name;
	}
	EXPECT_TRUE(std::filesystem::exists(Saved.GetRoot() / "SaveGames" / "sub" / "x.sav"));
	EXPECT_TRUE(std::filesystem::exists(Saved.GetRoot() / "SaveGames" / "..sav"));
	EXPECT_TRUE(std::filesystem::exists(Saved.GetRoot() / "Outside.sav"));
	EXPECT_EQ(LoadedCount(TEXT("Inner")), 9);
}

TEST(SaveGameObjects, OnlyConcreteSaveGameClassesAreCreated)
{
	EXPECT_EQ(UGameplayStatics::CreateSaveGameObject(nullptr), nullptr);
	EXPECT_EQ(UGameplayStatics::CreateSaveGameObject(USaveGame::StaticClass()), nullptr);
	EXPECT_EQ(UGameplayStatics::CreateSaveGameObject(USaveGameTestAbstract::StaticClass()), nullptr);
	USaveGame* Object = UGameplayStatics::CreateSaveGameObject(USaveGameTestRecord::StaticClass());
	ASSERT_NE(Object, nullptr);
	EXPECT_EQ(Object->GetClass(), USaveGameTestRecord::StaticClass());
	EXPECT_TRUE(USaveGame::StaticClass()->HasAnyClassFlags(CLASS_Abstract));
}

TEST(WorldNames, RemovePIEPrefixStripsThePlayInEditorMark)
{
	struct FCase
	{
		const TCHAR* Source;
		const TCHAR* Expected;
		int32 Instance;
	};
	// The mark counts only as UEDPIE_, digits and a further underscore, and it may follow a path:
	// UEDPIE_12_Arena gives 12 and Arena. UEDPIE_Arena lacks the number and UEDPIE_3 the closing
	// underscore, so both stay whole.
	const FCase Cases[] = {
		{TEXT("UEDPIE_0_Arena"), TEXT("Arena"), 0},
		{TEXT("/Game/Maps/UEDPIE_12_Arena"), TEXT("/Game/Maps/Arena"), 12},
		{TEXT("Arena"), TEXT("Arena"), INDEX_NONE},
		{TEXT("UEDPIE_Arena"), TEXT("UEDPIE_Arena"), INDEX_NONE},
		{TEXT("UEDPIE_3"), TEXT("UEDPIE_3"), INDEX_NONE},
		{TEXT(""), TEXT(""), INDEX_NONE},
	};
	for (const FCase& Case : Cases)
	{
		// A start value that no case expects, so reading INDEX_NONE shows that the function writes
		// the result even when it finds no mark.
		int32 Instance = 77;
		EXPECT_EQ(UWorld::RemovePIEPrefix(Case.Source, &Instance), Case.Expected) << Case.Source;
		EXPECT_EQ(Instance, Case.Instance) << Case.Source;
		EXPECT_EQ(UWorld::RemovePIEPrefix(Case.Source), Case.Expected) << Case.Source;
	}
}

TEST(UtcClock, AFrozenClockStandsAndMovesOnlyByHand)
{
	const FDateTime Start(2026, 1, 2, 3, 4, 5);
	FUtcClockTestAccess::Freeze(Start);
	EXPECT_EQ(FDateTime::UtcNow(), Start);
	EXPECT_EQ(FDateTime::UtcNow(), Start);
	FUtcClockTestAccess::Advance(FTimespan(2, 0, 0, 0));
	EXPECT_EQ(FDateTime::UtcNow(), FDateTime(2026, 1, 4, 3, 4, 5));
	// The expectations above do not stop the test when they fail, so this line is reached and
	// later tests get the running clock back.
	FUtcClockTestAccess::Unfreeze();
	EXPECT_FALSE(FUtcClockTestAccess::IsFrozen());
	// Advancing a running clock must change nothing: a shift of two days would be 172800 seconds,
	// far over the 5 allowed below for reading two clocks one after the other.
	FUtcClockTestAccess::Advance(FTimespan(2, 0, 0, 0));
	const int64 SystemSeconds = (int64)std::time(nullptr);
	const int64 UtcSeconds = (FDateTime::UtcNow() - FDateTime(1970, 1, 1)).GetTicks() / ETimespan::TicksPerSecond;
	EXPECT_LE(std::llabs(UtcSeconds - SystemSeconds), 5);
}
