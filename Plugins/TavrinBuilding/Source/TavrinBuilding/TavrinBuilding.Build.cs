// Build rules of the building plug-in's runtime module.
using UnrealBuildTool;

public class TavrinBuilding : ModuleRules
{
	public TavrinBuilding(ReadOnlyTargetRules Target) : base(Target)
	{
		PCHUsage = PCHUsageMode.UseExplicitOrSharedPCHs;

		// Headers include each other by their path below the module folder ("Data/TavrinTypes.h").
		PublicIncludePaths.Add(ModuleDirectory);

		PublicDependencyModuleNames.AddRange(new string[]
		{
			"Core",
			"CoreUObject",
			"Engine",
			"DeveloperSettings",
			"InputCore",
			"NetCore",
			"UMG",
			"Slate",
			"SlateCore"
		});
	}
}
