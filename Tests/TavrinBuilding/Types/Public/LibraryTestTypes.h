// Stand-ins for the building library's and the damage funnel's tests: a builder whose player is an
// admin, as a project's override of the builder id may make one.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Player/TavrinBuilderComponent.h"
#include "LibraryTestTypes.generated.h"

UCLASS()
class UAdminBuilderComponent : public UTavrinBuilderComponent
{
	GENERATED_BODY()

public:
	virtual FTavrinBuilderId GetBuilderId_Implementation() const override;
};
