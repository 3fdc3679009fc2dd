// Build rules of the demonstration game's primary module.
using UnrealBuildTool;

public class TavrinDemo : ModuleRules
{
	public TavrinDemo(ReadOnlyTargetRules Target) : base(Target)
	{
		// C++17 like the plug-in, so the module builds with a precompiled header of its own.
		CppStandard = CppStandardVersion.Cpp17;
		PCHUsage = PCHUsageMode.NoSharedPCHs;
		PrivatePCHHeaderFile = "TavrinDemoPrivatePCH.h";

		PublicDependencyModuleNames.AddRange(new string[]
		{
			"Core",
			"CoreUObject",
			"Engine",
			"TavrinBuilding"
		});
	}
}
