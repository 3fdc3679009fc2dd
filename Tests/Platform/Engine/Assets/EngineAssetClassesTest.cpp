// The engine's asset classes as data: meshes, materials, textures, sounds, primary data assets.
#include "AssetTestSupport.h"
#include "AssetTestTypes.h"
#include "Engine/StaticMesh.h"
#include "Engine/Texture2D.h"
#include "Materials/Material.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Sound/SoundWave.h"
#include "UObject/UObjectGlobals.h"

namespace
{
	using FEngineAssetClassesTest = FAssetTest;

	// Loads one fixture of each asset kind and compares what the engine's accessors report with
	// known numbers, covering written data, values derived from it and lookups that must fail. The
	// box tests build on each other: one reads written bounds, one has the mesh derive them from
	// its collision boxes, and one checks the box arithmetic directly, without an asset. Vectors
	// are compared per axis within 1e-3, since rotations leave small rounding errors, and the
	// label tells which corner or case failed.
	void ExpectVector(const FVector& Actual, const FVector& Expected, const char* What)
	{
		EXPECT_NEAR(Actual.X, Expected.X, 1e-3f) << What;
		EXPECT_NEAR(Actual.Y, Expected.Y, 1e-3f) << What;
		EXPECT_NEAR(Actual.Z, Expected.Z, 1e-3f) << What;
	}
}

TEST_F(FEngineAssetClassesTest, AStaticMeshHasItsBoundsBoxesAndSlots)
{
	UStaticMesh* Mesh = LoadObject<UStaticMesh>(nullptr, TEXT("/AssetTests/Engine/SM_Wall.SM_Wall"));
	ASSERT_NE(Mesh, nullptr);
	EXPECT_EQ(Mesh->GetName(), FString(TEXT("SM_Wall")));
	const FBox Box = Mesh->GetBoundingBox();
	EXPECT_TRUE(Box.IsValid) << "a written box is valid without saying so";
	ExpectVector(Box.Min, FVector(-10.f, -150.f, 0.f), "Min");
	ExpectVector(Box.Max, FVector(10.f, 150.f, 300.f), "Max");
	const FBoxSphereBounds Bounds = Mesh->GetBounds();
	// The origin is the middle of the box and the extent is half its size: along Z, 0 to 300 gives
	// 150 for both, and along X, -10 to 10 gives 0 and 10.
	ExpectVector(Bounds.Origin, FVector(0.f, 0.f, 150.f), "Origin");
	ExpectVector(Bounds.BoxExtent, FVector(10.f, 150.f, 150.f), "BoxExtent");
	// The sphere reaches the corners of the box, so its radius is the length of the extent: the
	// root of 10² + 150² + 150² = 45100, about 212.4.
	EXPECT_NEAR(Bounds.SphereRadius, FMath::Sqrt(100.f + 2.f * 150.f * 150.f), 1e-2f);

	ASSERT_EQ(Mesh->CollisionBoxes.Num(), 2);
	const FKBoxElem& Body = Mesh->CollisionBoxes[0];
	ExpectVector(Body.Center, FVector(0.f, 0.f, 150.f), "Center");
	// The element stores full side lengths while the bounds use half extents, so this matches the
	// BoxExtent checked above.
	ExpectVector(Body.GetHalfExtent(), FVector(10.f, 150.f, 150.f), "half extent");
	EXPECT_FLOAT_EQ(Body.Rotation.Yaw, 0.f);
	EXPECT_FLOAT_EQ(Mesh->CollisionBoxes[1].Rotation.Yaw, 90.f);
	const TArray<FName> Slots = {FName(TEXT("Wood")), FName(TEXT("Trim"))};
	EXPECT_EQ(Mesh->MaterialSlots, Slots);
	EXPECT_EQ(Mesh->GetNumSections(0), 2);
}

TEST_F(FEngineAssetClassesTest, UnwrittenBoundsComeFromTheRotatedCollisionBoxes)
{
	UStaticMesh* Mesh = LoadObject<UStaticMesh>(nullptr, TEXT("/AssetTests/Engine/SM_FromBoxes"));
	ASSERT_NE(Mesh, nullptr);
	ASSERT_EQ(Mesh->CollisionBoxes.Num(), 2);
	// The second box, 20 x 60 x 10 turned a quarter about Z, spans 60 along X and 20 along Y.
	const FBox Box = Mesh->GetBoundingBox();
	// The box is valid here because it was computed from the collision boxes; no bounds are
	// written in this asset.
	EXPECT_TRUE(Box.IsValid);
	// The result must enclose both boxes. Ignoring the turn would make the second one span 20
	// along X and 60 along Y instead.
	ExpectVector(Box.Min, FVector(-50.f, -50.f, -5.f), "Min");
	ExpectVector(Box.Max, FVector(130.f, 50.f, 100.f), "Max");
}

TEST_F(FEngineAssetClassesTest, BoxElementBoundsFollowPlacementAndScale)
{
	struct FCase
	{
		const char* Name;
		FKBoxElem Elem;
		FTransform Placement;
		// Applied to the element's centre as well as its size: a centre at X = 100 with half size
		// 10 and scale 2 becomes 200 ± 20, hence 180 to 220.
		float Scale;
		FVector Min;
		FVector Max;
	};
	// The constructor takes full side lengths, so 20 x 40 x 60 reaches 10, 20 and 30 from the
	// centre.
	FKBoxElem Offset(20.f, 40.f, 60.f);
	Offset.Center = FVector(100.f, 0.f, 0.f);
	FKBoxElem Turned(20.f, 40.f, 60.f);
	// FRotator takes pitch, yaw, roll, so this is a quarter turn about Z. It swaps the X and Y
	// half sizes, 10 and 20, and leaves Z at 30.
	Turned.Rotation = FRotator(0.f, 90.f, 0.f);
	const FCase Cases[] = {
		{"centred", FKBoxElem(20.f, 40.f, 60.f), FTransform::Identity, 1.f, FVector(-10.f, -20.f, -30.f), FVector(10.f, 20.f, 30.f)},
		{"offset and scaled", Offset, FTransform::Identity, 2.f, FVector(180.f, -40.f, -60.f), FVector(220.f, 40.f, 60.f)},
		{"turned", Turned, FTransform::Identity, 1.f, FVector(-20.f, -10.f, -30.f), FVector(20.f, 10.f, 30.f)},
		{"placed", Offset, FTransform(FRotator(0.f, 90.f, 0.f), FVector(0.f, 0.f, 5.f)), 1.f, FVector(-20.f, 90.f, -25.f), FVector(20.f, 110.f, 35.f)},
	};
	for (const FCase& Case : Cases)
	{
		// In the "placed" case the placement turns the centre (100, 0, 0) to (0, 100, 0) and then
		// lifts it by 5. With the half sizes swapped to 20 and 10, Y runs from 90 to 110 and Z
		// from -25 to 35.
		const FBox Box = Case.Elem.CalcAABB(Case.Placement, Case.Scale);
		ExpectVector(Box.Min, Case.Min, Case.Name);
		ExpectVector(Box.Max, Case.Max, Case.Name);
	}
}

TEST_F(FEngineAssetClassesTest, MaterialTextureAndSoundCarryTheirData)
{
	UMaterial* Ghost = LoadObject<UMaterial>(nullptr, TEXT("/AssetTests/Engine/M_Ghost.M_Ghost"));
	ASSERT_NE(Ghost, nullptr);
	FLinearColor Color;
	ASSERT_TRUE(Ghost->GetVectorParameterValue(FName(TEXT("Color")), Color));
	EXPECT_FLOAT_EQ(Color.G, 0.9f);
	EXPECT_FLOAT_EQ(Color.A, 0.5f);
	float Opacity = 0.f;
	ASSERT_TRUE(Ghost->GetScalarParameterValue(FName(TEXT("Opacity")), Opacity));
	EXPECT_FLOAT_EQ(Opacity, 0.35f);
	// "Color" exists as a vector parameter, yet a scalar look-up under that name must fail, not
	// convert the value.
	EXPECT_FALSE(Ghost->GetScalarParameterValue(FName(TEXT("Color")), Opacity)) << "names of one kind only";

	// A dynamic instance starts from the material's defaults and overrides them on its own.
	UMaterialInstanceDynamic* Instance = UMaterialInstanceDynamic::Create(Ghost, nullptr);
	EXPECT_FLOAT_EQ(Instance->K2_GetVectorParameterValue(FName(TEXT("Color"))).G, 0.9f);
	Instance->SetVectorParameterValue(FName(TEXT("Color")), FLinearColor(1.f, 0.f, 0.f, 1.f));
	EXPECT_FLOAT_EQ(Instance->K2_GetVectorParameterValue(FName(TEXT("Color"))).G, 0.f);
	// Reading the parent again after the override shows that the instance keeps its own value:
	// green is 0 there and still 0.9 here.
	ASSERT_TRUE(Ghost->GetVectorParameterValue(FName(TEXT("Color")), Color));
	EXPECT_FLOAT_EQ(Color.G, 0.9f);

	UTexture2D* Icon = LoadObject<UTexture2D>(nullptr, TEXT("/AssetTests/Engine/T_Icon.T_Icon"));
	ASSERT_NE(Icon, nullptr);
	// Width and height differ, so swapping them would be noticed.
	EXPECT_EQ(Icon->GetSizeX(), 128);
	EXPECT_EQ(Icon->GetSizeY(), 64);

	// Requested through the base class, the asset still comes back as the concrete class that its
	// file names.
	USoundBase* Hit = LoadObject<USoundBase>(nullptr, TEXT("/AssetTests/Engine/S_Hit.S_Hit"));
	ASSERT_NE(Hit, nullptr);
	EXPECT_TRUE(Hit->IsA<USoundWave>());
	EXPECT_FLOAT_EQ(Hit->GetDuration(), 0.75f);
}

TEST_F(FEngineAssetClassesTest, APrimaryDataAssetIsNamedByItsClassAndObjectName)
{
	struct FCase
	{
		const TCHAR* Path;
		const TCHAR* Id;
	};
	const FCase Cases[] = {
		{TEXT("/AssetTests/Data/PDA_Parent.PDA_Parent"), TEXT("AssetTestPrimary:PDA_Parent")},
		{TEXT("/AssetTests/Data/PDA_Child.PDA_Child"), TEXT("AssetTestPrimaryChild:PDA_Child")},
	};
	for (const FCase& Case : Cases)
	{
		// The child asset loads through the parent class too, but its id must carry its own class
		// name: AssetTestPrimaryChild, not AssetTestPrimary.
		UAssetTestPrimary* Asset = LoadObject<UAssetTestPrimary>(nullptr, Case.Path);
		ASSERT_NE(Asset, nullptr) << *FString(Case.Path);
		EXPECT_EQ(Asset->GetPrimaryAssetId().ToString(), FString(Case.Id));
		// Building an id from the text must give an equal id, so the string form loses nothing.
		EXPECT_EQ(Asset->GetPrimaryAssetId(), FPrimaryAssetId(FString(Case.Id)));
	}
	EXPECT_FALSE(GetDefault<UAssetTestPrimary>()->GetPrimaryAssetId().IsValid()) << "class defaults are not assets";
}
