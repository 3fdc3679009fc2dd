// The demonstration game's player: an engine character with a first- and a third-person camera, a
// body, an axe held in the first-person view, and the framework's builder, melee and resource
// components. It is also the reference for wiring the framework into a game: on the owning machine
// it makes the build HUD, binds the whole keyboard, mouse and gamepad scheme directly by key (no
// input mappings come from config), animates the axe from the melee swing and gathers resources
// from piles through a server call.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Templates/SubclassOf.h"
#include "Camera/CameraComponent.h"
#include "Components/StaticMeshComponent.h"
#include "GameFramework/Character.h"
#include "GameFramework/SpringArmComponent.h"
#include "InputCoreTypes.h"
#include "Player/TavrinBuilderComponent.h"
#include "Player/TavrinMeleeComponent.h"
#include "Player/TavrinResourceComponent.h"
#include "UI/TavrinBuildHUDWidget.h"
#include "TavrinExampleCharacter.generated.h"

class AActor;
class APlayerController;
class UInputComponent;
class USoundBase;

UCLASS()
class TAVRINBUILDING_API ATavrinExampleCharacter : public ACharacter
{
	GENERATED_BODY()

public:
	ATavrinExampleCharacter();

	UPROPERTY(VisibleAnywhere, BlueprintReadOnly, Category = "Tavrin|Character")
	UTavrinBuilderComponent* Builder = nullptr;

	// Starts with Wood 600, Stone 300 and IronIngot 80.
	UPROPERTY(VisibleAnywhere, BlueprintReadOnly, Category = "Tavrin|Character")
	UTavrinResourceComponent* Resources = nullptr;

	UPROPERTY(VisibleAnywhere, BlueprintReadOnly, Category = "Tavrin|Character")
	UCameraComponent* FirstPersonCamera = nullptr;

	UPROPERTY(VisibleAnywhere, BlueprintReadOnly, Category = "Tavrin|Character")
	USpringArmComponent* CameraBoom = nullptr;

	// On the boom's end; inactive until the third-person view is chosen.
	UPROPERTY(VisibleAnywhere, BlueprintReadOnly, Category = "Tavrin|Character")
	UCameraComponent* ThirdPersonCamera = nullptr;

	UPROPERTY(VisibleAnywhere, BlueprintReadOnly, Category = "Tavrin|Character")
	UTavrinMeleeComponent* Melee = nullptr;

	// Held in the first-person view in both views; a game assigns its mesh.
	UPROPERTY(VisibleAnywhere, BlueprintReadOnly, Category = "Tavrin|Character")
	UStaticMeshComponent* Axe = nullptr;

	// The axe may be shown; it still hides in build mode and without a mesh.
	UPROPERTY(EditAnywhere, Category = "Tavrin|Character")
	bool bShowAxe = true;

	// Seen by its owner only in the third-person view; a game assigns its mesh.
	UPROPERTY(VisibleAnywhere, BlueprintReadOnly, Category = "Tavrin|Character")
	UStaticMeshComponent* Body = nullptr;

	UPROPERTY(EditAnywhere, Category = "Tavrin|Character")
	TSubclassOf<UTavrinBuildHUDWidget> HUDClass;

	UPROPERTY(EditAnywhere, Category = "Tavrin|Character")
	bool bShowTutorial = true;

	UPROPERTY(EditAnywhere, Category = "Tavrin|Character")
	bool bStartThirdPerson = false;

	// Played on the gathering player's machine as soon as its use trace hits a pile.
	UPROPERTY(EditAnywhere, Category = "Tavrin|Character")
	USoundBase* GatherSound = nullptr;

protected:
	// Made on the owning machine only, by the first tick that can make it.
	UPROPERTY(Transient)
	UTavrinBuildHUDWidget* HUDWidget = nullptr;

public:
	UFUNCTION(BlueprintPure, Category = "Tavrin|Character")
	UTavrinBuildHUDWidget* GetHUDWidget() const { return HUDWidget; }

	// The builder exists and free build is on.
	UFUNCTION(BlueprintPure, Category = "Tavrin|Character")
	bool IsCreative() const;

	UFUNCTION(BlueprintCallable, Category = "Tavrin|Character")
	void SetThirdPerson(bool bEnabled);

	// The server adds the pile's items when the pile is within 1200 units by its own positions.
	// Nothing is answered: the gatherer sees its resources replicate.
	UFUNCTION(Server, Reliable)
	void ServerGather(AActor* Pile);

	virtual void ServerGather_Implementation(AActor* Pile);

	// ---- Native ----

	// Along the controller's yaw; stick noise of 0.05 or less moves nothing.
	void MoveForward(float Value);
	void MoveRight(float Value);

	// The use key: uses what the builder aims at, else gathers from the pile under the view.
	void UseOrGather();

	// Shows or hides the axe and poses it from the melee swing, about its pose at begin play.
	void UpdateAxePose();

	// Engine overrides.
	virtual void BeginPlay() override;
	virtual void EndPlay(const EEndPlayReason::Type EndPlayReason) override;
	virtual void Tick(float DeltaSeconds) override;

protected:
	virtual void SetupPlayerInputComponent(UInputComponent* PlayerInputComponent) override;

private:
	// The HUD for the local player, once the controller, class and world allow it.
	void CreateHUD();

	// W, S, D and A as they are held this frame, a little slower without LeftShift.
	void MovePolled();

	// Steers the open wheel with the right stick's position of this frame.
	void SteerWheel();

	// ---- Key handlers: each reads the builder's flags when it runs ----

	void LookMouseX(float Value);
	void LookMouseY(float Value);
	void LookStickX(float Value);
	void LookStickY(float Value);
	void ConfirmOrJump();
	void ToggleBuildKey();
	void BackOrToggleBuild();
	void PrimaryKey();
	void SecondaryKey();
	void WheelKeyDown();
	void WheelKeyUp();
	void RotateKey();
	void PreviousPieceKey();
	void NextPieceKey();
	void NextTierKey();
	void ToolModeKey();
	void GridSnapKey();
	void RaiseKey();
	void LowerKey();
	void ToggleViewKey();
	void HelpKey();
	void FreeBuildKey();
	void TestResourcesKey();
	void SkipUpkeepKey();
	void KeypadKey();
	void PointerKeyPressed();
	void PointerKeyReleased();
	void SlotKey(FKey Key);

	// ---- Reading the builder; a missing builder reads as all flags clear ----

	UTavrinBuilderComponent* GetLiveBuilder() const;
	bool IsUIOpen() const;
	bool IsWheelOpen() const;
	bool IsInBuildMode() const;

	// The controller when it is a player controller.
	APlayerController* GetPlayerController() const;

	// -1 while the controller holds LeftShift down, else +1.
	int32 GetShiftDirection() const;

	// ---- Native state ----

	bool bThirdPerson = false;

	// The right stick while the wheel is open; set by this frame's axis bindings, cleared every tick.
	FVector2D GamepadWheelStick = FVector2D(0.0f, 0.0f);

	// The axe's relative transform at begin play; the swing poses it about this.
	FTransform AxeRestTransform = FTransform::Identity;
};
