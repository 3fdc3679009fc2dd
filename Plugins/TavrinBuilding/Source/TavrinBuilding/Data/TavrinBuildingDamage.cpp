// Damage reaching a building: the engine's damage events routed to the piece they hit, the tool
// tag that decides the damage rule, and the one funnel every kind of damage ends in.
#include "Data/TavrinBuilding.h"

#include "Engine/EngineTypes.h"
#include "Engine/World.h"
#include "GameFramework/DamageType.h"
#include "GameFramework/Pawn.h"
#include "Data/TavrinDamageTable.h"
#include "Data/TavrinPieceActor.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinToolDamageType.h"
#include "Player/TavrinMeleeComponent.h"
#include "Player/TavrinToolInterface.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinHull.h"

namespace
{
	// The least room left around a blast for pieces whose origin lies outside it while their
	// box reaches in.
	constexpr float MinRadialReach = 200.0f;

	// The unit normal a hit is broadcast with; the zero vector for a normal with no direction.
	FVector MakeHitNormal(const FVector& HitNormal)
	{
		const FVector Zero(0.0f, 0.0f, 0.0f);
		if (HitNormal.ContainsNaN())
		{
			return Zero;
		}
		FVector Normal = HitNormal;
		float LengthSquared = Normal.SizeSquared();
		if (!FMath::IsFinite(LengthSquared))
		{
			// Components so large that their squares overflow still name a direction.
			Normal = Normal / Normal.GetAbsMax();
			LengthSquared = Normal.SizeSquared();
		}
		if (LengthSquared < 1e-8f)
		{
			return Zero;
		}
		return LengthSquared == 1.0f ? Normal : Normal / FMath::Sqrt(LengthSquared);
	}
}

float ATavrinBuilding::TakeDamage(float DamageAmount, const FDamageEvent& DamageEvent, AController* EventInstigator, AActor* DamageCauser)
{
	const float Base = Super::TakeDamage(DamageAmount, DamageEvent, EventInstigator, DamageCauser);
	if (!HasAuthority() || !(DamageAmount > 0.0f))
	{
		return Base;
	}
	float Dealt = 0.0f;
	if (DamageEvent.IsOfType(FPointDamageEvent::ClassID))
	{
		const FPointDamageEvent& Point = static_cast<const FPointDamageEvent&>(DamageEvent);
		const int32 PieceId = FindPieceFromHit(Point.HitInfo);
		if (PieceId < 1)
		{
			return Base;
		}
		const FName Tag = ResolveDamageToolTag(DamageEvent.DamageTypeClass, DamageCauser, EventInstigator);
		Dealt = ApplyToolToPiece(PieceId, DamageAmount, Tag, DamageEvent.DamageTypeClass, EventInstigator, DamageCauser, Point.HitInfo.ImpactPoint, Point.HitInfo.ImpactNormal);
	}
	else if (DamageEvent.IsOfType(FRadialDamageEvent::ClassID))
	{
		const FRadialDamageEvent& Radial = static_cast<const FRadialDamageEvent&>(DamageEvent);
		const float Outer = Radial.Params.OuterRadius;
		// The query tests piece origins; widen it by the largest piece so that a piece whose box
		// lies inside the blast is found even when its origin does not.
		TArray<int32> Ids;
		QueryPiecesInRadius(Radial.Origin, Outer + FMath::Max(MinRadialReach, MaxPieceRadius), Ids);
		const FName Tag = ResolveDamageToolTag(DamageEvent.DamageTypeClass, DamageCauser, EventInstigator);
		TArray<FTavrinHull> Hulls;
		for (const int32 Id : Ids)
		{
			const FTavrinPiece* Piece = FindPiece(Id);
			if (!Piece)
			{
				continue;
			}
			FTavrinHull::MakeForPiece(Piece->Piece, GetPieceWorldTransform(*Piece), 0.0f, Hulls);
			const FBox Box = FTavrinHull::GetBounds(Hulls);
			if (!Box.IsValid)
			{
				continue;
			}
			const float Distance = FMath::Sqrt(Box.ComputeSquaredDistanceToPoint(Radial.Origin));
			if (Distance > Outer)
			{
				continue;
			}
			const float Scale = Radial.Params.GetDamageScale(Distance);
			if (!(Scale > 0.0f))
			{
				continue;
			}
			Dealt += ApplyToolToPiece(Id, Scale * DamageAmount, Tag, DamageEvent.DamageTypeClass, EventInstigator, DamageCauser, Box.GetCenter(), FVector(0.0f, 0.0f, 1.0f));
		}
	}
	else
	{
		return Base;
	}
	return Dealt > 0.0f ? Dealt : Base;
}

FName ATavrinBuilding::ResolveDamageToolTag(TSubclassOf<UDamageType> DamageType, AActor* DamageCauser, AController* EventInstigator)
{
	if (DamageType)
	{
		if (const UTavrinToolDamageType* ToolType = Cast<UTavrinToolDamageType>(DamageType->GetDefaultObject()))
		{
			if (!ToolType->ToolTag.IsNone())
			{
				return ToolType->ToolTag;
			}
		}
	}
	if (DamageCauser && DamageCauser->GetClass()->ImplementsInterface(UTavrinToolInterface::StaticClass()))
	{
		const FName Tag = ITavrinToolInterface::Execute_TavrinGetToolTag(DamageCauser);
		if (!Tag.IsNone())
		{
			return Tag;
		}
	}
	APawn* Pawn = EventInstigator ? EventInstigator->GetPawn() : Cast<APawn>(DamageCauser);
	if (Pawn)
	{
		if (UActorComponent* Harvester = UTavrinMeleeComponent::FindSorvaneHarvester(Pawn))
		{
			FName Tag;
			float ToolDamage = 0.0f;
			if (UTavrinMeleeComponent::ReadHarvesterTool(Harvester, Tag, ToolDamage) && !Tag.IsNone())
			{
				return Tag;
			}
		}
	}
	return NAME_None;
}

float ATavrinBuilding::ApplyToolToPiece(int32 PieceId, float Damage, FName ToolTag, TSubclassOf<UDamageType> DamageType, AController* Attacker, AActor* DamageCauser, const FVector& HitLocation, const FVector& HitNormal, ETavrinResult* OutResult)
{
	ETavrinResult Ignored = ETavrinResult::NoPiece;
	ETavrinResult& Result = OutResult ? *OutResult : Ignored;
	Result = ETavrinResult::NoPiece;
	// Infinite damage is no damage: it would make health non-finite, which no rule can handle.
	if (!HasAuthority() || !(Damage > 0.0f) || !FMath::IsFinite(Damage))
	{
		return 0.0f;
	}
	int32 TargetId = PieceId;
	if (const ATavrinPieceActor* Actor = GetPieceActor(PieceId))
	{
		const int32 Redirect = Actor->GetDamagePieceId();
		if (Redirect > 0)
		{
			TargetId = Redirect;
		}
	}
	const FTavrinPiece* Piece = FindPiece(TargetId);
	UTavrinBuildingSubsystem* Subsystem = UTavrinBuildingSubsystem::Get(this);
	if (!Piece || !Piece->Piece || !Subsystem)
	{
		return 0.0f;
	}
	if (!Subsystem->CanDamage(this, TargetId, Attacker, ToolTag))
	{
		Result = ETavrinResult::RaidingDisabled;
		return 0.0f;
	}
	// A project's rule may have changed the building while it was asked.
	Piece = FindPiece(TargetId);
	if (!Piece || !Piece->Piece)
	{
		return 0.0f;
	}
	Result = ETavrinResult::Ok;

	if (const UTavrinDamageTable* Table = Subsystem->GetDamageTable())
	{
		Damage *= Table->GetMultiplier(ToolTag, DamageType, Piece->Piece->GetTier(Piece->Tier).TierId);
	}
	if (!FMath::IsFinite(Damage))
	{
		Result = ETavrinResult::NoPiece;
		return 0.0f;
	}
	MulticastHit(Piece->Piece, Piece->Tier, FVector_NetQuantize10(HitLocation.ContainsNaN() ? FVector(0.0f, 0.0f, 0.0f) : HitLocation), FVector_NetQuantizeNormal(MakeHitNormal(HitNormal)));
	return DamagePiece(TargetId, Damage, Attacker, DamageCauser);
}
