// A character's own simulation: walking on floors (following slopes, stepping up, sliding along
// what blocks), falling and jumping, and moving out of geometry it starts inside of.
#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/Character.h"
#include "GameFramework/Controller.h"
#include "Components/CapsuleComponent.h"
#include "Engine/World.h"
#include "CollisionQueryParams.h"
#include "CollisionShape.h"
#include "CharacterNetworkMoves.h"

namespace
{
	/** The gap kept between the capsule and its floor: a floor nearer or farther is corrected to the middle. */
	constexpr float MinFloorDist = 1.9f;
	constexpr float MaxFloorDist = 2.4f;
	constexpr float AvgFloorDist = 2.15f;
	/** Floor sweeps use a slightly thinner capsule, so that a wall beside the character is not its floor. */
	constexpr float FloorSweepRadiusScale = 0.9f;
	// The fastest a fall may get, as PhysFalling applies it.
	constexpr float TerminalVelocity = 4000.f;
	constexpr int32 MaxSimulationIterations = 8;
	/** A floor touched this close to the capsule's rim is an edge the capsule's side rests on, not under it. */
	constexpr float EdgeRejectDistance = 0.15f;

	// Compares horizontal distance only. For a radius of 34 the contact must lie less than 33.85
	// from the capsule's axis.
	bool IsWithinEdgeTolerance(const FVector& CapsuleLocation, const FVector& ImpactPoint, float TestRadius)
	{
		const float Reach = FMath::Max(0.f, TestRadius - EdgeRejectDistance);
		return FVector::DistSquared2D(CapsuleLocation, ImpactPoint) < FMath::Square(Reach);
	}

	// Pawns block movement but are not used as floors or steps. A hit without an actor is no pawn.
	bool IsPawnHit(const FHitResult& Hit)
	{
		return Cast<APawn>(Hit.GetActor()) != nullptr;
	}

	// Copies the primitive's response to each channel, so that a query made for it is blocked by
	// what would block the primitive itself.
	FCollisionResponseParams ResponsesOf(const UPrimitiveComponent& Primitive)
	{
		FCollisionResponseParams Params;
		for (int32 Channel = 0; Channel < ECC_MAX; ++Channel)
		{
			Params.CollisionResponse.SetResponse(static_cast<ECollisionChannel>(Channel), Primitive.GetCollisionResponseToChannel(static_cast<ECollisionChannel>(Channel)));
		}
		return Params;
	}
}

UCharacterMovementComponent::UCharacterMovementComponent()
	: ClientMoves(MakeUnique<FCharacterClientMoves>())
	, ServerMoves(MakeUnique<FCharacterServerMoves>())
{
	// Derives WalkableFloorZ from the default angle, so the two agree from the start.
	SetWalkableFloorAngle(WalkableFloorAngle);
}

// Defaulted here because the unique pointers need the complete move types to delete them.
UCharacterMovementComponent::~UCharacterMovementComponent() = default;

void UCharacterMovementComponent::OnRegister()
{
	Super::OnRegister();
	if (!CharacterOwner && GetOwner())
	{
		CharacterOwner = Cast<ACharacter>(GetOwner());
	}
}

void UCharacterMovementComponent::SetUpdatedComponent(USceneComponent* NewUpdatedComponent)
{
	Super::SetUpdatedComponent(NewUpdatedComponent);
	CharacterOwner = Cast<ACharacter>(PawnOwner);
}

void UCharacterMovementComponent::SetWalkableFloorAngle(float InWalkableFloorAngle)
{
	// The angle and its cosine are a pair, and each setter updates both. 60 degrees gives a Z of
	// 0.5: a normal with a smaller Z is too steep.
	WalkableFloorAngle = FMath::Clamp(InWalkableFloorAngle, 0.f, 90.f);
	WalkableFloorZ = FMath::Cos(FMath::DegreesToRadians(WalkableFloorAngle));
}

void UCharacterMovementComponent::SetWalkableFloorZ(float InWalkableFloorZ)
{
	WalkableFloorZ = FMath::Clamp(InWalkableFloorZ, 0.f, 1.f);
	WalkableFloorAngle = FMath::RadiansToDegrees(FMath::Acos(WalkableFloorZ));
}

bool UCharacterMovementComponent::IsWalkable(const FHitResult& Hit) const
{
	// The small minimum matters at a walkable angle of 90 degrees, where WalkableFloorZ is about 0
	// and a vertical wall would otherwise pass.
	return Hit.IsValidBlockingHit() && Hit.ImpactNormal.Z >= KINDA_SMALL_NUMBER && Hit.ImpactNormal.Z >= WalkableFloorZ;
}

void UCharacterMovementComponent::SetMovementMode(EMovementMode NewMovementMode, uint8 /*NewCustomMode*/)
{
	if (MovementMode == NewMovementMode)
	{
		return;
	}
	MovementMode = NewMovementMode;
	if (IsMovingOnGround())
	{
		Velocity.Z = 0.f;
	}
	else
	{
		// Off the ground the old floor is forgotten, so that the next walking move doesn't follow
		// a slope left behind.
		CurrentFloor.Clear();
	}
}

float UCharacterMovementComponent::GetMaxSpeed() const
{
	return MovementMode == MOVE_Walking || MovementMode == MOVE_NavWalking || MovementMode == MOVE_Falling ? MaxWalkSpeed : 0.f;
}

float UCharacterMovementComponent::GetGravityZ() const
{
	return Super::GetGravityZ() * GravityScale;
}

bool UCharacterMovementComponent::DoJump(bool /*bReplayingMoves*/)
{
	if (!CharacterOwner || !CharacterOwner->CanJump())
	{
		return false;
	}
	// A faster rise is kept: at 600 upwards a jump velocity of 420 changes nothing, while a
	// downward speed is replaced.
	Velocity.Z = FMath::Max(Velocity.Z, JumpZVelocity);
	SetMovementMode(MOVE_Falling);
	return true;
}

bool UCharacterMovementComponent::GetCapsuleSize(float& OutRadius, float& OutHalfHeight) const
{
	const UCapsuleComponent* Capsule = Cast<UCapsuleComponent>(UpdatedComponent);
	if (!Capsule)
	{
		return false;
	}
	OutRadius = Capsule->GetScaledCapsuleRadius();
	OutHalfHeight = Capsule->GetScaledCapsuleHalfHeight();
	return true;
}

void UCharacterMovementComponent::TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction)
{
	Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
	// Written as a negated comparison so that a NaN time step is turned away along with zero and
	// negative ones.
	if (!CharacterOwner || !UpdatedComponent || !(DeltaTime > 0.f))
	{
		return;
	}
	const ENetRole Role = CharacterOwner->GetLocalRole();
	if (Role == ROLE_SimulatedProxy || Role == ROLE_None)
	{
		// Placed by the server's replicated movement.
		return;
	}
	if (Role == ROLE_Authority && !CharacterOwner->IsLocallyControlled())
	{
		// A remote player's character moves only by its moves; the server's clock credits them.
		if (CharacterOwner->IsPlayerControlled())
		{
			AdvanceServerTimeCredit(DeltaTime);
		}
		return;
	}
	if (!CharacterOwner->IsLocallyControlled())
	{
		return;
	}
	FVector Input = CharacterOwner->ConsumeMovementInputVector();
	// Limits the length, not each axis: input (1, 1, 0) becomes about (0.71, 0.71, 0), so diagonal
	// walking is no faster. A NaN would otherwise spread into velocity and position.
	Input = Input.ContainsNaN() ? FVector::ZeroVector : Input.GetClampedToMaxSize(1.f);
	if (Role == ROLE_AutonomousProxy)
	{
		ReplicateMoveToServer(DeltaTime, Input);
		return;
	}
	MoveAutonomous(DeltaTime, Input, CharacterOwner->bPressedJump);
}

void UCharacterMovementComponent::MoveAutonomous(float DeltaTime, const FVector& InputVector, bool bJumpPressed)
{
	if (const AController* Controller = CharacterOwner->GetController())
	{
		CharacterOwner->FaceRotation(Controller->GetControlRotation(), DeltaTime);
	}
	// PerformMovement reads the jump from the character, so it is put there first. ClearJumpInput
	// drops it again at the end of the move.
	CharacterOwner->bPressedJump = bJumpPressed;
	MoveInput = InputVector;
	PerformMovement(DeltaTime);
}

void UCharacterMovementComponent::PerformMovement(float DeltaTime)
{
	if (!CharacterOwner || !UpdatedComponent)
	{
		return;
	}
	// Done before anything else, because a sweep that starts inside geometry is blocked at once.
	ResolveStartPenetration();
	Acceleration = MoveInput * MaxAcceleration;
	// Comes before the loop, so a jump that starts now already makes the first step a falling one.
	CharacterOwner->CheckJumpInput(DeltaTime);

	float RemainingTime = DeltaTime;
	for (int32 Iteration = 1; RemainingTime > 1e-6f && Iteration <= MaxSimulationIterations; ++Iteration)
	{
		float TimeTick = RemainingTime;
		if (RemainingTime > MaxSimulationTimeStep && Iteration < MaxSimulationIterations)
		{
			// Takes at most half of what is left, to avoid a tiny last step. With a limit of 0.05,
			// a move of 0.12 runs as 0.05, 0.035 and 0.035. The last allowed iteration takes all
			// the remaining time, so none is dropped.
			TimeTick = FMath::Min(MaxSimulationTimeStep, RemainingTime * 0.5f);
		}
		RemainingTime -= TimeTick;
		// The mode is read afresh for each step, so a landing or a walk off a ledge changes how
		// the next one is simulated.
		if (IsMovingOnGround())
		{
			PhysWalking(TimeTick);
		}
		else if (IsFalling())
		{
			PhysFalling(TimeTick);
		}
	}
	CharacterOwner->ClearJumpInput(DeltaTime);
}

void UCharacterMovementComponent::ResolveStartPenetration()
{
	float Radius = 0.f;
	float HalfHeight = 0.f;
	UWorld* World = GetWorld();
	if (!World || !UpdatedPrimitive || !GetCapsuleSize(Radius, HalfHeight))
	{
		return;
	}
	const FVector Location = UpdatedComponent->GetComponentLocation();
	const FQuat Rotation = UpdatedComponent->GetComponentQuat();
	FHitResult Hit;
	const FCollisionQueryParams Params(FName(TEXT("CharacterPenetration")), false, CharacterOwner);
	// A sweep from a place to itself is an overlap test, which reports the depth and direction
	// needed to get out. The character itself is ignored.
	if (World->SweepSingleByChannel(Hit, Location, Location, Rotation, UpdatedPrimitive->GetCollisionObjectType(), FCollisionShape::MakeCapsule(Radius, HalfHeight), Params, ResponsesOf(*UpdatedPrimitive)) && Hit.bStartPenetrating)
	{
		ResolvePenetration(GetPenetrationAdjustment(Hit), Hit, Rotation);
	}
}

void UCharacterMovementComponent::PhysWalking(float DeltaTime)
{
	// No acceleration ramp: the input sets the walking velocity at once.
	Velocity = FVector(MoveInput.X, MoveInput.Y, 0.f) * MaxWalkSpeed;
	// Follows the floor found by the previous step. The floor under the new place is looked up
	// only after the move.
	MoveAlongFloor(Velocity, DeltaTime);
	// If the mode changed during the move, looking for a floor now could pull the character back
	// down to it.
	if (!IsMovingOnGround())
	{
		return;
	}
	FindFloor(UpdatedComponent->GetComponentLocation(), CurrentFloor);
	if (CurrentFloor.IsWalkableFloor())
	{
		AdjustFloorHeight();
	}
	else
	{
		// Walked off a ledge (or the floor went away): fall, keeping the walking velocity.
		SetMovementMode(MOVE_Falling);
	}
}

void UCharacterMovementComponent::MoveAlongFloor(const FVector& InVelocity, float DeltaSeconds)
{
	const FVector Delta(InVelocity.X * DeltaSeconds, InVelocity.Y * DeltaSeconds, 0.f);
	if (Delta.IsNearlyZero(1e-6f))
	{
		return;
	}
	// Along the floor's slope, keeping the horizontal speed.
	auto RampDelta = [&Delta](const FVector& Normal, float Fraction)
	{
		FVector Ramp = Delta * Fraction;
		if (Normal.Z > KINDA_SMALL_NUMBER && Normal.Z < 1.f - KINDA_SMALL_NUMBER)
		{
			// Solves for the Z that keeps the move in the plane. For normal (-0.6, 0, 0.8) and 10
			// units along X, Z is 7.5: uphill, with the horizontal part still 10. Flat and
			// near-vertical normals leave the move level.
			Ramp.Z = -(Normal.X * Ramp.X + Normal.Y * Ramp.Y) / Normal.Z;
		}
		return Ramp;
	};
	const FQuat Rotation = UpdatedComponent->GetComponentQuat();
	FHitResult Hit;
	SafeMoveUpdatedComponent(CurrentFloor.IsWalkableFloor() ? RampDelta(CurrentFloor.HitResult.ImpactNormal, 1.f) : Delta, Rotation, true, Hit);
	float PercentApplied = Hit.Time;
	if (Hit.IsValidBlockingHit() && Hit.Time > 0.f && IsWalkable(Hit) && !IsPawnHit(Hit))
	{
		// Onto another slope that can be walked: on along it.
		const float Remaining = 1.f - PercentApplied;
		SafeMoveUpdatedComponent(RampDelta(Hit.ImpactNormal, Remaining), Rotation, true, Hit);
		// Adds the second move's share of what the first one left: 0.4 done, then half of the
		// remaining 0.6, makes 0.7.
		PercentApplied += Hit.Time * Remaining;
	}
	if (!Hit.bBlockingHit || PercentApplied >= 1.f)
	{
		return;
	}
	const FVector Remainder = Delta * (1.f - PercentApplied);
	// The step is tried before the slide. A failed StepUp puts the capsule back, so the slide
	// starts from the point of contact.
	if (!Hit.bStartPenetrating && StepUp(FVector(0.f, 0.f, -1.f), Remainder, Hit))
	{
		return;
	}
	// What cannot be stood on or climbed is a wall while walking: slide along it horizontally.
	FVector WallNormal = Hit.Normal;
	if (!IsWalkable(Hit) || IsPawnHit(Hit))
	{
		// Flattened so that sliding can't carry the walker up a slope too steep to stand on. A
		// normal straight up or down becomes zero and leaves nothing to slide along.
		WallNormal = WallNormal.GetSafeNormal2D();
	}
	if (!WallNormal.IsNearlyZero())
	{
		SlideAlongSurface(Remainder, 1.f, WallNormal, Hit, true);
	}
}

// Tries the step with the capsule itself: up, forward, then down. The result stands only if it
// ends on a walkable floor within step height and has moved forward; otherwise the capsule returns
// to where it began.
bool UCharacterMovementComponent::StepUp(const FVector& /*GravDir*/, const FVector& Delta, const FHitResult& Hit)
{
	float Radius = 0.f;
	float HalfHeight = 0.f;
	if (!GetCapsuleSize(Radius, HalfHeight) || IsPawnHit(Hit) || MaxStepHeight <= 0.f)
	{
		return false;
	}
	const FVector OldLocation = UpdatedComponent->GetComponentLocation();
	// The height of the floor being left. At Z 100, with half height 88 and a floor distance of 2,
	// it is 10.
	const float OldFloorZ = OldLocation.Z - HalfHeight - (CurrentFloor.IsWalkableFloor() ? CurrentFloor.FloorDist : 0.f);
	// What the top of the capsule runs into is no step; what is higher than a step fails below.
	if (Hit.ImpactPoint.Z > OldLocation.Z + HalfHeight - Radius)
	{
		return false;
	}
	const FQuat Rotation = UpdatedComponent->GetComponentQuat();
	auto Revert = [this, &OldLocation, &Rotation]()
	{
		UpdatedComponent->SetWorldLocationAndRotation(OldLocation, Rotation);
		return false;
	};

	FHitResult UpHit;
	MoveUpdatedComponent(FVector(0.f, 0.f, MaxStepHeight), Rotation, true, &UpHit);
	if (UpHit.bStartPenetrating)
	{
		return Revert();
	}
	// A ceiling can cut the rise short, so the way back down is measured from what was really
	// climbed.
	const float Raised = UpdatedComponent->GetComponentLocation().Z - OldLocation.Z;

	FHitResult ForwardHit;
	MoveUpdatedComponent(Delta, Rotation, true, &ForwardHit);
	if (ForwardHit.bStartPenetrating)
	{
		return Revert();
	}
	if (ForwardHit.bBlockingHit)
	{
		SlideAlongSurface(Delta, 1.f - ForwardHit.Time, ForwardHit.Normal.GetSafeNormal2D(), ForwardHit, true);
	}

	FHitResult DownHit;
	// Goes the gap's width lower than the start, so that a floor the capsule was hovering over is
	// touched and not just missed.
	MoveUpdatedComponent(FVector(0.f, 0.f, -(Raised + MaxFloorDist)), Rotation, true, &DownHit);
	const FVector NewLocation = UpdatedComponent->GetComponentLocation();
	const bool bLanded = DownHit.IsValidBlockingHit() && IsWalkable(DownHit) && !IsPawnHit(DownHit) && IsWithinEdgeTolerance(DownHit.Location, DownHit.ImpactPoint, Radius);
	// Without horizontal progress, the character would be lifted in front of an obstacle without
	// getting onto it.
	const bool bProgressed = (NewLocation - OldLocation).Size2D() > 0.01f;
	// The step's height is where the capsule touches it, not where the round bottom came to rest.
	const bool bWithinStep = DownHit.ImpactPoint.Z - OldFloorZ <= MaxStepHeight;
	if (!bLanded || !bProgressed || !bWithinStep)
	{
		return Revert();
	}
	return true;
}

void UCharacterMovementComponent::FindFloor(const FVector& CapsuleLocation, FFindFloorResult& OutFloorResult) const
{
	OutFloorResult.Clear();
	float Radius = 0.f;
	float HalfHeight = 0.f;
	UWorld* World = GetWorld();
	if (!World || !UpdatedPrimitive || !GetCapsuleSize(Radius, HalfHeight))
	{
		return;
	}
	// Searches a whole step's height below, which lets the character follow stairs down instead of
	// falling off each one. A step height of 45 gives 47.4.
	const float CheckDist = FMath::Max(0.f, MaxStepHeight) + MaxFloorDist;
	const FCollisionQueryParams Params(FName(TEXT("CharacterFloor")), false, CharacterOwner);
	const FCollisionResponseParams Responses = ResponsesOf(*UpdatedPrimitive);
	const ECollisionChannel Channel = UpdatedPrimitive->GetCollisionObjectType();
	// The thinner capsule keeps its bottom where the character's is.
	const float SweepRadius = Radius * FloorSweepRadiusScale;
	const FVector Down(0.f, 0.f, -CheckDist);
	FHitResult Hit;
	if (!World->SweepSingleByChannel(Hit, CapsuleLocation, CapsuleLocation + Down, FQuat::Identity, Channel, FCollisionShape::MakeCapsule(SweepRadius, HalfHeight), Params, Responses))
	{
		return;
	}
	// Recorded for any hit, so bBlockingHit alone doesn't mean that the floor can be walked on.
	OutFloorResult.bBlockingHit = true;
	OutFloorResult.HitResult = Hit;
	if (Hit.bStartPenetrating)
	{
		// Sunk into the floor: stand on it, at the depth it went in.
		OutFloorResult.FloorDist = -Hit.PenetrationDepth;
		OutFloorResult.bWalkableFloor = Hit.Normal.Z >= WalkableFloorZ && !IsPawnHit(Hit);
		// MoveAlongFloor takes the slope from ImpactNormal, so the normal judged walkable here has
		// to be the one stored there.
		OutFloorResult.HitResult.ImpactNormal = Hit.Normal;
		return;
	}
	OutFloorResult.FloorDist = Hit.Time * CheckDist;
	OutFloorResult.bWalkableFloor = IsWalkable(Hit) && !IsPawnHit(Hit) && IsWithinEdgeTolerance(CapsuleLocation, Hit.ImpactPoint, SweepRadius);
	if (OutFloorResult.bWalkableFloor)
	{
		return;
	}
	// The capsule's side rests on an edge: the floor is what lies under its centre, if near enough.
	FHitResult LineHit;
	const FVector LineStart = CapsuleLocation;
	const FVector LineEnd = CapsuleLocation + FVector(0.f, 0.f, -(HalfHeight + CheckDist));
	if (World->LineTraceSingleByChannel(LineHit, LineStart, LineEnd, Channel, Params, Responses) && !LineHit.bStartPenetrating)
	{
		// The line starts at the capsule's centre, so the half height comes off to get the gap
		// below its bottom. Beyond MaxFloorDist there is no support, and the character falls off
		// the edge.
		const float LineFloorDist = LineHit.Distance - HalfHeight;
		if (IsWalkable(LineHit) && !IsPawnHit(LineHit) && LineFloorDist <= MaxFloorDist)
		{
			OutFloorResult.FloorDist = FMath::Max(LineFloorDist, OutFloorResult.FloorDist);
			OutFloorResult.bWalkableFloor = true;
			OutFloorResult.HitResult = LineHit;
		}
	}
}

// Brings the gap back to AvgFloorDist once it leaves the allowed band. Within the band nothing
// moves, which spares small corrections on every step.
void UCharacterMovementComponent::AdjustFloorHeight()
{
	if (!CurrentFloor.IsWalkableFloor())
	{
		return;
	}
	const float OldFloorDist = CurrentFloor.FloorDist;
	if (OldFloorDist >= MinFloorDist && OldFloorDist <= MaxFloorDist)
	{
		return;
	}
	// Positive lifts and negative lowers: a floor distance of 45 gives -42.85, and being sunk by 1
	// gives 3.15.
	const float MoveDist = AvgFloorDist - OldFloorDist;
	FHitResult Hit;
	const FVector Before = UpdatedComponent->GetComponentLocation();
	SafeMoveUpdatedComponent(FVector(0.f, 0.f, MoveDist), UpdatedComponent->GetComponentQuat(), true, Hit);
	// Uses the distance really moved, since something in the way may have stopped the correction.
	CurrentFloor.FloorDist = OldFloorDist + (UpdatedComponent->GetComponentLocation().Z - Before.Z);
}

bool UCharacterMovementComponent::IsValidLandingSpot(const FHitResult& Hit) const
{
	float Radius = 0.f;
	float HalfHeight = 0.f;
	if (!Hit.IsValidBlockingHit() || IsPawnHit(Hit) || Hit.Normal.Z <= 0.f || !GetCapsuleSize(Radius, HalfHeight))
	{
		return false;
	}
	const FVector Location = UpdatedComponent->GetComponentLocation();
	// The contact must be on the capsule's round bottom. With the centre at 100, half height 88
	// and radius 34, anything above 46 is a touch on the side.
	if (Hit.ImpactPoint.Z > Location.Z - HalfHeight + Radius)
	{
		return false;
	}
	if (IsWalkable(Hit) && IsWithinEdgeTolerance(Location, Hit.ImpactPoint, Radius))
	{
		return true;
	}
	FFindFloorResult Floor;
	FindFloor(Location, Floor);
	// FindFloor searches a step's height down, so its distance must be tested, or a character
	// touching a wall would land while still in the air.
	return Floor.IsWalkableFloor() && Floor.FloorDist <= MaxFloorDist;
}

void UCharacterMovementComponent::PhysFalling(float DeltaTime)
{
	const FVector OldVelocity = Velocity;
	const FVector Input2D(MoveInput.X, MoveInput.Y, 0.f);
	// Without input the horizontal velocity stays as it is; nothing here slows it.
	if (!Input2D.IsNearlyZero())
	{
		// AirControl of the full acceleration steers; falling keeps a faster speed it already had.
		FVector Horizontal(Velocity.X, Velocity.Y, 0.f);
		const float MaxSpeed = FMath::Max(MaxWalkSpeed, Horizontal.Size());
		Horizontal = (Horizontal + Input2D * (MaxAcceleration * AirControl * DeltaTime)).GetClampedToMaxSize(MaxSpeed);
		Velocity.X = Horizontal.X;
		Velocity.Y = Horizontal.Y;
	}
	Velocity.Z = FMath::Max(Velocity.Z + GetGravityZ() * DeltaTime, -TerminalVelocity);

	// The average of the old and new velocity is exact under constant acceleration: from rest with
	// gravity -980, 0.1 seconds give a speed of -98 and a drop of 4.9.
	const FVector Delta = (OldVelocity + Velocity) * (0.5f * DeltaTime);
	const FQuat Rotation = UpdatedComponent->GetComponentQuat();
	FHitResult Hit;
	SafeMoveUpdatedComponent(Delta, Rotation, true, Hit);
	if (!Hit.bBlockingHit)
	{
		return;
	}
	if (IsValidLandingSpot(Hit))
	{
		ProcessLanded(Hit, (1.f - Hit.Time) * DeltaTime);
		return;
	}
	// Kept aside because SlideAlongSurface writes its own result into Hit.
	const FVector HitNormal = Hit.Normal;
	const float Remaining = 1.f - Hit.Time;
	SlideAlongSurface(Delta, Remaining, HitNormal, Hit, true);
	if (FVector::DotProduct(Velocity, HitNormal) < 0.f)
	{
		// Takes out the part of the velocity that points into the surface. Under a flat ceiling a
		// rise of 400 becomes 0 and the fall begins.
		Velocity = FVector::VectorPlaneProject(Velocity, HitNormal);
	}
	if (Hit.bBlockingHit && IsValidLandingSpot(Hit))
	{
		// The slide has already used the rest of the step, so no time is left to walk.
		ProcessLanded(Hit, 0.f);
	}
}

void UCharacterMovementComponent::ProcessLanded(const FHitResult& Hit, float RemainingTime)
{
	// Must come before ResetJumpState, which clears the jump count only when the character is no
	// longer falling. It also zeroes the vertical velocity, so Landed doesn't see the impact speed
	// there.
	SetMovementMode(MOVE_Walking);
	if (CharacterOwner)
	{
		CharacterOwner->Landed(Hit);
		CharacterOwner->ResetJumpState();
	}
	// The walk that follows needs CurrentFloor to keep to the slope, so the floor is found before
	// the remaining time is spent.
	FindFloor(UpdatedComponent->GetComponentLocation(), CurrentFloor);
	AdjustFloorHeight();
	if (RemainingTime > 1e-6f)
	{
		PhysWalking(RemainingTime);
	}
}
