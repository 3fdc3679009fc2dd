// Saving, clearing and loading on a server with clients, dedicated with two and listen with one:
// the clients drop the old buildings, receive the restored ones with their cupboard's state, and
// every machine (a late joiner too) ends with the checksum the server had before the save. A client
// loads nothing.
#include "CoreMinimal.h"
#include "SaveTestSupport.h"
#include "Net/NetworkHost.h"
#include "World/TavrinBuildingLibrary.h"
#include "TavrinSaveTestUtils.h"


using namespace TavrinSaveTest;

namespace
{
	// One server set-up to run the test under. Name ends up in the test's own name through the
	// generator below, so it may hold nothing but letters, digits and underscores.
	struct FTopology
	{
		const char* Name;
		ENetMode Mode;
		int32 Clients;
	};

	class TavrinSaveNetwork : public ::testing::TestWithParam<FTopology>
	{
	protected:
		TUniquePtr<FNetworkHost> Host;
		TavrinSaveTestSupport::FTemporarySavedDir Saved;

		void SetUp() override
		{
			// A fatal failure here skips the test body but not TearDown, which then resets an
			// empty Host without harm.
			ASSERT_TRUE(Saved.Create("tavrin-net-saves"));
			Host = MakeUnique<FNetworkHost>(GetParam().Mode);
			for (int32 Client = 0; Client < GetParam().Clients; ++Client)
			{
				Host->AddClient();
			}
			Host->Step();
		}

		void TearDown() override
		{
			// The worlds go first, so that none of them is still alive when the folder their slots
			// were written to disappears.
			Host.Reset();
			Saved.Remove();
		}

		UWorld* Server() const { return Host->GetServerWorld(); }

		static FString Checksum(UWorld* World) { return UTavrinBuildingLibrary::GetWorldChecksum(World); }

		/** The first cupboard of a world with its stock and players, as its save state writes them. */
		static FString CupboardState(UWorld* World)
		{
			// Walks the pieces building by building until one has an actor that casts to a ward,
			// then joins its two state entries into one line that can be compared between
			// machines.
			for (ATavrinBuilding* Building : UTavrinBuildingSubsystem::Get(World)->GetAllBuildings())
			{
				for (const FTavrinPiece& Piece : Building->Pieces.Items)
				{
					if (const ATavrinWard* Ward = Cast<ATavrinWard>(Building->GetPieceActor(Piece.Id)))
					{
						TMap<FName, FString> State;
						Ward->WriteSaveState(State);
						return State.FindRef(TEXT("Authorized")) + TEXT(" / ") + State.FindRef(TEXT("Stored"));
					}
				}
			}
			// A text instead of an empty string, so that a machine without its ward cannot match a
			// server that has one.
			return TEXT("no cupboard");
		}

		void Settle() { Host->Step(6); }
	};
}

TEST_P(TavrinSaveNetwork, SaveClearAndLoadOnTheServerGiveEveryMachineTheSameWorld)
{
	UTavrinPieceDefinition* Block = ThreeTiers(TEXT("PD_NetSaveBlock"));
	Block->bIsFoundation = true;
	UTavrinPieceDefinition* Cupboard = TavrinBuildingTest::SimpleDefinition(TEXT("PD_NetSaveCupboard"));
	Cupboard->ActorClass = ATavrinWard::StaticClass();
	ATavrinBuilding* First = Server()->SpawnActor<ATavrinBuilding>(FVector(1000.0f, 200.0f, 0.0f), FRotator(0.0f, 30.0f, 0.0f));
	First->SetOwnerInfo(TEXT("Owner"), 3);
	for (int32 Index = 0; Index < 4; ++Index)
	{
		// The blocks get tiers 0, 1, 2, 0 and health 100 to 103, so the checksum compares
		// differing pieces. The offset is in building space (Index 2 is 600 along X) and is
		// brought to world space by the building's yawed transform.
		First->AddPiece(Block, Index % 3, FTransform(FVector(Index * 300.0f, 0.0f, 0.0f)) * First->GetActorTransform(), { 2.0f, 4.0f, 0.0f, 6.0f }, false, 100.0f + Index, 0);
	}
	const int32 CupboardId = First->AddPiece(Cupboard, 0, FTransform(FVector(0.0f, 0.0f, 100.0f)) * First->GetActorTransform(), TArray<float>(), true, -1.0f, 0);
	ATavrinWard* Ward = Cast<ATavrinWard>(First->GetPieceActor(CupboardId));
	ASSERT_NE(Ward, nullptr);
	Ward->Authorize(TEXT("Owner"));
	Ward->AddStored(FName(TEXT("Wood")), 40);
	ATavrinBuilding* Second = Server()->SpawnActor<ATavrinBuilding>(FVector(-3000.0f, 0.0f, 0.0f), FRotator(0.0f, 0.0f, 0.0f));
	Second->AddPiece(Block, 2, Second->GetActorTransform(), TArray<float>(), false, -1.0f, 0);
	Settle();

	const FString Before = Checksum(Server());
	const FString CupboardBefore = CupboardState(Server());
	// Four blocks, the cupboard and the second building's block make 6. The trailing space keeps a
	// count such as 60 from matching.
	EXPECT_EQ(Before.Left(9), TEXT("pieces=6 "));
	for (int32 Client = 0; Client < Host->GetNumClients(); ++Client)
	{
		EXPECT_EQ(Checksum(Host->GetClientWorld(Client)), Before) << "client " << Client << " before the save";
	}

	ASSERT_TRUE(UTavrinBuildingLibrary::SaveTavrinBuildings(Server(), TEXT("NetBase"), 0));
	UTavrinBuildingSubsystem::Get(Server())->ClearAllBuildings();
	// Clients hear of the removal through replication, so the steps must run before their
	// checksums are read.
	Settle();
	for (int32 Client = 0; Client < Host->GetNumClients(); ++Client)
	{
		EXPECT_EQ(Checksum(Host->GetClientWorld(Client)), TEXT("pieces=0 crc=00000000")) << "client " << Client << " after clearing";
	}

	// A client changes nothing, whatever it asks.
	UWorld* FirstClient = Host->GetClientWorld(0);
	// An existing slot gives 0 on a client and a missing one -1, so the result tells a refused
	// load from an unusable slot.
	EXPECT_EQ(UTavrinBuildingLibrary::LoadTavrinBuildings(FirstClient, TEXT("NetBase"), 0, false), 0);
	EXPECT_EQ(UTavrinBuildingLibrary::LoadTavrinBuildings(FirstClient, TEXT("Missing"), 0, false), -1);
	EXPECT_EQ(UTavrinBuildingSubsystem::Get(FirstClient)->GetAllBuildings().Num(), 0);

	// The result counts pieces, not the two buildings.
	EXPECT_EQ(UTavrinBuildingLibrary::LoadTavrinBuildings(Server(), TEXT("NetBase"), 0, false), 6);
	Settle();
	EXPECT_EQ(Checksum(Server()), Before);
	EXPECT_EQ(CupboardState(Server()), CupboardBefore);
	for (int32 Client = 0; Client < Host->GetNumClients(); ++Client)
	{
		EXPECT_EQ(Checksum(Host->GetClientWorld(Client)), Before) << "client " << Client << " after the load";
		EXPECT_EQ(CupboardState(Host->GetClientWorld(Client)), CupboardBefore) << "client " << Client;
	}

	// This client has seen none of the earlier traffic, so its world has to be built from the
	// server's present state alone.
	const int32 Late = Host->AddClient();
	Settle();
	EXPECT_EQ(Checksum(Host->GetClientWorld(Late)), Before) << "a player who joins after the load";

	// A client may keep its own view in a slot of its own.
	ASSERT_TRUE(UTavrinBuildingLibrary::SaveTavrinBuildings(FirstClient, TEXT("ClientView"), 0));
	EXPECT_TRUE(UTavrinBuildingLibrary::DoesTavrinSaveExist(TEXT("ClientView"), 0));
}

INSTANTIATE_TEST_SUITE_P(Topologies, TavrinSaveNetwork,
	::testing::Values(FTopology{ "DedicatedServer", NM_DedicatedServer, 2 }, FTopology{ "ListenHost", NM_ListenServer, 1 }),
	[](const ::testing::TestParamInfo<FTopology>& Info) { return std::string(Info.param.Name); });
