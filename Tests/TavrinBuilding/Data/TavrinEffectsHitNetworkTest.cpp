// A blow on the server, seen and heard where players are: every client sounds the hit at the impact
// and throws its chips, a listen host too; a dedicated server plays nothing and makes no effects
// actor.
#include "CoreMinimal.h"
#include "Net/NetworkHost.h"
#include "Engine/NetSerialization.h"
#include "Engine/World.h"
#include "Engine/WorldSoundLog.h"
#include "Sound/SoundWave.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinEffects.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinDamageTestUtils.h"

#include <gtest/gtest.h>

using namespace TavrinDamageTest;

namespace
{
	// One row of the parameter table. Name becomes the last part of the test's name, so it must be
	// unique and hold only letters, digits and underscores.
	struct FNetSetup
	{
		const char* Name;
		ENetMode Mode;
		int32 Clients;
	};

	class TavrinEffectsHitNetwork : public ::testing::TestWithParam<FNetSetup>
	{
	protected:
		FDamageSettingsScope Settings;
		// The parameter is already set when the fixture is constructed, so this initializer can
		// read the net mode from it.
		FNetworkHost Host{ GetParam().Mode };
		ATavrinBuilding* Building = nullptr;
		UTavrinPieceDefinition* WallPiece = nullptr;
		USoundBase* HitSound = nullptr;

		void SetUp() override
		{
			for (int32 Client = 0; Client < GetParam().Clients; ++Client)
			{
				// Clients join before the building is spawned, so each of them gets it as an
				// ordinary new actor during the test's own steps.
				Host.AddClient();
			}
			Host.Step();
			WallPiece = Wall(TEXT("PD_NetChipWall"));
			HitSound = NewObject<USoundWave>();
			WallPiece->Tiers[0].HitSound = HitSound;
			WallPiece->Tiers[0].ChipMesh = Mesh(TEXT("SM_NetChip"));
			Building = Host.GetServerWorld()->SpawnActor<ATavrinBuilding>(FVector(500.0f, 250.0f, 0.0f), FRotator(0.0f, 30.0f, 0.0f));
			ASSERT_NE(Building, nullptr);
			Building->SetOwnerInfo(TEXT("Owner"), 3);
		}

		// The hit sounds a world played at Impact, apart from the piece events' own sounds.
		static int32 HitSoundsAt(const UWorld* World, const FVector& Impact, const USoundBase* Sound)
		{
			int32 Count = 0;
			for (const FWorldSoundLogEntry& Entry : FWorldSoundLog::Get(World).GetEntries())
			{
				// The tolerance of 0.01 is finer than the rounding done for the network, so a
				// sound at the exact impact and one at the rounded impact are told apart.
				Count += Entry.Sound == Sound && Entry.Location.Equals(Impact, 0.01f) ? 1 : 0;
			}
			return Count;
		}

		static int32 LiveDebris(const UWorld* World)
		{
			// A world that has made no effects actor counts as zero debris, so callers need no
			// null check.
			const ATavrinEffects* Effects = UTavrinBuildingSubsystem::Get(World)->GetEffects();
			return Effects ? Effects->GetActiveDebrisCount() : 0;
		}
	};
}

TEST_P(TavrinEffectsHitNetwork, ClientsHearAndSeeTheHitTheDedicatedServerNothing)
{
	const FTransform Place = FTransform(FVector(0.0f, 0.0f, 0.0f)) * Building->GetActorTransform();
	const int32 Id = Building->AddPiece(WallPiece, 0, Place, TArray<float>(), true, -1.0f, 0);
	ASSERT_GT(Id, 0);
	Host.Step(3);
	for (int32 Client = 0; Client < GetParam().Clients; ++Client)
	{
		ASSERT_NE(Host.FindReplica(Client, Building), nullptr) << Client;
		// Clears whatever placing the piece has logged, so that the counts below belong to the
		// blow alone.
		FWorldSoundLog::Get(Host.GetClientWorld(Client)).Reset();
	}
	FWorldSoundLog::Get(Host.GetServerWorld()).Reset();

	const FVector Impact(512.34f, 245.67f, 89.06f);
	ETavrinResult Result;
	EXPECT_GT(Building->ApplyToolToPiece(Id, 100.0f, FName(TEXT("Axe")), nullptr, nullptr, nullptr, Impact, FVector(0.0f, 0.0f, 1.0f), &Result), 0.0f);
	EXPECT_EQ(Result, ETavrinResult::Ok);
	Host.Step(3);

	// Clients get the impact rounded to one decimal: (512.34, 245.67, 89.06) becomes (512.3,
	// 245.7, 89.1). Each axis is at least 0.03 off, so looking for the exact impact on a client
	// would find no sound.
	const FVector Sent = FVector_NetQuantize10::Quantized(Impact);
	for (int32 Client = 0; Client < GetParam().Clients; ++Client)
	{
		SCOPED_TRACE(Client);
		const UWorld* World = Host.GetClientWorld(Client);
		EXPECT_EQ(HitSoundsAt(World, Sent, HitSound), 1);
		EXPECT_EQ(LiveDebris(World), 7);
	}
	const UWorld* Server = Host.GetServerWorld();
	if (GetParam().Mode == NM_DedicatedServer)
	{
		// The whole log must be empty here, which also rules out a sound at another place or a
		// different sound.
		EXPECT_EQ(FWorldSoundLog::Get(Server).Num(), 0);
		EXPECT_EQ(UTavrinBuildingSubsystem::Get(Server)->GetEffects(), nullptr);
	}
	else
	{
		// The listen host is matched against the unrounded impact, because its own playback does
		// not go through the network.
		EXPECT_EQ(HitSoundsAt(Server, Impact, HitSound), 1) << "the host plays its own hit";
		EXPECT_EQ(LiveDebris(Server), 7);
	}

	// The chips are each machine's own and go within a second.
	for (int32 Frame = 0; Frame < 9; ++Frame)
	{
		// Nine steps of 0.1 s make 0.9 s, past the 0.8 s that the longest-lived chip lasts.
		Host.StepWithDelta(0.1f);
	}
	for (int32 Client = 0; Client < GetParam().Clients; ++Client)
	{
		EXPECT_EQ(LiveDebris(Host.GetClientWorld(Client)), 0) << Client;
	}
}

INSTANTIATE_TEST_SUITE_P(Setups, TavrinEffectsHitNetwork,
	::testing::Values(FNetSetup{ "DedicatedServerTwoClients", NM_DedicatedServer, 2 }, FNetSetup{ "ListenHostOneClient", NM_ListenServer, 1 }),
	[](const ::testing::TestParamInfo<FNetSetup>& Info) { return std::string(Info.param.Name); });
