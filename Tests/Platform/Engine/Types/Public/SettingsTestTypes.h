// Settings classes that differ only in how their settings page is named.
#pragma once

#include "CoreMinimal.h"
#include "Engine/DeveloperSettings.h"
#include "SettingsTestTypes.generated.h"

UCLASS(config = Game, defaultconfig)
class UTestGameSettings : public UDeveloperSettings
{
	GENERATED_BODY()

public:
	UPROPERTY(config, EditAnywhere, Category = "Test")
	int32 Level = 1;
};

UCLASS(config = Engine)
class UTestEngineSettings : public UDeveloperSettings
{
	GENERATED_BODY()
};

UCLASS(config = EditorPerProjectUserSettings)
class UTestEditorSettings : public UDeveloperSettings
{
	GENERATED_BODY()
};

// Reads the same config as UTestGameSettings but names its page itself: the constructor sets the
// category to Plugins and the section to Renamed, while the other classes here set neither.
UCLASS(config = Game)
class UTestRenamedSettings : public UDeveloperSettings
{
	GENERATED_BODY()

public:
	UTestRenamedSettings(const FObjectInitializer& ObjectInitializer);
};
