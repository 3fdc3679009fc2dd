/*
 * Plays a received batch of piece events through the base class and records what that playback
 * cost, in wall-clock and thread processor time.
 */
#include "EffectsBenchmarkTypes.h"

#include <chrono>
#include <ctime>

namespace
{
	double ThreadCpuSeconds()
	{
		timespec Now;
		clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Now);
		return double(Now.tv_sec) + double(Now.tv_nsec) * 1e-9;
	}
}

void ABenchPlaybackBuilding::MulticastEvents_Implementation(const TArray<FTavrinPieceEvent>& Events)
{
	// Read outside the wall-clock pair, so the processor figure also includes those two clock
	// reads.
	const double CpuStart = ThreadCpuSeconds();
	const std::chrono::steady_clock::time_point Start = std::chrono::steady_clock::now();
	Super::MulticastEvents_Implementation(Events);
	const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
	Batches.Add({ Events.Num(), Seconds, ThreadCpuSeconds() - CpuStart });
}
