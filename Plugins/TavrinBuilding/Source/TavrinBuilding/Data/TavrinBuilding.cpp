// The building's set-up and life cycle, its piece records' grid, its access tests and its simple
// queries. Piece changes, replication, drawing, pending work and damage live in the sibling files.
#include "Data/TavrinBuilding.h"

#include "Components/SceneComponent.h"
#include "Engine/World.h"
#include "Net/UnrealNetwork.h"
#include "Data/TavrinPieceActor.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinSettings.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinSaveRecords.h"

// ---- FTavrinPiece ----

float FTavrinPiece::GetStiltLength(int32 Index) const
{
	if (Index < 0 || Index > 3)
	{
		return 0.0f;
	}
	// Each stilt is one byte holding its length in steps of 2 units, index 0 in the lowest byte. A
	// byte of 25 reads back as 50, and the longest length is 510.
	return 2.0f * (float)((Stilts >> (8 * Index)) & 0xFFu);
}

FTransform FTavrinPiece::GetLocalTransform() const
{
	const FRotator Rotation(DecompressAngle(Pitch), DecompressAngle(Yaw), DecompressAngle(Roll));
	return FTransform(Rotation, FVector(Location), FVector(1.0f, 1.0f, 1.0f));
}

uint16 FTavrinPiece::CompressAngle(float Degrees)
{
	// Wraps the angle into 65536 steps a turn, so 90 becomes 16384 and -90 becomes 49152, which
	// reads back as 270. Compare compressed angles, not degrees.
	return FRotator::CompressAxisToShort(Degrees);
}

float FTavrinPiece::DecompressAngle(uint16 Angle)
{
	return FRotator::DecompressAxisFromShort(Angle);
}

FTransform FTavrinPiece::QuantizeTransform(const FTransform& Transform)
{
	// Sends a transform through the same rounding its record goes through, so server and clients
	// compute from equal numbers. Scale is dropped to one.
	const FRotator Rotation = Transform.Rotator();
	const FRotator Snapped(DecompressAngle(CompressAngle(Rotation.Pitch)), DecompressAngle(CompressAngle(Rotation.Yaw)), DecompressAngle(CompressAngle(Rotation.Roll)));
	const FVector Translation = Transform.GetTranslation();
	// The same rounding the network uses for one decimal, so a received location equals this one.
	auto Round = [](float Value) { return FMath::FloorToFloat(Value * 10.0f + 0.5f) * 0.1f; };
	return FTransform(Snapped, FVector(Round(Translation.X), Round(Translation.Y), Round(Translation.Z)), FVector(1.0f, 1.0f, 1.0f));
}

uint32 FTavrinPiece::PackStilts(const TArray<float>& Lengths)
{
	uint32 Packed = 0;
	// Lengths past the fourth are ignored, and missing ones leave their byte at zero.
	const int32 Count = FMath::Min(Lengths.Num(), 4);
	for (int32 Index = 0; Index < Count; ++Index)
	{
		const float Length = Lengths[Index];
		// A length that is not finite would make the conversion below undefined.
		const float Half = FMath::IsFinite(Length) ? FMath::Clamp(Length * 0.5f, 0.0f, 255.0f) : 0.0f;
		// Rounds to the nearest step with halves going up: 51 gives 25.5, stored as 26 and read
		// back as 52. Negative lengths become 0 and anything above 510 becomes 510.
		const uint32 Byte = (uint32)FMath::Clamp(FMath::FloorToInt(Half + 0.5f), 0, 255);
		Packed |= Byte << (8 * Index);
	}
	return Packed;
}

void FTavrinPiece::PreReplicatedRemove(const FTavrinPieceArray& InArraySerializer)
{
	ATavrinBuilding* Building = InArraySerializer.OwnerBuilding;
	if (!Building)
	{
		return;
	}
	// The fast array calls this while the item is still in the array, so indices taken now go
	// stale once it is gone. The map is marked first for that reason.
	Building->MarkIdMapDirty();
	// Copied so that the broadcast does not depend on this record after the handler has run.
	const int32 RemovedId = Id;
	Building->HandlePieceRemoved(*this);
	Building->OnPieceRemoved.Broadcast(Building, RemovedId);
}

void FTavrinPiece::PostReplicatedAdd(const FTavrinPieceArray& InArraySerializer)
{
	ATavrinBuilding* Building = InArraySerializer.OwnerBuilding;
	if (!Building)
	{
		return;
	}
	// Adds arrive after the receive's removals, appended: a clean map can take the item's index directly,
	// so a building arriving whole costs no rebuild per piece.
	Building->NoteReplicatedAppend(*this);
	// A record whose definition is null here is still entered in the id map, but is neither
	// handled nor announced as added.
	if (Piece)
	{
		const int32 AddedId = Id;
		Building->HandlePieceAdded(*this);
		Building->OnPieceAdded.Broadcast(Building, AddedId);
	}
}

void FTavrinPiece::PostReplicatedChange(const FTavrinPieceArray& InArraySerializer)
{
	if (ATavrinBuilding* Building = InArraySerializer.OwnerBuilding)
	{
		Building->HandlePieceChanged(*this);
	}
}

// ---- ATavrinBuilding: life cycle ----

ATavrinBuilding::ATavrinBuilding()
{
	USceneComponent* Root = CreateDefaultSubobject<USceneComponent>(TEXT("Root"));
	Root->SetMobility(EComponentMobility::Movable);
	SetRootComponent(Root);

	bReplicates = true;
	// The building's place travels in OriginLocation and OriginYaw instead, on the same grid as
	// the pieces.
	SetReplicateMovement(false);
	PrimaryActorTick.bCanEverTick = true;
	PrimaryActorTick.bStartWithTickEnabled = false;
	// At most four updates a second, and as few as one every two seconds when adaptive updates
	// slow a quiet building. Changes that should not wait call ForceNetUpdate.
	NetUpdateFrequency = 4.0f;
	MinNetUpdateFrequency = 0.5f;

	const UTavrinSettings* Settings = UTavrinSettings::Get();
	if (Settings)
	{
		NetCullDistanceSquared = Settings->NetCullDistance * Settings->NetCullDistance;
		Permissions = Settings->DefaultPermissions;
	}
	// The record callbacks return at once without this pointer, so it is set here and again in
	// PostInitializeComponents and BeginPlay.
	Pieces.OwnerBuilding = this;
}

void ATavrinBuilding::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
	Super::GetLifetimeReplicatedProps(OutLifetimeProps);
	DOREPLIFETIME(ATavrinBuilding, bExemptFromUpkeep);
	DOREPLIFETIME(ATavrinBuilding, Pieces);
	DOREPLIFETIME(ATavrinBuilding, OwnerId);
	DOREPLIFETIME(ATavrinBuilding, OwnerTeam);
	DOREPLIFETIME(ATavrinBuilding, Permissions);
	DOREPLIFETIME(ATavrinBuilding, OriginLocation);
	DOREPLIFETIME(ATavrinBuilding, OriginYaw);
	DOREPLIFETIME(ATavrinBuilding, DecayGraceUntil);
}

void ATavrinBuilding::PostInitializeComponents()
{
	Super::PostInitializeComponents();
	Pieces.OwnerBuilding = this;
}

void ATavrinBuilding::BeginPlay()
{
	Super::BeginPlay();
	Pieces.OwnerBuilding = this;
	if (HasAuthority())
	{
		const USceneComponent* Root = GetRootComponent();
		const FVector Location = Root ? Root->GetComponentLocation() : FVector(0.0f, 0.0f, 0.0f);
		const float WorldYaw = Root ? Root->GetComponentRotation().Yaw : 0.0f;
		// The server snaps its own root to the values clients will receive. Without this, its
		// pieces would stand slightly off from theirs. Pitch and roll are dropped, which keeps the
		// building upright.
		const FTransform Snapped = FTavrinPiece::QuantizeTransform(FTransform(FRotator(0.0f, WorldYaw, 0.0f), Location));
		OriginLocation = FVector_NetQuantize10(Snapped.GetTranslation());
		OriginYaw = FTavrinPiece::CompressAngle(Snapped.Rotator().Yaw);
		SetActorLocationAndRotation(FVector(OriginLocation), FRotator(0.0f, FTavrinPiece::DecompressAngle(OriginYaw), 0.0f));
	}
	else
	{
		OnRep_Origin();
	}
	// Registration comes after the origin is settled, so the subsystem is handed a building that
	// already stands in its place.
	if (UTavrinBuildingSubsystem* Subsystem = UTavrinBuildingSubsystem::Get(this))
	{
		Subsystem->RegisterBuilding(this);
		Subsystem->SetUpkeepInfoDirty(true);
		Subsystem->StartUpkeepTimer();
	}
	EnsureTickEnabled();
}

void ATavrinBuilding::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	if (UTavrinBuildingSubsystem* Subsystem = UTavrinBuildingSubsystem::Get(this))
	{
		Subsystem->UnregisterBuilding(this);
	}
	// Only the server destroys the piece actors; other machines just forget their entries.
	if (HasAuthority())
	{
		TArray<ATavrinPieceActor*> Live;
		for (const TPair<int32, TWeakObjectPtr<ATavrinPieceActor>>& Entry : PieceActors)
		{
			if (ATavrinPieceActor* Actor = Entry.Value.Get())
			{
				Live.Add(Actor);
			}
		}
		// Destroying an actor may call back into this building; walk a copy.
		for (ATavrinPieceActor* Actor : Live)
		{
			Actor->Destroy();
		}
	}
	PieceActors.Empty();
	Super::EndPlay(EndPlayReason);
}

float ATavrinBuilding::GetWorldTime() const
{
	const UWorld* World = GetWorld();
	return World ? World->GetTimeSeconds() : 0.0f;
}

bool ATavrinBuilding::IsGameWorld() const
{
	const UWorld* World = GetWorld();
	return World && World->IsGameWorld();
}

FTransform ATavrinBuilding::GetRootWorldTransform() const
{
	const USceneComponent* Root = GetRootComponent();
	return Root ? Root->GetComponentTransform() : FTransform::Identity;
}

void ATavrinBuilding::NotifyUpkeepInfoDirty()
{
	if (UTavrinBuildingSubsystem* Subsystem = UTavrinBuildingSubsystem::Get(this))
	{
		Subsystem->SetUpkeepInfoDirty(true);
	}
}

// ---- Access ----

bool ATavrinBuilding::CanAccess(ETavrinAction Action, const FTavrinBuilderId& Who) const
{
	// An action without a case stays at Nobody, which lets only admins through.
	ETavrinAccess Level = ETavrinAccess::Nobody;
	switch (Action)
	{
	case ETavrinAction::Place:
		Level = Permissions.Build;
		break;
	case ETavrinAction::Upgrade:
		Level = Permissions.Upgrade;
		break;
	case ETavrinAction::Repair:
		Level = Permissions.Repair;
		break;
	case ETavrinAction::Demolish:
		Level = Permissions.Demolish;
		break;
	case ETavrinAction::Use:
		Level = Permissions.Use;
		break;
	default:
		break;
	}
	return TestAccess(Level, Who, OwnerId, OwnerTeam);
}

bool ATavrinBuilding::TestAccess(ETavrinAccess Access, const FTavrinBuilderId& Who, const FString& InOwnerId, int32 InOwnerTeam)
{
	// Tested first, so an admin passes even a level of Nobody, which stops the owner in the test
	// below.
	if (Who.bAdmin || Access == ETavrinAccess::Everyone)
	{
		return true;
	}
	if (Access == ETavrinAccess::Nobody)
	{
		return false;
	}
	// The empty check matters: an unowned building and an anonymous builder both have empty ids,
	// which would otherwise compare equal.
	if (!InOwnerId.IsEmpty() && InOwnerId.Equals(Who.PlayerId, ESearchCase::IgnoreCase))
	{
		return true;
	}
	// Likewise, -1 means no team on both sides, so two teamless parties must not count as team
	// mates.
	return Access == ETavrinAccess::OwnerAndTeam && Who.TeamId >= 0 && Who.TeamId == InOwnerTeam;
}

void ATavrinBuilding::SetOwnerInfo(FString InOwnerId, int32 InTeam)
{
	OwnerId = InOwnerId;
	OwnerTeam = InTeam;
	ForceNetUpdate();
}

void ATavrinBuilding::SetPermissions(const FTavrinPermissions& InPermissions)
{
	Permissions = InPermissions;
	ForceNetUpdate();
}

// ---- Simple queries ----

bool ATavrinBuilding::GetPiece(int32 PieceId, FTavrinPiece& OutPiece) const
{
	const FTavrinPiece* Found = FindPiece(PieceId);
	if (!Found)
	{
		return false;
	}
	// Hands out a copy, so edits to it do not reach the building. For an unknown id OutPiece is
	// left untouched.
	OutPiece = *Found;
	return true;
}

ATavrinPieceActor* ATavrinBuilding::GetPieceActor(int32 PieceId) const
{
	const TWeakObjectPtr<ATavrinPieceActor>* Entry = PieceActors.Find(PieceId);
	// Null both when there is no entry and when the actor has since been destroyed, as the map
	// holds only weak pointers.
	return Entry ? Entry->Get() : nullptr;
}

int32 ATavrinBuilding::GetPieceCount() const
{
	return Pieces.Items.Num();
}

TArray<int32> ATavrinBuilding::GetPieceIds() const
{
	TArray<int32> Ids;
	Ids.Reserve(Pieces.Items.Num());
	for (const FTavrinPiece& Piece : Pieces.Items)
	{
		Ids.Add(Piece.Id);
	}
	return Ids;
}

float ATavrinBuilding::GetPieceStability(int32 PieceId) const
{
	const FTavrinPiece* Found = FindPiece(PieceId);
	// An unknown id also gives 0, so use HasPiece to tell it from a piece without support.
	return Found ? Found->Stability : 0.0f;
}

FTransform ATavrinBuilding::GetPieceTransform(int32 PieceId) const
{
	const FTavrinPiece* Found = FindPiece(PieceId);
	// An unknown id gives the building's own transform, not identity.
	return Found ? GetPieceWorldTransform(*Found) : GetRootWorldTransform();
}

bool ATavrinBuilding::HasPiece(int32 PieceId) const
{
	return FindPiece(PieceId) != nullptr;
}

FTransform ATavrinBuilding::GetPieceWorldTransform(const FTavrinPiece& Piece) const
{
	const USceneComponent* Root = GetRootComponent();
	// The left transform applies first: the piece's place within the building, then the building's
	// place in the world.
	return Root ? Piece.GetLocalTransform() * Root->GetComponentTransform() : Piece.GetLocalTransform();
}

int32 ATavrinBuilding::GetKnownPieceTier(int32 PieceId) const
{
	const uint8* Tier = KnownPieces.Find(PieceId);
	return Tier ? (int32)*Tier : -1;
}

// ---- Save record ----

FTavrinBuildingSaveData ATavrinBuilding::GetSaveData() const
{
	FTavrinBuildingSaveData Data;
	Data.Transform = GetRootWorldTransform();
	Data.OwnerId = OwnerId;
	Data.OwnerTeam = OwnerTeam;
	Data.Permissions = Permissions;
	Data.NextPieceId = NextPieceId;
	Data.bExemptFromUpkeep = bExemptFromUpkeep;
	Data.DecayGraceUntil = DecayGraceUntil;
	for (const FTavrinPiece& Piece : Pieces.Items)
	{
		// Pieces already due to collapse are left out, so a restored building does not bring them
		// back. Records without a definition have no ids to save and would crash the lines below.
		if (!Piece.Piece || CollapsingIds.Contains(Piece.Id))
		{
			continue;
		}
		FTavrinPieceSaveData& Saved = Data.Pieces.AddDefaulted_GetRef();
		Saved.Id = Piece.Id;
		Saved.PieceId = Piece.Piece->PieceId;
		Saved.PieceAsset = FSoftObjectPath(Piece.Piece);
		// Saved by id rather than by index, since an index would name another tier if the
		// definition's list changed order.
		Saved.TierId = Piece.Piece->GetTier(Piece.Tier).TierId;
		// Relative to the building's root, which is saved once above as Data.Transform.
		Saved.Transform = Piece.GetLocalTransform();
		Saved.Health = Piece.Health;
		// The list stays empty for a piece without stilts; otherwise it holds all four lengths,
		// zeros included, so each keeps its index. Unpacked lengths are even, so packing them
		// again gives the same bytes.
		if (Piece.Stilts != 0)
		{
			for (int32 Index = 0; Index < 4; ++Index)
			{
				Saved.Stilts.Add(Piece.GetStiltLength(Index));
			}
		}
		Saved.bGrounded = Piece.IsGrounded();
		// Only pieces with a live actor write extra state; for the others ActorState keeps its
		// default.
		if (ATavrinPieceActor* Actor = GetPieceActor(Piece.Id))
		{
			Actor->WriteSaveState(Saved.ActorState);
		}
	}
	return Data;
}
