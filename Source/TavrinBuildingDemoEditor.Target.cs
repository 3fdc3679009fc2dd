// The editor build of the demonstration game.
using UnrealBuildTool;
using System.Collections.Generic;

public class TavrinBuildingDemoEditorTarget : TargetRules
{
	public TavrinBuildingDemoEditorTarget(TargetInfo Target) : base(Target)
	{
		Type = TargetType.Editor;
		DefaultBuildSettings = BuildSettingsVersion.V2;
		ExtraModuleNames.Add("TavrinDemo");
	}
}
