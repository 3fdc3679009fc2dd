/*
 * The actor behind one piece record of a building: it shows the tier's mesh, decides who may use
 * the piece and hands damage to the building, which holds the piece's record. InitPiece fills the
 * four replicated fields, and OnRep_Piece turns them into a mesh, a registration with the building
 * and a position. The save, use and placement hooks have neutral bodies here.
 */
#include "Data/TavrinPieceActor.h"

#include "Components/SceneComponent.h"
#include "Engine/EngineTypes.h"
#include "Net/UnrealNetwork.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinSettings.h"
#include "Player/TavrinBuilderComponent.h"
#include "World/TavrinCodeLock.h"
#include "World/TavrinCodeLockComponent.h"
#include "World/TavrinUsableComponent.h"

// Clients place the actor from its piece record, so its movement does not replicate; it is
// relevant up to 25000 units away.
ATavrinPieceActor::ATavrinPieceActor()
{
	PrimaryActorTick.bCanEverTick = false;
	bReplicates = true;
	SetReplicatingMovement(false);
	// Compared with squared distances, hence 25000 * 25000.
	NetCullDistanceSquared = 625000000.0f;

	RootComponent = CreateDefaultSubobject<USceneComponent>(TEXT("Root"));
	Mesh = CreateDefaultSubobject<UStaticMeshComponent>(TEXT("Mesh"));
	Mesh->SetupAttachment(RootComponent);
	Mesh->SetCollisionProfileName(FName(TEXT("BlockAllDynamic")));
	CreateDefaultSubobject<UTavrinUsableComponent>(TEXT("Usable"));
}

void ATavrinPieceActor::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
	Super::GetLifetimeReplicatedProps(OutLifetimeProps);
	DOREPLIFETIME(ATavrinPieceActor, Building);
	DOREPLIFETIME(ATavrinPieceActor, PieceId);
	DOREPLIFETIME(ATavrinPieceActor, Definition);
	DOREPLIFETIME(ATavrinPieceActor, Tier);
}

void ATavrinPieceActor::ReadSaveState_Implementation(const TMap<FName, FString>& /*State*/)
{
}

void ATavrinPieceActor::WriteSaveState_Implementation(TMap<FName, FString>& /*State*/) const
{
}

void ATavrinPieceActor::Use_Implementation(APawn* /*Interactor*/)
{
}

bool ATavrinPieceActor::CanUse_Implementation(APawn* /*Interactor*/, FText& Prompt) const
{
	// Cleared even though use is refused, so that no earlier text of the caller is left in it.
	Prompt = FText::GetEmpty();
	return false;
}

ATavrinCodeLock* ATavrinPieceActor::GetFittedLock() const
{
	return FittedLock.Get();
}

UTavrinCodeLockComponent* ATavrinPieceActor::GetFittedLockComponent() const
{
	const ATavrinCodeLock* Lock = FittedLock.Get();
	return Lock ? Lock->Lock : nullptr;
}

// Does not register the actor. OnRep_Piece does that, so Building and a positive PieceId must be
// set before BeginPlay for the call there to register it.
void ATavrinPieceActor::InitPiece(ATavrinBuilding* InBuilding, int32 InPieceId, UTavrinPieceDefinition* InDefinition, int32 InTier)
{
	Building = InBuilding;
	PieceId = InPieceId;
	Definition = InDefinition;
	Tier = InTier;
	ApplyTier();
}

void ATavrinPieceActor::SetTier(int32 NewTier)
{
	// Refreshes the mesh at once on the calling machine; other machines receive Tier by
	// replication.
	Tier = NewTier;
	ApplyTier();
	OnPieceChanged();
}

void ATavrinPieceActor::NotifyPlacedBy(const FTavrinPlacementContext& /*Context*/)
{
}

int32 ATavrinPieceActor::GetDamagePieceId() const
{
	return 0;
}

FTransform ATavrinPieceActor::GetPreviewTransform(const UTavrinPieceDefinition* /*InDefinition*/, const FTransform& PlacementTransform) const
{
	return PlacementTransform;
}

void ATavrinPieceActor::SetFittedLock(ATavrinCodeLock* Lock)
{
	// Null only forgets the lock; the actor fitted before is neither detached nor destroyed here.
	FittedLock = Lock;
	if (Lock)
	{
		AttachLock(Lock);
	}
}

void ATavrinPieceActor::ApplyTier()
{
	if (!Definition || !Mesh)
	{
		return;
	}
	// A tier without a mesh leaves the one already shown in place.
	if (UStaticMesh* TierMesh = Definition->GetTier(Tier).Mesh)
	{
		Mesh->SetStaticMesh(TierMesh);
	}
}

void ATavrinPieceActor::OnRep_Piece()
{
	ApplyTier();
	// A client's Building reference can stay null until that actor has replicated too, and id 0
	// means no piece, so registration waits for a call that has both. The sync follows because
	// movement does not replicate: the record supplies the position.
	if (Building && PieceId > 0)
	{
		Building->RegisterPieceActor(PieceId, this);
		Building->SyncPieceActorTransform(PieceId);
	}
	OnPieceChanged();
}

void ATavrinPieceActor::AttachLock(AActor* LockActor)
{
	if (LockActor && RootComponent)
	{
		LockActor->AttachToComponent(RootComponent, FAttachmentTransformRules::KeepWorldTransform);
	}
}

// With a code set, a locked lock admits only authorised ids, while an unlocked one admits everyone
// if the settings say so. An unlocked lock without that setting, a lock without a code and a piece
// without a lock all fall through to the building's Use permission.
bool ATavrinPieceActor::HasUseAccess(APawn* Interactor) const
{
	const FTavrinBuilderId Who = UTavrinBuilderComponent::GetBuilderIdForActor(Interactor);
	const ATavrinCodeLock* Lock = FittedLock.Get();
	const UTavrinCodeLockComponent* LockState = Lock ? Lock->Lock : nullptr;
	if (LockState && LockState->HasCode())
	{
		if (LockState->IsLocked())
		{
			// A locked lock decides alone: the building's permissions do not open it.
			return LockState->IsAuthorized(Who);
		}
		const UTavrinSettings* Settings = UTavrinSettings::Get();
		if (Settings && Settings->bUnlockedLockAllowsEveryone)
		{
			return true;
		}
	}
	if (!Building)
	{
		return true;
	}
	return Building->CanAccess(ETavrinAction::Use, Who);
}

float ATavrinPieceActor::TakeDamage(float DamageAmount, const FDamageEvent& DamageEvent, AController* EventInstigator, AActor* DamageCauser)
{
	const float BaseResult = Super::TakeDamage(DamageAmount, DamageEvent, EventInstigator, DamageCauser);
	// Only the server passes damage on. Clients, actors without a building and amounts of 0 or
	// less get the base class result instead of the building's.
	if (!HasAuthority() || !Building || DamageAmount <= 0.0f)
	{
		return BaseResult;
	}
	FVector Impact = RootComponent ? RootComponent->GetComponentLocation() : FVector::ZeroVector;
	FVector Normal(0.0f, 0.0f, 1.0f);
	// The cast is valid only after this type check. Other kinds of damage keep the root's location
	// and a normal pointing straight up.
	if (DamageEvent.IsOfType(FPointDamageEvent::ClassID))
	{
		const FPointDamageEvent& PointEvent = static_cast<const FPointDamageEvent&>(DamageEvent);
		Impact = PointEvent.HitInfo.ImpactPoint;
		Normal = PointEvent.HitInfo.ImpactNormal;
	}
	const FName ToolTag = ATavrinBuilding::ResolveDamageToolTag(DamageEvent.DamageTypeClass, DamageCauser, EventInstigator);
	// Radial damage reaches the actor's own piece once with the full amount.
	return Building->ApplyToolToPiece(PieceId, DamageAmount, ToolTag, DamageEvent.DamageTypeClass, EventInstigator, DamageCauser, Impact, Normal);
}

void ATavrinPieceActor::BeginPlay()
{
	Super::BeginPlay();
	// Native replication callbacks do not fire on the server, so this call gives its actors the
	// same setup; on a client it may repeat one already done.
	OnRep_Piece();
}

void ATavrinPieceActor::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	Super::EndPlay(EndPlayReason);
}
