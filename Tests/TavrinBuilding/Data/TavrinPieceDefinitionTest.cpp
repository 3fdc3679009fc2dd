// Piece definitions as data assets and scripts see them (properties, defaults, functions, asset
// id) and the accessors placement, damage and the screens read: tiers, display name, boxes and
// bounding radius.
#include "CoreMinimal.h"
#include "UObject/Class.h"
#include "UObject/PropertyFactory.h"
#include "UObject/UnrealType.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"
#include "Engine/StaticMesh.h"
#include "Data/TavrinPieceDefinition.h"
#include "TavrinPropertyText.h"

#include <gtest/gtest.h>

namespace
{
	// One expected property: the name reflection must report and the text its default value must
	// match. Both members point at string literals, so the rows stay valid for the whole run.
	struct FPropertyDefault
	{
		const TCHAR* Name;
		const TCHAR* DefaultText;
	};

	// Declaration order is the asset format's order; defaults as the asset format writes them.
	const FPropertyDefault DefinitionDefaults[] = {
		{ TEXT("PieceId"), TEXT("None") },
		{ TEXT("DisplayName"), TEXT("\"\"") },
		{ TEXT("Description"), TEXT("\"\"") },
		{ TEXT("Icon"), TEXT("None") },
		{ TEXT("Category"), TEXT("Walls") },
		{ TEXT("Tiers"), TEXT("()") },
		{ TEXT("ActorClass"), TEXT("None") },
		{ TEXT("Shape"), TEXT("Custom") },
		{ TEXT("Size"), TEXT("300.0") },
		{ TEXT("Height"), TEXT("300.0") },
		{ TEXT("bAutoLayout"), TEXT("True") },
		{ TEXT("Sockets"), TEXT("()") },
		{ TEXT("Plugs"), TEXT("()") },
		{ TEXT("Boxes"), TEXT("()") },
		{ TEXT("Footprint"), TEXT("()") },
		{ TEXT("StiltPoints"), TEXT("()") },
		{ TEXT("bIsFoundation"), TEXT("False") },
		{ TEXT("bCanPlaceOnGround"), TEXT("False") },
		{ TEXT("bCanPlaceOnPieces"), TEXT("False") },
		{ TEXT("bAlignToSurface"), TEXT("False") },
		{ TEXT("bUsesStability"), TEXT("True") },
		{ TEXT("bAlwaysSupported"), TEXT("False") },
		{ TEXT("bNoUpkeep"), TEXT("False") },
		{ TEXT("RotationStep"), TEXT("15.0") },
		{ TEXT("GridSize"), TEXT("0.0") },
		{ TEXT("MaxGroundSlope"), TEXT("35.0") },
		{ TEXT("FoundationDepth"), TEXT("80.0") },
		{ TEXT("GroundClearance"), TEXT("20.0") },
		{ TEXT("MaxStiltHeight"), TEXT("400.0") },
		{ TEXT("MaxHeightOffset"), TEXT("250.0") },
	};

	// Builds an unnamed definition with one tier per id, in the given order. Health follows the
	// position as 100 * (Index + 1), so three ids give 100, 200 and 300 and the health alone shows
	// which tier came back. An empty list leaves Tiers empty, which the tests of the default tier
	// rely on.
	UTavrinPieceDefinition* MakeDefinition(const TArray<const TCHAR*>& TierIds)
	{
		UTavrinPieceDefinition* Definition = NewObject<UTavrinPieceDefinition>();
		for (int32 Index = 0; Index < TierIds.Num(); ++Index)
		{
			// The reference points into the array's storage, which a later add may move, so it is
			// used only within this pass.
			FTavrinTier& Tier = Definition->Tiers.AddDefaulted_GetRef();
			Tier.TierId = FName(TierIds[Index]);
			Tier.MaxHealth = 100.0f * (Index + 1);
		}
		return Definition;
	}

	// Sets the bounds directly on a new mesh object, so a test can choose the box a definition
	// derives from its mesh without supplying geometry.
	UStaticMesh* MakeMesh(const FVector& Min, const FVector& Max)
	{
		UStaticMesh* Mesh = NewObject<UStaticMesh>();
		Mesh->LocalBounds = FBox(Min, Max);
		return Mesh;
	}

	// Rotation and side count keep the struct's own defaults, which the GetBoxes test later
	// expects to be zero and 4.
	FTavrinBox MakeBox(const FVector& Center, const FVector& Extent)
	{
		FTavrinBox Box;
		Box.Center = Center;
		Box.Extent = Extent;
		return Box;
	}
}

// Works in three passes: the total count, the names in order, then flags and default row by row.
// The count is the 30 rows plus 6 array elements plus 1 enum byte, which makes 37, so adding
// another array property raises it by two while the table grows by one row.
TEST(TavrinPieceDefinition, ReflectsEveryPropertyInOrderWithItsDefault)
{
	const UClass* Class = UTavrinPieceDefinition::StaticClass();
	// The six arrays list their element properties and the shape enum its byte.
	EXPECT_EQ(UECodeGen_Private::GetAllProperties(Class).Num(), 37);

	TArray<FString> Expected;
	for (const FPropertyDefault& Row : DefinitionDefaults)
	{
		Expected.Add(Row.Name);
	}
	// Compares the whole lists, so a moved property fails here even though the look-ups by name
	// below would still find it.
	EXPECT_EQ(TavrinTest::PropertyNames(Class), Expected);

	// Nothing is assigned to this object, so the values read below are the ones a new definition
	// starts with.
	const UTavrinPieceDefinition* Definition = NewObject<UTavrinPieceDefinition>();
	for (const FPropertyDefault& Row : DefinitionDefaults)
	{
		const FProperty* Property = FindFProperty<FProperty>(Class, Row.Name);
		// Ends the test on a missing name because the next lines dereference Property. EXPECT_NE
		// would record the failure and carry on into the null pointer.
		ASSERT_NE(Property, nullptr) << Row.Name;
		EXPECT_TRUE(Property->HasAllPropertyFlags(CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)) << Row.Name;
		FString Why;
		EXPECT_TRUE(TavrinTest::ValueMatchesText(Property, Definition, Row.DefaultText, Why)) << Row.Name << ": " << *Why;
	}

	const FClassProperty* ActorClass = CastField<FClassProperty>(Class->FindPropertyByName(TEXT("ActorClass")));
	ASSERT_NE(ActorClass, nullptr);
	// The meta class limits which classes the property accepts. Reflection reports its name
	// without the C++ type prefix.
	EXPECT_EQ(ActorClass->MetaClass->GetName(), TEXT("TavrinPieceActor"));
}

TEST(TavrinPieceDefinition, ExposesItsFunctionsToScripts)
{
	struct FFunctionCase
	{
		const TCHAR* Name;
		EFunctionFlags Flags;
	};
	// Every row except ApplyShape expects a pure const function, one that scripts can call as a
	// plain value without an execution step.
	const FFunctionCase Cases[] = {
		{ TEXT("ApplyShape"), FUNC_BlueprintCallable },
		{ TEXT("FindTier"), EFunctionFlags(FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const) },
		{ TEXT("GetDisplayNameOrId"), EFunctionFlags(FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const) },
		{ TEXT("GetMaxHealth"), EFunctionFlags(FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const) },
		{ TEXT("GetTierCount"), EFunctionFlags(FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const) },
		{ TEXT("K2_GetTier"), EFunctionFlags(FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const) },
	};
	for (const FFunctionCase& Case : Cases)
	{
		const UFunction* Function = UTavrinPieceDefinition::StaticClass()->FindFunctionByName(Case.Name);
		ASSERT_NE(Function, nullptr) << Case.Name;
		EXPECT_TRUE(Function->HasAllFunctionFlags(Case.Flags)) << Case.Name;
		EXPECT_TRUE(Function->HasAllFunctionFlags(FUNC_Native)) << Case.Name;
	}
	// The loop only proves that the listed flags are present, so an extra flag would pass
	// unnoticed. ApplyShape therefore needs this separate check that it is not pure.
	EXPECT_FALSE(UTavrinPieceDefinition::StaticClass()->FindFunctionByName(TEXT("ApplyShape"))->HasAnyFunctionFlags(FUNC_BlueprintPure));
}

TEST(TavrinPieceDefinition, PrimaryAssetIdIsPieceTypeAndObjectName)
{
	// The object is named explicitly because the second half of the asset id must equal that name.
	// PieceId stays unset, which shows that the id does not depend on it.
	const UTavrinPieceDefinition* Definition = NewObject<UTavrinPieceDefinition>(GetTransientPackage(), UTavrinPieceDefinition::StaticClass(), TEXT("PD_Test_Wall"));
	const FPrimaryAssetId Id = Definition->GetPrimaryAssetId();
	EXPECT_EQ(Id.PrimaryAssetType.GetName(), FName(TEXT("TavrinPiece")));
	EXPECT_EQ(Id.PrimaryAssetName, FName(TEXT("PD_Test_Wall")));
}

// Indices below zero give the first tier and indices past the end give the last, so with three
// tiers -1 reads as 0 and 99 reads as 2. The two integer limits are included because index
// arithmetic done before the clamp could overflow there.
TEST(TavrinPieceDefinition, GetTierClampsTheIndexToTheTiers)
{
	const UTavrinPieceDefinition* Definition = MakeDefinition({ TEXT("Wood"), TEXT("Stone"), TEXT("Metal") });
	const struct
	{
		int32 Index;
		const TCHAR* TierId;
		float MaxHealth;
	} Cases[] = {
		{ -1, TEXT("Wood"), 100.0f },
		{ MIN_int32, TEXT("Wood"), 100.0f },
		{ 0, TEXT("Wood"), 100.0f },
		{ 1, TEXT("Stone"), 200.0f },
		{ 2, TEXT("Metal"), 300.0f },
		{ 99, TEXT("Metal"), 300.0f },
		{ MAX_int32, TEXT("Metal"), 300.0f },
	};
	for (const auto& Case : Cases)
	{
		EXPECT_EQ(Definition->GetTier(Case.Index).TierId, FName(Case.TierId)) << Case.Index;
		EXPECT_EQ(Definition->GetMaxHealth(Case.Index), Case.MaxHealth) << Case.Index;
		EXPECT_EQ(Definition->K2_GetTier(Case.Index).TierId, FName(Case.TierId)) << Case.Index;
	}
	// Compares addresses, not values: GetTier returns a reference to the element inside Tiers.
	// Such a reference must not be kept across a change that can move the array's storage.
	EXPECT_EQ(&Definition->GetTier(7), &Definition->Tiers[2]);
	EXPECT_EQ(Definition->GetTierCount(), 3);
}

// With no tiers there is nothing to clamp to, so GetTier returns the same default object for any
// of the indices tried, even across two definitions. Callers therefore get a usable reference
// without checking the tier count first.
TEST(TavrinPieceDefinition, DefinitionsWithoutTiersShareOneDefaultTier)
{
	const UTavrinPieceDefinition* First = MakeDefinition({});
	const UTavrinPieceDefinition* Second = MakeDefinition({});
	const FTavrinTier& Default = First->GetTier(0);
	EXPECT_EQ(&Default, &First->GetTier(-5));
	EXPECT_EQ(&Default, &Second->GetTier(12));
	// 250 is not a multiple of 100, so it cannot be mistaken for a health value set by
	// MakeDefinition.
	EXPECT_EQ(Default.MaxHealth, 250.0f);
	EXPECT_TRUE(Default.TierId.IsNone());
	EXPECT_EQ(Default.Mesh, nullptr);
	EXPECT_EQ(First->GetMaxHealth(3), 250.0f);
	EXPECT_EQ(First->GetTierCount(), 0);
}

// Names compare without regard to case, so STONE finds index 1. The second Stone at index 2 is
// never reported, and an unknown name or None gives -1, which callers must test because GetTier
// would clamp it to the first tier.
TEST(TavrinPieceDefinition, FindTierReturnsTheFirstMatchIgnoringCase)
{
	const UTavrinPieceDefinition* Definition = MakeDefinition({ TEXT("Wood"), TEXT("Stone"), TEXT("Stone") });
	const struct
	{
		const TCHAR* Name;
		int32 Index;
	} Cases[] = {
		{ TEXT("Wood"), 0 },
		{ TEXT("Stone"), 1 },
		{ TEXT("STONE"), 1 },
		{ TEXT("Metal"), -1 },
		{ TEXT("None"), -1 },
	};
	for (const auto& Case : Cases)
	{
		EXPECT_EQ(Definition->FindTier(FName(Case.Name)), Case.Index) << Case.Name;
	}
}

// One object goes through all three stages, and the order matters: each assignment adds a source
// that outranks the one before it. Setting DisplayName first would hide the PieceId stage.
TEST(TavrinPieceDefinition, DisplayNameFallsBackToIdThenObjectName)
{
	UTavrinPieceDefinition* Definition = NewObject<UTavrinPieceDefinition>(GetTransientPackage(), UTavrinPieceDefinition::StaticClass(), TEXT("PD_Test_Named"));
	EXPECT_EQ(Definition->GetDisplayNameOrId().ToString(), TEXT("PD_Test_Named"));
	Definition->PieceId = FName(TEXT("Wall"));
	EXPECT_EQ(Definition->GetDisplayNameOrId().ToString(), TEXT("Wall"));
	Definition->DisplayName = FText::FromString(TEXT("Stone Wall"));
	EXPECT_EQ(Definition->GetDisplayNameOrId().ToString(), TEXT("Stone Wall"));
}

// Each case gives tier 0 a mesh or none and the definition its own boxes or none, then expects
// exactly one box back. Own boxes come first, then the bounds of tier 0's mesh, then a cube of
// half extent 50 whose centre is raised by 50 so that it stands on the origin.
TEST(TavrinPieceDefinition, GetBoxesCopiesBoxesOrFallsBackToMeshOrCube)
{
	struct FBoxesCase
	{
		const TCHAR* Name;
		TArray<FTavrinBox> Boxes;
		UStaticMesh* Mesh;
		FVector Center;
		FVector Extent;
	};
	// The mesh from (-60, -20, 0) to (40, 20, 180) has its centre at (-10, 0, 90) and half extent
	// (50, 20, 90). The flat mesh has no height at all, so its Z half extent is raised from 0 to
	// 2.
	const FBoxesCase Cases[] = {
		{ TEXT("no boxes, no mesh"), {}, nullptr, FVector(0, 0, 50), FVector(50, 50, 50) },
		{ TEXT("no boxes, mesh"), {}, MakeMesh(FVector(-60, -20, 0), FVector(40, 20, 180)), FVector(-10, 0, 90), FVector(50, 20, 90) },
		{ TEXT("flat mesh"), {}, MakeMesh(FVector(-50, -50, 10), FVector(50, 50, 10)), FVector(0, 0, 10), FVector(50, 50, 2) },
		{ TEXT("own box wins over mesh"), { MakeBox(FVector(1, 2, 3), FVector(4, 5, 6)) }, MakeMesh(FVector(-50), FVector(50)), FVector(1, 2, 3), FVector(4, 5, 6) },
	};
	for (const FBoxesCase& Case : Cases)
	{
		UTavrinPieceDefinition* Definition = MakeDefinition({ TEXT("Wood") });
		Definition->Tiers[0].Mesh = Case.Mesh;
		Definition->Boxes = Case.Boxes;
		// The caller's array is replaced, not appended to.
		TArray<FTavrinBox> Out = { MakeBox(FVector(9), FVector(9)), MakeBox(FVector(8), FVector(8)) };
		Definition->GetBoxes(Out);
		// Must stop here on a wrong count, since the checks below index Out[0].
		ASSERT_EQ(Out.Num(), 1) << Case.Name;
		EXPECT_TRUE(Out[0].Center.Equals(Case.Center, 1e-4f)) << Case.Name << " " << *Out[0].Center.ToString();
		EXPECT_TRUE(Out[0].Extent.Equals(Case.Extent, 1e-4f)) << Case.Name << " " << *Out[0].Extent.ToString();
		EXPECT_TRUE(Out[0].Rotation.IsZero()) << Case.Name;
		EXPECT_EQ(Out[0].Sides, 4) << Case.Name;
	}

	// Only tier 0's mesh counts.
	UTavrinPieceDefinition* Definition = MakeDefinition({ TEXT("Wood"), TEXT("Stone") });
	// If this mesh were used, the half extent would be 500 instead of the cube's 50.
	Definition->Tiers[1].Mesh = MakeMesh(FVector(-500), FVector(500));
	TArray<FTavrinBox> Out;
	Definition->GetBoxes(Out);
	ASSERT_EQ(Out.Num(), 1);
	EXPECT_TRUE(Out[0].Extent.Equals(FVector(50, 50, 50)));
}

// A box contributes the distance of its centre from the origin plus the length of its half extent.
// This needs no corner tests and may exceed the true reach, but does not fall short of it.
TEST(TavrinPieceDefinition, BoundingRadiusCoversTheFarthestBoxAndNeverDropsBelowTen)
{
	struct FRadiusCase
	{
		const TCHAR* Name;
		TArray<FTavrinBox> Boxes;
		float Radius;
	};
	// The tiny box gives 1 + 1.73 = 2.73, which is raised to 10. The single box gives 40 + 30 =
	// 70, although its corners lie only 50 from the origin. Of the two boxes the second wins with
	// 300 + 20 = 320. The cube gives 50 + 86.6, about 136.6.
	const FRadiusCase Cases[] = {
		{ TEXT("tiny box"), { MakeBox(FVector(1, 0, 0), FVector(1, 1, 1)) }, 10.0f },
		{ TEXT("one box"), { MakeBox(FVector(0, 0, 40), FVector(30, 0, 0)) }, 70.0f },
		{ TEXT("farthest of two"), { MakeBox(FVector(0, 0, 40), FVector(30, 0, 0)), MakeBox(FVector(0, 300, 0), FVector(0, 0, 20)) }, 320.0f },
		{ TEXT("cube fall-back"), {}, 50.0f + FMath::Sqrt(3.0f * 50.0f * 50.0f) },
	};
	for (const FRadiusCase& Case : Cases)
	{
		UTavrinPieceDefinition* Definition = MakeDefinition({});
		Definition->Boxes = Case.Boxes;
		EXPECT_NEAR(Definition->GetBoundingRadius(), Case.Radius, 1e-3f) << Case.Name;
	}

	// The radius also follows the mesh fallback: half extent (30, 40, 2) gives the square root of
	// 2504, about 50.04.
	UTavrinPieceDefinition* Prop = MakeDefinition({ TEXT("Wood") });
	Prop->Tiers[0].Mesh = MakeMesh(FVector(-30, -40, 0), FVector(30, 40, 0));
	// Centre at the origin; the flat axis still counts 2 units of half extent.
	EXPECT_NEAR(Prop->GetBoundingRadius(), FMath::Sqrt(30.0f * 30.0f + 40.0f * 40.0f + 4.0f), 1e-3f);
}
