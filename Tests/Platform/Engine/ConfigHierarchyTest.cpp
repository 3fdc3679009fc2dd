// The layered "Game" and "Engine" configurations of the fixture project the suite runs on.
#include "EngineTestEnvironment.h"

#include "Misc/ConfigCacheIni.h"
#include "Misc/Paths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
	// One section for all the layer tests; each test reads it from the Game configuration, where
	// the fixture's layers are merged.
	const TCHAR* const LayersSection = TEXT("/Script/Fixture.Layers");

	// Copies into standard strings so that EXPECT_EQ can compare whole lists and print both on a
	// mismatch. Order and duplicates are kept, because both matter in a hierarchy.
	std::vector<std::string> ToStrings(const TArray<FString>& Values)
	{
		std::vector<std::string> Result;
		for (const FString& Value : Values)
		{
			Result.push_back(*Value);
		}
		return Result;
	}
}

TEST(ConfigHierarchy, GameLayersArePlatformThenEnabledPluginsThenProject)
{
	// The folder ends with '/', so the relative paths below are appended to it directly.
	const std::string Root = *TavrinEngineTests::FixtureDir();
	EXPECT_EQ(ToStrings(FConfigCacheIni::GetIniHierarchy(TEXT("Game"))), (std::vector<std::string>{
		Root + "Platform/Config/Base.ini",
		Root + "Platform/Config/BaseGame.ini",
		Root + "Plugins/Alpha/Config/DefaultAlpha.ini",
		Root + "Config/DefaultGame.ini",
	}));
	// The Engine list goes straight from the platform's files to the project's: Alpha's file is a
	// Game layer only.
	EXPECT_EQ(ToStrings(FConfigCacheIni::GetIniHierarchy(TEXT("Engine"))), (std::vector<std::string>{
		Root + "Platform/Config/Base.ini",
		Root + "Platform/Config/BaseEngine.ini",
		Root + "Config/DefaultEngine.ini",
	}));

	FConfigFile Game;
	ASSERT_TRUE(FConfigCacheIni::LoadLocalIniFile(Game, TEXT("Game"), true));
	// Base.ini stands in the hierarchy above but not among the sources, so being listed as a layer
	// does not mean that a file contributed to the loaded result.
	EXPECT_EQ(ToStrings(Game.GetSourceFiles()), (std::vector<std::string>{
		Root + "Platform/Config/BaseGame.ini",
		Root + "Plugins/Alpha/Config/DefaultAlpha.ini",
		Root + "Config/DefaultGame.ini",
	}));
}

TEST(ConfigHierarchy, HigherLayersWinAndEveryValueKnowsItsOrigin)
{
	FConfigFile Game;
	ASSERT_TRUE(FConfigCacheIni::LoadLocalIniFile(Game, TEXT("Game"), true));
	const FConfigSection* Section = Game.Find(FString(LayersSection));
	// Asserted rather than expected, because the loop below dereferences the section.
	ASSERT_NE(Section, nullptr);

	struct FExpected
	{
		const TCHAR* Key;
		std::vector<std::string> Values;
		std::vector<std::string> Origins;
	};
	const FExpected Table[] = {
		{ TEXT("FromBase"), { "base" }, { "Platform/Config/BaseGame.ini:3" } },
		{ TEXT("FromPlugin"), { "alpha" }, { "Plugins/Alpha/Config/DefaultAlpha.ini:3" } },
		{ TEXT("Overridden"), { "project" }, { "Config/DefaultGame.ini:4" } },
		{ TEXT("List"), { "b", "c", "d" }, { "Platform/Config/BaseGame.ini:6", "Plugins/Alpha/Config/DefaultAlpha.ini:6", "Config/DefaultGame.ini:5" } },
		{ TEXT("Cleared"), {}, {} },
		{ TEXT("FromBeta"), {}, {} },
	};
	const std::string Root = *TavrinEngineTests::FixtureDir();
	for (const FExpected& Row : Table)
	{
		TArray<FConfigValue> Values;
		Section->MultiFind(FName(Row.Key), Values);
		std::vector<std::string> Texts;
		std::vector<std::string> Origins;
		for (const FConfigValue& Value : Values)
		{
			Texts.push_back(*Value.GetValue());
			const std::string File = *Value.GetSourceFile();
			const std::string Relative = File.rfind(Root, 0) == 0 ? File.substr(Root.size()) : File;
			Origins.push_back(Relative + ":" + std::to_string(Value.GetSourceLine()));
		}
		EXPECT_EQ(Texts, Row.Values) << Row.Key;
		EXPECT_EQ(Origins, Row.Origins) << Row.Key;
	}

	// A cleared key yields no values in the table above, yet the clearing itself is kept as a
	// record with its own source line.
	const FConfigValue* Clear = Section->FindClear(FName(TEXT("Cleared")));
	ASSERT_NE(Clear, nullptr);
	EXPECT_EQ(Clear->GetSourceLine(), 6);
}

TEST(ConfigHierarchy, GlobalConfigHoldsGameAndEngineAfterStartUp)
{
	ASSERT_NE(GConfig, nullptr);
	ASSERT_FALSE(GGameIni.IsEmpty());
	ASSERT_FALSE(GEngineIni.IsEmpty());
	// The two names must differ, since they are what tells GConfig which configuration a lookup
	// means.
	EXPECT_STRNE(*GGameIni, *GEngineIni);
	EXPECT_STREQ(*FConfigCacheIni::GetConfigFilename(TEXT("Game")), *GGameIni);

	EXPECT_STREQ(*GConfig->GetStr(LayersSection, TEXT("Overridden"), GGameIni), "project");
	EXPECT_STREQ(*GConfig->GetStr(TEXT("/Script/Fixture.Engine"), TEXT("Renderer"), GEngineIni), "None");
	// The same section and key asked of the Engine configuration give an empty string, so Game
	// values do not leak into it.
	EXPECT_STREQ(*GConfig->GetStr(LayersSection, TEXT("Overridden"), GEngineIni), "");

	TArray<FString> List;
	// The return value is the number of elements: b, c and d make 3.
	EXPECT_EQ(GConfig->GetArray(LayersSection, TEXT("List"), List, GGameIni), 3);
	EXPECT_TRUE(GConfig->DoesSectionExist(LayersSection, GGameIni));
	EXPECT_FALSE(GConfig->DoesSectionExist(TEXT("/Script/Fixture.Nothing"), GGameIni));
}

TEST(ConfigHierarchy, MessagesNameTheFileRelativeToTheProject)
{
	// A path below the project folder loses that prefix in the message; one outside it, such as
	// /elsewhere/X.ini, is printed whole.
	const FString Inside = TavrinEngineTests::FixtureDir() + TEXT("Config/DefaultGame.ini");
	EXPECT_STREQ(*FConfigMessages::Format(Inside, 12, FString(TEXT("unknown key 'Foo' in [S]"))), "Config/DefaultGame.ini:12: unknown key 'Foo' in [S]");
	EXPECT_STREQ(*FConfigMessages::Format(FString(TEXT("/elsewhere/X.ini")), 3, FString(TEXT("m"))), "/elsewhere/X.ini:3: m");

	testing::internal::CaptureStderr();
	EXPECT_TRUE(FConfigMessages::ReportOnce(Inside, 900, FString(TEXT("first"))));
	EXPECT_FALSE(FConfigMessages::ReportOnce(Inside, 900, FString(TEXT("second"))));
	EXPECT_TRUE(FConfigMessages::ReportOnce(Inside, 901, FString(TEXT("third"))));
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "Config/DefaultGame.ini:900: first\nConfig/DefaultGame.ini:901: third\n");
}
