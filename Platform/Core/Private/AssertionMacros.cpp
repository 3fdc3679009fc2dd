/*
 * Writes failed checks and ensures to stderr through one shared formatter. A failed check then
 * aborts the process, while a failed ensure returns false and lets the caller go on.
 */
#include "Misc/AssertionMacros.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace UE::Assert
{
	static void Report(const char* Kind, const char* Expr, const char* File, int Line, const char* Format, va_list Args)
	{
		std::fprintf(stderr, "%s failed: %s [%s:%d]", Kind, Expr, File, Line);
		// A null Format means there is no message, so the line ends after the location.
		if (Format)
		{
			std::fputs(" ", stderr);
			std::vfprintf(stderr, Format, Args);
		}
		std::fputs("\n", stderr);
	}

	void CheckFailed(const char* Expr, const char* File, int Line, const char* Format, ...)
	{
		va_list Args;
		va_start(Args, Format);
		Report("Assertion", Expr, File, Line, Format, Args);
		va_end(Args);
		std::abort();
	}

	bool EnsureFailed(const char* Expr, const char* File, int Line, const char* Format, ...)
	{
		va_list Args;
		va_start(Args, Format);
		Report("Ensure condition", Expr, File, Line, Format, Args);
		va_end(Args);
		return false;
	}
}
