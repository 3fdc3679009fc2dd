// The base of a project's settings classes: a config object shown on one page of the settings.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "DeveloperSettings.generated.h"

/**
 * A settings page is named by three parts: its container ("Project"), its category (by default
 * derived from the class's config file, "Game" for config=Game) and its section (by default the
 * class's name without prefix). Subclasses set CategoryName / SectionName in their constructor or
 * override the getters.
 */
UCLASS(Abstract)
class ENGINE_API UDeveloperSettings : public UObject
{
	GENERATED_BODY()

public:
	UDeveloperSettings(const FObjectInitializer& ObjectInitializer);

	/** For subclasses that declare no constructor: the object system supplies the initializer. */
	UDeveloperSettings();

	/** "Project", or "Editor" for the editor's own settings files. */
	virtual FName GetContainerName() const;

	virtual FName GetCategoryName() const;

	virtual FName GetSectionName() const;

protected:
	/** Overrides the category; NAME_None keeps the one derived from the config file. */
	FName CategoryName;

	/** Overrides the section; NAME_None keeps the class's name. */
	FName SectionName;
};
