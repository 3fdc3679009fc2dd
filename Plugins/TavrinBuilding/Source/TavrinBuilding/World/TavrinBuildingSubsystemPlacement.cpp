// The server's placement of a client's request, the script placements and the spawning of new
// buildings. The server trusts a request only as far as it can derive the same placement again
// from its own world: sockets from its own solver, foundations from its own ground, props and
// surface pieces from its own traces.
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinPlacementTraces.h"

#include "CollisionQueryParams.h"
#include "Components/PrimitiveComponent.h"
#include "Engine/EngineTypes.h"
#include "Engine/World.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPiece.h"
#include "Data/TavrinPieceActor.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinSettings.h"
#include "Player/TavrinCostPayment.h"
#include "World/TavrinPlacementRecords.h"

namespace
{
	// How far a socket request may stand from the server's own candidate.
	constexpr float SocketMatchDistanceSquared = 9.0f;
	constexpr float SocketMatchDegrees = 2.0f;

	// The ground window of a prop, along its own up axis.
	constexpr float PropTraceAbove = 40.0f;
	constexpr float PropTraceBelow = 60.0f;

	// How far a requested foundation may stand from the height the server fits it to.
	constexpr float FoundationHeightTolerance = 25.0f;

	// A prop's or surface piece's up axis may lean this far from what it stands on.
	constexpr float UprightDegrees = 2.0f;

	// The surface tie-in looks this far above and below the requested point.
	constexpr float SurfaceTraceReach = 3.0f;

	// A top face, as the search accepts one.
	constexpr float SurfaceMinNormalZ = 0.7f;

	const FName ServerPropTraceTag(TEXT("TavrinServerProp"));

	bool IsClientWorld(const UWorld* World)
	{
		return World->GetNetMode() == NM_Client;
	}

	// Whether a unit direction leans no more than Degrees from another unit direction.
	bool IsWithinDegrees(const FVector& Direction, const FVector& Reference, float Degrees)
	{
		const float Cosine = FMath::Clamp(FVector::DotProduct(Direction, Reference), -1.0f, 1.0f);
		return FMath::RadiansToDegrees(FMath::Acos(Cosine)) <= Degrees;
	}

	FVector UpAxisOf(const FTransform& Transform)
	{
		return Transform.GetRotation().RotateVector(FVector(0.0f, 0.0f, 1.0f));
	}

	void AddUniqueComponent(TArray<UPrimitiveComponent*>& Components, UPrimitiveComponent* Component)
	{
		if (Component)
		{
			Components.AddUnique(Component);
		}
	}
}

// ---- Rebuilding a request by kind ----

namespace
{
	struct FServerRebuild
	{
		const UTavrinBuildingSubsystem& Subsystem;
		const FTavrinPlaceRequest& Request;
		const FTavrinPlacementContext& Context;
		const FTransform& Requested;
		FTavrinPlacement& Placement;
		TArray<UPrimitiveComponent*>& IgnoreComponents;

		ETavrinResult Socket() const
		{
			const UTavrinPieceDefinition* Piece = Placement.Piece;
			TArray<FTransform> Candidates;
			Subsystem.GetSocketCandidates(Piece, Request.Building, Request.AttachedTo, Candidates);
			const FVector Location = Requested.GetTranslation();
			const FQuat Rotation = Requested.GetRotation();
			const float MaxRadians = FMath::DegreesToRadians(SocketMatchDegrees);
			const FTransform* Match = Candidates.FindByPredicate([&](const FTransform& Candidate)
			{
				return FVector::DistSquared(Candidate.GetTranslation(), Location) <= SocketMatchDistanceSquared
					&& Candidate.GetRotation().AngularDistance(Rotation) <= MaxRadians;
			});
			if (!Match)
			{
				return ETavrinResult::InvalidRequest;
			}
			// The server's own transform, never the client's.
			Placement.Transform = *Match;
			Placement.Building = Request.Building;
			Placement.AttachedTo = Request.AttachedTo;
			Placement.bGrounded = Piece->bIsFoundation;
			if (Piece->bIsFoundation)
			{
				return Subsystem.FitToGround(Piece, Placement.Transform, 0.0f, true, Placement.Stilts, &IgnoreComponents);
			}
			return ETavrinResult::Ok;
		}

		ETavrinResult Ground() const
		{
			const UTavrinPieceDefinition* Piece = Placement.Piece;
			if (!Piece->bCanPlaceOnGround)
			{
				return ETavrinResult::InvalidRequest;
			}
			Placement.Transform = Requested;
			Placement.bGrounded = true;
			return Piece->bIsFoundation ? GroundFoundation() : GroundProp();
		}

		ETavrinResult GroundFoundation() const
		{
			// A foundation stands upright whatever the request says: pitch and roll are dropped.
			Placement.Transform = FTransform(FRotator(0.0f, Requested.Rotator().Yaw, 0.0f), Requested.GetTranslation());
			const ETavrinResult Fitted = Subsystem.FitToGround(Placement.Piece, Placement.Transform, Request.HeightOffset, false, Placement.Stilts, &IgnoreComponents);
			if (FMath::Abs(Placement.Transform.GetTranslation().Z - Requested.GetTranslation().Z) > FoundationHeightTolerance)
			{
				return ETavrinResult::InvalidRequest;
			}
			return Fitted;
		}

		ETavrinResult GroundProp() const
		{
			const UTavrinPieceDefinition* Piece = Placement.Piece;
			const FVector Location = Requested.GetTranslation();
			const FVector Up = UpAxisOf(Requested);
			FCollisionQueryParams Params(ServerPropTraceTag, false, Context.BuilderActor);
			Subsystem.IgnoreAllBuildings(Params);
			FHitResult Hit;
			if (!Subsystem.GetWorld()->LineTraceSingleByChannel(Hit, Location + Up * PropTraceAbove, Location - Up * PropTraceBelow, TavrinPlacementTraces::GetTraceChannel(), Params))
			{
				return ETavrinResult::NotOnGround;
			}
			AddUniqueComponent(IgnoreComponents, Hit.GetComponent());

			// The ground was found along the request's own up axis, so a prop lying on its side
			// would pass the trace: it must stand upright, or on the slope when it aligns to it.
			const FVector Normal = Hit.ImpactNormal;
			const bool bUpright = IsWithinDegrees(Up, FVector(0.0f, 0.0f, 1.0f), UprightDegrees);
			const bool bOnSurface = Piece->bAlignToSurface && IsWithinDegrees(Up, Normal, UprightDegrees);
			if (!bUpright && !bOnSurface)
			{
				return ETavrinResult::InvalidRequest;
			}
			const float Slope = FMath::RadiansToDegrees(FMath::Acos(FMath::Clamp(Normal.Z, -1.0f, 1.0f)));
			if (Slope > Piece->MaxGroundSlope)
			{
				return ETavrinResult::TooSteep;
			}
			return ETavrinResult::Ok;
		}

		ETavrinResult Surface() const
		{
			const UTavrinPieceDefinition* Piece = Placement.Piece;
			if (!Piece->bCanPlaceOnPieces || !Request.Building || !Request.Building->FindPiece(Request.AttachedTo))
			{
				return ETavrinResult::InvalidRequest;
			}
			Placement.Transform = Requested;
			Placement.Building = Request.Building;
			Placement.AttachedTo = Request.AttachedTo;
			return TieToSurface();
		}

		// The request must stand on the top face of the very piece it names: otherwise a player
		// could join any building he may build on while standing the piece somewhere else.
		ETavrinResult TieToSurface() const
		{
			if (!IsWithinDegrees(UpAxisOf(Requested), FVector(0.0f, 0.0f, 1.0f), UprightDegrees))
			{
				return ETavrinResult::InvalidRequest;
			}
			const FVector Location = Requested.GetTranslation();
			const FVector Reach(0.0f, 0.0f, SurfaceTraceReach);
			const FCollisionQueryParams Params(ServerPropTraceTag, false, Context.BuilderActor);
			FHitResult Hit;
			// A trace that starts inside a piece reports it at once with an upward normal: the
			// point lies within the piece, not on its top face.
			if (!Subsystem.GetWorld()->LineTraceSingleByChannel(Hit, Location + Reach, Location - Reach, TavrinPlacementTraces::GetTraceChannel(), Params) || Hit.bStartPenetrating)
			{
				return ETavrinResult::InvalidRequest;
			}
			ATavrinBuilding* HitBuilding = nullptr;
			int32 HitPieceId = 0;
			Subsystem.GetPieceFromHit(Hit, HitBuilding, HitPieceId);
			if (HitBuilding != Request.Building || HitPieceId != Request.AttachedTo || Hit.ImpactNormal.Z <= SurfaceMinNormalZ)
			{
				return ETavrinResult::InvalidRequest;
			}
			AddUniqueComponent(IgnoreComponents, Hit.GetComponent());
			return ETavrinResult::Ok;
		}
	};
}

// ---- Placements ----

ETavrinResult UTavrinBuildingSubsystem::ServerPlace(const FTavrinPlaceRequest& Request, const FTavrinPlacementContext& Context, AController* Instigator, ATavrinBuilding*& OutBuilding, int32& OutPieceId)
{
	OutBuilding = nullptr;
	OutPieceId = 0;
	const UWorld* World = GetWorld();
	if (!World || IsClientWorld(World) || !Request.Piece)
	{
		return ETavrinResult::InvalidRequest;
	}
	// Refused before anything reads them: a NaN compares false everywhere, so a reach or height
	// test would let it through.
	const FVector RequestLocation(Request.Location);
	if (RequestLocation.ContainsNaN() || Request.Rotation.ContainsNaN() || !FMath::IsFinite(Request.HeightOffset))
	{
		return ETavrinResult::InvalidRequest;
	}

	UTavrinPieceDefinition* Piece = Request.Piece;
	FTavrinPlacement Placement;
	Placement.Piece = Piece;
	Placement.Kind = Request.Kind;
	Placement.Tier = FMath::Min((int32)Request.Tier, FMath::Max(Piece->Tiers.Num() - 1, 0));
	const FTransform Requested(Request.Rotation, RequestLocation, FVector(1.0f, 1.0f, 1.0f));
	TArray<UPrimitiveComponent*> IgnoreComponents;

	const FServerRebuild Rebuild{ *this, Request, Context, Requested, Placement, IgnoreComponents };
	ETavrinResult Result = ETavrinResult::InvalidRequest;
	switch (Request.Kind)
	{
	case ETavrinPlacementKind::Socket:
		Result = Rebuild.Socket();
		break;
	case ETavrinPlacementKind::Ground:
		Result = Rebuild.Ground();
		break;
	case ETavrinPlacementKind::Surface:
		Result = Rebuild.Surface();
		break;
	default:
		// None, and any byte the enumeration does not know.
		break;
	}
	if (Result != ETavrinResult::Ok)
	{
		return Result;
	}

	// Evaluated where the building will store it.
	Placement.Transform = FTavrinPiece::QuantizeTransform(Placement.Transform);
	Result = EvaluatePlacement(Placement, Context, IgnoreComponents);
	if (Result != ETavrinResult::Ok)
	{
		return Result;
	}

	FTavrinCostPayment Payment;
	if (!Payment.Take(Context, Piece->GetTier(Placement.Tier).Cost))
	{
		return ETavrinResult::CannotAfford;
	}

	ATavrinBuilding* Building = Placement.Building;
	const bool bSpawned = Building == nullptr;
	if (bSpawned)
	{
		Building = SpawnBuilding(Placement.Transform, Context);
		if (!Building)
		{
			Payment.Refund();
			return ETavrinResult::InvalidRequest;
		}
	}

	const int32 PieceId = Building->AddPiece(Piece, Placement.Tier, Placement.Transform, Placement.Stilts, Placement.bGrounded, -1.0f, 0);
	if (PieceId <= 0)
	{
		// Reporting Ok here would charge the player for nothing; a building started for this
		// piece alone would stand empty for good, since only a removal arms its self-destruction.
		Payment.Refund();
		if (bSpawned)
		{
			Building->Destroy();
		}
		return ETavrinResult::InvalidRequest;
	}

	if (const FTavrinPiece* Added = Building->FindPiece(PieceId))
	{
		Building->QueuePieceEvent(ETavrinPieceEventType::Placed, *Added);
	}
	OutBuilding = Building;
	OutPieceId = PieceId;
	if (ATavrinPieceActor* PieceActor = Building->GetPieceActor(PieceId))
	{
		PieceActor->NotifyPlacedBy(Context);
	}
	OnPiecePlaced.Broadcast(Building, PieceId, Instigator);
	return ETavrinResult::Ok;
}

ATavrinBuilding* UTavrinBuildingSubsystem::SpawnBuilding(const FTransform& Transform, const FTavrinPlacementContext& Context)
{
	UWorld* World = GetWorld();
	if (!World || IsClientWorld(World) || Transform.ContainsNaN())
	{
		return nullptr;
	}
	// A building always stands upright; its BeginPlay, inside the spawn, puts it on the pieces'
	// grid and registers it.
	const FTransform Upright(FRotator(0.0f, Transform.Rotator().Yaw, 0.0f), Transform.GetTranslation(), FVector(1.0f, 1.0f, 1.0f));
	FActorSpawnParameters Params;
	Params.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
	ATavrinBuilding* Building = World->SpawnActor<ATavrinBuilding>(ATavrinBuilding::StaticClass(), Upright, Params);
	if (!Building)
	{
		return nullptr;
	}
	Building->OwnerId = Context.Builder.PlayerId;
	Building->OwnerTeam = Context.Builder.TeamId;
	Building->ForceNetUpdate();
	return Building;
}

int32 UTavrinBuildingSubsystem::PlacePiece(UTavrinPieceDefinition* Piece, int32 Tier, const FTransform& WorldTransform, ATavrinBuilding* AttachTo, bool bValidate, ATavrinBuilding*& OutBuilding, ETavrinResult& OutResult)
{
	OutBuilding = nullptr;
	OutResult = ETavrinResult::InvalidRequest;
	const UWorld* World = GetWorld();
	if (!Piece || !World || IsClientWorld(World) || WorldTransform.ContainsNaN())
	{
		return 0;
	}

	FTavrinPlacement Placement;
	Placement.Piece = Piece;
	Placement.Tier = Tier;
	Placement.Transform = FTavrinPiece::QuantizeTransform(WorldTransform);
	Placement.Kind = AttachTo ? ETavrinPlacementKind::Socket : ETavrinPlacementKind::Ground;
	Placement.Building = AttachTo;
	Placement.bGrounded = Piece->bIsFoundation || (!AttachTo && !Piece->bUsesStability);

	TArray<UPrimitiveComponent*> IgnoreComponents;
	if (Piece->bIsFoundation)
	{
		const ETavrinResult Fitted = FitToGround(Piece, Placement.Transform, 0.0f, true, Placement.Stilts, &IgnoreComponents);
		// A script may put a foundation where no ground is under it.
		if (bValidate && Fitted != ETavrinResult::Ok && Fitted != ETavrinResult::NotOnGround)
		{
			OutResult = Fitted;
			return 0;
		}
	}

	if (bValidate)
	{
		// Checked as an admin, never for reach or cost.
		FTavrinPlacementContext Admin;
		Admin.Builder.bAdmin = true;
		Admin.bCheckCost = false;
		OutResult = EvaluatePlacement(Placement, Admin, IgnoreComponents);
		if (OutResult != ETavrinResult::Ok)
		{
			return 0;
		}
	}

	ATavrinBuilding* Building = AttachTo;
	const bool bSpawned = Building == nullptr;
	if (bSpawned)
	{
		Building = SpawnBuilding(Placement.Transform, FTavrinPlacementContext());
		if (!Building)
		{
			OutResult = ETavrinResult::InvalidRequest;
			return 0;
		}
	}

	const int32 PieceId = Building->AddPiece(Piece, Tier, Placement.Transform, Placement.Stilts, Placement.bGrounded, -1.0f, 0);
	if (PieceId <= 0)
	{
		OutResult = ETavrinResult::InvalidRequest;
		if (bSpawned)
		{
			// An empty building never destroys itself.
			Building->Destroy();
			return 0;
		}
		OutBuilding = Building;
		return 0;
	}
	OutBuilding = Building;
	OutResult = ETavrinResult::Ok;
	OnPiecePlaced.Broadcast(Building, PieceId, nullptr);
	return PieceId;
}

int32 UTavrinBuildingSubsystem::PlaceOnSocket(UTavrinPieceDefinition* Piece, int32 Tier, ATavrinBuilding* Building, int32 TargetPieceId, FName SocketType, int32 SocketIndex, int32 RotationIndex, ETavrinResult& OutResult)
{
	OutResult = ETavrinResult::InvalidRequest;
	const FTavrinPiece* Target = (Building && Piece) ? Building->FindPiece(TargetPieceId) : nullptr;
	if (!Target || !Target->Piece)
	{
		return 0;
	}
	const FTavrinPlug* Plug = Piece->Plugs.FindByPredicate([SocketType](const FTavrinPlug& Each)
	{
		return Each.SocketType == SocketType;
	});
	if (!Plug)
	{
		return 0;
	}
	const FTavrinSocket* Socket = nullptr;
	int32 Seen = 0;
	for (const FTavrinSocket& Each : Target->Piece->Sockets)
	{
		if (Each.Type != SocketType)
		{
			continue;
		}
		if (Seen == SocketIndex)
		{
			Socket = &Each;
			break;
		}
		++Seen;
	}
	if (!Socket)
	{
		return 0;
	}
	const USceneComponent* Root = Building->GetRootComponent();
	const FTransform BuildingToWorld = Root ? Root->GetComponentTransform() : FTransform::Identity;
	const FTransform SocketInBuilding = Socket->Transform * Target->GetLocalTransform();
	const FTransform WorldTransform = AttachToSocket(SocketInBuilding, *Plug, RotationIndex) * BuildingToWorld;
	ATavrinBuilding* Discarded = nullptr;
	return PlacePiece(Piece, Tier, WorldTransform, Building, true, Discarded, OutResult);
}
