#include "Player/TavrinBuilderComponent.h"

#include "GameFramework/Actor.h"
#include "GameFramework/Controller.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerState.h"

namespace
{
	// The player's unique net id as a string, else "Player" and the numeric id.
	FString PlayerIdOf(const APlayerState* PlayerState)
	{
		if (!PlayerState)
		{
			return FString();
		}
		FString Id;
		if (PlayerState->GetUniqueId().IsValid())
		{
			Id = PlayerState->GetUniqueId().ToString();
		}
		if (Id.IsEmpty())
		{
			Id = FString::Printf(TEXT("Player%d"), PlayerState->GetPlayerId());
		}
		return Id;
	}
}

FTavrinBuilderId UTavrinBuilderComponent::GetBuilderIdForActor(const AActor* Actor)
{
	FTavrinBuilderId Who;
	if (!Actor)
	{
		return Who;
	}
	const APawn* Pawn = Cast<APawn>(Actor);
	const AController* Controller = Pawn ? Pawn->GetController() : Cast<AController>(Actor);
	const APlayerState* PlayerState = Pawn ? Pawn->GetPlayerState() : nullptr;
	if (!PlayerState && Controller)
	{
		PlayerState = Controller->GetPlayerState<APlayerState>();
	}
	Who.PlayerId = PlayerIdOf(PlayerState);
	return Who;
}
