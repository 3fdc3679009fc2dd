// A session for sending the builder's remote calls the way a modified client would: a server
// world with its clients on flat ground, every player's pawn carrying a journaling builder and
// resources; a parameter block for any of the builder's functions by name, sent on the client's own
// builder or, past the client's own check, on another player's; and one text of everything a
// refused request must leave as it was.
#pragma once

#include <gtest/gtest.h>

#include <ostream>

#include "CoreMinimal.h"
#include "EngineUtils.h"
#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Net/NetTestAccess.h"
#include "Net/NetworkHost.h"
#include "UObject/StructOnScope.h"
#include "UObject/UnrealType.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinSettings.h"
#include "World/TavrinBuildingLibrary.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinCodeLock.h"
#include "World/TavrinCodeLockComponent.h"
#include "World/TavrinWard.h"
#include "HostileTestTypes.h"
#include "Data/TavrinBuildingTestUtils.h"
#include "TavrinBuilderTestUtils.h"
#include "World/TavrinPlacementNetworkTestUtils.h"

namespace TavrinBuilderHostileTest
{
	struct FTopology
	{
		const char* Name;
		ENetMode Mode;
		int32 Clients;
	};

	inline void PrintTo(const FTopology& Topology, std::ostream* Out)
	{
		*Out << Topology.Name;
	}

	inline const FTopology Topologies[] = {
		{ "DedicatedServerTwoClients", NM_DedicatedServer, 2 },
		{ "ListenHostOneClient", NM_ListenServer, 1 },
	};

	inline std::string TopologyName(const ::testing::TestParamInfo<FTopology>& Info)
	{
		return Info.param.Name;
	}

	// The settings' test permission, set for the length of a test and put back after.
	class FTestPermissionScope : public TavrinBuilderTest::TSettingScope<bool>
	{
	public:
		explicit FTestPermissionScope(bool bAllow)
			: TSettingScope(&UTavrinSettings::bAllowTestResources, bAllow)
		{
		}
	};

	// One call's parameter block, filled by parameter name the way a modified client fills memory:
	// any value the parameter's size can hold, references of any class included.
	class FCall
	{
	public:
		FCall(const UObject* Target, const TCHAR* FunctionName)
			: Function(Target->FindFunctionChecked(FName(FunctionName)))
			, Parms(Function)
		{
		}

		template <class T>
		FCall& Set(const TCHAR* Name, const T& Value)
		{
			FProperty* Property = FindFProperty<FProperty>(Function, Name);
			EXPECT_NE(Property, nullptr) << Name;
			if (!Property)
			{
				return *this;
			}
			if constexpr (std::is_same_v<T, bool>)
			{
				CastFieldChecked<FBoolProperty>(Property)->SetPropertyValue_InContainer(Memory(), Value);
			}
			else
			{
				EXPECT_EQ(Property->ElementSize, (int32)sizeof(T)) << Name;
				*Property->ContainerPtrToValuePtr<T>(Memory()) = Value;
			}
			return *this;
		}

		// A reference the parameter's declared class would never hold.
		FCall& SetObject(const TCHAR* Name, UObject* Object)
		{
			const FObjectPropertyBase* Property = FindFProperty<FObjectPropertyBase>(Function, Name);
			EXPECT_NE(Property, nullptr) << Name;
			if (Property)
			{
				Property->SetObjectPropertyValue_InContainer(Memory(), Object);
			}
			return *this;
		}

		UFunction* GetFunction() const { return Function; }
		void* Memory() const { return const_cast<uint8*>(Parms.GetStructMemory()); }

	private:
		UFunction* Function;
		FStructOnScope Parms;
	};

	// Machine 0 is the server, machine 1 + i client i. The attacker plays on the first client; the
	// other player is the second client's on a dedicated server and the host's own on a listen
	// host. Both stand at the origin until a test moves them.
	class FHostileTest : public ::testing::TestWithParam<FTopology>, public TavrinPlacementNetworkTest::TPawnSession<AHostileTestPawn>
	{
	protected:
		int32 Attacker = 0;
		int32 Other = 0;
		// What the attacker's own builder was answered, on the attacker's machine.
		UHostileAnswerListener* Answers = nullptr;
		// What every other copy of every builder raised: nothing, always.
		TArray<UHostileAnswerListener*> Bystanders;

		FHostileTest()
			: TPawnSession(GetParam().Mode, GetParam().Clients, TEXT("HostileTestGameMode"))
		{
		}

		void SetUp() override
		{
			Attacker = PlayedOn.IndexOfByKey(1);
			Other = Attacker == 0 ? 1 : 0;
			for (int32 Player = 0; Player < Players.Num(); ++Player)
			{
				ASSERT_NE(Players[Player], nullptr) << Player;
				for (int32 Machine = 0; Machine < Machines(); ++Machine)
				{
					ASSERT_NE(Pawn(Machine, Player), nullptr) << "machine " << Machine << ", player " << Player;
				}
			}
			ASSERT_NE(Foundation, nullptr);
			ASSERT_NE(Wall, nullptr);
			Answers = NewObject<UHostileAnswerListener>();
			Answers->Listen(OwnBuilder(Attacker));
			for (int32 Machine = 0; Machine < Machines(); ++Machine)
			{
				for (int32 Player = 0; Player < Players.Num(); ++Player)
				{
					if (Machine != PlayedOn[Player] || Player != Attacker)
					{
						UHostileAnswerListener* Listener = NewObject<UHostileAnswerListener>();
						Listener->Listen(Pawn(Machine, Player)->Builder);
						Bystanders.Add(Listener);
					}
				}
			}
		}

		UNetDriver* Driver(int32 Machine) const { return World(Machine)->GetNetDriver(); }

		// The server's connection to the attacker's machine.
		UNetConnection* AttackerConnection() const { return Driver(0)->GetClientConnections()[0]; }

		int32 AttackerMachine() const { return PlayedOn[Attacker]; }

		// The attacker's copy of a server actor, which is what its calls name.
		template <class T>
		T* OnAttacker(const T* ServerActor) const { return ServerActor ? Copy(AttackerMachine(), ServerActor) : nullptr; }

		UHostileTestBuilder* ServerBuilder(int32 Player) const { return Players[Player]->Builder; }

		// The player's builder on the machine it plays on.
		UHostileTestBuilder* OwnBuilder(int32 Player) const { return OwnPawn(Player)->Builder; }

		FTavrinBuilderId IdOf(int32 Player) const { return ServerBuilder(Player)->GetBuilderId(); }

		// Long enough for a call made now to reach the server and its answer to come back.
		void Settle() { Host.Step(3); }

		// The call made on the attacker's own builder, as its own code would make it.
		void SendOwn(const FCall& Call) const
		{
			OwnBuilder(Attacker)->ProcessEvent(Call.GetFunction(), Call.Memory());
		}

		// The call on a player's builder as the attacker's machine sees it, handed to the client
		// driver directly: past the client's own callspace, which keeps a call on another player's
		// builder, or an answer call, at home.
		void SendDirect(int32 Player, const FCall& Call) const
		{
			UHostileTestBuilder* AsAttackerSeesIt = Pawn(PlayedOn[Attacker], Player)->Builder;
			Driver(PlayedOn[Attacker])->ProcessRemoteFunction(AsAttackerSeesIt->GetOwner(), Call.GetFunction(), Call.Memory(), nullptr, nullptr, AsAttackerSeesIt);
		}

		// The answers nobody but the attacker's own copy may raise.
		int32 BystanderAnswers() const
		{
			int32 Count = 0;
			for (const UHostileAnswerListener* Listener : Bystanders)
			{
				Count += Listener->Total();
			}
			return Count;
		}

		// A code-lock piece, so that its lock actor comes with a building the way a placed one does.
		static UTavrinPieceDefinition* LockPiece()
		{
			UTavrinPieceDefinition* Piece = TavrinBuildingTest::SimpleDefinition(TEXT("PD_HostileLock"));
			Piece->Shape = ETavrinShape::Lock;
			Piece->ActorClass = ATavrinCodeLock::StaticClass();
			return Piece;
		}

		static FString Lines(const TArray<FTavrinItemCost>& Items)
		{
			FString Text;
			for (const FTavrinItemCost& Line : Items)
			{
				Text += FString::Printf(TEXT(" %s=%d"), *Line.ItemId.ToString(), Line.Count);
			}
			return Text;
		}

		// Everything a refused request leaves as it was: every machine's world checksum, every
		// player's resources and replicated builder state on the server, every cupboard's stock and
		// list, every lock's saved state and the upkeep clock's offset.
		FString Snapshot() const
		{
			FString Text;
			for (int32 Machine = 0; Machine < Machines(); ++Machine)
			{
				Text += FString::Printf(TEXT("machine %d: %s\n"), Machine, *UTavrinBuildingLibrary::GetWorldChecksum(World(Machine)));
			}
			for (int32 Player = 0; Player < Players.Num(); ++Player)
			{
				const UHostileTestBuilder* Builder = ServerBuilder(Player);
				Text += FString::Printf(TEXT("player %d:%s free=%d team=%d override=%s test=%d\n"), Player, *Lines(Players[Player]->Resources->GetResources()),
					Builder->IsFreeBuild() ? 1 : 0, Builder->TeamId, *Builder->PlayerIdOverride, Builder->bAllowTestResources ? 1 : 0);
			}
			for (TActorIterator<ATavrinWard> It(World(0)); It; ++It)
			{
				Text += FString::Printf(TEXT("ward %s:%s list=%s\n"), *It->GetName(), *Lines(It->GetStored()), *FString::Join(It->GetAuthorizedIds(), TEXT(",")));
			}
			for (TActorIterator<ATavrinCodeLock> It(World(0)); It; ++It)
			{
				TMap<FName, FString> State;
				It->Lock->WriteState(State);
				State.KeySort(FNameLexicalLess());
				Text += FString::Printf(TEXT("lock %s:"), *It->GetName());
				for (const TPair<FName, FString>& Entry : State)
				{
					Text += FString::Printf(TEXT(" %s=%s"), *Entry.Key.ToString(), *Entry.Value);
				}
				Text += TEXT("\n");
			}
			Text += FString::Printf(TEXT("upkeep offset %.3f\n"), Subsystem(0)->GetUpkeepClockOffset());
			return Text;
		}
	};

	// The attacker's foundation and the other player's, both within reach of the origin, and open
	// ground between them where a foundation of the attacker's is placed.
	const FVector OwnTop(400.0f, 0.0f, 20.0f);
	const FVector ForeignTop(0.0f, 400.0f, 20.0f);
	const FVector OpenGround(-400.0f, 0.0f, 20.0f);

	class FHostileBuildingsTest : public FHostileTest
	{
	protected:
		ATavrinBuilding* Own = nullptr;
		int32 OwnId = 0;
		ATavrinBuilding* Foreign = nullptr;
		int32 ForeignId = 0;

		void SetUp() override
		{
			FHostileTest::SetUp();
			if (HasFatalFailure())
			{
				return;
			}
			Own = SpawnBuilding(Attacker, Foundation, OwnTop, OwnId);
			Foreign = SpawnBuilding(Other, Foundation, ForeignTop, ForeignId);
			ASSERT_GT(OwnId, 0);
			ASSERT_GT(ForeignId, 0);
			Settle();
			ASSERT_NE(OnAttacker(Own), nullptr);
			ASSERT_NE(OnAttacker(Foreign), nullptr);
		}

		FTavrinPlaceRequest GroundFoundation(int32 RequestId, const FVector& Location = OpenGround) const
		{
			FTavrinPlaceRequest Request;
			Request.Piece = Foundation;
			Request.Kind = ETavrinPlacementKind::Ground;
			Request.Location = Location;
			Request.RequestId = RequestId;
			return Request;
		}

		// A call on the attacker's own builder, its parameters filled by Fill.
		void Send(const TCHAR* Function, TFunctionRef<void(FCall&)> Fill) const
		{
			FCall Call(OwnBuilder(Attacker), Function);
			Fill(Call);
			SendOwn(Call);
		}
	};
}
