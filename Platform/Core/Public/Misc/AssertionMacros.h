// The engine's assertion macros. A failed check prints where it failed and aborts, as the engine does.
#pragma once

#include "HAL/Platform.h"

namespace UE::Assert
{
	// Must not return: the compiler treats code after a failed check as unreachable.
	[[noreturn]] void CheckFailed(const char* Expr, const char* File, int Line, const char* Format = nullptr, ...);
	// Its return value becomes the value of a failed ensure.
	bool EnsureFailed(const char* Expr, const char* File, int Line, const char* Format = nullptr, ...);
}

// The do-while makes the macro a single statement, so it fits an unbraced if with an else.
#define check(expr) do { if (UNLIKELY(!(expr))) { ::UE::Assert::CheckFailed(#expr, __FILE__, __LINE__); } } while (false)
// The ## drops the comma when no arguments follow the format.
#define checkf(expr, format, ...) do { if (UNLIKELY(!(expr))) { ::UE::Assert::CheckFailed(#expr, __FILE__, __LINE__, format, ##__VA_ARGS__); } } while (false)
#define checkSlow(expr) check(expr)
#define checkfSlow(expr, format, ...) checkf(expr, format, ##__VA_ARGS__)
// Evaluates expr exactly once, so side effects are kept.
#define verify(expr) check(expr)
#define verifyf(expr, format, ...) checkf(expr, format, ##__VA_ARGS__)
#define checkNoEntry() ::UE::Assert::CheckFailed("Enclosing block should never be called", __FILE__, __LINE__)
#define checkNoRecursion()
#define unimplemented() ::UE::Assert::CheckFailed("Unimplemented function called", __FILE__, __LINE__)
// An expression, usable inside an if; || calls EnsureFailed only on failure.
#define ensure(expr) (LIKELY(!!(expr)) || ::UE::Assert::EnsureFailed(#expr, __FILE__, __LINE__))
#define ensureMsgf(expr, format, ...) (LIKELY(!!(expr)) || ::UE::Assert::EnsureFailed(#expr, __FILE__, __LINE__, format, ##__VA_ARGS__))
#define ensureAlways(expr) ensure(expr)
#define ensureAlwaysMsgf(expr, format, ...) ensureMsgf(expr, format, ##__VA_ARGS__)
