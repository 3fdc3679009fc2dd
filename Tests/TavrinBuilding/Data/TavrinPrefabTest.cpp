// Prefabs and their spawner: the piece count, what a spawn gives the buildings (owner, exemption,
// permissions, where they stand), which records and pieces it skips, when it spawns, and the editor
// preview: one component per mesh shared by every building, instances placed piece by building, and
// none in a game world or once play has begun.
#include <gtest/gtest.h>

#include "CoreMinimal.h"
#include "Components/InstancedStaticMeshComponent.h"
#include "Engine/World.h"
#include "UObject/UnrealType.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPrefab.h"
#include "Data/TavrinPrefabSpawner.h"
#include "World/TavrinBuildingSubsystem.h"
#include "TavrinBuildingTestUtils.h"

using namespace TavrinBuildingTest;

namespace
{
	// The square root of a negative number is not a number. The tests put it into translations to
	// make records and spawners that have no finite place.
	const float NaN = FMath::Sqrt(-1.0f);

	// A permission set no spawner default matches, to tell the prefab's from the spawner's.
	FTavrinPermissions PrefabPermissions()
	{
		FTavrinPermissions Permissions;
		Permissions.Build = ETavrinAccess::Everyone;
		Permissions.Upgrade = ETavrinAccess::Everyone;
		Permissions.Repair = ETavrinAccess::OwnerAndTeam;
		Permissions.Demolish = ETavrinAccess::Everyone;
		// Each of the five values also differs from the default of FTavrinPermissions itself, so a
		// set that was never copied shows up as well as one that was wrongly overridden.
		Permissions.Use = ETavrinAccess::Nobody;
		return Permissions;
	}

	// A null definition gives a record with neither a piece id nor an asset path, which the tests
	// use as a piece that names nothing. The tier falls back to Wood when the caller gives none.
	FTavrinPieceSaveData PieceRecord(const UTavrinPieceDefinition* Definition, const FTransform& Transform, FName TierId = FName(TEXT("Wood")))
	{
		FTavrinPieceSaveData Piece;
		// BuildingRecord overwrites this with a real id. The preview tests leave it at 0 for all
		// their pieces, so the preview must not rely on ids being unique.
		Piece.Id = 0;
		Piece.PieceId = Definition ? Definition->PieceId : NAME_None;
		Piece.PieceAsset = FSoftObjectPath(Definition);
		Piece.TierId = TierId;
		Piece.Transform = Transform;
		Piece.bGrounded = true;
		return Piece;
	}

	// Count pieces 400 apart along the building's X.
	FTavrinBuildingSaveData BuildingRecord(const FTransform& Transform, const UTavrinPieceDefinition* Definition, int32 Count)
	{
		FTavrinBuildingSaveData Record;
		Record.Transform = Transform;
		Record.OwnerId = TEXT("Maker");
		Record.OwnerTeam = 4;
		Record.Permissions = PrefabPermissions();
		for (int32 Index = 0; Index < Count; ++Index)
		{
			FTavrinPieceSaveData Piece = PieceRecord(Definition, FTransform(FVector(400.0f * Index, 0.0f, 0.0f)));
			// Ids run from 1 to Count, so the id of the last piece equals the piece count. The
			// spawn test relies on this when it looks up the last piece.
			Piece.Id = Index + 1;
			Record.Pieces.Add(Piece);
		}
		// One past the highest id in use, so a piece added later cannot take an id that is already
		// stored.
		Record.NextPieceId = Count + 1;
		return Record;
	}

	// Compares field by field, so an access level added to FTavrinPermissions must be added here
	// too, or a difference in it would go unnoticed.
	bool SamePermissions(const FTavrinPermissions& A, const FTavrinPermissions& B)
	{
		return A.Build == B.Build && A.Upgrade == B.Upgrade && A.Repair == B.Repair && A.Demolish == B.Demolish && A.Use == B.Use;
	}

	// Set up before construction, as a map's instance is.
	ATavrinPrefabSpawner* SpawnSpawner(UWorld* World, UTavrinPrefab* Prefab, const FTransform& Transform, bool bSpawnOnBeginPlay)
	{
		// The deferred spawn holds back construction and BeginPlay until FinishSpawning. With a
		// plain spawn, both would run on the class defaults, with no prefab and with
		// bSpawnOnBeginPlay true, before the test could set its own values.
		ATavrinPrefabSpawner* Spawner = World->SpawnActorDeferred<ATavrinPrefabSpawner>(ATavrinPrefabSpawner::StaticClass(), Transform);
		Spawner->Prefab = Prefab;
		Spawner->bSpawnOnBeginPlay = bSpawnOnBeginPlay;
		Spawner->FinishSpawning(Transform);
		return Spawner;
	}

	// Finds the preview by component type, which works as long as the spawner has no other
	// instanced mesh component.
	TArray<UInstancedStaticMeshComponent*> Previews(const AActor* Spawner)
	{
		TArray<UInstancedStaticMeshComponent*> Found;
		Spawner->GetComponents(Found);
		return Found;
	}

	// Gives each test a game world already in play and a prefab of two buildings with three and
	// five pieces. The tests change the prefab or the spawner, call SpawnPrefab and compare the
	// buildings with the records. The differing piece counts tell the two buildings apart.
	class TavrinPrefabSpawn : public ::testing::Test
	{
	protected:
		FWorld World;
		UTavrinPieceDefinition* Block = SimpleDefinition(TEXT("PD_PrefabBlock"));
		UTavrinPrefab* Prefab = NewObject<UTavrinPrefab>();
		// Where the spawner stands: turned a quarter, away from the origin.
		const FTransform At = FTransform(FRotator(0.0f, 90.0f, 0.0f), FVector(1000.0f, 500.0f, 0.0f));

		void SetUp() override
		{
			// The building's own turn of 30 degrees makes the order of the transforms matter:
			// combined with the spawner's quarter turn it must end at a yaw of 120.
			Prefab->Buildings.Add(BuildingRecord(FTransform(FRotator(0.0f, 30.0f, 0.0f), FVector(100.0f, 0.0f, 0.0f)), Block, 3));
			Prefab->Buildings.Add(BuildingRecord(FTransform(FVector(0.0f, 2000.0f, 0.0f)), Block, 5));
		}

		ATavrinPrefabSpawner* Spawner(const FTransform& Transform)
		{
			// Spawning at the start of play is switched off, so the buildings a test finds come
			// from its own call to SpawnPrefab.
			return SpawnSpawner(World.Get(), Prefab, Transform, false);
		}

		// Asks the world's subsystem rather than the list SpawnPrefab returns, so a building that
		// was placed but not returned is still counted.
		int32 BuildingCount() const { return UTavrinBuildingSubsystem::Get(World.Get())->GetAllBuildings().Num(); }
	};
}

TEST(TavrinPrefab, CountsThePiecesOfAllItsBuildings)
{
	UTavrinPrefab* Prefab = NewObject<UTavrinPrefab>();
	EXPECT_EQ(Prefab->GetPieceCount(), 0);
	// The definitions are null on purpose: the count is of stored records, and no piece has to be
	// resolved for it.
	Prefab->Buildings.Add(BuildingRecord(FTransform::Identity, nullptr, 3));
	Prefab->Buildings.Add(BuildingRecord(FTransform::Identity, nullptr, 5));
	EXPECT_EQ(Prefab->GetPieceCount(), 8);

	const UFunction* Function = UTavrinPrefab::StaticClass()->FindFunctionByName(FName(TEXT("GetPieceCount")));
	ASSERT_NE(Function, nullptr);
	EXPECT_TRUE(Function->HasAllFunctionFlags(FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const));
	for (const TCHAR* Name : { TEXT("DisplayName"), TEXT("Buildings") })
	{
		const FProperty* Property = UTavrinPrefab::StaticClass()->FindPropertyByName(FName(Name));
		ASSERT_NE(Property, nullptr) << Name;
		EXPECT_TRUE(Property->HasAllPropertyFlags(CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)) << Name;
	}
	// The asset manager finds and groups primary assets by this type name, so renaming the class
	// would change it.
	EXPECT_EQ(Prefab->GetPrimaryAssetId().PrimaryAssetType, FPrimaryAssetType(FName(TEXT("TavrinPrefab"))));
}

TEST(TavrinPrefabSpawner, HasItsPropertiesAndDefaults)
{
	const ATavrinPrefabSpawner* Defaults = GetDefault<ATavrinPrefabSpawner>();
	EXPECT_EQ(Defaults->Prefab, nullptr);
	EXPECT_TRUE(Defaults->bSpawnOnBeginPlay);
	EXPECT_TRUE(Defaults->bFitToGround);
	EXPECT_TRUE(Defaults->bExemptFromUpkeep);
	EXPECT_TRUE(Defaults->bOverridePermissions);
	FTavrinPermissions Expected;
	// These differ from the defaults of the permissions struct, so the spawner has to set them
	// itself: visitors may use the doors of a spawned building but change nothing.
	Expected.Build = Expected.Upgrade = Expected.Repair = Expected.Demolish = ETavrinAccess::Nobody;
	Expected.Use = ETavrinAccess::Everyone;
	EXPECT_TRUE(SamePermissions(Defaults->Permissions, Expected));
	EXPECT_TRUE(Defaults->OwnerId.IsEmpty());
	ASSERT_NE(Defaults->GetRootComponent(), nullptr);
	EXPECT_EQ(Defaults->GetRootComponent()->GetFName(), FName(TEXT("Root")));

	const UClass* Class = ATavrinPrefabSpawner::StaticClass();
	TArray<FString> Names;
	// Leaves out the properties inherited from the actor class, so that the list below holds the
	// spawner's own alone.
	for (TFieldIterator<FProperty> It(Class, EFieldIteratorFlags::ExcludeSuper); It; ++It)
	{
		Names.Add(It->GetName());
		// PreviewComponents is the one exception. It must be transient, so that it is not saved
		// with the map, and must not carry the full set of editor and Blueprint flags that the
		// settings have.
		const bool bPreview = It->GetName() == TEXT("PreviewComponents");
		EXPECT_EQ(It->HasAllPropertyFlags(CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly), !bPreview) << *It->GetName();
		EXPECT_EQ(It->HasAnyPropertyFlags(CPF_Transient), bPreview) << *It->GetName();
	}
	// The comparison includes the order of declaration, so moving a property fails here as much as
	// adding or renaming one.
	EXPECT_EQ(Names, TArray<FString>({ TEXT("Prefab"), TEXT("bSpawnOnBeginPlay"), TEXT("bFitToGround"), TEXT("bExemptFromUpkeep"), TEXT("bOverridePermissions"),
		TEXT("Permissions"), TEXT("OwnerId"), TEXT("PreviewComponents") }));
	const UFunction* Spawn = Class->FindFunctionByName(FName(TEXT("SpawnPrefab")));
	ASSERT_NE(Spawn, nullptr);
	// The authority flag stops Blueprint calls on a machine without authority over the actor. It
	// does not restrict calls from C++.
	EXPECT_TRUE(Spawn->HasAllFunctionFlags(FUNC_BlueprintCallable | FUNC_BlueprintAuthorityOnly));
}

// The defaults: the spawner's empty owner, exempt, Nobody four times and Use Everyone; the team and
// everything else stays as stored; the buildings stand where the spawner puts them, in record order.
TEST_F(TavrinPrefabSpawn, GivesTheBuildingsTheSpawnersOwnerExemptionAndPermissions)
{
	const TArray<ATavrinBuilding*> Spawned = Spawner(At)->SpawnPrefab();
	ASSERT_EQ(Spawned.Num(), 2);
	const int32 Counts[] = { 3, 5 };
	for (int32 Index = 0; Index < 2; ++Index)
	{
		SCOPED_TRACE(Index);
		const ATavrinBuilding* Building = Spawned[Index];
		const FTavrinBuildingSaveData& Record = Prefab->Buildings[Index];
		EXPECT_EQ(Building->GetPieceCount(), Counts[Index]) << "record order";
		EXPECT_TRUE(Building->GetOwnerId().IsEmpty());
		// The team comes from the record, since the spawner has an owner id but no team to put in
		// its place.
		EXPECT_EQ(Building->GetOwnerTeam(), 4);
		EXPECT_TRUE(Building->bExemptFromUpkeep);
		EXPECT_TRUE(SamePermissions(Building->GetPermissions(), GetDefault<ATavrinPrefabSpawner>()->Permissions));
		// The left transform applies first. The first building's offset (100, 0, 0) turns to (0,
		// 100, 0) and lands at (1000, 600, 0); the second's (0, 2000, 0) turns to (-2000, 0, 0)
		// and lands at (-1000, 500, 0).
		const FTransform Expected = Record.Transform * At;
		EXPECT_TRUE(Building->GetActorLocation().Equals(Expected.GetLocation(), 0.1f)) << *Building->GetActorLocation().ToString();
		// The difference is normalized because equal directions can be reported a full turn apart,
		// such as -180 and 180.
		EXPECT_NEAR(FRotator::NormalizeAxis(Building->GetActorRotation().Yaw - Expected.Rotator().Yaw), 0.0f, 0.01f);
		const FTavrinPiece* Last = Building->FindPiece(Counts[Index]);
		ASSERT_NE(Last, nullptr) << "the stored ids are kept";
		// The last piece is the farthest from its building's origin, 800 or 1600 along X, so an
		// error in rotation shows most clearly there.
		EXPECT_TRUE(Building->GetPieceWorldTransform(*Last).GetLocation().Equals((Record.Pieces.Last().Transform * Expected).GetLocation(), 0.1f));
	}
	// The prefab is an asset that several spawners can share. An owner written into its records
	// would carry over to the next spawn.
	EXPECT_TRUE(Prefab->Buildings[0].OwnerId == TEXT("Maker")) << "the prefab is not changed";
}

TEST_F(TavrinPrefabSpawn, KeepsThePrefabsPermissionsAndTakesTheOwnerAndExemptionItIsGiven)
{
	// The qualifier is needed because the local variable hides the fixture's method of the same
	// name, even inside its own initializer.
	ATavrinPrefabSpawner* Spawner = this->Spawner(At);
	// Changing these after construction is enough, because SpawnPrefab reads them when it is
	// called.
	Spawner->bOverridePermissions = false;
	Spawner->bExemptFromUpkeep = false;
	Spawner->OwnerId = TEXT("Rival");
	const TArray<ATavrinBuilding*> Spawned = Spawner->SpawnPrefab();
	ASSERT_EQ(Spawned.Num(), 2);
	for (const ATavrinBuilding* Building : Spawned)
	{
		EXPECT_TRUE(SamePermissions(Building->GetPermissions(), PrefabPermissions()));
		EXPECT_EQ(Building->GetOwnerId(), TEXT("Rival"));
		EXPECT_FALSE(Building->bExemptFromUpkeep);
	}
}

TEST_F(TavrinPrefabSpawn, MeasuresFromTheRootAndFromTheWorldOriginWithoutOne)
{
	ATavrinPrefabSpawner* Spawner = this->Spawner(At);
	// With no root the records are used as they stand: the first building ends at (100, 0, 0) with
	// a yaw of 30, not at (1000, 600, 0) with a yaw of 120.
	Spawner->SetRootComponent(nullptr);
	const TArray<ATavrinBuilding*> Spawned = Spawner->SpawnPrefab();
	ASSERT_EQ(Spawned.Num(), 2);
	EXPECT_TRUE(Spawned[0]->GetActorLocation().Equals(FVector(100.0f, 0.0f, 0.0f), 0.1f)) << *Spawned[0]->GetActorLocation().ToString();
	EXPECT_NEAR(Spawned[0]->GetActorRotation().Yaw, 30.0f, 0.01f);
}

// A record that cannot stand anywhere, or a piece that names nothing, is skipped; a spawner that is
// not at a finite place spawns nothing.
TEST_F(TavrinPrefabSpawn, SkipsWhatCannotBeRestored)
{
	// A building without a finite place is dropped whole, even though its three pieces are sound.
	Prefab->Buildings[0].Transform.SetTranslation(FVector(NaN, 0.0f, 0.0f));
	FTavrinPieceSaveData Unknown = PieceRecord(nullptr, FTransform(FVector(0.0f, 400.0f, 0.0f)));
	// Copied from a good piece, so it names a real definition and only its translation gives a
	// reason to skip it.
	FTavrinPieceSaveData Lost = Prefab->Buildings[1].Pieces[0];
	Lost.Transform.SetTranslation(FVector(0.0f, NaN, 0.0f));
	Prefab->Buildings[1].Pieces.Add(Unknown);
	Prefab->Buildings[1].Pieces.Add(Lost);

	const TArray<ATavrinBuilding*> Spawned = Spawner(At)->SpawnPrefab();
	ASSERT_EQ(Spawned.Num(), 1);
	// The record holds seven pieces by now: the five sound ones are restored and the two added
	// above are left out, without costing the building its place.
	EXPECT_EQ(Spawned[0]->GetPieceCount(), 5);
	EXPECT_EQ(BuildingCount(), 1);

	ATavrinPrefabSpawner* Astray = Spawner(At);
	Astray->GetRootComponent()->SetWorldLocation(FVector(NaN, 0.0f, 0.0f));
	// Makes sure the bad location really reached the component. If the engine had refused it, the
	// next check would be testing an ordinary spawner.
	ASSERT_TRUE(Astray->GetRootComponent()->GetComponentTransform().ContainsNaN());
	EXPECT_TRUE(Astray->SpawnPrefab().IsEmpty());
	// Still the one building from the first spawner, so the empty result was not hiding buildings
	// left in the world.
	EXPECT_EQ(BuildingCount(), 1);

	ATavrinPrefabSpawner* Empty = Spawner(At);
	Empty->Prefab = nullptr;
	EXPECT_TRUE(Empty->SpawnPrefab().IsEmpty());
}

TEST_F(TavrinPrefabSpawn, SpawnsWhenPlayBeginsOnlyWhenAsked)
{
	SpawnSpawner(World.Get(), Prefab, At, false);
	EXPECT_EQ(BuildingCount(), 0);
	// The world is already in play, so BeginPlay runs inside FinishSpawning and the buildings
	// exist on return. Both of them come from this spawner, as the first added none.
	SpawnSpawner(World.Get(), Prefab, At, true);
	EXPECT_EQ(BuildingCount(), 2);
}

namespace
{
	// An editor world, where the spawner shows its preview.
	class TavrinPrefabPreview : public ::testing::Test
	{
	protected:
		// Created without starting play, so that a test can show the preview first and begin play
		// itself when it needs to.
		UWorld* World = UWorld::CreateWorld(EWorldType::Editor, false, FName(TEXT("TavrinPrefabPreviewWorld")));
		UStaticMesh* Shared = Mesh(TEXT("SM_PreviewShared"));
		UStaticMesh* Stone = Mesh(TEXT("SM_PreviewStone"));
		UStaticMesh* Other = Mesh(TEXT("SM_PreviewOther"));
		// Filled in SetUp, because a definition needs the tier setups that carry the meshes.
		UTavrinPieceDefinition* Wall = nullptr;
		UTavrinPieceDefinition* Post = nullptr;
		UTavrinPieceDefinition* Bare = nullptr;
		UTavrinPrefab* Prefab = NewObject<UTavrinPrefab>();

		void SetUp() override
		{
			FTierSetup WoodTier;
			WoodTier.Mesh = Shared;
			FTierSetup StoneTier;
			StoneTier.Mesh = Stone;
			StoneTier.TierId = TEXT("Stone");
			// The only definition with two tiers, which lets the tests tell a tier found by its id
			// from the fallback to tier 0.
			Wall = Definition(TEXT("PD_PreviewWall"), { WoodTier, StoneTier });
			FTierSetup PostTier;
			PostTier.Mesh = Other;
			Post = Definition(TEXT("PD_PreviewPost"), { PostTier });
			// Its single tier has no mesh, so the piece resolves but has nothing to show.
			Bare = Definition(TEXT("PD_PreviewBare"), { FTierSetup() });
		}

		void TearDown() override
		{
			World->DestroyWorld(false);
		}

		// Returns the first component with the mesh, or null. It would not notice a second one, so
		// the tests check the total number of components as well.
		static UInstancedStaticMeshComponent* Showing(const TArray<UInstancedStaticMeshComponent*>& Components, const UStaticMesh* Mesh)
		{
			for (UInstancedStaticMeshComponent* Component : Components)
			{
				if (Component->GetStaticMesh() == Mesh)
				{
					return Component;
				}
			}
			return nullptr;
		}
	};
}

// Two buildings whose pieces share a mesh share one component; each instance is the piece's
// transform followed by its building's, relative to the spawner.
TEST_F(TavrinPrefabPreview, ShowsEachMeshOnceWithTheInstancesOfEveryBuilding)
{
	FTavrinBuildingSaveData First;
	First.Transform = FTransform(FRotator(0.0f, 90.0f, 0.0f), FVector(100.0f, 0.0f, 0.0f));
	First.Pieces.Add(PieceRecord(Wall, FTransform(FVector(50.0f, 0.0f, 0.0f))));
	First.Pieces.Add(PieceRecord(Post, FTransform(FVector(0.0f, 0.0f, 300.0f))));
	First.Pieces.Add(PieceRecord(Wall, FTransform(FVector(0.0f, 0.0f, 0.0f)), FName(TEXT("Stone"))));
	FTavrinBuildingSaveData Second;
	Second.Transform = FTransform(FVector(0.0f, 1000.0f, 0.0f));
	// No tier has this id, so the piece is shown with the wall's first mesh and joins the instance
	// from the first building.
	Second.Pieces.Add(PieceRecord(Wall, FTransform(FRotator(0.0f, 45.0f, 0.0f), FVector(10.0f, 0.0f, 0.0f)), FName(TEXT("Unknown"))));
	Prefab->Buildings = { First, Second };

	const FTransform At(FRotator(0.0f, 0.0f, 10.0f), FVector(-500.0f, 0.0f, 0.0f));
	// Spawning at the start of play is on, but play has not begun in this world, so only the
	// preview appears.
	ATavrinPrefabSpawner* Spawner = SpawnSpawner(World, Prefab, At, true);
	const TArray<UInstancedStaticMeshComponent*> Components = Previews(Spawner);
	ASSERT_EQ(Components.Num(), 3);

	UInstancedStaticMeshComponent* Walls = Showing(Components, Shared);
	ASSERT_NE(Walls, nullptr);
	ASSERT_EQ(Walls->GetInstanceCount(), 2) << "an unknown tier shows tier 0";
	FTransform Instance;
	ASSERT_TRUE(Walls->GetInstanceTransform(0, Instance));
	// The piece's (50, 0, 0) is turned by the building's 90 degrees to (0, 50, 0) and then moved
	// by 100 along X. Applied in the other order it would end at (150, 0, 0).
	EXPECT_TRUE(Instance.GetLocation().Equals(FVector(100.0f, 50.0f, 0.0f), 0.01f)) << *Instance.GetLocation().ToString();
	ASSERT_TRUE(Walls->GetInstanceTransform(1, Instance));
	EXPECT_TRUE(Instance.GetLocation().Equals(FVector(10.0f, 1000.0f, 0.0f), 0.01f));
	EXPECT_NEAR(Instance.Rotator().Yaw, 45.0f, 0.01f);
	// The last argument asks for world space. The spawner's offset and its roll of 10 degrees now
	// count, which takes X from 10 to -490 and Y from 1000 to about 984.8.
	ASSERT_TRUE(Walls->GetInstanceTransform(1, Instance, true));
	EXPECT_TRUE(Instance.GetLocation().Equals(At.TransformPosition(FVector(10.0f, 1000.0f, 0.0f)), 0.05f)) << "the preview tilts with the spawner";

	ASSERT_NE(Showing(Components, Stone), nullptr);
	EXPECT_EQ(Showing(Components, Stone)->GetInstanceCount(), 1);
	ASSERT_NE(Showing(Components, Other), nullptr);
	for (const UInstancedStaticMeshComponent* Component : Components)
	{
		// The preview must leave no trace in the map or the game: transient keeps it out of saves,
		// and without collision it cannot block or be hit. Being attached to the root makes it
		// follow the spawner when that is moved.
		EXPECT_TRUE(Component->HasAnyFlags(RF_Transient));
		EXPECT_TRUE(Component->IsRegistered());
		EXPECT_EQ(Component->GetAttachParent(), Spawner->GetRootComponent());
		EXPECT_EQ(Component->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
		EXPECT_TRUE(Component->bHiddenInGame);
	}
}

TEST_F(TavrinPrefabPreview, LeavesOutWhatHasNoMeshOrCannotStand)
{
	FTavrinBuildingSaveData Record;
	Record.Pieces.Add(PieceRecord(Bare, FTransform::Identity));
	Record.Pieces.Add(PieceRecord(nullptr, FTransform::Identity));
	FTavrinPieceSaveData Missing = PieceRecord(Wall, FTransform::Identity);
	// The record still carries the wall's piece id, so this shows that a known id does not make up
	// for an asset path that leads nowhere.
	Missing.PieceAsset = FSoftObjectPath(TEXT("/Game/TavrinBuildingTests/PD_NoSuchPiece.PD_NoSuchPiece"));
	Record.Pieces.Add(Missing);
	FTavrinPieceSaveData Wild = PieceRecord(Wall, FTransform(FVector(NaN, 0.0f, 0.0f)));
	Record.Pieces.Add(Wild);
	FTavrinPieceSaveData Shown = PieceRecord(Post, FTransform(FVector(1.0f, 2.0f, 3.0f)));
	Record.Pieces.Add(Shown);
	Prefab->Buildings = { Record };
	FTavrinBuildingSaveData Lost;
	Lost.Transform.SetTranslation(FVector(0.0f, 0.0f, NaN));
	// A sound piece in a building without a finite place: the piece must go with its building.
	Lost.Pieces.Add(PieceRecord(Wall, FTransform::Identity));
	Prefab->Buildings.Add(Lost);

	const TArray<UInstancedStaticMeshComponent*> Components = Previews(SpawnSpawner(World, Prefab, FTransform::Identity, true));
	// Two of the skipped pieces use the wall's mesh, so this also shows that no empty component is
	// made for a mesh without instances.
	ASSERT_EQ(Components.Num(), 1);
	EXPECT_EQ(Components[0]->GetStaticMesh(), Other);
	EXPECT_EQ(Components[0]->GetInstanceCount(), 1);
}

// Every construction starts the preview afresh; play begun, or a game world, shows none.
TEST_F(TavrinPrefabPreview, IsRebuiltOnEveryConstructionAndGoneOncePlayBegins)
{
	FTavrinBuildingSaveData Record;
	Record.Pieces.Add(PieceRecord(Wall, FTransform::Identity));
	Record.Pieces.Add(PieceRecord(Post, FTransform::Identity));
	Prefab->Buildings = { Record };
	ATavrinPrefabSpawner* Spawner = SpawnSpawner(World, Prefab, FTransform::Identity, false);
	const TArray<UInstancedStaticMeshComponent*> First = Previews(Spawner);
	ASSERT_EQ(First.Num(), 2);

	// Called directly, as the editor runs construction again after an actor is moved or edited.
	Spawner->OnConstruction(Spawner->GetActorTransform());
	const TArray<UInstancedStaticMeshComponent*> Second = Previews(Spawner);
	ASSERT_EQ(Second.Num(), 2);
	for (const UInstancedStaticMeshComponent* Old : First)
	{
		// The old components are marked for destruction but not yet collected, so their pointers
		// can still be read here.
		EXPECT_TRUE(Old->IsPendingKill());
		EXPECT_FALSE(Second.Contains(Old));
	}

	Spawner->Prefab = nullptr;
	// Construction clears the old preview even when there is no prefab to build a new one from.
	Spawner->OnConstruction(Spawner->GetActorTransform());
	EXPECT_TRUE(Previews(Spawner).IsEmpty());
	Spawner->Prefab = Prefab;
	Spawner->OnConstruction(Spawner->GetActorTransform());
	ASSERT_EQ(Previews(Spawner).Num(), 2);

	// Actors must be initialized before the world begins play. The spawner was made with spawning
	// switched off, so what follows concerns the preview alone.
	World->InitializeActorsForPlay(FURL());
	World->BeginPlay();
	EXPECT_TRUE(Previews(Spawner).IsEmpty());

	FWorld Game;
	EXPECT_TRUE(Previews(SpawnSpawner(Game.Get(), Prefab, FTransform::Identity, false)).IsEmpty());
}
