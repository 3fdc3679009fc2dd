// A client's own placements, shown at once and settled by the server's answer and the piece's arrival.
#include "Player/TavrinBuilderComponent.h"

#include "Components/StaticMeshComponent.h"
#include "Engine/World.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPiece.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinSettings.h"
#include "World/TavrinBuildingSubsystem.h"

namespace
{
	// An unanswered prediction outlives any answer that could still come.
	constexpr float UnconfirmedLifetime = 8.0f;
	// A confirmed one waits this long for its piece, which the server may have put a little apart.
	constexpr float ConfirmedLifetime = 4.0f;
	// How far the replicated piece may stand from the predicted spot and still replace it.
	constexpr float MatchRadius = 5.0f;

	bool HoldsPieceNear(const UTavrinBuildingSubsystem& Subsystem, const UTavrinPieceDefinition* Piece, const FVector& Location)
	{
		TArray<int32> Ids;
		for (const ATavrinBuilding* Building : Subsystem.GetAllBuildings())
		{
			if (!Building)
			{
				continue;
			}
			Ids.Reset();
			Building->QueryPiecesInRadius(Location, MatchRadius, Ids);
			for (const int32 Id : Ids)
			{
				const FTavrinPiece* Found = Building->FindPiece(Id);
				if (Found && Found->Piece == Piece)
				{
					return true;
				}
			}
		}
		return false;
	}
}

void UTavrinBuilderComponent::PlaceRequest(const FTavrinPlaceRequest& InRequest)
{
	if (!InRequest.Piece)
	{
		return;
	}
	FTavrinPlaceRequest Request = InRequest;
	if (Request.RequestId < 1)
	{
		Request.RequestId = NextRequestId++;
	}

	if (GetOwnerRole() == ROLE_Authority)
	{
		// The host's own placement is decided here and now; there is nothing to predict. Its body
		// refuses values that are not finite just as it does for a client's.
		ServerPlace_Implementation(Request);
		return;
	}

	// The wire would turn a NaN into a finite point near the origin, and a preview at a NaN
	// transform has nowhere to stand: such a request is answered here and goes nowhere.
	const FVector Location(Request.Location);
	if (Location.ContainsNaN() || Request.Rotation.ContainsNaN() || !FMath::IsFinite(Request.HeightOffset))
	{
		HandleResult(Request.RequestId, ETavrinAction::Place, ETavrinResult::InvalidRequest, Request.Piece);
		return;
	}

	UWorld* World = GetWorld();
	if (UTavrinSettings::Get()->bClientPrediction)
	{
		const FTransform Transform(Request.Rotation.Quaternion(), Location, FVector(1.0f, 1.0f, 1.0f));
		FTavrinLocalPrediction& Entry = PredictedPieces.AddDefaulted_GetRef();
		Entry.RequestId = Request.RequestId;
		Entry.Piece = Request.Piece;
		Entry.Tier = Request.Tier;
		Entry.Transform = Transform;
		Entry.Time = World ? World->GetTimeSeconds() : 0.0f;
		Entry.bConfirmed = false;

		if (UStaticMesh* Mesh = Request.Piece->GetTier(Request.Tier).Mesh)
		{
			if (UStaticMeshComponent* Preview = CreatePreviewComponent(false))
			{
				Preview->SetStaticMesh(Mesh);
				Preview->SetWorldTransform(Transform);
				Entry.Preview = Preview;
				PredictedComponents.Add(Preview);
			}
		}

		if (UTavrinBuildingSubsystem* Subsystem = UTavrinBuildingSubsystem::Get(this))
		{
			FTavrinPieceEvent Event;
			Event.Type = ETavrinPieceEventType::Placed;
			Event.Piece = Request.Piece;
			Event.Tier = Request.Tier;
			Event.Location = Request.Location;
			Event.Rotation = Request.Rotation;
			Subsystem->PlayPieceEvent(Event);
			// Recorded after playing, so the local sound is not taken for its own echo.
			if (const UWorld* SubsystemWorld = Subsystem->GetWorld())
			{
				Subsystem->AddRecentLocalEvent(Location, SubsystemWorld->GetRealTimeSeconds());
			}
		}
	}
	ServerPlace(Request);
}

void UTavrinBuilderComponent::ReconcilePredictedPieces()
{
	if (PredictedPieces.Num() == 0)
	{
		return;
	}
	const UWorld* World = GetWorld();
	const float Now = World ? World->GetTimeSeconds() : 0.0f;
	const UTavrinBuildingSubsystem* Subsystem = UTavrinBuildingSubsystem::Get(this);

	for (int32 Index = PredictedPieces.Num() - 1; Index >= 0; --Index)
	{
		const FTavrinLocalPrediction& Entry = PredictedPieces[Index];
		const float Age = Now - Entry.Time;
		// Only the server's yes makes a replicated piece this prediction's: an unanswered entry may
		// still be refused, whatever stands at its spot.
		const bool bExpired = Entry.bConfirmed ? Age > ConfirmedLifetime : Age > UnconfirmedLifetime;
		const bool bSeen = !bExpired && Entry.bConfirmed && Subsystem && HoldsPieceNear(*Subsystem, Entry.Piece, Entry.Transform.GetTranslation());
		if (!bExpired && !bSeen)
		{
			continue;
		}
		if (UStaticMeshComponent* Preview = Entry.Preview)
		{
			PredictedComponents.RemoveSingle(Preview);
			Preview->DestroyComponent();
		}
		PredictedPieces.RemoveAt(Index);
	}
}
