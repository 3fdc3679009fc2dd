// Set-up shared by the tests of support, stability and placement evaluation: the settings these
// rules read, put back after each test; placements built by hand; pieces added to a building and
// flushed, since a building's stored stability, bounds and spatial look-up follow its flush.
#pragma once

#include <gtest/gtest.h>

#include "CoreMinimal.h"
#include "Components/SceneComponent.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinSettings.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinPlacementRecords.h"
#include "Data/TavrinBuildingTestUtils.h"

namespace TavrinEvaluationTest
{
	// The settings the evaluation reads, restored when the test ends. World overlap is off while a
	// test runs: these tests place pieces only against pieces.
	class FSettingsScope
	{
	public:
		FSettingsScope()
			: Settings(GetMutableDefault<UTavrinSettings>())
			, Mode(Settings->StabilityMode)
			, MinStability(Settings->MinStability)
			, bWardsBlockOthers(Settings->bWardsBlockOthers)
			, bRequireWard(Settings->bRequireWard)
			, bCheckWorldOverlap(Settings->bCheckWorldOverlap)
		{
			Settings->StabilityMode = ETavrinStabilityMode::Weight;
			Settings->MinStability = 0.2f;
			Settings->bWardsBlockOthers = true;
			Settings->bRequireWard = false;
			Settings->bCheckWorldOverlap = false;
		}
		~FSettingsScope()
		{
			Settings->StabilityMode = Mode;
			Settings->MinStability = MinStability;
			Settings->bWardsBlockOthers = bWardsBlockOthers;
			Settings->bRequireWard = bRequireWard;
			Settings->bCheckWorldOverlap = bCheckWorldOverlap;
		}
		FSettingsScope(const FSettingsScope&) = delete;
		FSettingsScope& operator=(const FSettingsScope&) = delete;

		UTavrinSettings* operator->() const { return Settings; }

	private:
		UTavrinSettings* Settings;
		ETavrinStabilityMode Mode;
		float MinStability;
		bool bWardsBlockOthers;
		bool bRequireWard;
		bool bCheckWorldOverlap;
	};

	// A custom piece of one box with one tier of the given support factors.
	inline UTavrinPieceDefinition* Piece(const TCHAR* Name, const FVector& Extent, float VerticalSupport = 0.9f, float HorizontalSupport = 0.65f)
	{
		TavrinBuildingTest::FTierSetup Tier;
		Tier.Mesh = TavrinBuildingTest::Mesh(TEXT("SM_EvaluationBlock"));
		Tier.VerticalSupport = VerticalSupport;
		Tier.HorizontalSupport = HorizontalSupport;
		return TavrinBuildingTest::Definition(Name, { Tier }, Extent);
	}

	inline FTavrinPlacement At(UTavrinPieceDefinition* Definition, const FVector& Location, ATavrinBuilding* Building = nullptr, float Yaw = 0.0f)
	{
		FTavrinPlacement Placement;
		Placement.Piece = Definition;
		Placement.Kind = ETavrinPlacementKind::Socket;
		Placement.Transform = FTransform(FRotator(0.0f, Yaw, 0.0f), Location);
		Placement.Building = Building;
		return Placement;
	}

	// Adds a piece and flushes, so that the next placement sees it with its stored stability.
	inline int32 Place(ATavrinBuilding* Building, UTavrinPieceDefinition* Definition, const FVector& Location, bool bGrounded, float Yaw = 0.0f)
	{
		const int32 Id = TavrinBuildingTest::Add(Building, Definition, Location, Yaw, 0, 0, -1.0f, bGrounded);
		Building->FlushPendingWork();
		return Id;
	}

	// An actor whose root stands at Location, as a builder's pawn does.
	inline AActor* ActorAt(UWorld* World, const FVector& Location)
	{
		AActor* Actor = World->SpawnActor<AActor>();
		USceneComponent* Root = NewObject<USceneComponent>(Actor, FName(TEXT("Root")));
		Actor->SetRootComponent(Root);
		Root->RegisterComponent();
		Root->SetWorldLocation(Location);
		return Actor;
	}
}
