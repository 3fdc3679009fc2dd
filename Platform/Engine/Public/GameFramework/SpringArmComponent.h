// A boom that holds its children at a distance behind its own location, pulled in when something
// blocks the way: a camera attached to its end socket (SocketName) follows the arm.
//
// Each tick (after the owner has moved and turned) the arm takes its rotation (the owning pawn's view
// rotation with bUsePawnControlRotation, else its own), places the end TargetArmLength behind its
// location plus TargetOffset, shifted by SocketOffset in the arm's rotated frame, and, with
// bDoCollisionTest, sweeps a sphere of ProbeSize on ProbeChannel (ignoring its owner) from the origin
// to that end and puts the end where the sphere stopped. There is no lag.
#pragma once

#include "CoreMinimal.h"
#include "Components/SceneComponent.h"
#include "Engine/EngineTypes.h"
#include "SpringArmComponent.generated.h"

UCLASS(ClassGroup=Camera, meta=(BlueprintSpawnableComponent))
class ENGINE_API USpringArmComponent : public USceneComponent
{
	GENERATED_BODY()

public:
	USpringArmComponent();

	/** The arm's natural length, when nothing blocks it. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category=Camera)
	float TargetArmLength = 300.f;

	/** Offset of the end, in the arm's rotated frame. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category=Camera)
	FVector SocketOffset = FVector::ZeroVector;

	/** Offset of the arm's origin, in world space. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category=Camera)
	FVector TargetOffset = FVector::ZeroVector;

	/** The radius of the sphere that probes for blocking geometry. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category=CameraCollision)
	float ProbeSize = 12.f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category=CameraCollision)
	TEnumAsByte<ECollisionChannel> ProbeChannel = ECC_Camera;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category=CameraCollision)
	bool bDoCollisionTest = true;

	/** The arm turns with the owning pawn's view rotation. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category=CameraSettings)
	bool bUsePawnControlRotation = false;

	/** Which axes of the attached rotation the arm keeps (off: the relative rotation's axis). */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category=CameraSettings)
	bool bInheritPitch = true;
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category=CameraSettings)
	bool bInheritYaw = true;
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category=CameraSettings)
	bool bInheritRoll = true;

	/** The name of the socket at the end of the arm. */
	static const FName SocketName;

	/** The rotation the arm points along: see bUsePawnControlRotation and the bInherit flags. */
	FRotator GetTargetRotation() const;
	/** Where the end would be if nothing blocked it. */
	FVector GetUnfixedCameraPosition() const { return UnfixedCameraPosition; }
	/** Whether the probe pulled the end in. */
	bool IsCollisionFixApplied() const { return bIsCameraFixed; }

	virtual void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;
	virtual bool HasAnySockets() const override { return true; }
	virtual bool DoesSocketExist(FName InSocketName) const override { return InSocketName == SocketName; }
	virtual FTransform GetSocketTransform(FName InSocketName, ERelativeTransformSpace TransformSpace = RTS_World) const override;

protected:
	virtual void OnRegister() override;
	/** Places the end (see above) and moves the children attached to it. */
	virtual void UpdateDesiredArmLocation(bool bDoTrace, bool bDoLocationLag, bool bDoRotationLag, float DeltaTime);

private:
	FVector RelativeSocketLocation = FVector::ZeroVector;
	FQuat RelativeSocketRotation = FQuat::Identity;
	FVector UnfixedCameraPosition = FVector::ZeroVector;
	bool bIsCameraFixed = false;
};
