/*
 * Carries a swing from its start to its outcome. StartSwing sets SwingTimer to 0, TickComponent
 * advances it and, on the machine that controls the pawn, traces once HitDelay is reached and
 * hands the claim through SendHit to ProcessServerHit. There the claim can only lead to a refusal;
 * the piece that takes damage comes from the server's own trace. RecordHit stores the outcome for
 * the swinging player, while MulticastSwing starts the swing on the other machines. A followed
 * harvester is searched for anew at each use, and its members are found by name.
 */
#include "Player/TavrinMeleeComponent.h"

#include "CollisionQueryParams.h"
#include "Components/SceneComponent.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinDamageTable.h"
#include "Data/TavrinPieceActor.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinPieceSet.h"
#include "Data/TavrinSettings.h"
#include "Data/TavrinToolDamageType.h"
#include "Engine/EngineTypes.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "GameFramework/Controller.h"
#include "GameFramework/Pawn.h"
#include "Kismet/GameplayStatics.h"
#include "Player/TavrinBuilderComponent.h"
#include "Sound/SoundBase.h"
#include "UObject/Class.h"
#include "UObject/UnrealType.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinHull.h"

namespace
{
	// Matched as text against class names, so the harvester's module is needed neither to build
	// nor to run.
	const TCHAR* const HarvesterClassMarker = TEXT("SorvaneHarvester");
	const TCHAR* const ToolTagPrefix = TEXT("Tool.");
	// How far the claimed view point may lie from the pawn.
	constexpr float MaxViewDistance = 600.0f;
	// Slack on top of Reach for the claimed piece's bounds and the server's impact point.
	constexpr float ReachTolerance = 120.0f;
	// Share of SwingInterval that two accepted claims must lie apart (network jitter).
	constexpr float RateShare = 0.7f;

	// A null actor or one without a root gives the world origin, so callers that measure distances
	// test the pawn first.
	FVector GetRootLocation(const AActor* Actor)
	{
		const USceneComponent* Root = Actor ? Actor->GetRootComponent() : nullptr;
		return Root ? Root->GetComponentLocation() : FVector::ZeroVector;
	}

	/** The building and piece id a trace met: a piece actor's own, or a building's piece under the hit. */
	bool IdentifyHitPiece(const FHitResult& Hit, ATavrinBuilding*& OutBuilding, int32& OutPieceId)
	{
		// Reset before any test, because TraceAndSendHit ignores the return value and sends these
		// two as they stand: null and 0 mean no claim.
		OutBuilding = nullptr;
		OutPieceId = 0;
		AActor* HitActor = Hit.GetActor();
		if (const ATavrinPieceActor* PieceActor = Cast<ATavrinPieceActor>(HitActor))
		{
			// A piece actor whose building is not set cannot name a piece, so it counts as no hit.
			if (!PieceActor->GetBuilding())
			{
				return false;
			}
			OutBuilding = PieceActor->GetBuilding();
			OutPieceId = PieceActor->GetPieceId();
			return true;
		}
		if (ATavrinBuilding* Building = Cast<ATavrinBuilding>(HitActor))
		{
			OutBuilding = Building;
			// The id is passed on unchecked; ProcessServerHit tests that it is above 0 and that
			// the building still has the piece.
			OutPieceId = Building->FindPieceFromHit(Hit);
			return true;
		}
		return false;
	}

	/** A float property of that name on the object's class, else null. */
	const FFloatProperty* FindFloat(const UObject* Object, const TCHAR* Name)
	{
		return CastField<FFloatProperty>(Object->GetClass()->FindPropertyByName(FName(Name)));
	}

	// A missing property, or one that is not a bool, reads as false, so a harvester without these
	// switches never has its tool worn down.
	bool ReadBool(const UObject* Object, const TCHAR* Name)
	{
		// Through the property: in the other product these may be bit-fields.
		const FBoolProperty* Property = CastField<FBoolProperty>(Object->GetClass()->FindPropertyByName(FName(Name)));
		return Property && Property->GetPropertyValue_InContainer(Object);
	}
}

UTavrinMeleeComponent::UTavrinMeleeComponent()
{
	// The tick is the swing's only clock: without it the hit would never be sent and the timer
	// would never go idle. Replication is needed for the component's server, client and multicast
	// calls.
	PrimaryComponentTick.bCanEverTick = true;
	PrimaryComponentTick.bStartWithTickEnabled = true;
	SetIsReplicatedByDefault(true);
	DamageType = UTavrinDamageType_Axe::StaticClass();
}

APawn* UTavrinMeleeComponent::GetOwnerPawn() const
{
	return Cast<APawn>(GetOwner());
}

bool UTavrinMeleeComponent::IsOwnerLocallyControlled() const
{
	const APawn* Pawn = GetOwnerPawn();
	return Pawn && Pawn->IsLocallyControlled();
}

UActorComponent* UTavrinMeleeComponent::GetFollowedHarvester() const
{
	// Not cached, so a harvester added or removed during play is noticed at the next call, at the
	// price of a walk over the owner's components.
	return bFollowSorvaneHarvester ? FindSorvaneHarvester(GetOwner()) : nullptr;
}

void UTavrinMeleeComponent::BeginPlay()
{
	Super::BeginPlay();
	UActorComponent* Harvester = GetFollowedHarvester();
	if (!Harvester)
	{
		return;
	}
	SyncHarvesterTiming();
	// The delegate is bound once, here. A harvester that joins the pawn later still supplies
	// timing and tool, but its swings do not start ours. BindUFunction finds the handler by name,
	// so HandleHarvesterSwing must stay a UFUNCTION with this spelling.
	if (const FMulticastDelegateProperty* OnHarvesterSwing = CastField<FMulticastDelegateProperty>(Harvester->GetClass()->FindPropertyByName(FName(TEXT("OnSwing")))))
	{
		FScriptDelegate Binding;
		Binding.BindUFunction(this, FName(TEXT("HandleHarvesterSwing")));
		OnHarvesterSwing->AddDelegate(Binding, Harvester);
	}
}

void UTavrinMeleeComponent::SyncHarvesterTiming()
{
	const UActorComponent* Harvester = GetFollowedHarvester();
	if (!Harvester)
	{
		return;
	}
	// A non-finite value would switch the server's rate test off and keep the swing from ever
	// going idle, so it is not taken.
	if (const FFloatProperty* Interval = FindFloat(Harvester, TEXT("SwingInterval")))
	{
		// Each value is taken on its own: a harvester that has only one of the two properties
		// leaves the other at the component's setting.
		const float Value = Interval->GetPropertyValue_InContainer(Harvester);
		if (FMath::IsFinite(Value))
		{
			SwingInterval = Value;
		}
	}
	if (const FFloatProperty* Delay = FindFloat(Harvester, TEXT("HitDelay")))
	{
		const float Value = Delay->GetPropertyValue_InContainer(Harvester);
		if (FMath::IsFinite(Value))
		{
			HitDelay = Value;
		}
	}
}

void UTavrinMeleeComponent::HandleHarvesterSwing()
{
	const APawn* Pawn = GetOwnerPawn();
	// The harvester may announce swings on several machines; only the one controlling the pawn
	// follows, and the others get theirs from MulticastSwing.
	if (!Pawn || !Pawn->IsLocallyControlled())
	{
		return;
	}
	const UTavrinBuilderComponent* Builder = Pawn->FindComponentByClass<UTavrinBuilderComponent>();
	// In build mode the harvester's swing is not turned into a hit on a piece.
	if (Builder && Builder->IsInBuildMode())
	{
		return;
	}
	// Timing is copied before Swing, which tests the running swing against SwingInterval.
	SyncHarvesterTiming();
	Swing();
}

bool UTavrinMeleeComponent::Swing()
{
	if (!GetOwnerPawn())
	{
		return false;
	}
	// An idle timer is -1 and passes. With the default interval of 0.8, a call 0.5 seconds into a
	// swing is refused, and one at 0.8 or later restarts it even if SwingDuration is longer.
	if (SwingTimer >= 0.0f && SwingTimer < SwingInterval)
	{
		return false;
	}
	StartSwing();
	return true;
}

void UTavrinMeleeComponent::StartSwing()
{
	// Both are reset together: a bHitSent left true from the last swing would keep this one from
	// sending its hit.
	SwingTimer = 0.0f;
	bHitSent = false;
	const UWorld* World = GetWorld();
	const bool bDedicated = World && World->GetNetMode() == NM_DedicatedServer;
	// A followed harvester plays its own swing sound.
	if (!bDedicated && !GetFollowedHarvester())
	{
		USoundBase* Sound = SwingSound;
		if (!Sound)
		{
			const UTavrinBuilderComponent* Builder = GetOwner() ? GetOwner()->FindComponentByClass<UTavrinBuilderComponent>() : nullptr;
			// GetSound is called even without a builder, with a null piece set, and its result is
			// tested below, so a swing may be silent.
			Sound = UTavrinPieceSet::GetSound(Builder ? Builder->GetPieceSet() : nullptr, ETavrinSoundKind::Swing);
		}
		if (Sound && GetOwner())
		{
			UGameplayStatics::PlaySoundAtLocation(this, Sound, GetRootLocation(GetOwner()), FRotator::ZeroRotator, 1.0f, 1.0f);
		}
	}
	OnSwing.Broadcast();
}

void UTavrinMeleeComponent::TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction)
{
	Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
	if (SwingTimer < 0.0f)
	{
		return;
	}
	SwingTimer += DeltaTime;
	// Tested before the timer can go idle below, so one long frame that passes both HitDelay and
	// the swing's end still sends the hit. Copies of the swing on other machines run the same
	// timer but send nothing.
	if (!bHitSent && SwingTimer >= HitDelay && IsOwnerLocallyControlled())
	{
		bHitSent = true;
		TraceAndSendHit();
	}
	// The longer of the two, because an idle timer lets Swing start at once. With the defaults,
	// going idle at 0.55 would allow the next swing before the interval of 0.8 is over.
	if (SwingTimer >= FMath::Max(SwingDuration, SwingInterval))
	{
		SwingTimer = -1.0f;
	}
}

float UTavrinMeleeComponent::GetSwingAlpha() const
{
	if (SwingTimer < 0.0f)
	{
		return 0.0f;
	}
	// Half of the default 0.55 gives 0.5; from 0.55 until the timer goes idle at 0.8 the value
	// stays at 1. The floor of 0.05 keeps a zero or negative duration from dividing badly.
	return FMath::Clamp(SwingTimer / FMath::Max(SwingDuration, 0.05f), 0.0f, 1.0f);
}

void UTavrinMeleeComponent::TraceAndSendHit()
{
	APawn* Pawn = GetOwnerPawn();
	const AController* Controller = Pawn ? Pawn->GetController() : nullptr;
	UWorld* World = GetWorld();
	if (!Controller || !World)
	{
		return;
	}
	FVector ViewLocation = FVector::ZeroVector;
	FRotator ViewRotation = FRotator::ZeroRotator;
	Controller->GetPlayerViewPoint(ViewLocation, ViewRotation);
	const FVector Direction = ViewRotation.Vector();
	// Reach counts from the pawn, so the camera's distance is added. A camera 300 behind the pawn
	// with the default Reach of 280 traces 580.
	const float Length = FVector::Dist(ViewLocation, GetRootLocation(Pawn)) + Reach;

	FCollisionQueryParams Params(FName(TEXT("TavrinMeleeClient")), false, Pawn);
	FHitResult Hit;
	ATavrinBuilding* ClaimedBuilding = nullptr;
	int32 ClaimedPiece = 0;
	if (World->LineTraceSingleByChannel(Hit, ViewLocation, ViewLocation + Direction * Length, UTavrinSettings::Get()->TraceChannel, Params) && UTavrinBuildingSubsystem::Get(this))
	{
		IdentifyHitPiece(Hit, ClaimedBuilding, ClaimedPiece);
	}
	// Sent even when nothing was hit: the server needs the call to show the swing to others, and
	// its own trace may still find a piece.
	SendHit(ViewLocation, Direction, ClaimedBuilding, ClaimedPiece);
}

void UTavrinMeleeComponent::SendHit(FVector ViewLocation, FVector ViewDirection, ATavrinBuilding* ClaimedBuilding, int32 ClaimedPiece)
{
	const AActor* Owner = GetOwner();
	if (Owner && Owner->HasAuthority())
	{
		// With authority the implementation runs directly, so a listen host or a standalone game
		// has its result before this returns.
		ServerHit_Implementation(ViewLocation, ViewDirection, ClaimedBuilding, ClaimedPiece);
		return;
	}
	ServerHit(ViewLocation, ViewDirection, ClaimedBuilding, ClaimedPiece);
}

void UTavrinMeleeComponent::ServerHit_Implementation(FVector_NetQuantize ViewLocation, FVector_NetQuantizeNormal ViewDirection, ATavrinBuilding* ClaimedBuilding, int32 ClaimedPiece)
{
	const FTavrinMeleeHit Hit = ProcessServerHit(ViewLocation, ViewDirection, ClaimedBuilding, ClaimedPiece);
	// A claim refused for its rate or view point shows no swing to the other players; a miss or a
	// hit out of reach does, since the swing itself was accepted.
	if (Hit.Result != ETavrinResult::InvalidRequest)
	{
		MulticastSwing();
	}
	// A host's own pawn records on the spot; for a remote player the outcome travels to the owning
	// client, which records it there.
	if (IsOwnerLocallyControlled())
	{
		RecordHit(Hit);
	}
	else
	{
		ClientHitResult(Hit);
	}
}

FTavrinMeleeHit UTavrinMeleeComponent::ProcessServerHit(const FVector& ViewLocation, const FVector& ViewDirection, ATavrinBuilding* ClaimedBuilding, int32 ClaimedPiece)
{
	FTavrinMeleeHit Result;
	APawn* Pawn = GetOwnerPawn();
	UWorld* World = GetWorld();
	UTavrinBuildingSubsystem* Subsystem = UTavrinBuildingSubsystem::Get(this);
	if (!Pawn || !World || !Subsystem)
	{
		Result.Result = ETavrinResult::InvalidRequest;
		return Result;
	}
	// The server keeps its own copy of the timing, so it is refreshed before the rate test instead
	// of relying on what the client used.
	SyncHarvesterTiming();
	const FVector PawnLocation = GetRootLocation(Pawn);
	const float Now = World->GetTimeSeconds();

	// With the default interval of 0.8, claims must lie at least 0.56 seconds apart.
	// LastServerHitTime starts at -100, so a first claim at world time 0 passes.
	if (Now - LastServerHitTime < RateShare * SwingInterval)
	{
		++RejectedHits;
		Result.Result = ETavrinResult::InvalidRequest;
		return Result;
	}
	// Asked as "within" so that a NaN or infinite view point fails too.
	if (!(FVector::Dist(ViewLocation, PawnLocation) <= MaxViewDistance))
	{
		++RejectedHits;
		Result.Result = ETavrinResult::InvalidRequest;
		return Result;
	}
	// Set only after the rate and view tests, so claims refused there do not push back the next
	// accepted one. Claims that later miss or prove too far do use up the interval.
	LastServerHitTime = Now;
	const float Tolerance = Reach + ReachTolerance;

	// A building on its way out, or an id that cannot exist, is no claim: the server's trace decides.
	const bool bClaimed = ClaimedBuilding && !ClaimedBuilding->IsPendingKill() && !ClaimedBuilding->IsActorBeingDestroyed() && ClaimedPiece > 0;
	if (bClaimed)
	{
		const FTavrinPiece* Claimed = ClaimedBuilding->FindPiece(ClaimedPiece);
		// An id the building does not know, such as a piece destroyed since the client's trace, is
		// refused as TooFar.
		bool bTooFar = !Claimed;
		// A piece without a definition has no hulls to measure, so only its existence is checked.
		if (Claimed && Claimed->Piece)
		{
			const FBox Bounds = FTavrinHull::GetBoundsForPiece(Claimed->Piece, ClaimedBuilding->GetPieceWorldTransform(*Claimed), 0.0f);
			// Measured to the nearest point of the box, not its centre: a pawn standing on or
			// inside a large piece is at or near 0. The default limit is 280 + 120 = 400. The
			// negated comparison also refuses a NaN distance.
			bTooFar = !Bounds.IsValid || !(FMath::Sqrt(Bounds.ComputeSquaredDistanceToPoint(PawnLocation)) <= Tolerance);
		}
		if (bTooFar)
		{
			++RejectedHits;
			Result.Result = ETavrinResult::TooFar;
			return Result;
		}
	}

	// A direction of no length (or not finite) gives a trace of no length: nothing to hit.
	const FVector Direction = ViewDirection.SizeSquared() < 1e-8f ? FVector::ZeroVector : ViewDirection.GetSafeNormal();
	if (Direction.IsZero() || Direction.ContainsNaN())
	{
		// Result still holds its default, NoTarget, here and at the two misses below; none of them
		// counts as a rejected claim.
		return Result;
	}
	const float Length = FVector::Dist(ViewLocation, PawnLocation) + Tolerance;
	FCollisionQueryParams Params(FName(TEXT("TavrinMeleeServer")), false, Pawn);
	FHitResult Hit;
	if (!World->LineTraceSingleByChannel(Hit, ViewLocation, ViewLocation + Direction * Length, UTavrinSettings::Get()->TraceChannel, Params))
	{
		return Result;
	}
	ATavrinBuilding* Building = nullptr;
	int32 HitPieceId = 0;
	// The piece found here need not be the claimed one. If something else stands in the way on the
	// server, that is what gets hit.
	if (!IdentifyHitPiece(Hit, Building, HitPieceId) || HitPieceId <= 0 || !Building->FindPiece(HitPieceId))
	{
		return Result;
	}
	// The trace is limited from the view point, not the pawn. With the view 300 ahead of the pawn,
	// a trace of 700 could end 1000 from it, so the impact itself must lie within 400.
	if (!(FVector::Dist(Hit.ImpactPoint, PawnLocation) <= Tolerance))
	{
		++RejectedHits;
		Result.Result = ETavrinResult::TooFar;
		return Result;
	}

	// A lock's hit is reported as the piece it guards; the damage rule redirects on its own.
	int32 TargetId = HitPieceId;
	if (const ATavrinPieceActor* PieceActor = Building->GetPieceActor(HitPieceId))
	{
		if (PieceActor->GetDamagePieceId() > 0)
		{
			TargetId = PieceActor->GetDamagePieceId();
		}
	}
	// Piece, tier and maximum health are read before the damage, because the piece may be gone
	// afterwards and could not be described any more.
	if (const FTavrinPiece* Target = Building->FindPiece(TargetId))
	{
		Result.Piece = Target->Piece;
		Result.Tier = Target->Tier;
		Result.MaxHealth = Target->Piece ? Target->Piece->GetTier(Target->Tier).MaxHealth : 0.0f;
	}

	float HitDamage = Damage;
	FName HitToolTag = ToolTag;
	TSubclassOf<UDamageType> HitDamageType = DamageType;
	UActorComponent* Harvester = GetFollowedHarvester();
	FName HarvesterTag;
	float HarvesterDamage = 0.0f;
	const bool bHarvesterTool = Harvester && ReadHarvesterTool(Harvester, HarvesterTag, HarvesterDamage);
	// The tool in hand replaces all three of the component's own settings. If it cannot be read,
	// Damage, ToolTag and DamageType stay in force.
	if (bHarvesterTool)
	{
		HitDamage = HarvesterDamage;
		HitDamageType = nullptr;
		const UTavrinDamageTable* Table = Subsystem->GetDamageTable();
		// A tag the damage table has no rule for becomes Hands, as does a tool with no matching
		// tag. Without a table the harvester's tag is passed on as it is.
		HitToolTag = !HarvesterTag.IsNone() && (!Table || Table->HasToolRule(HarvesterTag)) ? HarvesterTag : FName(TEXT("Hands"));
	}

	ETavrinResult DamageResult = ETavrinResult::NoPiece;
	// Takes the piece that was hit, not TargetId, since the damage rule does its own redirecting.
	Result.Damage = Building->ApplyToolToPiece(HitPieceId, HitDamage, HitToolTag, HitDamageType, Pawn->GetController(), Pawn, Hit.ImpactPoint, Hit.ImpactNormal, &DamageResult);
	Result.Result = DamageResult;
	// The tool wears only when the hit did damage; a blow that dealt 0 costs it nothing.
	if (bHarvesterTool && Result.Damage > 0.0f)
	{
		DamageInventoryTool(Harvester);
	}
	// Looked up again instead of reusing Target, which may no longer be valid once damage has
	// removed a piece.
	const FTavrinPiece* After = Building->FindPiece(TargetId);
	Result.Health = After ? After->Health : 0.0f;
	return Result;
}

void UTavrinMeleeComponent::MulticastSwing_Implementation()
{
	// The swinger's own machine is already swinging.
	const APawn* Pawn = GetOwnerPawn();
	// The multicast also runs on the server, so a remote player's swing timer and OnSwing run
	// there too.
	if (Pawn && !Pawn->IsLocallyControlled())
	{
		StartSwing();
	}
}

void UTavrinMeleeComponent::ClientHitResult_Implementation(const FTavrinMeleeHit& Hit)
{
	RecordHit(Hit);
}

void UTavrinMeleeComponent::RecordHit(const FTavrinMeleeHit& Hit)
{
	// Stored before the broadcast, so listeners that call GetLastHit or GetLastHitTime already get
	// this hit.
	LastHit = Hit;
	const UWorld* World = GetWorld();
	LastHitTime = World ? World->GetTimeSeconds() : 0.0f;
	OnHitResult.Broadcast(Hit);
}

void UTavrinMeleeComponent::DamageInventoryTool(UObject* Harvester) const
{
	// Both switches must be on: the tool has to come from an inventory and be set to wear.
	if (!Harvester || !ReadBool(Harvester, TEXT("bUseInventoryTool")) || !ReadBool(Harvester, TEXT("bDamageInventoryTool")) || !GetOwner())
	{
		return;
	}
	const FName FunctionName(TEXT("DamageActiveItem"));
	for (UActorComponent* Component : GetOwner()->GetComponents())
	{
		UFunction* Function = Component ? Component->FindFunction(FunctionName) : nullptr;
		if (!Function)
		{
			continue;
		}
		const FFloatProperty* Amount = nullptr;
		// Only the first parameter that is not the return value counts. If it is no float, the
		// function does not fit and the search moves on to the next component.
		for (TFieldIterator<FProperty> It(Function); It && (It->PropertyFlags & CPF_Parm); ++It)
		{
			if (!(It->PropertyFlags & CPF_ReturnParm))
			{
				Amount = CastField<FFloatProperty>(*It);
				break;
			}
		}
		if (!Amount)
		{
			continue;
		}
		// The engine's parameter block: zeroed, aligned, every parameter constructed, the amount
		// written through its property, destroyed after the call.
		const int32 Alignment = FMath::Max(Function->GetMinAlignment(), 1);
		// A script function's property size also covers its locals, which InitializeStruct sets up
		// as well, so the larger size keeps it inside the buffer.
		const int32 Size = FMath::Max<int32>(Function->ParmsSize, Function->GetPropertiesSize());
		TArray<uint8> Storage;
		Storage.SetNumZeroed(Size + Alignment);
		// Rounds up to the next multiple of the alignment, a power of two: address 1000 with
		// alignment 16 gives 1015, masked to 1008. The extra Alignment bytes allocated above leave
		// room for the shift.
		uint8* Block = reinterpret_cast<uint8*>((reinterpret_cast<UPTRINT>(Storage.GetData()) + Alignment - 1) & ~static_cast<UPTRINT>(Alignment - 1));
		Function->InitializeStruct(Block);
		Amount->SetPropertyValue_InContainer(Block, 1.0f);
		Component->ProcessEvent(Function, Block);
		Function->DestroyStruct(Block);
		// One component takes the wear; a second one with a fitting function is not called.
		return;
	}
}
UActorComponent* UTavrinMeleeComponent::FindSorvaneHarvester(const AActor* Actor)
{
	if (!Actor)
	{
		return nullptr;
	}
	for (UActorComponent* Component : Actor->GetComponents())
	{
		if (Component && Component->GetClass()->GetName().Contains(HarvesterClassMarker, ESearchCase::IgnoreCase))
		{
			return Component;
		}
	}
	return nullptr;
}

bool UTavrinMeleeComponent::ReadHarvesterTool(UObject* Harvester, FName& OutToolTag, float& OutDamage)
{
	OutToolTag = NAME_None;
	OutDamage = 0.0f;
	if (!Harvester)
	{
		return false;
	}
	UFunction* GetCurrentTool = Harvester->FindFunction(FName(TEXT("GetCurrentTool")));
	const FStructProperty* ReturnProperty = GetCurrentTool ? CastField<FStructProperty>(GetCurrentTool->GetReturnProperty()) : nullptr;
	if (!ReturnProperty || !ReturnProperty->Struct)
	{
		return false;
	}
	const UScriptStruct* Record = ReturnProperty->Struct;
	const FArrayProperty* TagsProperty = CastField<FArrayProperty>(Record->FindPropertyByName(FName(TEXT("Tags"))));
	const FFloatProperty* DamageProperty = CastField<FFloatProperty>(Record->FindPropertyByName(FName(TEXT("Damage"))));
	// The record's layout is checked before the call, so a harvester that does not fit is never
	// run.
	if (!TagsProperty || !CastField<FNameProperty>(TagsProperty->Inner) || !DamageProperty)
	{
		return false;
	}

	// The engine's parameter block: zeroed, every parameter constructed, destroyed after the call.
	TArray<uint8> Block;
	Block.SetNumZeroed(FMath::Max<int32>(GetCurrentTool->ParmsSize, GetCurrentTool->GetPropertiesSize()));
	GetCurrentTool->InitializeStruct(Block.GetData());
	Harvester->ProcessEvent(GetCurrentTool, Block.GetData());

	const void* RecordValue = ReturnProperty->ContainerPtrToValuePtr<void>(Block.GetData());
	// Tags points into Block, so it may be read only until DestroyStruct frees the array's
	// contents.
	FScriptArrayHelper Tags(TagsProperty, TagsProperty->ContainerPtrToValuePtr<void>(RecordValue));
	for (int32 Index = 0; Index < Tags.Num(); ++Index)
	{
		const FName Tag = *reinterpret_cast<const FName*>(Tags.GetRawPtr(Index));
		if (Tag.ToString().StartsWith(ToolTagPrefix, ESearchCase::IgnoreCase))
		{
			OutToolTag = Tag;
			// Leaves only the loop: the damage must still be read and the block destroyed.
			break;
		}
	}
	OutDamage = *DamageProperty->ContainerPtrToValuePtr<float>(RecordValue);
	GetCurrentTool->DestroyStruct(Block.GetData());
	return true;
}
