// What a code attempt costs the server. A hash is 2,049 SHA-1 digests through one reused context;
// an attempt is hashed only when it is well formed and its player is not locked out: against the
// owner code, then against the guest code when one is set. So per call, by construction:
//   HashCode                          1 hash  (2,049 digests)
//   wrong EnterCode, guest code set   2 hashes
//   locked-out EnterCode              0
//   invalid EnterCode                 0
// and 1,000 wrong attempts of one player with the shipped settings hash 3 times (6 hashes with a
// guest code) before the 30-second lock-out refuses the other 997 unhashed. The "hashes" counter of
// each benchmark adds these up from the results it got.
#include "CoreMinimal.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "UObject/UObjectGlobals.h"
#include "Data/TavrinSettings.h"
#include "World/TavrinCodeLockComponent.h"
#include "BenchmarkWorld.h"

#include <benchmark/benchmark.h>

namespace
{
	const TCHAR* const OwnerCode = TEXT("1234");
	const TCHAR* const GuestCode = TEXT("5678");
	const TCHAR* const WrongCode = TEXT("0000");

	// The shipped lock settings for one benchmark, with a different number of attempts when asked.
	class FScopedLockSettings
	{
	public:
		explicit FScopedLockSettings(int32 MaxAttempts = 3)
			: Settings(GetMutableDefault<UTavrinSettings>())
			, SavedMaxAttempts(Settings->LockMaxAttempts)
			, SavedLockoutSeconds(Settings->LockLockoutSeconds)
			, SavedAllPlayers(Settings->bLockLockoutAllPlayers)
			, SavedDamage(Settings->LockWrongCodeDamage)
			, SavedCodeLength(Settings->LockCodeLength)
		{
			Settings->LockMaxAttempts = MaxAttempts;
			Settings->LockLockoutSeconds = 30.0f;
			Settings->bLockLockoutAllPlayers = false;
			Settings->LockWrongCodeDamage = 0.0f;
			Settings->LockCodeLength = 4;
		}
		~FScopedLockSettings()
		{
			Settings->LockMaxAttempts = SavedMaxAttempts;
			Settings->LockLockoutSeconds = SavedLockoutSeconds;
			Settings->bLockLockoutAllPlayers = SavedAllPlayers;
			Settings->LockWrongCodeDamage = SavedDamage;
			Settings->LockCodeLength = SavedCodeLength;
		}
		FScopedLockSettings(const FScopedLockSettings&) = delete;
		FScopedLockSettings& operator=(const FScopedLockSettings&) = delete;

	private:
		UTavrinSettings* Settings;
		int32 SavedMaxAttempts;
		float SavedLockoutSeconds;
		bool SavedAllPlayers;
		float SavedDamage;
		int32 SavedCodeLength;
	};

	// A lock with an owner and a guest code on an actor in a game world that has begun play.
	class FBenchLock : public TavrinBenchmark::FGameWorld
	{
	public:
		FBenchLock()
			: FGameWorld(TEXT("TavrinCodeLockBenchmarkWorld"))
		{
			Lock = MakeLock();
		}

		UTavrinCodeLockComponent* MakeLock() const
		{
			AActor* Owner = World->SpawnActor<AActor>();
			UTavrinCodeLockComponent* Made = NewObject<UTavrinCodeLockComponent>(Owner, FName(TEXT("Lock")));
			Made->RegisterComponent();
			FTavrinBuilderId Manager;
			Manager.PlayerId = TEXT("Owner");
			float Lockout = 0.0f;
			verify(Made->PerformAction(Manager, nullptr, ETavrinLockAction::SetCode, OwnerCode, Lockout) == ETavrinLockResult::Ok);
			verify(Made->PerformAction(Manager, nullptr, ETavrinLockAction::SetGuestCode, GuestCode, Lockout) == ETavrinLockResult::Ok);
			return Made;
		}

		UTavrinCodeLockComponent* Lock = nullptr;
	};

	FTavrinBuilderId Player(const TCHAR* Id)
	{
		FTavrinBuilderId Result;
		Result.PlayerId = Id;
		return Result;
	}

	// Hashes an EnterCode answer cost on a lock with a guest code.
	int32 HashesFor(ETavrinLockResult Result)
	{
		switch (Result)
		{
		case ETavrinLockResult::WrongCode:
			return 2;
		case ETavrinLockResult::Ok:
			return 1;
		default:
			return 0;
		}
	}

	void ReportHashes(benchmark::State& State, int64 Hashes)
	{
		State.counters["hashes"] = benchmark::Counter(double(Hashes), benchmark::Counter::kAvgIterations);
		State.counters["digests"] = benchmark::Counter(double(Hashes) * 2049.0, benchmark::Counter::kAvgIterations);
	}
}

static void BM_CodeLockHashCode(benchmark::State& State)
{
	const UTavrinCodeLockComponent* Lock = GetDefault<UTavrinCodeLockComponent>();
	const FString Salt = FGuid::NewGuid().ToString(EGuidFormats::Digits);
	int64 Hashes = 0;
	for (auto _ : State)
	{
		benchmark::DoNotOptimize(Lock->HashCode(OwnerCode, Salt));
		++Hashes;
	}
	ReportHashes(State, Hashes);
}
BENCHMARK(BM_CodeLockHashCode)->Unit(benchmark::kMicrosecond);

// One EnterCode per iteration by one player, the lock-out kept out of the way by a limit of
// attempts that is never reached, so every call takes the wrong-code path.
static void BM_CodeLockWrongCodeWithGuestCode(benchmark::State& State)
{
	const FScopedLockSettings Settings(MAX_int32);
	const FBenchLock Bench;
	const FTavrinBuilderId Thief = Player(TEXT("Thief"));
	int64 Hashes = 0;
	for (auto _ : State)
	{
		float Lockout = 0.0f;
		const ETavrinLockResult Result = Bench.Lock->PerformAction(Thief, nullptr, ETavrinLockAction::EnterCode, WrongCode, Lockout);
		Hashes += HashesFor(Result);
		benchmark::DoNotOptimize(Result);
	}
	ReportHashes(State, Hashes);
}
BENCHMARK(BM_CodeLockWrongCodeWithGuestCode)->Unit(benchmark::kMicrosecond);

// The right code from a player who is locked out: refused before anything is hashed.
static void BM_CodeLockLockedOutAttempt(benchmark::State& State)
{
	const FScopedLockSettings Settings;
	const FBenchLock Bench;
	const FTavrinBuilderId Thief = Player(TEXT("Thief"));
	float Lockout = 0.0f;
	for (int32 Attempt = 0; Attempt < 3; ++Attempt)
	{
		Bench.Lock->PerformAction(Thief, nullptr, ETavrinLockAction::EnterCode, WrongCode, Lockout);
	}
	int64 Hashes = 0;
	for (auto _ : State)
	{
		const ETavrinLockResult Result = Bench.Lock->PerformAction(Thief, nullptr, ETavrinLockAction::EnterCode, OwnerCode, Lockout);
		if (Result != ETavrinLockResult::LockedOut)
		{
			State.SkipWithError("the player was not locked out");
			break;
		}
		Hashes += HashesFor(Result);
	}
	ReportHashes(State, Hashes);
}
BENCHMARK(BM_CodeLockLockedOutAttempt)->Unit(benchmark::kNanosecond);

// A malformed code (Arg 0: a letter among four characters; Arg 1: a megabyte of digits): refused
// before anything is hashed or counted.
static void BM_CodeLockInvalidAttempt(benchmark::State& State)
{
	const FScopedLockSettings Settings;
	const FBenchLock Bench;
	const FTavrinBuilderId Prober = Player(TEXT("Prober"));
	const FString Code = State.range(0) == 0 ? FString(TEXT("12a4")) : FString::ChrN(1024 * 1024, TEXT('7'));
	int64 Hashes = 0;
	for (auto _ : State)
	{
		float Lockout = 0.0f;
		const ETavrinLockResult Result = Bench.Lock->PerformAction(Prober, nullptr, ETavrinLockAction::EnterCode, Code, Lockout);
		if (Result != ETavrinLockResult::InvalidCode)
		{
			State.SkipWithError("the code was not refused as invalid");
			break;
		}
		Hashes += HashesFor(Result);
	}
	ReportHashes(State, Hashes);
}
BENCHMARK(BM_CodeLockInvalidAttempt)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

// 1,000 wrong codes of one player in a row, on a new lock each iteration (made outside the timing).
static void BM_CodeLockThousandAttemptsOfOnePlayer(benchmark::State& State)
{
	const FScopedLockSettings Settings;
	const FBenchLock Bench;
	const FTavrinBuilderId Thief = Player(TEXT("Thief"));
	int64 Hashes = 0;
	int64 Wrong = 0;
	for (auto _ : State)
	{
		State.PauseTiming();
		UTavrinCodeLockComponent* Lock = Bench.MakeLock();
		State.ResumeTiming();
		for (int32 Attempt = 0; Attempt < 1000; ++Attempt)
		{
			float Lockout = 0.0f;
			const ETavrinLockResult Result = Lock->PerformAction(Thief, nullptr, ETavrinLockAction::EnterCode, WrongCode, Lockout);
			Hashes += HashesFor(Result);
			Wrong += Result == ETavrinLockResult::WrongCode ? 1 : 0;
		}
	}
	ReportHashes(State, Hashes);
	State.counters["wrong"] = benchmark::Counter(double(Wrong), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CodeLockThousandAttemptsOfOnePlayer)->Unit(benchmark::kMicrosecond);
