// The piece record's own arithmetic: the grid transforms are stored on, stilt packing, and the
// names of the instance components, which must agree on every machine.
#include "CoreMinimal.h"
#include "Data/TavrinPiece.h"
#include "Data/TavrinBuilding.h"
#include "TavrinBuildingTestUtils.h"

#include <gtest/gtest.h>

// Checks the piece record's rounding and packing against results worked out beforehand, mostly as
// tables of input and expected value run through one loop. The rotation test reuses the angle
// compression from the first test to judge a quantized transform. The last two tests are about
// identity instead: which object counts as the replicated array's item, and which mesh a component
// name stands for.
TEST(TavrinPiece, AnglesCompressToSixteenBitsRoundingHalvesUp)
{
	// One step is 360/65536, about 0.0055 degrees: 90.002 is 16384.36 steps and stays at 16384,
	// while 90.004 is 16384.73 and goes up to 16385. Results wrap at 65536, so -90 becomes 49152
	// and 360 becomes 0.
	const struct
	{
		float Degrees;
		uint16 Expected;
	} Cases[] = {
		{ 90.002f, 16384 },
		{ 90.004f, 16385 },
		{ -90.0f, 49152 },
		{ 0.0f, 0 },
		{ 360.0f, 0 },
		{ 180.0f, 32768 },
	};
	for (const auto& Case : Cases)
	{
		EXPECT_EQ(FTavrinPiece::CompressAngle(Case.Degrees), Case.Expected) << Case.Degrees;
	}
	EXPECT_FLOAT_EQ(FTavrinPiece::DecompressAngle(49152), 270.0f);
}

TEST(TavrinPiece, QuantizedTranslationRoundsToOneDecimalHalvesUp)
{
	// Halves go towards positive infinity: -12.35 is -123.5 tenths and becomes -123, not -124.
	const struct
	{
		float Value;
		float Expected;
	} Cases[] = {
		{ 12.345f, 12.3f },
		{ 12.36f, 12.4f },
		{ -12.35f, -12.3f },
		{ 0.04f, 0.0f },
		{ -0.06f, -0.1f },
	};
	for (const auto& Case : Cases)
	{
		const FTransform Quantized = FTavrinPiece::QuantizeTransform(FTransform(FVector(Case.Value, -Case.Value, Case.Value)));
		EXPECT_NEAR(Quantized.GetTranslation().X, Case.Expected, 1e-4f) << Case.Value;
		EXPECT_NEAR(Quantized.GetTranslation().Z, Case.Expected, 1e-4f) << Case.Value;
		EXPECT_EQ(Quantized.GetScale3D(), FVector(1.0f, 1.0f, 1.0f));
	}
}

TEST(TavrinPiece, QuantizedRotationLiesOnTheSixteenBitGrid)
{
	const FTransform Quantized = FTavrinPiece::QuantizeTransform(FTransform(FRotator(10.001f, 90.004f, -30.0f), FVector(0.0f, 0.0f, 0.0f), FVector(2.0f, 2.0f, 2.0f)));
	const FRotator Rotation = Quantized.Rotator();
	EXPECT_EQ(FTavrinPiece::CompressAngle(Rotation.Yaw), 16385);
	// The tolerance is smaller than one grid step, so a neighbouring step would fail.
	EXPECT_NEAR(Rotation.Yaw, FTavrinPiece::DecompressAngle(16385), 1e-3f);
	EXPECT_EQ(FTavrinPiece::CompressAngle(Rotation.Roll), FTavrinPiece::CompressAngle(-30.0f));
	EXPECT_EQ(FTavrinPiece::CompressAngle(Rotation.Pitch), FTavrinPiece::CompressAngle(10.001f));
	// The scale of 2 passed in is dropped, not rounded.
	EXPECT_EQ(Quantized.GetScale3D(), FVector(1.0f, 1.0f, 1.0f));
}

TEST(TavrinPiece, StiltsPackHalfLengthsIntoBytes)
{
	const float Infinity = std::numeric_limits<float>::infinity();
	// Each stilt takes one byte, the first in the lowest: 0.4 halves to 0.2 and gives 0, 1.0 gives
	// 0.5 and rounds up to 1, 300 gives 150 (0x96), and 600 gives 300, clamped to 255.
	const struct
	{
		const char* Name;
		TArray<float> Lengths;
		uint32 Expected;
	} Cases[] = {
		{ "the worked lengths, fifth ignored", { 0.4f, 1.0f, 300.0f, 600.0f, 80.0f }, 0xFF960100u },
		{ "missing stilts are zero", { 4.0f }, 0x00000002u },
		{ "negative lengths are zero", { -50.0f, 2.0f }, 0x00000100u },
		{ "not a number is zero", { std::numeric_limits<float>::quiet_NaN(), 2.0f }, 0x00000100u },
		{ "infinities are zero", { Infinity, -Infinity, 2.0f }, 0x00010000u },
		{ "huge lengths clamp to 255", { 1.0e30f }, 0x000000FFu },
	};
	for (const auto& Case : Cases)
	{
		EXPECT_EQ(FTavrinPiece::PackStilts(Case.Lengths), Case.Expected) << Case.Name;
	}
	FTavrinPiece Piece;
	Piece.Stilts = 0xFF960100u;
	// Reading doubles the byte, so 1.0 comes back as 2 and 600 as 510, the longest length a byte
	// can hold.
	EXPECT_EQ(Piece.GetStiltLength(0), 0.0f);
	EXPECT_EQ(Piece.GetStiltLength(1), 2.0f);
	EXPECT_EQ(Piece.GetStiltLength(2), 300.0f);
	EXPECT_EQ(Piece.GetStiltLength(3), 510.0f);
}

TEST(TavrinPiece, ACopyIsNotTheArrayItem)
{
	FTavrinPieceArray Array;
	FTavrinPiece& Item = Array.Items.AddDefaulted_GetRef();
	Item.Id = 3;
	Array.MarkItemDirty(Item);
	// Without an assigned id here, the check that the copy has none would prove nothing.
	ASSERT_NE(Item.ReplicationID, INDEX_NONE);
	const FTavrinPiece Copy = Item;
	EXPECT_EQ(Copy.Id, 3);
	EXPECT_EQ(Copy.ReplicationID, INDEX_NONE);
	EXPECT_EQ(Copy.ReplicationKey, INDEX_NONE);
	// Removing an earlier item moves this one without making it a new item.
	FTavrinPiece& Second = Array.Items.AddDefaulted_GetRef();
	Second.Id = 4;
	Array.MarkItemDirty(Second);
	const int32 SecondReplicationId = Array.Items[1].ReplicationID;
	// The later element is relocated rather than copy-constructed, so it keeps the id that a copy
	// loses.
	Array.Items.RemoveAt(0);
	EXPECT_EQ(Array.Items[0].Id, 4);
	EXPECT_EQ(Array.Items[0].ReplicationID, SecondReplicationId);
}

TEST(TavrinPiece, RenderComponentNamesCarryTheCaseInsensitivePathHash)
{
	// Golden values of the engine's legacy string hash, worked out by hand from the CRC table.
	UStaticMesh* Wall = TavrinBuildingTest::Mesh(TEXT("SM_Wall"));
	// Same asset name under another path: only the hash at the end keeps the two component names
	// apart.
	UStaticMesh* OtherWall = TavrinBuildingTest::Mesh(TEXT("SM_Wall"), TEXT("Other"));
	EXPECT_EQ(Wall->GetPathName(), TEXT("/Game/TavrinBuildingTests/SM_Wall.SM_Wall"));
	EXPECT_EQ(GetTypeHash(FString(TEXT("/Game/TavrinBuildingTests/SM_Wall.SM_Wall"))), 0x4845fedbu);
	EXPECT_EQ(GetTypeHash(FString(TEXT("/game/tavrinbuildingtests/sm_wall.sm_wall"))), 0x4845fedbu);
	EXPECT_EQ(ATavrinBuilding::MakeRenderComponentName(Wall), TEXT("Instances_SM_Wall_4845fedb"));
	EXPECT_EQ(ATavrinBuilding::MakeRenderComponentName(OtherWall), TEXT("Instances_SM_Wall_383355fc"));
}
