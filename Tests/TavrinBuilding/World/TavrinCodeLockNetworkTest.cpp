// A code lock over the network, on a dedicated server with two clients and on a listen server with
// one: every change on the server reaches each client and is announced there, a late joiner hears
// of the state before its lock begins play, no packet ever carries a code, a hash or a salt, and
// nothing a client does to its copy reaches another machine.
#include "CoreMinimal.h"
#include "Net/NetTestAccess.h"
#include "Net/NetworkHost.h"
#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Containers/StringConv.h"
#include "Misc/SecureHash.h"
#include "World/TavrinCodeLockComponent.h"
#include "World/TavrinUsableComponent.h"
#include "CodeLockTestTypes.h"
#include "TavrinCodeLockTestUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace TavrinCodeLockTest;

namespace
{
	// Twelve digits, so that finding them in a packet cannot be chance.
	const TCHAR* const OwnerCode = TEXT("739184625017");
	const TCHAR* const GuestCode = TEXT("502816374955");

	struct FNetCase
	{
		ENetMode Mode;
		int32 Clients;
		// Becomes part of the test's name, where googletest takes only letters, digits and
		// underscores.
		const char* Name;
	};

	// Every test runs once per session kind. Lock is the server's actor, and Replica finds a
	// client's copy of it, so a test can change the one and compare it with the other.
	class TavrinCodeLockNetwork : public ::testing::TestWithParam<FNetCase>
	{
	protected:
		// Declared before the host, so the settings are in place when the host is built and are
		// given back only after it is gone.
		FLockSettingsScope Settings;
		FNetworkHost Host{ GetParam().Mode };
		ALockStateProbe* Lock = nullptr;

		void SetUp() override
		{
			for (int32 Client = 0; Client < GetParam().Clients; ++Client)
			{
				Host.AddClient();
				// Recording starts before the lock is spawned, so the log holds the packets that
				// first bring it to the client as well.
				FNetTestAccess::SetRecordSentPackets(Connection(Client), true);
			}
			Host.Step();
			Lock = Host.GetServerWorld()->SpawnActor<ALockStateProbe>();
			ASSERT_NE(Lock, nullptr);
			// The codes of these tests have twelve digits, and the lock refuses a code of any
			// other length than its own as invalid.
			Lock->Lock->CodeLengthOverride = 12;
			Host.Step(2);
			for (int32 Client = 0; Client < Host.GetNumClients(); ++Client)
			{
				ASSERT_NE(Replica(Client), nullptr) << Client;
			}
		}

		UNetConnection* Connection(int32 Client) const
		{
			// The server's end of the connection: its log holds what the server sent to this
			// client.
			return Host.GetServerWorld()->GetNetDriver()->GetClientConnections()[Client];
		}

		ALockStateProbe* Replica(int32 Client) const
		{
			return Host.FindReplica(Client, Lock);
		}

		ETavrinLockResult Act(const TCHAR* PlayerId, ETavrinLockAction Action, const TCHAR* Code = TEXT(""))
		{
			float Lockout = 0.0f;
			return Lock->Lock->PerformAction(Who(PlayerId), nullptr, Action, FString(Code), Lockout);
		}

		// Every text of the lock that must stay on the server, as text and as the bytes it stands for.
		TArray<TArray<uint8>> Secrets() const
		{
			// Needs both codes to be set, as FindChecked stops the program when an entry is
			// missing. The result has 14 byte strings: the two codes, then three forms each of two
			// hashes and two salts.
			TMap<FName, FString> State;
			Lock->Lock->WriteState(State);
			TArray<TArray<uint8>> Result;
			auto AddText = [&Result](const FString& Text)
			{
				// The length is passed along so that the closing zero stays out; with it, a text
				// followed by other data in a packet would not be found.
				const FTCHARToUTF8 Utf8(*Text, Text.Len());
				Result.Add(TArray<uint8>(reinterpret_cast<const uint8*>(Utf8.Get()), Utf8.Length()));
			};
			AddText(OwnerCode);
			AddText(GuestCode);
			for (const TCHAR* Key : { TEXT("LockHash"), TEXT("LockGuestHash") })
			{
				const FString& Hash = State.FindChecked(FName(Key));
				AddText(Hash);
				AddText(Hash.ToLower());
				FSHAHash Bytes;
				EXPECT_TRUE(Bytes.FromString(Hash));
				// The 40 hex digits stand for 20 bytes, and a hash sent in that form would escape
				// a search for its text.
				Result.Add(TArray<uint8>(Bytes.Hash, sizeof(Bytes.Hash)));
			}
			for (const TCHAR* Key : { TEXT("LockSalt"), TEXT("LockGuestSalt") })
			{
				const FString& Salt = State.FindChecked(FName(Key));
				AddText(Salt);
				AddText(Salt.ToLower());
				const FGuid Guid(Salt);
				EXPECT_TRUE(Guid.IsValid());
				// A salt is the 32 digits of a GUID, so its 16 bytes are searched for as they lie
				// in memory.
				Result.Add(TArray<uint8>(reinterpret_cast<const uint8*>(&Guid), sizeof(Guid)));
			}
			return Result;
		}

		int32 PacketsHolding(const TArray<uint8>& Needle) const
		{
			int32 Found = 0;
			for (int32 Client = 0; Client < Host.GetNumClients(); ++Client)
			{
				for (const TArray<uint8>& Packet : FNetTestAccess::GetSentPacketLog(Connection(Client)))
				{
					// std::search returns the end of the packet when nothing is found. A packet
					// counts once, however often it holds the bytes.
					if (std::search(Packet.GetData(), Packet.GetData() + Packet.Num(), Needle.GetData(), Needle.GetData() + Needle.Num()) != Packet.GetData() + Packet.Num())
					{
						++Found;
					}
				}
			}
			return Found;
		}
	};

	const FNetCase NetCases[] = {
		{ NM_DedicatedServer, 2, "DedicatedServerTwoClients" },
		{ NM_ListenServer, 1, "ListenServerOneClient" },
	};
}

TEST_P(TavrinCodeLockNetwork, EveryChangeReachesEachClientAndIsAnnouncedThere)
{
	struct FStep
	{
		const TCHAR* Label;
		TFunction<void()> Change;
	};
	// The steps build on each other and must stay in this order: the installer sets the codes, the
	// players enter them, and only then can they use the lock or leave it. InstallerId is written
	// directly, so that step announces the change itself.
	const TArray<FStep> Steps = {
		{ TEXT("installed"), [this] { Lock->Lock->InstallerId = TEXT("Owner"); Lock->Lock->NotifyStateChanged(); } },
		{ TEXT("code"), [this] { EXPECT_EQ(Act(TEXT("Owner"), ETavrinLockAction::SetCode, OwnerCode), ETavrinLockResult::Ok); } },
		{ TEXT("guest code"), [this] { EXPECT_EQ(Act(TEXT("Owner"), ETavrinLockAction::SetGuestCode, GuestCode), ETavrinLockResult::Ok); } },
		{ TEXT("guest"), [this] { EXPECT_EQ(Act(TEXT("Visitor"), ETavrinLockAction::EnterCode, GuestCode), ETavrinLockResult::Ok); } },
		{ TEXT("friend"), [this] { EXPECT_EQ(Act(TEXT("Friend"), ETavrinLockAction::EnterCode, OwnerCode), ETavrinLockResult::Ok); } },
		{ TEXT("unlock"), [this] { EXPECT_EQ(Act(TEXT("Owner"), ETavrinLockAction::Unlock), ETavrinLockResult::Ok); } },
		{ TEXT("lock"), [this] { EXPECT_EQ(Act(TEXT("Friend"), ETavrinLockAction::Lock), ETavrinLockResult::Ok); } },
		{ TEXT("guest leaves"), [this] { EXPECT_EQ(Act(TEXT("Visitor"), ETavrinLockAction::Leave), ETavrinLockResult::Ok); } },
		{ TEXT("friend leaves"), [this] { EXPECT_EQ(Act(TEXT("Friend"), ETavrinLockAction::Leave), ETavrinLockResult::Ok); } },
	};
	for (const FStep& Step : Steps)
	{
		SCOPED_TRACE(Step.Label);
		// Journal lengths from before the change. Afterwards they must have grown by at least one,
		// which leaves room for a change that is announced more than once.
		TArray<int32> Heard;
		for (int32 Client = 0; Client < Host.GetNumClients(); ++Client)
		{
			Heard.Add(Replica(Client)->Journal.Num());
		}
		const int32 HeardOnServer = Lock->Journal.Num();
		Step.Change();
		EXPECT_GT(Lock->Journal.Num(), HeardOnServer) << "the server announces at once";
		Host.Step();
		const FString Expected = ALockStateProbe::Describe(Lock->Lock);
		for (int32 Client = 0; Client < Host.GetNumClients(); ++Client)
		{
			const ALockStateProbe* Copy = Replica(Client);
			EXPECT_EQ(ALockStateProbe::Describe(Copy->Lock), Expected) << "client " << Client;
			EXPECT_GT(Copy->Journal.Num(), Heard[Client]) << "client " << Client;
			// The announcement itself must already describe the finished state, so a listener
			// never ends on a half-updated lock.
			EXPECT_EQ(Copy->Journal.Last(), TEXT("state ") + Expected) << "client " << Client;
		}
	}
	// A fixed text, because the comparisons above would also hold if server and clients were wrong
	// in the same way. Friend and Visitor have left, so only Owner remains.
	EXPECT_EQ(ALockStateProbe::Describe(Lock->Lock), FString(TEXT("code=1 guest=1 locked=1 installer=Owner authorized=Owner guests=")));

	// A player who joins now learns the whole state with his copy, before it begins play.
	const int32 Late = Host.AddClient();
	// Switched on before the steps that bring the lock over, so the search for secrets covers the
	// late joiner's first packets too.
	FNetTestAccess::SetRecordSentPackets(Connection(Late), true);
	Host.Step(2);
	const ALockStateProbe* Joined = Replica(Late);
	ASSERT_NE(Joined, nullptr);
	const int32 BeganAt = Joined->Journal.Find(TEXT("BeginPlay"));
	// Find gives -1 when there is no such entry and 0 when nothing came before it, so anything
	// above 0 means the state was announced first.
	ASSERT_GT(BeganAt, 0) << "announced before play began";
	EXPECT_EQ(Joined->Journal[0], TEXT("state ") + ALockStateProbe::Describe(Lock->Lock));
	EXPECT_EQ(ALockStateProbe::Describe(Joined->Lock), ALockStateProbe::Describe(Lock->Lock));

	// What stays on the server never travelled, while what replicates did.
	for (const TArray<uint8>& Secret : Secrets())
	{
		EXPECT_EQ(PacketsHolding(Secret), 0) << std::string(reinterpret_cast<const char*>(Secret.GetData()), Secret.Num());
	}
	// The counter-check to the zeros above: the installer's id does replicate, and the same search
	// finds it in the packets.
	EXPECT_GT(PacketsHolding(TArray<uint8>(reinterpret_cast<const uint8*>("Owner"), 5)), 0);
}

TEST_P(TavrinCodeLockNetwork, NothingAClientDoesToItsCopyReachesAnotherMachine)
{
	ALockStateProbe* Copy = Replica(0);
	// A script's direct code on a client is skipped there.
	struct FParms
	{
		// ProcessEvent reads the arguments from raw memory, so this struct must be laid out like
		// the function's parameter list, a single string.
		FString Code;
	};
	FParms Parms{ OwnerCode };
	Copy->Lock->ProcessEvent(Copy->Lock->FindFunctionChecked(TEXT("SetCodeDirect")), &Parms);
	EXPECT_FALSE(Copy->Lock->HasCode());
	Host.Step(2);
	EXPECT_FALSE(Lock->Lock->HasCode());

	ASSERT_EQ(Act(TEXT("Owner"), ETavrinLockAction::SetCode, OwnerCode), ETavrinLockResult::Ok);
	Host.Step();
	// The server's state before the client meddles; everything below is held against it.
	const FString Truth = ALockStateProbe::Describe(Lock->Lock);
	ASSERT_EQ(ALockStateProbe::Describe(Copy->Lock), Truth);

	// The client edits its own copy and runs the lock's rules on it.
	Copy->Lock->InstallerId = TEXT("Intruder");
	Copy->Lock->AuthorizedIds.Add(TEXT("Intruder"));
	Copy->Lock->GuestIds.Add(TEXT("Intruder"));
	float Lockout = 0.0f;
	// What the copy answers is of no interest here, so the results are dropped; only the effect on
	// the other machines is checked.
	Copy->Lock->PerformAction(Who(TEXT("Intruder"), true), nullptr, ETavrinLockAction::Unlock, FString(), Lockout);
	Copy->Lock->PerformAction(Who(TEXT("Intruder"), true), nullptr, ETavrinLockAction::SetCode, TEXT("000000000000"), Lockout);
	Host.Step(3);
	EXPECT_EQ(ALockStateProbe::Describe(Lock->Lock), Truth);
	// Twelve zeros are well formed, so the answer would be Ok had the client's new code reached
	// the server.
	EXPECT_EQ(Act(TEXT("Intruder"), ETavrinLockAction::EnterCode, TEXT("000000000000")), ETavrinLockResult::WrongCode);
	EXPECT_TRUE(Lock->Lock->BlocksPlayer(Who(TEXT("Intruder"))));
	// Starts at 1 because client 0 holds the edited copy. With a single client there is nothing
	// left to compare.
	for (int32 Client = 1; Client < Host.GetNumClients(); ++Client)
	{
		EXPECT_EQ(ALockStateProbe::Describe(Replica(Client)->Lock), Truth) << Client;
	}
}

TEST_P(TavrinCodeLockNetwork, OnlyTheServerUsesAPieceThroughItsUsableComponent)
{
	AUseRecordingPieceActor* Piece = Host.GetServerWorld()->SpawnActor<AUseRecordingPieceActor>();
	ASSERT_NE(Piece, nullptr);
	Host.Step(2);
	AUseRecordingPieceActor* Copy = Host.FindReplica(0, Piece);
	ASSERT_NE(Copy, nullptr);
	APlayerController* Controller = Host.GetClientController(0);
	ASSERT_NE(Controller, nullptr);
	APawn* ClientPawn = Controller->GetPawn();
	ASSERT_NE(ClientPawn, nullptr);

	// Used on the client's copy, the piece is neither used there nor passed on: after two steps
	// the server's piece has not even been asked.
	Copy->FindComponentByClass<UTavrinUsableComponent>()->SorvaneInteract(ClientPawn);
	Host.Step(2);
	EXPECT_TRUE(Copy->Used.IsEmpty());
	EXPECT_TRUE(Piece->Used.IsEmpty());
	EXPECT_TRUE(Piece->Asked.IsEmpty());

	APawn* ServerPawn = Host.GetServerControllerOf(0)->GetPawn();
	// The same call on the server does use the piece, so the empty lists above come from where the
	// call was made.
	Piece->FindComponentByClass<UTavrinUsableComponent>()->SorvaneInteract(ServerPawn);
	EXPECT_EQ(Piece->Used, TArray<APawn*>({ ServerPawn }));
}

INSTANTIATE_TEST_SUITE_P(Sessions, TavrinCodeLockNetwork, ::testing::ValuesIn(NetCases), [](const ::testing::TestParamInfo<FNetCase>& Info) { return std::string(Info.param.Name); });
