// The world checksum: one text that two machines holding the same pieces agree on.
#include "CoreMinimal.h"
#include "Misc/Crc.h"
#include "TavrinSaveTestUtils.h"

#include <random>

using namespace TavrinSaveTest;

namespace
{
	/** CRC-32 of the text as UTF-32LE bytes, computed here without the engine's string CRC. */
	uint32 Utf32Crc(const FString& Text)
	{
		// A character becomes four bytes, low byte first: 'W' gives 57 00 00 00. Only the low byte
		// is kept, so this holds for characters up to U+00FF; the texts hashed here are plain
		// ASCII.
		TArray<uint8> Bytes;
		for (int32 Index = 0; Index < Text.Len(); ++Index)
		{
			Bytes.Append({ (uint8)Text[Index], 0, 0, 0 });
		}
		return FCrc::MemCrc32(Bytes.GetData(), Bytes.Num());
	}

	class TavrinWorldChecksum : public FSaveTest
	{
	protected:
		/** A second world with its own subsystem, for comparing two worlds. */
		TavrinBuildingTest::FWorld Other;
	};
}

TEST_F(TavrinWorldChecksum, AnEmptyWorldCountsNoPiecesAndZeroCrc)
{
	// Without pieces the text is empty, and the CRC-32 of zero bytes is 0.
	EXPECT_EQ(Subsystem->GetWorldChecksum(), TEXT("pieces=0 crc=00000000"));
}

TEST_F(TavrinWorldChecksum, AGoldenSceneGivesTheTextBuiltByHand)
{
	// The two ids sort differently when folded to upper case ('_' comes after letters there).
	UTavrinPieceDefinition* Under = ThreeTiers(TEXT("PD_Golden"));
	Under->PieceId = FName(TEXT("Wall_x"));
	UTavrinPieceDefinition* Plain = ThreeTiers(TEXT("PD_Golden"));
	Plain->PieceId = FName(TEXT("WallX"));
	ATavrinBuilding* Building = Spawn(FVector(10.0f, 20.0f, 30.0f), 90.0f);
	// Added first but expected second, so the order of placing can't produce the right text. In
	// lower case '_' (5F) sorts before 'x' (78); in upper case 'X' (58) would put WallX first.
	AddLocal(Building, Plain, FVector(300.0f, 0.0f, 0.0f), 0.0f, 2, 248.5f);
	AddLocal(Building, Under, FVector(0.0f, 150.0f, 100.0f), 90.0f, 1, 10.0f);

	// Angles count 65536 to a full turn, so 90 degrees is 16384. Health 248.5 is an exact tie and
	// goes to the even 248. Semicolons stand between records, with none after the last.
	const FString Joined =
		TEXT("Wall_x|1|10.0,20.0,30.0|16384|0.0,150.0,100.0|0,16384,0|10|0;")
		TEXT("WallX|2|10.0,20.0,30.0|16384|300.0,0.0,0.0|0,0,0|248|0");
	EXPECT_EQ(Subsystem->GetWorldChecksum(), FString::Printf(TEXT("pieces=2 crc=%08x"), Utf32Crc(Joined)));
}

TEST_F(TavrinWorldChecksum, OrderOfPiecesAndBuildingsDoesNotMatter)
{
	// Reversing changes the order in which buildings and pieces are made, not the scene: index 1
	// is the middle place either way, so the Wall stays at 300 in both worlds.
	auto Build = [this](UWorld* Into, bool bReversed)
	{
		TArray<ATavrinBuilding*> Made;
		const FVector Places[] = { FVector(0.0f, 0.0f, 0.0f), FVector(5000.0f, 0.0f, 0.0f) };
		for (int32 Index = 0; Index < 2; ++Index)
		{
			const FVector& Place = Places[bReversed ? 1 - Index : Index];
			Made.Add(Into->SpawnActor<ATavrinBuilding>(Place, FRotator(0.0f, 0.0f, 0.0f)));
		}
		for (ATavrinBuilding* Building : Made)
		{
			const FVector Locals[] = { FVector(0.0f, 0.0f, 0.0f), FVector(300.0f, 0.0f, 0.0f), FVector(600.0f, 0.0f, 0.0f) };
			for (int32 Index = 0; Index < 3; ++Index)
			{
				const FVector& Local = Locals[bReversed ? 2 - Index : Index];
				// The product applies the local offset first and the building's transform second,
				// which gives the piece's place in the world.
				Building->AddPiece(Index == 1 ? Wall : Block, 0, FTransform(Local) * Building->GetActorTransform(), TArray<float>(), false, -1.0f, 0);
			}
		}
	};
	Build(World.Get(), false);
	Build(Other.Get(), true);
	const FString Checksum = Subsystem->GetWorldChecksum();
	// Two buildings with three pieces each. Without this count, two worlds that both lack pieces
	// could still agree.
	EXPECT_EQ(Checksum.Left(9), TEXT("pieces=6 "));
	EXPECT_EQ(UTavrinBuildingSubsystem::Get(Other.Get())->GetWorldChecksum(), Checksum);
}

// Places enter the text with one decimal: 100.04 is written as 100.0, like the first building, but
// 100.06 as 100.1.
TEST_F(TavrinWorldChecksum, ABuildingMovedLessThanHalfATenthKeepsTheChecksum)
{
	ATavrinBuilding* Building = Spawn(FVector(100.0f, 0.0f, 0.0f));
	AddLocal(Building, Block, FVector(0.0f, 0.0f, 0.0f));
	const FString Before = Subsystem->GetWorldChecksum();
	struct FCase
	{
		float X;
		bool bSame;
	};
	for (const FCase& Case : { FCase{ 100.04f, true }, FCase{ 100.06f, false } })
	{
		ATavrinBuilding* Moved = Other.SpawnBuilding(FVector(Case.X, 0.0f, 0.0f));
		AddLocal(Moved, Block, FVector(0.0f, 0.0f, 0.0f));
		EXPECT_EQ(UTavrinBuildingSubsystem::Get(Other.Get())->GetWorldChecksum() == Before, Case.bSame) << Case.X;
		// Leaves Other empty for the next case, which would otherwise differ by its piece count
		// instead of by the moved origin.
		Moved->Destroy();
	}
}

// Near 900000 neighbouring floats lie 0.0625 apart, so a local place worked out again from world
// coordinates could change its tenths and with them the checksum.
TEST_F(TavrinWorldChecksum, FarOutBuildingsRoundTripBitExact)
{
	ATavrinBuilding* Far = Spawn(FVector(900000.0f, -3.3f, 12.7f), 123.0f);
	AddLocal(Far, Block, FVector(0.0f, 0.0f, 0.0f), 0.0f, 0, -1.0f, { 3.0f, 5.0f, 0.0f, 9.0f });
	AddLocal(Far, Wall, FVector(150.0f, -0.05f, 100.0f), 45.0f, 2, 777.7f);
	const FString Checksum = Subsystem->GetWorldChecksum();
	// Both pieces have to come back before comparing the checksums says anything about their
	// values.
	ASSERT_EQ(Subsystem->LoadSaveData(Subsystem->GetSaveData(), true, false), 2);
	EXPECT_EQ(Subsystem->GetWorldChecksum(), Checksum);
}

TEST_F(TavrinWorldChecksum, ManyPiecesGiveTheTextPrintfAndASortWouldGive)
{
	// Ids equal but for case, numbers with exact ties, negative and far-out places.
	UTavrinPieceDefinition* Upper = ThreeTiers(TEXT("PD_Case"));
	Upper->PieceId = FName(TEXT("Wall"));
	UTavrinPieceDefinition* Lower = ThreeTiers(TEXT("PD_Case"));
	Lower->PieceId = FName(TEXT("wall"));
	UTavrinPieceDefinition* Definitions[] = { Upper, Lower, Block };
	// A fixed seed makes runs repeatable. C++ leaves the order of draws within one argument list
	// open, so the expected lines are built from the stored pieces and not from the drawn numbers.
	std::mt19937 Random(5u);
	const FVector Places[] = { FVector(-12345.6f, 0.05f, -7.25f), FVector(900000.0f, 900000.0f, 10.0f), FVector(0.0f, 0.0f, 0.0f) };
	for (const FVector& Place : Places)
	{
		ATavrinBuilding* Building = Spawn(Place, float(Random() % 360));
		// Two records that differ only in the case of their ids.
		AddLocal(Building, Lower, FVector(5.0f, 5.0f, 0.0f));
		AddLocal(Building, Upper, FVector(5.0f, 5.0f, 0.0f));
		for (int32 Index = 0; Index < 148; ++Index)
		{
			// Steps of 0.25 give exact ties at one decimal, such as 0.25 and 0.75, for negative
			// places too.
			const FVector Local(float(int32(Random() % 4001) - 2000) * 0.37f, float(int32(Random() % 4001) - 2000) * 0.25f, float(Random() % 3) * 100.0f);
			// Runs from 0.5 to 10 in halves, so about half of the values are ties when written
			// without decimals.
			const float Health = float(Random() % 20) * 0.5f + 0.5f;
			AddLocal(Building, Definitions[Random() % 3], Local, float(Random() % 8) * 45.0f, int32(Random() % 3), Health, { float(Random() % 4) * 2.0f, 0.0f, 2.0f, 0.0f });
		}
	}

	TArray<FString> Expected;
	for (const ATavrinBuilding* Building : Subsystem->GetAllBuildings())
	{
		const FVector Origin = Building->GetRootComponent()->GetComponentLocation();
		for (const FTavrinPiece& Piece : Building->Pieces.Items)
		{
			Expected.Add(FString::Printf(TEXT("%s|%d|%.1f,%.1f,%.1f|%u|%.1f,%.1f,%.1f|%u,%u,%u|%.0f|%u"),
				*Piece.Piece->PieceId.ToString(), (int32)Piece.Tier, Origin.X, Origin.Y, Origin.Z, (uint32)Building->OriginYaw,
				Piece.Location.X, Piece.Location.Y, Piece.Location.Z, (uint32)Piece.Pitch, (uint32)Piece.Yaw, (uint32)Piece.Roll,
				Piece.Health, Piece.Stilts));
		}
	}
	// Lower-case order decides first. Lines equal but for case, like the pair at 5,5, need the
	// second, case-sensitive comparison, which puts "Wall" before "wall"; without it their order
	// would be left to the sort.
	Expected.Sort([](const FString& A, const FString& B)
	{
		const int32 Folded = FCString::Strcmp(*A.ToLower(), *B.ToLower());
		return Folded != 0 ? Folded < 0 : FCString::Strcmp(*A, *B) < 0;
	});
	// 3 buildings with 2 + 148 pieces each.
	ASSERT_EQ(Expected.Num(), 450);
	EXPECT_EQ(Subsystem->GetWorldChecksum(), FString::Printf(TEXT("pieces=450 crc=%08x"), Utf32Crc(FString::Join(Expected, TEXT(";")))));
}
