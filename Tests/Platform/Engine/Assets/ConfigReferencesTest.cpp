// Hard object references in config values load their assets.
#include "AssetTestSupport.h"
#include "AssetTestTypes.h"
#include "UObject/UObjectGlobals.h"

TEST(FConfigReferencesTest, ConfigValuesLoadTheAssetsTheyName)
{
	MountAssetTestContent();
	ASSERT_EQ(StaticFindObject(UObject::StaticClass(), nullptr, TEXT("/AssetTests/Config/T_ConfigIcon.T_ConfigIcon")), nullptr);
	UAssetTestConfig* Object = NewObject<UAssetTestConfig>();
	FStderrCapture Errors;
	Object->LoadConfig(nullptr, TEXT("Tests/Platform/Engine/Assets/Config/AssetConfig.ini"));
	const std::vector<std::string> Lines = Errors.Lines();

	ASSERT_NE(Object->Icon, nullptr);
	EXPECT_EQ(Object->Icon->GetSizeX(), 32);
	EXPECT_EQ(Object->Icon, LoadObject<UTexture2D>(nullptr, TEXT("/AssetTests/Config/T_ConfigIcon.T_ConfigIcon")));
	ASSERT_EQ(Object->Meshes.Num(), 2);
	ASSERT_NE(Object->Meshes[0], nullptr);
	EXPECT_EQ(Object->Meshes[0], Object->Meshes[1]) << "one asset, however it is spelled";
	EXPECT_TRUE(Object->Meshes[0]->GetBoundingBox().IsValid);
	EXPECT_EQ(Object->Missing, nullptr);
	// The config system names the value it could not set; the loader adds nothing to that.
	ASSERT_EQ(Lines.size(), 1u);
	EXPECT_NE(Lines[0].find("T_Nowhere"), std::string::npos) << Lines[0];
}
