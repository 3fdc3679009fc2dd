// Gathering: the use key's trace from the player's view finds a pile on the visibility channel, the
// gather sound plays at once, and the server adds the pile's items when the pile is within 1200
// units of the character by its own positions. Refused gathers change nothing.
#include "TavrinExampleCharacterTestUtils.h"

#include "GameFramework/PlayerTestAccess.h"
#include "Sound/SoundWave.h"
#include "Data/TavrinSettings.h"

using namespace TavrinExampleCharacterTest;

namespace
{
	const FName Wood(TEXT("Wood"));

	class TavrinExampleCharacterGather : public ::testing::Test
	{
	protected:
		TUniquePtr<FCharacterScene> Scene;
		ATavrinExampleCharacter* Character = nullptr;
		TUniquePtr<TSettingScope<float>> Reach;
		TUniquePtr<TSettingScope<TEnumAsByte<ECollisionChannel>>> TraceChannel;

		void SetUp() override
		{
			Scene = MakeUnique<FCharacterScene>();
			ASSERT_TRUE(Scene->IsReady());
			Character = Scene->Character;
			Reach = MakeUnique<TSettingScope<float>>(&UTavrinSettings::MaxBuildDistance, 650.0f);
			TraceChannel = MakeUnique<TSettingScope<TEnumAsByte<ECollisionChannel>>>(&UTavrinSettings::TraceChannel);
			Scene->Frame();
		}

		int32 WoodHeld() const { return Character->Resources->GetResource(Wood); }

		// A pile level with the character's root, Distance units ahead of it.
		ATavrinExampleResourcePile* PileAhead(float Distance) const
		{
			return Scene->SpawnPile(Character->GetActorLocation() + FVector(Distance, 0.0f, 0.0f));
		}

		// The player looks along X from a point level with the pile's middle.
		void LookFrom(const FVector& Location) const
		{
			FPlayerTestAccess::SetViewPointOverride(Scene->Controller, Location, FRotator::ZeroRotator);
		}
	};
}

TEST_F(TavrinExampleCharacterGather, TheServerAddsThePilesItemsWithin1200Units)
{
	const struct
	{
		float Distance;
		int32 Gained;
	} Cases[] = {
		{ 0.0f, 50 },
		{ 1199.0f, 50 },
		{ 1200.0f, 0 },
		{ 5000.0f, 0 },
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(FString::Printf(TEXT("%.0f units"), Case.Distance));
		ATavrinExampleResourcePile* Pile = PileAhead(Case.Distance);
		ASSERT_NE(Pile, nullptr);
		const int32 Before = WoodHeld();
		Character->ServerGather(Pile);
		EXPECT_EQ(WoodHeld() - Before, Case.Gained);
		Pile->Destroy();
	}
}

TEST_F(TavrinExampleCharacterGather, RefusesWhatIsNoPileAndAddsWhateverAPileGives)
{
	ATavrinExampleResourcePile* Dying = PileAhead(100.0f);
	ASSERT_NE(Dying, nullptr);
	Dying->Destroy();
	AActor* NotAPile = Scene->World.Get()->SpawnActor<AActor>(Character->GetActorLocation(), FRotator::ZeroRotator);
	const FString Before = Holdings(Character->Resources);
	for (AActor* Target : { static_cast<AActor*>(nullptr), NotAPile, static_cast<AActor*>(Dying) })
	{
		Character->ServerGather(Target);
	}
	EXPECT_EQ(Holdings(Character->Resources), Before);

	// No cooldown and no count on the pile: every gather gives the full amount again.
	ATavrinExampleResourcePile* Pile = PileAhead(100.0f);
	ASSERT_NE(Pile, nullptr);
	for (int32 Gather = 0; Gather < 1000; ++Gather)
	{
		Character->ServerGather(Pile);
	}
	EXPECT_EQ(WoodHeld(), 600 + 1000 * 50);

	const struct
	{
		const TCHAR* ItemId;
		int32 Amount;
		int32 Held;
	} Cases[] = {
		{ TEXT("Stone"), MAX_int32, MAX_int32 },
		{ TEXT("Stone"), 1, MAX_int32 },
		{ TEXT("IronIngot"), -100, 0 },
		{ TEXT("IronIngot"), 0, 0 },
	};
	for (const auto& Case : Cases)
	{
		Pile->ItemId = FName(Case.ItemId);
		Pile->Amount = Case.Amount;
		Character->ServerGather(Pile);
		EXPECT_EQ(Character->Resources->GetResource(Pile->ItemId), Case.Held) << Case.ItemId << " " << Case.Amount;
	}
	Pile->ItemId = NAME_None;
	Pile->Amount = 50;
	const FString Kept = Holdings(Character->Resources);
	Character->ServerGather(Pile);
	EXPECT_EQ(Holdings(Character->Resources), Kept);

	// Without a resource component there is nothing to add to.
	Pile->ItemId = Wood;
	Character->Resources->DestroyComponent();
	Character->ServerGather(Pile);
	EXPECT_EQ(WoodHeld(), 600 + 1000 * 50);
}

TEST_F(TavrinExampleCharacterGather, TheUseKeyTracesTheVisibilityChannelReachPlus300)
{
	// The building traces run on another channel, which the pile ignores; the use trace does not.
	TSettingScope<TEnumAsByte<ECollisionChannel>> BuildingChannel(&UTavrinSettings::TraceChannel, ECC_GameTraceChannel1);
	const FVector Eye = Character->GetActorLocation();
	const struct
	{
		float MaxBuildDistance;
		float FaceDistance;
		ECollisionResponse Visibility;
		int32 Gained;
	} Cases[] = {
		{ 0.0f, 949.0f, ECR_Block, 50 },
		{ 0.0f, 951.0f, ECR_Block, 0 },
		{ 0.0f, 500.0f, ECR_Ignore, 0 },
		{ 100.0f, 399.0f, ECR_Block, 50 },
		{ 100.0f, 401.0f, ECR_Block, 0 },
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(FString::Printf(TEXT("reach %.0f, face at %.0f, visibility %d"), Case.MaxBuildDistance, Case.FaceDistance, (int32)Case.Visibility));
		Character->Builder->MaxBuildDistance = Case.MaxBuildDistance;
		// The pile's near face is FaceDistance ahead of the eye.
		ATavrinExampleResourcePile* Pile = Scene->SpawnPile(FVector(Eye.X + Case.FaceDistance + 100.0f, Eye.Y, Eye.Z - 100.0f));
		ASSERT_NE(Pile, nullptr);
		Pile->Mesh->SetCollisionResponseToChannel(ECC_GameTraceChannel1, ECR_Ignore);
		Pile->Mesh->SetCollisionResponseToChannel(ECC_Visibility, Case.Visibility);
		LookFrom(Eye);
		const int32 Before = WoodHeld();
		Character->UseOrGather();
		EXPECT_EQ(WoodHeld() - Before, Case.Gained);
		Pile->Destroy();
	}
}

TEST_F(TavrinExampleCharacterGather, TheGatherSoundPlaysWhateverTheServerDecides)
{
	USoundWave* Sound = NewObject<USoundWave>();
	Character->GatherSound = Sound;
	Character->Builder->MaxBuildDistance = 2000.0f;
	const FVector Eye = Character->GetActorLocation();
	LookFrom(Eye);
	FWorldSoundLog::Get(Scene->World.Get()).Reset();

	// Far enough for the trace, too far for the server.
	ATavrinExampleResourcePile* Far = Scene->SpawnPile(FVector(Eye.X + 1500.0f, Eye.Y, Eye.Z - 100.0f));
	ASSERT_NE(Far, nullptr);
	const int32 Before = WoodHeld();
	Character->UseOrGather();
	EXPECT_EQ(WoodHeld(), Before);
	EXPECT_EQ(Heard(Scene->World.Get(), Sound), 1);
	Far->Destroy();

	// Nothing hit, nothing heard.
	Character->UseOrGather();
	EXPECT_EQ(Heard(Scene->World.Get(), Sound), 1);

	// While a screen holds the pointer the use key does nothing.
	ATavrinExampleResourcePile* Near = Scene->SpawnPile(FVector(Eye.X + 300.0f, Eye.Y, Eye.Z - 100.0f));
	ASSERT_NE(Near, nullptr);
	Character->Builder->SetUIOpen(true);
	Character->UseOrGather();
	EXPECT_EQ(WoodHeld(), Before);
	EXPECT_EQ(Heard(Scene->World.Get(), Sound), 1);
	Character->Builder->SetUIOpen(false);
	Character->UseOrGather();
	EXPECT_EQ(WoodHeld(), Before + 50);
	EXPECT_EQ(Heard(Scene->World.Get(), Sound), 2);

	// Without a builder the trace reaches the settings' reach plus 300.
	Character->Builder->DestroyComponent();
	Character->UseOrGather();
	EXPECT_EQ(WoodHeld(), Before + 100);
}
