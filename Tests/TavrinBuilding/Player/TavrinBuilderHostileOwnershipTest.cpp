// What a modified client cannot do through the builder: act through another player's builder, give
// itself the server's switches, use the testing requests without the server's permission, get a
// damaged or cut call message applied in part, or crash its own machine with an answer naming
// something it cannot resolve.
#include "CoreMinimal.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinCodeLock.h"
#include "World/TavrinCodeLockComponent.h"
#include "World/TavrinWard.h"
#include "Data/TavrinBuildingTestUtils.h"
#include "TavrinBuilderHostileTestUtils.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

using namespace TavrinBuilderHostileTest;

namespace
{
	// Adds two counters to the base fixture's buildings. A call turned down by the network layer
	// raises Rejected and runs no body, while one that the builder refuses runs its body and
	// leaves Rejected alone. The tests use this to tell which of the two stopped a request.
	class TavrinBuilderHostileOwnership : public FHostileBuildingsTest
	{
	protected:
		// Sums over the server's builders of all players, so a call that ran under the wrong
		// player would be noticed as well.
		int32 ServerBodiesRun() const
		{
			int32 Count = 0;
			for (int32 Player = 0; Player < Players.Num(); ++Player)
			{
				Count += ServerBuilder(Player)->Arrived.Num();
			}
			return Count;
		}

		// A running total of the server's driver, so tests compare it with a value read
		// beforehand.
		int32 Rejected() const { return FNetTestAccess::GetRejectedCallCount(Driver(0)); }
	};

	// Writes the flag straight into the given copy by reflection, without sending ServerFreeBuild.
	// If the property is not found, the ASSERT leaves this helper alone and the calling test
	// continues.
	void SetFreeBuildProperty(UTavrinBuilderComponent* Builder, bool bFree)
	{
		const FBoolProperty* Property = FindFProperty<FBoolProperty>(UTavrinBuilderComponent::StaticClass(), TEXT("bFreeBuild"));
		ASSERT_NE(Property, nullptr);
		Property->SetPropertyValue_InContainer(Builder, bFree);
	}
}

// Each call is tried twice: first the ordinary way, which must not leave the sending machine, then
// put directly on the connection, where the server must turn it down exactly once. A last call on
// the sender's own builder shows that the route itself works.
TEST_P(TavrinBuilderHostileOwnership, ACallOnAnotherPlayersBuilderIsDroppedAndCounted)
{
	// With the server's permission on, so that every one of these would change something for its
	// owner.
	const FTestPermissionScope TestPermission(true);
	// The copy of Other's builder that lives on the sending machine, not the server's and not
	// Other's own.
	UHostileTestBuilder* Victim = Pawn(AttackerMachine(), Other)->Builder;
	struct FCase
	{
		const TCHAR* Function;
		// Filled in when its row runs, so lookups such as OnAttacker(Foreign) are made at that
		// moment and not while the table is built.
		TFunction<void(FCall&)> Fill;
	};
	// These are the eight server calls that the random damage test also records. A call added to
	// the builder is covered here once it has a row.
	const FCase Cases[] = {
		{ TEXT("ServerPlace"), [this](FCall& Call) { Call.Set(TEXT("Request"), GroundFoundation(3)); } },
		{ TEXT("ServerTool"), [this](FCall& Call) { Call.Set(TEXT("Mode"), ETavrinToolMode::Demolish).Set(TEXT("Building"), OnAttacker(Foreign)).Set(TEXT("PieceId"), ForeignId); } },
		{ TEXT("ServerUse"), [this](FCall& Call) { Call.Set(TEXT("Building"), OnAttacker(Foreign)).Set(TEXT("PieceId"), ForeignId); } },
		{ TEXT("ServerLockAction"), [](FCall& Call) { Call.Set(TEXT("Action"), ETavrinLockAction::EnterCode).Set(TEXT("Code"), FString(TEXT("1234"))); } },
		{ TEXT("ServerWardAction"), [](FCall& Call) { Call.Set(TEXT("Action"), ETavrinWardAction::Deposit).Set(TEXT("ItemId"), FName(TEXT("Wood"))).Set(TEXT("Count"), 10); } },
		{ TEXT("ServerFreeBuild"), [](FCall& Call) { Call.Set(TEXT("bFree"), true); } },
		{ TEXT("ServerSkipUpkeepTime"), [](FCall& Call) { Call.Set(TEXT("Hours"), 10.0f); } },
		{ TEXT("ServerTestResources"), [](FCall&) {} },
	};

	const FString Before = Snapshot();
	// Kept apart from the count inside the loop, so the end of the test can check the total over
	// all rows.
	const int32 RejectedAtStart = Rejected();
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Function);
		FCall Call(Victim, Case.Function);
		Case.Fill(Call);
		// The client's own callspace keeps a call on a builder it does not own at home.
		const int32 RejectedBefore = Rejected();
		// ProcessEvent is the route an ordinary call on the component takes, including the check
		// of where it should run.
		Victim->ProcessEvent(Call.GetFunction(), Call.Memory());
		Settle();
		EXPECT_EQ(Rejected(), RejectedBefore);
		// Past that check, as a modified client sends it: the server drops it and counts it.
		SendDirect(Other, Call);
		Settle();
		// Exactly one more: a call that was both dropped and run, or counted twice, would fail
		// here or on the next line.
		EXPECT_EQ(Rejected(), RejectedBefore + 1);
		EXPECT_EQ(ServerBodiesRun(), 0);
		// The body did not run on the sender's copy either, so the call was not quietly carried
		// out at home.
		EXPECT_TRUE(Victim->Arrived.IsEmpty());
		EXPECT_EQ(Answers->Total(), 0);
		EXPECT_EQ(BystanderAnswers(), 0);
		EXPECT_EQ(Snapshot(), Before);
	}

	// The same call on the attacker's own builder does run: the drops were for the owner.
	Send(TEXT("ServerSkipUpkeepTime"), [](FCall& Call) { Call.Set(TEXT("Hours"), 10.0f); });
	Settle();
	// The list holds this one call, so none of the eight before it ran late.
	EXPECT_EQ(ServerBuilder(Attacker)->Arrived, TArray<FString>({ TEXT("ServerSkipUpkeepTime") }));
	// One rejection for each of the eight rows and none for the last call, which went through.
	EXPECT_EQ(Rejected() - RejectedAtStart, (int32)UE_ARRAY_COUNT(Cases));
}

TEST_P(TavrinBuilderHostileOwnership, AnAnswerSentToTheServerIsDroppedAndCounted)
{
	// The three answers go from the server to the player; a client that sends one back, on its
	// own builder, tells the server nothing.
	struct FCase
	{
		const TCHAR* Function;
		TFunction<void(FCall&)> Fill;
	};
	// Each answer carries a result that would leave a trace if it ran. A cupboard refusal, for
	// instance, also becomes the builder's last message, which is read from the server's copy
	// below.
	const FCase Cases[] = {
		{ TEXT("ClientResult"), [this](FCall& Call) { Call.Set(TEXT("RequestId"), 1).Set(TEXT("Action"), ETavrinAction::Upgrade).Set(TEXT("Result"), ETavrinResult::Ok).Set(TEXT("Piece"), Foundation); } },
		{ TEXT("ClientLockResult"), [](FCall& Call) { Call.Set(TEXT("Action"), ETavrinLockAction::EnterCode).Set(TEXT("Result"), ETavrinLockResult::Ok); } },
		{ TEXT("ClientWardResult"), [](FCall& Call) { Call.Set(TEXT("Action"), ETavrinWardAction::Withdraw).Set(TEXT("Result"), ETavrinResult::NoPermission); } },
	};
	// Listens on the server's builder, as Answers does on the sender's, to catch an event raised
	// by an answer that ran there.
	UHostileAnswerListener* OnServer = NewObject<UHostileAnswerListener>();
	OnServer->Listen(ServerBuilder(Attacker));
	const FString Before = Snapshot();
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Function);
		FCall Call(OwnBuilder(Attacker), Case.Function);
		Case.Fill(Call);
		const int32 RejectedBefore = Rejected();
		// The builder is the sender's own, so ownership is not what stops the call. It is dropped
		// because a call meant for the client came in at the server.
		SendDirect(Attacker, Call);
		Settle();
		EXPECT_EQ(Rejected(), RejectedBefore + 1);
	}
	EXPECT_EQ(OnServer->Total(), 0);
	EXPECT_TRUE(ServerBuilder(Attacker)->Results.IsEmpty());
	float Age = 0.0f;
	bool bSuccess = false;
	EXPECT_TRUE(ServerBuilder(Attacker)->GetLastMessage(Age, bSuccess).IsEmpty());
	// The sender's side stays quiet as well: nothing came back and the answer did not run there.
	EXPECT_EQ(Answers->Total(), 0);
	EXPECT_EQ(BystanderAnswers(), 0);
	EXPECT_EQ(Snapshot(), Before);
}

TEST_P(TavrinBuilderHostileOwnership, TheTestingRequestsWithoutTheServersPermissionDoNothingAndOnlyTestResourcesAnswers)
{
	const FTestPermissionScope NoTestPermission(false);
	// The client gives itself the permission on its own copy: the server reads its own.
	OwnBuilder(Attacker)->bAllowTestResources = true;
	const FString Before = Snapshot();
	Send(TEXT("ServerFreeBuild"), [](FCall& Call) { Call.Set(TEXT("bFree"), true); });
	Send(TEXT("ServerSkipUpkeepTime"), [](FCall& Call) { Call.Set(TEXT("Hours"), 100.0f); });
	Send(TEXT("ServerTestResources"), [](FCall&) {});
	Settle();

	// In contrast to calls on another player's builder, all three bodies ran, in the order sent.
	// The refusal is therefore the builder's own decision and not a rejection by the network
	// layer.
	EXPECT_EQ(ServerBuilder(Attacker)->Arrived, TArray<FString>({ TEXT("ServerFreeBuild"), TEXT("ServerSkipUpkeepTime"), TEXT("ServerTestResources") }));
	EXPECT_FALSE(ServerBuilder(Attacker)->IsFreeBuild());
	EXPECT_EQ(Snapshot(), Before);
	ASSERT_EQ(Answers->ActionAnswers.Num(), 1);
	// ServerTestResources reports its refusal as a Use answer without a piece. The other two
	// requests are refused in silence, which is why a single answer is expected for three
	// requests.
	EXPECT_EQ(Answers->ActionAnswers[0].Action, ETavrinAction::Use);
	EXPECT_EQ(Answers->ActionAnswers[0].Result, ETavrinResult::NoPermission);
	EXPECT_EQ(Answers->ActionAnswers[0].Piece, nullptr);
	EXPECT_EQ(Answers->Total(), 1);
	EXPECT_EQ(BystanderAnswers(), 0);

	// With the builder's own permission, set where it counts, free build is switched on, unanswered.
	ServerBuilder(Attacker)->bAllowTestResources = true;
	Send(TEXT("ServerFreeBuild"), [](FCall& Call) { Call.Set(TEXT("bFree"), true); });
	Settle();
	// The general permission is still off at this point, so the flag on the server's builder is
	// enough by itself.
	EXPECT_TRUE(ServerBuilder(Attacker)->IsFreeBuild());
	// No answer announces the switch; the sender's copy shows it because the server's state
	// reached it.
	EXPECT_TRUE(OwnBuilder(Attacker)->IsFreeBuild());
	EXPECT_EQ(Answers->Total(), 1);
}

TEST_P(TavrinBuilderHostileOwnership, SkippedUpkeepHoursOutsideTheirRangeAreClampedAndNothingIsAnswered)
{
	// Without the permission every row would leave the clock alone, and the rows that expect 0
	// would pass without testing the range.
	const FTestPermissionScope TestPermission(true);
	const float NaN = std::numeric_limits<float>::quiet_NaN();
	const float Inf = std::numeric_limits<float>::infinity();
	struct FCase
	{
		const char* Name;
		float Hours;
		double ExpectedHours;
	};
	// Values that are not finite count as no time at all, so +Inf gives 0 and not the upper limit.
	// A finite value that is too large is cut to 240 hours, as 1e30 shows.
	const FCase Cases[] = {
		{ "NaN", NaN, 0.0 },
		{ "+Inf", Inf, 0.0 },
		{ "-Inf", -Inf, 0.0 },
		{ "-5", -5.0f, 0.0 },
		{ "1e30", 1e30f, 240.0 },
		{ "2.5", 2.5f, 2.5 },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		// Read anew for every row because the skipped time adds up. The 1e30 row moves the clock
		// by 864000 seconds, and the 2.5 row then adds 9000 on top of that.
		const double Offset = Subsystem(0)->GetUpkeepClockOffset();
		Send(TEXT("ServerSkipUpkeepTime"), [&Case](FCall& Call) { Call.Set(TEXT("Hours"), Case.Hours); });
		Settle();
		const double Now = Subsystem(0)->GetUpkeepClockOffset();
		// Once NaN got into the offset it would spread to every later sum, so the test stops here
		// and does not report the remaining rows as failures too.
		ASSERT_FALSE(FMath::IsNaN(Now));
		EXPECT_NEAR(Now - Offset, Case.ExpectedHours * 3600.0, 1e-6);
	}
	EXPECT_EQ(ServerBuilder(Attacker)->Arrived.Num(), (int32)UE_ARRAY_COUNT(Cases));
	EXPECT_EQ(Answers->Total(), 0);
	EXPECT_EQ(BystanderAnswers(), 0);
}

// The sender changes its own copy in every way the builder offers, and the test then looks at the
// same builder on the other machines. Afterwards it sends requests that would succeed if the
// server believed any of those changes.
TEST_P(TavrinBuilderHostileOwnership, AClientsEditsOfItsOwnBuilderReachNoOtherMachineAndGrantNothing)
{
	const FTestPermissionScope NoTestPermission(false);
	UHostileTestBuilder* Mine = OwnBuilder(Attacker);
	const FTavrinBuilderId OwnerOfForeign = IdOf(Other);
	// An empty id would make the override below the same as the untouched value expected on the
	// other machines, and the check would prove nothing.
	ASSERT_FALSE(OwnerOfForeign.PlayerId.IsEmpty());
	// Every switch the server keeps, set on the client's own copy; and its own selection.
	SetFreeBuildProperty(Mine, true);
	// Any value other than -1 will do, as -1 is what the other machines are expected to keep.
	Mine->TeamId = 77;
	Mine->PlayerIdOverride = OwnerOfForeign.PlayerId;
	Mine->bAllowTestResources = true;
	Mine->SetBuildMode(true);
	Mine->SelectPiece(Wall);
	Mine->SetToolMode(ETavrinToolMode::Demolish);
	Mine->SetTier(2);
	Mine->OpenWheel();
	// This one does go to the server as a real request. Its predicted piece exists on the sending
	// machine at once, before any answer.
	Mine->PlaceRequest(GroundFoundation(0));
	// Proves that the changes took hold locally. Otherwise the loop below would pass because there
	// was nothing to spread.
	ASSERT_TRUE(Mine->IsWheelOpen());
	ASSERT_EQ(Mine->ReadPredictedPieces().Num(), 1);
	Settle();

	for (int32 Machine = 0; Machine < Machines(); ++Machine)
	{
		// The sender's own machine is left out because its copy does carry the changes.
		if (Machine == AttackerMachine())
		{
			continue;
		}
		SCOPED_TRACE(testing::Message() << "machine " << Machine);
		// The copy of the sender's builder on this machine; for machine 0 that is the server's,
		// whose values decide.
		const UTavrinBuilderComponent* Copy = Pawn(Machine, Attacker)->Builder;
		EXPECT_FALSE(Copy->IsFreeBuild());
		EXPECT_EQ(Copy->TeamId, -1);
		EXPECT_TRUE(Copy->PlayerIdOverride.IsEmpty());
		EXPECT_FALSE(Copy->bAllowTestResources);
		EXPECT_FALSE(Copy->IsInBuildMode());
		EXPECT_NE(Copy->GetSelectedPiece(), Wall);
		EXPECT_EQ(Copy->GetToolMode(), ETavrinToolMode::Place);
		EXPECT_EQ(Copy->GetSelectedTier(), 0);
		EXPECT_FALSE(Copy->IsWheelOpen());
		EXPECT_TRUE(Cast<UHostileTestBuilder>(Copy)->ReadPredictedPieces().IsEmpty());
	}

	// Acting under the owner's name on the owner's building: the server knows better.
	const FString Before = Snapshot();
	// The placement above may already have been answered, so the new answers are counted from
	// here.
	const int32 First = Answers->ActionAnswers.Num();
	Send(TEXT("ServerTool"), [this](FCall& Call) { Call.Set(TEXT("Mode"), ETavrinToolMode::Demolish).Set(TEXT("Building"), OnAttacker(Foreign)).Set(TEXT("PieceId"), ForeignId); });
	Send(TEXT("ServerTool"), [this](FCall& Call) { Call.Set(TEXT("Mode"), ETavrinToolMode::Upgrade).Set(TEXT("Building"), OnAttacker(Foreign)).Set(TEXT("PieceId"), ForeignId).Set(TEXT("TargetTier"), 1); });
	Send(TEXT("ServerFreeBuild"), [](FCall& Call) { Call.Set(TEXT("bFree"), true); });
	Send(TEXT("ServerTestResources"), [](FCall&) {});
	Settle();

	// Four requests but three answers, since ServerFreeBuild is refused in silence. The answers
	// are read in the order of the requests: demolish, upgrade, test resources.
	ASSERT_EQ(Answers->ActionAnswers.Num(), First + 3);
	EXPECT_EQ(Answers->ActionAnswers[First].Action, ETavrinAction::Demolish);
	EXPECT_EQ(Answers->ActionAnswers[First].Result, ETavrinResult::NoPermission);
	EXPECT_EQ(Answers->ActionAnswers[First + 1].Action, ETavrinAction::Upgrade);
	EXPECT_EQ(Answers->ActionAnswers[First + 1].Result, ETavrinResult::NoPermission);
	EXPECT_EQ(Answers->ActionAnswers[First + 2].Action, ETavrinAction::Use);
	EXPECT_EQ(Answers->ActionAnswers[First + 2].Result, ETavrinResult::NoPermission);
	EXPECT_FALSE(ServerBuilder(Attacker)->IsFreeBuild());
	EXPECT_EQ(Snapshot(), Before);
	EXPECT_EQ(BystanderAnswers(), 0);
}

// Records one real placement packet and feeds altered copies of it into the server's end of the
// connection. The intact packet is fed last, to show that the connection still works and that the
// earlier refusals came from the damage.
TEST_P(TavrinBuilderHostileOwnership, ADamagedOrCutCallMessageIsRejectedWholeAndAppliesNothing)
{
	// One accepted placement first, so that the recorded packet names the piece by an id this
	// connection already knows and carries the one call alone.
	Send(TEXT("ServerPlace"), [this](FCall& Call) { Call.Set(TEXT("Request"), GroundFoundation(1)); });
	Settle();
	ASSERT_EQ(OwnBuilder(Attacker)->Results.Num(), 1);
	ASSERT_EQ(OwnBuilder(Attacker)->Results[0].Result, ETavrinResult::Ok);

	UNetConnection* ClientSide = Driver(AttackerMachine())->GetServerConnection();
	FNetTestAccess::SetRecordSentPackets(ClientSide, true);
	FTavrinPlaceRequest Second = GroundFoundation(2);
	// Moved 400 units along -Y from OpenGround, because it must be accepted next to the first
	// foundation. The replay at the end counts on this spot being taken.
	Second.Location = OpenGround + FVector(0.0f, -400.0f, 0.0f);
	Send(TEXT("ServerPlace"), [&Second](FCall& Call) { Call.Set(TEXT("Request"), Second); });
	Settle();
	FNetTestAccess::SetRecordSentPackets(ClientSide, false);
	const TArray<TArray<uint8>> Log = FNetTestAccess::GetSentPacketLog(ClientSide);
	// A single packet must have been recorded, or the cuts below would be made to something other
	// than the placement.
	ASSERT_EQ(Log.Num(), 1);
	const TArray<uint8> Packet = Log[0];
	ASSERT_EQ(OwnBuilder(Attacker)->Results.Num(), 2);
	ASSERT_EQ(OwnBuilder(Attacker)->Results[1].Result, ETavrinResult::Ok);

	UNetConnection* ServerSide = AttackerConnection();
	// Puts the bytes in the server's incoming queue as if they had just arrived and has the driver
	// read them at once. Returns true if the driver counted a rejected packet, so each call gives
	// a verdict on its own bytes.
	auto Feed = [&](const TArray<uint8>& Bytes)
	{
		const int32 RejectedBefore = FNetTestAccess::GetRejectedPacketCount(Driver(0));
		FNetTestAccess::GetIncomingPackets(ServerSide).Add(Bytes);
		Driver(0)->TickDispatch();
		return FNetTestAccess::GetRejectedPacketCount(Driver(0)) > RejectedBefore;
	};

	const FString Before = Snapshot();
	const int32 Arrived = ServerBuilder(Attacker)->Arrived.Num();
	// Tries every length from 1 byte up to one byte short of the whole. A packet of 40 bytes, for
	// example, gives 39 cuts, and each must be rejected wherever it falls within a field.
	for (int32 Length = 1; Length < Packet.Num(); ++Length)
	{
		TArray<uint8> Cut(Packet.GetData(), Length);
		EXPECT_TRUE(Feed(Cut)) << "cut to " << Length << " of " << Packet.Num();
	}
	// A whole call followed by a cut copy of itself, or by a byte no message starts with: the
	// whole call is not applied either.
	TArray<uint8> WholeThenCut = Packet;
	// Leaves off just the last byte of the second copy, so the damage shows at the very end, after
	// a complete call has been read.
	WholeThenCut.Append(Packet.GetData(), Packet.Num() - 1);
	EXPECT_TRUE(Feed(WholeThenCut));
	TArray<uint8> WholeThenGarbage = Packet;
	WholeThenGarbage.Add(0x7f);
	EXPECT_TRUE(Feed(WholeThenGarbage));
	// Gives the world time to act before the checks, so a call that was applied after all, or an
	// answer to it, would be seen.
	Settle();
	EXPECT_EQ(ServerBuilder(Attacker)->Arrived.Num(), Arrived);
	EXPECT_EQ(OwnBuilder(Attacker)->Results.Num(), 2);
	EXPECT_EQ(Snapshot(), Before);

	// The intact packet, replayed, is judged like any request: the spot is taken, nothing charged.
	EXPECT_FALSE(Feed(Packet));
	Settle();
	EXPECT_EQ(ServerBuilder(Attacker)->Arrived.Num(), Arrived + 1);
	ASSERT_EQ(OwnBuilder(Attacker)->Results.Num(), 3);
	// The replay carries the same request id as the original and is still judged afresh: the
	// answer repeats id 2, but with Blocked where the first one had Ok.
	EXPECT_EQ(OwnBuilder(Attacker)->Results[2].RequestId, 2);
	EXPECT_EQ(OwnBuilder(Attacker)->Results[2].Result, ETavrinResult::Blocked);
	EXPECT_EQ(Snapshot(), Before);
}

TEST_P(TavrinBuilderHostileOwnership, AnAnswerNamingAPieceTheClientCannotLoadIsHandledAsNoPiece)
{
	// Answers name the piece the server read; here the attacker's machine cannot load it.
	FNetTestAccess::MakeAssetPathUnavailable(Driver(AttackerMachine()), Foundation->GetPathName());
	// Both requests lead to answers that name the foundation: one upgrades an existing piece, the
	// other places a new one.
	Send(TEXT("ServerTool"), [this](FCall& Call) { Call.Set(TEXT("Mode"), ETavrinToolMode::Upgrade).Set(TEXT("Building"), OnAttacker(Own)).Set(TEXT("PieceId"), OwnId).Set(TEXT("TargetTier"), 1); });
	Send(TEXT("ServerPlace"), [this](FCall& Call) { Call.Set(TEXT("Request"), GroundFoundation(4)); });
	Settle();

	const TArray<UHostileTestBuilder::FResult>& Results = OwnBuilder(Attacker)->Results;
	ASSERT_EQ(Results.Num(), 2);
	EXPECT_EQ(Results[0].Action, ETavrinAction::Upgrade);
	EXPECT_EQ(Results[0].Result, ETavrinResult::Ok);
	// The reference arrives as null while action, result and request id come through intact, so
	// code that handles an answer must accept a success without a piece.
	EXPECT_EQ(Results[0].Piece, nullptr);
	EXPECT_EQ(Results[1].RequestId, 4);
	EXPECT_EQ(Results[1].Result, ETavrinResult::Ok);
	EXPECT_EQ(Results[1].Piece, nullptr);
	ASSERT_EQ(Answers->ActionAnswers.Num(), 2);
	float Age = 0.0f;
	bool bSuccess = false;
	OwnBuilder(Attacker)->GetLastMessage(Age, bSuccess);
	EXPECT_TRUE(bSuccess);
	// The upgrade took effect on the server; what the client cannot load affects its view of the
	// answer and nothing else.
	EXPECT_EQ(Own->FindPiece(OwnId)->Tier, 1);
	FNetTestAccess::ReleaseAssetPath(Driver(AttackerMachine()), Foundation->GetPathName());
}

TEST_P(TavrinBuilderHostileOwnership, ALockAnswerNamingALockTheClientHasNotOpenedArrivesAsNoLock)
{
	int32 LockId = 0;
	// Near enough for the code to be judged: the answer expected below is WrongCode, not TooFar.
	ATavrinBuilding* LockBuilding = SpawnBuilding(Other, LockPiece(), FVector(-300.0f, -300.0f, 0.0f), LockId);
	ASSERT_NE(LockBuilding, nullptr);
	ATavrinCodeLock* Lock = Cast<ATavrinCodeLock>(LockBuilding->GetPieceActor(LockId));
	ASSERT_NE(Lock, nullptr);
	// Never opened on the attacker's machine.
	FNetTestAccess::HoldActor(AttackerConnection(), Lock);
	Lock->Lock->SetCodeDirect(TEXT("1234"));
	// The hold above has to be in place before this, because settling would otherwise bring the
	// lock to the sender's machine.
	Settle();
	ASSERT_EQ(Copy(AttackerMachine(), Lock), nullptr);

	// The request runs on the server as the attacker's; its answer names the lock.
	FCall Call(ServerBuilder(Attacker), TEXT("ServerLockAction"));
	// Built on the server's builder with the server's lock, since the sender has no copy to name.
	// ProcessEvent then runs the body right there, and the answer alone travels over the network.
	Call.Set(TEXT("Lock"), Lock->Lock).Set(TEXT("Action"), ETavrinLockAction::EnterCode).Set(TEXT("Code"), FString(TEXT("0000")));
	ServerBuilder(Attacker)->ProcessEvent(Call.GetFunction(), Call.Memory());
	Settle();

	ASSERT_EQ(Answers->LockAnswers.Num(), 1);
	// The lock cannot be resolved and becomes null, while the action and the result beside it are
	// still correct.
	EXPECT_EQ(Answers->LockAnswers[0].Lock, nullptr);
	EXPECT_EQ(Answers->LockAnswers[0].Action, ETavrinLockAction::EnterCode);
	EXPECT_EQ(Answers->LockAnswers[0].Result, ETavrinLockResult::WrongCode);
	EXPECT_EQ(BystanderAnswers(), 0);
	FNetTestAccess::ReleaseActor(AttackerConnection(), Lock);
}

// Takes one valid packet of each of the eight calls, damages copies of them at random and feeds
// them to the server. Which ones survive is not predicted, so the end checks rules that must hold
// for any outcome: no negative counts, a clock that is a number, equal worlds and a server that
// still answers.
TEST_P(TavrinBuilderHostileOwnership, RandomlyDamagedCallsLeaveTheServerWorkingAndEveryMachineAgreeing)
{
	// With the permission on, damaged time skips and test resource calls can change something too,
	// which puts more of the server's state under test.
	const FTestPermissionScope TestPermission(true);
	int32 WardId = 0;
	ATavrinBuilding* WardBuilding = SpawnBuilding(Attacker, TavrinPlacementNetworkTest::LoadPiece(TEXT("PD_ToolCupboard")), FVector(0.0f, -600.0f, 0.0f), WardId);
	ATavrinWard* Ward = Cast<ATavrinWard>(WardBuilding->GetPieceActor(WardId));
	ASSERT_NE(Ward, nullptr);
	// The right and the stock let damaged cupboard requests get past the first refusals and reach
	// the code that moves items.
	Ward->Authorize(IdOf(Attacker).PlayerId);
	Ward->AddStored(FName(TEXT("Wood")), 100);
	int32 LockId = 0;
	ATavrinBuilding* LockBuilding = SpawnBuilding(Other, LockPiece(), FVector(-300.0f, -300.0f, 0.0f), LockId);
	ATavrinCodeLock* Lock = Cast<ATavrinCodeLock>(LockBuilding->GetPieceActor(LockId));
	ASSERT_NE(Lock, nullptr);
	Lock->Lock->SetCodeDirect(TEXT("1234"));
	Settle();
	ATavrinWard* WardCopy = Copy(AttackerMachine(), Ward);
	ATavrinCodeLock* LockCopy = Copy(AttackerMachine(), Lock);
	ASSERT_NE(WardCopy, nullptr);
	ASSERT_NE(LockCopy, nullptr);

	// One well-formed packet of every call, as the attacker's machine sends it.
	UNetConnection* ClientSide = Driver(AttackerMachine())->GetServerConnection();
	// Every Send below is followed by its own Settle, so each call leaves in a packet of its own.
	// Sending two together would give fewer than the eight packets expected afterwards.
	FNetTestAccess::SetRecordSentPackets(ClientSide, true);
	Send(TEXT("ServerPlace"), [this](FCall& Call) { Call.Set(TEXT("Request"), GroundFoundation(1)); });
	Settle();
	Send(TEXT("ServerTool"), [this](FCall& Call) { Call.Set(TEXT("Mode"), ETavrinToolMode::Upgrade).Set(TEXT("Building"), OnAttacker(Own)).Set(TEXT("PieceId"), OwnId).Set(TEXT("TargetTier"), 1); });
	Settle();
	Send(TEXT("ServerUse"), [this](FCall& Call) { Call.Set(TEXT("Building"), OnAttacker(Own)).Set(TEXT("PieceId"), OwnId); });
	Settle();
	Send(TEXT("ServerLockAction"), [LockCopy](FCall& Call) { Call.Set(TEXT("Lock"), LockCopy->Lock).Set(TEXT("Action"), ETavrinLockAction::EnterCode).Set(TEXT("Code"), FString(TEXT("0000"))); });
	Settle();
	Send(TEXT("ServerWardAction"), [WardCopy](FCall& Call) { Call.Set(TEXT("Ward"), WardCopy).Set(TEXT("Action"), ETavrinWardAction::Deposit).Set(TEXT("ItemId"), FName(TEXT("Wood"))).Set(TEXT("Count"), 10); });
	Settle();
	Send(TEXT("ServerFreeBuild"), [](FCall& Call) { Call.Set(TEXT("bFree"), false); });
	Settle();
	Send(TEXT("ServerSkipUpkeepTime"), [](FCall& Call) { Call.Set(TEXT("Hours"), 0.5f); });
	Settle();
	Send(TEXT("ServerTestResources"), [](FCall&) {});
	Settle();
	FNetTestAccess::SetRecordSentPackets(ClientSide, false);
	const TArray<TArray<uint8>> Seeds = FNetTestAccess::GetSentPacketLog(ClientSide);
	ASSERT_EQ(Seeds.Num(), 8);
	ASSERT_EQ(ServerBuilder(Attacker)->Arrived.Num(), 8);

	// A fixed seed repeats the same damage on each run with the same standard library, so a
	// failure can be reproduced.
	std::mt19937 Random(20261219u);
	std::uniform_int_distribution<int> Byte(0, 255);
	UNetConnection* ServerSide = AttackerConnection();
	int32 Accepted = 0;
	for (int32 Round = 0; Round < 1200; ++Round)
	{
		// Goes through the eight packets in turn, so 1200 rounds give each of them 150 damaged
		// copies.
		TArray<uint8> Packet = Seeds[Round % Seeds.Num()];
		std::uniform_int_distribution<int> At(0, Packet.Num() - 1);
		switch (std::uniform_int_distribution<int>(0, 3)(Random))
		{
		case 0:
			// Overwrites one to four bytes. The same position may be drawn twice and a byte may
			// get its old value again, so a packet can come out unchanged.
			for (int Flip = std::uniform_int_distribution<int>(1, 4)(Random); Flip > 0; --Flip)
			{
				Packet[At(Random)] = (uint8)Byte(Random);
			}
			break;
		case 1:
			// Flips a single bit, which does change the packet, by as little as possible.
			Packet[At(Random)] ^= (uint8)(1u << std::uniform_int_distribution<int>(0, 7)(Random));
			break;
		case 2:
			// The new length lies between 0 and one less than the old, so the packet gets shorter
			// and may end up empty.
			Packet.SetNum(At(Random));
			break;
		default:
			Packet.Add((uint8)Byte(Random));
			break;
		}
		const int32 RejectedBefore = FNetTestAccess::GetRejectedPacketCount(Driver(0));
		FNetTestAccess::GetIncomingPackets(ServerSide).Add(MoveTemp(Packet));
		Driver(0)->TickDispatch();
		// Counts a packet as accepted when the driver's total of rejected packets did not move. At
		// least one is required, or the damage would have tested the parser and none of the
		// request handling.
		Accepted += FNetTestAccess::GetRejectedPacketCount(Driver(0)) == RejectedBefore ? 1 : 0;
		// True in rounds 99, 199 and so on up to 1199, twelve times in all. The steps let the
		// machines run in between, so changes are sent out along the way and not in one go at the
		// end.
		if (Round % 100 == 99)
		{
			Host.Step();
		}
	}
	Settle();
	// Some damage leaves a well-formed call that means something else: judged like any other.
	EXPECT_GT(Accepted, 0);

	for (const AHostileTestPawn* Player : Players)
	{
		for (const FTavrinItemCost& Line : Player->Resources->GetResources())
		{
			EXPECT_GE(Line.Count, 0) << *Line.ItemId.ToString();
		}
	}
	for (const FTavrinItemCost& Line : Ward->GetStored())
	{
		EXPECT_GE(Line.Count, 0) << *Line.ItemId.ToString();
	}
	EXPECT_FALSE(FMath::IsNaN(Subsystem(0)->GetUpkeepClockOffset()));
	// Machine 0 is the server and serves as the measure, so the loop starts at 1. The Settle above
	// must come first, for the clients to catch up.
	for (int32 Machine = 1; Machine < Machines(); ++Machine)
	{
		EXPECT_EQ(UTavrinBuildingLibrary::GetWorldChecksum(World(Machine)), UTavrinBuildingLibrary::GetWorldChecksum(World(0))) << "machine " << Machine;
	}

	// The server still answers the attacker's well-formed requests, in order.
	const int32 Answered = OwnBuilder(Attacker)->Results.Num();
	// A spot away from the buildings spawned in this test, with the pawn 300 units from it along Y
	// and 20 below. The id 99 differs from the recorded placement's 1, which makes this answer
	// easy to recognise as the last one.
	FTavrinPlaceRequest Fresh = GroundFoundation(99);
	Fresh.Location = FVector(-2000.0f, 2000.0f, 20.0f);
	MovePawn(Attacker, FVector(-2000.0f, 1700.0f, 0.0f));
	Send(TEXT("ServerPlace"), [&Fresh](FCall& Call) { Call.Set(TEXT("Request"), Fresh); });
	Settle();
	ASSERT_GT(OwnBuilder(Attacker)->Results.Num(), Answered);
	EXPECT_EQ(OwnBuilder(Attacker)->Results.Last().RequestId, 99);
	EXPECT_EQ(OwnBuilder(Attacker)->Results.Last().Result, ETavrinResult::Ok);
}

INSTANTIATE_TEST_SUITE_P(Topologies, TavrinBuilderHostileOwnership, ::testing::ValuesIn(Topologies), TopologyName);
