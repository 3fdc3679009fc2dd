/*
 * StartsGiven picks the start and goes up only after Super::RestartPlayer returns, so a start
 * looked up during that call still uses the old number.
 */
#include "TavrinDemoSessionGameMode.h"
#include "TavrinDemoMap.h"

#include "Player/TavrinExampleCharacter.h"

ATavrinDemoSessionGameMode::ATavrinDemoSessionGameMode()
{
	DefaultPawnClass = ATavrinExampleCharacter::StaticClass();
}

FTransform ATavrinDemoSessionGameMode::FindPlayerStartTransform(AController* /*Player*/) const
{
	return FTransform(TavrinDemoMap::PlayerStart(StartsGiven));
}

void ATavrinDemoSessionGameMode::RestartPlayer(AController* NewPlayer)
{
	Super::RestartPlayer(NewPlayer);
	++StartsGiven;
}
