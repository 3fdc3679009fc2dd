// The library's slot functions: a world saved to a slot file and loaded back, and every kind of bad
// slot refused with the world left as it was.
#include "CoreMinimal.h"
#include "Kismet/GameplayStatics.h"
#include "World/TavrinBuildingLibrary.h"
#include "SaveTestSupport.h"
#include "TavrinSaveTestUtils.h"

#include <cstring>
#include <filesystem>
#include <fstream>

using namespace TavrinSaveTest;

namespace
{
	class TavrinSaveSlot : public FSaveTest
	{
	protected:
		TavrinSaveTestSupport::FTemporarySavedDir Saved;

		void SetUp() override
		{
			FSaveTest::SetUp();
			ASSERT_TRUE(Saved.Create("tavrin-saves"));
		}
		void TearDown() override
		{
			Saved.Remove();
		}

		std::filesystem::path SlotFile(const char* Name) const { return Saved.SlotFile(Name); }

		void WriteSlot(const char* Name, const TArray<uint8>& Bytes) const
		{
			// Needed when no save has made the folder yet; an existing folder is left as it is.
			// Opening the stream afterwards truncates the file, so a short case keeps no tail of a
			// longer one before it.
			std::filesystem::create_directories(Saved.GetRoot() / "SaveGames");
			std::ofstream(SlotFile(Name), std::ios::binary).write((const char*)Bytes.GetData(), Bytes.Num());
		}

		TArray<uint8> ReadSlot(const char* Name) const
		{
			std::ifstream File(SlotFile(Name), std::ios::binary);
			// The extra parentheses keep this from being parsed as a function declaration. A file
			// that cannot be opened gives an empty array.
			const std::string Text((std::istreambuf_iterator<char>(File)), std::istreambuf_iterator<char>());
			return TArray<uint8>((const uint8*)Text.data(), (int32)Text.size());
		}
	};

	void Put(TArray<uint8>& Bytes, int32 At, int32 Value)
	{
		// Copied as bytes because the offset need not be aligned for an int32. The caller must
		// make sure that four bytes exist from At on.
		std::memcpy(Bytes.GetData() + At, &Value, 4);
	}

	int32 Get(const TArray<uint8>& Bytes, int32 At)
	{
		int32 Value = 0;
		std::memcpy(&Value, Bytes.GetData() + At, 4);
		return Value;
	}

	TArray<uint8> Header(const FString& ClassPath, int32 Version = 1)
	{
		// Smallest whole slot: tag at 0, version at 4, path length at 8, path from 12, then a zero
		// count. A path of 30 characters gives 12 + 30 + 4 = 46 bytes.
		TArray<uint8> Bytes = { 'G', 'V', 'A', 'S', 0, 0, 0, 0, 0, 0, 0, 0 };
		Put(Bytes, 4, Version);
		Put(Bytes, 8, ClassPath.Len());
		Bytes.Append((const uint8*)*ClassPath, ClassPath.Len());
		Bytes.Append({ 0, 0, 0, 0 });
		return Bytes;
	}
}

TEST_F(TavrinSaveSlot, AWorldSavedToASlotComesBackWhole)
{
	ASSERT_NE(BuildBase(), nullptr);
	const FString Before = WorldState();
	ASSERT_TRUE(UTavrinBuildingLibrary::SaveTavrinBuildings(World.Get(), TEXT("Base"), 0));
	// Saved under user index 0 and found under 4: the index does not tell slots apart.
	EXPECT_TRUE(UTavrinBuildingLibrary::DoesTavrinSaveExist(TEXT("Base"), 4));
	EXPECT_TRUE(std::filesystem::exists(SlotFile("Base")));

	Subsystem->ClearAllBuildings();
	World.Tick();
	EXPECT_EQ(UTavrinBuildingLibrary::GetWorldChecksum(World.Get()), TEXT("pieces=0 crc=00000000"));
	// BuildBase puts four pieces in its first building and two in its second.
	EXPECT_EQ(UTavrinBuildingLibrary::LoadTavrinBuildings(World.Get(), TEXT("Base"), 0, false), 6);
	World.Tick();
	EXPECT_EQ(WorldState(), Before);
	// Loaded again without clearing; adding to the world instead of replacing it would leave 12
	// pieces.
	EXPECT_EQ(UTavrinBuildingLibrary::LoadTavrinBuildings(World.Get(), TEXT("Base"), 0, false), 6);
	World.Tick();
	EXPECT_EQ(WorldState(), Before) << "a load replaces the world's buildings";

	EXPECT_TRUE(UTavrinBuildingLibrary::DeleteTavrinSave(TEXT("Base"), 0));
	EXPECT_FALSE(UTavrinBuildingLibrary::DoesTavrinSaveExist(TEXT("Base"), 0));
	// The file is already gone, so a second delete reports false.
	EXPECT_FALSE(UTavrinBuildingLibrary::DeleteTavrinSave(TEXT("Base"), 0));
}

TEST_F(TavrinSaveSlot, BadSlotsLeaveTheWorldAsItWas)
{
	ASSERT_NE(BuildBase(), nullptr);
	ASSERT_TRUE(UTavrinBuildingLibrary::SaveTavrinBuildings(World.Get(), TEXT("Good"), 0));
	const TArray<uint8> Good = ReadSlot("Good");
	// The cases below cut and patch by offset, so a nearly empty slot must stop the test first.
	ASSERT_GT(Good.Num(), 100);
	const FString Before = WorldState();
	const int32 ClassLength = Get(Good, 8);
	const int32 FirstCount = 12 + ClassLength;

	struct FCase
	{
		const char* Name;
		TArray<uint8> Bytes;
	};
	TArray<FCase> Cases;
	Cases.Add({ "empty", {} });
	// Ten bytes end inside the path length, which takes bytes 8 to 11.
	Cases.Add({ "cut in the header", TArray<uint8>(Good.GetData(), 10) });
	Cases.Add({ "cut in the middle", TArray<uint8>(Good.GetData(), Good.Num() / 2) });
	Cases.Add({ "cut by one byte", TArray<uint8>(Good.GetData(), Good.Num() - 1) });
	TArray<uint8> Tag = Good;
	Tag[0] = 'X';
	Cases.Add({ "wrong tag", Tag });
	TArray<uint8> Newer = Good;
	Put(Newer, 4, 2);
	Cases.Add({ "newer version", Newer });
	// These three are well formed up to the class path, leaving the class itself as the reason to
	// refuse them.
	Cases.Add({ "not a save game", Header(ATavrinBuilding::StaticClass()->GetPathName()) });
	Cases.Add({ "the abstract base", Header(USaveGame::StaticClass()->GetPathName()) });
	Cases.Add({ "an unknown class", Header(TEXT("/Script/TavrinBuilding.TavrinNothing")) });
	TArray<uint8> Count = Good;
	Put(Count, FirstCount, 1 << 24);
	Cases.Add({ "more properties than bytes", Count });
	TArray<uint8> ClassLen = Good;
	// Read as a signed number the length is -2147483648, so a check that it is not above the
	// file's size would let it pass.
	Put(ClassLen, 8, (int32)0x80000000u);
	Cases.Add({ "a string of 2^31 bytes", ClassLen });
	TArray<uint8> TagSize = Good;
	// The first tag: name, type, then its size.
	const int32 NameLength = Get(Good, FirstCount + 4);
	// With FirstCount 50 and a name of 10 bytes, the type's length lies at 50 + 8 + 10 = 68; a
	// type of 12 bytes puts the size at 68 + 4 + 12 = 84.
	const int32 TypeAt = FirstCount + 8 + NameLength;
	const int32 TypeLength = Get(Good, TypeAt);
	Put(TagSize, TypeAt + 4 + TypeLength, Good.Num());
	Cases.Add({ "a size beyond the file", TagSize });

	for (const FCase& Case : Cases)
	{
		WriteSlot("Bad", Case.Bytes);
		EXPECT_EQ(UGameplayStatics::LoadGameFromSlot(TEXT("Bad"), 0), nullptr) << Case.Name;
		EXPECT_EQ(UTavrinBuildingLibrary::LoadTavrinBuildings(World.Get(), TEXT("Bad"), 0, false), -1) << Case.Name;
		// The tick lets any deferred change happen before the states are compared.
		World.Tick();
		EXPECT_EQ(WorldState(), Before) << Case.Name;
	}
	EXPECT_EQ(UTavrinBuildingLibrary::LoadTavrinBuildings(World.Get(), TEXT("Missing"), 0, false), -1);
	EXPECT_EQ(WorldState(), Before);
}

TEST_F(TavrinSaveSlot, SlotNamesThatLeaveTheFolderNameNoSlot)
{
	BuildBase();
	const FString Before = WorldState();
	for (const TCHAR* Name : { TEXT(""), TEXT("."), TEXT(".."), TEXT("a/b"), TEXT("..\\b"), TEXT("c:b"), TEXT("a\x01"), TEXT("a\nb") })
	{
		EXPECT_FALSE(UTavrinBuildingLibrary::SaveTavrinBuildings(World.Get(), Name, 0)) << Name;
		EXPECT_EQ(UTavrinBuildingLibrary::LoadTavrinBuildings(World.Get(), Name, 0, false), -1) << Name;
		EXPECT_FALSE(UTavrinBuildingLibrary::DoesTavrinSaveExist(Name, 0)) << Name;
		EXPECT_FALSE(UTavrinBuildingLibrary::DeleteTavrinSave(Name, 0)) << Name;
	}
	// No valid name is saved in this test, so even the folder must be missing.
	EXPECT_FALSE(std::filesystem::exists(Saved.GetRoot() / "SaveGames")) << "nothing was written";
	EXPECT_EQ(WorldState(), Before);
}

TEST_F(TavrinSaveSlot, WithoutASubsystemOrOnAClientNothingChanges)
{
	EXPECT_FALSE(UTavrinBuildingLibrary::SaveTavrinBuildings(nullptr, TEXT("Slot"), 0));
	EXPECT_EQ(UTavrinBuildingLibrary::GetWorldChecksum(nullptr), TEXT("none"));
	BuildBase();
	// The slot has to exist, or the -1 for the null world could come from a missing file.
	ASSERT_TRUE(UTavrinBuildingLibrary::SaveTavrinBuildings(World.Get(), TEXT("Slot"), 0));
	EXPECT_EQ(UTavrinBuildingLibrary::LoadTavrinBuildings(nullptr, TEXT("Slot"), 0, false), -1);

	const FString Before = WorldState();
	World.Get()->SetNetMode(NM_Client);
	EXPECT_EQ(UTavrinBuildingLibrary::LoadTavrinBuildings(World.Get(), TEXT("Slot"), 0, false), 0);
	EXPECT_EQ(UTavrinBuildingLibrary::LoadTavrinBuildings(World.Get(), TEXT("Missing"), 0, false), -1);
	EXPECT_TRUE(UTavrinBuildingLibrary::SaveTavrinBuildings(World.Get(), TEXT("ClientView"), 0)) << "a client may save its own view";
	World.Get()->SetNetMode(NM_Standalone);
	EXPECT_EQ(WorldState(), Before);
}
