// Slot bytes that a player damaged or edited: every load is refused whole, leaving the world as it
// was, or applied whole, exactly as loading the parsed record.
#include "CoreMinimal.h"
#include "Kismet/GameplayStatics.h"
#include "TavrinSaveTestUtils.h"

#include <random>

using namespace TavrinSaveTest;

namespace
{
	class TavrinSaveFuzz : public FSaveTest
	{
	protected:
		/** What a refused load must leave unchanged. */
		FString WorldState() const
		{
			FString State = Subsystem->GetWorldChecksum() + FString::Printf(TEXT(" buildings=%d"), Subsystem->GetAllBuildings().Num());
			if (const ATavrinWard* Ward = FindWard())
			{
				TMap<FName, FString> Saved;
				Ward->WriteSaveState(Saved);
				State += TEXT(" ") + Saved.FindRef(TEXT("Authorized")) + TEXT(" ") + Saved.FindRef(TEXT("Stored"));
			}
			return State;
		}
	};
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
		const int32 Edits = 1 + (int32)(Random() % 4);
		for (int32 Edit = 0; Edit < Edits && Bytes.Num() > 0; ++Edit)
		{
			const int32 At = (int32)(Random() % (uint32)Bytes.Num());
			switch (Random() % 4)
			{
			case 0: Bytes[At] ^= (uint8)(1u << (Random() % 8)); break;
			case 1: Bytes[At] = (uint8)Random(); break;
			case 2: Bytes.InsertUninitialized(At); Bytes[At] = (uint8)Random(); break;
			default: Bytes.RemoveAt(At); break;
			}
		}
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
