// The monotonic clock that timing code reads.
#include "HAL/PlatformTime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

TEST(PlatformTime, SecondsNeverGoBackAndFollowASleep)
{
	double Previous = FPlatformTime::Seconds();
	for (int32 Index = 0; Index < 1000; ++Index)
	{
		const double Now = FPlatformTime::Seconds();
		// Equal readings are allowed, since the clock need not advance between two quick calls.
		EXPECT_GE(Now, Previous);
		Previous = Now;
	}
	const double Before = FPlatformTime::Seconds();
	std::this_thread::sleep_for(std::chrono::milliseconds(20));
	const double Slept = FPlatformTime::Seconds() - Before;
	// The lower bound leaves a millisecond of slack for clock precision. The upper one allows for
	// a busy machine, yet a clock counting milliseconds would read about 20 and fail.
	EXPECT_GE(Slept, 0.019);
	EXPECT_LT(Slept, 5.0);
}
