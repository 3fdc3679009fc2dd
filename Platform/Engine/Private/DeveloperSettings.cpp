/*
 * Decides where a settings class is listed, as a container, a category and a section. Category and
 * section can be set explicitly; otherwise they are derived, like the container, from the config
 * name or the name of the object's actual class. A class with config name "Input" and nothing set
 * gives "Project", "Engine" and its own class name.
 */
#include "Engine/DeveloperSettings.h"

#include "UObject/Class.h"

UDeveloperSettings::UDeveloperSettings(const FObjectInitializer& ObjectInitializer)
	: Super(ObjectInitializer)
	, CategoryName(NAME_None)
	, SectionName(NAME_None)
{
}

UDeveloperSettings::UDeveloperSettings()
	: CategoryName(NAME_None)
	, SectionName(NAME_None)
{
}

FName UDeveloperSettings::GetContainerName() const
{
	// Static, so the names are built once, on the first call.
	static const FName ProjectName(TEXT("Project"));
	static const FName EditorName(TEXT("Editor"));
	static const FName EditorSettingsName(TEXT("EditorSettings"));
	static const FName EditorPerProjectUserSettingsName(TEXT("EditorPerProjectUserSettings"));

	const FName ConfigName = GetClass()->ClassConfigName;
	if (ConfigName == EditorSettingsName || ConfigName == EditorPerProjectUserSettingsName)
	{
		return EditorName;
	}
	return ProjectName;
}

FName UDeveloperSettings::GetCategoryName() const
{
	static const FName GeneralName(TEXT("General"));
	static const FName GameName(TEXT("Game"));
	static const FName EngineName(TEXT("Engine"));
	static const FName InputName(TEXT("Input"));
	static const FName EditorName(TEXT("Editor"));
	static const FName EditorSettingsName(TEXT("EditorSettings"));
	static const FName EditorPerProjectUserSettingsName(TEXT("EditorPerProjectUserSettings"));
	static const FName EditorLayoutName(TEXT("EditorLayout"));
	static const FName EditorKeyBindingsName(TEXT("EditorKeyBindings"));

	// An explicit category wins over everything the config name would give.
	if (CategoryName != NAME_None)
	{
		return CategoryName;
	}
	const FName ConfigName = GetClass()->ClassConfigName;
	// Input settings have no category of their own and are listed under "Engine".
	if (ConfigName == EngineName || ConfigName == InputName)
	{
		return EngineName;
	}
	if (ConfigName == EditorSettingsName || ConfigName == EditorPerProjectUserSettingsName)
	{
		return GeneralName;
	}
	if (ConfigName == EditorName || ConfigName == EditorLayoutName || ConfigName == EditorKeyBindingsName)
	{
		return EditorName;
	}
	if (ConfigName == GameName)
	{
		return GameName;
	}
	// An unrecognized config name also ends up here, so the result is not empty.
	return EngineName;
}

FName UDeveloperSettings::GetSectionName() const
{
	if (SectionName != NAME_None)
	{
		return SectionName;
	}
	return GetClass()->GetFName();
}
