// The base several benchmarks measure on: square foundations (300 units) in rows, a wall on the +X
// and +Y edge of every cell, and on the walls a floor or a roof. Each kind's definition has its
// shape's layout and a mesh that collides with the layout's boxes, as the default content's meshes
// do, so the building derives its hulls, bounds, spatial cells and collision bodies for real.
#pragma once

#include "CoreMinimal.h"
#include "Engine/StaticMesh.h"
#include "PhysicsEngine/BoxElem.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"

namespace TavrinBenchmark
{
	constexpr float BaseCellSize = 300.0f;
	constexpr float BaseStoreyHeight = 300.0f;

	// A definition with the shape's layout and one tier, "Wood", whose mesh collides with the
	// layout's boxes; its assets live under /Game/Folder.
	inline UTavrinPieceDefinition* MakeCollidingDefinition(const TCHAR* Folder, const FString& Name, ETavrinShape Shape)
	{
		UPackage* Package = CreatePackage(*FString::Printf(TEXT("/Game/%s/PD_%s"), Folder, *Name));
		UTavrinPieceDefinition* Definition = NewObject<UTavrinPieceDefinition>(Package, FName(*(TEXT("PD_") + Name)), RF_Public | RF_Standalone);
		Definition->PieceId = FName(*Name);
		Definition->Shape = Shape;
		Definition->ApplyShape();

		UPackage* MeshPackage = CreatePackage(*FString::Printf(TEXT("/Game/%s/SM_%s"), Folder, *Name));
		UStaticMesh* Mesh = NewObject<UStaticMesh>(MeshPackage, FName(*(TEXT("SM_") + Name)), RF_Public | RF_Standalone);
		FBox Bounds(ForceInit);
		for (const FTavrinBox& Box : Definition->Boxes)
		{
			FKBoxElem& Elem = Mesh->CollisionBoxes.AddDefaulted_GetRef();
			Elem.Center = Box.Center;
			Elem.Rotation = Box.Rotation;
			Elem.X = Box.Extent.X * 2.0f;
			Elem.Y = Box.Extent.Y * 2.0f;
			Elem.Z = Box.Extent.Z * 2.0f;
			Bounds += Elem.CalcAABB(FTransform::Identity, 1.0f);
		}
		Mesh->LocalBounds = Bounds;

		FTavrinTier& Tier = Definition->Tiers.AddDefaulted_GetRef();
		Tier.TierId = FName(TEXT("Wood"));
		Tier.Mesh = Mesh;
		return Definition;
	}

	// The four kinds of a base, named Prefix + kind. Each benchmark keeps its own kit, so that
	// what one does to its definitions never reaches another's.
	struct FBaseKit
	{
		FBaseKit(const TCHAR* Folder, const TCHAR* Prefix)
			: Foundation(MakeCollidingDefinition(Folder, FString(Prefix) + TEXT("Foundation"), ETavrinShape::SquareFoundation))
			, Wall(MakeCollidingDefinition(Folder, FString(Prefix) + TEXT("Wall"), ETavrinShape::Wall))
			, Floor(MakeCollidingDefinition(Folder, FString(Prefix) + TEXT("Floor"), ETavrinShape::SquareFloor))
			, Roof(MakeCollidingDefinition(Folder, FString(Prefix) + TEXT("Roof"), ETavrinShape::Roof))
		{
		}

		UTavrinPieceDefinition* Foundation = nullptr;
		UTavrinPieceDefinition* Wall = nullptr;
		UTavrinPieceDefinition* Floor = nullptr;
		UTavrinPieceDefinition* Roof = nullptr;
	};

	// Cells in the rows of a base of Count pieces (four to a cell).
	inline int32 BaseSideFor(int32 Count)
	{
		return FMath::Max(1, FMath::CeilToInt(FMath::Sqrt(float(Count) / 4.0f)));
	}

	// Adds Count pieces to Building, cell by cell in rows of Side from Corner: a grounded
	// foundation, its +X and +Y walls, then a roof where HasRoof(X, Y, Cell) says so and a floor
	// elsewhere. With bTurnRoofs a roof is turned to rise from the +X wall towards the cell's -X
	// side (and floors are given the same unturned rotation). OnPiece(CellCentre, IndexInCell, Id)
	// sees each piece added, the foundation first.
	template <typename FHasRoof, typename FOnPiece>
	void AddBase(ATavrinBuilding& Building, const FBaseKit& Kit, const FVector& Corner, int32 Side, int32 Count, bool bTurnRoofs, FHasRoof&& HasRoof, FOnPiece&& OnPiece)
	{
		int32 Added = 0;
		for (int32 Cell = 0; Added < Count; ++Cell)
		{
			const int32 X = Cell % Side;
			const int32 Y = Cell / Side;
			const FVector Centre = Corner + FVector(float(X) * BaseCellSize, float(Y) * BaseCellSize, 0.0f);
			const bool bRoof = HasRoof(X, Y, Cell);
			const FVector Top = Centre + FVector(0.0f, 0.0f, BaseStoreyHeight);
			const struct
			{
				UTavrinPieceDefinition* Piece;
				FTransform Transform;
			} Pieces[] = {
				{ Kit.Foundation, FTransform(Centre) },
				{ Kit.Wall, FTransform(Centre + FVector(BaseCellSize / 2.0f, 0.0f, 0.0f)) },
				{ Kit.Wall, FTransform(FRotator(0.0f, 90.0f, 0.0f), Centre + FVector(0.0f, BaseCellSize / 2.0f, 0.0f)) },
				{ bRoof ? Kit.Roof : Kit.Floor, bTurnRoofs ? FTransform(FRotator(0.0f, bRoof ? 180.0f : 0.0f, 0.0f), Top) : FTransform(Top) },
			};
			for (int32 Index = 0; Index < 4 && Added < Count; ++Index)
			{
				const int32 Id = Building.AddPiece(Pieces[Index].Piece, 0, Pieces[Index].Transform, TArray<float>(), Index == 0, -1.0f, 0);
				++Added;
				OnPiece(Centre, Index, Id);
			}
		}
	}
}
