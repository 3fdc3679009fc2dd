// Plug-in discovery below the fixture project's Plugins/ folder, and the descriptors' formats.
#include "EngineTestEnvironment.h"

#include "Interfaces/IPluginManager.h"
#include "Interfaces/IProjectManager.h"
#include "Misc/Paths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Discovery and enabling are separate steps: Beta, which lies one folder deeper, is found but not
// enabled, because the project switches it off.
TEST(Plugins, DiscoversNestedPluginsAndHonoursTheProjectsChoice)
{
	IPluginManager& Plugins = IPluginManager::Get();
	std::vector<std::string> Discovered;
	for (const TSharedRef<IPlugin>& Plugin : Plugins.GetDiscoveredPlugins())
	{
		Discovered.push_back(*Plugin->GetName());
	}
	EXPECT_EQ(Discovered, (std::vector<std::string>{ "Alpha", "Beta" }));

	std::vector<std::string> Enabled;
	for (const TSharedRef<IPlugin>& Plugin : Plugins.GetEnabledPlugins())
	{
		Enabled.push_back(*Plugin->GetName());
	}
	EXPECT_EQ(Enabled, (std::vector<std::string>{ "Alpha" }));
	ASSERT_EQ(Plugins.GetEnabledPluginsWithContent().Num(), 1);

	// A descriptor that cannot be read costs one error naming its file, while the other plug-ins
	// are still discovered.
	const TArray<FString> Errors = Plugins.GetDiscoveryErrors();
	ASSERT_EQ(Errors.Num(), 1);
	EXPECT_TRUE(Errors[0].Contains(TEXT("Broken.uplugin"))) << *Errors[0];
}

TEST(Plugins, ReportsWhereEachPluginLivesAndMounts)
{
	const FString Root = TavrinEngineTests::FixtureDir();
	struct FExpected
	{
		// Kept apart from Name because the lookup ignores case: the query "alpha" must return the
		// plug-in under its own spelling, "Alpha".
		const TCHAR* Query;
		const char* Name;
		const char* FriendlyName;
		FString BaseDir;
		const char* MountedPath;
		bool bEnabled;
		bool bContent;
	};
	// Beta's row shows that the mount path follows the plug-in's name and not its folder:
	// Plugins/Group/Beta mounts at /Beta/. It also shows that a disabled plug-in can still be
	// looked up.
	const FExpected Table[] = {
		{ TEXT("Alpha"), "Alpha", "Alpha Fixture", Root + TEXT("Plugins/Alpha"), "/Alpha/", true, true },
		{ TEXT("alpha"), "Alpha", "Alpha Fixture", Root + TEXT("Plugins/Alpha"), "/Alpha/", true, true },
		{ TEXT("Beta"), "Beta", "Beta Fixture", Root + TEXT("Plugins/Group/Beta"), "/Beta/", false, false },
	};
	for (const FExpected& Row : Table)
	{
		const TSharedPtr<IPlugin> Plugin = IPluginManager::Get().FindPlugin(FString(Row.Query));
		ASSERT_TRUE(Plugin.IsValid()) << Row.Query;
		EXPECT_STREQ(*Plugin->GetName(), Row.Name);
		EXPECT_STREQ(*Plugin->GetFriendlyName(), Row.FriendlyName);
		EXPECT_STREQ(*Plugin->GetBaseDir(), *Row.BaseDir);
		// The content path is derived from the base folder alone, so Beta has one too although it
		// cannot contain content.
		EXPECT_STREQ(*Plugin->GetContentDir(), *(Row.BaseDir + TEXT("/Content")));
		EXPECT_STREQ(*Plugin->GetDescriptorFileName(), *(Row.BaseDir + TEXT("/") + FString(Row.Name) + TEXT(".uplugin")));
		EXPECT_STREQ(*Plugin->GetMountedAssetPath(), Row.MountedPath);
		EXPECT_EQ(Plugin->IsEnabled(), Row.bEnabled) << Row.Query;
		EXPECT_EQ(Plugin->CanContainContent(), Row.bContent) << Row.Query;
		EXPECT_EQ(Plugin->GetType(), EPluginType::Project);
	}
	// A plug-in whose descriptor was refused is treated like an unknown name: the lookup returns
	// an invalid pointer.
	EXPECT_FALSE(IPluginManager::Get().FindPlugin(FString(TEXT("Broken"))).IsValid());
	EXPECT_FALSE(IPluginManager::Get().FindPlugin(FString(TEXT("Gamma"))).IsValid());
}

TEST(Plugins, ReadsModuleListsOfPluginAndProject)
{
	const TSharedPtr<IPlugin> Alpha = IPluginManager::Get().FindPlugin(FString(TEXT("Alpha")));
	ASSERT_TRUE(Alpha.IsValid());
	const FPluginDescriptor& Descriptor = Alpha->GetDescriptor();
	EXPECT_EQ(Descriptor.Version, 2);
	EXPECT_STREQ(*Descriptor.VersionName, "2.0");
	EXPECT_STREQ(*Descriptor.Category, "Testing");
	// The count is asserted because the lines below index both entries, whose order is that of the
	// descriptor.
	ASSERT_EQ(Descriptor.Modules.Num(), 2);
	EXPECT_EQ(Descriptor.Modules[0].Name, FName(TEXT("TavrinEngineTestPlugin")));
	EXPECT_EQ(Descriptor.Modules[0].LoadingPhase, ELoadingPhase::Default);
	EXPECT_EQ(Descriptor.Modules[1].LoadingPhase, ELoadingPhase::PreDefault);
	EXPECT_EQ(Descriptor.Modules[1].Type, EHostType::Runtime);

	const FProjectDescriptor* Project = IProjectManager::Get().GetCurrentProject();
	ASSERT_NE(Project, nullptr);
	EXPECT_STREQ(*Project->EngineAssociation, "4.27");
	ASSERT_EQ(Project->Modules.Num(), 2);
	EXPECT_EQ(Project->Modules[1].Type, EHostType::Editor);
	// The editor module stays in the project's list although a game does not load it, so callers
	// that load modules must ask.
	EXPECT_FALSE(Project->Modules[1].IsLoadedInGame());
	// 0 means that the project switches the plug-in off, and this lookup ignores case as well. -1
	// means that the project states no choice, as for Alpha, which is enabled all the same.
	EXPECT_EQ(Project->FindPluginState(FString(TEXT("beta"))), 0);
	EXPECT_EQ(Project->FindPluginState(FString(TEXT("Alpha"))), -1);
}

TEST(Plugins, RejectsMalformedDescriptorsWithAReason)
{
	struct FCase
	{
		const char* Text;
		const char* Reason;
	};
	// Each text has one defect. The expected reason is only a part of the message and names the
	// key and, for an unknown word, the word found.
	const FCase Cases[] = {
		{ "[1, 2]", "not a JSON object" },
		{ "{ \"Modules\": 3 }", "'Modules' is not an array" },
		{ "{ \"Modules\": [ { \"Type\": \"Runtime\" } ] }", "has no 'Name'" },
		{ "{ \"Modules\": [ { \"Name\": \"M\", \"Type\": \"Sometimes\" } ] }", "unknown 'Type' 'Sometimes'" },
		{ "{ \"Modules\": [ { \"Name\": \"M\", \"LoadingPhase\": \"Later\" } ] }", "unknown 'LoadingPhase' 'Later'" },
	};
	for (const FCase& Case : Cases)
	{
		// Descriptor and reason are new for each case, so nothing from an earlier failure can
		// satisfy the checks.
		FPluginDescriptor Descriptor;
		FString Reason;
		EXPECT_FALSE(Descriptor.Read(FString(Case.Text), Reason)) << Case.Text;
		EXPECT_TRUE(Reason.Contains(FString(Case.Reason))) << Case.Text << " -> " << *Reason;
	}

	FPluginDescriptor Minimal;
	FString Reason;
	// A name is all that a module needs. A missing type or loading phase takes its default,
	// whereas an unknown word in either is refused above.
	ASSERT_TRUE(Minimal.Read(FString("{ \"Modules\": [ { \"Name\": \"M\" } ] }"), Reason)) << *Reason;
	EXPECT_EQ(Minimal.Modules[0].Type, EHostType::Runtime);
	EXPECT_EQ(Minimal.Modules[0].LoadingPhase, ELoadingPhase::Default);
	EXPECT_TRUE(Minimal.bEnabledByDefault);
	EXPECT_FALSE(Minimal.bCanContainContent);
}

TEST(Plugins, HostTypesAndPhasesRoundTripTheirNames)
{
	// Runs over the numeric values up to Max, so a newly added type is covered by itself and fails
	// until both conversions know it.
	for (int32 Value = 0; Value < EHostType::Max; ++Value)
	{
		const EHostType::Type Type = static_cast<EHostType::Type>(Value);
		EXPECT_EQ(EHostType::FromString(EHostType::ToString(Type)), Type);
	}
	for (int32 Value = 0; Value < ELoadingPhase::Max; ++Value)
	{
		const ELoadingPhase::Type Phase = static_cast<ELoadingPhase::Type>(Value);
		EXPECT_EQ(ELoadingPhase::FromString(ELoadingPhase::ToString(Phase)), Phase);
	}
	EXPECT_EQ(EHostType::FromString(TEXT("runtime")), EHostType::Runtime);
	// Max doubles as the answer for an unknown name, so callers must compare with it before using
	// the result.
	EXPECT_EQ(EHostType::FromString(TEXT("Nope")), EHostType::Max);

	struct FGameCase
	{
		EHostType::Type Type;
		bool bLoaded;
	};
	// ClientOnly and ServerOnly both count as loaded in a game; the editor, developer, uncooked
	// and program types do not.
	const FGameCase Cases[] = {
		{ EHostType::Runtime, true }, { EHostType::RuntimeNoCommandlet, true }, { EHostType::ClientOnly, true },
		{ EHostType::ServerOnly, true }, { EHostType::Editor, false }, { EHostType::Developer, false },
		{ EHostType::UncookedOnly, false }, { EHostType::Program, false },
	};
	for (const FGameCase& Case : Cases)
	{
		FModuleDescriptor Module;
		Module.Type = Case.Type;
		EXPECT_EQ(Module.IsLoadedInGame(), Case.bLoaded) << EHostType::ToString(Case.Type);
	}
}
