/*
 * Gives aiming tests a piece actor whose use answer and preview offset the test chooses, and a
 * builder that exposes its ghost preview state. The builder's readers share one lookup by property
 * name, while predictions are appended straight to its list.
 */
#include "AimTestTypes.h"

#include "Engine/World.h"
#include "UObject/UnrealType.h"

bool AAimTestPieceActor::CanUse_Implementation(APawn* /*Interactor*/, FText& Prompt) const
{
	Prompt = Reason;
	return bAllowUse;
}

FTransform AAimTestPieceActor::GetPreviewTransform(const UTavrinPieceDefinition* /*InDefinition*/, const FTransform& PlacementTransform) const
{
	// Unreal applies the left transform first, so the offset acts in the piece's local space
	// before the placement moves it into the world.
	return PreviewOffset() * PlacementTransform;
}

namespace
{
	// A private member of the builder, reached by name as the engine's reference collector
	// reaches it.
	template <class T>
	T& MemberByName(const UTavrinBuilderComponent* Builder, const TCHAR* Name)
	{
		// T must be the member's exact type, because the lookup compares the name alone. A name
		// that is not found stops at the check.
		const FProperty* Property = FindFProperty<FProperty>(UTavrinBuilderComponent::StaticClass(), Name);
		check(Property);
		return *const_cast<T*>(Property->ContainerPtrToValuePtr<T>(Builder));
	}
}

UStaticMeshComponent* UAimTestBuilder::ReadGhost() const
{
	return MemberByName<UStaticMeshComponent*>(this, TEXT("Ghost"));
}

TArray<UStaticMeshComponent*> UAimTestBuilder::ReadStilts() const
{
	return MemberByName<TArray<UStaticMeshComponent*>>(this, TEXT("GhostStilts"));
}

UMaterialInstanceDynamic* UAimTestBuilder::ReadGhostMaterial() const
{
	return MemberByName<UMaterialInstanceDynamic*>(this, TEXT("GhostMaterial"));
}

void UAimTestBuilder::PredictAt(UTavrinPieceDefinition* Piece, const FTransform& Transform)
{
	FTavrinLocalPrediction& Entry = PredictedPieces.AddDefaulted_GetRef();
	// The entry takes the current number and moves the counter on, so two predictions in a row get
	// different ids.
	Entry.RequestId = NextRequestId++;
	Entry.Piece = Piece;
	Entry.Transform = Transform;
	Entry.Time = GetWorld()->GetTimeSeconds();
}
