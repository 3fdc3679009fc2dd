#include "TavrinDemoPawn.h"

#include "Components/SceneComponent.h"

ATavrinDemoPawn::ATavrinDemoPawn()
{
	RootComponent = CreateDefaultSubobject<USceneComponent>(TEXT("Root"));
	Builder = CreateDefaultSubobject<UTavrinBuilderComponent>(TEXT("Builder"));
	Melee = CreateDefaultSubobject<UTavrinMeleeComponent>(TEXT("Melee"));
}

ATavrinDemoGameMode::ATavrinDemoGameMode()
{
	DefaultPawnClass = ATavrinDemoPawn::StaticClass();
}
