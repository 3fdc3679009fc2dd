// The actor of door pieces: swings its leaf about a hinge, answers use with the piece's access
// rules, keeps its open state in saves and carries a fitted code lock on the leaf.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Components/SceneComponent.h"
#include "Sound/SoundBase.h"
#include "Data/TavrinPieceActor.h"
#include "World/TavrinLockable.h"
#include "TavrinDoor.generated.h"

UCLASS(Blueprintable)
class TAVRINBUILDING_API ATavrinDoor : public ATavrinPieceActor, public ITavrinLockable
{
	GENERATED_BODY()

public:
	ATavrinDoor();

	// Pivot of the leaf; the piece's mesh hangs from it.
	UPROPERTY(VisibleAnywhere, BlueprintReadOnly, Category = "Door")
	USceneComponent* Hinge = nullptr;

	// Yaw of the leaf when open, in degrees.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Door")
	float OpenAngle = 100.0f;

	// Degrees per second.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Door")
	float SwingSpeed = 260.0f;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Door")
	USoundBase* OpenSound = nullptr;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Door")
	USoundBase* CloseSound = nullptr;

	UFUNCTION(BlueprintPure, Category = "Door")
	bool IsOpen() const { return bOpen; }

	// Door actions belong to the server; elsewhere this does nothing.
	UFUNCTION(BlueprintCallable, BlueprintAuthorityOnly, Category = "Door")
	void SetOpen(bool bNewOpen);

	// Where the hinge stands along the door's Y axis for a definition (or none).
	static float GetHingeOffset(const UTavrinPieceDefinition* InDefinition);

	// Piece actor overrides.
	virtual bool CanUse_Implementation(APawn* Interactor, FText& Prompt) const override;
	virtual void Use_Implementation(APawn* Interactor) override;
	virtual void WriteSaveState_Implementation(TMap<FName, FString>& State) const override;
	virtual void ReadSaveState_Implementation(const TMap<FName, FString>& State) override;
	virtual FTransform GetPreviewTransform(const UTavrinPieceDefinition* InDefinition, const FTransform& PlacementTransform) const override;

	// A door is guarded by the lock fitted to it.
	virtual UTavrinCodeLockComponent* TavrinGetLock_Implementation() const override;

	virtual void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override;
	virtual void Tick(float DeltaSeconds) override;

protected:
	UPROPERTY(ReplicatedUsing = OnRep_Open)
	bool bOpen = false;

	UFUNCTION()
	void OnRep_Open();

	// Current yaw of the hinge relative to the door.
	float LeafYaw = 0.0f;

	virtual void BeginPlay() override;
	virtual void OnRep_Piece() override;
	virtual void AttachLock(AActor* LockActor) override;

private:
	// Starts the swing toward the current state and plays its sound where sounds are heard.
	void StartSwing();

	// Puts the hinge at its offset for the current definition, keeping its rotation.
	void PlaceHinge();

	// Turns the hinge to the resting yaw of the current state, without a swing.
	void SnapLeaf();
};
