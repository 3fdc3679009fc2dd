// The plug-in's default content as the settings name it: the survival piece set loads completely,
// every definition is found by id and laid out, every mesh fits its layout, and every asset path the
// settings hold resolves to an asset of the right class.
#include "CoreMinimal.h"
#include "Misc/Paths.h"
#include "UObject/UObjectGlobals.h"
#include "Engine/StaticMesh.h"
#include "Engine/Texture2D.h"
#include "Materials/MaterialInterface.h"
#include "Sound/SoundBase.h"
#include "Data/TavrinPieceSet.h"
#include "Data/TavrinSettings.h"
#include "Data/TavrinAssetKinds.h"
#include "Data/TavrinToolDamageType.h"
#include "Data/TavrinPieceActor.h"
#include "World/TavrinCodeLock.h"
#include "World/TavrinDoor.h"
#include "World/TavrinWard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
	struct FPieceRow
	{
		const TCHAR* PieceId;
		const TCHAR* DisplayName;
		const TCHAR* Category;
		ETavrinShape Shape;
	};

	// The names the tutorial texts send players to.
	const FPieceRow ExpectedPieces[] = {
		{ TEXT("Foundation"), TEXT("Foundation"), TEXT("Foundations"), ETavrinShape::SquareFoundation },
		{ TEXT("TriangleFoundation"), TEXT("Triangle Foundation"), TEXT("Foundations"), ETavrinShape::TriangleFoundation },
		{ TEXT("Wall"), TEXT("Wall"), TEXT("Walls"), ETavrinShape::Wall },
		{ TEXT("Doorway"), TEXT("Doorway"), TEXT("Walls"), ETavrinShape::Doorway },
		{ TEXT("HalfWall"), TEXT("Half Wall"), TEXT("Walls"), ETavrinShape::HalfWall },
		{ TEXT("GableWall"), TEXT("Gable Wall"), TEXT("Walls"), ETavrinShape::GableWall },
		{ TEXT("Door"), TEXT("Door"), TEXT("Doors"), ETavrinShape::Door },
		{ TEXT("CodeLock"), TEXT("Code Lock"), TEXT("Doors"), ETavrinShape::Lock },
		{ TEXT("Floor"), TEXT("Floor / Ceiling"), TEXT("Floors"), ETavrinShape::SquareFloor },
		{ TEXT("TriangleFloor"), TEXT("Triangle Floor"), TEXT("Floors"), ETavrinShape::TriangleFloor },
		{ TEXT("FloorFrame"), TEXT("Floor Frame"), TEXT("Floors"), ETavrinShape::Custom },
		{ TEXT("Roof"), TEXT("Roof"), TEXT("Roofs"), ETavrinShape::Roof },
		{ TEXT("ToolCupboard"), TEXT("Tool Cupboard"), TEXT("Utility"), ETavrinShape::Cupboard },
		{ TEXT("Stairs"), TEXT("Stairs"), TEXT("Extras"), ETavrinShape::Stairs },
		{ TEXT("Pillar"), TEXT("Pillar"), TEXT("Extras"), ETavrinShape::Pillar },
		{ TEXT("StorageBox"), TEXT("Storage Box"), TEXT("Extras"), ETavrinShape::Prop },
	};

	// What the example character starts with and gathers: every cost is payable in play.
	const TCHAR* const ItemIds[] = { TEXT("Wood"), TEXT("Stone"), TEXT("IronIngot") };

	const UTavrinPieceSet* LoadDefaultSet()
	{
		return UTavrinSettings::Get()->DefaultPieceSet.LoadSynchronous();
	}

	// The box of a rotated collision box's corners, in the mesh's space.
	FBox BoundsOfBox(const FTavrinBox& Box)
	{
		FBox Bounds(ForceInit);
		const FTransform Transform(Box.Rotation, Box.Center);
		for (int32 Corner = 0; Corner < 8; ++Corner)
		{
			const FVector Local((Corner & 1) ? Box.Extent.X : -Box.Extent.X, (Corner & 2) ? Box.Extent.Y : -Box.Extent.Y, (Corner & 4) ? Box.Extent.Z : -Box.Extent.Z);
			Bounds += Transform.TransformPosition(Local);
		}
		return Bounds;
	}

	bool IsKnownItem(FName ItemId)
	{
		for (const TCHAR* Known : ItemIds)
		{
			if (ItemId == FName(Known))
			{
				return true;
			}
		}
		return false;
	}
}

// Every file under the content folder loads by its mounted path without a single message: a key
// the class does not have, a value it cannot read or a reference that does not resolve all say so.
TEST(TavrinDefaultContent, EveryAssetFileLoadsWithoutMessages)
{
	const std::filesystem::path Root = std::filesystem::path(*FPaths::ProjectDir()) / "Plugins/TavrinBuilding/Content";
	ASSERT_TRUE(std::filesystem::is_directory(Root)) << Root.string();
	int32 Count = 0;
	testing::internal::CaptureStderr();
	for (const std::filesystem::directory_entry& Entry : std::filesystem::recursive_directory_iterator(Root))
	{
		if (Entry.path().extension() != ".tasset")
		{
			continue;
		}
		const std::string Relative = std::filesystem::relative(Entry.path(), Root).replace_extension().generic_string();
		const std::string Name = Entry.path().stem().string();
		const FString ObjectPath = FString::Printf(TEXT("/TavrinBuilding/%s.%s"), Relative.c_str(), Name.c_str());
		EXPECT_NE(StaticLoadObject(UObject::StaticClass(), nullptr, *ObjectPath), nullptr) << *ObjectPath;
		++Count;
	}
	const std::string Messages = testing::internal::GetCapturedStderr();
	EXPECT_EQ(Messages, "");
	// Pieces, set, table, meshes per piece and tier, stilts, chips per material, ward area, ghost,
	// textures, sounds.
	EXPECT_EQ(Count, 84);
}

TEST(TavrinDefaultContent, SurvivalSetListsEveryPieceByIdInCategories)
{
	const UTavrinPieceSet* Set = LoadDefaultSet();
	ASSERT_NE(Set, nullptr);
	const TArray<UTavrinPieceDefinition*> Pieces = Set->GetAllPieces();
	ASSERT_EQ(Pieces.Num(), int32(UE_ARRAY_COUNT(ExpectedPieces)));
	for (const FPieceRow& Row : ExpectedPieces)
	{
		const UTavrinPieceDefinition* Piece = Set->FindPiece(FName(Row.PieceId));
		ASSERT_NE(Piece, nullptr) << Row.PieceId;
		EXPECT_EQ(Piece->DisplayName.ToString(), Row.DisplayName) << Row.PieceId;
		EXPECT_EQ(Piece->Category, FName(Row.Category)) << Row.PieceId;
		EXPECT_EQ(Piece->Shape, Row.Shape) << Row.PieceId;
		EXPECT_FALSE(Piece->Description.IsEmpty()) << Row.PieceId;
		EXPECT_EQ(Piece->GetPrimaryAssetId().PrimaryAssetName, Piece->GetFName()) << Row.PieceId;
		// Layouts are regenerated when the asset loads.
		EXPECT_FALSE(Piece->Shape != ETavrinShape::Prop && Piece->Boxes.IsEmpty()) << Row.PieceId;
		// Cupboards, doors and locks are backed by their own actors; every other piece is drawn alone.
		const UClass* ExpectedActor = Row.Shape == ETavrinShape::Cupboard ? ATavrinWard::StaticClass()
			: Row.Shape == ETavrinShape::Door ? ATavrinDoor::StaticClass()
			: Row.Shape == ETavrinShape::Lock ? ATavrinCodeLock::StaticClass()
			: nullptr;
		EXPECT_EQ(Piece->ActorClass.Get(), ExpectedActor) << Row.PieceId;
	}

	const TArray<FTavrinCategory> Categories = Set->GetUsedCategories();
	const TCHAR* const CategoryOrder[] = { TEXT("Foundations"), TEXT("Walls"), TEXT("Doors"), TEXT("Floors"), TEXT("Roofs"), TEXT("Utility"), TEXT("Extras") };
	ASSERT_EQ(Categories.Num(), int32(UE_ARRAY_COUNT(CategoryOrder)));
	for (int32 Index = 0; Index < Categories.Num(); ++Index)
	{
		EXPECT_EQ(Categories[Index].Id, FName(CategoryOrder[Index])) << Index;
		EXPECT_EQ(Categories[Index].DisplayName.ToString(), CategoryOrder[Index]) << Index;
	}
	EXPECT_EQ(LoadDefaultSet(), Set);
}

TEST(TavrinDefaultContent, TiersHaveMeshesCostsAndHealthThatFitTheLayouts)
{
	const UTavrinPieceSet* Set = LoadDefaultSet();
	ASSERT_NE(Set, nullptr);
	for (const UTavrinPieceDefinition* Piece : Set->GetAllPieces())
	{
		const FString Id = Piece->PieceId.ToString();
		ASSERT_GE(Piece->GetTierCount(), 1) << *Id;
		TArray<FTavrinBox> Boxes;
		Piece->GetBoxes(Boxes);
		FBox LayoutBounds(ForceInit);
		for (const FTavrinBox& Box : Boxes)
		{
			LayoutBounds += BoundsOfBox(Box);
		}
		float PreviousHealth = 0.0f;
		for (const FTavrinTier& Tier : Piece->Tiers)
		{
			const FString Where = Id + TEXT(" ") + Tier.TierId.ToString();
			EXPECT_TRUE(Tier.TierId == FName(TEXT("Wood")) || Tier.TierId == FName(TEXT("Stone")) || Tier.TierId == FName(TEXT("Metal"))) << *Where;
			EXPECT_FALSE(Tier.DisplayName.IsEmpty()) << *Where;
			EXPECT_GT(Tier.MaxHealth, PreviousHealth) << *Where << ": upgrades make a piece stronger";
			PreviousHealth = Tier.MaxHealth;
			ASSERT_FALSE(Tier.Cost.IsEmpty()) << *Where;
			for (const FTavrinItemCost& Line : Tier.Cost)
			{
				EXPECT_TRUE(IsKnownItem(Line.ItemId)) << *Where << " " << *Line.ItemId.ToString();
				EXPECT_GT(Line.Count, 0) << *Where;
				// The tier is named after its material; what it is made of is the ingot.
				if (Tier.TierId == FName(TEXT("Metal")))
				{
					EXPECT_EQ(Line.ItemId, FName(TEXT("IronIngot"))) << *Where;
				}
			}
			for (const FTavrinItemCost& Line : Tier.UpkeepPerDay)
			{
				EXPECT_TRUE(IsKnownItem(Line.ItemId)) << *Where << " " << *Line.ItemId.ToString();
			}
			ASSERT_NE(Tier.Mesh, nullptr) << *Where;
			// A door hangs its mesh on the hinge, so its leaf is modelled from there.
			const FVector MeshOrigin = Piece->ActorClass && Piece->ActorClass->IsChildOf(ATavrinDoor::StaticClass())
				? FVector(0.0f, ATavrinDoor::GetHingeOffset(Piece), 0.0f)
				: FVector::ZeroVector;
			const FBox MeshBounds = Tier.Mesh->GetBoundingBox().ShiftBy(MeshOrigin);
			EXPECT_TRUE(MeshBounds.Min.Equals(LayoutBounds.Min, 0.5f) && MeshBounds.Max.Equals(LayoutBounds.Max, 0.5f))
				<< *Where << ": mesh " << *MeshBounds.ToString() << " layout " << *LayoutBounds.ToString();
			EXPECT_FALSE(Tier.Mesh->CollisionBoxes.IsEmpty()) << *Where;
			if (Piece->bIsFoundation)
			{
				ASSERT_NE(Tier.StiltMesh, nullptr) << *Where;
				const FBox Stilt = Tier.StiltMesh->GetBoundingBox();
				EXPECT_NEAR(Stilt.Min.Z, 0.0f, 1e-3f) << *Where << ": stilts stand on their pivot";
				EXPECT_NEAR(Stilt.Max.Z, 100.0f, 1e-3f) << *Where;
			}
		}
	}
}

// A hit throws chips only where the tier names a chip mesh; every material has one small mesh of
// its own, shared by all the pieces made of it.
TEST(TavrinDefaultContent, EveryTierThrowsChipsOfItsOwnMaterial)
{
	const UTavrinPieceSet* Set = LoadDefaultSet();
	ASSERT_NE(Set, nullptr);
	TMap<FName, const UStaticMesh*> ChipOfMaterial;
	for (const UTavrinPieceDefinition* Piece : Set->GetAllPieces())
	{
		for (const FTavrinTier& Tier : Piece->Tiers)
		{
			const FString Where = Piece->PieceId.ToString() + TEXT(" ") + Tier.TierId.ToString();
			ASSERT_NE(Tier.ChipMesh, nullptr) << *Where;
			EXPECT_NE(Tier.ChipMesh, Tier.Mesh) << *Where;
			EXPECT_EQ(Tier.ChipMesh->MaterialSlots, TArray<FName>({ Tier.TierId })) << *Where;
			const FBox Bounds = Tier.ChipMesh->GetBoundingBox();
			EXPECT_LE(Bounds.GetSize().GetMax(), 10.0f) << *Where << ": a chip is small";
			EXPECT_TRUE(Bounds.GetCenter().Equals(FVector(0.0f, 0.0f, 0.0f), 1e-3f)) << *Where << ": it tumbles about its centre";
			const UStaticMesh*& Shared = ChipOfMaterial.FindOrAdd(Tier.TierId, Tier.ChipMesh);
			EXPECT_EQ(Shared, Tier.ChipMesh) << *Where;
		}
	}
	EXPECT_EQ(ChipOfMaterial.Num(), 3);
}

TEST(TavrinDefaultContent, EverySettingsAssetResolves)
{
	const UTavrinSettings* Settings = UTavrinSettings::Get();
	EXPECT_NE(Settings->GhostMaterial.LoadSynchronous(), nullptr);
	EXPECT_NE(Settings->WardAreaMesh.LoadSynchronous(), nullptr);
	for (ETavrinTextureKind Kind : { ETavrinTextureKind::WheelRing, ETavrinTextureKind::Circle, ETavrinTextureKind::Panel })
	{
		EXPECT_NE(UTavrinPieceSet::GetTexture(nullptr, Kind), nullptr) << int32(Kind);
	}
	for (int32 Kind = 0; Kind <= int32(ETavrinSoundKind::Swing); ++Kind)
	{
		USoundBase* Sound = UTavrinPieceSet::GetSound(nullptr, ETavrinSoundKind(Kind));
		ASSERT_NE(Sound, nullptr) << Kind;
		EXPECT_GT(Sound->Duration, 0.0f) << Kind;
	}
	EXPECT_EQ(UTavrinPieceSet::GetSound(nullptr, ETavrinSoundKind(13)), nullptr);
}

TEST(TavrinDefaultContent, DamageTableScalesAxesAndHandsPerTier)
{
	const UTavrinDamageTable* Table = UTavrinSettings::Get()->DamageTable.LoadSynchronous();
	ASSERT_NE(Table, nullptr);
	EXPECT_TRUE(Table->HasToolRule(FName(TEXT("Axe"))));
	EXPECT_TRUE(Table->HasToolRule(FName(TEXT("Tool.Hands"))));
	// An axe is the raiding tool of wood; stone and metal resist it, and bare hands do little.
	const float AxeWood = Table->GetMultiplier(FName(TEXT("Axe")), nullptr, FName(TEXT("Wood")));
	const float AxeStone = Table->GetMultiplier(FName(TEXT("Axe")), nullptr, FName(TEXT("Stone")));
	const float AxeMetal = Table->GetMultiplier(FName(TEXT("Axe")), nullptr, FName(TEXT("Metal")));
	const float HandsWood = Table->GetMultiplier(FName(TEXT("Hands")), nullptr, FName(TEXT("Wood")));
	EXPECT_GT(AxeWood, AxeStone);
	EXPECT_GT(AxeStone, AxeMetal);
	EXPECT_GT(AxeMetal, 0.0f);
	EXPECT_LT(HandsWood, AxeWood);
	// The axe's damage type carries the tag, so an untagged axe hit finds the same rule.
	EXPECT_EQ(Table->GetMultiplier(NAME_None, UTavrinDamageType_Axe::StaticClass(), FName(TEXT("Wood"))), AxeWood);
	const UTavrinPieceSet* Set = LoadDefaultSet();
	ASSERT_NE(Set, nullptr);
	EXPECT_TRUE(Set->DamageTable == nullptr || Set->DamageTable == Table);
}
