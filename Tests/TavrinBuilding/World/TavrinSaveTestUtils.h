// Set-up shared by the save, load and checksum tests: a world with a subsystem, three-tier block
// and wall definitions, a cupboard definition, and a small base of two buildings with a stocked,
// authorized cupboard.
#pragma once

#include "CoreMinimal.h"
#include "Engine/World.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPiece.h"
#include "Data/TavrinPieceDefinition.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinSaveGame.h"
#include "World/TavrinWard.h"
#include "Data/TavrinBuildingTestUtils.h"

#include <gtest/gtest.h>

namespace TavrinSaveTest
{
	inline UTavrinPieceDefinition* ThreeTiers(const TCHAR* Name)
	{
		TavrinBuildingTest::FTierSetup Wood;
		Wood.Mesh = TavrinBuildingTest::Mesh(TEXT("SM_SaveBlock"));
		Wood.MaxHealth = 250.0f;
		TavrinBuildingTest::FTierSetup Stone = Wood;
		Stone.TierId = TEXT("Stone");
		Stone.MaxHealth = 500.0f;
		TavrinBuildingTest::FTierSetup Metal = Wood;
		Metal.TierId = TEXT("Metal");
		Metal.MaxHealth = 1000.0f;
		return TavrinBuildingTest::Definition(Name, { Wood, Stone, Metal });
	}

	class FSaveTest : public ::testing::Test
	{
	protected:
		TavrinBuildingTest::FWorld World;
		UTavrinBuildingSubsystem* Subsystem = nullptr;
		UTavrinPieceDefinition* Block = nullptr;
		UTavrinPieceDefinition* Wall = nullptr;
		UTavrinPieceDefinition* Cupboard = nullptr;

		void SetUp() override
		{
			Subsystem = UTavrinBuildingSubsystem::Get(World.Get());
			ASSERT_NE(Subsystem, nullptr);
			Block = ThreeTiers(TEXT("PD_SaveBlock"));
			Block->bIsFoundation = true;
			Wall = ThreeTiers(TEXT("PD_SaveWall"));
			Cupboard = TavrinBuildingTest::SimpleDefinition(TEXT("PD_SaveCupboard"));
			Cupboard->ActorClass = ATavrinWard::StaticClass();
		}

		ATavrinBuilding* Spawn(const FVector& Location, float Yaw = 0.0f, const TCHAR* Owner = TEXT("Owner"), int32 Team = 3)
		{
			ATavrinBuilding* Building = World.SpawnBuilding(Location, Yaw);
			Building->SetOwnerInfo(Owner, Team);
			return Building;
		}

		/** Adds at a building-space location, the way the building's own tests do. */
		int32 AddLocal(ATavrinBuilding* Building, UTavrinPieceDefinition* Definition, const FVector& Local, float Yaw = 0.0f, int32 Tier = 0, float Health = -1.0f, const TArray<float>& Stilts = TArray<float>())
		{
			const FTransform World_ = FTransform(FRotator(0.0f, Yaw, 0.0f), Local) * Building->GetActorTransform();
			return Building->AddPiece(Definition, Tier, World_, Stilts, false, Health, 0);
		}

		/**
		 * Two buildings: a yawed one far out with stilted foundations, a damaged stone wall and a
		 * stocked cupboard that authorizes two players; a second one of another owner.
		 */
		ATavrinWard* BuildBase()
		{
			ATavrinBuilding* First = Spawn(FVector(900000.0f, -1250.5f, 40.0f), 37.0f);
			AddLocal(First, Block, FVector(0.0f, 0.0f, 0.0f), 0.0f, 0, -1.0f, { 2.0f, 4.0f, 6.0f, 8.0f });
			AddLocal(First, Block, FVector(300.0f, 0.0f, 0.0f), 0.0f, 1);
			AddLocal(First, Wall, FVector(150.0f, 0.0f, 100.0f), 90.0f, 1, 123.25f);
			const int32 CupboardId = AddLocal(First, Cupboard, FVector(0.0f, 0.0f, 60.0f));
			First->bExemptFromUpkeep = true;
			First->DecayGraceUntil = 1234.5;
			FTavrinPermissions Permissions;
			Permissions.Repair = ETavrinAccess::OwnerOnly;
			First->SetPermissions(Permissions);
			ATavrinWard* Ward = Cast<ATavrinWard>(First->GetPieceActor(CupboardId));
			if (Ward)
			{
				Ward->Authorize(TEXT("Owner"));
				Ward->Authorize(TEXT("Friend"));
				Ward->AddStored(FName(TEXT("Wood")), 300);
				Ward->AddStored(FName(TEXT("Stone")), 12);
			}
			ATavrinBuilding* Second = Spawn(FVector(-500.0f, 800.0f, 0.0f), 0.0f, TEXT("Other"), -1);
			AddLocal(Second, Block, FVector(0.0f, 0.0f, 0.0f));
			AddLocal(Second, Wall, FVector(0.0f, 0.0f, 100.0f), 0.0f, 2);
			World.Tick();
			return Ward;
		}

		/** The first live cupboard of the world. */
		ATavrinWard* FindWard() const
		{
			for (ATavrinBuilding* Building : Subsystem->GetAllBuildings())
			{
				for (const FTavrinPiece& Piece : Building->Pieces.Items)
				{
					if (ATavrinWard* Ward = Cast<ATavrinWard>(Building->GetPieceActor(Piece.Id)))
					{
						return Ward;
					}
				}
			}
			return nullptr;
		}

		/** What a refused load must leave as it was: the checksum, the buildings and the cupboard's state. */
		FString WorldState() const
		{
			FString State = Subsystem->GetWorldChecksum() + FString::Printf(TEXT(" buildings=%d"), Subsystem->GetAllBuildings().Num());
			if (const ATavrinWard* Ward = FindWard())
			{
				TMap<FName, FString> Saved;
				Ward->WriteSaveState(Saved);
				State += TEXT(" ") + Saved.FindRef(TEXT("Authorized")) + TEXT(" ") + Saved.FindRef(TEXT("Stored"));
			}
			return State;
		}

		/** A record of one building holding one piece, for the record rules. */
		FTavrinWorldSaveData OnePiece(const FTavrinPieceSaveData& Piece, const FTransform& BuildingTransform = FTransform(FVector(100.0f, 0.0f, 0.0f))) const
		{
			FTavrinWorldSaveData Data;
			FTavrinBuildingSaveData& Building = Data.Buildings.AddDefaulted_GetRef();
			Building.Transform = BuildingTransform;
			Building.OwnerId = TEXT("Owner");
			Building.Pieces.Add(Piece);
			return Data;
		}

		FTavrinPieceSaveData PieceOf(UTavrinPieceDefinition* Definition, int32 Id = 1) const
		{
			FTavrinPieceSaveData Piece;
			Piece.Id = Id;
			Piece.PieceId = Definition->PieceId;
			Piece.PieceAsset = FSoftObjectPath(Definition);
			Piece.TierId = FName(TEXT("Wood"));
			return Piece;
		}

		ATavrinBuilding* OnlyBuilding() const
		{
			const TArray<ATavrinBuilding*> All = Subsystem->GetAllBuildings();
			return All.Num() == 1 ? All[0] : nullptr;
		}
	};
}
