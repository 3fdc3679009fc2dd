// The controller of a human player; local in standalone.
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Controller.h"
#include "Engine/EngineBaseTypes.h"
#include "InputCoreTypes.h"
#include "PlayerController.generated.h"

class UGameViewportClient;

/** How the player's viewport shares keys and the mouse between the game and its widgets. */
struct ENGINE_API FInputModeDataBase
{
	virtual ~FInputModeDataBase() = default;

	/** The name "showdebug input" prints for this mode. */
	virtual const FString& GetDebugDisplayName() const = 0;

protected:
	friend class APlayerController;

	/** Sets the viewport up for this mode; the player controller calls it for its own viewport. */
	virtual void ApplyInputMode(UGameViewportClient& GameViewportClient) const = 0;

	/** Gives the keyboard focus back to the game (no widget holds it). */
	static void FocusGame(UGameViewportClient& GameViewportClient);
	/** Lets go of the mouse the viewport holds. */
	static void ReleaseMouse(UGameViewportClient& GameViewportClient);
};

/** Only the player controller answers input: the game takes the focus, the viewport holds the mouse. */
struct ENGINE_API FInputModeGameOnly : public FInputModeDataBase
{
	/** Whether the mouse down that makes the viewport hold the mouse is kept from the player (default true). */
	FInputModeGameOnly& SetConsumeCaptureMouseDown(bool InConsumeCaptureMouseDown)
	{
		bConsumeCaptureMouseDown = InConsumeCaptureMouseDown;
		return *this;
	}

	virtual const FString& GetDebugDisplayName() const override;

protected:
	bool bConsumeCaptureMouseDown = true;

	virtual void ApplyInputMode(UGameViewportClient& GameViewportClient) const override;
};

/**
 * Widgets answer input first and the player controller gets what they leave; the focus stays where
 * it is. The viewport holds the mouse only while a button is down over it.
 */
struct ENGINE_API FInputModeGameAndUI : public FInputModeDataBase
{
	FInputModeGameAndUI& SetLockMouseToViewportBehavior(EMouseLockMode InMouseLockMode)
	{
		MouseLockMode = InMouseLockMode;
		return *this;
	}
	/** Whether the cursor hides while a mouse down holds the mouse (default true). */
	FInputModeGameAndUI& SetHideCursorDuringCapture(bool InHideCursorDuringCapture)
	{
		bHideCursorDuringCapture = InHideCursorDuringCapture;
		return *this;
	}

	virtual const FString& GetDebugDisplayName() const override;

protected:
	EMouseLockMode MouseLockMode = EMouseLockMode::DoNotLock;
	bool bHideCursorDuringCapture = true;

	virtual void ApplyInputMode(UGameViewportClient& GameViewportClient) const override;
};

UCLASS()
class ENGINE_API APlayerController : public AController
{
	GENERATED_BODY()

public:
	APlayerController();

	virtual bool IsLocalController() const override { return bIsLocalPlayerController; }
	bool IsLocalPlayerController() const { return bIsLocalPlayerController; }

	/** The view point a test fixed, when one is set, else the controller's rule. */
	virtual void GetPlayerViewPoint(FVector& OutLocation, FRotator& OutRotation) const override;

	/** Sets how this player's viewport shares input between the game and its widgets; local players only. */
	void SetInputMode(const FInputModeDataBase& InData);

	/** Whether the viewport draws the mouse cursor. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category=MouseInterface)
	bool bShowMouseCursor = false;

	/**
	 * A key event the viewport did not use: kept, and run through the bindings of the pawn's input
	 * component at this controller's next tick, in the order the events came. False for a controller
	 * that is not a local player's.
	 */
	virtual bool InputKey(FKey Key, EInputEvent EventType, float AmountDepressed, bool bGamepad);

	/** A local player's controller runs PlayerTick before Tick. */
	virtual void TickActor(float DeltaTime, ELevelTick TickType, FActorTickFunction& ThisTickFunction) override;
	/** The local player's part of the frame: the key events kept since the last tick run their bindings. */
	virtual void PlayerTick(float DeltaTime);

protected:
	virtual void OnPossess(APawn* InPawn) override;
	virtual void OnUnPossess() override;
	virtual void OnRep_Pawn() override;
	/** Runs the bindings for the kept events; while paused only those that run when paused. */
	virtual void ProcessPlayerInput(const float DeltaTime, const bool bGamePaused);

private:
	// Whether the player is local is set by whatever logs it in (the gameplay statics, the network
	// layer); tests fix the view point through FPlayerTestAccess (GameFramework/PlayerTestAccess.h).
	friend class UGameplayStatics;
	friend class UNetDriver;
	friend class FNetworkHost;
	friend struct FPlayerTestAccess;
	friend class APawn;

	/**
	 * Gives the pawn this local player holds its input component (and takes it from the pawn it held
	 * before): on the player's machine both ends of the possession must agree, which on a client is
	 * known only once the pawn's and the controller's references have both arrived.
	 */
	void UpdatePawnInput();

	struct FKeptKeyEvent
	{
		FKey Key;
		TEnumAsByte<EInputEvent> Event = IE_Pressed;
	};
	TArray<FKeptKeyEvent> KeptKeyEvents;
	TWeakObjectPtr<APawn> InputPawn;

	void SetIsLocalPlayerController(bool bLocal) { bIsLocalPlayerController = bLocal; }
	/** The engine's ControllerId of the local player, or -1. */
	int32 GetLocalPlayerControllerId() const { return LocalPlayerControllerId; }
	void SetLocalPlayerControllerId(int32 Id) { LocalPlayerControllerId = Id; }
	/** Fixes the view point, as a camera manager would report it. */
	void SetViewPointOverride(const FVector& Location, const FRotator& Rotation);
	void ClearViewPointOverride() { bHasViewPointOverride = false; }

	bool bIsLocalPlayerController = true;
	bool bHasViewPointOverride = false;
	FVector ViewPointLocation = FVector::ZeroVector;
	FRotator ViewPointRotation = FRotator::ZeroRotator;
	int32 LocalPlayerControllerId = -1;
};
