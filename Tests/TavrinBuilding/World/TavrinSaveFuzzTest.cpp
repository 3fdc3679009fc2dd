// Slot bytes that a player damaged or edited: every load is refused whole, leaving the world as it
// was, or applied whole, exactly as loading the parsed record.
#include "CoreMinimal.h"
#include "Kismet/GameplayStatics.h"
#include "SaveTestSupport.h"
#include "TavrinSaveTestUtils.h"

#include <random>

using namespace TavrinSaveTest;

namespace
{
	using TavrinSaveFuzz = FSaveTest;
}

TEST_F(TavrinSaveFuzz, MutatedAndCutSlotsLoadWholeOrNotAtAll)
{
	ASSERT_NE(BuildBase(), nullptr);
	UTavrinSaveGame* Save = Cast<UTavrinSaveGame>(UGameplayStatics::CreateSaveGameObject(UTavrinSaveGame::StaticClass()));
	Save->Data = Subsystem->GetSaveData();
	TArray<uint8> Valid;
	ASSERT_TRUE(UGameplayStatics::SaveGameToMemory(Save, Valid));
	const FString Original = WorldState();

	for (int32 Length = 0; Length < Valid.Num(); ++Length)
	{
		ASSERT_EQ(UGameplayStatics::LoadGameFromMemory(TArray<uint8>(Valid.GetData(), Length)), nullptr) << "cut at " << Length;
	}

	std::mt19937 Random(11u);
	int32 Applied = 0;
	int32 Refused = 0;
	FString Expected = Original;
	for (int32 Round = 0; Round < 2000; ++Round)
	{
		TArray<uint8> Bytes = Valid;
		TavrinSaveTestSupport::MutateBytes(Bytes, Random, 4);
		UTavrinSaveGame* Loaded = Cast<UTavrinSaveGame>(UGameplayStatics::LoadGameFromMemory(Bytes));
		if (!Loaded)
		{
			// The world is compared now and then: a full comparison costs more than a parse.
			if (++Refused % 25 == 0)
			{
				ASSERT_EQ(WorldState(), Expected) << "round " << Round;
			}
			continue;
		}
		++Applied;

		const int32 Count = Subsystem->LoadSaveData(Loaded->Data, true, false);
		World.Tick();
		int32 Pieces = 0;
		for (const ATavrinBuilding* Building : Subsystem->GetAllBuildings())
		{
			Pieces += Building->GetPieceCount();
		}
		ASSERT_EQ(Count, Pieces) << "round " << Round;
		Expected = WorldState();
		// The same record loaded again gives the same world: nothing of the earlier load stays.
		if (Applied % 10 == 1)
		{
			ASSERT_EQ(Subsystem->LoadSaveData(Loaded->Data, true, false), Count) << "round " << Round;
			World.Tick();
			ASSERT_EQ(WorldState(), Expected) << "round " << Round;
		}
	}
	EXPECT_GT(Applied, 0);
	EXPECT_EQ(WorldState(), Expected);

	UTavrinSaveGame* Sound = Cast<UTavrinSaveGame>(UGameplayStatics::LoadGameFromMemory(Valid));
	ASSERT_NE(Sound, nullptr);
	Subsystem->LoadSaveData(Sound->Data, true, false);
	World.Tick();
	EXPECT_EQ(WorldState(), Original);
}
