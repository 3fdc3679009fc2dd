// Damage over the network, on a dedicated server with two clients and a listen host with one: each
// blow's one hit broadcast reaches every client quantized, also when the table takes nothing off;
// health, removals and event batches follow by replication; a refused blow and a client's own call
// send nothing.
#include "CoreMinimal.h"
#include "Net/NetworkHost.h"
#include "Engine/NetSerialization.h"
#include "Engine/World.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinDamageTable.h"
#include "TavrinDamageTestUtils.h"

#include <gtest/gtest.h>

using namespace TavrinDamageTest;

namespace
{
	struct FNetSetup
	{
		const char* Name;
		ENetMode Mode;
		int32 Clients;
	};

	class TavrinDamageNetwork : public ::testing::TestWithParam<FNetSetup>
	{
	protected:
		// Declared before Host and therefore destroyed after it, so the settings go back only once
		// the host is gone.
		FDamageSettingsScope Settings;
		FNetworkHost Host{ GetParam().Mode };
		AHitRecordingBuilding* Building = nullptr;
		UTavrinPieceDefinition* WallPiece = nullptr;

		void SetUp() override
		{
			// The clients join before the building is spawned, so they follow it from its first
			// replication.
			for (int32 Client = 0; Client < GetParam().Clients; ++Client)
			{
				Host.AddClient();
			}
			Host.Step();
			WallPiece = Wall(TEXT("PD_NetDamageWall"));
			// Moved off the origin and turned by 30 degrees, so that mixing up local and world
			// space would show.
			Building = Host.GetServerWorld()->SpawnActor<AHitRecordingBuilding>(FVector(500.0f, 250.0f, 0.0f), FRotator(0.0f, 30.0f, 0.0f));
			ASSERT_NE(Building, nullptr);
			Building->SetOwnerInfo(TEXT("Owner"), 3);
		}

		int32 AddWall(const FVector& Local, int32 Tier)
		{
			// The left transform applies first: the local offset is turned and then moved with the
			// building. For (400, 0, 0) that gives (346.4, 200, 0) by the turn and (846.4, 450, 0)
			// in the world.
			const FTransform World = FTransform(Local) * Building->GetActorTransform();
			return Building->AddPiece(WallPiece, Tier, World, TArray<float>(), true, -1.0f, 0);
		}

		// Null until the building has reached that client, so the tests step the host and assert
		// the result before using it.
		AHitRecordingBuilding* Replica(int32 Client) const
		{
			return Host.FindReplica(Client, Building);
		}

		// The events of one type for one piece that a client's batches carried.
		int32 EventsOn(int32 Client, ETavrinPieceEventType Type) const
		{
			int32 Count = 0;
			for (const TArray<FTavrinPieceEvent>& Batch : Replica(Client)->EventBatches)
			{
				for (const FTavrinPieceEvent& Event : Batch)
				{
					Count += Event.Type == Type ? 1 : 0;
				}
			}
			return Count;
		}
	};
}

TEST_P(TavrinDamageNetwork, EveryBlowIsOneQuantizedHitOnEveryClientAndHealthFollows)
{
	const int32 Wood = AddWall(FVector(0.0f, 0.0f, 0.0f), 0);
	const int32 Stone = AddWall(FVector(400.0f, 0.0f, 0.0f), 1);
	Host.Step(3);
	for (int32 Client = 0; Client < GetParam().Clients; ++Client)
	{
		ASSERT_NE(Replica(Client), nullptr) << Client;
		ASSERT_TRUE(Replica(Client)->HasPiece(Stone)) << Client;
	}

	// Chosen so that sending changes both vectors: the location is rounded to tenths, and the
	// normal of length 5 becomes (0, 0.6, 0.8).
	const FVector Impact(12.34f, -5.67f, 89.06f);
	const FVector Normal(0.0f, 3.0f, 4.0f);
	ETavrinResult Result;
	// An axe takes its full damage off wood; bare hands nothing off stone.
	EXPECT_EQ(Building->ApplyToolToPiece(Wood, 300.0f, FName(TEXT("Axe")), nullptr, nullptr, nullptr, Impact, Normal, &Result), 300.0f);
	EXPECT_EQ(Result, ETavrinResult::Ok);
	// The multiplier of 0 leaves the stone at 1000, but the answer is Ok and the hit must still be
	// sent.
	EXPECT_EQ(Building->ApplyToolToPiece(Stone, 300.0f, FName(TEXT("Hands")), nullptr, nullptr, nullptr, Impact, Normal, &Result), 0.0f);
	EXPECT_EQ(Result, ETavrinResult::Ok);
	Host.Step(3);

	// The expected values pass through the same quantizing as the sent ones, so the clients'
	// copies can be compared exactly, without a tolerance.
	const FVector SentImpact = FVector_NetQuantize10::Quantized(Impact);
	const FVector SentNormal = FVector_NetQuantizeNormal::Quantized(FVector(0.0f, 0.6f, 0.8f));
	EXPECT_EQ(SentImpact, FVector_NetQuantize10::Quantized(FVector(12.3f, -5.7f, 89.1f))) << "tenths";
	for (int32 Client = 0; Client < GetParam().Clients; ++Client)
	{
		SCOPED_TRACE(Client);
		AHitRecordingBuilding* Copy = Replica(Client);
		// Both hits must arrive, in the order of the blows: wood, tier 0, and then stone, tier 1.
		ASSERT_EQ(Copy->Hits.Num(), 2);
		EXPECT_EQ(Copy->Hits[0].Piece, WallPiece);
		EXPECT_EQ(Copy->Hits[0].Tier, 0);
		EXPECT_EQ(Copy->Hits[1].Tier, 1);
		for (const AHitRecordingBuilding::FHit& Hit : Copy->Hits)
		{
			EXPECT_EQ(Hit.Impact, SentImpact);
			EXPECT_EQ(Hit.Normal, SentNormal);
		}
		EXPECT_EQ(Copy->FindPiece(Wood)->Health, 700.0f);
		EXPECT_EQ(Copy->FindPiece(Stone)->Health, 1000.0f);
		EXPECT_EQ(EventsOn(Client, ETavrinPieceEventType::Damaged), 1) << "none for the blow that took nothing";
	}

	// The blow that breaks the wall is heard too, and the wall goes everywhere.
	EXPECT_GT(Building->ApplyToolToPiece(Wood, 5000.0f, FName(TEXT("Axe")), nullptr, nullptr, nullptr, Impact, FVector(0.0f, 0.0f, 0.0f), &Result), 0.0f);
	EXPECT_EQ(Result, ETavrinResult::Ok);
	EXPECT_FALSE(Building->HasPiece(Wood));
	Host.Step(3);
	for (int32 Client = 0; Client < GetParam().Clients; ++Client)
	{
		SCOPED_TRACE(Client);
		AHitRecordingBuilding* Copy = Replica(Client);
		// The third hit adds to the two from before, since Hits is not reset. It must arrive even
		// though its piece is being removed.
		ASSERT_EQ(Copy->Hits.Num(), 3);
		EXPECT_EQ(Copy->Hits[2].Normal, FVector(0.0f, 0.0f, 0.0f));
		EXPECT_FALSE(Copy->HasPiece(Wood));
		EXPECT_TRUE(Copy->HasPiece(Stone));
		EXPECT_EQ(EventsOn(Client, ETavrinPieceEventType::Destroyed), 1);
	}
}

TEST_P(TavrinDamageNetwork, RefusedBlowsAndAClientsOwnCallsSendNothing)
{
	const int32 Id = AddWall(FVector(0.0f, 0.0f, 0.0f), 0);
	Host.Step(3);
	APlayerController* Stranger = Host.GetServerControllerOf(0);
	ASSERT_NE(Stranger, nullptr);
	Settings->RaidRule = ETavrinRaidRule::Never;
	ETavrinResult Result;
	EXPECT_EQ(Building->ApplyToolToPiece(Id, 50.0f, NAME_None, nullptr, Stranger, nullptr, FVector(0.0f, 0.0f, 0.0f), FVector(0.0f, 0.0f, 1.0f), &Result), 0.0f);
	EXPECT_EQ(Result, ETavrinResult::RaidingDisabled);

	// A client's copy is not the truth: its funnel answers NoPiece and broadcasts nothing.
	Settings->RaidRule = ETavrinRaidRule::Always;
	AHitRecordingBuilding* Copy = Replica(0);
	ASSERT_NE(Copy, nullptr);
	EXPECT_EQ(Copy->ApplyToolToPiece(Id, 50.0f, NAME_None, nullptr, nullptr, nullptr, FVector(0.0f, 0.0f, 0.0f), FVector(0.0f, 0.0f, 1.0f), &Result), 0.0f);
	EXPECT_EQ(Result, ETavrinResult::NoPiece);
	EXPECT_EQ(Copy->FindPiece(Id)->Health, 1000.0f);
	// Gives anything sent by mistake the time to arrive before the counts of 0 are checked.
	Host.Step(3);

	EXPECT_EQ(Building->Hits.Num(), 0);
	EXPECT_EQ(Building->FindPiece(Id)->Health, 1000.0f);
	for (int32 Client = 0; Client < GetParam().Clients; ++Client)
	{
		EXPECT_EQ(Replica(Client)->Hits.Num(), 0) << Client;
		EXPECT_EQ(Replica(Client)->FindPiece(Id)->Health, 1000.0f) << Client;
	}

	// A client may set its own table; the server's blows keep the server's.
	UTavrinDamageTable* Nothing = NewObject<UTavrinDamageTable>();
	Nothing->UnknownToolMultiplier = 0.0f;
	UTavrinBuildingSubsystem::Get(Host.GetClientWorld(0))->SetDamageTable(Nothing);
	EXPECT_EQ(UTavrinBuildingSubsystem::Get(Host.GetClientWorld(0))->GetDamageTable(), Nothing);
	EXPECT_EQ(Building->ApplyToolToPiece(Id, 50.0f, NAME_None, nullptr, nullptr, nullptr, FVector(0.0f, 0.0f, 0.0f), FVector(0.0f, 0.0f, 1.0f), &Result), 50.0f);
	Host.Step(3);
	EXPECT_EQ(Copy->FindPiece(Id)->Health, 950.0f);
	// Exactly one hit in the whole test: the two refused calls above left none behind.
	EXPECT_EQ(Copy->Hits.Num(), 1);
}

// The setup's name becomes part of the test's name, where GoogleTest accepts only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Servers, TavrinDamageNetwork,
	::testing::Values(FNetSetup{ "DedicatedTwoClients", NM_DedicatedServer, 2 }, FNetSetup{ "ListenOneClient", NM_ListenServer, 1 }),
	[](const ::testing::TestParamInfo<FNetSetup>& Info) { return std::string(Info.param.Name); });
