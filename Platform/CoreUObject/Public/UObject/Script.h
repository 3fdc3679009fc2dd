// Function flags, the call-space answer of remote calls and the native function pointer type.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"

// Gives functions their property bits, calls their local or remote routing answer, and native
// thunks one shared signature, the one DECLARE_FUNCTION in ScriptMacros.h spells out. FFrame is
// only declared here because Stack.h, which defines it, includes this header.
struct FFrame;

// The unsigned 32-bit base leaves room for FUNC_NetValidate in the top bit.
enum EFunctionFlags : uint32
{
	FUNC_None = 0x00000000,
	FUNC_Final = 0x00000001,
	FUNC_RequiredAPI = 0x00000002,
	FUNC_BlueprintAuthorityOnly = 0x00000004,
	FUNC_BlueprintCosmetic = 0x00000008,
	FUNC_Net = 0x00000040,
	FUNC_NetReliable = 0x00000080,
	FUNC_NetRequest = 0x00000100,
	FUNC_Exec = 0x00000200,
	FUNC_Native = 0x00000400,
	FUNC_Event = 0x00000800,
	FUNC_NetResponse = 0x00001000,
	FUNC_Static = 0x00002000,
	FUNC_NetMulticast = 0x00004000,
	FUNC_UbergraphFunction = 0x00008000,
	FUNC_MulticastDelegate = 0x00010000,
	FUNC_Public = 0x00020000,
	FUNC_Private = 0x00040000,
	FUNC_Protected = 0x00080000,
	FUNC_Delegate = 0x00100000,
	FUNC_NetServer = 0x00200000,
	FUNC_HasOutParms = 0x00400000,
	FUNC_HasDefaults = 0x00800000,
	FUNC_NetClient = 0x01000000,
	FUNC_DLLImport = 0x02000000,
	FUNC_BlueprintCallable = 0x04000000,
	FUNC_BlueprintEvent = 0x08000000,
	FUNC_BlueprintPure = 0x10000000,
	FUNC_EditorOnly = 0x20000000,
	FUNC_Const = 0x40000000,
	FUNC_NetValidate = 0x80000000,
	FUNC_AllFlags = 0xFFFFFFFF,
};
ENUM_CLASS_FLAGS(EFunctionFlags)

#define FUNC_NetFuncFlags ((EFunctionFlags)(FUNC_Net | FUNC_NetReliable | FUNC_NetServer | FUNC_NetClient | FUNC_NetMulticast))

/** Where a function call runs: here, on the other side of the connection, both, or nowhere. */
namespace FunctionCallspace
{
	enum Type
	{
		// Zero, so it must be compared for equality; a bit test with & can't detect it.
		Absorbed = 0x0,
		Remote = 0x1,
		Local = 0x2,
	};

	inline const TCHAR* ToString(FunctionCallspace::Type Callspace)
	{
		if (Callspace == Local)
		{
			return TEXT("Local");
		}
		if (Callspace == Remote)
		{
			return TEXT("Remote");
		}
		// Both bits together give 3, which has no enumerator of its own.
		if (Callspace == (Local | Remote))
		{
			return TEXT("Local | Remote");
		}
		// Reached by 0, but also by any value above 3, since the tests above compare whole values.
		return TEXT("Absorbed");
	}
}

typedef void (*FNativeFuncPtr)(UObject* Context, FFrame& TheStack, void* const Z_Param__Result);
