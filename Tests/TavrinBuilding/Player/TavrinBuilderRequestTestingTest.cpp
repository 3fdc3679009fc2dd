// The testing requests: test resources, free building and skipping upkeep time. Each needs the
// test permission; only test resources answers a refusal, and a skip moves the upkeep clock by at
// most 240 hours, never backwards and never by an amount that is not a number.
#include "CoreMinimal.h"
#include <limits>
#include "TavrinBuilderRequestTestUtils.h"

#include <gtest/gtest.h>

using namespace TavrinRequestTest;

namespace
{
	class TavrinBuilderRequestTesting : public FRequestTest
	{
	protected:
		void SetUp() override
		{
			FRequestTest::SetUp();
			GetMutableDefault<UTavrinSettings>()->TestResourceAmount = 37;
			// Wood 10 | Wood 20, Stone 5 for one piece, Stone 1, Metal 2, Wood 3 for the other.
			UTavrinPieceDefinition* Second = TavrinToolTest::Tiered(TEXT("PD_RequestSecond"), { { Line(TEXT("Wood"), 10) }, { Line(TEXT("Wood"), 20), Line(TEXT("Stone"), 5) } });
			UTavrinPieceDefinition* Third = TavrinToolTest::Tiered(TEXT("PD_RequestThird"), { { Line(TEXT("Stone"), 1), Line(TEXT("Metal"), 2), Line(TEXT("Wood"), 3) } });
			Set->Pieces = { Second, Third };
		}
	};
}

TEST_F(TavrinBuilderRequestTesting, TestResourcesGiveEachItemOnceAndOnlyWithPermission)
{
	Builder->RequestTestResources();
	EXPECT_EQ(TakeAnswers(), TEXT("result Use NoPermission none"));
	EXPECT_EQ(Message(), TEXT("Not your building"));
	EXPECT_EQ(Inventory->AddRequests.Num(), 0);

	Builder->bAllowTestResources = true;
	Builder->RequestTestResources();
	EXPECT_EQ(Lines(Inventory->AddRequests), TEXT("Wood=37 Stone=37 Metal=37"));
	EXPECT_EQ(TakeAnswers(), TEXT(""));

	// The items are real even while building is free.
	Inventory->AddRequests.Reset();
	Builder->RequestFreeBuild(true);
	ASSERT_TRUE(Builder->IsFreeBuild());
	Builder->RequestTestResources();
	EXPECT_EQ(Lines(Inventory->AddRequests), TEXT("Wood=37 Stone=37 Metal=37"));
	EXPECT_EQ(Stock(), TEXT("Metal=74 Stone=74 Wood=74"));
}

TEST_F(TavrinBuilderRequestTesting, SkippedUpkeepHoursAreClampedAndANonNumberSkipsNothing)
{
	const float NaN = std::numeric_limits<float>::quiet_NaN();
	const float Infinity = std::numeric_limits<float>::infinity();
	struct FCase
	{
		const TCHAR* Name;
		float Hours;
		bool bPermission;
		double Skipped;
	};
	const FCase Cases[] = {
		{ TEXT("1.5 hours"), 1.5f, true, 1.5 * 3600.0 },
		{ TEXT("240 hours"), 240.0f, true, 240.0 * 3600.0 },
		{ TEXT("1000 hours"), 1000.0f, true, 240.0 * 3600.0 },
		{ TEXT("1e30 hours"), 1e30f, true, 240.0 * 3600.0 },
		{ TEXT("-5 hours"), -5.0f, true, 0.0 },
		{ TEXT("NaN"), NaN, true, 0.0 },
		{ TEXT("infinity"), Infinity, true, 0.0 },
		{ TEXT("minus infinity"), -Infinity, true, 0.0 },
		{ TEXT("without permission"), 5.0f, false, 0.0 },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		Builder->bAllowTestResources = Case.bPermission;
		const double Before = Subsystem->GetUpkeepClockOffset();
		// A mark that any upkeep pass overwrites with the clock.
		Subsystem->SetLastUpkeepTime(-123.0);
		Builder->RequestSkipUpkeepTime(Case.Hours);
		EXPECT_EQ(Subsystem->GetUpkeepClockOffset() - Before, Case.Skipped);
		EXPECT_TRUE(FMath::IsFinite(float(Subsystem->GetUpkeepClockOffset())));
		// With permission the pass runs at once, whatever was skipped.
		EXPECT_EQ(Subsystem->GetLastUpkeepTime() != -123.0, Case.bPermission);
		EXPECT_EQ(TakeAnswers(), TEXT(""));
	}
}
