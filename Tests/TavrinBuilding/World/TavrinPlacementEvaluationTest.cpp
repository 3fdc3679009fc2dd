// The one evaluation every placement passes: its fixed order (the first failing test answers),
// reach, build rights and the tool-cupboard rules, the spacing of code locks, and the cupboard
// responsible for a location. Nothing but the placement's Stability may change.
#include "CoreMinimal.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinSettings.h"
#include "Player/TavrinPredictedPiece.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinPlacementRecords.h"
#include "World/TavrinWard.h"
#include "TestScriptClass.h"
#include "TavrinEvaluationTestUtils.h"
#include "TavrinWardTestUtils.h"

#include <gtest/gtest.h>

#include <string>

using namespace TavrinEvaluationTest;
using TavrinWardTest::Who;

namespace
{
	const FName Wood(TEXT("Wood"));
	const FName Stone(TEXT("Stone"));

	// Shared ground for the tests below. SetUp builds one small world with a single owned
	// building, and the tests add cupboards, buildings or pieces and then ask the subsystem. Piece
	// sizes are half extents: the foundation's 50 puts its top at Z 50 when its centre is at the
	// origin.
	class TavrinPlacementEvaluation : public ::testing::Test
	{
	protected:
		TavrinBuildingTest::FWorld World;
		// Tests write through this to switch the cupboard rules and the stability limit. A value
		// stays until it is written again, so loops that vary a switch set it on each pass.
		FSettingsScope Settings;
		UTavrinBuildingSubsystem* Subsystem = nullptr;
		// Owned by "Me" of team 1, with a grounded foundation at the origin (top face at Z 50).
		ATavrinBuilding* Mine = nullptr;
		UTavrinPieceDefinition* Foundation = nullptr;
		// Costs 10 wood; resting on the foundation its centre is at Z 200.
		UTavrinPieceDefinition* Wall = nullptr;
		// Places a tool cupboard of the default class, radius 1800.
		UTavrinPieceDefinition* Cupboard = nullptr;

		// A fatal failure here keeps the test body from running, so tests may use Subsystem and
		// Mine without checking them again.
		void SetUp() override
		{
			Subsystem = UTavrinBuildingSubsystem::Get(World.Get());
			ASSERT_NE(Subsystem, nullptr);
			Foundation = Piece(TEXT("PD_EvalFoundation"), FVector(150.0f, 150.0f, 50.0f));
			Foundation->bIsFoundation = true;
			// Half height 150 on a top face at Z 50 gives a centre at 50 + 150 = 200, the height
			// the tests use for a wall at rest.
			Wall = Piece(TEXT("PD_EvalWall"), FVector(150.0f, 10.0f, 150.0f));
			FTavrinItemCost Cost;
			Cost.ItemId = Wood;
			Cost.Count = 10;
			Wall->Tiers[0].Cost.Add(Cost);
			Cupboard = Piece(TEXT("PD_EvalCupboard"), FVector(20.0f, 20.0f, 40.0f));
			Cupboard->ActorClass = ATavrinWard::StaticClass();
			Mine = Building(FVector(0.0f, 0.0f, 0.0f), TEXT("Me"), 1);
			ASSERT_GT(Place(Mine, Foundation, FVector(0.0f, 0.0f, 0.0f), true), 0);
		}

		// The new building has an owner and a team but no pieces yet, so it cannot block or
		// support anything until a test places something on it.
		ATavrinBuilding* Building(const FVector& Location, const TCHAR* OwnerId, int32 Team)
		{
			ATavrinBuilding* Made = World.SpawnBuilding(Location);
			Made->SetOwnerInfo(OwnerId, Team);
			return Made;
		}

		// A cupboard on no building that lists the given players.
		ATavrinWard* LooseWard(const FVector& Location, const TArray<FString>& Listed)
		{
			ATavrinWard* Ward = World.Get()->SpawnActor<ATavrinWard>(Location, FRotator(0.0f, 0.0f, 0.0f));
			for (const FString& Id : Listed)
			{
				Ward->Authorize(Id);
			}
			return Ward;
		}

		// A cupboard placed as a piece of the building.
		ATavrinWard* WardOn(ATavrinBuilding* On, const FVector& Location)
		{
			// The cupboard is reached through the piece's actor, which exists because the
			// definition names an ActorClass. The cast gives null when there is no such actor, so
			// a caller that cannot rule this out has to check.
			const int32 Id = Place(On, Cupboard, Location, true);
			return Cast<ATavrinWard>(On->GetPieceActor(Id));
		}

		ETavrinResult Rights(UTavrinPieceDefinition* Definition, const FVector& Location, ATavrinBuilding* On, const FTavrinBuilderId& By) const
		{
			// Asks for the rights step alone. Reach, overlap and support are not judged here,
			// which is why the cases that use this may name spots in empty air, far from the
			// building they pass.
			return Subsystem->CheckPlacementRights(At(Definition, Location, On), By);
		}

		// Placement is taken by reference because the evaluation writes its Stability into the
		// caller's record. The answer itself comes back as the return value.
		ETavrinResult Evaluate(FTavrinPlacement& Placement, const FTavrinPlacementContext& Context) const
		{
			return Subsystem->EvaluatePlacement(Placement, Context, TArray<UPrimitiveComponent*>());
		}
	};

	// What a failed or passed evaluation must have left as it was.
	void ExpectSameApartFromStability(const FTavrinPlacement& Before, const FTavrinPlacement& After, const std::string& Name)
	{
		EXPECT_EQ(After.Piece, Before.Piece) << Name;
		EXPECT_EQ(After.Tier, Before.Tier) << Name;
		EXPECT_EQ(After.Kind, Before.Kind) << Name;
		// Tolerance 0 demands the very same transform, so an evaluation that snapped or rounded
		// the placement, however slightly, would fail here.
		EXPECT_TRUE(After.Transform.Equals(Before.Transform, 0.0f)) << Name;
		EXPECT_EQ(After.Building, Before.Building) << Name;
		EXPECT_EQ(After.AttachedTo, Before.AttachedTo) << Name;
		EXPECT_EQ(After.Stilts, Before.Stilts) << Name;
		EXPECT_EQ(After.bGrounded, Before.bGrounded) << Name;
		// The evaluation returns its answer and leaves this field alone. Run sets it to Pending
		// beforehand, so a written answer would show as a difference.
		EXPECT_EQ(After.Result, Before.Result) << Name;
	}
}

TEST_F(TavrinPlacementEvaluation, TheFirstFailingTestAnswersAndOnlyStabilityChanges)
{
	// Owned by another player of another team, so naming it in a placement is what makes the
	// NoPermission fault. It stays empty throughout.
	ATavrinBuilding* Theirs = Building(FVector(0.0f, 5000.0f, 0.0f), TEXT("Stranger"), 2);
	// From here to a wall centred at Z 200 is about 316 units, and about 424 to the floating one
	// at Z 400, both within the reach of 650. The other actor stands about 5000 away.
	AActor* Near = ActorAt(World.Get(), FVector(0.0f, -300.0f, 100.0f));
	AActor* Far = ActorAt(World.Get(), FVector(0.0f, -5000.0f, 100.0f));
	UFakeInventoryAdapter* Rich = NewObject<UFakeInventoryAdapter>();
	// 100 wood against a cost of 10 passes the cost test. The other adapter has no entry at all
	// and so fails it.
	Rich->Counts.Add(Wood, 100);
	UFakeInventoryAdapter* Broke = NewObject<UFakeInventoryAdapter>();
	// A stranger's cupboard over the wall: it protects only while cupboards block others, and
	// never authorizes "Me" where one is required.
	LooseWard(FVector(0.0f, 0.0f, 200.0f), { TEXT("Stranger") });

	// The order of these values is the order in which the evaluation runs its tests. The loop
	// below relies on it, and each value is also the index of its result in Answers, so a new
	// fault has to go at the same position in both.
	enum EFault
	{
		NoPiece,
		TooFar,
		NoPermission,
		ProtectedArea,
		NeedsWard,
		Blocked,
		NeedsSupport,
		Unstable,
		CannotAfford,
		FaultCount
	};
	// One entry more than there are faults: index FaultCount is the answer for an empty fault
	// list, which is Ok.
	const ETavrinResult Answers[FaultCount + 1] = {
		ETavrinResult::NoPiece, ETavrinResult::TooFar, ETavrinResult::NoPermission, ETavrinResult::ProtectedArea,
		ETavrinResult::NeedsWard, ETavrinResult::Blocked, ETavrinResult::NeedsSupport, ETavrinResult::Unstable,
		ETavrinResult::CannotAfford, ETavrinResult::Ok,
	};
	// Builds a placement that passes every test except those listed in Faults, evaluates it, and
	// checks both the answer and what the call left untouched. Everything a fault depends on is
	// set on each run, so no run inherits a setting from the one before.
	auto Run = [&](const TArray<int32>& Faults, ETavrinResult Expected, const std::string& Name)
	{
		// At Z 400 the wall's lower edge is at 250, which is 200 above the foundation's top, so
		// nothing carries it.
		const bool bFloating = Faults.Contains(NeedsSupport);
		FTavrinPlacement Placement = At(Faults.Contains(NoPiece) ? nullptr : Wall, FVector(0.0f, 0.0f, bFloating ? 400.0f : 200.0f), Faults.Contains(NoPermission) ? Theirs : Mine);
		Placement.AttachedTo = 1;
		// These values are marks: the evaluation has no reason to produce them, so any write to
		// one of these fields is noticed afterwards.
		Placement.Stability = 0.5f;
		Placement.Stilts = { 1.0f, 2.0f };
		Placement.Result = ETavrinResult::Pending;

		FTavrinPlacementContext Context;
		Context.Builder = Who(TEXT("Me"), 1);
		Context.BuilderActor = Faults.Contains(TooFar) ? Far : Near;
		Context.MaxDistance = 650.0f;
		Context.CostAdapter = Faults.Contains(CannotAfford) ? Broke : Rich;
		Context.bCheckCost = true;
		// The overlap comes from a predicted wall at the very same transform. This way the fault
		// needs no second piece in the world, and the piece counts at the end stay valid.
		if (Faults.Contains(Blocked))
		{
			FTavrinPredictedPiece& Predicted = Context.Predicted.AddDefaulted_GetRef();
			Predicted.Piece = Wall;
			Predicted.Transform = Placement.Transform;
		}
		// The stranger's cupboard stands over the wall in every run. These two switches alone
		// decide whether it counts as a fault: the first makes it keep "Me" out, the second
		// demands a cupboard that authorizes "Me".
		Settings->bWardsBlockOthers = Faults.Contains(ProtectedArea);
		Settings->bRequireWard = Faults.Contains(NeedsWard);
		// The wall on the foundation is estimated at 0.9, so a minimum of 0.95 refuses it and 0.2
		// lets it pass.
		Settings->MinStability = Faults.Contains(Unstable) ? 0.95f : 0.2f;

		const FTavrinPlacement Before = Placement;
		EXPECT_EQ(Evaluate(Placement, Context), Expected) << Name;
		ExpectSameApartFromStability(Before, Placement, Name);
		// Only the support step writes the estimate: 0 in the air, 0.9 on the foundation.
		const bool bReachedSupport = Expected == ETavrinResult::NeedsSupport || Expected == ETavrinResult::Unstable || Expected == ETavrinResult::CannotAfford || Expected == ETavrinResult::Ok;
		// An answer given before the support step must leave the 0.5 set above. With every fault
		// from Blocked on, for example, the wall floats, yet the answer is Blocked and the value
		// is still 0.5. One fault later the answer is NeedsSupport and the value is 0.
		EXPECT_FLOAT_EQ(Placement.Stability, !bReachedSupport ? 0.5f : (bFloating ? 0.0f : 0.9f)) << Name;
	};

	// Every fault from one on at once: the earliest answers.
	for (int32 First = 0; First <= FaultCount; ++First)
	{
		// First = 3 gives the faults 3 to 8 and expects ProtectedArea. First = 9 gives an empty
		// list and expects Ok, so the run that passes everything is covered too.
		TArray<int32> Faults;
		for (int32 Fault = First; Fault < FaultCount; ++Fault)
		{
			Faults.Add(Fault);
		}
		Run(Faults, Answers[First], "every fault from number " + std::to_string(First) + " on");
	}
	// These pairs leave passing tests between the two faults, unlike the unbroken runs above, and
	// the earlier fault still has to answer.
	Run({ TooFar, CannotAfford }, ETavrinResult::TooFar, "out of reach and unaffordable");
	Run({ NoPermission, Unstable }, ETavrinResult::NoPermission, "a stranger's building");
	Run({ Blocked, CannotAfford }, ETavrinResult::Blocked, "overlapping and unaffordable");

	// Nothing was built, taken or spent.
	EXPECT_EQ(Mine->GetPieceCount(), 1);
	EXPECT_EQ(Theirs->GetPieceCount(), 0);
	// Mine and Theirs. A third one would mean that an evaluation had spawned a building.
	EXPECT_EQ(Subsystem->GetAllBuildings().Num(), 2);
	EXPECT_EQ(Rich->CountOf(Wood), 100);
	// The balance alone would not show a removal that was asked for and refused, so the requests
	// are checked as well.
	EXPECT_TRUE(Rich->RemoveRequests.Num() == 0 && Broke->RemoveRequests.Num() == 0);
}

TEST_F(TavrinPlacementEvaluation, ReachIsMeasuredFromTheFirstBoxCentreUpToTheLimitIncluded)
{
	// The box stands 100 above the piece's origin; a piece that needs no support isolates reach.
	UTavrinPieceDefinition* Raised = Piece(TEXT("PD_EvalRaised"), FVector(20.0f, 20.0f, 20.0f));
	Raised->Boxes[0].Center = FVector(0.0f, 0.0f, 100.0f);
	Raised->bAlwaysSupported = true;
	// The limit is the reach plus the piece's bounding radius, so a large piece can be placed from
	// further away than a small one.
	const float Limit = 500.0f + Raised->GetBoundingRadius();
	// Away from the foundation at the origin: the piece's origin at (0, 5000, -100), its box
	// centre at (0, 5000, 0).
	const FVector Origin(0.0f, 5000.0f, -100.0f);
	const FVector Centre(0.0f, 5000.0f, 0.0f);
	AActor* Rootless = World.Get()->SpawnActor<AActor>(FVector(9000.0f, 0.0f, 0.0f), FRotator(0.0f, 0.0f, 0.0f));
	// The two last cases rest on this: a plain actor has no root component, so it keeps no
	// location of its own and reads as standing at the world's origin.
	ASSERT_EQ(Rootless->GetRootComponent(), nullptr);

	// The third case stands Limit from the piece's origin but 100 lower than the box centre, so
	// the true distance is a little more than Limit. In the sixth, the box centre is about 566
	// from the world's origin, past the bare reach of 500, and passes through the added radius.
	// The seventh aims exactly where the rootless actor was spawned and is still 9000 away.
	const struct
	{
		const char* Name;
		float Reach;
		AActor* Actor;
		FVector Location;
		ETavrinResult Result;
	} Cases[] = {
		{ "exactly at the limit", 500.0f, ActorAt(World.Get(), Centre - FVector(Limit, 0.0f, 0.0f)), Origin, ETavrinResult::Ok },
		{ "a hair beyond it", 500.0f, ActorAt(World.Get(), Centre - FVector(Limit + 0.1f, 0.0f, 0.0f)), Origin, ETavrinResult::TooFar },
		{ "the limit from the origin, not the box centre", 500.0f, ActorAt(World.Get(), Origin - FVector(Limit, 0.0f, 0.0f)), Origin, ETavrinResult::TooFar },
		{ "reach 0 skips the test", 0.0f, ActorAt(World.Get(), Centre - FVector(Limit * 10.0f, 0.0f, 0.0f)), Origin, ETavrinResult::Ok },
		{ "no actor skips the test", 500.0f, nullptr, FVector(50000.0f, 0.0f, 0.0f), ETavrinResult::Ok },
		{ "an actor without root stands at the world's origin", 500.0f, Rootless, FVector(400.0f, 400.0f, -100.0f), ETavrinResult::Ok },
		{ "and so far from where it was spawned", 500.0f, Rootless, FVector(9000.0f, 0.0f, -100.0f), ETavrinResult::TooFar },
	};
	for (const auto& Case : Cases)
	{
		FTavrinPlacement Placement = At(Raised, Case.Location);
		FTavrinPlacementContext Context;
		Context.Builder = Who(TEXT("Me"), 1);
		Context.BuilderActor = Case.Actor;
		Context.MaxDistance = Case.Reach;
		EXPECT_EQ(Evaluate(Placement, Context), Case.Result) << Case.Name;
	}
}

TEST_F(TavrinPlacementEvaluation, ACupboardKeepsOutThoseItDoesNotAuthorizeOnlyWhenCupboardsBlockOthers)
{
	// The cupboard at the origin has radius 1800, so 500 lies well inside it and 3000 outside.
	const FVector Inside(500.0f, 0.0f, 200.0f);
	const FVector Outside(3000.0f, 0.0f, 200.0f);
	ATavrinWard* Ward = LooseWard(FVector(0.0f, 0.0f, 0.0f), { TEXT("Owner") });
	// A destroyed cupboard over both spots is no cupboard at all.
	LooseWard(FVector(3000.0f, 0.0f, 0.0f), {})->Destroy();
	// Not a foundation and not a cupboard, so neither exception to the required cupboard can apply
	// to it.
	UTavrinPieceDefinition* Block = Piece(TEXT("PD_EvalBlock"), FVector(20.0f, 20.0f, 20.0f));

	// The last two columns: whether the cupboard blocks the player there, and authorizes him.
	const struct
	{
		const char* Name;
		bool bBlockOthers;
		bool bRequireWard;
		FTavrinBuilderId By;
		FVector Location;
		ETavrinResult Result;
		// This and the next column are not opposites: outside the cylinder both are false. Inside
		// it, exactly one of them holds.
		bool bBlocking;
		bool bAuthorized;
	} Cases[] = {
		{ "off: a stranger builds inside", false, false, Who(TEXT("Stranger")), Inside, ETavrinResult::Ok, true, false },
		{ "on: a stranger is kept out", true, false, Who(TEXT("Stranger")), Inside, ETavrinResult::ProtectedArea, true, false },
		{ "on: on the cylinder's edge", true, false, Who(TEXT("Stranger")), FVector(1800.0f, 0.0f, 200.0f), ETavrinResult::ProtectedArea, true, false },
		{ "on: a stranger outside", true, false, Who(TEXT("Stranger")), Outside, ETavrinResult::Ok, false, false },
		{ "on: a listed player, another case", true, false, Who(TEXT("OWNER")), Inside, ETavrinResult::Ok, false, true },
		{ "on: an admin", true, false, Who(TEXT("Stranger"), -1, true), Inside, ETavrinResult::Ok, false, true },
		{ "off, but a cupboard required: the stranger has none", false, true, Who(TEXT("Stranger")), Inside, ETavrinResult::NeedsWard, true, false },
		{ "off, a cupboard required: the listed player has one", false, true, Who(TEXT("Owner")), Inside, ETavrinResult::Ok, false, true },
		{ "off, a cupboard required: none outside", false, true, Who(TEXT("Owner")), Outside, ETavrinResult::NeedsWard, false, false },
	};
	for (const auto& Case : Cases)
	{
		Settings->bWardsBlockOthers = Case.bBlockOthers;
		Settings->bRequireWard = Case.bRequireWard;
		// No building is named, so no owner or team can refuse the player and the result comes
		// from the cupboards alone.
		EXPECT_EQ(Rights(Block, Case.Location, nullptr, Case.By), Case.Result) << Case.Name;
		// Both lookups answer without regard to the switches. In the first row the stranger may
		// build, yet the cupboard is still reported as one that blocks him.
		EXPECT_EQ(Subsystem->FindBlockingWard(Case.Location, Case.By), Case.bBlocking ? Ward : nullptr) << Case.Name;
		EXPECT_EQ(Subsystem->IsInAuthorizedWard(Case.Location, Case.By), Case.bAuthorized) << Case.Name;
	}
}

TEST_F(TavrinPlacementEvaluation, ANewCupboardsAreaMayNotReachIntoOneThatKeepsItsOwnerOut)
{
	LooseWard(FVector(0.0f, 0.0f, 0.0f), { TEXT("Owner") });
	// A cupboard class whose own radius is 1000.
	UClass* SmallClass = FTestScriptClass(ATavrinWard::StaticClass()).Create();
	// The radius is set on the class's default object because the cupboard being judged does not
	// exist yet, so its area can only be known from its class. ATavrinWard itself keeps its 1800.
	CastChecked<ATavrinWard>(SmallClass->GetDefaultObject())->Radius = 1000.0f;
	UTavrinPieceDefinition* SmallCupboard = Piece(TEXT("PD_EvalSmallCupboard"), FVector(20.0f, 20.0f, 40.0f));
	SmallCupboard->ActorClass = SmallClass;
	UTavrinPieceDefinition* Block = Piece(TEXT("PD_EvalSpacingBlock"), FVector(20.0f, 20.0f, 20.0f));

	// The spots at 2700 and beyond lie outside the standing cupboard's own 1800, so a refusal can
	// only come from the new cupboard's area. Two circles overlap while their centres are closer
	// than the sum of the radii: 1800 + 1800 = 3600 for the default class and 1800 + 1000 = 2800
	// for the small one. At exactly the sum they touch and the placement passes.
	const struct
	{
		const char* Name;
		UTavrinPieceDefinition* Piece;
		FTavrinBuilderId By;
		FVector Location;
		ETavrinResult Result;
	} Cases[] = {
		{ "3000 apart, 1800 + 1800", Cupboard, Who(TEXT("Stranger")), FVector(3000.0f, 0.0f, 0.0f), ETavrinResult::ProtectedArea },
		{ "just under 3600", Cupboard, Who(TEXT("Stranger")), FVector(0.0f, 3599.9f, 0.0f), ETavrinResult::ProtectedArea },
		{ "3600: the circles only touch", Cupboard, Who(TEXT("Stranger")), FVector(3600.0f, 0.0f, 0.0f), ETavrinResult::Ok },
		{ "measured across the ground only", Cupboard, Who(TEXT("Stranger")), FVector(3000.0f, 0.0f, 20000.0f), ETavrinResult::ProtectedArea },
		{ "a player the cupboard authorizes", Cupboard, Who(TEXT("owner")), FVector(3000.0f, 0.0f, 0.0f), ETavrinResult::Ok },
		{ "an admin", Cupboard, Who(TEXT("Stranger"), -1, true), FVector(3000.0f, 0.0f, 0.0f), ETavrinResult::Ok },
		{ "not a cupboard", Block, Who(TEXT("Stranger")), FVector(3000.0f, 0.0f, 0.0f), ETavrinResult::Ok },
		{ "the class's own radius: 1800 + 1000 reach past 2700", SmallCupboard, Who(TEXT("Stranger")), FVector(2700.0f, 0.0f, 0.0f), ETavrinResult::ProtectedArea },
		{ "the class's own radius: not to 2800", SmallCupboard, Who(TEXT("Stranger")), FVector(2800.0f, 0.0f, 0.0f), ETavrinResult::Ok },
	};
	for (const auto& Case : Cases)
	{
		EXPECT_EQ(Rights(Case.Piece, Case.Location, nullptr, Case.By), Case.Result) << Case.Name;
	}
}

TEST_F(TavrinPlacementEvaluation, WhereACupboardIsRequiredOnlyANewBuildingsFoundationGoesWithout)
{
	// With this on, a placement needs a cupboard that authorizes its builder. The exceptions shown
	// below are an admin, a cupboard and a foundation that starts a new building. Without them
	// nobody could begin on open ground, since the first cupboard would itself need one.
	Settings->bRequireWard = true;
	const FVector Open(8000.0f, 0.0f, 0.0f);
	const FVector Guarded(-8000.0f, 0.0f, 0.0f);
	LooseWard(Guarded, { TEXT("Me") });

	const struct
	{
		const char* Name;
		UTavrinPieceDefinition* Piece;
		// Whether the placement names Mine or no building. It is what separates a foundation that
		// starts a building from one that extends it, since the definition is the same in both.
		bool bOnBuilding;
		FTavrinBuilderId By;
		FVector Location;
		ETavrinResult Result;
	} Cases[] = {
		{ "a foundation on open ground", Foundation, false, Who(TEXT("Me")), Open, ETavrinResult::Ok },
		{ "a foundation snapped to a building", Foundation, true, Who(TEXT("Me")), Open, ETavrinResult::NeedsWard },
		{ "a foundation snapped, inside an authorizing cupboard", Foundation, true, Who(TEXT("Me")), Guarded, ETavrinResult::Ok },
		{ "a wall starting a building", Wall, false, Who(TEXT("Me")), Open, ETavrinResult::NeedsWard },
		{ "a wall inside an authorizing cupboard", Wall, false, Who(TEXT("Me")), Guarded, ETavrinResult::Ok },
		{ "an admin", Wall, true, Who(TEXT("Me"), -1, true), Open, ETavrinResult::Ok },
		{ "a cupboard itself", Cupboard, true, Who(TEXT("Me")), Open, ETavrinResult::Ok },
		{ "a team mate on the building, out of the cupboard", Wall, true, Who(TEXT("Mate"), 1), Open, ETavrinResult::NeedsWard },
		{ "a stranger on the building comes first", Wall, true, Who(TEXT("Stranger"), 2), Guarded, ETavrinResult::NoPermission },
	};
	for (const auto& Case : Cases)
	{
		// The last row names a spot without any fault of its own for the listed player, so the
		// stranger's refusal shows that building rights are asked before cupboards.
		EXPECT_EQ(Rights(Case.Piece, Case.Location, Case.bOnBuilding ? Mine : nullptr, Case.By), Case.Result) << Case.Name;
	}
}

TEST_F(TavrinPlacementEvaluation, CodeLocksOfOneBuildingKeepFortyUnitsApart)
{
	UTavrinPieceDefinition* Lock = Piece(TEXT("PD_EvalLock"), FVector(2.0f, 2.0f, 2.0f));
	// The shape is what makes the spacing rule apply. The trinket below has the same size and
	// support but not this shape, and may stand 10 from a lock.
	Lock->Shape = ETavrinShape::Lock;
	// The locks hang in open air away from the foundation, so without this the cases expected to
	// pass would fail for want of support.
	Lock->bAlwaysSupported = true;
	UTavrinPieceDefinition* Trinket = Piece(TEXT("PD_EvalTrinket"), FVector(2.0f, 2.0f, 2.0f));
	Trinket->bAlwaysSupported = true;
	// Owned by "Me" as well, so the cases on it differ from those on Mine in the building and not
	// in the right to build.
	ATavrinBuilding* Other = Building(FVector(0.0f, 2000.0f, 0.0f), TEXT("Me"), 1);
	ASSERT_GT(Place(Mine, Lock, FVector(1000.0f, 0.0f, 0.0f), true), 0);
	ASSERT_GT(Place(Mine, Trinket, FVector(1500.0f, 0.0f, 0.0f), true), 0);
	ASSERT_GT(Place(Other, Lock, FVector(2000.0f, 0.0f, 0.0f), true), 0);

	// With a half size of 2, two pieces 10 apart still have a gap of 6 between them, so Blocked
	// here is the spacing rule and not an overlap. The limit is included: 40 is refused and 40.1
	// passes. Height counts too, as the case 30 above shows.
	const struct
	{
		const char* Name;
		UTavrinPieceDefinition* Piece;
		ATavrinBuilding* On;
		FVector Location;
		ETavrinResult Result;
	} Cases[] = {
		{ "39.9 from a lock", Lock, Mine, FVector(1000.0f, 39.9f, 0.0f), ETavrinResult::Blocked },
		{ "exactly 40 from a lock", Lock, Mine, FVector(1000.0f, 40.0f, 0.0f), ETavrinResult::Blocked },
		{ "40.1 from a lock", Lock, Mine, FVector(1000.0f, 40.1f, 0.0f), ETavrinResult::Ok },
		{ "above it, 30 up", Lock, Mine, FVector(1000.0f, 0.0f, 30.0f), ETavrinResult::Blocked },
		{ "without a building", Lock, nullptr, FVector(1000.0f, 10.0f, 0.0f), ETavrinResult::Ok },
		{ "not a lock", Trinket, Mine, FVector(1000.0f, 10.0f, 0.0f), ETavrinResult::Ok },
		{ "beside a piece that is not a lock", Lock, Mine, FVector(1500.0f, 10.0f, 0.0f), ETavrinResult::Ok },
		{ "beside another building's lock", Lock, Mine, FVector(2000.0f, 10.0f, 0.0f), ETavrinResult::Ok },
		{ "beside that lock, on its building", Lock, Other, FVector(2000.0f, 10.0f, 0.0f), ETavrinResult::Blocked },
	};
	for (const auto& Case : Cases)
	{
		FTavrinPlacement Placement = At(Case.Piece, Case.Location, Case.On);
		// No builder actor is given, so the reach test is skipped and the far spots cannot fail on
		// it.
		FTavrinPlacementContext Context;
		Context.Builder = Who(TEXT("Me"), 1);
		EXPECT_EQ(Evaluate(Placement, Context), Case.Result) << Case.Name;
	}
}

TEST_F(TavrinPlacementEvaluation, TheCoveringCupboardIsAFriendlyOne)
{
	ATavrinBuilding* Owned = Building(FVector(0.0f, -3000.0f, 0.0f), TEXT("Owner"), 3);
	ATavrinBuilding* Ownerless = Building(FVector(0.0f, -6000.0f, 0.0f), TEXT(""), 3);
	// Team -1 means no team, so two buildings that both carry it are not team mates, as the last
	// case checks.
	ATavrinBuilding* Solo = Building(FVector(0.0f, -9000.0f, 0.0f), TEXT("Solo"), -1);
	struct FCase
	{
		const char* Name;
		ATavrinBuilding* Subject;
		// Run inside the loop, at that case's spot, so a cupboard does not exist before its case
		// begins.
		TFunction<ATavrinWard*(const FVector&)> Make;
		bool bServes;
	};
	// A cupboard serves a building when it stands on it, lists its owner, or stands on a building
	// of the same owner or team, with ids compared regardless of case. A building without an owner
	// is served by a cupboard standing on itself but not through a shared team, and two empty
	// owner ids do not count as the same owner.
	const FCase Cases[] = {
		{ "standing on the building", Owned, [&](const FVector& At) { return WardOn(Owned, At); }, true },
		{ "listing the owner in another case", Owned, [&](const FVector& At) { return LooseWard(At, { TEXT("OWNER") }); }, true },
		{ "on a building of the same owner in another case", Owned, [&](const FVector& At) { return WardOn(Building(At, TEXT("oWnEr"), 7), At); }, true },
		{ "on a building of the same team", Owned, [&](const FVector& At) { return WardOn(Building(At, TEXT("Mate"), 3), At); }, true },
		{ "listing someone else", Owned, [&](const FVector& At) { return LooseWard(At, { TEXT("Stranger") }); }, false },
		{ "on a stranger's building", Owned, [&](const FVector& At) { return WardOn(Building(At, TEXT("Stranger"), 4), At); }, false },
		{ "standing on the owner-less building", Ownerless, [&](const FVector& At) { return WardOn(Ownerless, At); }, true },
		{ "owner-less: on another owner-less building of its team", Ownerless, [&](const FVector& At) { return WardOn(Building(At, TEXT(""), 3), At); }, false },
		{ "owner-less: on an owned building of its team", Ownerless, [&](const FVector& At) { return WardOn(Building(At, TEXT("Owner"), 3), At); }, false },
		{ "no team: on another building without team", Solo, [&](const FVector& At) { return WardOn(Building(At, TEXT("Other"), -1), At); }, false },
	};
	EXPECT_EQ(Subsystem->FindCoveringWard(nullptr, FVector(0.0f, 0.0f, 0.0f)), nullptr);
	int32 Index = 0;
	for (const FCase& Case : Cases)
	{
		// Each case at a spot of its own, out of every other case's cupboard.
		const FVector Spot(10000.0f * ++Index, 0.0f, 0.0f);
		ATavrinWard* Ward = Case.Make(Spot);
		ASSERT_NE(Ward, nullptr) << Case.Name;
		// 1000 from the cupboard is inside its radius of 1800, and 2000 is outside. The subject
		// building stands thousands of units away, so it is the location passed in that decides
		// and not where the building is.
		EXPECT_EQ(Subsystem->FindCoveringWard(Case.Subject, Spot + FVector(0.0f, 1000.0f, 0.0f)), Case.bServes ? Ward : nullptr) << Case.Name;
		EXPECT_EQ(Subsystem->FindCoveringWard(Case.Subject, Spot + FVector(0.0f, 2000.0f, 0.0f)), nullptr) << Case.Name << ": out of its cylinder";
	}
}

TEST_F(TavrinPlacementEvaluation, TheCoveringCupboardIsTheOneStoringMostTheFirstOnATie)
{
	ATavrinBuilding* Owned = Building(FVector(0.0f, -3000.0f, 0.0f), TEXT("Owner"), 3);
	const FVector Spot(20000.0f, 0.0f, 0.0f);
	// Holds more than the next two together but lists only a stranger, so its store must not be
	// weighed at all.
	ATavrinWard* Foreign = LooseWard(Spot, { TEXT("Stranger") });
	Foreign->AddStored(Wood, 1000);
	ATavrinWard* First = LooseWard(Spot, { TEXT("Owner") });
	First->AddStored(Wood, 40);
	ATavrinWard* Second = WardOn(Owned, Spot);
	// Stone against the other's wood: the amounts of different items are added up as plain counts,
	// which makes this 40 to 40.
	Second->AddStored(Stone, 40);
	ATavrinWard* Gone = LooseWard(Spot, { TEXT("Owner") });
	Gone->AddStored(Wood, 5000);
	// Destroyed with the largest store of the five thousand it was given still inside, so it would
	// win if destroyed cupboards were not passed over.
	Gone->Destroy();
	EXPECT_EQ(Subsystem->FindCoveringWard(Owned, Spot), First) << "40 and 40: the first registered";
	Second->AddStored(Wood, 1);
	EXPECT_EQ(Subsystem->FindCoveringWard(Owned, Spot), Second) << "41 against 40";

	// One entry at the int32 limit and one more item: a total that 32 bits would wrap negative.
	const FVector Full(40000.0f, 0.0f, 0.0f);
	ATavrinWard* Hoard = LooseWard(Full, { TEXT("Owner") });
	// 2147483647 and 1 make 2147483648, which 32 bits would turn into -2147483648, and the
	// cupboard with 100 would then win. The asserts make sure that both amounts were really
	// accepted, since otherwise the sum would not cross the limit.
	ASSERT_EQ(Hoard->AddStored(Wood, MAX_int32), MAX_int32);
	ASSERT_EQ(Hoard->AddStored(Stone, 1), 1);
	ATavrinWard* Modest = LooseWard(Full, { TEXT("Owner") });
	Modest->AddStored(Wood, 100);
	EXPECT_EQ(Subsystem->FindCoveringWard(Owned, Full), Hoard);
}
