// The ghost of the next placement or of the aimed piece, its stilts, and the cupboard areas.
#include "Player/TavrinBuilderComponent.h"

#include "Components/SceneComponent.h"
#include "Engine/EngineTypes.h"
#include "Engine/StaticMesh.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "GameFramework/Pawn.h"
#include "Materials/MaterialInterface.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceActor.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinPieceSet.h"
#include "Data/TavrinSettings.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinWard.h"

namespace
{
	// The colour of a tool whose check failed, whatever the tool.
	const FLinearColor RefusedToolColor(0.35f, 0.35f, 0.35f, 1.0f);

	// Wraps the aimed piece slightly, so the ghost shows over it.
	const float ToolGhostScale = 1.015f;

	// Shorter stilts are not worth drawing.
	const float MinStiltLength = 2.0f;

	// How far beyond its radius a cupboard's area is still shown.
	const float WardAreaMargin = 900.0f;

	// Sets the mesh only when it changes, and then tints every slot with the ghost material.
	void ShowMesh(UStaticMeshComponent* Component, UStaticMesh* Mesh, UMaterialInterface* Material)
	{
		if (Component->GetStaticMesh() == Mesh)
		{
			return;
		}
		Component->SetStaticMesh(Mesh);
		if (Material)
		{
			for (int32 Slot = 0; Slot < Component->GetNumMaterials(); ++Slot)
			{
				Component->SetMaterial(Slot, Material);
			}
		}
	}
}

// Each mode picks a mesh, a transform and a colour, and the shared tail below applies them to one
// reused component. Every path with nothing to draw calls HideGhost, because a component left
// alone would keep showing the last frame's ghost.
void UTavrinBuilderComponent::UpdateGhost()
{
	if (bWheelOpen)
	{
		HideGhost();
		return;
	}

	const UTavrinSettings* Settings = UTavrinSettings::Get();
	UStaticMesh* GhostMesh = nullptr;
	UStaticMesh* StiltMesh = nullptr;
	FTransform GhostTransform = FTransform::Identity;
	// This colour stands unless a branch replaces it, so a refused placement and an allowed tool
	// other than Upgrade or Repair both show it.
	FLinearColor Color = Settings->GhostInvalidColor;

	if (ToolMode != ETavrinToolMode::Place)
	{
		// The building is held weakly and the piece is looked up again by id on each call, since
		// either may be gone since the aim was taken.
		ATavrinBuilding* Building = AimedBuilding.Get();
		const FTavrinPiece* Piece = Building ? Building->FindPiece(AimedPieceId) : nullptr;
		if (!Piece || !Piece->Piece)
		{
			HideGhost();
			return;
		}
		const UTavrinPieceDefinition* Definition = Piece->Piece;
		const bool bCheckOk = AimedResult == ETavrinResult::Ok;
		int32 Tier = Piece->Tier;
		// The result is at least one tier up, higher if SelectedTier asks for it, and capped at
		// the last tier. With 4 tiers and a piece at tier 1, SelectedTier 0 gives 2 and
		// SelectedTier 7 gives 3. A refused upgrade keeps the current tier's mesh.
		if (ToolMode == ETavrinToolMode::Upgrade && bCheckOk)
		{
			// The tier the upgrade will reach.
			Tier = FMath::Min(FMath::Max(SelectedTier, Tier + 1), FMath::Max(Definition->GetTierCount() - 1, 0));
		}
		GhostMesh = Definition->GetTier(Tier).Mesh;

		const FTransform PieceTransform = Building->GetPieceWorldTransform(*Piece);
		FQuat Rotation = PieceTransform.GetRotation();
		FVector Location = PieceTransform.GetLocation();
		// A piece actor may draw its mesh elsewhere than the piece stands, like a swinging door.
		const ATavrinPieceActor* PieceActor = Building->GetPieceActor(AimedPieceId);
		if (PieceActor && PieceActor->Mesh)
		{
			Rotation = PieceActor->Mesh->GetComponentQuat();
			Location = PieceActor->Mesh->GetComponentLocation();
		}
		GhostTransform = FTransform(Rotation, Location, FVector(ToolGhostScale));

		if (!bCheckOk)
		{
			Color = RefusedToolColor;
		}
		else if (ToolMode == ETavrinToolMode::Upgrade)
		{
			Color = Settings->Theme.Accent;
		}
		else if (ToolMode == ETavrinToolMode::Repair)
		{
			Color = Settings->Theme.Good;
		}
	}
	else
	{
		// CurrentPlacement is the last query's answer. Until a query has run for a newly selected
		// piece, its tier, transform and stilt lengths belong to another piece.
		if (!SelectedPiece || CurrentPlacement.Piece != SelectedPiece)
		{
			HideGhost();
			return;
		}
		const FTavrinTier& Tier = SelectedPiece->GetTier(CurrentPlacement.Tier);
		GhostMesh = Tier.Mesh;
		StiltMesh = Tier.StiltMesh;
		GhostTransform = CurrentPlacement.Transform;
		if (UClass* ActorClass = SelectedPiece->ActorClass.Get())
		{
			if (ActorClass->IsChildOf(ATavrinPieceActor::StaticClass()))
			{
				// The class default object answers, so no actor has to be spawned for a preview.
				const ATavrinPieceActor* Template = ActorClass->GetDefaultObject<ATavrinPieceActor>();
				GhostTransform = Template->GetPreviewTransform(SelectedPiece, GhostTransform);
			}
		}
		if (CurrentPlacement.Result == ETavrinResult::Ok)
		{
			Color = Settings->GhostValidColor;
		}
	}

	if (!GhostMesh)
	{
		HideGhost();
		return;
	}
	if (!Ghost)
	{
		Ghost = CreatePreviewComponent(true);
		if (!Ghost)
		{
			return;
		}
	}
	// The colour goes first because this call creates GhostMaterial. ShowMesh assigns the material
	// only when the mesh changes, so a mesh set before the material existed would keep its own
	// look.
	SetGhostColor(Color);
	ShowMesh(Ghost, GhostMesh, GhostMaterial);
	Ghost->SetWorldTransform(GhostTransform);
	Ghost->SetVisibility(true, true);

	// Counts the stilts drawn, not the points visited, so the pool fills without gaps. Lengths of
	// 150, 1 and 80 use stilts 0 and 1.
	int32 Shown = 0;
	if (ToolMode == ETavrinToolMode::Place && StiltMesh)
	{
		const TArray<FVector>& Points = SelectedPiece->StiltPoints;
		const TArray<float>& Lengths = CurrentPlacement.Stilts;
		const int32 Count = FMath::Min(Points.Num(), Lengths.Num());
		for (int32 Index = 0; Index < Count; ++Index)
		{
			const float Length = Lengths[Index];
			// Written as a negated comparison so that a NaN length is skipped too.
			if (!(Length >= MinStiltLength))
			{
				continue;
			}
			if (Shown == GhostStilts.Num())
			{
				UStaticMeshComponent* Made = CreatePreviewComponent(true);
				if (!Made)
				{
					break;
				}
				GhostStilts.Add(Made);
			}
			UStaticMeshComponent* Stilt = GhostStilts[Shown];
			ShowMesh(Stilt, StiltMesh, GhostMaterial);
			// The stilt mesh is one unit tall per 100 of scale and hangs down from its point.
			const FVector& Point = Points[Index];
			// A length of 250 at a point with Z 0 puts the mesh's origin at -250 and scales its
			// height by 2.5, so a mesh 100 units tall with its origin at the bottom ends exactly
			// at the point.
			const FTransform Local(FQuat::Identity, FVector(Point.X, Point.Y, Point.Z - Length), FVector(1.0f, 1.0f, Length / 100.0f));
			// The left transform applies first: the stilt is laid out in the piece's space, then
			// turned and moved with the ghost.
			Stilt->SetWorldTransform(Local * GhostTransform);
			Stilt->SetVisibility(true, true);
			++Shown;
		}
	}
	// Hides stilts left over from a placement that needed more. In a tool mode Shown is 0, so this
	// hides them all.
	for (int32 Index = Shown; Index < GhostStilts.Num(); ++Index)
	{
		if (GhostStilts[Index])
		{
			GhostStilts[Index]->SetVisibility(false, true);
		}
	}
}

// The components are kept for reuse, and GetGhostTransform returns false while the ghost is
// hidden.
void UTavrinBuilderComponent::HideGhost()
{
	if (Ghost)
	{
		Ghost->SetVisibility(false, true);
	}
	for (UStaticMeshComponent* Stilt : GhostStilts)
	{
		if (Stilt)
		{
			Stilt->SetVisibility(false, true);
		}
	}
}

void UTavrinBuilderComponent::SetGhostColor(const FLinearColor& Color)
{
	// The material is made once and shared by the ghost and its stilts, so a single parameter
	// write tints them all. The piece set's material wins over the settings', and a piece set
	// changed later does not replace it. While neither supplies one, each call tries again.
	if (!GhostMaterial)
	{
		UMaterialInterface* Parent = nullptr;
		if (const UTavrinPieceSet* Set = GetPieceSet())
		{
			Parent = Set->GhostMaterial;
		}
		if (!Parent)
		{
			Parent = UTavrinSettings::Get()->GhostMaterial.LoadSynchronous();
		}
		if (Parent)
		{
			GhostMaterial = UMaterialInstanceDynamic::Create(Parent, this);
		}
	}
	if (GhostMaterial)
	{
		GhostMaterial->SetVectorParameterValue(FName(TEXT("Color")), Color);
	}
}

UStaticMeshComponent* UTavrinBuilderComponent::CreatePreviewComponent(bool bGhost)
{
	AActor* Owner = GetOwner();
	if (!Owner)
	{
		return nullptr;
	}
	UStaticMeshComponent* Preview = NewObject<UStaticMeshComponent>(Owner, NAME_None, RF_Transient);
	Preview->SetMobility(EComponentMobility::Movable);
	// Without collision the preview cannot block traces or the pawn.
	Preview->SetCollisionEnabled(ECollisionEnabled::NoCollision);
	// Stays where it is put in world space, however the owner moves.
	Preview->SetUsingAbsoluteLocation(true);
	Preview->SetUsingAbsoluteRotation(true);
	Preview->SetUsingAbsoluteScale(true);
	Preview->SetCastShadow(!bGhost);
	if (USceneComponent* Root = Owner->GetRootComponent())
	{
		// SetupAttachment is meant for components not yet registered, so it has to come before
		// RegisterComponent.
		Preview->SetupAttachment(Root);
	}
	Preview->RegisterComponent();
	return Preview;
}

// Hides everything shown by the previous call before choosing again, so a cupboard that is now out
// of range needs no case of its own. With bShow false the work ends after the hiding.
void UTavrinBuilderComponent::UpdateWardAreas(bool bShow)
{
	for (const TWeakObjectPtr<ATavrinWard>& Entry : ShownWardAreas)
	{
		const ATavrinWard* Ward = Entry.Get();
		if (Ward && Ward->AreaMesh)
		{
			Ward->AreaMesh->SetVisibility(false, true);
		}
	}
	ShownWardAreas.Reset();

	const APawn* Pawn = GetBuilderPawn();
	if (!bShow || !Pawn || !GetWorld())
	{
		return;
	}
	const UTavrinBuildingSubsystem* Subsystem = UTavrinBuildingSubsystem::Get(this);
	if (!Subsystem)
	{
		return;
	}
	// Height does not matter: the protected area is a tall cylinder.
	const FVector2D PawnLocation(Pawn->GetActorLocation());
	for (const TWeakObjectPtr<ATavrinWard>& Entry : Subsystem->Wards)
	{
		ATavrinWard* Ward = Entry.Get();
		// A cupboard with a radius of 2000 shows its area while the pawn is less than 2900 away.
		if (!Ward || FVector2D::Distance(FVector2D(Ward->GetActorLocation()), PawnLocation) >= Ward->Radius + WardAreaMargin)
		{
			continue;
		}
		if (Ward->AreaMesh)
		{
			Ward->AreaMesh->SetVisibility(Ward->AreaMesh->GetStaticMesh() != nullptr, true);
		}
		ShownWardAreas.Add(Ward);
	}
}

bool UTavrinBuilderComponent::GetGhostTransform(FTransform& OutTransform) const
{
	// OutTransform is left untouched on false. On true it is the transform as drawn, which in a
	// tool mode includes the slight enlargement and for a piece actor its preview adjustment, so
	// it can differ from the placement's own.
	if (!Ghost || !Ghost->IsVisible())
	{
		return false;
	}
	OutTransform = Ghost->GetComponentTransform();
	return true;
}
