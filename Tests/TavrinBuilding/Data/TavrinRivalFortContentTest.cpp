// The Rival's fort under the project's content: the committed prefab is what the Rival's builder
// captures, and a spawner raises it whole and standing on flat ground and on a 10 degree slope,
// locked with the Rival's code and owned by the spawner's owner id.
#include <gtest/gtest.h>

#include <cstdlib>

#include "CoreMinimal.h"
#include "Engine/World.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPrefab.h"
#include "Data/TavrinPrefabSpawner.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinCodeLock.h"
#include "World/TavrinCodeLockComponent.h"
#include "World/TavrinDoor.h"
#include "TavrinBuildingTestUtils.h"
#include "TavrinRivalFort.h"
#include "World/TavrinGroundTestUtils.h"

namespace
{
	// Goes through the asset path rather than the file on disk, so both tests see the fort as a
	// game would load it. A missing or unreadable asset gives null, and both callers assert on
	// that before using it.
	UTavrinPrefab* CommittedFort()
	{
		return LoadObject<UTavrinPrefab>(nullptr, TavrinRivalFort::AssetPath());
	}

	// Returns a pointer into the record's own map, valid only while Record is alive and unchanged.
	// Null means either that no piece has the id or that the piece lacks the key. The search stops
	// at the first piece with the id, which is enough for the fort's single CodeLock but would see
	// just one of its five walls.
	const FString* StateOf(const FTavrinBuildingSaveData& Record, FName PieceId, const TCHAR* Key)
	{
		for (const FTavrinPieceSaveData& Piece : Record.Pieces)
		{
			if (Piece.PieceId == PieceId)
			{
				return Piece.ActorState.Find(FName(Key));
			}
		}
		return nullptr;
	}
}

TEST(TavrinRivalFortContent, TheCommittedAssetIsTheRivalsCapture)
{
	TavrinBuildingTest::FWorld World;
	TavrinGroundTest::SpawnGround(World.Get(), FVector::ZeroVector);
	FString Why;
	ATavrinBuilding* Built = TavrinRivalFort::Build(World.Get(), Why);
	ASSERT_NE(Built, nullptr) << *Why;
	EXPECT_EQ(Built->GetOwnerId(), TEXT("Rival"));
	const UTavrinPrefab* Fresh = TavrinRivalFort::Capture(Built);
	ASSERT_EQ(Fresh->Buildings.Num(), 1);

	// Writing comes before the load below, so a run that makes the asset also goes on to check it.
	// The asset is left alone when the variable is unset, empty or starts with '0': "0" skips the
	// write, "1" performs it.
	if (const char* Write = std::getenv("TAVRIN_WRITE_CONTENT"); Write && *Write && *Write != '0')
	{
		const FString File = FPaths::Combine(FPaths::ProjectContentDir(), TavrinRivalFort::AssetFile());
		ASSERT_TRUE(FFileHelper::SaveStringToFile(TavrinRivalFort::AssetText(Fresh), *File, FFileHelper::EEncodingOptions::ForceUTF8WithoutBOM)) << *File;
	}

	const UTavrinPrefab* Committed = CommittedFort();
	ASSERT_NE(Committed, nullptr) << "run with TAVRIN_WRITE_CONTENT=1 to make it";
	ASSERT_EQ(Committed->Buildings.Num(), 1);
	const FTavrinBuildingSaveData& Record = Committed->Buildings[0];
	// The salt, and with it the hash, changes from capture to capture, so comparing raw exports
	// would fail even for an identical fort. With those two keys removed, a difference in the rest
	// of the record still shows up here.
	EXPECT_EQ(TavrinRivalFort::StableText(Record), TavrinRivalFort::StableText(Fresh->Buildings[0])) << "the fort is made differently now: regenerate the asset";
	EXPECT_TRUE(Committed->DisplayName.EqualTo(Fresh->DisplayName));

	// The capture leaves the owner to the spawner; the lock keeps who set its code.
	EXPECT_TRUE(Record.OwnerId.IsEmpty());
	EXPECT_EQ(Record.OwnerTeam, -1);
	TArray<FName> PieceIds;
	for (const FTavrinPieceSaveData& Piece : Record.Pieces)
	{
		PieceIds.Add(Piece.PieceId);
		// The lock is the one metal piece; the other nine are expected in wood.
		EXPECT_EQ(Piece.TierId, Piece.PieceId == FName(TEXT("CodeLock")) ? FName(TEXT("Metal")) : FName(TEXT("Wood"))) << *Piece.PieceId.ToString();
	}
	// Array equality is by position, so this also fails when the same pieces are recorded in a
	// different order.
	EXPECT_EQ(PieceIds, TavrinRivalFort::PlacedPieceIds());
	const FName Lock(TEXT("CodeLock"));
	ASSERT_NE(StateOf(Record, Lock, TEXT("LockHash")), nullptr);
	// StableText drops the hash from the comparison above, so its presence and length are checked
	// here on their own.
	EXPECT_EQ(StateOf(Record, Lock, TEXT("LockHash"))->Len(), 40);
	EXPECT_EQ(*StateOf(Record, Lock, TEXT("LockLocked")), TEXT("1"));
	EXPECT_EQ(*StateOf(Record, Lock, TEXT("LockInstaller")), TEXT("Rival"));
	EXPECT_EQ(*StateOf(Record, Lock, TEXT("LockAuthorized")), TEXT("Rival"));
	// Two foundations, five walls, a doorway, a door and a lock: 2 + 5 + 1 + 1 + 1 = 10.
	EXPECT_EQ(Committed->GetPieceCount(), 10);
}

// The restore checks the foundations against the ground again but keeps the height the prefab
// gives them, so every piece still stands on what it stood on, on the slope too.
TEST(TavrinRivalFortContent, SpawnsWholeOnFlatGroundAndOnATenDegreeSlope)
{
	UTavrinPrefab* Fort = CommittedFort();
	ASSERT_NE(Fort, nullptr);
	for (const float Pitch : { 0.0f, 10.0f })
	{
		SCOPED_TRACE(FString::Printf(TEXT("slope %.0f"), Pitch));
		// A new world for each pitch keeps the flat fort out of the slope's count, which must be
		// exactly one building.
		TavrinBuildingTest::FWorld World;
		TavrinGroundTest::SpawnGround(World.Get(), FVector::ZeroVector, FVector(5000.0f, 5000.0f, 50.0f), Pitch);
		// Spawning is deferred so that the prefab and owner id are in place before FinishSpawning
		// lets the spawner begin; the building is expected as soon as that call returns.
		ATavrinPrefabSpawner* Spawner = World.Get()->SpawnActorDeferred<ATavrinPrefabSpawner>(ATavrinPrefabSpawner::StaticClass(), FTransform::Identity);
		ASSERT_NE(Spawner, nullptr);
		Spawner->Prefab = Fort;
		Spawner->OwnerId = TEXT("Rival");
		Spawner->FinishSpawning(FTransform::Identity);

		const TArray<ATavrinBuilding*> Buildings = UTavrinBuildingSubsystem::Get(World.Get())->GetAllBuildings();
		ASSERT_EQ(Buildings.Num(), 1);
		ATavrinBuilding* Building = Buildings[0];
		EXPECT_EQ(Building->GetOwnerId(), TEXT("Rival"));
		EXPECT_TRUE(Building->bExemptFromUpkeep);
		EXPECT_EQ(Building->GetPieceCount(), Fort->GetPieceCount()) << "every piece resolved";

		// Long enough for every collapse wave the restore could have scheduled.
		World.Tick(0.1f, 60);
		EXPECT_EQ(Building->GetPieceCount(), Fort->GetPieceCount()) << "nothing collapsed";
		for (const int32 Id : Building->GetPieceIds())
		{
			const FTavrinPiece* Piece = Building->FindPiece(Id);
			ASSERT_NE(Piece, nullptr);
			ASSERT_NE(Piece->Piece, nullptr);
			// The count alone could miss a piece that is marked to collapse but not yet removed.
			EXPECT_FALSE(Building->IsCollapsing(Id)) << *Piece->Piece->PieceId.ToString();
			if (Piece->Piece->bIsFoundation)
			{
				// The prefab was captured around a point at Z 0 with foundation tops at 20, and
				// the spawner stands at the origin, so 20 is expected at both pitches. A restore
				// that moved foundations to fit the slope would fail here.
				EXPECT_NEAR(Building->GetPieceWorldTransform(*Piece).GetLocation().Z, 20.0f, 0.05f);
			}
		}

		ATavrinDoor* Door = nullptr;
		ATavrinCodeLock* Lock = nullptr;
		for (const int32 Id : Building->GetPieceIds())
		{
			// Keeps the first match of each type. Pieces with no actor of the type leave the
			// pointer as it was, since Cast gives null for them.
			Door = Door ? Door : Cast<ATavrinDoor>(Building->GetPieceActor(Id));
			Lock = Lock ? Lock : Cast<ATavrinCodeLock>(Building->GetPieceActor(Id));
		}
		ASSERT_NE(Door, nullptr);
		ASSERT_NE(Lock, nullptr);
		EXPECT_EQ(Lock->GetTarget(), Door);
		EXPECT_FALSE(Door->IsOpen());
		FTavrinBuilderId Stranger;
		Stranger.PlayerId = TEXT("Stranger");
		// Must come before the codes are tried, while the stranger has not yet entered the right
		// one.
		EXPECT_TRUE(Lock->Lock->BlocksPlayer(Stranger));
		float Lockout = 0.0f;
		// One wrong try stays below the default limit of three attempts, so no lockout should
		// stand in the way of the right code on the next line.
		EXPECT_EQ(Lock->Lock->PerformAction(Stranger, nullptr, ETavrinLockAction::EnterCode, TEXT("0000"), Lockout), ETavrinLockResult::WrongCode);
		// The prefab holds only salt and hash, so accepting the plain code shows that both came
		// through saving and restoring intact.
		EXPECT_EQ(Lock->Lock->PerformAction(Stranger, nullptr, ETavrinLockAction::EnterCode, TavrinRivalFort::Code(), Lockout), ETavrinLockResult::Ok);
	}
}
