#include "World/TavrinCodeLock.h"

#include "Engine/World.h"
#include "Net/UnrealNetwork.h"
#include "TimerManager.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "World/TavrinPlacementRecords.h"

namespace
{
	const FName LockSlotSocket(TEXT("LockSlot"));

	// How far around the lock neighbouring pieces are asked for, and how close a slot must be.
	constexpr float TargetSearchRadius = 250.0f;
	constexpr float SlotToleranceSquared = 25.0f;
}

ATavrinCodeLock::ATavrinCodeLock()
{
	Lock = CreateDefaultSubobject<UTavrinCodeLockComponent>(TEXT("Lock"));
}

UTavrinCodeLockComponent* ATavrinCodeLock::TavrinGetLock_Implementation() const
{
	return Lock;
}

void ATavrinCodeLock::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
	Super::GetLifetimeReplicatedProps(OutLifetimeProps);
	DOREPLIFETIME(ATavrinCodeLock, Target);
}

// Clients learn the fitting from the replicated target; the guarded piece keeps the way back.
void ATavrinCodeLock::OnRep_Target()
{
	if (Target != nullptr)
	{
		Target->SetFittedLock(this);
	}
}

// ---- Fitting ----

ATavrinPieceActor* ATavrinCodeLock::FindTarget() const
{
	const FVector LockLocation = RootComponent ? RootComponent->GetComponentLocation() : FVector::ZeroVector;
	TArray<int32> Ids;
	Building->QueryPiecesInRadius(LockLocation, TargetSearchRadius, Ids);
	for (const int32 Id : Ids)
	{
		if (Id == PieceId)
		{
			continue;
		}
		const FTavrinPiece* Piece = Building->FindPiece(Id);
		if (!Piece || !Piece->Piece)
		{
			continue;
		}
		ATavrinPieceActor* Candidate = Building->GetPieceActor(Id);
		// Locks are never fitted to locks, even one sharing this lock's slot.
		if (!Candidate || Candidate == this || Candidate->IsA<ATavrinCodeLock>())
		{
			continue;
		}
		const FTransform PieceWorld = Building->GetPieceWorldTransform(*Piece);
		for (const FTavrinSocket& Socket : Piece->Piece->Sockets)
		{
			if (Socket.Type != LockSlotSocket)
			{
				continue;
			}
			const FVector SlotLocation = (Socket.Transform * PieceWorld).GetLocation();
			if (FVector::DistSquared(LockLocation, SlotLocation) < SlotToleranceSquared)
			{
				return Candidate;
			}
		}
	}
	return nullptr;
}

void ATavrinCodeLock::TryAttachToTarget()
{
	if (!Building || Target)
	{
		return;
	}
	if (ATavrinPieceActor* Found = FindTarget())
	{
		Target = Found;
		ForceNetUpdate();
		Target->SetFittedLock(this);
		return;
	}
	// The door or cupboard may be spawned a little after its lock: look again for a few seconds.
	++AttachAttempts;
	UWorld* World = GetWorld();
	if (AttachAttempts < MaxAttachAttempts && World)
	{
		World->GetTimerManager().SetTimer(AttachRetryTimer, this, &ATavrinCodeLock::TryAttachToTarget, AttachRetrySeconds, false);
	}
}

// ---- Piece actor ----

bool ATavrinCodeLock::CanUse_Implementation(APawn* /*Interactor*/, FText& Prompt) const
{
	// The owning client's builder opens the keypad; the lock itself does nothing on use.
	Prompt = NSLOCTEXT("Tavrin", "LockKeypad", "Keypad");
	return true;
}

void ATavrinCodeLock::WriteSaveState_Implementation(TMap<FName, FString>& State) const
{
	if (Lock)
	{
		Lock->WriteState(State);
	}
}

void ATavrinCodeLock::ReadSaveState_Implementation(const TMap<FName, FString>& State)
{
	if (Lock)
	{
		Lock->ReadState(State);
	}
}

void ATavrinCodeLock::NotifyPlacedBy(const FTavrinPlacementContext& Context)
{
	if (Lock)
	{
		Lock->InstallerId = Context.Builder.PlayerId;
		Lock->NotifyStateChanged();
	}
}

int32 ATavrinCodeLock::GetDamagePieceId() const
{
	return Target ? Target->GetPieceId() : 0;
}

// ---- Lifecycle ----

void ATavrinCodeLock::BeginPlay()
{
	Super::BeginPlay();
	if (HasAuthority())
	{
		TryAttachToTarget();
	}
	else if (Target)
	{
		Target->SetFittedLock(this);
	}
}

void ATavrinCodeLock::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	if (AttachRetryTimer.IsValid())
	{
		if (UWorld* World = GetWorld())
		{
			World->GetTimerManager().ClearTimer(AttachRetryTimer);
		}
	}
	// The guarded piece may be going in the same removal.
	if (IsValid(Target))
	{
		Target->SetFittedLock(nullptr);
	}
	Super::EndPlay(EndPlayReason);
}
