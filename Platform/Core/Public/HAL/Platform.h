// Basic types and compiler helpers of the headless platform, with the engine's names.
#pragma once

#include <cstddef>
#include <cstdint>

typedef std::uint8_t uint8;
typedef std::uint16_t uint16;
typedef std::uint32_t uint32;
typedef std::uint64_t uint64;
typedef std::int8_t int8;
typedef std::int16_t int16;
typedef std::int32_t int32;
typedef std::int64_t int64;

// Text is stored as UTF-8 in this build, so a character of the engine's API is one byte.
typedef char ANSICHAR;
typedef char TCHAR;
typedef char16_t UTF16CHAR;
typedef char32_t UTF32CHAR;
typedef std::size_t SIZE_T;
typedef std::ptrdiff_t PTRINT;
typedef std::uintptr_t UPTRINT;

#ifndef TEXT
#define TEXT(x) x
#endif

#define FORCEINLINE inline __attribute__((always_inline))
#define FORCENOINLINE __attribute__((noinline))
#define UE_NODISCARD [[nodiscard]]
#define LIKELY(x) __builtin_expect(!!(x), 1)
#define UNLIKELY(x) __builtin_expect(!!(x), 0)
#define PRAGMA_DISABLE_DEPRECATION_WARNINGS _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wdeprecated-declarations\"")
#define PRAGMA_ENABLE_DEPRECATION_WARNINGS _Pragma("GCC diagnostic pop")
#define UE_ARRAY_COUNT(Array) (sizeof(Array) / sizeof((Array)[0]))
#define ARRAY_COUNT(Array) UE_ARRAY_COUNT(Array)

// Module export macros: every module links statically here, so they expand to nothing.
#define DLLEXPORT
#define DLLIMPORT
#define NO_API
#define CORE_API
#define COREUOBJECT_API
#define ENGINE_API
#define DEVELOPERSETTINGS_API

enum { INDEX_NONE = -1 };
enum EForceInit { ForceInit, ForceInitToZero };
enum ENoInit { NoInit };
enum EInPlace { InPlace };

#define PLATFORM_LITTLE_ENDIAN 1
#define PLATFORM_LINUX 1
#define PLATFORM_WINDOWS 0
#define WITH_EDITOR 0
#define WITH_EDITORONLY_DATA 0
#define UE_BUILD_SHIPPING 0
#define UE_BUILD_DEBUG 0
#define DO_CHECK 1
