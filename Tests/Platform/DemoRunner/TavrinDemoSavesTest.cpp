// The demonstration's save stage on a listen server with one and with two clients: after clearing
// no world holds a piece, and after the load every world gives the checksum the server had before
// the save; the slot is gone again at the end.
#include "CoreMinimal.h"
#include "Engine/World.h"
#include "SaveTestSupport.h"
#include "Net/NetworkHost.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "World/TavrinBuildingLibrary.h"
#include "World/TavrinBuildingSubsystem.h"
#include "TavrinDemoSaves.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace
{
	class TavrinDemoSavesStage : public ::testing::TestWithParam<int32>
	{
	protected:
		FNetworkHost Host{ NM_ListenServer };
		TavrinSaveTestSupport::FTemporarySavedDir Saved;

		void SetUp() override
		{
			// The stage's slot goes to a folder of this test's own.
			ASSERT_TRUE(Saved.Create("tavrin-demo-saves"));
			for (int32 Client = 0; Client < GetParam(); ++Client)
			{
				Host.AddClient();
			}
			Host.Step();
			// A small building to save: two foundations of the default set.
			UTavrinPieceDefinition* Foundation = UTavrinBuildingSubsystem::Get(Host.GetServerWorld())->FindPieceById(FName(TEXT("Foundation")));
			ASSERT_NE(Foundation, nullptr);
			ATavrinBuilding* Building = Host.GetServerWorld()->SpawnActor<ATavrinBuilding>(FVector(2000.0f, 0.0f, 0.0f), FRotator(0.0f, 15.0f, 0.0f));
			for (int32 Index = 0; Index < 2; ++Index)
			{
				Building->AddPiece(Foundation, Index, FTransform(FVector(Index * 300.0f, 0.0f, 0.0f)) * Building->GetActorTransform(), TArray<float>(), true, -1.0f, 0);
			}
			Host.Step(4);
		}

		void TearDown() override
		{
			Saved.Remove();
		}

		// Each world's checksum on the lines that end with When.
		std::map<std::string, std::string> Checksums(const std::string& Text, const std::string& When) const
		{
			std::map<std::string, std::string> Found;
			const std::regex Expression("^\\s+((?:Server|Client)World\\d*)\\s+" + When + ": (.*)$");
			std::istringstream Stream(Text);
			std::string Line;
			while (std::getline(Stream, Line))
			{
				std::smatch Match;
				if (std::regex_match(Line, Match, Expression))
				{
					Found[Match[1]] = Match[2];
				}
			}
			return Found;
		}
	};
}

TEST_P(TavrinDemoSavesStage, EveryWorldEndsWithTheChecksumTheServerHadBeforeTheSave)
{
	const std::string Text = *TavrinDemoSaves::Describe(Host);
	const std::string Server = *Host.GetServerWorld()->GetName();
	const std::map<std::string, std::string> Before = Checksums(Text, "before the save");
	const std::map<std::string, std::string> Cleared = Checksums(Text, "after clearing");
	const std::map<std::string, std::string> After = Checksums(Text, "after the load");
	ASSERT_EQ(After.size(), size_t(GetParam() + 1)) << Text;
	ASSERT_EQ(Before.count(Server), 1u) << Text;
	EXPECT_NE(Before.at(Server), "pieces=0 crc=00000000") << Text;
	for (const auto& Entry : After)
	{
		EXPECT_EQ(Entry.second, Before.at(Server)) << Entry.first << "\n" << Text;
		EXPECT_EQ(Cleared.at(Entry.first), "pieces=0 crc=00000000") << Entry.first << "\n" << Text;
	}
	const std::string Slot = *TavrinDemoSaves::GetSlotName();
	EXPECT_NE(Text.find("SaveTavrinBuildings \"" + Slot + "\": saved"), std::string::npos) << Text;
	EXPECT_NE(Text.find("DeleteTavrinSave \"" + Slot + "\": deleted"), std::string::npos) << Text;
	EXPECT_FALSE(UTavrinBuildingLibrary::DoesTavrinSaveExist(TavrinDemoSaves::GetSlotName(), 0));
}

INSTANTIATE_TEST_SUITE_P(Clients, TavrinDemoSavesStage, ::testing::Values(1, 2));
