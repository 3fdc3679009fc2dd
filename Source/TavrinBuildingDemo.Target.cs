// The demonstration game as a standalone game, listen server or client.
using UnrealBuildTool;
using System.Collections.Generic;

public class TavrinBuildingDemoTarget : TargetRules
{
	public TavrinBuildingDemoTarget(TargetInfo Target) : base(Target)
	{
		Type = TargetType.Game;
		DefaultBuildSettings = BuildSettingsVersion.V2;
		ExtraModuleNames.Add("TavrinDemo");
	}
}
