/*
 * Creates a build HUD for a controller's pawn, returning null before anything is made if the pawn,
 * the world or the net mode does not fit, and otherwise setting it up before it goes on screen.
 */
#include "TavrinDemoHUD.h"

#include "Blueprint/UserWidget.h"
#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "Player/TavrinBuilderComponent.h"
#include "UI/TavrinBuildHUDWidget.h"

namespace TavrinDemoHUD
{
	UTavrinBuildHUDWidget* Make(APlayerController* Controller, bool bShowTutorial)
	{
		APawn* Pawn = Controller ? Controller->GetPawn() : nullptr;
		const UWorld* World = Controller ? Controller->GetWorld() : nullptr;
		if (!Pawn || !Pawn->IsLocallyControlled() || !World || World->GetNetMode() == NM_DedicatedServer)
		{
			return nullptr;
		}
		UTavrinBuildHUDWidget* HUD = Cast<UTavrinBuildHUDWidget>(CreateWidget<UUserWidget>(Controller, UTavrinBuildHUDWidget::StaticClass()));
		if (!HUD)
		{
			return nullptr;
		}
		HUD->bShowTutorial = bShowTutorial;
		HUD->SetBuilder(Pawn->FindComponentByClass<UTavrinBuilderComponent>());
		// The default steps are a fallback: a widget class that already brings its own keeps them.
		if (bShowTutorial && HUD->TutorialSteps.Num() == 0)
		{
			HUD->UseDefaultTutorial();
		}
		HUD->AddToViewport(0);
		Controller->SetInputMode(FInputModeGameOnly());
		Controller->bShowMouseCursor = false;
		return HUD;
	}
}
