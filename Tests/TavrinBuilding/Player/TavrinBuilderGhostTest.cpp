// The builder's ghost: which mesh and colour it shows for the place tool and for the other tools,
// where it stands, its pooled stilts, that its mesh and materials change only with the mesh, the
// preview components it is made of, and the tool-cupboard areas shown around the player.
#include "CoreMinimal.h"
#include "Components/StaticMeshComponent.h"
#include "CollisionQueryParams.h"
#include "Engine/EngineTypes.h"
#include "World/TavrinWard.h"
#include "TavrinBuilderAimTestUtils.h"

#include <gtest/gtest.h>

using namespace TavrinBuilderAimTest;

namespace
{
	// The builder is expected to use this colour when a tool's check refuses. Tests compare it
	// exactly, without a tolerance, so the four numbers must match the builder's own.
	const FLinearColor Grey(0.35f, 0.35f, 0.35f, 1.0f);

	// Builds by hand what a placement search would deliver. Result is chosen freely and need not
	// fit the geometry, so a test can ask for Blocked in an empty world. Stilts holds lengths that
	// pair by index with the piece's StiltPoints; Tier keeps its default.
	FTavrinPlacement PlacementOf(UTavrinPieceDefinition* Piece, const FTransform& Transform, ETavrinResult Result, const TArray<float>& Stilts = {})
	{
		FTavrinPlacement Made;
		Made.Piece = Piece;
		Made.Kind = ETavrinPlacementKind::Ground;
		Made.Transform = Transform;
		Made.Stilts = Stilts;
		Made.Result = Result;
		return Made;
	}

	// Shows Placement of Piece as the place tool's ghost, without a search.
	void ShowPlacement(FAimScene& Scene, UTavrinPieceDefinition* Piece, const FTavrinPlacement& Placement)
	{
		// The piece is selected as well as seeded because the ghost is drawn only while the
		// selection and the placement's piece agree.
		Scene.Builder->SelectPiece(Piece);
		Scene.Builder->SeedPlacement(Placement);
		// The ghost step is run directly instead of through Frames, so no world tick comes between
		// the seeded placement and what is drawn.
		Scene.Builder->RunGhost();
	}

	// The tolerance applies to each axis. It also serves for scales, where 0.01 is still fine
	// enough to tell a ghost's 1.015 from a plain 1.0.
	void ExpectNear(const FVector& Actual, const FVector& Expected, const TCHAR* What)
	{
		EXPECT_TRUE(Actual.Equals(Expected, 0.01f)) << What << ": " << *Actual.ToString() << " instead of " << *Expected.ToString();
	}
}

// Each row aims at a fresh piece on tier 0. The tier shown is the selected one, held between the
// piece's next tier and its last: of three tiers, selecting 0 shows 1 and selecting 5 shows 2. A
// piece with a single tier has nothing to reach, so its own mesh shows in grey.
TEST(TavrinBuilderGhost, UpgradeGhostShowsTheTierTheUpgradeReaches)
{
	// Each tier gets a mesh of its own, so comparing the ghost's mesh pointer tells which tier is
	// shown.
	UStaticMesh* Meshes[] = { CollidingMesh(TEXT("SM_AimTier0")), CollidingMesh(TEXT("SM_AimTier1")), CollidingMesh(TEXT("SM_AimTier2")) };
	const struct
	{
		int32 TierCount;
		int32 SelectedTier;
		int32 ShownTier;
		bool bCheckOk;
	} Rows[] = {
		{ 3, 0, 1, true },
		{ 3, 5, 2, true },
		{ 1, 0, 0, false },
	};
	for (const auto& Row : Rows)
	{
		FAimScene Scene;
		// Copies the first TierCount entries of Meshes, so the one-tier row gets SM_AimTier0
		// alone.
		TArray<UStaticMesh*> TierMeshes(Meshes, Row.TierCount);
		// The 30 degree turn gives the rotation check below something to find: a ghost left
		// unturned would fail it.
		const int32 Id = Scene.Building->AddPiece(PieceWith(TEXT("PD_AimUpgrade"), TierMeshes), 0, FTransform(FRotator(0.0f, 30.0f, 0.0f), FVector(300.0f, 0.0f, FAimScene::ViewHeight)), TArray<float>(), false, -1.0f, 0);
		Scene.Builder->SetBuildMode(true);
		Scene.Builder->SetTier(Row.SelectedTier);
		Scene.Builder->SetToolMode(ETavrinToolMode::Upgrade);
		Scene.Frames();

		const FString Name = FString::Printf(TEXT("%d tiers, tier %d selected"), Row.TierCount, Row.SelectedTier);
		EXPECT_EQ(Scene.Builder->GetCurrentResult() == ETavrinResult::Ok, Row.bCheckOk) << *Name;
		EXPECT_EQ(Scene.GhostMesh(), Meshes[Row.ShownTier]) << *Name;
		EXPECT_EQ(Scene.GhostColor(), Row.bCheckOk ? UTavrinSettings::Get()->Theme.Accent : Grey) << *Name;
		FTransform Shown;
		// Shown means something only if this returns true, hence the assertion; a failure ends the
		// whole test, not just the row.
		ASSERT_TRUE(Scene.Builder->GetGhostTransform(Shown)) << *Name;
		const FTransform Piece = Scene.Building->GetPieceWorldTransform(*Scene.Building->FindPiece(Id));
		ExpectNear(Shown.GetLocation(), Piece.GetLocation(), *Name);
		EXPECT_TRUE(Shown.GetRotation().Equals(Piece.GetRotation(), 1e-4f)) << *Name;
		// A tool ghost is slightly larger than its piece, so their faces do not coincide: a box
		// 100 units wide becomes 101.5, reaching 0.75 past each side.
		ExpectNear(Shown.GetScale3D(), FVector(1.015f), *Name);
		EXPECT_TRUE(Scene.Builder->ReadStilts().Num() == 0) << *Name;
	}
}

// For a piece backed by an actor, the ghost must take its place from the actor's mesh component
// and not from the transform the building recorded. Moving the mesh after placing the piece makes
// the two differ. Health 100 leaves the piece damaged, so the repair check passes.
TEST(TavrinBuilderGhost, AToolGhostOverAPieceActorFollowsItsMesh)
{
	FAimScene Scene;
	UTavrinPieceDefinition* Door = PieceWith(TEXT("PD_AimSwinging"), { CollidingMesh(TEXT("SM_AimTestActor")) }, AAimTestPieceActor::StaticClass());
	AAimTestPieceActor* Actor = Cast<AAimTestPieceActor>(Scene.Building->GetPieceActor(Scene.Place(Door, FVector(300.0f, 0.0f, FAimScene::ViewHeight), 0, 100.0f)));
	ASSERT_NE(Actor, nullptr);
	// The leaf has swung open on its hinge, and the aim still rests on it.
	Actor->Mesh->SetRelativeLocationAndRotation(FVector(0.0f, 20.0f, 10.0f), FRotator(0.0f, 60.0f, 0.0f));
	Scene.Builder->SetBuildMode(true);
	Scene.Builder->SetToolMode(ETavrinToolMode::Repair);
	Scene.Frames();

	EXPECT_EQ(Scene.Builder->GetCurrentResult(), ETavrinResult::Ok);
	FTransform Shown;
	ASSERT_TRUE(Scene.Builder->GetGhostTransform(Shown));
	ExpectNear(Shown.GetLocation(), Actor->Mesh->GetComponentLocation(), TEXT("location"));
	EXPECT_TRUE(Shown.GetRotation().Equals(Actor->Mesh->GetComponentQuat(), 1e-4f));
	ExpectNear(Shown.GetScale3D(), FVector(1.015f), TEXT("scale"));
}

// The piece is damaged and first shown with a ghost, so the later disappearance can only come from
// clearing its definition.
TEST(TavrinBuilderGhost, APieceWhoseDefinitionDidNotLoadShowsNoToolGhost)
{
	// A client that cannot load a piece's asset holds its record without a definition.
	FAimScene Scene;
	const int32 Id = Scene.Place(PieceWith(TEXT("PD_AimUnloaded"), { CollidingMesh(TEXT("SM_AimWall")) }), FVector(300.0f, 0.0f, FAimScene::ViewHeight), 0, 100.0f);
	Scene.Builder->SetBuildMode(true);
	Scene.Builder->SetToolMode(ETavrinToolMode::Repair);
	Scene.Frames();
	ASSERT_TRUE(Scene.IsGhostShown());

	// Clears just the pointer in the record. The piece stays on the building under the same Id, so
	// the builder still has a record to cope with.
	Scene.Building->FindPiece(Id)->Piece = nullptr;
	Scene.Frames(1);
	EXPECT_EQ(Scene.Builder->GetCurrentResult(), ETavrinResult::NoPiece);
	EXPECT_FALSE(Scene.IsGhostShown());
}

// Checks colour in two ways. The tool rows aim at a real piece and let the tool's own check
// decide; the place rows seed a result directly. A refused tool stays visible in grey, while a
// refused placement takes the invalid colour, which an allowed demolish shares.
TEST(TavrinBuilderGhost, ColourFollowsTheToolAndItsCheck)
{
	const UTavrinSettings* Settings = UTavrinSettings::Get();
	const struct
	{
		const TCHAR* Name;
		ETavrinToolMode Tool;
		int32 TierCount;
		float Health;
		ETavrinAccess Demolish;
		FLinearColor Expected;
	} ToolRows[] = {
		{ TEXT("upgrade allowed"), ETavrinToolMode::Upgrade, 2, -1.0f, ETavrinAccess::Everyone, Settings->Theme.Accent },
		{ TEXT("repair allowed"), ETavrinToolMode::Repair, 1, 100.0f, ETavrinAccess::Everyone, Settings->Theme.Good },
		{ TEXT("demolish allowed"), ETavrinToolMode::Demolish, 1, -1.0f, ETavrinAccess::Everyone, Settings->GhostInvalidColor },
		{ TEXT("upgrade at the last tier"), ETavrinToolMode::Upgrade, 1, -1.0f, ETavrinAccess::Everyone, Grey },
		{ TEXT("repair of an undamaged piece"), ETavrinToolMode::Repair, 1, -1.0f, ETavrinAccess::Everyone, Grey },
		{ TEXT("demolish without the right"), ETavrinToolMode::Demolish, 1, -1.0f, ETavrinAccess::Nobody, Grey },
	};
	for (const auto& Row : ToolRows)
	{
		FAimScene Scene;
		// Starts from the scene's open permissions and changes Demolish alone, so upgrade and
		// repair stay allowed in the other rows.
		FTavrinPermissions Permissions = Scene.Building->GetPermissions();
		Permissions.Demolish = Row.Demolish;
		Scene.Building->SetPermissions(Permissions);
		TArray<UStaticMesh*> TierMeshes;
		// The tiers share one mesh because only their number matters here: with two the upgrade
		// has a tier to reach, with one it is refused.
		TierMeshes.Init(CollidingMesh(TEXT("SM_AimWall")), Row.TierCount);
		// A health of -1 places the piece undamaged, which makes repair refuse; 100 places it
		// damaged.
		Scene.Place(PieceWith(TEXT("PD_AimColour"), TierMeshes), FVector(300.0f, 0.0f, FAimScene::ViewHeight), 0, Row.Health);
		Scene.Builder->SetBuildMode(true);
		Scene.Builder->SetToolMode(Row.Tool);
		Scene.Frames();
		EXPECT_TRUE(Scene.IsGhostShown()) << Row.Name;
		EXPECT_EQ(Scene.GhostColor(), Row.Expected) << Row.Name;
	}

	const struct
	{
		ETavrinResult Result;
		FLinearColor Expected;
	} PlaceRows[] = {
		{ ETavrinResult::Ok, Settings->GhostValidColor },
		{ ETavrinResult::Blocked, Settings->GhostInvalidColor },
		{ ETavrinResult::NeedsSupport, Settings->GhostInvalidColor },
	};
	for (const auto& Row : PlaceRows)
	{
		FAimScene Scene;
		UTavrinPieceDefinition* Piece = PieceWith(TEXT("PD_AimPlaceColour"), { CollidingMesh(TEXT("SM_AimWall")) });
		ShowPlacement(Scene, Piece, PlacementOf(Piece, FTransform(FVector(300.0f, 0.0f, 0.0f)), Row.Result));
		EXPECT_TRUE(Scene.IsGhostShown()) << int32(Row.Result);
		EXPECT_EQ(Scene.GhostColor(), Row.Expected) << int32(Row.Result);
		// The one material tints every slot of the ghost.
		const UStaticMeshComponent* Ghost = Scene.Builder->ReadGhost();
		// CollidingMesh gives its meshes two material slots, so checking indices 0 and 1 covers
		// the whole ghost.
		ASSERT_EQ(Ghost->GetNumMaterials(), 2);
		EXPECT_EQ(Ghost->GetMaterial(0), Scene.Builder->ReadGhostMaterial());
		EXPECT_EQ(Ghost->GetMaterial(1), Scene.Builder->ReadGhostMaterial());
		EXPECT_EQ(Scene.Builder->ReadGhostMaterial()->Parent, Scene.GhostParent);
	}
}

TEST(TavrinBuilderGhost, WithoutAGhostMaterialInItsSetTheBuilderTintsWithTheSettingsMaterial)
{
	// The settings refer to the material softly, so it is loaded here to have a pointer to compare
	// with. The test needs that asset to be present.
	UMaterialInterface* Configured = UTavrinSettings::Get()->GhostMaterial.LoadSynchronous();
	ASSERT_NE(Configured, nullptr);
	FAimScene Scene;
	// Must happen before the first ghost is shown, because the material instance is kept from then
	// on together with its parent.
	Scene.Set->GhostMaterial = nullptr;
	UTavrinPieceDefinition* Piece = PieceWith(TEXT("PD_AimFallback"), { CollidingMesh(TEXT("SM_AimWall")) });
	ShowPlacement(Scene, Piece, PlacementOf(Piece, FTransform(FVector(300.0f, 0.0f, 0.0f)), ETavrinResult::Ok));
	const UMaterialInstanceDynamic* Material = Scene.Builder->ReadGhostMaterial();
	ASSERT_NE(Material, nullptr);
	EXPECT_EQ(Material->Parent, Configured);
	EXPECT_EQ(Material->GetOuter(), Scene.Builder);
	EXPECT_EQ(Scene.GhostColor(), UTavrinSettings::Get()->GhostValidColor);
	// Made once and kept: a later colour changes the same instance.
	ShowPlacement(Scene, Piece, PlacementOf(Piece, FTransform(FVector(300.0f, 0.0f, 0.0f)), ETavrinResult::Blocked));
	EXPECT_EQ(Scene.Builder->ReadGhostMaterial(), Material);
	EXPECT_EQ(Scene.GhostColor(), UTavrinSettings::Get()->GhostInvalidColor);
}

// Follows one pool of stilt components through four placements: two stilts, one, three, then none.
// The pool grows when needed and hides what it does not use, so an index into it is not the index
// of a stilt point.
TEST(TavrinBuilderGhost, StiltsOfTwoUnitsAndMoreAreShownFromAPool)
{
	FAimScene Scene;
	UStaticMesh* StiltMesh = CollidingMesh(TEXT("SM_AimStilt"));
	UTavrinPieceDefinition* Foundation = PieceWith(TEXT("PD_AimStilted"), { CollidingMesh(TEXT("SM_AimFoundation")) });
	Foundation->Tiers[0].StiltMesh = StiltMesh;
	Foundation->StiltPoints = { FVector(-50.0f, -50.0f, -50.0f), FVector(50.0f, -50.0f, -50.0f), FVector(50.0f, 50.0f, -50.0f) };
	// The quarter turn maps a point (x, y) to (-y, x), so a stilt placed without the ghost's
	// rotation would land on the wrong corner.
	const FTransform Placed(FRotator(0.0f, 90.0f, 0.0f), FVector(100.0f, 200.0f, 300.0f));

	// The first length, 1.5, is below the limit of 2 and gets no stilt; 2.0 is just enough. The
	// first pooled stilt therefore stands at the second point.
	ShowPlacement(Scene, Foundation, PlacementOf(Foundation, Placed, ETavrinResult::Ok, { 1.5f, 2.0f, 40.0f }));
	TArray<UStaticMeshComponent*> Stilts = Scene.Builder->ReadStilts();
	ASSERT_EQ(Stilts.Num(), 2);
	// Turned a quarter to the left, the points (50, -50) and (50, 50) land at (50, 50) and
	// (-50, 50) from the placement; each stilt hangs its length down from its point.
	const struct
	{
		// The height is the placement's, plus the point's, less the stilt's length: 300 - 50 - 2 =
		// 248 and 300 - 50 - 40 = 210.
		FVector Location;
		// The length divided by 100: 2 units give 0.02 and 40 units give 0.4.
		float ScaleZ;
	} Expected[] = {
		{ FVector(150.0f, 250.0f, 248.0f), 0.02f },
		{ FVector(50.0f, 250.0f, 210.0f), 0.4f },
	};
	for (int32 Index = 0; Index < 2; ++Index)
	{
		EXPECT_TRUE(Stilts[Index]->IsVisible()) << Index;
		EXPECT_EQ(Stilts[Index]->GetStaticMesh(), StiltMesh) << Index;
		EXPECT_EQ(Stilts[Index]->GetMaterial(0), Scene.Builder->ReadGhostMaterial()) << Index;
		ExpectNear(Stilts[Index]->GetComponentLocation(), Expected[Index].Location, TEXT("stilt"));
		ExpectNear(Stilts[Index]->GetComponentScale(), FVector(1.0f, 1.0f, Expected[Index].ScaleZ), TEXT("stilt scale"));
		EXPECT_TRUE(Stilts[Index]->GetComponentQuat().Equals(Placed.GetRotation(), 1e-4f)) << Index;
	}

	// A later placement with one stilt reuses the first and hides the other.
	ShowPlacement(Scene, Foundation, PlacementOf(Foundation, Placed, ETavrinResult::Ok, { 10.0f }));
	// Compares the whole list, so the pool must hold the same components in the same order and
	// must not shrink when one is idle.
	ASSERT_EQ(Scene.Builder->ReadStilts(), Stilts);
	EXPECT_TRUE(Stilts[0]->IsVisible());
	// This time the first point gets the stilt. It turns to (50, -50), which puts it at (150,
	// 150), and its height is 300 - 50 - 10 = 240.
	ExpectNear(Stilts[0]->GetComponentLocation(), FVector(150.0f, 150.0f, 240.0f), TEXT("reused stilt"));
	EXPECT_FALSE(Stilts[1]->IsVisible());

	// More stilts than points: only the points that exist get one.
	ShowPlacement(Scene, Foundation, PlacementOf(Foundation, Placed, ETavrinResult::Ok, { 5.0f, 5.0f, 5.0f, 5.0f, 5.0f }));
	// The list is read again because the pool has grown by one; the fourth and fifth lengths have
	// no point and are dropped.
	Stilts = Scene.Builder->ReadStilts();
	ASSERT_EQ(Stilts.Num(), 3);
	EXPECT_TRUE(Stilts[0]->IsVisible() && Stilts[1]->IsVisible() && Stilts[2]->IsVisible());

	// Without a stilt mesh nothing stands under the ghost.
	Foundation->Tiers[0].StiltMesh = nullptr;
	ShowPlacement(Scene, Foundation, PlacementOf(Foundation, Placed, ETavrinResult::Ok, { 5.0f, 5.0f, 5.0f }));
	EXPECT_TRUE(Scene.IsGhostShown());
	// These three components were visible after the previous placement, so this shows that they
	// were hidden and not merely never shown.
	for (const UStaticMeshComponent* Stilt : Stilts)
	{
		EXPECT_FALSE(Stilt->IsVisible());
	}
}

// Setting a mesh or material again leaves no trace by itself, so the test blanks one slot by hand
// and watches whether it is filled again. It must stay blank while the mesh is the same and be
// filled once the mesh changes.
TEST(TavrinBuilderGhost, MeshAndMaterialsAreSetOnlyWhenTheMeshChanges)
{
	FAimScene Scene;
	UTavrinPieceDefinition* Wall = PieceWith(TEXT("PD_AimMeshWall"), { CollidingMesh(TEXT("SM_AimWall")) });
	UTavrinPieceDefinition* Floor = PieceWith(TEXT("PD_AimMeshFloor"), { CollidingMesh(TEXT("SM_AimFoundation")) });
	const FTavrinPlacement OnWall = PlacementOf(Wall, FTransform(FVector(300.0f, 0.0f, 0.0f)), ETavrinResult::Ok);

	ShowPlacement(Scene, Wall, OnWall);
	UStaticMeshComponent* Ghost = Scene.Builder->ReadGhost();
	ASSERT_NE(Ghost, nullptr);
	ASSERT_EQ(Ghost->GetMaterial(0), Scene.Builder->ReadGhostMaterial());
	// A material the ghost no longer wears on its first slot would come back with every re-set.
	Ghost->SetMaterial(0, nullptr);
	// Repeats the same placement as successive frames would; a single needless re-set in any pass
	// would restore the first slot.
	for (int32 Frame = 0; Frame < 3; ++Frame)
	{
		ShowPlacement(Scene, Wall, OnWall);
	}
	EXPECT_EQ(Scene.Builder->ReadGhost(), Ghost);
	EXPECT_EQ(Ghost->GetMaterial(0), nullptr);
	EXPECT_EQ(Ghost->GetMaterial(1), Scene.Builder->ReadGhostMaterial());

	// The same component is kept for the new piece, but the new mesh brings the tint back to the
	// slot blanked above.
	ShowPlacement(Scene, Floor, PlacementOf(Floor, FTransform(FVector(300.0f, 0.0f, 0.0f)), ETavrinResult::Ok));
	EXPECT_EQ(Scene.Builder->ReadGhost(), Ghost);
	EXPECT_EQ(Ghost->GetStaticMesh(), Floor->Tiers[0].Mesh);
	EXPECT_EQ(Ghost->GetMaterial(0), Scene.Builder->ReadGhostMaterial());
}

TEST(TavrinBuilderGhost, HiddenWhileTheWheelIsOpenOrThePlacementIsForAnotherPiece)
{
	FAimScene Scene;
	UTavrinPieceDefinition* Wall = PieceWith(TEXT("PD_AimHideWall"), { CollidingMesh(TEXT("SM_AimWall")) });
	UTavrinPieceDefinition* Floor = PieceWith(TEXT("PD_AimHideFloor"), { CollidingMesh(TEXT("SM_AimFoundation")) });
	const FTavrinPlacement OnWall = PlacementOf(Wall, FTransform(FVector(300.0f, 0.0f, 0.0f)), ETavrinResult::Ok);
	ShowPlacement(Scene, Wall, OnWall);
	ASSERT_TRUE(Scene.IsGhostShown());

	Scene.Builder->SetWheelOpenForTest(true);
	Scene.Builder->RunGhost();
	EXPECT_FALSE(Scene.IsGhostShown());
	// The placement outlives the open wheel: closing it brings the ghost back without seeding or
	// searching again.
	Scene.Builder->SetWheelOpenForTest(false);
	Scene.Builder->RunGhost();
	EXPECT_TRUE(Scene.IsGhostShown());

	// The last search was for the wall; the floor is selected now.
	Scene.Builder->SelectPiece(Floor);
	// Drawing now would put the floor's mesh at a position worked out for the wall.
	Scene.Builder->RunGhost();
	EXPECT_FALSE(Scene.IsGhostShown());

	// A placement of a piece whose tier has no mesh shows nothing either.
	UTavrinPieceDefinition* Bare = PieceWith(TEXT("PD_AimBare"), { nullptr });
	// Selection and placement agree here, so the missing mesh is the one reason left for showing
	// nothing.
	ShowPlacement(Scene, Bare, PlacementOf(Bare, FTransform(FVector(300.0f, 0.0f, 0.0f)), ETavrinResult::Ok));
	EXPECT_FALSE(Scene.IsGhostShown());
}

// Checks both kinds of preview component: the ghost (true) and the one used for predictions
// (false). Both belong to the pawn yet must hold their world transform when it moves.
TEST(TavrinBuilderGhost, PreviewComponentsStayWhereTheyArePut)
{
	for (const bool bGhost : { true, false })
	{
		FAimScene Scene;
		UStaticMeshComponent* Preview = Scene.Builder->MakePreview(bGhost);
		ASSERT_NE(Preview, nullptr);
		EXPECT_EQ(Preview->GetOwner(), Scene.Pawn) << bGhost;
		EXPECT_TRUE(Preview->IsRegistered()) << bGhost;
		// Transient objects are left out when their owner is saved, which suits a component that
		// exists only for display.
		EXPECT_TRUE(Preview->HasAnyFlags(RF_Transient)) << bGhost;
		EXPECT_EQ(Preview->GetMobility(), EComponentMobility::Movable) << bGhost;
		EXPECT_EQ(Preview->GetCollisionEnabled(), ECollisionEnabled::NoCollision) << bGhost;
		// Only a prediction's preview stands in for a real piece closely enough to cast a shadow.
		EXPECT_EQ(Preview->CastShadow, !bGhost) << bGhost;

		const FTransform Put(FRotator(0.0f, 45.0f, 0.0f), FVector(500.0f, 20.0f, 30.0f), FVector(2.0f));
		Preview->SetWorldTransform(Put);
		// The pawn is moved, turned and scaled after the preview was put in place; a preview that
		// followed its owner would change in all three respects.
		Scene.Pawn->SetActorLocationAndRotation(FVector(-800.0f, 300.0f, 0.0f), FRotator(0.0f, -120.0f, 0.0f));
		Scene.Pawn->GetRootComponent()->SetWorldScale3D(FVector(3.0f));
		// Compares the printed location, rotation and scale, so one check covers all three and a
		// failure shows both transforms.
		EXPECT_EQ(Describe(Preview->GetComponentTransform()), Describe(Put)) << bGhost;

		// With a mesh that collides, the preview is still no obstacle: the aim passes through it.
		Preview->SetStaticMesh(CollidingMesh(TEXT("SM_AimWall")));
		FHitResult Hit;
		// The line runs from x = 200 to x = 800 straight through the preview's centre at 500.
		// Nothing else with collision stands in this world, so a hit could only be the preview.
		EXPECT_FALSE(Scene.World.Get()->LineTraceSingleByChannel(Hit, Put.GetLocation() - FVector(300.0f, 0.0f, 0.0f), Put.GetLocation() + FVector(300.0f, 0.0f, 0.0f), ECC_Visibility, FCollisionQueryParams())) << bGhost;
	}
}

// Unlike the tests that seed a placement, this one lets the builder search for itself on real
// ground, then follows the result through a prediction, a change of tool and the end of build
// mode.
TEST(TavrinBuilderGhost, ThePlaceToolShowsTheSearchedPlacementWhereItsActorClassDrawsIt)
{
	FAimScene Scene;
	AActor* Ground = Scene.World.Get()->SpawnActor<AActor>(FVector(0.0f, 0.0f, -10.0f), FRotator::ZeroRotator);
	UBoxComponent* Slab = NewObject<UBoxComponent>(Ground, FName(TEXT("Ground")));
	// The slab is 20 units thick and centred at -10, so its top lies exactly at height 0.
	Slab->SetBoxExtent(FVector(5000.0f, 5000.0f, 10.0f));
	Slab->SetCollisionProfileName(FName(TEXT("BlockAll")));
	Ground->SetRootComponent(Slab);
	Slab->RegisterComponent();
	Slab->SetWorldLocation(FVector(0.0f, 0.0f, -10.0f));

	UTavrinPieceDefinition* Door = PieceWith(TEXT("PD_AimPlacedDoor"), { CollidingMesh(TEXT("SM_AimTier0")), CollidingMesh(TEXT("SM_AimTier1")) }, AAimTestPieceActor::StaticClass());
	// The piece may stand on the ground only and counts as a foundation, so the search needs no
	// other piece to attach to.
	Door->bCanPlaceOnGround = true;
	Door->bCanPlaceOnPieces = false;
	Door->bIsFoundation = true;
	Scene.Set->Pieces = { Door };
	// Looks down from height 200 to a point on the ground 350 units ahead, about 403 units along
	// the line of sight.
	Scene.Look(FVector(0.0f, 0.0f, 200.0f), FVector(350.0f, 0.0f, 0.0f));
	Scene.Builder->SelectPiece(Door);
	Scene.Builder->SetTier(5);
	Scene.Builder->SetBuildMode(true);
	Scene.Frames();

	const FTavrinPlacement Placement = Scene.Builder->GetPlacement();
	ASSERT_EQ(Placement.Piece, Door);
	// The selected tier is held to the tiers the piece has.
	EXPECT_EQ(Placement.Tier, 1);
	EXPECT_EQ(Placement.Result, ETavrinResult::Ok);
	EXPECT_EQ(Scene.Builder->GetCurrentResult(), ETavrinResult::Ok);
	EXPECT_EQ(Scene.GhostMesh(), Door->Tiers[1].Mesh);
	EXPECT_EQ(Scene.GhostColor(), UTavrinSettings::Get()->GhostValidColor);
	FTransform Shown;
	ASSERT_TRUE(Scene.Builder->GetGhostTransform(Shown));
	// The left transform applies first, so the offset is taken in the piece's own space and then
	// carried to where the piece stands.
	const FTransform Drawn = AAimTestPieceActor::PreviewOffset() * Placement.Transform;
	ExpectNear(Shown.GetLocation(), Drawn.GetLocation(), TEXT("drawn where the actor class draws it"));
	EXPECT_TRUE(Shown.GetRotation().Equals(Drawn.GetRotation(), 1e-4f)) << *Describe(Shown);

	// This machine's own prediction on that spot stands in the way of the next search.
	Scene.Builder->PredictAt(Door, Placement.Transform);
	// View, piece and tier are unchanged, so the different result comes from the prediction alone.
	Scene.Frames(1);
	EXPECT_EQ(Scene.Builder->GetPlacement().Result, ETavrinResult::Blocked);
	EXPECT_EQ(Scene.GhostColor(), UTavrinSettings::Get()->GhostInvalidColor);

	// Another tool keeps the last placement, and leaving build mode hides the ghost.
	Scene.Builder->SetToolMode(ETavrinToolMode::Repair);
	// Looking straight up leaves the repair tool without a piece, so the ghost hides while the
	// stored placement stays as it was.
	Scene.Look(FVector(0.0f, 0.0f, 200.0f), FVector(0.0f, 0.0f, 1000.0f));
	Scene.Frames(1);
	EXPECT_EQ(Scene.Builder->GetPlacement().Transform.GetLocation(), Placement.Transform.GetLocation());
	EXPECT_FALSE(Scene.IsGhostShown());
	Scene.Builder->SetToolMode(ETavrinToolMode::Place);
	Scene.Look(FVector(0.0f, 0.0f, 200.0f), FVector(350.0f, 0.0f, 0.0f));
	Scene.Frames(1);
	// Makes sure the ghost is visible again, though blocked, so that leaving build mode has
	// something to hide. That must take effect at once, without another frame.
	ASSERT_TRUE(Scene.IsGhostShown());
	Scene.Builder->SetBuildMode(false);
	EXPECT_FALSE(Scene.IsGhostShown());
}

// An area shows while the pawn's horizontal distance to the cupboard is within its radius plus
// 900, here 1000 + 900 = 1900. The later steps check the ways it must go away: leaving build mode,
// the switch on the builder, and the pawn's destruction.
TEST(TavrinBuilderGhost, CupboardAreasShowWithinNineHundredUnitsBeyondTheirRadius)
{
	FAimScene Scene;
	UStaticMesh* AreaShape = CollidingMesh(TEXT("SM_AimArea"));
	ATavrinWard* Near = Scene.World.Get()->SpawnActor<ATavrinWard>(FVector(0.0f, 0.0f, 0.0f), FRotator::ZeroRotator);
	Near->Radius = 1000.0f;
	Near->AreaMesh->SetStaticMesh(AreaShape);
	ATavrinWard* Bare = Scene.World.Get()->SpawnActor<ATavrinWard>(FVector(0.0f, 0.0f, 0.0f), FRotator::ZeroRotator);
	Bare->Radius = 1000.0f;
	Bare->AreaMesh->SetStaticMesh(nullptr);
	// Hidden explicitly, so a builder that wrongly switched on an area without a mesh would be
	// noticed.
	Bare->AreaMesh->SetVisibility(false);
	Scene.Builder->SetBuildMode(true);

	const struct
	{
		// The diagonal rows show that distance is measured in a circle: (1378.9, 1378.9) is about
		// 1950 away and out of range though each axis is below 1900, while (1300, 1300) is about
		// 1838 away and inside.
		FVector Pawn;
		bool bShown;
	} Rows[] = {
		{ FVector(1850.0f, 0.0f, 0.0f), true },
		{ FVector(1950.0f, 0.0f, 0.0f), false },
		// Height makes no difference.
		{ FVector(0.0f, -1850.0f, 4000.0f), true },
		{ FVector(1378.9f, 1378.9f, -3000.0f), false },
		{ FVector(1300.0f, 1300.0f, -3000.0f), true },
	};
	// The rows share one scene and alternate between shown and hidden, so each move has to switch
	// the area from its previous state.
	for (const auto& Row : Rows)
	{
		Scene.Pawn->SetActorLocation(Row.Pawn);
		Scene.Frames(1);
		EXPECT_EQ(Near->AreaMesh->IsVisible(), Row.bShown) << *Row.Pawn.ToString();
		// A cupboard without an area mesh has nothing to show.
		EXPECT_FALSE(Bare->AreaMesh->IsVisible()) << *Row.Pawn.ToString();
	}

	// The last row left the pawn within range, so distance plays no part in the checks from here
	// on. The area must hide immediately, and the following frame must not bring it back.
	Scene.Builder->SetBuildMode(false);
	EXPECT_FALSE(Near->AreaMesh->IsVisible());
	Scene.Frames(1);
	EXPECT_FALSE(Near->AreaMesh->IsVisible());

	// A builder told not to show areas leaves them alone in build mode too.
	Scene.Builder->bShowWardAreas = false;
	Scene.Builder->SetBuildMode(true);
	Scene.Frames(1);
	EXPECT_FALSE(Near->AreaMesh->IsVisible());

	// A player who leaves the world leaves no area shown behind.
	Scene.Builder->bShowWardAreas = true;
	// Build mode is still on, so restoring the switch is enough to show the area again, which the
	// destruction below needs as its starting point.
	Scene.Frames(1);
	ASSERT_TRUE(Near->AreaMesh->IsVisible());
	// No frame follows, so the builder has to hide the area as it goes away with its pawn; the
	// cupboard itself stays in the world.
	Scene.Pawn->Destroy();
	EXPECT_FALSE(Near->AreaMesh->IsVisible());
}
