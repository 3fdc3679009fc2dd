// The demonstration's pictures of the build HUD and its screens, standalone and on a listen server
// with one client: every picture the stage names is a PNG of the viewport's size in the saved
// folder's "Demo/" (nothing half written is left beside them), no two of one player are alike, and
// what the keys and clicks did shows in their captions: the damaged wall's health, the deposit,
// the new lock's keypad and, after Enter, the lock it manages; the code typed is in no caption.
#include "CoreMinimal.h"
#include "Net/NetworkHost.h"
#include "SaveTestSupport.h"
#include "TavrinDemoScreens.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
	struct FPicture
	{
		std::string Name;
		std::string Caption;
		std::string Path;
	};

	const std::vector<std::string> PictureNames = { "Help", "DamagedWall", "WheelCategories", "WheelPieces", "Cupboard", "KeypadTyping", "KeypadManage" };

	// The pictures under the heading of Player's viewport: "  Name: caption", then "    path".
	std::vector<FPicture> PicturesOf(const std::string& Text, const std::string& Player)
	{
		std::vector<FPicture> Found;
		std::istringstream Stream(Text);
		std::string Line;
		bool bInBlock = false;
		const std::regex Caption("^  (\\w+): (.*)$");
		const std::regex Path("^    (/.*)$");
		while (std::getline(Stream, Line))
		{
			if (Line.rfind("== ", 0) == 0)
			{
				bInBlock = Line == "== Screens of the build HUD, painted: " + Player + "'s viewport ==";
				continue;
			}
			std::smatch Match;
			if (bInBlock && std::regex_match(Line, Match, Caption))
			{
				Found.push_back({ Match[1], Match[2], std::string() });
			}
			else if (bInBlock && !Found.empty() && std::regex_match(Line, Match, Path))
			{
				Found.back().Path = Match[1];
			}
		}
		return Found;
	}

	std::string ReadBytes(const std::string& Path)
	{
		std::ifstream File(Path, std::ios::binary);
		return std::string(std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>());
	}

	uint32 BigEndian(const std::string& Bytes, size_t At)
	{
		return (uint32(uint8(Bytes[At])) << 24) | (uint32(uint8(Bytes[At + 1])) << 16) | (uint32(uint8(Bytes[At + 2])) << 8) | uint32(uint8(Bytes[At + 3]));
	}

	void ExpectPictures(const std::string& Text, const std::string& Player, const std::string& Prefix, const std::filesystem::path& Dir)
	{
		const std::vector<FPicture> Pictures = PicturesOf(Text, Player);
		ASSERT_EQ(Pictures.size(), PictureNames.size()) << Text;
		std::set<std::string> Contents;
		for (size_t Index = 0; Index < Pictures.size(); ++Index)
		{
			const FPicture& Picture = Pictures[Index];
			EXPECT_EQ(Picture.Name, PictureNames[Index]) << Text;
			const std::filesystem::path Expected = Dir / (Prefix + "-" + std::to_string(Index + 1) + "-" + PictureNames[Index] + ".png");
			EXPECT_EQ(Picture.Path, Expected.string()) << Text;
			const std::string Bytes = ReadBytes(Picture.Path);
			ASSERT_GT(Bytes.size(), 24u) << Picture.Path;
			EXPECT_EQ(Bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << Picture.Path;
			EXPECT_EQ(Bytes.substr(12, 4), "IHDR") << Picture.Path;
			EXPECT_EQ(BigEndian(Bytes, 16), 1920u) << Picture.Path;
			EXPECT_EQ(BigEndian(Bytes, 20), 1080u) << Picture.Path;
			EXPECT_TRUE(Contents.insert(Bytes).second) << Picture.Path << " shows what an earlier picture showed";
		}
		EXPECT_NE(Pictures[1].Caption.find("160 / 250 hp"), std::string::npos) << Pictures[1].Caption;
		EXPECT_NE(Pictures[2].Caption.find("Walls hovered"), std::string::npos) << Pictures[2].Caption;
		EXPECT_NE(Pictures[3].Caption.find("Doorway hovered"), std::string::npos) << Pictures[3].Caption;
		EXPECT_TRUE(std::regex_search(Pictures[4].Caption, std::regex(": 100 (Wood|Stone), 100 (Wood|Stone) stored, protected for \\d"))) << Pictures[4].Caption;
		EXPECT_NE(Pictures[5].Caption.find("\"SET A CODE\""), std::string::npos) << Pictures[5].Caption;
		EXPECT_NE(Pictures[6].Caption.find("\"CODE LOCK - LOCKED\", \"Code set. The lock is locked.\""), std::string::npos) << Pictures[6].Caption;
	}

	class TavrinDemoScreensStage : public ::testing::Test
	{
	protected:
		TavrinSaveTestSupport::FTemporarySavedDir Saved;

		void SetUp() override
		{
			ASSERT_TRUE(Saved.Create("tavrin-demo-screens"));
		}

		std::filesystem::path PictureDir() const
		{
			return std::filesystem::weakly_canonical(Saved.GetRoot()) / "Demo";
		}

		// Only the pictures: nothing half written stays behind.
		void ExpectOnlyPictures(size_t Count) const
		{
			size_t Files = 0;
			for (const std::filesystem::directory_entry& Entry : std::filesystem::directory_iterator(PictureDir()))
			{
				EXPECT_EQ(Entry.path().extension(), ".png") << Entry.path();
				++Files;
			}
			EXPECT_EQ(Files, Count);
		}
	};
}

TEST_F(TavrinDemoScreensStage, StandalonePicturesAreWrittenAndEachShowsSomethingElse)
{
	const std::string Text = *TavrinDemoScreens::DescribeStandalone();
	EXPECT_EQ(std::string(*TavrinDemoScreens::GetPictureDir()), PictureDir().string() + "/");
	ExpectPictures(Text, "the standalone player", "Standalone", PictureDir());
	ExpectOnlyPictures(PictureNames.size());
	// The code typed on the keys is in no line of text.
	EXPECT_EQ(Text.find("7391"), std::string::npos) << Text;
}

TEST_F(TavrinDemoScreensStage, ListenHostAndClientEachPaintTheirOwnViewport)
{
	FNetworkHost Host(NM_ListenServer, TEXT("?game=/Script/DemoRunner.TavrinDemoGameMode"));
	Host.AddClient();
	Host.Step(2);
	const std::string Text = *TavrinDemoScreens::Describe(Host);
	ExpectPictures(Text, "host", "Host", PictureDir());
	ExpectPictures(Text, "client 0", "Client0", PictureDir());
	ExpectOnlyPictures(2 * PictureNames.size());
	EXPECT_EQ(Text.find("7391"), std::string::npos) << Text;
}
