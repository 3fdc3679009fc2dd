// The server's placement on the authority path: a request is rebuilt from the server's own world
// (its socket candidates, its ground, its traces) and placed where the server puts it; every lie
// and every late failure leaves the world and the player's resources as they were. Also the
// script placements and the spawning of new buildings.
#include "CoreMinimal.h"
#include "Engine/World.h"
#include "Engine/WorldTestAccess.h"
#include "Net/NetTestAccess.h"
#include "UObject/UnrealType.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinPlacementRecords.h"
#include "World/TavrinWard.h"
#include "FakeInventoryAdapter.h"
#include "ServerPlacementTestTypes.h"
#include "World/TavrinServerPlacementTestUtils.h"

#include <gtest/gtest.h>
#include <limits>

using namespace TavrinServerPlacementTest;

namespace
{
	// Ordered comparisons with NaN are false, so a range check written as "too far if greater"
	// lets it through; the cases using it need a test for finite values.
	const float NaN = std::numeric_limits<float>::quiet_NaN();
	const float Inf = std::numeric_limits<float>::infinity();

	// Results are compared by name so that a failed check prints the enumerator and not a number.
	FString ResultName(ETavrinResult Result)
	{
		return StaticEnum<ETavrinResult>()->GetNameStringByValue((int64)Result);
	}

	// Uses up a building's ids, as a building that has handed out every id would have them.
	void ExhaustIds(ATavrinBuilding* Building)
	{
		// Reaches the counter through reflection, by its name, so a renamed field shows up as a
		// null property here. The assertion leaves this helper alone, not the test that called it.
		FIntProperty* Property = FindFProperty<FIntProperty>(ATavrinBuilding::StaticClass(), TEXT("NextPieceId"));
		ASSERT_NE(Property, nullptr);
		// At the largest int32 there is no next id to hand out, which is what makes a later
		// AddPiece fail.
		Property->SetPropertyValue_InContainer(Building, MAX_int32);
	}

	// Every building the world spawns from now on has no ids left by the time a piece is added.
	FDelegateHandle ExhaustIdsOfNewBuildings(UWorld* World)
	{
		// The handler runs inside the spawn, before the caller has the building back, so the ids
		// are gone when it tries to add the first piece. It is bound to this world, so a case must
		// arm it in its own scene.
		return World->AddOnActorSpawnedHandler(FOnActorSpawned::FDelegate::CreateLambda([](AActor* Actor)
		{
			if (ATavrinBuilding* Building = Cast<ATavrinBuilding>(Actor))
			{
				ExhaustIds(Building);
			}
		}));
	}

	void ExpectTransform(const FTransform& Actual, const FTransform& Expected, const FString& What)
	{
		EXPECT_TRUE(Actual.GetTranslation().Equals(Expected.GetTranslation(), 1e-3f)) << *What << ": at " << *Actual.GetTranslation().ToString() << ", expected " << *Expected.GetTranslation().ToString();
		// Compared by axes: an angle taken from the quaternions' dot product cannot resolve less
		// than a few hundredths of a degree in single precision.
		const FQuat A = Actual.GetRotation();
		const FQuat E = Expected.GetRotation();
		// Two axes fix a rotation, the third being their cross product, and a quaternion and its
		// negative give the same axes. On unit axes 1e-4 is about 0.006 degrees.
		EXPECT_TRUE(A.GetAxisX().Equals(E.GetAxisX(), 1e-4f) && A.GetAxisZ().Equals(E.GetAxisZ(), 1e-4f)) << *What << ": turned " << *Actual.Rotator().ToString() << ", expected " << *Expected.Rotator().ToString();
		EXPECT_TRUE(Actual.GetScale3D().Equals(FVector(1.0f, 1.0f, 1.0f))) << *What;
	}

	// Takes the last entry of GetAllBuildings, so it relies on that list being in the order of
	// registration. Null when the world has none.
	ATavrinBuilding* NewestBuilding(const FScene& Scene)
	{
		const TArray<ATavrinBuilding*> All = Scene.Subsystem->GetAllBuildings();
		return All.Num() > 0 ? All.Last() : nullptr;
	}
}

// ---- Hostile and bad input ----

TEST(TavrinServerPlacement, EveryLieAndLateFailureIsRefusedAndChangesNothing)
{
	// One refused request: how to make it and which result it must give. Make works on the scene
	// the request is then sent to, so it may also place pieces, empty the inventory or arm a
	// failure there.
	struct FCase
	{
		const TCHAR* Name;
		// Sets the scene up for the case and makes the request.
		TFunction<FTavrinPlaceRequest(FScene&)> Make;
		ETavrinResult Expected;
	};
	const FVector Open(300.0f, 300.0f, 0.0f);
	// Several distances and angles lie just past a limit whose near side is accepted in the tests
	// further down: 3.01 units against 3.0, 2.01 degrees against 1.99, and a foundation 25.1 off
	// its height against 25.0.
	const FCase Cases[] = {
		{ TEXT("no piece"), [&](FScene& S) { return S.Request(nullptr, ETavrinPlacementKind::Ground, Open); }, ETavrinResult::InvalidRequest },
		{ TEXT("kind None"), [&](FScene& S) { return S.Request(S.Crate, ETavrinPlacementKind::None, Open); }, ETavrinResult::InvalidRequest },
		{ TEXT("kind byte 9"), [&](FScene& S) { return S.Request(S.Crate, (ETavrinPlacementKind)9, Open); }, ETavrinResult::InvalidRequest },
		{ TEXT("location NaN"), [&](FScene& S) { return S.Request(S.Crate, ETavrinPlacementKind::Ground, FVector(NaN, 300.0f, 0.0f)); }, ETavrinResult::InvalidRequest },
		{ TEXT("location infinite"), [&](FScene& S) { return S.Request(S.Crate, ETavrinPlacementKind::Ground, FVector(300.0f, 300.0f, Inf)); }, ETavrinResult::InvalidRequest },
		{ TEXT("rotation NaN"), [&](FScene& S) { return S.Request(S.Crate, ETavrinPlacementKind::Ground, Open, FRotator(NaN, 0.0f, 0.0f)); }, ETavrinResult::InvalidRequest },
		{ TEXT("rotation infinite"), [&](FScene& S) { return S.Request(S.Crate, ETavrinPlacementKind::Ground, Open, FRotator(0.0f, -Inf, 0.0f)); }, ETavrinResult::InvalidRequest },
		{ TEXT("height offset NaN"), [&](FScene& S) { FTavrinPlaceRequest R = S.Request(S.Foundation, ETavrinPlacementKind::Ground, FVector(600.0f, 600.0f, 20.0f)); R.HeightOffset = NaN; return R; }, ETavrinResult::InvalidRequest },
		{ TEXT("height offset +Inf"), [&](FScene& S) { FTavrinPlaceRequest R = S.Request(S.Foundation, ETavrinPlacementKind::Ground, FVector(600.0f, 600.0f, 20.0f)); R.HeightOffset = Inf; return R; }, ETavrinResult::InvalidRequest },
		{ TEXT("height offset -Inf"), [&](FScene& S) { FTavrinPlaceRequest R = S.Request(S.Foundation, ETavrinPlacementKind::Ground, FVector(600.0f, 600.0f, 20.0f)); R.HeightOffset = -Inf; return R; }, ETavrinResult::InvalidRequest },

		{ TEXT("socket 3.01 units from the candidate"), [&](FScene& S) { return S.WallOnHomeEdge(FVector(3.01f, 0.0f, 0.0f)); }, ETavrinResult::InvalidRequest },
		{ TEXT("socket 3.1 units from the candidate"), [&](FScene& S) { return S.WallOnHomeEdge(FVector(0.0f, 0.0f, 3.1f)); }, ETavrinResult::InvalidRequest },
		{ TEXT("socket 2.01 degrees from the candidate"), [&](FScene& S) { return S.WallOnHomeEdge(FVector(0.0f, 0.0f, 0.0f), 2.01f); }, ETavrinResult::InvalidRequest },
		{ TEXT("socket attached to 0"), [&](FScene& S) { FTavrinPlaceRequest R = S.WallOnHomeEdge(); R.AttachedTo = 0; return R; }, ETavrinResult::InvalidRequest },
		{ TEXT("socket attached to -1"), [&](FScene& S) { FTavrinPlaceRequest R = S.WallOnHomeEdge(); R.AttachedTo = -1; return R; }, ETavrinResult::InvalidRequest },
		{ TEXT("socket attached to an unknown piece"), [&](FScene& S) { FTavrinPlaceRequest R = S.WallOnHomeEdge(); R.AttachedTo = 999; return R; }, ETavrinResult::InvalidRequest },
		{ TEXT("socket without building"), [&](FScene& S) { FTavrinPlaceRequest R = S.WallOnHomeEdge(); R.Building = nullptr; return R; }, ETavrinResult::InvalidRequest },
		{ TEXT("socket on a stranger's building"), [&](FScene& S) { return S.Request(S.Wall, ETavrinPlacementKind::Socket, FVector(750.0f, -600.0f, FScene::FoundationZ), FRotator(0.0f, 0.0f, 0.0f), S.Strangers, S.StrangersFoundation); }, ETavrinResult::NoPermission },
		{ TEXT("surface on a stranger's building"), [&](FScene& S) { return S.Request(S.Crate, ETavrinPlacementKind::Surface, FVector(600.0f, -600.0f, FScene::FoundationZ), FRotator(0.0f, 0.0f, 0.0f), S.Strangers, S.StrangersFoundation); }, ETavrinResult::NoPermission },

		{ TEXT("ground for a piece that may not stand on the ground"), [&](FScene& S) { return S.Request(S.Wall, ETavrinPlacementKind::Ground, Open); }, ETavrinResult::InvalidRequest },
		{ TEXT("foundation 25.1 above the server's fitted height"), [&](FScene& S) { return S.Request(S.Foundation, ETavrinPlacementKind::Ground, FVector(600.0f, 600.0f, FScene::FoundationZ + 25.1f)); }, ETavrinResult::InvalidRequest },
		{ TEXT("foundation 25.1 below the server's fitted height"), [&](FScene& S) { return S.Request(S.Foundation, ETavrinPlacementKind::Ground, FVector(600.0f, 600.0f, FScene::FoundationZ - 25.1f)); }, ETavrinResult::InvalidRequest },
		{ TEXT("ground prop with no ground 40 above to 60 below"), [&](FScene& S) { return S.Request(S.Crate, ETavrinPlacementKind::Ground, Open + FVector(0.0f, 0.0f, 61.0f)); }, ETavrinResult::NotOnGround },
		{ TEXT("ground prop tilted 3 degrees"), [&](FScene& S) { return S.Request(S.Crate, ETavrinPlacementKind::Ground, Open, FRotator(3.0f, 0.0f, 0.0f)); }, ETavrinResult::InvalidRequest },
		{ TEXT("ground prop leaning 30 degrees, its trace still finding the ground"), [&](FScene& S) { return S.Request(S.Crate, ETavrinPlacementKind::Ground, Open + FVector(0.0f, 0.0f, 5.0f), FRotator(0.0f, 0.0f, 30.0f)); }, ETavrinResult::InvalidRequest },
		{ TEXT("aligning prop tilted 3 degrees on flat ground"), [&](FScene& S) { return S.Request(S.Prop, ETavrinPlacementKind::Ground, Open, FRotator(0.0f, 0.0f, 3.0f)); }, ETavrinResult::InvalidRequest },
		{ TEXT("upright prop on a 36-degree slope"), [&](FScene& S) { return S.Request(S.Crate, ETavrinPlacementKind::Ground, S.SlopePoint); }, ETavrinResult::TooSteep },
		{ TEXT("aligning prop on a 36-degree slope, tilted to it"), [&](FScene& S) { return S.Request(S.Prop, ETavrinPlacementKind::Ground, S.SlopePoint, S.SlopeRotation); }, ETavrinResult::TooSteep },

		{ TEXT("surface for a piece that may not stand on pieces"), [&](FScene& S) { return S.Request(S.Wall, ETavrinPlacementKind::Surface, FVector(40.0f, 40.0f, FScene::FoundationZ), FRotator(0.0f, 0.0f, 0.0f), S.Home, S.HomeFoundation); }, ETavrinResult::InvalidRequest },
		{ TEXT("surface on a piece the building does not have"), [&](FScene& S) { return S.Request(S.Crate, ETavrinPlacementKind::Surface, FVector(40.0f, 40.0f, FScene::FoundationZ), FRotator(0.0f, 0.0f, 0.0f), S.Home, 999); }, ETavrinResult::InvalidRequest },
		{ TEXT("surface without building"), [&](FScene& S) { return S.Request(S.Crate, ETavrinPlacementKind::Surface, FVector(40.0f, 40.0f, FScene::FoundationZ), FRotator(0.0f, 0.0f, 0.0f), nullptr, S.HomeFoundation); }, ETavrinResult::InvalidRequest },
		{ TEXT("surface naming Home, standing on the stranger's foundation"), [&](FScene& S) { return S.Request(S.Crate, ETavrinPlacementKind::Surface, FVector(600.0f, -600.0f, FScene::FoundationZ), FRotator(0.0f, 0.0f, 0.0f), S.Home, S.HomeFoundation); }, ETavrinResult::InvalidRequest },
		{ TEXT("surface naming Home's foundation, standing on the ground beside it"), [&](FScene& S) { return S.Request(S.Crate, ETavrinPlacementKind::Surface, Open, FRotator(0.0f, 0.0f, 0.0f), S.Home, S.HomeFoundation); }, ETavrinResult::InvalidRequest },
		{ TEXT("surface in a wall's face"), [&](FScene& S)
			{
				// The surface case needs a wall to name, so one is placed first and its id is used
				// as the attached piece. The wall stands on the edge at X 150 and the request asks
				// for X 145, right at its upright side.
				int32 WallId = 0;
				// A lambda that returns a value cannot use the ASSERT macros, so the preparation
				// is checked with EXPECT.
				EXPECT_EQ(S.Place(S.WallOnHomeEdge(), nullptr, &WallId), ETavrinResult::Ok);
				S.Flush();
				return S.Request(S.Crate, ETavrinPlacementKind::Surface, FVector(145.0f, 0.0f, 170.0f), FRotator(0.0f, 0.0f, 0.0f), S.Home, WallId);
			}, ETavrinResult::InvalidRequest },
		{ TEXT("surface in mid-air above the foundation"), [&](FScene& S) { return S.Request(S.Crate, ETavrinPlacementKind::Surface, FVector(40.0f, 40.0f, FScene::FoundationZ + 100.0f), FRotator(0.0f, 0.0f, 0.0f), S.Home, S.HomeFoundation); }, ETavrinResult::InvalidRequest },
		{ TEXT("surface tilted 3 degrees"), [&](FScene& S) { return S.Request(S.Crate, ETavrinPlacementKind::Surface, FVector(40.0f, 40.0f, FScene::FoundationZ), FRotator(3.0f, 0.0f, 0.0f), S.Home, S.HomeFoundation); }, ETavrinResult::InvalidRequest },

		{ TEXT("out of reach"), [&](FScene& S) { return S.Request(S.Crate, ETavrinPlacementKind::Ground, FVector(3000.0f, 3000.0f, 0.0f)); }, ETavrinResult::TooFar },
		{ TEXT("in a stranger's cupboard"), [&](FScene& S)
			{
				// The ward stands 100 units from the requested point and reaches 200, so the point
				// is well inside. No one is authorized on it here, the builder included.
				ATavrinWard* Ward = S.World.Get()->SpawnActor<ATavrinWard>(Open + FVector(0.0f, 100.0f, 0.0f), FRotator(0.0f, 0.0f, 0.0f));
				Ward->Radius = 200.0f;
				return S.Request(S.Crate, ETavrinPlacementKind::Ground, Open);
			}, ETavrinResult::ProtectedArea },
		{ TEXT("a replay of an accepted request"), [&](FScene& S)
			{
				// The first wall is accepted and now fills the edge. The same request again must
				// meet it and be refused, without a second payment.
				EXPECT_EQ(S.Place(S.WallOnHomeEdge()), ETavrinResult::Ok);
				S.Flush();
				return S.WallOnHomeEdge();
			}, ETavrinResult::Blocked },
		{ TEXT("cannot pay"), [&](FScene& S) { S.Resources->RemoveResource(Wood, 98); return S.Request(S.Crate, ETavrinPlacementKind::Ground, Open); }, ETavrinResult::CannotAfford },

		{ TEXT("the new building's spawn fails after payment"), [&](FScene& S)
			{
				// The failure is armed, not yet triggered: it strikes when the placement spawns
				// its building, after the cost has been taken. An unchanged world then also means
				// the cost came back.
				FWorldTestAccess::FailNextSpawn(S.World.Get(), ATavrinBuilding::StaticClass());
				return S.Request(S.Crate, ETavrinPlacementKind::Ground, Open);
			}, ETavrinResult::InvalidRequest },
		{ TEXT("the new building has no ids left"), [&](FScene& S)
			{
				// Here the spawn succeeds and adding the piece fails, so both the payment and the
				// empty building have to be undone.
				ExhaustIdsOfNewBuildings(S.World.Get());
				return S.Request(S.Crate, ETavrinPlacementKind::Ground, Open);
			}, ETavrinResult::InvalidRequest },
		{ TEXT("the target building has no ids left"), [&](FScene& S)
			{
				// No building is spawned for this one. The payment must be undone while Home, with
				// its earlier pieces, stays.
				ExhaustIds(S.Home);
				return S.WallOnHomeEdge();
			}, ETavrinResult::InvalidRequest },
	};

	for (const FCase& Case : Cases)
	{
		// A scene of its own for the case: placed walls, spent wood and armed failures do not
		// reach the next one.
		FScene Scene;
		const FTavrinPlaceRequest Request = Case.Make(Scene);
		// Taken after Make, whose own changes (a wall, a ward, removed wood) belong to the
		// starting state and would otherwise count as damage done by the refusal.
		const FWorldState Before = FWorldState::Of(Scene);
		ATavrinBuilding* Building = nullptr;
		// Starts at -1 so that the 0 expected below shows that Place wrote it.
		int32 PieceId = -1;
		const ETavrinResult Result = Scene.Place(Request, &Building, &PieceId);

		EXPECT_EQ(ResultName(Result), ResultName(Case.Expected)) << Case.Name;
		EXPECT_EQ(Building, nullptr) << Case.Name;
		EXPECT_EQ(PieceId, 0) << Case.Name;
		const FWorldState After = FWorldState::Of(Scene);
		EXPECT_EQ(After.ToString(), Before.ToString()) << Case.Name;
		// A failure still armed would mean the request was refused earlier, for another cause with
		// the same result.
		EXPECT_EQ(FWorldTestAccess::GetPendingSpawnFailures(Scene.World.Get()), 0) << Case.Name << ": every armed spawn was tried";
	}
}

// Checks the calls the inventory receives as well as its totals: a request for a count of zero,
// for example, changes no total.
TEST(TavrinServerPlacement, ALateFailureGivesBackExactlyWhatPayTook)
{
	struct FCase
	{
		const TCHAR* Name;
		bool bFree;
		TFunction<FTavrinPlaceRequest(FScene&)> Make;
	};
	const FVector Open(300.0f, 300.0f, 0.0f);
	const FCase Cases[] = {
		{ TEXT("spawn fails"), false, [&](FScene& S)
			{
				// Fails before any building exists, so the refund is the one thing left to do.
				FWorldTestAccess::FailNextSpawn(S.World.Get(), ATavrinBuilding::StaticClass());
				return S.Request(S.Crate, ETavrinPlacementKind::Ground, Open);
			} },
		{ TEXT("new building without ids"), false, [&](FScene& S)
			{
				ExhaustIdsOfNewBuildings(S.World.Get());
				return S.Request(S.Crate, ETavrinPlacementKind::Ground, Open);
			} },
		{ TEXT("target building without ids"), false, [&](FScene& S)
			{
				// A surface request, so the failure comes from a building that existed before and
				// no spawn takes part.
				ExhaustIds(S.Home);
				return S.Request(S.Crate, ETavrinPlacementKind::Surface, FVector(40.0f, 40.0f, FScene::FoundationZ), FRotator(0.0f, 0.0f, 0.0f), S.Home, S.HomeFoundation);
			} },
		{ TEXT("free builder, spawn fails"), true, [&](FScene& S)
			{
				FWorldTestAccess::FailNextSpawn(S.World.Get(), ATavrinBuilding::StaticClass());
				return S.Request(S.Crate, ETavrinPlacementKind::Ground, Open);
			} },
	};
	for (const FCase& Case : Cases)
	{
		FScene Scene;
		// Lines Pay skips (no item, nothing or less to pay) must not come back either.
		Scene.Crate->Tiers[0].Cost = { Line(NAME_None, 5), Line(Wood, 0), Line(Wood, -2), Line(Wood, 3), Line(Stone, 1) };
		// Of the five cost lines, 3 Wood and 1 Stone are payable. With 10 of each the builder can
		// pay, so the request gets as far as the failure being tested.
		UFakeInventoryAdapter* Inventory = NewObject<UFakeInventoryAdapter>(Scene.Pawn);
		Inventory->Counts.Add(Wood, 10);
		Inventory->Counts.Add(Stone, 10);
		Inventory->bFree = Case.bFree;
		Scene.Context.CostAdapter = Inventory;
		const FTavrinPlaceRequest Request = Case.Make(Scene);

		EXPECT_EQ(ResultName(Scene.Place(Request)), ResultName(ETavrinResult::InvalidRequest)) << Case.Name;
		// 10 less 3 and 3 back, or, for the free builder, 10 that were not touched.
		EXPECT_EQ(Inventory->CountOf(Wood), 10) << Case.Name;
		EXPECT_EQ(Inventory->CountOf(Stone), 10) << Case.Name;
		if (Case.bFree)
		{
			// Unchanged totals would not tell a free builder from one who paid and was refunded;
			// the empty call lists do.
			EXPECT_EQ(Inventory->RemoveRequests.Num(), 0) << Case.Name;
			EXPECT_EQ(Inventory->AddRequests.Num(), 0) << Case.Name << ": a free builder paid nothing and gets nothing";
			continue;
		}
		// One call for a payable line. The assertion must be fatal, as the loop below indexes both
		// lists.
		ASSERT_EQ(Inventory->RemoveRequests.Num(), 2) << Case.Name;
		ASSERT_EQ(Inventory->AddRequests.Num(), 2) << Case.Name;
		for (int32 Index = 0; Index < 2; ++Index)
		{
			// The refund must follow the removal line by line and in the same order, with equal
			// item and count.
			EXPECT_EQ(Inventory->AddRequests[Index].ItemId, Inventory->RemoveRequests[Index].ItemId) << Case.Name;
			EXPECT_EQ(Inventory->AddRequests[Index].Count, Inventory->RemoveRequests[Index].Count) << Case.Name;
		}
	}
}

// Catches the spawned building through the world's spawn handler, since a failed Place hands back
// no pointer to it.
TEST(TavrinServerPlacement, ABuildingSpawnedForAPieceThatWasNotAddedIsGone)
{
	FScene Scene;
	ATavrinBuilding* Spawned = nullptr;
	Scene.World.Get()->AddOnActorSpawnedHandler(FOnActorSpawned::FDelegate::CreateLambda([&Spawned](AActor* Actor)
	{
		if (ATavrinBuilding* Building = Cast<ATavrinBuilding>(Actor))
		{
			Spawned = Building;
			ExhaustIds(Building);
		}
	}));
	EXPECT_EQ(Scene.Place(Scene.Request(Scene.Crate, ETavrinPlacementKind::Ground, FVector(300.0f, 300.0f, 0.0f))), ETavrinResult::InvalidRequest);
	ASSERT_NE(Spawned, nullptr) << "the request got as far as its building";
	// No tick or flush lies between Place and this line, so the destruction must have happened
	// within the call. The pointer still serves because a destroyed actor is marked first and
	// freed later.
	EXPECT_TRUE(Spawned->IsPendingKill()) << "destroyed at once, not left to stand empty";
	EXPECT_FALSE(Scene.Subsystem->GetAllBuildings().Contains(Spawned));
}

// ---- Accepted requests ----

TEST(TavrinServerPlacement, ASocketRequestIsPlacedAtTheServersCandidate)
{
	struct FCase
	{
		const TCHAR* Name;
		FVector Offset;
		float YawOffset;
		// The candidate the server matches: the plug's first or second turn on the +X edge.
		float CandidateYaw;
	};
	// The offsets reach the tolerance along three axes. A yaw of 181.99 is 1.99 from the turn at
	// 180, and -180 is that same turn written differently, so angles must be compared around the
	// circle.
	const FCase Cases[] = {
		{ TEXT("3.0 units off along X, 1.99 degrees"), FVector(3.0f, 0.0f, 0.0f), 1.99f, 0.0f },
		{ TEXT("3.0 units off along Y, -1.99 degrees"), FVector(0.0f, -3.0f, 0.0f), -1.99f, 0.0f },
		{ TEXT("3.0 units above, the other turn 1.99 degrees off"), FVector(0.0f, 0.0f, 3.0f), 181.99f, 180.0f },
		{ TEXT("the other turn written as -180"), FVector(0.0f, 0.0f, 0.0f), -180.0f, 180.0f },
	};
	for (const FCase& Case : Cases)
	{
		FScene Scene;
		ATavrinBuilding* Building = nullptr;
		int32 PieceId = 0;
		ASSERT_EQ(ResultName(Scene.Place(Scene.WallOnHomeEdge(Case.Offset, Case.YawOffset), &Building, &PieceId)), ResultName(ETavrinResult::Ok)) << Case.Name;
		EXPECT_EQ(Building, Scene.Home) << Case.Name;
		// Built without the case's offsets: a request at X 153 turned by 1.99 degrees still has to
		// end at X 150 and yaw 0.
		const FTransform Candidate(FRotator(0.0f, Case.CandidateYaw, 0.0f), FVector(150.0f, 0.0f, FScene::FoundationZ));
		ExpectTransform(Scene.Home->GetPieceTransform(PieceId), Candidate, Case.Name);
		// The wall costs 5 of the 100 Wood the scene starts with.
		EXPECT_EQ(Scene.Held(Wood), 95) << Case.Name;
	}
}

// The client's height is just a claim to be checked against the fitted one. Within 25 units it is
// accepted and then dropped, so three different requests end at one height.
TEST(TavrinServerPlacement, AGroundFoundationStandsAtTheServersHeightYawOnlyInANewBuildingOfTheBuilder)
{
	const float RequestedZ[] = { FScene::FoundationZ + 25.0f, FScene::FoundationZ - 25.0f, FScene::FoundationZ };
	for (const float Z : RequestedZ)
	{
		FScene Scene;
		// What the new building had been through when its spawn finished.
		struct FAtSpawn
		{
			// The defaults differ from what the checks at the end expect, so a handler that did
			// not run makes them fail.
			ATavrinBuilding* Building = nullptr;
			bool bBegunPlay = false;
			bool bRegistered = false;
			FString OwnerId = TEXT("unset");
			int32 Wood = -1;
			int32 ForceNetUpdates = -1;
		} AtSpawn;
		// Samples the building from inside the spawn, the moment at which the order of paying,
		// registering and setting the owner can be seen from here.
		Scene.World.Get()->AddOnActorSpawnedHandler(FOnActorSpawned::FDelegate::CreateLambda([&](AActor* Actor)
		{
			if (ATavrinBuilding* Building = Cast<ATavrinBuilding>(Actor))
			{
				AtSpawn.Building = Building;
				AtSpawn.bBegunPlay = Building->HasActorBegunPlay();
				AtSpawn.bRegistered = Scene.Subsystem->GetAllBuildings().Contains(Building);
				AtSpawn.OwnerId = Building->OwnerId;
				AtSpawn.Wood = Scene.Held(Wood);
				AtSpawn.ForceNetUpdates = FNetTestAccess::GetForceNetUpdateCount(Building);
			}
		}));

		// Pitch 4 and roll -3 are asked for and must be gone in the result, which keeps the yaw of
		// 30 alone.
		const FTavrinPlaceRequest Request = Scene.Request(Scene.Foundation, ETavrinPlacementKind::Ground, FVector(600.0f, 600.0f, Z), FRotator(4.0f, 30.0f, -3.0f));
		ATavrinBuilding* Building = nullptr;
		int32 PieceId = 0;
		ASSERT_EQ(ResultName(Scene.Place(Request, &Building, &PieceId)), ResultName(ETavrinResult::Ok)) << "requested at " << Z;
		ASSERT_NE(Building, nullptr);
		// A loose foundation joins no building nearby, not even the builder's own.
		EXPECT_NE(Building, Scene.Home);
		EXPECT_NE(Building, Scene.Strangers);
		EXPECT_EQ(Building->OwnerId, TEXT("Alice"));
		EXPECT_EQ(Building->OwnerTeam, 2);
		ExpectTransform(Scene.Home->GetPieceTransform(Scene.HomeFoundation), FTransform(FVector(0.0f, 0.0f, FScene::FoundationZ)), TEXT("Home's foundation"));
		ExpectTransform(Building->GetPieceTransform(PieceId), FTransform(FRotator(0.0f, 30.0f, 0.0f), FVector(600.0f, 600.0f, FScene::FoundationZ)), FString::Printf(TEXT("requested at %.1f"), Z));
		ExpectTransform(Building->GetActorTransform(), FTransform(FRotator(0.0f, 30.0f, 0.0f), FVector(600.0f, 600.0f, FScene::FoundationZ)), TEXT("the building stands where its first piece does"));
		FTavrinPiece Record;
		ASSERT_TRUE(Building->GetPiece(PieceId, Record));
		EXPECT_TRUE(Record.IsGrounded());
		EXPECT_EQ(Record.Health, Scene.Foundation->GetTier(0).MaxHealth);

		// Paid before the spawn; the spawn began play and registered before owner and team.
		EXPECT_EQ(AtSpawn.Building, Building);
		// 100 less the foundation's 10: by the time of the spawn the cost had already been taken.
		EXPECT_EQ(AtSpawn.Wood, 90);
		EXPECT_TRUE(AtSpawn.bBegunPlay);
		EXPECT_TRUE(AtSpawn.bRegistered);
		// Empty, not "Alice": the owner is set after the spawn has finished, so a spawn handler
		// must not rely on it.
		EXPECT_EQ(AtSpawn.OwnerId, TEXT(""));
		// Compared with the count at the spawn, so updates forced before the owner was known do
		// not satisfy it.
		EXPECT_GT(FNetTestAccess::GetForceNetUpdateCount(Building), AtSpawn.ForceNetUpdates) << "owner and team are pushed at once";
	}
}

// Unlike foundations, these pieces keep the requested place and tilt once the checks pass; the one
// change is the rounding to the pieces' grid.
TEST(TavrinServerPlacement, PropsAndSurfacePiecesStandAtTheClientsTransformQuantised)
{
	struct FCase
	{
		const TCHAR* Name;
		TFunction<FTavrinPlaceRequest(FScene&)> Make;
		// Null: a new building is expected.
		TFunction<ATavrinBuilding*(FScene&)> Target;
	};
	const FCase Cases[] = {
		{ TEXT("crate on the ground"), [](FScene& S) { return S.Request(S.Crate, ETavrinPlacementKind::Ground, FVector(-300.04f, 400.06f, 0.0f), FRotator(0.0f, 33.3333f, 0.0f)); }, nullptr },
		{ TEXT("crate on the ground, leaning 1.9 degrees"), [](FScene& S) { return S.Request(S.Crate, ETavrinPlacementKind::Ground, FVector(-300.0f, 400.0f, 0.0f), FRotator(1.9f, 12.0f, 0.0f)); }, nullptr },
		{ TEXT("aligning prop tilted to a slope it may stand on"), [](FScene& S)
			{
				// The slope is 36 degrees, as the refused cases name it, so a limit of 40 lets the
				// prop stand there.
				S.Prop->MaxGroundSlope = 40.0f;
				// The slope lies beyond the player's reach.
				S.Context.MaxDistance = 0.0f;
				// A maximum distance of 0 has to count as no limit, or this request would be
				// refused for its reach.
				return S.Request(S.Prop, ETavrinPlacementKind::Ground, S.SlopePoint, S.SlopeRotation);
			}, nullptr },
		{ TEXT("crate on Home's foundation"), [](FScene& S) { return S.Request(S.Crate, ETavrinPlacementKind::Surface, FVector(37.26f, -12.34f, FScene::FoundationZ), FRotator(0.0f, 71.11f, 0.0f), S.Home, S.HomeFoundation); }, [](FScene& S) { return S.Home; } },
	};
	for (const FCase& Case : Cases)
	{
		FScene Scene;
		const FTavrinPlaceRequest Request = Case.Make(Scene);
		ATavrinBuilding* Building = nullptr;
		int32 PieceId = 0;
		ASSERT_EQ(ResultName(Scene.Place(Request, &Building, &PieceId)), ResultName(ETavrinResult::Ok)) << Case.Name;
		ASSERT_NE(Building, nullptr) << Case.Name;
		// A null Target means the piece opened a building of its own; otherwise it must have
		// joined the named one and not spawned another.
		if (Case.Target)
		{
			EXPECT_EQ(Building, Case.Target(Scene)) << Case.Name;
		}
		else
		{
			EXPECT_EQ(Building, NewestBuilding(Scene)) << Case.Name;
			EXPECT_NE(Building, Scene.Home) << Case.Name;
			EXPECT_EQ(Building->OwnerId, TEXT("Alice")) << Case.Name;
			EXPECT_EQ(Building->OwnerTeam, 2) << Case.Name;
		}
		const FTransform Requested(Request.Rotation, FVector(Request.Location));
		// Rounded by the piece type's own function, since a comparison with the raw request could
		// fail on the values chosen off the grid.
		ExpectTransform(Building->GetPieceTransform(PieceId), FTavrinPiece::QuantizeTransform(Requested), Case.Name);
	}
}

// Two signals are followed through the journal: the notification to the piece's own actor and the
// placed announcement with its instigator.
TEST(TavrinServerPlacement, APlacedPieceIsAnnouncedOnceAndItsActorLearnsWhoPlacedIt)
{
	FScene Scene;
	ATavrinBuilding* Building = nullptr;
	int32 PieceId = 0;
	ASSERT_EQ(Scene.Place(Scene.Request(Scene.Recorder, ETavrinPlacementKind::Ground, FVector(300.0f, 300.0f, 0.0f)), &Building, &PieceId), ETavrinResult::Ok);
	ASSERT_NE(Building, nullptr);

	// A reference to one shared journal, so the second placement below adds to the same lists and
	// the counts run on.
	const FServerPlacementJournal& Journal = FServerPlacementJournal::Get();
	ASSERT_EQ(Journal.Notifications.Num(), 1);
	const FServerPlacementJournal::FNotification& Told = Journal.Notifications[0];
	// The actor receives the context of the request: who builds, with which pawn and adapter, and
	// under which cost and distance rules.
	EXPECT_EQ(Told.Builder.PlayerId, TEXT("Alice"));
	EXPECT_EQ(Told.Builder.TeamId, 2);
	EXPECT_EQ(Told.BuilderActor, Scene.Pawn);
	EXPECT_EQ(Told.CostAdapter, Scene.Context.CostAdapter);
	EXPECT_TRUE(Told.bCheckCost);
	EXPECT_EQ(Told.MaxDistance, 1000.0f);
	EXPECT_EQ(Told.PieceId, PieceId);
	EXPECT_EQ(Told.PendingEvents, 1) << "the placed event is queued before the actor is told";

	ASSERT_EQ(Journal.Placed.Num(), 1);
	EXPECT_EQ(Journal.Placed[0].Building, Building);
	EXPECT_EQ(Journal.Placed[0].PieceId, PieceId);
	EXPECT_EQ(Journal.Placed[0].Instigator, Scene.Controller);
	// The actor is told before the listeners, so a listener may rely on the actor knowing its
	// builder.
	EXPECT_EQ(Journal.Order, TArray<FString>({ TEXT("notify"), TEXT("placed") }));
	EXPECT_EQ(Building->GetPendingEventCount(), 1);
	// The Recorder piece costs 4 of the 100 Wood.
	EXPECT_EQ(Scene.Held(Wood), 96);

	// A piece without an actor of its own is announced the same way.
	int32 CrateId = 0;
	ASSERT_EQ(Scene.Place(Scene.Request(Scene.Crate, ETavrinPlacementKind::Surface, FVector(40.0f, 40.0f, FScene::FoundationZ), FRotator(0.0f, 0.0f, 0.0f), Scene.Home, Scene.HomeFoundation), nullptr, &CrateId), ETavrinResult::Ok);
	// Still 1: the crate has no actor to tell, while the placed announcement is made as before.
	EXPECT_EQ(Journal.Notifications.Num(), 1);
	ASSERT_EQ(Journal.Placed.Num(), 2);
	EXPECT_EQ(Journal.Placed[1].PieceId, CrateId);
	// Counted for Home alone; the first piece's event waits in its own building.
	EXPECT_EQ(Scene.Home->GetPendingEventCount(), 1);
}

TEST(TavrinServerPlacement, ATierBeyondTheLastIsPlacedAndPaidAsTheLast)
{
	FScene Scene;
	FTavrinPlaceRequest Request = Scene.Request(Scene.Foundation, ETavrinPlacementKind::Ground, FVector(600.0f, 600.0f, FScene::FoundationZ));
	// The foundation has tiers 0 to 2, so 200 is brought down to 2 rather than refused.
	Request.Tier = 200;
	ATavrinBuilding* Building = nullptr;
	int32 PieceId = 0;
	ASSERT_EQ(ResultName(Scene.Place(Request, &Building, &PieceId)), ResultName(ETavrinResult::Ok));
	FTavrinPiece Record;
	ASSERT_TRUE(Building->GetPiece(PieceId, Record));
	EXPECT_EQ(Record.Tier, 2);
	// 30 Wood and 10 Stone are the price of the last tier, where tier 0 costs 10 Wood; a request
	// cannot get the top tier at the bottom price.
	EXPECT_EQ(Scene.Held(Wood), 70);
	EXPECT_EQ(Scene.Held(Stone), 90);
}

// Cost is skipped in two separate ways: the check is off, or it is on and there is no adapter to
// charge.
TEST(TavrinServerPlacement, NoCostIsTakenWhenTheContextDoesNotCheckIt)
{
	FScene Scene;
	Scene.Context.bCheckCost = false;
	EXPECT_EQ(Scene.Place(Scene.WallOnHomeEdge()), ETavrinResult::Ok);
	Scene.Context.bCheckCost = true;
	Scene.Context.CostAdapter = nullptr;
	EXPECT_EQ(Scene.Place(Scene.Request(Scene.Crate, ETavrinPlacementKind::Surface, FVector(-40.0f, 40.0f, FScene::FoundationZ), FRotator(0.0f, 0.0f, 0.0f), Scene.Home, Scene.HomeFoundation)), ETavrinResult::Ok);
	EXPECT_EQ(Scene.Held(Wood), 100);
}

// ---- A client world never places ----

TEST(TavrinServerPlacement, AClientWorldNeverPlaces)
{
	FScene Scene;
	Scene.World.Get()->SetNetMode(NM_Client);
	// Recorded after the switch to client mode, so the switch itself is not part of the
	// comparison.
	const FWorldState Before = FWorldState::Of(Scene);

	EXPECT_EQ(Scene.Place(Scene.WallOnHomeEdge()), ETavrinResult::InvalidRequest);
	// Both outputs start with wrong values, Home and Ok, so the refusal has to overwrite them.
	ATavrinBuilding* Building = Scene.Home;
	ETavrinResult Result = ETavrinResult::Ok;
	EXPECT_EQ(Scene.Subsystem->PlacePiece(Scene.Crate, 0, FTransform(FVector(300.0f, 300.0f, 0.0f)), nullptr, false, Building, Result), 0);
	EXPECT_EQ(Building, nullptr);
	EXPECT_EQ(Result, ETavrinResult::InvalidRequest);
	// SpawnBuilding has to refuse by itself, as it can be called without going through a
	// placement.
	EXPECT_EQ(Scene.Subsystem->SpawnBuilding(FTransform(FVector(300.0f, 300.0f, 0.0f)), Scene.Context), nullptr);
	EXPECT_EQ(FWorldState::Of(Scene).ToString(), Before.ToString());
}

// ---- Spawning a building ----

TEST(TavrinServerPlacement, SpawnBuildingStandsUprightOwnedByTheBuilder)
{
	struct FCase
	{
		const TCHAR* Name;
		FTransform Transform;
		FTransform Expected;
	};
	// Expected values keep location and yaw with a scale of 1. In the second the yaw is read back
	// from the quaternion, because that is all a transform carries of the original angles.
	const FCase Cases[] = {
		{ TEXT("yaw only"), FTransform(FRotator(0.0f, 40.0f, 0.0f), FVector(100.0f, 200.0f, 30.0f)), FTransform(FRotator(0.0f, 40.0f, 0.0f), FVector(100.0f, 200.0f, 30.0f)) },
		{ TEXT("pitch, roll and scale dropped"), FTransform(FRotator(20.0f, -75.0f, 10.0f).Quaternion(), FVector(-100.0f, 50.0f, 0.0f), FVector(2.0f, 2.0f, 2.0f)), FTransform(FRotator(0.0f, FRotator(20.0f, -75.0f, 10.0f).Quaternion().Rotator().Yaw, 0.0f), FVector(-100.0f, 50.0f, 0.0f)) },
		{ TEXT("off the pieces' grid"), FTransform(FRotator(0.0f, 10.00123f, 0.0f), FVector(1.04f, -2.06f, 3.0f)), FTavrinPiece::QuantizeTransform(FTransform(FRotator(0.0f, 10.00123f, 0.0f), FVector(1.04f, -2.06f, 3.0f))) },
	};
	for (const FCase& Case : Cases)
	{
		FScene Scene;
		ATavrinBuilding* Building = Scene.Subsystem->SpawnBuilding(Case.Transform, Scene.Context);
		ASSERT_NE(Building, nullptr) << Case.Name;
		EXPECT_EQ(Building->OwnerId, TEXT("Alice")) << Case.Name;
		EXPECT_EQ(Building->OwnerTeam, 2) << Case.Name;
		EXPECT_TRUE(Scene.Subsystem->GetAllBuildings().Contains(Building)) << Case.Name;
		ExpectTransform(Building->GetActorTransform(), Case.Expected, Case.Name);
		EXPECT_EQ(Building->GetPieceCount(), 0) << Case.Name;
	}
}

TEST(TavrinServerPlacement, SpawnBuildingRefusesATransformThatIsNotFinite)
{
	// One bad value in each part of a transform. Scale is dropped from a good transform, yet a bad
	// one still refuses the spawn.
	const FTransform Bad[] = {
		FTransform(FVector(NaN, 0.0f, 0.0f)),
		FTransform(FRotator(0.0f, Inf, 0.0f), FVector(0.0f, 0.0f, 0.0f)),
		FTransform(FQuat::Identity, FVector(0.0f, 0.0f, 0.0f), FVector(1.0f, NaN, 1.0f)),
	};
	for (const FTransform& Transform : Bad)
	{
		FScene Scene;
		const FWorldState Before = FWorldState::Of(Scene);
		EXPECT_EQ(Scene.Subsystem->SpawnBuilding(Transform, Scene.Context), nullptr) << *Transform.ToString();
		EXPECT_EQ(FWorldState::Of(Scene).ToString(), Before.ToString());
	}
}

// ---- Script placements ----

TEST(TavrinServerPlacement, PlacePieceEdgeCases)
{
	struct FCase
	{
		const TCHAR* Name;
		// Calls PlacePiece and passes on its id and its two outputs; the boolean given just before
		// the outputs asks for validation.
		TFunction<int32(FScene&, ATavrinBuilding*&, ETavrinResult&)> Place;
		ETavrinResult Expected;
		// Placed: a piece, OnPiecePlaced without instigator, no event, no cost.
		bool bPlaced;
		bool bGrounded;
	};
	const FTransform Open(FVector(300.0f, 300.0f, 0.0f));
	// Some cases come in pairs that differ in validation alone: the loose wall is refused with it
	// and placed without, and so is the buried foundation. Bad numbers are refused even without
	// validation, and so is a missing piece.
	const FCase Cases[] = {
		{ TEXT("a loose piece without stability counts as grounded"), [&](FScene& S, ATavrinBuilding*& B, ETavrinResult& R) { return S.Subsystem->PlacePiece(S.Crate, 0, Open, nullptr, true, B, R); }, ETavrinResult::Ok, true, true },
		{ TEXT("a loose wall needs support"), [&](FScene& S, ATavrinBuilding*& B, ETavrinResult& R) { return S.Subsystem->PlacePiece(S.Wall, 0, Open, nullptr, true, B, R); }, ETavrinResult::NeedsSupport, false, false },
		{ TEXT("a loose wall placed without validation"), [&](FScene& S, ATavrinBuilding*& B, ETavrinResult& R) { return S.Subsystem->PlacePiece(S.Wall, 0, Open, nullptr, false, B, R); }, ETavrinResult::Ok, true, false },
		{ TEXT("a piece without stability on a building is not grounded"), [&](FScene& S, ATavrinBuilding*& B, ETavrinResult& R) { return S.Subsystem->PlacePiece(S.Crate, 0, FTransform(FVector(40.0f, 40.0f, FScene::FoundationZ)), S.Home, true, B, R); }, ETavrinResult::Ok, true, false },
		{ TEXT("a foundation over no ground"), [&](FScene& S, ATavrinBuilding*& B, ETavrinResult& R) { return S.Subsystem->PlacePiece(S.Foundation, 0, FTransform(FVector(30000.0f, 0.0f, 0.0f)), nullptr, true, B, R); }, ETavrinResult::Ok, true, true },
		{ TEXT("a foundation buried in the ground"), [&](FScene& S, ATavrinBuilding*& B, ETavrinResult& R) { return S.Subsystem->PlacePiece(S.Foundation, 0, FTransform(FVector(600.0f, 600.0f, 4.0f)), nullptr, true, B, R); }, ETavrinResult::Buried, false, false },
		{ TEXT("a buried foundation without validation"), [&](FScene& S, ATavrinBuilding*& B, ETavrinResult& R) { return S.Subsystem->PlacePiece(S.Foundation, 0, FTransform(FVector(600.0f, 600.0f, 4.0f)), nullptr, false, B, R); }, ETavrinResult::Ok, true, true },
		{ TEXT("overlapping, validated as an admin"), [&](FScene& S, ATavrinBuilding*& B, ETavrinResult& R) { return S.Subsystem->PlacePiece(S.Foundation, 0, FTransform(FVector(600.0f, -600.0f, FScene::FoundationZ)), nullptr, true, B, R); }, ETavrinResult::Blocked, false, false },
		{ TEXT("no piece"), [&](FScene& S, ATavrinBuilding*& B, ETavrinResult& R) { return S.Subsystem->PlacePiece(nullptr, 0, Open, nullptr, false, B, R); }, ETavrinResult::InvalidRequest, false, false },
		{ TEXT("location NaN"), [&](FScene& S, ATavrinBuilding*& B, ETavrinResult& R) { return S.Subsystem->PlacePiece(S.Crate, 0, FTransform(FVector(NaN, 0.0f, 0.0f)), nullptr, false, B, R); }, ETavrinResult::InvalidRequest, false, false },
		{ TEXT("rotation infinite"), [&](FScene& S, ATavrinBuilding*& B, ETavrinResult& R) { return S.Subsystem->PlacePiece(S.Crate, 0, FTransform(FRotator(Inf, 0.0f, 0.0f), FVector(300.0f, 300.0f, 0.0f)), nullptr, false, B, R); }, ETavrinResult::InvalidRequest, false, false },
		{ TEXT("scale NaN"), [&](FScene& S, ATavrinBuilding*& B, ETavrinResult& R) { return S.Subsystem->PlacePiece(S.Crate, 0, FTransform(FQuat::Identity, FVector(300.0f, 300.0f, 0.0f), FVector(NaN, 1.0f, 1.0f)), nullptr, false, B, R); }, ETavrinResult::InvalidRequest, false, false },
		{ TEXT("the spawn fails after validation"), [&](FScene& S, ATavrinBuilding*& B, ETavrinResult& R)
			{
				// Validation has passed when this strikes, so the result shows that a failure
				// after it is reported as well.
				FWorldTestAccess::FailNextSpawn(S.World.Get(), ATavrinBuilding::StaticClass());
				return S.Subsystem->PlacePiece(S.Crate, 0, Open, nullptr, true, B, R);
			}, ETavrinResult::InvalidRequest, false, false },
		{ TEXT("the new building has no ids"), [&](FScene& S, ATavrinBuilding*& B, ETavrinResult& R)
			{
				ExhaustIdsOfNewBuildings(S.World.Get());
				return S.Subsystem->PlacePiece(S.Crate, 0, Open, nullptr, true, B, R);
			}, ETavrinResult::InvalidRequest, false, false },
	};
	for (const FCase& Case : Cases)
	{
		FScene Scene;
		const FWorldState Before = FWorldState::Of(Scene);
		// Preset to a real building so that the null expected on refusal must have been written by
		// the call.
		ATavrinBuilding* Building = Scene.Strangers;
		ETavrinResult Result = ETavrinResult::Ok;
		const int32 PieceId = Case.Place(Scene, Building, Result);
		EXPECT_EQ(ResultName(Result), ResultName(Case.Expected)) << Case.Name;
		const FWorldState After = FWorldState::Of(Scene);
		// These three hold for placed and refused cases alike, so they are checked before the two
		// part.
		EXPECT_EQ(After.Wood, Before.Wood) << Case.Name << ": scripts pay nothing";
		EXPECT_EQ(After.Notifications, 0) << Case.Name;
		EXPECT_EQ(After.PendingEvents, Before.PendingEvents) << Case.Name << ": no piece event";
		if (!Case.bPlaced)
		{
			EXPECT_EQ(PieceId, 0) << Case.Name;
			EXPECT_EQ(Building, nullptr) << Case.Name;
			// A refused placement can be held against the whole state; a placed one has changed it
			// and is checked part by part.
			EXPECT_EQ(After.ToString(), Before.ToString()) << Case.Name;
			continue;
		}
		ASSERT_GT(PieceId, 0) << Case.Name;
		ASSERT_NE(Building, nullptr) << Case.Name;
		FTavrinPiece Record;
		ASSERT_TRUE(Building->GetPiece(PieceId, Record)) << Case.Name;
		EXPECT_EQ(Record.IsGrounded(), Case.bGrounded) << Case.Name;
		// Home already has an owner, which a script adding a piece must not be expected to clear.
		if (Building != Scene.Home)
		{
			EXPECT_EQ(Building->OwnerId, TEXT("")) << Case.Name << ": a script's building belongs to nobody";
			EXPECT_EQ(Building->OwnerTeam, -1) << Case.Name;
		}
		const FServerPlacementJournal& Journal = FServerPlacementJournal::Get();
		// Exactly one entry after several cases in a row means that the journal starts empty with
		// a new scene.
		ASSERT_EQ(Journal.Placed.Num(), 1) << Case.Name;
		EXPECT_EQ(Journal.Placed[0].Building, Building) << Case.Name;
		EXPECT_EQ(Journal.Placed[0].PieceId, PieceId) << Case.Name;
		// No player stands behind a script, so listeners must cope with a null instigator.
		EXPECT_EQ(Journal.Placed[0].Instigator, nullptr) << Case.Name;
	}
}

// The caller names a socket by type and index and a turn by number, and the piece's transform
// follows from these.
TEST(TavrinServerPlacement, PlaceOnSocketEdgeCases)
{
	struct FCase
	{
		const TCHAR* Name;
		FName SocketType;
		int32 SocketIndex;
		int32 RotationIndex;
		// 0: Home's foundation; -1: no target building.
		int32 Target;
		bool bPlaced;
		FTransform Expected;
	};
	const FName Edge(TEXT("FoundationEdge"));
	const float Z = FScene::FoundationZ;
	// Edge 0 has yaw 0 and edge 1 yaw 90. One turn of the wall adds 180, so edge 1 turned once
	// gives 270. A turn of -1 takes edge 3 from 270 to 90, so turns work in both directions.
	const FCase Cases[] = {
		{ TEXT("first edge"), Edge, 0, 0, 0, true, FTransform(FRotator(0.0f, 0.0f, 0.0f), FVector(150.0f, 0.0f, Z)) },
		{ TEXT("second edge"), Edge, 1, 0, 0, true, FTransform(FRotator(0.0f, 90.0f, 0.0f), FVector(0.0f, 150.0f, Z)) },
		{ TEXT("second edge, turned once"), Edge, 1, 1, 0, true, FTransform(FRotator(0.0f, 270.0f, 0.0f), FVector(0.0f, 150.0f, Z)) },
		{ TEXT("fourth edge, turned back once"), Edge, 3, -1, 0, true, FTransform(FRotator(0.0f, 90.0f, 0.0f), FVector(0.0f, -150.0f, Z)) },
		{ TEXT("negative index"), Edge, -1, 0, 0, false, FTransform::Identity },
		{ TEXT("index past the last edge"), Edge, 4, 0, 0, false, FTransform::Identity },
		{ TEXT("a type no plug fits"), FName(TEXT("RoofTop")), 0, 0, 0, false, FTransform::Identity },
		{ TEXT("a type the target does not offer"), FName(TEXT("WallTop")), 0, 0, 0, false, FTransform::Identity },
		{ TEXT("an unknown target piece"), Edge, 0, 0, 999, false, FTransform::Identity },
		{ TEXT("no target building"), Edge, 0, 0, -1, false, FTransform::Identity },
	};
	for (const FCase& Case : Cases)
	{
		FScene Scene;
		const FWorldState Before = FWorldState::Of(Scene);
		ATavrinBuilding* Target = Case.Target < 0 ? nullptr : Scene.Home;
		// 0 stands for Home's foundation, whose id is looked up in the scene; 999 and -1 pass
		// through as they are.
		const int32 TargetId = Case.Target == 0 ? Scene.HomeFoundation : Case.Target;
		ETavrinResult Result = ETavrinResult::Ok;
		const int32 PieceId = Scene.Subsystem->PlaceOnSocket(Scene.Wall, 0, Target, TargetId, Case.SocketType, Case.SocketIndex, Case.RotationIndex, Result);
		if (!Case.bPlaced)
		{
			EXPECT_EQ(PieceId, 0) << Case.Name;
			EXPECT_EQ(ResultName(Result), ResultName(ETavrinResult::InvalidRequest)) << Case.Name;
			EXPECT_EQ(FWorldState::Of(Scene).ToString(), Before.ToString()) << Case.Name;
			continue;
		}
		ASSERT_GT(PieceId, 0) << Case.Name;
		EXPECT_EQ(ResultName(Result), ResultName(ETavrinResult::Ok)) << Case.Name;
		ExpectTransform(Scene.Home->GetPieceTransform(PieceId), Case.Expected, Case.Name);
		// A script placement is free, so the full 100 Wood remain.
		EXPECT_EQ(Scene.Held(Wood), 100) << Case.Name;
	}
}
