// A world's buildings written into one record and restored from it: every stored field, the
// pieces' actor states, the upkeep clock, and the rules that keep damaged or edited records from
// reaching a building.
#include "CoreMinimal.h"
#include "Kismet/GameplayStatics.h"
#include "Misc/UtcClockTestAccess.h"
#include "Data/TavrinSettings.h"
#include "TavrinSaveTestUtils.h"
#include "TavrinGroundTestUtils.h"

#include <cmath>
#include <limits>

using namespace TavrinSaveTest;

namespace
{
	// Compares exactly and by component, with no tolerance. A quaternion and its negation, though
	// the same rotation, would count as different here.
	void ExpectSameTransform(const FTransform& A, const FTransform& B, const char* What)
	{
		EXPECT_EQ(A.GetTranslation(), B.GetTranslation()) << What;
		EXPECT_EQ(A.GetRotation().X, B.GetRotation().X) << What;
		EXPECT_EQ(A.GetRotation().Y, B.GetRotation().Y) << What;
		EXPECT_EQ(A.GetRotation().Z, B.GetRotation().Z) << What;
		EXPECT_EQ(A.GetRotation().W, B.GetRotation().W) << What;
		EXPECT_EQ(A.GetScale3D(), B.GetScale3D()) << What;
	}

	// Pieces are matched by index, so their order has to survive the round trip as well. The
	// ASSERT on the piece count only leaves this helper; the calling test carries on.
	void ExpectSameBuilding(const FTavrinBuildingSaveData& A, const FTavrinBuildingSaveData& B)
	{
		ExpectSameTransform(A.Transform, B.Transform, "building");
		EXPECT_EQ(A.OwnerId, B.OwnerId);
		EXPECT_EQ(A.OwnerTeam, B.OwnerTeam);
		EXPECT_EQ(A.Permissions.Build, B.Permissions.Build);
		EXPECT_EQ(A.Permissions.Repair, B.Permissions.Repair);
		EXPECT_EQ(A.Permissions.Use, B.Permissions.Use);
		EXPECT_EQ(A.NextPieceId, B.NextPieceId);
		EXPECT_EQ(A.bExemptFromUpkeep, B.bExemptFromUpkeep);
		EXPECT_EQ(A.DecayGraceUntil, B.DecayGraceUntil);
		ASSERT_EQ(A.Pieces.Num(), B.Pieces.Num());
		for (int32 Index = 0; Index < A.Pieces.Num(); ++Index)
		{
			const FTavrinPieceSaveData& P = A.Pieces[Index];
			const FTavrinPieceSaveData& Q = B.Pieces[Index];
			EXPECT_EQ(P.Id, Q.Id);
			EXPECT_EQ(P.PieceId, Q.PieceId);
			EXPECT_EQ(P.PieceAsset.ToString(), Q.PieceAsset.ToString());
			EXPECT_EQ(P.TierId, Q.TierId);
			ExpectSameTransform(P.Transform, Q.Transform, "piece");
			EXPECT_EQ(P.Health, Q.Health);
			EXPECT_EQ(P.Stilts, Q.Stilts);
			EXPECT_EQ(P.bGrounded, Q.bGrounded);
			// The counts are compared first, then each key of P is looked up in Q, so the order of
			// the map entries plays no part.
			EXPECT_EQ(P.ActorState.Num(), Q.ActorState.Num());
			for (const TPair<FName, FString>& Pair : P.ActorState)
			{
				EXPECT_EQ(Q.ActorState.FindRef(Pair.Key), Pair.Value) << *Pair.Key.ToString();
			}
		}
	}

	// Sends a record through the save game's bytes and back, so a field that is not serialized
	// shows up as a difference. EXPECT is used because a gtest ASSERT cannot stand in a function
	// that returns a value; after a failed load the caller gets an empty record.
	FTavrinWorldSaveData ThroughBytes(const FTavrinWorldSaveData& Data)
	{
		UTavrinSaveGame* Save = Cast<UTavrinSaveGame>(UGameplayStatics::CreateSaveGameObject(UTavrinSaveGame::StaticClass()));
		Save->Data = Data;
		TArray<uint8> Bytes;
		EXPECT_TRUE(UGameplayStatics::SaveGameToMemory(Save, Bytes));
		UTavrinSaveGame* Loaded = Cast<UTavrinSaveGame>(UGameplayStatics::LoadGameFromMemory(Bytes));
		EXPECT_NE(Loaded, nullptr);
		return Loaded ? Loaded->Data : FTavrinWorldSaveData();
	}

	class TavrinSaveLoad : public FSaveTest
	{
	protected:
		UTavrinSettings* Settings = nullptr;
		// The clock found in the settings before the test. Settings is the class default object,
		// which outlives a single test, so a changed clock would otherwise reach the next one.
		ETavrinUpkeepClock SavedClock = ETavrinUpkeepClock::RealTime;

		void SetUp() override
		{
			FSaveTest::SetUp();
			Settings = GetMutableDefault<UTavrinSettings>();
			SavedClock = Settings->UpkeepClock;
		}
		void TearDown() override
		{
			Settings->UpkeepClock = SavedClock;
			FUtcClockTestAccess::Unfreeze();
		}
	};
}

TEST_F(TavrinSaveLoad, ASaveGameStartsAtVersionOne)
{
	// The class default object holds the values that a newly created save starts with.
	const UTavrinSaveGame* Save = GetDefault<UTavrinSaveGame>();
	EXPECT_EQ(Save->Data.Version, 1);
	EXPECT_TRUE(UTavrinSaveGame::StaticClass()->IsChildOf(USaveGame::StaticClass()));
}

// Saves the base of two buildings and six pieces, loads it twice through bytes, and compares both
// the checksum and the single fields.
TEST_F(TavrinSaveLoad, ARoundTripKeepsEveryFieldActorStatesAndTheChecksum)
{
	ASSERT_NE(BuildBase(), nullptr);
	const FTavrinWorldSaveData Saved = Subsystem->GetSaveData();
	const FString Checksum = Subsystem->GetWorldChecksum();
	ASSERT_EQ(Saved.Buildings.Num(), 2);
	EXPECT_EQ(Saved.MapName, World.Get()->GetMapName());
	const FTavrinPieceSaveData* CupboardRecord = Saved.Buildings[0].Pieces.FindByPredicate([this](const FTavrinPieceSaveData& P) { return P.PieceId == Cupboard->PieceId; });
	ASSERT_NE(CupboardRecord, nullptr);
	// Makes sure there is a state to lose: if the cupboard saved nothing, comparing two empty
	// states would pass without proving anything.
	EXPECT_FALSE(CupboardRecord->ActorState.FindRef(TEXT("Stored")).IsEmpty());

	// The second pass loads over the result of the first, so doubled buildings or changed ids
	// would show in the count, the checksum or the fields.
	for (int32 Load = 0; Load < 2; ++Load)
	{
		EXPECT_EQ(Subsystem->LoadSaveData(ThroughBytes(Saved), true, false), 6) << "load " << Load;
		World.Tick();
		EXPECT_EQ(Subsystem->GetAllBuildings().Num(), 2) << "a second load replaces the first";
		EXPECT_EQ(Subsystem->GetWorldChecksum(), Checksum);
		const FTavrinWorldSaveData Again = Subsystem->GetSaveData();
		ASSERT_EQ(Again.Buildings.Num(), 2);
		ExpectSameBuilding(Saved.Buildings[0], Again.Buildings[0]);
		ExpectSameBuilding(Saved.Buildings[1], Again.Buildings[1]);
	}
	// Reads the ward's contents through the actor itself, which shows that the saved strings were
	// applied to it and not merely carried along.
	ATavrinWard* Ward = FindWard();
	ASSERT_NE(Ward, nullptr);
	EXPECT_EQ(Ward->GetAuthorizedIds(), TArray<FString>({ TEXT("Owner"), TEXT("Friend") }));
	EXPECT_EQ(Ward->GetStoredCount(FName(TEXT("Wood"))), 300);
	EXPECT_EQ(Ward->GetStoredCount(FName(TEXT("Stone"))), 12);
}

// The two clocks treat the time between save and load differently: game time resumes at the saved
// value, while real time leaves the gap open to be charged.
TEST_F(TavrinSaveLoad, TheSavedClockContinuesOnBothClocks)
{
	BuildBase();
	// Game time: the clock goes on from the saved value, so the time before the load is not charged.
	Settings->UpkeepClock = ETavrinUpkeepClock::GameTime;
	World.Tick(0.5f, 4);
	FTavrinWorldSaveData Data = Subsystem->GetSaveData();
	// A value far from the running game time, so a clock that reads 5000 can only have it from the
	// record.
	Data.UpkeepClock = 5000.0;
	Subsystem->LoadSaveData(Data, true, false);
	EXPECT_DOUBLE_EQ(Subsystem->GetUpkeepClock(), 5000.0);
	// The clock and the last upkeep time are both 5000, so no time is due right after the load.
	EXPECT_EQ(Subsystem->GetLastUpkeepTime(), 5000.0);

	// Real time: the wall time since the save is there to be charged.
	Settings->UpkeepClock = ETavrinUpkeepClock::RealTime;
	// Drops any shift left by the game time part before the wall clock is used.
	Subsystem->SetUpkeepClockOffset(0.0);
	// With the clock frozen, time passes only through Advance, so the difference below can be
	// checked as an exact number.
	FUtcClockTestAccess::Freeze(FDateTime(2026, 3, 1, 12, 0, 0));
	const FTavrinWorldSaveData RealSave = Subsystem->GetSaveData();
	FUtcClockTestAccess::Advance(FTimespan(2, 0, 0, 0));
	Subsystem->LoadSaveData(RealSave, true, false);
	EXPECT_EQ(Subsystem->GetLastUpkeepTime(), RealSave.UpkeepClock);
	// The last upkeep time stays at the moment of the save while the clock is two days on, which
	// leaves 2 * 86400 = 172800 seconds to charge.
	EXPECT_DOUBLE_EQ(Subsystem->GetUpkeepClock() - Subsystem->GetLastUpkeepTime(), 2.0 * 86400.0);

	// Values that are no time, and a load that does not clear, leave the clock alone.
	const double Kept = Subsystem->GetLastUpkeepTime();
	// Zero belongs to the refused values too, so a record whose clock was never filled in does not
	// move the time back to the start.
	for (const double Bad : { std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(), -5.0, 0.0 })
	{
		FTavrinWorldSaveData Edited = RealSave;
		Edited.UpkeepClock = Bad;
		Subsystem->LoadSaveData(Edited, true, false);
		EXPECT_EQ(Subsystem->GetLastUpkeepTime(), Kept) << Bad;
	}
	FTavrinWorldSaveData Added = RealSave;
	// 99 is a valid time, so only the load without clearing can be the reason that the clock stays
	// as it was.
	Added.UpkeepClock = 99.0;
	Subsystem->LoadSaveData(Added, false, false);
	EXPECT_EQ(Subsystem->GetLastUpkeepTime(), Kept);
	// Two buildings were standing from the last clearing load, and the record adds its two again.
	EXPECT_EQ(Subsystem->GetAllBuildings().Num(), 4) << "without clearing the records are added";
}

// Each case spoils one thing in an otherwise good wall record, so the result can be put down to
// that edit. Bad health or an unknown tier is corrected, while a bad transform or an unknown piece
// drops the record.
TEST_F(TavrinSaveLoad, PieceRecordsAreCheckedOneByOne)
{
	const float Inf = std::numeric_limits<float>::infinity();
	const float NaN = std::numeric_limits<float>::quiet_NaN();
	struct FCase
	{
		const char* Name;
		TFunction<void(FTavrinPieceSaveData&)> Edit;
		// Pieces the load should report. With 0 the building is expected to be gone as well, and
		// Health and Tier are not looked at.
		int32 Restored;
		float Health;
		// Index of the wall's tier: tier 0 has a maximum health of 250, and "Metal" is tier 2 with
		// 1000.
		int32 Tier;
	};
	// Health of 1.0e9 is cut to the maximum of 250, and 99.5 lies in range and is kept. Zero, NaN
	// and both infinities give full health, so minus infinity does not restore a dead piece.
	const TArray<FCase> Cases = {
		{"health 0 is full", [](FTavrinPieceSaveData& P) { P.Health = 0.0f; }, 1, 250.0f, 0},
		{"health above the tier's maximum is the maximum", [](FTavrinPieceSaveData& P) { P.Health = 1.0e9f; }, 1, 250.0f, 0},
		{"health NaN is full", [NaN](FTavrinPieceSaveData& P) { P.Health = NaN; }, 1, 250.0f, 0},
		{"health infinite is full", [Inf](FTavrinPieceSaveData& P) { P.Health = Inf; }, 1, 250.0f, 0},
		{"health minus infinity is full", [Inf](FTavrinPieceSaveData& P) { P.Health = -Inf; }, 1, 250.0f, 0},
		{"health kept", [](FTavrinPieceSaveData& P) { P.Health = 99.5f; }, 1, 99.5f, 0},
		{"tier by id", [](FTavrinPieceSaveData& P) { P.TierId = FName(TEXT("Metal")); }, 1, 1000.0f, 2},
		{"unknown tier is tier 0", [](FTavrinPieceSaveData& P) { P.TierId = FName(TEXT("Gold")); }, 1, 250.0f, 0},
		{"the asset when the id is unknown", [](FTavrinPieceSaveData& P) { P.PieceId = FName(TEXT("RenamedSinceTheSave")); }, 1, 250.0f, 0},
		{"neither id nor asset", [](FTavrinPieceSaveData& P) { P.PieceId = FName(TEXT("Gone")); P.PieceAsset = FSoftObjectPath(TEXT("/Game/Nowhere/PD_Gone.PD_Gone")); }, 0, 0.0f, 0},
		{"NaN location", [NaN](FTavrinPieceSaveData& P) { P.Transform.SetLocation(FVector(NaN, 0.0f, 0.0f)); }, 0, 0.0f, 0},
		{"infinite location", [Inf](FTavrinPieceSaveData& P) { P.Transform.SetLocation(FVector(0.0f, Inf, 0.0f)); }, 0, 0.0f, 0},
		{"infinite scale", [Inf](FTavrinPieceSaveData& P) { P.Transform.SetScale3D(FVector(Inf, 1.0f, 1.0f)); }, 0, 0.0f, 0},
		{"zero rotation", [](FTavrinPieceSaveData& P) { P.Transform.SetRotation(FQuat(0.0f, 0.0f, 0.0f, 0.0f)); }, 0, 0.0f, 0},
		{"NaN rotation", [NaN](FTavrinPieceSaveData& P) { P.Transform.SetRotation(FQuat(NaN, 0.0f, 0.0f, 1.0f)); }, 0, 0.0f, 0},
	};
	for (const FCase& Case : Cases)
	{
		FTavrinPieceSaveData Piece = PieceOf(Wall);
		Case.Edit(Piece);
		// Clearing on each load removes the building of the previous case, so OnlyBuilding finds
		// the one under test.
		EXPECT_EQ(Subsystem->LoadSaveData(OnePiece(Piece), true, false), Case.Restored) << Case.Name;
		World.Tick();
		ATavrinBuilding* Building = OnlyBuilding();
		if (Case.Restored == 0)
		{
			EXPECT_EQ(Subsystem->GetAllBuildings().Num(), 0) << Case.Name << ": a building with nothing restored is destroyed";
			continue;
		}
		ASSERT_NE(Building, nullptr) << Case.Name;
		const FTavrinPiece* Restored = Building->FindPiece(1);
		ASSERT_NE(Restored, nullptr) << Case.Name;
		// Matters most for the renamed id: the definition has to be found through the asset path
		// alone.
		EXPECT_EQ(Restored->Piece, Wall) << Case.Name;
		EXPECT_EQ(Restored->Health, Case.Health) << Case.Name;
		EXPECT_EQ(Restored->Tier, Case.Tier) << Case.Name;
	}
}

// Here the piece record is good and the building's own transform is bad, so the whole record has
// to be refused.
TEST_F(TavrinSaveLoad, BuildingRecordsAreCheckedBeforeAnythingIsSpawned)
{
	const float Inf = std::numeric_limits<float>::infinity();
	// One fault in each part of the transform: an infinite location, a rotation of length zero,
	// and a NaN in the scale.
	const FTransform Bad[] = {
		FTransform(FVector(Inf, 0.0f, 0.0f)),
		FTransform(FQuat(0.0f, 0.0f, 0.0f, 0.0f), FVector(0.0f, 0.0f, 0.0f)),
		FTransform(FQuat::Identity, FVector(0.0f, 0.0f, 0.0f), FVector(1.0f, std::numeric_limits<float>::quiet_NaN(), 1.0f)),
	};
	for (const FTransform& Transform : Bad)
	{
		EXPECT_EQ(Subsystem->LoadSaveData(OnePiece(PieceOf(Wall), Transform), true, false), 0);
		World.Tick();
		EXPECT_EQ(Subsystem->GetAllBuildings().Num(), 0);
	}

	// A scaled quaternion is still a rotation.
	FTransform Scaled(FQuat(FRotator(0.0f, 90.0f, 0.0f)) * 2.0f, FVector(10.0f, 0.0f, 0.0f));
	// The doubled quaternion has length 2 but still describes a yaw of 90 once normalized. The
	// zero quaternion above has no direction to recover, which is why that one is refused.
	EXPECT_EQ(Subsystem->LoadSaveData(OnePiece(PieceOf(Wall), Scaled), true, false), 1);
	ATavrinBuilding* Building = OnlyBuilding();
	ASSERT_NE(Building, nullptr);
	EXPECT_NEAR(Building->GetActorRotation().Yaw, 90.0f, 0.01f);
	// The quaternion's extra length must not turn up as a scale of the building.
	EXPECT_EQ(Building->GetActorScale3D(), FVector(1.0f, 1.0f, 1.0f));
}

// Damaged numbers inside a building are replaced one at a time, and the pieces that carry them are
// kept as long as a free id exists.
TEST_F(TavrinSaveLoad, IdsStiltsAndTheGraceAreRepairedNotTrusted)
{
	const float NaN = std::numeric_limits<float>::quiet_NaN();
	FTavrinWorldSaveData Data = OnePiece(PieceOf(Block, 4));
	FTavrinBuildingSaveData& Record = Data.Buildings[0];
	// Lies below the ids in use, so taking it as it stands would hand out negative ids.
	Record.NextPieceId = -20;
	Record.DecayGraceUntil = std::numeric_limits<double>::infinity();
	// Finite and non-finite lengths are mixed, to show that a bad one becomes 0 without touching
	// its neighbours.
	Record.Pieces[0].Stilts = { NaN, 10.0f, std::numeric_limits<float>::infinity(), 4.0f };
	FTavrinPieceSaveData Duplicate = PieceOf(Block, 4);
	Duplicate.Transform.SetLocation(FVector(300.0f, 0.0f, 0.0f));
	FTavrinPieceSaveData Unnumbered = PieceOf(Block, 0);
	Unnumbered.Transform.SetLocation(FVector(600.0f, 0.0f, 0.0f));
	FTavrinPieceSaveData Negative = PieceOf(Block, MIN_int32);
	Negative.Transform.SetLocation(FVector(900.0f, 0.0f, 0.0f));
	// In record order, the first piece keeps 4, the duplicate 4 becomes 5, the 0 becomes 6 and
	// MIN_int32 becomes 7.
	Record.Pieces.Append({ Duplicate, Unnumbered, Negative });

	ASSERT_EQ(Subsystem->LoadSaveData(Data, true, false), 4);
	ATavrinBuilding* Building = OnlyBuilding();
	ASSERT_NE(Building, nullptr);
	TArray<int32> Ids = Building->GetPieceIds();
	Ids.Sort();
	EXPECT_EQ(Ids, TArray<int32>({ 4, 5, 6, 7 })) << "the saved id when free, else the next one";
	const FTavrinPiece* First = Building->FindPiece(4);
	ASSERT_NE(First, nullptr);
	EXPECT_EQ(First->GetStiltLength(0), 0.0f);
	EXPECT_EQ(First->GetStiltLength(1), 10.0f);
	EXPECT_EQ(First->GetStiltLength(2), 0.0f);
	EXPECT_EQ(First->GetStiltLength(3), 4.0f);
	EXPECT_TRUE(FMath::IsFinite(Building->DecayGraceUntil)) << "an infinite grace is not taken";

	// At the top of the id range nothing is numbered twice: what has no free id is left out.
	FTavrinWorldSaveData Top = OnePiece(PieceOf(Block, MAX_int32));
	// The counter has no room left: the first piece takes MAX_int32, and for the second, which has
	// the same id, counting on would overflow.
	Top.Buildings[0].NextPieceId = MAX_int32;
	FTavrinPieceSaveData Second = PieceOf(Block, MAX_int32);
	Second.Transform.SetLocation(FVector(300.0f, 0.0f, 0.0f));
	Top.Buildings[0].Pieces.Add(Second);
	// Just one of the two is restored; dropping a piece is preferred to a repeated or wrapped id.
	EXPECT_EQ(Subsystem->LoadSaveData(Top, true, false), 1);
	ATavrinBuilding* TopBuilding = OnlyBuilding();
	ASSERT_NE(TopBuilding, nullptr);
	EXPECT_EQ(TopBuilding->GetPieceIds(), TArray<int32>({ MAX_int32 }));
}

// The load is asked to clear, so a client that refused the records but still cleared would lose
// its buildings. The checksum and the count rule that out.
TEST_F(TavrinSaveLoad, AClientLoadsNothing)
{
	BuildBase();
	const FTavrinWorldSaveData Data = Subsystem->GetSaveData();
	const FString Checksum = Subsystem->GetWorldChecksum();
	World.Get()->SetNetMode(NM_Client);
	EXPECT_EQ(Subsystem->LoadSaveData(Data, true, false), 0);
	// Goes back to standalone before the world ticks and is compared, so only the load itself ran
	// as a client.
	World.Get()->SetNetMode(NM_Standalone);
	World.Tick();
	EXPECT_EQ(Subsystem->GetWorldChecksum(), Checksum);
	EXPECT_EQ(Subsystem->GetAllBuildings().Num(), 2);
}

TEST_F(TavrinSaveLoad, AnEmptiedBuildingIsLeftOutOfTheSave)
{
	ATavrinBuilding* Kept = Spawn(FVector(0.0f, 0.0f, 0.0f));
	AddLocal(Kept, Block, FVector(0.0f, 0.0f, 0.0f));
	ATavrinBuilding* Emptied = Spawn(FVector(2000.0f, 0.0f, 0.0f));
	const int32 Id = AddLocal(Emptied, Block, FVector(0.0f, 0.0f, 0.0f));
	ASSERT_TRUE(Emptied->RemovePiece(Id, ETavrinPieceEventType::Demolished));
	// No tick runs between the removal and the save, so leaving out the emptied building cannot
	// depend on a later frame.
	const FTavrinWorldSaveData Data = Subsystem->GetSaveData();
	ASSERT_EQ(Data.Buildings.Num(), 1);
	EXPECT_EQ(Data.Buildings[0].Transform.GetLocation(), FVector(0.0f, 0.0f, 0.0f));
	// Putting a play-in-editor prefix before the map's name and stripping it again gives the saved
	// name, so MapName carries no such prefix.
	EXPECT_EQ(UWorld::RemovePIEPrefix(TEXT("UEDPIE_0_") + World.Get()->GetMapName()), Data.MapName);
}

// Loads four pieces that differ in what is below them, first with the re-check of foundations and
// then without it.
TEST_F(TavrinSaveLoad, ReFittingFoundationsRecomputesStiltsOnlyWhereThereIsGround)
{
	UTavrinPieceDefinition* Foundation = TavrinGroundTest::Shaped(TEXT("PD_SaveFoundation"), ETavrinShape::SquareFoundation);
	Foundation->bIsFoundation = true;
	TavrinGroundTest::SpawnGround(World.Get(), FVector(0.0f, 0.0f, -200.0f), FVector(1500.0f, 1500.0f, 50.0f));

	FTavrinWorldSaveData Data;
	FTavrinBuildingSaveData& Record = Data.Buildings.AddDefaulted_GetRef();
	FTavrinPieceSaveData OnGround = PieceOf(Foundation, 1);
	// Shorter than the distance to the ground 200 below, so a new fit shows as a longer stilt.
	OnGround.Stilts = { 100.0f, 100.0f, 100.0f, 100.0f };
	FTavrinPieceSaveData OffGround = PieceOf(Foundation, 2);
	// Far outside the ground spawned around the origin, so the fit finds nothing to stand on.
	OffGround.Transform.SetLocation(FVector(5000.0f, 0.0f, 0.0f));
	OffGround.Stilts = { 20.0f, 20.0f, 20.0f, 20.0f };
	FTavrinPieceSaveData Buried = PieceOf(Foundation, 3);
	// Lower than the ground at -200, which makes the fit fail instead of finding no ground.
	Buried.Transform.SetLocation(FVector(600.0f, 0.0f, -400.0f));
	Buried.Stilts = { 20.0f, 20.0f, 20.0f, 20.0f };
	FTavrinPieceSaveData NotAFoundation = PieceOf(Wall, 4);
	NotAFoundation.Transform.SetLocation(FVector(0.0f, 0.0f, 200.0f));
	// A wall does not need stilts; they are set so that a fit applied to it by mistake would
	// change them.
	NotAFoundation.Stilts = { 20.0f, 20.0f, 20.0f, 20.0f };
	Record.Pieces = { OnGround, OffGround, Buried, NotAFoundation };

	ASSERT_EQ(Subsystem->LoadSaveData(Data, true, true), 4);
	ATavrinBuilding* Building = OnlyBuilding();
	ASSERT_NE(Building, nullptr);
	const FTavrinPiece* Fitted = Building->FindPiece(1);
	const FTavrinPiece* Kept = Building->FindPiece(2);
	const FTavrinPiece* Deep = Building->FindPiece(3);
	const FTavrinPiece* Other = Building->FindPiece(4);
	ASSERT_TRUE(Fitted && Kept && Deep && Other);
	EXPECT_GT(Fitted->GetStiltLength(0), 100.0f) << "stilts down to the ground 200 below";
	EXPECT_EQ(Fitted->Location.Z, 0.0f) << "a fit never moves the piece up or down";
	EXPECT_EQ(Kept->GetStiltLength(0), 20.0f) << "no ground: the saved stilts stay";
	EXPECT_EQ(Kept->Location, FVector(5000.0f, 0.0f, 0.0f));
	// Unlike the piece without ground, this one loses its saved 20: the fit did meet ground and
	// failed, and its empty result is stored.
	EXPECT_EQ(Deep->Stilts, 0u) << "a buried foundation keeps the failed fit's empty stilts";
	EXPECT_EQ(Deep->Location.Z, -400.0f);
	EXPECT_EQ(Other->GetStiltLength(0), 20.0f) << "only foundations are fitted";
	EXPECT_EQ(Other->Location.Z, 200.0f);

	// The same record with only the last argument changed, so the 100 below shows that the
	// re-check alone lengthened the stilts.
	ASSERT_EQ(Subsystem->LoadSaveData(Data, true, false), 4);
	ATavrinBuilding* Unfitted = OnlyBuilding();
	ASSERT_NE(Unfitted, nullptr);
	EXPECT_EQ(Unfitted->FindPiece(1)->GetStiltLength(0), 100.0f) << "without the re-check the saved stilts stand";
}

// Stores a building relative to an origin and loads it at that same origin, which has to put the
// copy exactly over the source.
TEST_F(TavrinSaveLoad, APrefabStandsWhereItStoodRelativeToItsOrigin)
{
	ATavrinBuilding* Source = Spawn(FVector(1000.0f, 500.0f, 20.0f), 30.0f);
	AddLocal(Source, Block, FVector(0.0f, 0.0f, 0.0f));
	AddLocal(Source, Wall, FVector(150.0f, 0.0f, 100.0f), 90.0f, 1);
	FTavrinPermissions Permissions;
	Permissions.Build = ETavrinAccess::Everyone;
	Source->SetPermissions(Permissions);
	// Turned and moved differently from the source, so an offset left out on either side would
	// show. The source's yaw of 30 is -45 relative to this 75, and loading adds the 75 back.
	const FTransform Origin(FRotator(0.0f, 75.0f, 0.0f), FVector(-300.0f, 200.0f, 10.0f));

	const FTavrinBuildingSaveData Prefab = UTavrinBuildingSubsystem::MakePrefabData(Source, Origin);
	// A prefab drops the owner and team, so the copy belongs to nobody, but the permissions travel
	// with it.
	EXPECT_EQ(Prefab.OwnerId, TEXT(""));
	EXPECT_EQ(Prefab.OwnerTeam, -1);
	EXPECT_EQ(Prefab.Permissions.Build, ETavrinAccess::Everyone);
	EXPECT_EQ(Prefab.Pieces.Num(), 2);

	int32 Count = 0;
	ATavrinBuilding* Copy = Subsystem->LoadBuilding(Prefab, Origin, false, Count);
	ASSERT_NE(Copy, nullptr);
	EXPECT_EQ(Count, 2);
	EXPECT_EQ(Copy->GetOwnerId(), TEXT(""));
	EXPECT_EQ(Copy->GetPermissions().Build, ETavrinAccess::Everyone);
	// A small tolerance, because going into the origin's space and back again rounds the numbers.
	EXPECT_TRUE(Copy->GetActorLocation().Equals(Source->GetActorLocation(), 0.05f));
	EXPECT_EQ(Copy->OriginYaw, Source->OriginYaw);
	// Walks the source's ids and asks the copy for the same ones, so the copy has to keep the
	// numbering as well as the places.
	for (const int32 Id : Source->GetPieceIds())
	{
		EXPECT_TRUE(Copy->GetPieceTransform(Id).GetLocation().Equals(Source->GetPieceTransform(Id).GetLocation(), 0.1f)) << Id;
		EXPECT_NEAR(Copy->GetPieceTransform(Id).Rotator().Yaw, Source->GetPieceTransform(Id).Rotator().Yaw, 0.01f) << Id;
	}

	// Without a building the result is an empty prefab with usable defaults: no team, ids starting
	// at 1, and repair open to everyone.
	const FTavrinBuildingSaveData None = UTavrinBuildingSubsystem::MakePrefabData(nullptr, Origin);
	EXPECT_EQ(None.OwnerTeam, -1);
	EXPECT_EQ(None.NextPieceId, 1);
	EXPECT_EQ(None.Pieces.Num(), 0);
	EXPECT_EQ(None.Permissions.Repair, ETavrinAccess::Everyone);
}
