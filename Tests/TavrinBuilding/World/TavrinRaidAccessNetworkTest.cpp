// The raid at the defender's locked door, with real players' builders over the network: the door
// and the lock the defender placed reach every machine fitted, installed by him and at their pose;
// the attacker is offered the keypad and nothing else, and whatever his machine sends by name is
// refused on the server without a change; the defender opens the door for every machine to see and
// every client to hear once; a client's own copy opens nothing; a listen host hears its own door at
// once and its client when the state arrives.
#include <gtest/gtest.h>

#include "CoreMinimal.h"
#include "Components/SceneComponent.h"
#include "Components/StaticMeshComponent.h"
#include "UObject/Class.h"
#include "World/TavrinLockable.h"
#include "World/TavrinUsableComponent.h"
#include "TavrinRaidNetworkTestUtils.h"

using namespace TavrinRaidNetworkTest;

namespace
{
	FString Text(const FText& Value) { return Value.ToString(); }

	// A copy's whole lock state as the server would save it (the server's) or as it replicates.
	FString SavedState(const UTavrinCodeLockComponent* Lock)
	{
		TMap<FName, FString> State;
		Lock->WriteState(State);
		FString Line;
		for (const TPair<FName, FString>& Entry : State)
		{
			Line += FString::Printf(TEXT("%s=%s;"), *Entry.Key.ToString(), *Entry.Value.Replace(TEXT("\n"), TEXT(",")));
		}
		return Line;
	}

	// The angle in degrees, about the vertical through Pivot, from one point to another.
	float TurnAbout(const FVector& Pivot, const FVector& From, const FVector& To)
	{
		const FVector A = (From - Pivot) * FVector(1.0f, 1.0f, 0.0f);
		const FVector B = (To - Pivot) * FVector(1.0f, 1.0f, 0.0f);
		return FMath::RadiansToDegrees(FMath::Atan2(FVector::CrossProduct(A, B).Z, FVector::DotProduct(A, B)));
	}

	class TavrinRaidAccessNetwork : public ::testing::Test
	{
	protected:
		FRaidSession Session{ NM_DedicatedServer };
		int32 MachineA = 1;
		int32 MachineB = 2;
		// The lock's slot on the door, in the world, where the defender put it.
		FVector Slot;
		// What the defender heard while building.
		FString DefenderHeard;

		void SetUp() override
		{
			ASSERT_TRUE(Session.BuildDefence());
			MachineA = Session.MachineOf(Session.Attacker);
			MachineB = Session.MachineOf(Session.Defender);
			Slot = Session.SocketLocation(Session.DoorId, FName(TEXT("LockSlot")), Session.Eyes(Session.Defender));
			Session.Take(Session.Attacker);
			DefenderHeard = Session.Take(Session.Defender);
		}

		void SendUse(int32 Player) const
		{
			struct FParms
			{
				ATavrinBuilding* Building;
				int32 PieceId;
			};
			FParms Parms{ Session.Copy(Session.MachineOf(Player), Session.Base), Session.DoorId };
			Session.SendByName(Player, TEXT("ServerUse"), &Parms);
		}

		void SendLockAction(int32 Player, ETavrinLockAction Action, const TCHAR* Code) const
		{
			struct FParms
			{
				UTavrinCodeLockComponent* Lock;
				ETavrinLockAction Action;
				FString Code;
			};
			FParms Parms{ Session.LockComponentOn(Session.MachineOf(Player)), Action, FString(Code) };
			Session.SendByName(Player, TEXT("ServerLockAction"), &Parms);
		}

		int32 OpenSoundsEverywhere() const
		{
			int32 Count = 0;
			for (int32 Machine = 0; Machine < Session.Machines(); ++Machine)
			{
				Count += Session.DoorSoundsHeard(Machine, true);
			}
			return Count;
		}

		bool OpenAnywhere() const
		{
			for (int32 Machine = 0; Machine < Session.Machines(); ++Machine)
			{
				if (Session.DoorOn(Machine)->IsOpen())
				{
					return true;
				}
			}
			return false;
		}
	};
}

TEST_F(TavrinRaidAccessNetwork, TheDefendersDoorAndLockReachEveryMachineFittedAndInstalledByHim)
{
	const FString DefenderId = Session.Players[Session.Defender]->Builder->GetBuilderId().PlayerId;
	ASSERT_FALSE(DefenderId.IsEmpty());
	ASSERT_NE(DefenderId, Session.Players[Session.Attacker]->Builder->GetBuilderId().PlayerId);
	for (int32 Machine = 0; Machine < Session.Machines(); ++Machine)
	{
		SCOPED_TRACE(Machine);
		ADoorProbe* Door = Session.DoorOn(Machine);
		ATavrinCodeLock* Lock = Session.LockOn(Machine);
		ASSERT_NE(Door, nullptr);
		ASSERT_NE(Lock, nullptr);
		EXPECT_EQ(Lock->GetTarget(), Door);
		EXPECT_EQ(ITavrinLockable::Execute_TavrinGetLock(Door), Lock->Lock);
		EXPECT_EQ(Lock->Lock->GetInstallerId(), DefenderId);
		EXPECT_TRUE(Lock->Lock->HasCode());
		EXPECT_TRUE(Lock->Lock->IsLocked());
		EXPECT_EQ(Lock->Lock->AuthorizedIds, TArray<FString>({ DefenderId }));
		EXPECT_TRUE(Lock->GetActorLocation().Equals(Slot, 0.1f)) << *Lock->GetActorLocation().ToString() << " " << *Slot.ToString();
		EXPECT_EQ(Lock->GetAttachParentActor(), Door) << "on the leaf";
	}
	// His machine offered him the keypad of the lock he had just placed, and took his code.
	EXPECT_EQ(DefenderHeard, TEXT("result Place Ok PD_Doorway | result Place Ok PD_Door | result Place Ok PD_CodeLock | keypad ") + Session.LockOn(MachineB)->GetName() + TEXT(" | lock Ok 0"));
}

TEST_F(TavrinRaidAccessNetwork, ALockedDoorOffersTheAttackerTheKeypadAndNothingHeSendsGetsThrough)
{
	UTavrinBuilderComponent* OwnA = Session.OwnBuilder(Session.Attacker);
	Session.LookAt(Session.Attacker, Session.Eyes(Session.Attacker), Session.Leaf(MachineA));
	Session.Host.Step(2);

	// His aim: the door's own prompt says "Locked", his builder offers the code instead.
	ATavrinBuilding* AimedBuilding = nullptr;
	int32 AimedPiece = 0;
	ASSERT_TRUE(OwnA->GetAimedPiece(AimedBuilding, AimedPiece));
	ASSERT_EQ(AimedBuilding, Session.Copy(MachineA, Session.Base));
	ASSERT_EQ(AimedPiece, Session.DoorId);
	EXPECT_EQ(OwnA->GetAimedLock(), Session.LockComponentOn(MachineA));
	EXPECT_EQ(Text(OwnA->GetUsePrompt()), TEXT("Enter code"));
	EXPECT_FALSE(OwnA->HasKeypadPrompt());
	FText DoorPrompt;
	EXPECT_FALSE(Session.DoorOn(MachineA)->CanUse(Session.OwnPawn(Session.Attacker), DoorPrompt));
	EXPECT_EQ(Text(DoorPrompt), TEXT("Locked"));

	// The use key opens the keypad on his machine and sends nothing.
	const int32 SentBefore = Session.PawnMessagesSentBy(MachineA);
	EXPECT_TRUE(OwnA->UseAimed());
	EXPECT_EQ(Session.Take(Session.Attacker), TEXT("keypad ") + Session.LockOn(MachineA)->GetName());
	Session.Host.Step(3);
	EXPECT_EQ(Session.PawnMessagesSentBy(MachineA), SentBefore);
	EXPECT_EQ(Session.Take(Session.Attacker), TEXT(""));

	const FString LockBefore = SavedState(Session.ServerLock->Lock);
	const int32 RejectedBefore = FNetTestAccess::GetRejectedCallCount(Session.World(0)->GetNetDriver());

	// A use request crafted as his machine would send it: refused, the door stays shut.
	SendUse(Session.Attacker);
	EXPECT_GT(Session.PawnMessagesSentBy(MachineA), SentBefore) << "it left his machine";
	Session.Host.Step(30);
	EXPECT_EQ(Session.Take(Session.Attacker), TEXT("result Use NoPermission PD_Door"));
	EXPECT_FALSE(OpenAnywhere());
	EXPECT_EQ(OpenSoundsEverywhere(), 0);

	// Every lock action that needs a right of the lock, from a stranger.
	struct FLockCase
	{
		ETavrinLockAction Action;
		const TCHAR* Code;
	};
	const FLockCase StrangerCases[] = {
		{ ETavrinLockAction::SetCode, TEXT("1234") },
		{ ETavrinLockAction::Unlock, TEXT("") },
		{ ETavrinLockAction::Lock, TEXT("") },
		{ ETavrinLockAction::SetGuestCode, TEXT("1234") },
		{ ETavrinLockAction::ClearAuthorized, TEXT("") },
	};
	for (const FLockCase& Case : StrangerCases)
	{
		SCOPED_TRACE((int32)Case.Action);
		SendLockAction(Session.Attacker, Case.Action, Case.Code);
		Session.Host.Step(3);
		EXPECT_EQ(Session.Take(Session.Attacker), TEXT("lock NoPermission 0"));
		EXPECT_EQ(SavedState(Session.ServerLock->Lock), LockBefore);
	}
	// His machine's own builder, as the keypad screen asks it, is no different.
	OwnA->RequestLockAction(Session.LockComponentOn(MachineA), ETavrinLockAction::Unlock, FString());
	Session.Host.Step(3);
	EXPECT_EQ(Session.Take(Session.Attacker), TEXT("lock NoPermission 0"));

	// Wrong codes: counted, the third starts the lockout, and then even the right code waits.
	const TCHAR* const Expected[] = { TEXT("lock WrongCode 0"), TEXT("lock WrongCode 0"), TEXT("lock WrongCode 30") };
	for (const TCHAR* Answer : Expected)
	{
		OwnA->RequestLockAction(Session.LockComponentOn(MachineA), ETavrinLockAction::EnterCode, TEXT("0000"));
		Session.Host.Step(3);
		EXPECT_EQ(Session.Take(Session.Attacker), Answer);
	}
	OwnA->RequestLockAction(Session.LockComponentOn(MachineA), ETavrinLockAction::EnterCode, DefenderCode());
	Session.Host.Step(3);
	const FString LockedOut = Session.Take(Session.Attacker);
	EXPECT_TRUE(LockedOut.StartsWith(TEXT("lock LockedOut 29."))) << *LockedOut;
	EXPECT_FALSE(Session.ServerLock->Lock->IsAuthorized(Session.Players[Session.Attacker]->Builder->GetBuilderId()));
	for (int32 Machine = 0; Machine < Session.Machines(); ++Machine)
	{
		EXPECT_TRUE(Session.LockOn(Machine)->Lock->IsLocked()) << Machine;
		EXPECT_EQ(Session.LockOn(Machine)->Lock->AuthorizedIds.Num(), 1) << Machine;
	}

	// From beyond the use reach the request is dropped unanswered, and silently.
	Session.StandAt(Session.Attacker, OwnA->GetReach() + 201.0f);
	SendUse(Session.Attacker);
	Session.Host.Step(30);
	EXPECT_EQ(Session.Take(Session.Attacker), TEXT(""));
	EXPECT_FALSE(OpenAnywhere());
	EXPECT_EQ(OpenSoundsEverywhere(), 0);
	EXPECT_EQ(FNetTestAccess::GetRejectedCallCount(Session.World(0)->GetNetDriver()), RejectedBefore) << "his own builder's calls: refused by the rules, not by the wire";
	EXPECT_EQ(Session.Take(Session.Defender), TEXT("")) << "nothing reaches the defender";
}

TEST_F(TavrinRaidAccessNetwork, TheDefenderOpensTheDoorForEveryMachineToSeeAndEveryClientToHearOnce)
{
	UTavrinBuilderComponent* OwnB = Session.OwnBuilder(Session.Defender);
	Session.LookAt(Session.Defender, Session.Eyes(Session.Defender), Session.Leaf(MachineB));
	Session.Host.Step(2);
	EXPECT_EQ(Text(OwnB->GetUsePrompt()), TEXT("Open Door"));
	EXPECT_TRUE(OwnB->HasKeypadPrompt()) << "a door whose lock he may manage";

	const FVector HingeClosed = Session.ServerDoor->Hinge->GetComponentLocation();
	EXPECT_TRUE(OwnB->UseAimed());
	Session.Host.Step(30);
	EXPECT_EQ(Session.Take(Session.Defender), TEXT("")) << "a use that goes through is not answered";
	for (int32 Machine = 0; Machine < Session.Machines(); ++Machine)
	{
		SCOPED_TRACE(Machine);
		ADoorProbe* Door = Session.DoorOn(Machine);
		ATavrinCodeLock* Lock = Session.LockOn(Machine);
		EXPECT_TRUE(Door->IsOpen());
		EXPECT_EQ(Session.DoorSoundsHeard(Machine, true), Machine == 0 ? 0 : 1);
		EXPECT_FALSE(Door->IsActorTickEnabled()) << "the swing is over";
		EXPECT_NEAR(Door->Hinge->GetRelativeRotation().Yaw, 100.0f, 1e-3f);
		// The lock went round the hinge with the leaf, keeping its height and its distance.
		const FVector Open = Lock->GetActorLocation();
		EXPECT_NEAR(TurnAbout(HingeClosed, Slot, Open), 100.0f, 0.05f) << *Open.ToString();
		EXPECT_NEAR(FVector::Dist2D(HingeClosed, Open), FVector::Dist2D(HingeClosed, Slot), 0.05f);
		EXPECT_NEAR(Open.Z, Slot.Z, 0.05f);
	}
	FText Prompt;
	EXPECT_TRUE(Session.DoorOn(MachineB)->CanUse(Session.OwnPawn(Session.Defender), Prompt));
	EXPECT_EQ(Text(Prompt), TEXT("Close Door"));

	// The attacker still cannot close it: the lock shuts him out either way.
	SendUse(Session.Attacker);
	Session.Host.Step(30);
	EXPECT_EQ(Session.Take(Session.Attacker), TEXT("result Use NoPermission PD_Door"));
	EXPECT_TRUE(Session.ServerDoor->IsOpen());
	EXPECT_EQ(Session.DoorSoundsHeard(MachineA, false), 0);
}

TEST_F(TavrinRaidAccessNetwork, BeyondTheUseReachEvenTheDefendersRequestIsDroppedUnanswered)
{
	const float Reach = Session.Players[Session.Defender]->Builder->GetReach();
	struct FCase
	{
		float Distance;
		bool bOpens;
	};
	const FCase Cases[] = { { Reach + 200.5f, false }, { Reach + 199.5f, true } };
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Distance);
		Session.StandAt(Session.Defender, Case.Distance);
		ASSERT_NEAR(FVector::Dist(Session.Players[Session.Defender]->GetActorLocation(), Session.ServerDoor->GetActorLocation()), Case.Distance, 0.01f);
		SendUse(Session.Defender);
		Session.Host.Step(30);
		EXPECT_EQ(Session.Take(Session.Defender), TEXT(""));
		for (int32 Machine = 0; Machine < Session.Machines(); ++Machine)
		{
			EXPECT_EQ(Session.DoorOn(Machine)->IsOpen(), Case.bOpens) << Machine;
		}
		EXPECT_EQ(Session.DoorSoundsHeard(MachineB, true), Case.bOpens ? 1 : 0);
	}
}

TEST_F(TavrinRaidAccessNetwork, AClientsOwnCopyOpensNothingAndOnlyTheServerUsesTheDoor)
{
	ADoorProbe* CopyOnB = Session.DoorOn(MachineB);
	APawn* PawnOnB = Session.OwnPawn(Session.Defender);
	struct FOpenParms
	{
		bool bNewOpen;
	};
	struct FUseParms
	{
		APawn* Interactor;
	};
	struct FCase
	{
		const TCHAR* Name;
		TFunction<void()> Act;
	};
	const FCase Cases[] = {
		{ TEXT("a script's SetOpen"), [&]() { FOpenParms Parms{ true }; CopyOnB->ProcessEvent(CopyOnB->FindFunctionChecked(FName(TEXT("SetOpen"))), &Parms); } },
		{ TEXT("native SetOpen"), [&]() { CopyOnB->SetOpen(true); } },
		{ TEXT("a script's Use"), [&]() { FUseParms Parms{ PawnOnB }; CopyOnB->ProcessEvent(CopyOnB->FindFunctionChecked(FName(TEXT("Use"))), &Parms); } },
		{ TEXT("the usable component"), [&]() { CopyOnB->FindComponentByClass<UTavrinUsableComponent>()->SorvaneInteract(PawnOnB); } },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		Case.Act();
		EXPECT_FALSE(CopyOnB->IsOpen());
		EXPECT_FALSE(CopyOnB->IsActorTickEnabled());
		Session.Host.Step(5);
		EXPECT_FALSE(OpenAnywhere());
		EXPECT_EQ(OpenSoundsEverywhere(), 0);
	}

	// On the server the usable component admits the defender and not the attacker.
	UTavrinUsableComponent* OnServer = Session.ServerDoor->FindComponentByClass<UTavrinUsableComponent>();
	OnServer->SorvaneInteract(Session.Players[Session.Attacker]);
	EXPECT_FALSE(Session.ServerDoor->IsOpen());
	OnServer->SorvaneInteract(Session.Players[Session.Defender]);
	EXPECT_TRUE(Session.ServerDoor->IsOpen());
	Session.Host.Step(30);
	EXPECT_TRUE(CopyOnB->IsOpen());
	EXPECT_EQ(Session.DoorSoundsHeard(MachineB, true), 1);
}

TEST(TavrinRaidAccessListenNetwork, AListenHostHearsItsDoorAsItSwingsAndItsClientWhenTheStateArrives)
{
	FRaidSession Session(NM_ListenServer);
	ASSERT_TRUE(Session.BuildDefence());
	ASSERT_EQ(Session.MachineOf(Session.Defender), 0);
	const int32 Client = Session.MachineOf(Session.Attacker);
	UTavrinBuilderComponent* Host = Session.OwnBuilder(Session.Defender);
	Session.LookAt(Session.Defender, Session.Eyes(Session.Defender), Session.Leaf(0));
	Session.Host.Step(2);
	Session.Take(Session.Defender);

	// The host opens through his builder's aim; closing goes through the door's own use, as the
	// usable component runs it: both start on the host itself.
	struct FStep
	{
		bool bOpening;
		TFunction<void()> Act;
	};
	const FStep Steps[] = {
		{ true, [&]() { EXPECT_TRUE(Host->UseAimed()); } },
		{ false, [&]() { Session.ServerDoor->Use(Session.Players[Session.Defender]); } },
	};
	for (const FStep& Step : Steps)
	{
		SCOPED_TRACE(Step.bOpening ? "opening" : "closing");
		const int32 HostHeard = Session.DoorSoundsHeard(0, Step.bOpening);
		const int32 ClientHeard = Session.DoorSoundsHeard(Client, Step.bOpening);
		Step.Act();
		EXPECT_EQ(Session.ServerDoor->IsOpen(), Step.bOpening) << "the host's own request runs at once";
		EXPECT_EQ(Session.DoorSoundsHeard(0, Step.bOpening), HostHeard + 1) << "heard as it starts";
		EXPECT_EQ(Session.DoorSoundsHeard(Client, Step.bOpening), ClientHeard);
		Session.Host.Step(30);
		EXPECT_EQ(Session.DoorSoundsHeard(0, Step.bOpening), HostHeard + 1);
		EXPECT_EQ(Session.DoorSoundsHeard(Client, Step.bOpening), ClientHeard + 1);
		EXPECT_EQ(Session.DoorOn(Client)->IsOpen(), Step.bOpening);
		EXPECT_NEAR(Session.DoorOn(Client)->Hinge->GetRelativeRotation().Yaw, Step.bOpening ? 100.0f : 0.0f, 1e-3f);
		EXPECT_TRUE(Session.LockOn(Client)->GetActorLocation().Equals(Session.ServerLock->GetActorLocation(), 0.05f));
	}
	EXPECT_EQ(Session.Take(Session.Defender), TEXT(""));
}
