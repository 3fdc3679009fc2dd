/*
 * Works out who a builder is, which pieces it can choose from, and when its per-frame work runs.
 * The component may sit on a pawn or on a controller, and the helpers here hide the difference
 * from the rest of the class. Identity comes from an override or the player state and can be asked
 * for on any machine, while aiming, the wheel and the ghost run only for the local player.
 * BeginPlay registers the piece set with the subsystem, the tick refreshes aim before placement
 * and ghost, and EndPlay removes the previews.
 */
#include "Player/TavrinBuilderComponent.h"

#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "GameFramework/Controller.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerState.h"
#include "Kismet/GameplayStatics.h"
#include "Net/UnrealNetwork.h"
#include "Data/TavrinPieceSet.h"
#include "Data/TavrinSettings.h"
#include "World/TavrinBuildingSubsystem.h"

namespace
{
	// The player's unique net id as a string, else "Player" and the numeric id; empty without a
	// player state.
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
			// Without a usable net id the numeric one stands in, so numeric id 7 gives "Player7".
			Id = FString::Printf(TEXT("Player%d"), PlayerState->GetPlayerId());
		}
		return Id;
	}
}

UTavrinBuilderComponent::UTavrinBuilderComponent()
{
	PrimaryComponentTick.bCanEverTick = true;
	PrimaryComponentTick.bStartWithTickEnabled = true;
	SetIsReplicatedByDefault(true);
	TestResourcesHint = NSLOCTEXT("Tavrin", "TestResourcesHint", "Not enough resources - press [F3] for more, or [F2] for free building");
}

void UTavrinBuilderComponent::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
	Super::GetLifetimeReplicatedProps(OutLifetimeProps);
	// The team and the id override are inputs of GetBuilderId, so clients need the server's values
	// to arrive at the same identity.
	DOREPLIFETIME(UTavrinBuilderComponent, TeamId);
	DOREPLIFETIME(UTavrinBuilderComponent, PlayerIdOverride);
	DOREPLIFETIME(UTavrinBuilderComponent, bAllowTestResources);
	DOREPLIFETIME(UTavrinBuilderComponent, bFreeBuild);
}

// ---- Identity ----

FTavrinBuilderId UTavrinBuilderComponent::GetBuilderId_Implementation() const
{
	FTavrinBuilderId Who;
	Who.TeamId = TeamId;
	// The override wins over the player state, but the team set above is kept with it.
	if (!PlayerIdOverride.IsEmpty())
	{
		Who.PlayerId = PlayerIdOverride;
		return Who;
	}
	// A pawn speaks for its player; the owning controller only when there is no pawn.
	const APlayerState* PlayerState = nullptr;
	if (const APawn* Pawn = GetBuilderPawn())
	{
		PlayerState = Pawn->GetPlayerState();
	}
	else if (const AController* Controller = Cast<AController>(GetOwner()))
	{
		PlayerState = Controller->GetPlayerState<APlayerState>();
	}
	Who.PlayerId = PlayerIdOf(PlayerState);
	return Who;
}

// Finds the identity of any actor, with or without a builder component. A null actor gives a
// default id; one without a builder gets an id from its player state, with the team left at its
// default.
FTavrinBuilderId UTavrinBuilderComponent::GetBuilderIdForActor(const AActor* Actor)
{
	FTavrinBuilderId Who;
	if (!Actor)
	{
		return Who;
	}
	const APawn* Pawn = Cast<APawn>(Actor);
	const AController* Controller = Pawn ? Pawn->GetController() : Cast<AController>(Actor);

	// The actor's own component comes first, then its controller's, then that of the controller's
	// pawn, so a pawn and its controller lead to the same builder when only one of them carries
	// it.
	const UTavrinBuilderComponent* Builder = Actor->FindComponentByClass<UTavrinBuilderComponent>();
	if (!Builder && Controller)
	{
		Builder = Controller->FindComponentByClass<UTavrinBuilderComponent>();
		if (!Builder && Controller->GetPawn())
		{
			Builder = Controller->GetPawn()->FindComponentByClass<UTavrinBuilderComponent>();
		}
	}
	if (Builder)
	{
		// Through the event, so that a script override is what every access test sees.
		return Builder->GetBuilderId();
	}

	const APlayerState* PlayerState = Pawn ? Pawn->GetPlayerState() : nullptr;
	if (!PlayerState && Controller)
	{
		PlayerState = Controller->GetPlayerState<APlayerState>();
	}
	Who.PlayerId = PlayerIdOf(PlayerState);
	return Who;
}

APawn* UTavrinBuilderComponent::GetBuilderPawn() const
{
	AActor* Owner = GetOwner();
	if (APawn* Pawn = Cast<APawn>(Owner))
	{
		return Pawn;
	}
	if (const AController* Controller = Cast<AController>(Owner))
	{
		return Controller->GetPawn();
	}
	return nullptr;
}

// True only on the machine that controls the owner. An owner that is neither pawn nor controller
// is never local, so it gets no tick work and no interface sounds.
bool UTavrinBuilderComponent::IsLocalBuilder() const
{
	const AActor* Owner = GetOwner();
	if (const APawn* Pawn = Cast<APawn>(Owner))
	{
		return Pawn->IsLocallyControlled();
	}
	if (const AController* Controller = Cast<AController>(Owner))
	{
		return Controller->IsLocalController();
	}
	return false;
}

// ---- Settings and piece set ----

float UTavrinBuilderComponent::GetReach() const
{
	// Zero or a negative distance on the component means "use the project setting".
	return MaxBuildDistance > 0.0f ? MaxBuildDistance : UTavrinSettings::Get()->MaxBuildDistance;
}

bool UTavrinBuilderComponent::CanUseTestResources() const
{
	return bAllowTestResources || UTavrinSettings::Get()->bAllowTestResources;
}

UTavrinPieceSet* UTavrinBuilderComponent::GetPieceSet() const
{
	if (PieceSet)
	{
		return PieceSet;
	}
	// Blocks until the default set is loaded if it is not in memory yet. The result is null when
	// none is configured, which callers have to test for.
	return UTavrinSettings::Get()->DefaultPieceSet.LoadSynchronous();
}

TArray<FTavrinCategory> UTavrinBuilderComponent::GetCategories() const
{
	const UTavrinPieceSet* Set = GetPieceSet();
	return Set ? Set->GetUsedCategories() : TArray<FTavrinCategory>();
}

TArray<UTavrinPieceDefinition*> UTavrinBuilderComponent::GetPiecesInCurrentCategory() const
{
	const UTavrinPieceSet* Set = GetPieceSet();
	return Set ? Set->GetPiecesInCategory(CurrentCategory) : TArray<UTavrinPieceDefinition*>();
}

void UTavrinBuilderComponent::PlayUISound(ETavrinSoundKind Kind)
{
	if (!bPlayUISounds || !IsLocalBuilder())
	{
		return;
	}
	if (USoundBase* Sound = UTavrinPieceSet::GetSound(GetPieceSet(), Kind))
	{
		UGameplayStatics::PlaySound2D(this, Sound, 1.0f, 1.0f, 0.0f);
	}
}

// ---- Lifecycle ----

void UTavrinBuilderComponent::BeginPlay()
{
	Super::BeginPlay();
	// Overwrites whatever bGridSnap held before play began, so the project setting decides the
	// starting state.
	bGridSnap = UTavrinSettings::Get()->bGridSnapByDefault;
	if (UTavrinBuildingSubsystem* Subsystem = UTavrinBuildingSubsystem::Get(this))
	{
		if (UTavrinPieceSet* Set = GetPieceSet())
		{
			// Look-ups by piece id find this builder's pieces too; the configured sets are
			// loaded before it, so the default set stays first.
			Subsystem->AddPieceSet(Set);
		}
	}
}

void UTavrinBuilderComponent::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	// The ghost, the ward areas and the previews of unsettled predictions are taken down before
	// the base class ends play.
	HideGhost();
	UpdateWardAreas(false);
	for (const FTavrinLocalPrediction& Prediction : PredictedPieces)
	{
		if (Prediction.Preview)
		{
			Prediction.Preview->DestroyComponent();
		}
	}
	PredictedPieces.Empty();
	// Nothing may keep a destroyed preview alive.
	PredictedComponents.Empty();
	Super::EndPlay(EndPlayReason);
}

void UTavrinBuilderComponent::TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction)
{
	Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
	// Aim, ghost and wheel belong to the player at this machine; a server does none of it for a
	// remote player.
	if (!IsLocalBuilder())
	{
		return;
	}
	// Runs outside build mode too, because use prompts and locks are needed there. It comes first
	// so that the steps below work with this frame's target.
	UpdateAim();
	UpdateWheel(DeltaTime);
	// A deadline of 0 means that no keypad prompt is waiting.
	if (KeypadPromptDeadline > 0.0f && GetWorld())
	{
		UpdateKeypadPrompt();
	}
	if (bBuildMode)
	{
		// Build mode can be on with nothing selected yet. If this finds no piece either,
		// UpdatePlacement copes with the null and clears the placement.
		if (!SelectedPiece)
		{
			SelectFirstCategory();
		}
		if (ToolMode == ETavrinToolMode::Place)
		{
			// Must precede UpdateGhost, so that CurrentPlacement is this frame's by then. In the
			// other tool modes it keeps its last value, which GetCurrentResult ignores.
			UpdatePlacement();
		}
		UpdateGhost();
		UpdateWardAreas(bShowWardAreas);
	}
	// Predictions settle in and out of build mode.
	ReconcilePredictedPieces();
}
