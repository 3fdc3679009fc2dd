#include "TavrinDemoPawn.h"

#include "Components/SceneComponent.h"

ATavrinDemoPawn::ATavrinDemoPawn()
{
	RootComponent = CreateDefaultSubobject<USceneComponent>(TEXT("Root"));
}

ATavrinDemoGameMode::ATavrinDemoGameMode()
{
	DefaultPawnClass = ATavrinDemoPawn::StaticClass();
}
