// The controller of a human player; local in standalone.
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Controller.h"
#include "Engine/EngineBaseTypes.h"
#include "InputCoreTypes.h"
#include "PlayerController.generated.h"

class UGameViewportClient;
class UPlayerInput;
class APlayerCameraManager;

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

	/**
	 * Where the player sees from: the view point a test fixed, when one is set; else the camera's
	 * (the view target's first active camera component, else its eyes), computed now.
	 */
	virtual void GetPlayerViewPoint(FVector& OutLocation, FRotator& OutRotation) const override;

	virtual void PostInitializeComponents() override;

	/** The local player's key states and frame input; made when the controller first acts as a local player's. */
	UPROPERTY(Transient)
	UPlayerInput* PlayerInput = nullptr;

	/** The player's camera, made with the controller on every machine that has the controller. */
	UPROPERTY(Transient, BlueprintReadOnly, Category=PlayerController)
	APlayerCameraManager* PlayerCameraManager = nullptr;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category=PlayerController)
	TSubclassOf<APlayerCameraManager> PlayerCameraManagerClass;

	/** Degrees of the control rotation per unit of look input. */
	UPROPERTY(EditAnywhere, Category=PlayerController)
	float InputYawScale = 2.5f;
	UPROPERTY(EditAnywhere, Category=PlayerController)
	float InputPitchScale = -2.5f;
	UPROPERTY(EditAnywhere, Category=PlayerController)
	float InputRollScale = 1.f;

	/** The look input gathered this frame; UpdateRotation turns it into the control rotation and spends it. */
	UPROPERTY(Transient)
	FRotator RotationInput = FRotator::ZeroRotator;

	UFUNCTION(BlueprintCallable, Category="Game|Player")
	virtual void AddYawInput(float Val);
	UFUNCTION(BlueprintCallable, Category="Game|Player")
	virtual void AddPitchInput(float Val);
	UFUNCTION(BlueprintCallable, Category="Game|Player")
	virtual void AddRollInput(float Val);

	/** Whether a local player holds the key, as of this controller's last input tick. */
	bool IsInputKeyDown(FKey Key) const;
	/** Releases every key the player holds (UPlayerInput::FlushPressedKeys); the viewport calls it when the game loses the keyboard focus. */
	virtual void FlushPressedKeys();

	/** The actor the player views through (the camera's target; the controller itself without a camera). */
	AActor* GetViewTarget() const;
	virtual void SetViewTarget(AActor* NewViewTarget);

	/** Makes PlayerInput for a local player. */
	virtual void InitInputSystem();
	/** Makes PlayerCameraManager of PlayerCameraManagerClass (APlayerCameraManager when unset). */
	virtual void SpawnPlayerCameraManager();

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
	/**
	 * An axis movement the viewport did not use: added to the key's value for this controller's next
	 * tick, where every axis binding runs with its key's value (0 when nothing came). A value that
	 * is not finite is dropped. False for a controller that is not a local player's.
	 */
	virtual bool InputAxis(FKey Key, float Delta, float DeltaTime, int32 NumSamples, bool bGamepad);

	/** A local player's controller runs PlayerTick before Tick; its pawn ticks after it. */
	virtual void TickActor(float DeltaTime, ELevelTick TickType, FActorTickFunction& ThisTickFunction) override;
	/**
	 * The local player's part of the frame: the input kept since the last tick runs its bindings,
	 * then the frame's look input turns the control rotation (and the pawn, as it asks).
	 */
	virtual void PlayerTick(float DeltaTime);
	/** Adds the frame's look input to the control rotation, within the camera's limits, and faces the pawn. */
	virtual void UpdateRotation(float DeltaTime);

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
	/** The input component, the tick order and the view target follow the pawn held now. */
	void UpdatePawnFollowing();
	TWeakObjectPtr<APawn> TickDependencyPawn;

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
