// Build rules of the demonstration game's primary module.
using UnrealBuildTool;

public class TavrinDemo : ModuleRules
{
	public TavrinDemo(ReadOnlyTargetRules Target) : base(Target)
	{
		PCHUsage = PCHUsageMode.UseExplicitOrSharedPCHs;

		PublicDependencyModuleNames.AddRange(new string[]
		{
			"Core",
			"CoreUObject",
			"Engine",
			"TavrinBuilding"
		});
	}
}
