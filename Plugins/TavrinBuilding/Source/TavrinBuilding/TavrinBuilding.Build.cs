// Build rules of the building plug-in's runtime module.
using UnrealBuildTool;

public class TavrinBuilding : ModuleRules
{
	public TavrinBuilding(ReadOnlyTargetRules Target) : base(Target)
	{
		// The module is written in C++17, which differs from the engine's shared precompiled header:
		// it builds with a precompiled header of its own.
		CppStandard = CppStandardVersion.Cpp17;
		PCHUsage = PCHUsageMode.NoSharedPCHs;
		PrivatePCHHeaderFile = "TavrinBuildingPrivatePCH.h";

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
