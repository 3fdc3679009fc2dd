#include "World/TavrinDoor.h"

#include "Engine/World.h"
#include "Kismet/GameplayStatics.h"
#include "Net/UnrealNetwork.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "World/TavrinCodeLock.h"

namespace
{
	const FName OpenKey(TEXT("Open"));

	// The hinge sits near one edge of the opening, a little inside it.
	constexpr float HingeOffsetPerSize = -0.185f;
	constexpr float HingeInset = 4.0f;
	constexpr float HingeOffsetWithoutDefinition = -51.5f;

	// Below this the leaf counts as resting.
	constexpr float RestToleranceDegrees = 0.01f;
}

// The leaf only ticks while it swings.
ATavrinDoor::ATavrinDoor()
{
	PrimaryActorTick.bCanEverTick = true;
	PrimaryActorTick.bStartWithTickEnabled = false;
	Hinge = CreateDefaultSubobject<USceneComponent>(TEXT("Hinge"));
	Hinge->SetupAttachment(RootComponent);
	Mesh->SetupAttachment(Hinge);
}

void ATavrinDoor::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
	Super::GetLifetimeReplicatedProps(OutLifetimeProps);
	DOREPLIFETIME(ATavrinDoor, bOpen);
}

float ATavrinDoor::GetHingeOffset(const UTavrinPieceDefinition* InDefinition)
{
	return InDefinition ? HingeOffsetPerSize * InDefinition->Size + HingeInset : HingeOffsetWithoutDefinition;
}

UTavrinCodeLockComponent* ATavrinDoor::TavrinGetLock_Implementation() const
{
	return GetFittedLockComponent();
}

// ---- Opening ----

void ATavrinDoor::SetOpen(bool bNewOpen)
{
	// The script flag stops only scripts; native callers on a client must not change the door.
	if (!HasAuthority() || bNewOpen == bOpen)
	{
		return;
	}
	bOpen = bNewOpen;
	ForceNetUpdate();
	StartSwing();
}

void ATavrinDoor::OnRep_Open()
{
	// A door arriving already open (late join, restored save, newly relevant) shows its leaf
	// from begin-play on, silently.
	if (!HasActorBegunPlay())
	{
		return;
	}
	StartSwing();
}

void ATavrinDoor::StartSwing()
{
	SetActorTickEnabled(true);
	if (GetNetMode() == NM_DedicatedServer)
	{
		return;
	}
	if (USoundBase* Sound = bOpen ? OpenSound : CloseSound)
	{
		UGameplayStatics::PlaySoundAtLocation(this, Sound, GetActorLocation(), FRotator::ZeroRotator, 1.0f, 1.0f);
	}
}

void ATavrinDoor::Tick(float DeltaSeconds)
{
	Super::Tick(DeltaSeconds);
	const float Target = bOpen ? OpenAngle : 0.0f;
	const float Step = SwingSpeed * DeltaSeconds;
	const float Remaining = Target - LeafYaw;
	if (FMath::Abs(Remaining) <= Step)
	{
		LeafYaw = Target;
	}
	else
	{
		LeafYaw += FMath::Sign(Remaining) * Step;
	}
	if (FMath::Square(Target - LeafYaw) < 0.00000001f)
	{
		LeafYaw = Target;
	}
	if (Hinge)
	{
		Hinge->SetRelativeRotation(FRotator(0.0f, LeafYaw, 0.0f));
	}
	if (FMath::Abs(LeafYaw - Target) <= RestToleranceDegrees)
	{
		SetActorTickEnabled(false);
	}
}

// ---- Use ----

bool ATavrinDoor::CanUse_Implementation(APawn* Interactor, FText& Prompt) const
{
	if (HasUseAccess(Interactor))
	{
		Prompt = bOpen ? NSLOCTEXT("Tavrin", "DoorClose", "Close Door") : NSLOCTEXT("Tavrin", "DoorOpen", "Open Door");
		return true;
	}
	Prompt = NSLOCTEXT("Tavrin", "DoorLocked", "Locked");
	return false;
}

void ATavrinDoor::Use_Implementation(APawn* Interactor)
{
	// Through the reflected CanUse, so that a script override decides.
	FText Prompt;
	if (CanUse(Interactor, Prompt))
	{
		SetOpen(!bOpen);
	}
}

// ---- Saves ----

void ATavrinDoor::WriteSaveState_Implementation(TMap<FName, FString>& State) const
{
	State.Add(OpenKey, bOpen ? TEXT("1") : TEXT("0"));
}

void ATavrinDoor::ReadSaveState_Implementation(const TMap<FName, FString>& State)
{
	const FString* Saved = State.Find(OpenKey);
	bOpen = Saved && *Saved == TEXT("1");
	SnapLeaf();
	ForceNetUpdate();
}

// ---- Leaf ----

FTransform ATavrinDoor::GetPreviewTransform(const UTavrinPieceDefinition* InDefinition, const FTransform& PlacementTransform) const
{
	const ATavrinDoor* Defaults = GetClass()->GetDefaultObject<ATavrinDoor>();
	const float Angle = Defaults ? Defaults->OpenAngle : OpenAngle;
	const FTransform Leaf(FRotator(0.0f, Angle, 0.0f), FVector(0.0f, GetHingeOffset(InDefinition), 0.0f));
	return Leaf * PlacementTransform;
}

void ATavrinDoor::PlaceHinge()
{
	if (Hinge)
	{
		Hinge->SetRelativeLocation(FVector(0.0f, GetHingeOffset(Definition), 0.0f));
	}
}

void ATavrinDoor::SnapLeaf()
{
	LeafYaw = bOpen ? OpenAngle : 0.0f;
	if (Hinge)
	{
		Hinge->SetRelativeRotation(FRotator(0.0f, LeafYaw, 0.0f));
	}
}

void ATavrinDoor::BeginPlay()
{
	Super::BeginPlay();
	PlaceHinge();
	SnapLeaf();
}

// A client may see the lock fit before the door knows its definition or the building its records;
// the lock is placed again once they are here.
void ATavrinDoor::OnRep_Piece()
{
	Super::OnRep_Piece();
	PlaceHinge();
	if (ATavrinCodeLock* Lock = GetFittedLock())
	{
		AttachLock(Lock);
	}
}

void ATavrinDoor::AttachLock(AActor* LockActor)
{
	if (!LockActor || !Hinge)
	{
		return;
	}
	// Taken against the closed hinge, so the lock keeps its placed pose on the leaf and swings with it.
	FTransform Relative = FTransform::Identity;
	const ATavrinPieceActor* LockPiece = Cast<ATavrinPieceActor>(LockActor);
	const FTavrinPiece* LockRecord = Building && LockPiece ? Building->FindPiece(LockPiece->GetPieceId()) : nullptr;
	const FTavrinPiece* DoorRecord = Building ? Building->FindPiece(PieceId) : nullptr;
	if (LockRecord && DoorRecord)
	{
		const FTransform ClosedHinge(FVector(0.0f, GetHingeOffset(Definition), 0.0f));
		const FTransform LockOnDoor = Building->GetPieceWorldTransform(*LockRecord).GetRelativeTransform(Building->GetPieceWorldTransform(*DoorRecord));
		Relative = LockOnDoor.GetRelativeTransform(ClosedHinge);
	}
	LockActor->AttachToComponent(Hinge, FAttachmentTransformRules::KeepRelativeTransform);
	LockActor->SetActorRelativeTransform(Relative);
}
